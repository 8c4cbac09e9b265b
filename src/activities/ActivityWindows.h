#pragma once

#include <memory>

class QWidget;
class TCallatForm;
class TEditBespeakForm;
class TEditLinkmanForm;

// The contact, visit and appointment editors, created once for the whole run
// and known as the editors of ADODataSet2, ADODataSet4 and ADODataSet8 (see
// RecordEditors.h), so that the client list and the client editor open them.
struct ActivityWindows
{
    explicit ActivityWindows(QWidget *owner);
    ~ActivityWindows();

    std::unique_ptr<TEditLinkmanForm> contactEditor;
    std::unique_ptr<TCallatForm> visitEditor;
    std::unique_ptr<TEditBespeakForm> appointmentEditor;
};
