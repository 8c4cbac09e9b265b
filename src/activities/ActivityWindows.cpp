/*
 * Creates the contact, visit and appointment editors, passing `owner`, and registers each as its
 * dataset's record editor. The destructor is defaulted here because the unique_ptr members need
 * the complete editor types.
 */
#include "ActivityWindows.h"

#include "CallatForm1.h"
#include "DM.h"
#include "EditBespeak.h"
#include "EditLinkmanForm1.h"
#include "RecordEditors.h"

ActivityWindows::ActivityWindows(QWidget *owner)
    : contactEditor(std::make_unique<TEditLinkmanForm>(owner))
    , visitEditor(std::make_unique<TCallatForm>(owner))
    , appointmentEditor(std::make_unique<TEditBespeakForm>(owner))
{
    registerRecordEditor(DM1->ADODataSet2, contactEditor.get());
    registerRecordEditor(DM1->ADODataSet4, visitEditor.get());
    registerRecordEditor(DM1->ADODataSet8, appointmentEditor.get());
}

ActivityWindows::~ActivityWindows() = default;
