/*
 * Builds the visit editor over the current ADODataSet4 row: data-aware widgets bound through
 * DataSource4, laid out by EditorGrid, with a navigator and save and quit buttons. Saving goes
 * through RzBitBtn1Click, which checks the input, writes a changed row and closes the dialog.
 * Quitting rejects the dialog. Leaving the way-of-contact box runs RzDBComboBox1Exit. Both
 * handlers run inside guarded.
 */
#include "CallatForm1.h"

#include "Categories.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "DBTimeEdit.h"
#include "DM.h"
#include "EditorLayout.h"
#include "FieldLink.h"
#include "Guard.h"
#include "Prompt.h"
#include "SavedRecord.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using data::Dataset;

// Points at the most recently constructed editor.
TCallatForm *CallatForm = nullptr;

TCallatForm::TCallatForm(QWidget *parent)
    : EditorDialog(DM1->ADODataSet4, {QStringLiteral("您确定要放弃对客户联系记录的修改吗？")}, parent)
{
    CallatForm = this;
    setObjectName(QStringLiteral("CallatForm"));
    setWindowTitle(QStringLiteral("客户拜访、会面记录"));
    data::DataSource *visit = DM1->DataSource4;

    auto *box = new QGroupBox(QStringLiteral("联系活动"), this);
    motif = new DBEdit(visit, QStringLiteral("Motif"), box);
    // Free text is allowed, with the items of VisitRelationModeItems offered and autocompletion
    // turned off.
    RzDBComboBox1 = new DBComboBox(visit, QStringLiteral("RelationMode"), DBComboBox::Mode::FreeText, box);
    RzDBComboBox1->setItemModel(DM1->VisitRelationModeItems);
    RzDBComboBox1->setAutoCompletion(false);
    clientName = new DBEdit(visit, QStringLiteral("ClientName"), box);
    // The client is fixed by the row, so the box is both read-only and disabled.
    clientName->setReadOnly(true);
    clientName->setEnabled(false);
    // The contact persons of the visit's own client.
    principal = new DBLookupComboBox(visit, QStringLiteral("Principal"), DM1->DataSource2, QStringLiteral("LinkManID"), box);
    dates = new DBDateEdit(visit, QStringLiteral("Dates"), box);
    times = new DBTimeEdit(visit, QStringLiteral("Times"), box);
    personnel = new DBEdit(visit, QStringLiteral("Personnel"), box);
    remark = new DBMemo(visit, QStringLiteral("Remark"), box);

    EditorGrid grid(box);
    grid.pair(QStringLiteral("相关主题："), motif, QStringLiteral("联系方式："), RzDBComboBox1);
    grid.pair(QStringLiteral("相关客户："), clientName, QStringLiteral("相关联系人："), principal);
    auto *when = new QHBoxLayout;
    when->addWidget(dates);
    when->addWidget(times);
    grid.pair(QStringLiteral("联系时间："), when, QStringLiteral("我方人员："), personnel);
    grid.wide(QStringLiteral("主要内容："), remark, Qt::AlignTop | Qt::AlignRight);

    navigator = new DBNavigator(visit, this);
    RzBitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    RzBitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    RzBitBtn1->setObjectName(QStringLiteral("saveButton"));
    RzBitBtn2->setObjectName(QStringLiteral("quitButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(editorButtonRow(navigator, {RzBitBtn1, RzBitBtn2}));
    resize(560, 380);

    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { RzBitBtn1Click(); }); });
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzDBComboBox1, &DBComboBox::exited, this, [this] { guarded([this] { RzDBComboBox1Exit(); }); });
}

void TCallatForm::RzBitBtn1Click()
{
    Dataset *visits = DM1->ADODataSet4;
    // Pushes the focused widget's pending text into its field first, so the checks and the save
    // see it. A false result stops the save and leaves the dialog open.
    if (!FieldLink::submitFocused(visits))
        return;
    // Checks the widgets' text. Either a subject or a date is enough, but a row with neither is
    // refused.
    if (motif->text().isEmpty() && dates->text().isEmpty()) {
        showMessage(QStringLiteral("重要"), QStringLiteral("请输入主题或客户联系的日期！"), MessageIcon::Warning);
        return;
    }
    // A row that is not being edited, or has not changed, is not written, and the dialog still
    // closes.
    if (visits->isEditing() && visits->isModified()) {
        try {
            saveAndShowInList(visits, DM1->ADODataSet10);
        } catch (const std::exception &) {
            // The save-error box came first when the database refused the row.
            showMessage(QStringLiteral("错误"),
                        QStringLiteral("资料保存失败，可能在此之前，已经有用户对这条记录进行了修改！请刷新数据显示后再试。"),
                        MessageIcon::Warning);
            // Cancel drops the refused edits from the dataset before the dialog closes.
            visits->cancel();
        }
    }
    // Reached after a successful save, after a failure, and when nothing changed.
    accept();
}

void TCallatForm::RzDBComboBox1Exit()
{
    TestDataType(RzDBComboBox1->currentText(), QStringLiteral("联系方式"), DM1->VisitRelationModeItems);
}
