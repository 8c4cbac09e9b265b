#pragma once

#include <memory>

class QWidget;
class TCallatForm;
class TEditLinkmanForm;

// The contact and visit editors, created once for the whole run and known
// as the editors of ADODataSet2 and ADODataSet4 (see RecordEditors.h), so
// that the client list and the client editor open them.
struct ActivityWindows
{
    explicit ActivityWindows(QWidget *owner);
    ~ActivityWindows();

    std::unique_ptr<TEditLinkmanForm> contactEditor;
    std::unique_ptr<TCallatForm> visitEditor;
};
