#include "ActivityWindows.h"

#include "CallatForm1.h"
#include "DM.h"
#include "EditLinkmanForm1.h"
#include "RecordEditors.h"

ActivityWindows::ActivityWindows(QWidget *owner)
    : contactEditor(std::make_unique<TEditLinkmanForm>(owner))
    , visitEditor(std::make_unique<TCallatForm>(owner))
{
    registerRecordEditor(DM1->ADODataSet2, contactEditor.get());
    registerRecordEditor(DM1->ADODataSet4, visitEditor.get());
}

ActivityWindows::~ActivityWindows() = default;
