#include "EditClient.h"

#include "Categories.h"
#include "ClientRecords.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "DM.h"
#include "EditorLayout.h"
#include "FieldLink.h"
#include "Guard.h"
#include "Modal.h"
#include "Prompt.h"
#include "RecordEditors.h"
#include "Shell.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <utility>

using data::Dataset;
using data::DatasetState;

TEditClientForm *EditClientForm = nullptr;

TEditClientForm::TEditClientForm(QWidget *parent)
    : EditorDialog(DM1->ADODataSet1, {QStringLiteral("该客户资料已经修改过，您确定要放弃保存并退出吗？")}, parent)
{
    EditClientForm = this;
    setObjectName(QStringLiteral("EditClientForm"));
    setWindowTitle(QStringLiteral("编辑客户资料"));
    data::DataSource *client = DM1->DataSource1;

    auto *box = new QGroupBox(QStringLiteral(" 客户资料信息 "), this);
    RzDBEdit1 = new DBEdit(client, QStringLiteral("ID"), box);
    coName = new DBEdit(client, QStringLiteral("CoName"), box);
    RzDBComboBox1 = new DBComboBox(client, QStringLiteral("ClientTypes"), DBComboBox::Mode::FreeText, box);
    RzDBComboBox1->setItemModel(DM1->ClientTypeItems);
    RzDBComboBox1->setAutoCompletion(false);
    area = new DBLookupComboBox(client, QStringLiteral("Area"), DM1->DataSource9, QStringLiteral("所属区域"), box);
    // The region shown is the current region, so that the area list is its areas.
    area->setLocateListRow(true);
    DBComboBox2 = new DBComboBox(client, QStringLiteral("Region"), DBComboBox::Mode::FreeText, box);
    DBComboBox2->setItemModel(DM1->ClientAreaItems);
    DBComboBox2->setAutoCompletion(false);
    address = new DBEdit(client, QStringLiteral("Address"), box);
    tier = new DBComboBox(client, QStringLiteral("ClientTier"), DBComboBox::Mode::FreeText, box);
    tier->setItems({QStringLiteral("★★★★★"), QStringLiteral("★★★★"), QStringLiteral("★★★"), QStringLiteral("★★"),
                    QStringLiteral("★")});
    tier->setAutoCompletion(false);
    tel = new DBEdit(client, QStringLiteral("TEL"), box);
    fax = new DBEdit(client, QStringLiteral("FAX"), box);
    postalCode = new DBEdit(client, QStringLiteral("Postalcode"), box);
    postalCode->setAlignment(Qt::AlignRight);
    webs = new DBEdit(client, QStringLiteral("WEBs"), box);
    email = new DBEdit(client, QStringLiteral("EMail"), box);
    email->setToolTip(QStringLiteral("双击可直接发送E-Mail"));
    email->installEventFilter(this);
    remark = new DBMemo(client, QStringLiteral("Remark"), box);

    EditorGrid grid(box);
    grid.pair(QStringLiteral("客户代码："), RzDBEdit1, QStringLiteral("公司名称："), coName);
    grid.pair(QStringLiteral("客户类型："), RzDBComboBox1, QStringLiteral("客户等级："), tier);
    auto *regionRow = new QHBoxLayout;
    regionRow->addWidget(area);
    regionRow->addWidget(DBComboBox2);
    grid.wide(QStringLiteral("所属区域："), regionRow);
    grid.wide(QStringLiteral("通迅地址："), address);
    grid.pair(QStringLiteral("电话："), tel, QStringLiteral("传真："), fax);
    grid.pair(QStringLiteral("邮政编码："), postalCode, QStringLiteral("公司主页："), webs);
    grid.pair(QStringLiteral("电子邮件："), email);
    grid.wide(QStringLiteral("公司概况："), remark, Qt::AlignTop | Qt::AlignRight);

    navigator = new DBNavigator(client, this);
    RzBitBtn5 = new QPushButton(QStringLiteral("增加预约记录"), this);
    RzBitBtn4 = new QPushButton(QStringLiteral("增加拜访记录"), this);
    RzBitBtn3 = new QPushButton(QStringLiteral("增加联系人"), this);
    RzBitBtn3->setToolTip(QStringLiteral("增加该公司联系人"));
    RzBitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    RzBitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    RzBitBtn1->setObjectName(QStringLiteral("saveButton"));
    RzBitBtn2->setObjectName(QStringLiteral("quitButton"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(editorButtonRow(navigator, {RzBitBtn5, RzBitBtn4, RzBitBtn3, RzBitBtn1, RzBitBtn2}));
    // Each box is known by its column, in tests and in a look at the window's tree.
    const std::pair<QWidget *, const char *> boxes[] = {
        {RzDBEdit1, "ID"},     {coName, "CoName"},   {RzDBComboBox1, "ClientTypes"}, {tier, "ClientTier"},
        {area, "Area"},        {DBComboBox2, "Region"}, {address, "Address"},        {tel, "TEL"},
        {fax, "FAX"},          {postalCode, "Postalcode"}, {webs, "WEBs"},           {email, "EMail"},
        {remark, "Remark"}};
    for (const auto &[box, column] : boxes)
        box->setObjectName(QString::fromLatin1(column));
    // Tab goes row by row, as the boxes are laid out, then to the buttons.
    const QList<QWidget *> order = {RzDBEdit1, coName, RzDBComboBox1, tier, area, DBComboBox2, address, tel,
                                    fax, postalCode, webs, email, remark, RzBitBtn5, RzBitBtn4, RzBitBtn3,
                                    RzBitBtn1, RzBitBtn2};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    resize(620, 460);

    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { RzBitBtn1Click(); }); });
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { guarded([this] { addRecord(DM1->ADODataSet2); }); });
    connect(RzBitBtn4, &QPushButton::clicked, this, [this] { guarded([this] { addRecord(DM1->ADODataSet4); }); });
    connect(RzBitBtn5, &QPushButton::clicked, this, [this] { guarded([this] { addRecord(DM1->ADODataSet8); }); });
    connect(RzDBEdit1, &DBEdit::exited, this, [this] { guarded([this] { RzDBEdit1Exit(); }); });
    connect(coName, &DBEdit::exited, this, [this] { guarded([this] { coNameExit(); }); });
    connect(coName, &DBEdit::changed, this, [this] { m_nameChanged = true; });
    connect(DBComboBox2, &DBComboBox::exited, this, [this] { guarded([this] { DBComboBox2Exit(); }); });
    connect(tier, &DBComboBox::exited, this, [this] { guarded([this] { DBComboBox2Exit(); }); });
    connect(RzDBComboBox1, &DBComboBox::exited, this, [this] { guarded([this] { RzDBComboBox1Exit(); }); });
}

bool TEditClientForm::writeClient()
{
    Dataset *clients = DM1->ADODataSet1;
    // What a box still holds (a half-typed postal code) belongs to the save.
    if (!FieldLink::submitFocused(clients))
        return false;
    if (const QString problem = clientNameProblemOfRow(*clients); !problem.isEmpty()) {
        showMessage(QStringLiteral("错误"), problem, MessageIcon::Error);
        coName->setFocus();
        return false;
    }
    // A changed name is rewritten in the related tables as the row is written.
    if (clients->isEditing())
        clients->updateBatch();
    return true;
}

void TEditClientForm::RzBitBtn1Click()
{
    if (writeClient())
        accept();
}

void TEditClientForm::addRecord(Dataset *records)
{
    QDialog *editor = recordEditor(records);
    if (!editor)
        return;
    // Records know their client by its name: a new or renamed client is
    // written first, so that nothing is filed under a name that no client has.
    if (!writeClient() || DM1->ADODataSet1->isEmpty())
        return;
    records->append();
    showModal(editor);
}

void TEditClientForm::showEvent(QShowEvent *event)
{
    RzBitBtn3->setEnabled(recordEditor(DM1->ADODataSet2) != nullptr);
    RzBitBtn4->setEnabled(recordEditor(DM1->ADODataSet4) != nullptr);
    RzBitBtn5->setEnabled(recordEditor(DM1->ADODataSet8) != nullptr);
    EditorDialog::showEvent(event);
    // However it was opened (a double click, Ctrl+A, Ctrl+E), typing starts in the first box.
    RzDBEdit1->setFocus(Qt::OtherFocusReason);
}

void TEditClientForm::coNameExit()
{
    // Only a name changed in this visit is checked: passing through the box
    // (Tab, or the focus sent back by another box's check) asks nothing.
    if (!std::exchange(m_nameChanged, false) || m_leaving)
        return;
    // Leaving for "退出" is leaving the client: the close question follows.
    if (!isVisible() || QApplication::focusWidget() == RzBitBtn2)
        return;
    QString problem;
    try {
        problem = clientNameProblemOfRow(*DM1->ADODataSet1);
    } catch (const std::exception &) {
        return; // as the code check: "保存" checks again
    }
    if (problem.isEmpty())
        return;
    const QScopedValueRollback leaving(m_leaving, true);
    showMessage(QStringLiteral("错误"), problem, MessageIcon::Error);
    coName->undoLastChange();
    coName->setFocus();
}

void TEditClientForm::RzDBEdit1Exit()
{
    // The focus sent back by the name's check leaves this box: no second box.
    if (m_leaving)
        return;
    Dataset *clients = DM1->ADODataSet1;
    const QString id = RzDBEdit1->text();
    bool taken = false;
    try {
        Dataset *query = DM1->ADOQuery1;
        query->close();
        query->setCommandText(QStringLiteral("Select * from \"ClientData\" where \"ID\"=:PM"));
        query->setParameter(QStringLiteral("PM"), id);
        query->open();
        const int found = query->recordCount();
        taken = (clients->state() == DatasetState::Edit && found == 1 && id != DM1->OldClientID)
             || (clients->state() == DatasetState::Insert && found >= 1);
    } catch (const std::exception &) {
        return; // the check is not reported when the database fails
    }
    if (!taken)
        return;
    // Moving the focus back leaves the box the user went to; its own check
    // must not send the focus away again, back and forth without end.
    const QScopedValueRollback leaving(m_leaving, true);
    showMessage(QStringLiteral("错误"), QStringLiteral("您输入的编号已存在，请重新输入！"), MessageIcon::Error);
    RzDBEdit1->setFocus();
    RzDBEdit1->undoLastChange();
}

void TEditClientForm::DBComboBox2Exit()
{
    const QString name = DBComboBox2->currentText();
    if (name.isEmpty() || DM1->AreaList.contains(name))
        return;
    // Filed under the region shown: ADODataSet3 follows the current region.
    Dataset *areas = DM1->ADODataSet3;
    areas->append();
    areas->fieldByName(QStringLiteral("地区名称")).setValue(name);
    areas->post();
    areas->requery();
    DM1->UpdateAreaList();
}

void TEditClientForm::RzDBComboBox1Exit()
{
    TestDataType(RzDBComboBox1->currentText(), QStringLiteral("客户类型"), DM1->ClientTypeItems);
}

bool TEditClientForm::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the address writes the client an e-mail.
    if (watched == email && event->type() == QEvent::MouseButtonDblClick && !email->text().isEmpty()) {
        openOrSay(QStringLiteral("mailto:") + email->text());
        return true;
    }
    return EditorDialog::eventFilter(watched, event);
}
