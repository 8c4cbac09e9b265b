/*
 * The contact editor dialog over one LinkMan row: it binds each field to DM1->DataSource2, lays
 * them out in a two-column grid with a navigator and Save and Quit buttons, and hands ADODataSet2
 * and a discard question to EditorDialog. Save first submits the focused field, then writes a
 * changed row and shows it in DM1->LinkManList before closing. Leaving either combo box passes its
 * text, a caption and its item model to TestDataType.
 */
#include "EditLinkmanForm1.h"

#include "Categories.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "DM.h"
#include "EditorLayout.h"
#include "FieldLink.h"
#include "Guard.h"
#include "SavedRecord.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using data::Dataset;

TEditLinkmanForm *EditLinkmanForm = nullptr;

TEditLinkmanForm::TEditLinkmanForm(QWidget *parent)
    : EditorDialog(DM1->ADODataSet2, {QStringLiteral("您确定要放弃对联系人资料的修改吗？")}, parent)
{
    // The global points at the editor built last; building a second one replaces it.
    EditLinkmanForm = this;
    setObjectName(QStringLiteral("EditLinkmanForm"));
    setWindowTitle(QStringLiteral("编辑客户联系人"));
    data::DataSource *contact = DM1->DataSource2;

    auto *box = new QGroupBox(QStringLiteral("联系人信息"), this);
    // Each plain text field is a DBEdit bound to `contact` by its column name and placed in the
    // group box.
    const auto edit = [&](const char *field) { return new DBEdit(contact, QString::fromLatin1(field), box); };
    linkManId = edit("LinkManID");
    mostlyLinkMan = new DBCheckBox(contact, QStringLiteral("MostlyLinkMan"), QStringLiteral("主要联系人"), box);
    officeTel = edit("OfficeTEL");
    mobileTel = edit("MobileTEL");
    homeTel = edit("HomeTEL");
    fax = edit("FAX");
    email = edit("Email");
    homeAddress = edit("HomeAddress");
    clientName = edit("ClientName");
    // The client name is shown but cannot be typed into, so a contact cannot be moved to another
    // client from here.
    clientName->setReadOnly(true);
    clientName->setEnabled(false);
    // Free text with completion off lets a duty that is not in DutyItems be typed as it stands;
    // the branch combo below works the same way with BranchItems.
    RzDBComboBox1 = new DBComboBox(contact, QStringLiteral("Duty"), DBComboBox::Mode::FreeText, box);
    RzDBComboBox1->setItemModel(DM1->DutyItems);
    RzDBComboBox1->setAutoCompletion(false);
    RzDBComboBox2 = new DBComboBox(contact, QStringLiteral("Branch"), DBComboBox::Mode::FreeText, box);
    RzDBComboBox2->setItemModel(DM1->BranchItems);
    RzDBComboBox2->setAutoCompletion(false);
    birthday = new DBDateEdit(contact, QStringLiteral("Birthday"), box);
    remark = new DBMemo(contact, QStringLiteral("Remark"), box);

    EditorGrid grid(box);
    // The label is empty because the check box carries its own caption.
    grid.pair(QStringLiteral("姓名："), linkManId, QString(), mostlyLinkMan);
    grid.pair(QStringLiteral("公司名称："), clientName, QStringLiteral("职务："), RzDBComboBox1);
    grid.pair(QStringLiteral("部门："), RzDBComboBox2, QStringLiteral("生日："), birthday);
    grid.pair(QStringLiteral("办公电话："), officeTel, QStringLiteral("移动电话："), mobileTel);
    grid.pair(QStringLiteral("家庭电话："), homeTel, QStringLiteral("传真："), fax);
    grid.wide(QStringLiteral("电子邮件："), email);
    grid.wide(QStringLiteral("通迅地址："), homeAddress);
    grid.wide(QStringLiteral("备注："), remark, Qt::AlignTop | Qt::AlignRight);

    // The navigator works on the same data source, so it steps through the contact rows this
    // editor shows.
    navigator = new DBNavigator(contact, this);
    RzBitBtn2 = new QPushButton(QStringLiteral("保存"), this);
    RzBitBtn1 = new QPushButton(QStringLiteral("退出"), this);
    RzBitBtn2->setObjectName(QStringLiteral("saveButton"));
    RzBitBtn1->setObjectName(QStringLiteral("quitButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(editorButtonRow(navigator, {RzBitBtn2, RzBitBtn1}));
    resize(560, 420);

    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { RzBitBtn2Click(); }); });
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzDBComboBox1, &DBComboBox::exited, this, [this] { guarded([this] { RzDBComboBox1Exit(); }); });
    connect(RzDBComboBox2, &DBComboBox::exited, this, [this] { guarded([this] { RzDBComboBox2Exit(); }); });
}

void TEditLinkmanForm::RzBitBtn2Click()
{
    Dataset *contacts = DM1->ADODataSet2;
    // Text still pending in the focused field goes into the row first; if it is refused, Save
    // stops and the dialog stays open.
    if (!FieldLink::submitFocused(contacts))
        return;
    // A refused row ends here: the save-error box has been shown, the editor
    // stays open on the stored values.
    if (contacts->isEditing() && contacts->isModified())
        saveAndShowInList(contacts, DM1->LinkManList);
    // An untouched row, or one not in edit, is not written; Save then just closes.
    accept();
}

void TEditLinkmanForm::RzDBComboBox1Exit()
{
    TestDataType(RzDBComboBox1->currentText(), QStringLiteral("职务设置"), DM1->DutyItems);
}

void TEditLinkmanForm::RzDBComboBox2Exit()
{
    TestDataType(RzDBComboBox2->currentText(), QStringLiteral("部门设置"), DM1->BranchItems);
}
