/*
 * Builds the client list window. Clients sit above, and below them are tabs for the selected
 * client's contacts, visits, orders and appointments plus a read-only company overview, all bound
 * to DM1's data sources. Each right-click item and double-click carries an integer code. One
 * dispatcher sends report codes to N13Click, 100 to 102 to SendEMailorWeb, and the rest to
 * EditClient, which appends, edits, deletes or requeries the matching dataset. Add and edit items
 * whose dataset has no registered editor are disabled when the menus are built.
 */
#include "ClientList.h"

#include "ClientRecords.h"
#include "CommandMenu.h"
#include "DBMemo.h"
#include "DM.h"
#include "DataGrid.h"
#include "EditClient.h"
#include "Guard.h"
#include "ListStatus.h"
#include "MainWindowServices.h"
#include "Modal.h"
#include "Prompt.h"
#include "RecordEditors.h"
#include "Shell.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using data::Dataset;

// Set to the most recently constructed instance, and set back to null when an instance is
// destroyed.
TClientListForm *ClientListForm = nullptr;

namespace {

// Menu codes of the print items, apart from the record commands' codes.
constexpr int kReportCode = 1000;
// The client's records that the "新增" and "编辑" codes open the editor of.
data::Dataset *recordsOfCode(int code)
{
    // Only the add and edit codes of the four lower grids map to a dataset. Every other code gives
    // null, including client codes 1 and 2 and all delete and refresh codes, and buildMenus then
    // leaves the item enabled.
    switch (code) {
    case 5:
    case 6:
        return DM1->ADODataSet2;
    case 9:
    case 10:
        return DM1->ADODataSet4;
    case 13:
    case 14:
        return DM1->ADODataSet6;
    case 17:
    case 18:
        return DM1->ADODataSet8;
    default:
        return nullptr;
    }
}

// Code 13: the order editor numbers the new order and writes its head itself
// (reached by name, as the client list does not know the sales windows).
void newOrder()
{
    // Nothing happens when no order editor is registered. If one exists but AutoOrderFormID cannot
    // be invoked on it, a data::Error is thrown to the guarded caller. Unlike the other add codes,
    // no row is appended here.
    QDialog *editor = recordEditor(DM1->ADODataSet6);
    if (editor && !QMetaObject::invokeMethod(editor, "AutoOrderFormID", Qt::DirectConnection))
        throw data::Error(QStringLiteral("订单编辑窗口不能新增订单。"));
}

const Qt::Alignment kCentre = Qt::AlignCenter;

void noRecordToDelete()
{
    showMessage(QStringLiteral("错误"), QStringLiteral("没有发现可删除的记录"), MessageIcon::Warning);
}

// Every grid in this window is read-only, so records change only through the editors and delete
// commands reached from the menus.
DataGrid *newGrid(data::DataSource *source, QWidget *parent)
{
    auto *grid = new DataGrid(source, parent);
    grid->setReadOnly(true);
    grid->setRowIndicatorVisible(true);
    grid->setHideSelectionWhenUnfocused(true);
    return grid;
}

} // namespace

// Grids are built before menus because buildMenus attaches each menu to an existing grid and reads
// its actions.
TClientListForm::TClientListForm(QWidget *parent)
    : QWidget(parent)
{
    ClientListForm = this;
    setObjectName(QStringLiteral("ClientListForm"));
    setWindowTitle(QStringLiteral("客户列表"));
    buildGrids();
    buildMenus();
    connect(this, &QObject::destroyed, [] { ClientListForm = nullptr; });
}

void TClientListForm::buildGrids()
{
    upperPages = new QTabWidget(this);
    auto *clientPage = new QWidget(upperPages);
    // Only the client grid shows the group panel, and only it has a ListStatus underneath, whose
    // reset action runs resetClients.
    clientGrid = newGrid(DM1->DataSource1, clientPage);
    clientGrid->setGroupPanelVisible(true);
    clientGrid->setToolTip(QStringLiteral("点击右键弹出编辑菜单"));
    clientGrid->addColumn(QStringLiteral("ID"), QStringLiteral("代号"), 70).setAlignment(kCentre);
    clientGrid->addColumn(QStringLiteral("CoName"), QStringLiteral("公司名称"), 200);
    clientGrid->addColumn(QStringLiteral("ClientTier"), QStringLiteral("客户等级"), 80);
    clientGrid->addColumn(QStringLiteral("ClientTypes"), QStringLiteral("客户类型"), 80).setAlignment(kCentre);
    clientGrid->addColumn(QStringLiteral("Address"), QStringLiteral("联系地址"), 200);
    clientGrid->addColumn(QStringLiteral("Postalcode"), QStringLiteral("邮编"), 60);
    clientGrid->addColumn(QStringLiteral("Area"), QStringLiteral("地区"), 60);
    clientGrid->addColumn(QStringLiteral("TEL"), QStringLiteral("联系电话"), 100);
    clientGrid->addColumn(QStringLiteral("FAX"), QStringLiteral("传真"), 100);
    clientGrid->addColumn(QStringLiteral("EMail"), QStringLiteral("电子邮件"), 150);
    clientGrid->addColumn(QStringLiteral("WEBs"), QStringLiteral("主页"), 150);
    clientStatus = new ListStatus(DM1->DataSource1, clientPage);
    clientStatus->setResetAction([this] { resetClients(); });
    auto *clientLayout = new QVBoxLayout(clientPage);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    clientLayout->addWidget(clientGrid, 1);
    clientLayout->addWidget(clientStatus);
    upperPages->addTab(clientPage, QStringLiteral("客户资料"));
    // Sorted by code, then name.
    guarded([] {
        if (DM1->ADODataSet1->isActive())
            DM1->ADODataSet1->setSort(QStringLiteral("ID ASC, CoName ASC"));
    });

    lowerPages = new QTabWidget(this);
    contactGrid = newGrid(DM1->DataSource2, lowerPages);
    contactGrid->addColumn(QStringLiteral("LinkManID"), QStringLiteral("联系人"), 80).setAlignment(kCentre);
    contactGrid->addColumn(QStringLiteral("MostlyLinkMan"), QStringLiteral("主联系人"), 60)
        .setDisplayKind(GridColumn::CheckMark);
    contactGrid->addColumn(QStringLiteral("Duty"), QStringLiteral("职务"), 80);
    contactGrid->addColumn(QStringLiteral("Branch"), QStringLiteral("部门"), 80);
    contactGrid->addColumn(QStringLiteral("Email"), QStringLiteral("电子邮件"), 150);
    contactGrid->addColumn(QStringLiteral("HomeAddress"), QStringLiteral("家庭地址"), 180);
    contactGrid->addColumn(QStringLiteral("OfficeTEL"), QStringLiteral("办公电话"), 100);
    contactGrid->addColumn(QStringLiteral("MobileTEL"), QStringLiteral("手机"), 100);
    contactGrid->addColumn(QStringLiteral("HomeTEL"), QStringLiteral("家庭电话"), 100);
    contactGrid->addColumn(QStringLiteral("FAX"), QStringLiteral("传真"), 100);
    contactGrid->addColumn(QStringLiteral("Birthday"), QStringLiteral("生日"), 80).setDisplayKind(GridColumn::Date);
    contactGrid->addColumn(QStringLiteral("Remark"), QStringLiteral("备注"), 200);

    visitGrid = newGrid(DM1->DataSource4, lowerPages);
    visitGrid->addColumn(QStringLiteral("Dates"), QStringLiteral("日期"), 80)
        .setDisplayKind(GridColumn::Date).setAlignment(kCentre);
    visitGrid->addColumn(QStringLiteral("Times"), QStringLiteral("时间"), 60)
        .setDisplayKind(GridColumn::Time).setAlignment(kCentre);
    visitGrid->addColumn(QStringLiteral("Motif"), QStringLiteral("主题"), 180);
    visitGrid->addColumn(QStringLiteral("RelationMode"), QStringLiteral("联系方式"), 80);
    visitGrid->addColumn(QStringLiteral("Principal"), QStringLiteral("相关联系人"), 80);
    visitGrid->addColumn(QStringLiteral("Personnel"), QStringLiteral("我方人员"), 80);
    visitGrid->addColumn(QStringLiteral("Remark"), QStringLiteral("内容"), 250);

    salesGrid = newGrid(DM1->DataSource6, lowerPages);
    salesGrid->addColumn(QStringLiteral("OrderFormID"), QStringLiteral("订单号"), 120).setAlignment(kCentre);
    salesGrid->addColumn(QStringLiteral("ClientName"), QStringLiteral("客户名称"), 200);
    salesGrid->addColumn(QStringLiteral("SellDate"), QStringLiteral("开单日期"), 90).setDisplayKind(GridColumn::Date);
    salesGrid->addColumn(QStringLiteral("Remark"), QStringLiteral("备注"), 250);

    bespeakGrid = newGrid(DM1->DataSource8, lowerPages);
    bespeakGrid->addColumn(QStringLiteral("Dates"), QStringLiteral("日期"), 80)
        .setDisplayKind(GridColumn::Date).setAlignment(kCentre);
    bespeakGrid->addColumn(QStringLiteral("Times"), QStringLiteral("时间"), 60)
        .setDisplayKind(GridColumn::Time).setAlignment(kCentre);
    bespeakGrid->addColumn(QStringLiteral("ClientName"), QStringLiteral("客户名称"), 200);
    bespeakGrid->addColumn(QStringLiteral("Motif"), QStringLiteral("主题"), 180);
    bespeakGrid->addColumn(QStringLiteral("Principal"), QStringLiteral("联系人"), 80);
    bespeakGrid->addColumn(QStringLiteral("RelationMode"), QStringLiteral("联系方式"), 80);
    bespeakGrid->addColumn(QStringLiteral("Remark"), QStringLiteral("备注"), 250);

    // The overview tab is a memo on the client data source's Remark field, so it follows the
    // selected client row and not a lower dataset.
    overview = new DBMemo(DM1->DataSource1, QStringLiteral("Remark"), lowerPages);
    overview->setReadOnly(true);

    lowerPages->addTab(contactGrid, QStringLiteral("联系人资料"));
    lowerPages->addTab(visitGrid, QStringLiteral("拜访记录"));
    lowerPages->addTab(salesGrid, QStringLiteral("销售记录"));
    lowerPages->addTab(bespeakGrid, QStringLiteral("预约"));
    lowerPages->addTab(overview, QStringLiteral("客户公司概况"));
    lowerPages->setCurrentIndex(0);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    // FormResize finds the splitter by this object name, so the two must stay the same.
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(upperPages);
    splitter->addWidget(lowerPages);
    // Neither pane can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // A double-click runs the grid's edit code: 2 for clients, then 6, 10, 14 and 18 for the lower
    // grids. These are the same codes as each menu's default item.
    const auto onDoubleClick = [this](DataGrid *grid, int code) {
        connect(grid, &DataGrid::rowDoubleClicked, this, [this, code] { guarded([this, code] { EditClient(code); }); });
    };
    onDoubleClick(clientGrid, 2);
    onDoubleClick(contactGrid, 6);
    onDoubleClick(visitGrid, 10);
    onDoubleClick(salesGrid, 14);
    onDoubleClick(bespeakGrid, 18);
}

void TClientListForm::buildMenus()
{
    // Ranges are tested in order: 1001 goes to N13Click as report 1, 101 goes to SendEMailorWeb,
    // and 7 falls through to EditClient.
    const auto dispatch = [this](int code) {
        if (code >= kReportCode)
            N13Click(code - kReportCode);
        else if (code >= 100 && code <= 102)
            SendEMailorWeb(code);
        else
            EditClient(code);
    };
    // Captions are UTF-8 literals; the last argument marks the item that becomes the menu's
    // default.
    const auto item = [](const char *caption, int code, const QKeySequence &shortcut = {}, const QString &hint = {},
                         bool isDefault = false) {
        return CommandItem{QString::fromUtf8(caption), code, shortcut, hint, isDefault};
    };
    const CommandItem separator = CommandItem::separator();

    clientMenu = buildCommandMenu(clientGrid,
                                  {item("新增", 1, QKeySequence(Qt::CTRL | Qt::Key_A)),
                                   item("编辑", 2, QKeySequence(Qt::CTRL | Qt::Key_E), {}, true),
                                   item("删除", 3, QKeySequence(Qt::Key_Delete)), separator,
                                   item("刷新", 4, QKeySequence(Qt::Key_F5)), separator,
                                   item("复位", 32, {}, QStringLiteral("重新读取数据库记录(还原搜索后的数据显示)")),
                                   separator, item("公司主页", 100), item("发电子邮件", 101), separator,
                                   item("打印客户资料", kReportCode + 1)},
                                  dispatch);
    contactMenu = buildCommandMenu(contactGrid,
                                   {item("新增", 5), item("编辑", 6, {}, {}, true), item("删除", 7), separator,
                                    item("刷新", 8), separator, item("发电子邮件", 102), separator,
                                    item("打印联系人资料", kReportCode + 211)},
                                   dispatch);
    visitMenu = buildCommandMenu(visitGrid,
                                 {item("新增", 9), item("编辑", 10, {}, {}, true), item("删除", 11), separator,
                                  item("刷新", 12), separator, item("打印拜访记录", kReportCode + 212)},
                                 dispatch);
    salesMenu = buildCommandMenu(salesGrid,
                                 {item("新增", 13), item("编辑", 14, {}, {}, true), item("删除", 15), separator,
                                  item("刷新", 16), separator, item("打印销售记录", kReportCode + 213)},
                                 dispatch);
    bespeakMenu = buildCommandMenu(bespeakGrid,
                                   {item("新增", 17), item("编辑", 18, {}, {}, true), item("删除", 19), separator,
                                    item("刷新", 20), separator, item("打印预约记录", kReportCode + 214)},
                                   dispatch);
    // The code is read back from each action's data. Separators and actions without a number read
    // as 0, which maps to no dataset and leaves them enabled.
    for (QMenu *menu : {clientMenu, contactMenu, visitMenu, salesMenu, bespeakMenu}) {
        for (QAction *action : menu->actions()) {
            const int code = action->data().toInt();
            data::Dataset *records = recordsOfCode(code);
            if (records && !recordEditor(records))
                action->setEnabled(false);
        }
    }
    clientGrid->setContextMenu(clientMenu);
    contactGrid->setContextMenu(contactMenu);
    visitGrid->setContextMenu(visitMenu);
    salesGrid->setContextMenu(salesMenu);
    bespeakGrid->setContextMenu(bespeakMenu);
}

// The current company name is read before the switch and is empty when the client dataset is
// closed or has no rows; only the delete code uses it.
void TClientListForm::EditClient(int code)
{
    Dataset *clients = DM1->ADODataSet1;
    const QString clientName = clients->isActive() && !clients->isEmpty()
                                 ? clients->fieldByName(QStringLiteral("CoName")).asString()
                                 : QString();
    switch (code) {
    // Add appends a blank client row and opens the client editor on it; edit opens the same editor
    // on the current row.
    case 1:
        clients->append();
        showModal(EditClientForm);
        break;
    case 2:
        showModal(EditClientForm);
        break;
    case 3:
        deleteClient(clientName);
        break;
    case 4:
        clients->requery();
        break;
    // With no client rows, the add does nothing and shows no message.
    case 5:
    case 9:
    case 17:
        // The new row starts under the selected client (the master link).
        if (!clients->isEmpty())
            openRecordEditor(recordsOfCode(code), true);
        break;
    case 6:
    case 10:
    case 18:
        openRecordEditor(recordsOfCode(code), false);
        break;
    // Each delete also requeries a second dataset: LinkManList for contacts, ADODataSet10 for
    // visits and ADODataSet9 for appointments.
    case 7:
        DeleteData(DM1->ADODataSet2, DM1->LinkManList);
        break;
    case 8:
        DM1->ADODataSet2->requery();
        break;
    case 11:
        DeleteData(DM1->ADODataSet4, DM1->ADODataSet10);
        break;
    case 12:
        DM1->ADODataSet4->requery();
        break;
    // Orders go through their own add, edit and delete paths instead of openRecordEditor and
    // DeleteData.
    case 13:
        newOrder();
        break;
    case 14:
        editOrder();
        break;
    case 15:
        deleteOrder();
        break;
    case 16:
        DM1->ADODataSet6->requery();
        break;
    case 19:
        DeleteData(DM1->ADODataSet8, DM1->ADODataSet9);
        // The agenda shows the appointments, whatever was answered.
        if (MainWindowServices *main = MainWindowServices::instance())
            main->ShowCalendar();
        break;
    case 20:
        DM1->ADODataSet8->requery();
        break;
    case 32:
        resetClients();
        break;
    default:
        break; // the order commands come with the order editor
    }
}

// The editor is looked up before appending, so when none exists no blank row is added.
void TClientListForm::openRecordEditor(Dataset *records, bool newRecord)
{
    QDialog *editor = recordEditor(records);
    if (!editor)
        return;
    if (newRecord)
        records->append();
    showModal(editor);
}

// Asks first, with No as the default, then checks for a row, then deletes the client and its
// related rows together. RowChanged is rethrown for the standard box. Any other data::Error shows
// the failure box and skips the calendar refresh.
void TClientListForm::deleteClient(const QString &clientName)
{
    if (showMessage(QStringLiteral("警告"),
                    QStringLiteral("删除该客户记录将会使与该客户相关的所有基本资料都被删除，您确定要删除这些记录吗？删除后不可恢复！"),
                    MessageIcon::Warning, MessageButton::Yes | MessageButton::No, MessageButton::No)
        != MessageButton::Yes)
        return;
    // Because this check comes after the confirmation, with no clients the user is asked first and
    // then told there is nothing to delete.
    if (DM1->ADODataSet1->isEmpty()) {
        noRecordToDelete();
        return;
    }
    ClientDelete outcome = ClientDelete::WithRelatedRows;
    try {
        outcome = deleteClientWithDetails(clientName);
    } catch (const data::RowChanged &) {
        // Changed or deleted on another workstation: its text says so, in the standard box.
        throw;
    } catch (const data::Error &) {
        // Nothing was deleted: the related rows and the client are deleted together or not at all.
        showMessage(QStringLiteral("错误"), QStringLiteral("内容删除失败！在此之前，可能记录已经被删除！"), MessageIcon::Error);
        return;
    }
    // Its appointments left the agenda with it.
    if (MainWindowServices *main = MainWindowServices::instance())
        main->ShowCalendar();
    // RelatedRowsKept means another client has the same company name, so the related rows, which
    // belong to that name, stay with the other client.
    if (outcome == ClientDelete::RelatedRowsKept)
        showMessage(QStringLiteral("提示"),
                    QStringLiteral("该客户已删除。另一个客户也使用公司名称“%1”，与这个名称相关的联系人、拜访记录、"
                                   "销售记录和预约记录同时属于那个客户，因此都已保留。")
                        .arg(clientName),
                    MessageIcon::Information);
}

// Unlike deleteClient and deleteOrder, this catches every std::exception from the confirmation,
// the delete or the requery. Each one is reported as the same single warning, and nothing is
// rethrown.
void TClientListForm::DeleteData(Dataset *dataset, Dataset *list)
{
    try {
        if (showMessage(QStringLiteral("询问"), QStringLiteral("您确定要删除这条记录吗？"), MessageIcon::Question,
                        MessageButton::Yes | MessageButton::No)
            != MessageButton::Yes)
            return;
        if (dataset->isEmpty()) {
            noRecordToDelete();
            return;
        }
        dataset->deleteRow();
        list->requery();
    } catch (const std::exception &) {
        showMessage(QStringLiteral("警告"), QStringLiteral("记录删除失败，可能在此之前已经被删除或更改过，请刷新数据库。"),
                    MessageIcon::Warning);
    }
}

// Returns silently when no order editor exists. With no order rows it shows a notice instead of
// opening the editor.
void TClientListForm::editOrder()
{
    Dataset *orders = DM1->ADODataSet6;
    QDialog *editor = recordEditor(orders);
    if (!editor)
        return;
    if (orders->isEmpty()) {
        showMessage(QStringLiteral("提示"), QStringLiteral("没有任何可编辑的销售记录，请增加记录!"),
                    MessageIcon::Information);
        return;
    }
    // The order as it is stored: leaving the editor never removes it.
    editor->setProperty("NewOrder", false);
    // The current order is put into edit mode before the editor opens, so the editor starts on a
    // row that is already being edited.
    orders->edit();
    showModal(editor);
}

// Same shape as deleteClient: confirm, check for a row, then delete the order with its lines.
// RowChanged is rethrown and any other data::Error is reported. StatProductSell runs only after a
// successful delete.
void TClientListForm::deleteOrder()
{
    if (showMessage(QStringLiteral("询问"),
                    QStringLiteral("删除本条销售记录将会使与之相关的具体销售信息被删除，您确定要这么做吗？"),
                    MessageIcon::Warning, MessageButton::Yes | MessageButton::No)
        != MessageButton::Yes)
        return;
    if (DM1->ADODataSet6->isEmpty()) {
        noRecordToDelete();
        return;
    }
    try {
        deleteOrderWithLines();
    } catch (const data::RowChanged &) {
        throw;
    } catch (const data::Error &) {
        showMessage(QStringLiteral("错误"), QStringLiteral("内容删除失败！在此之前，可能记录已经被删除！"), MessageIcon::Error);
        return;
    }
    // The order's products were recounted with the delete; the catalogue shows it.
    if (MainWindowServices *main = MainWindowServices::instance())
        main->StatProductSell();
}

// Both the status bar's reset action and code 32 arrive here to show every client again.
void TClientListForm::resetClients()
{
    showAllClients();
}

// All three fields are read up front, and each is empty when its dataset is closed or has no rows.
// An empty field and a missing row therefore give the same notice. Mail codes put mailto: before
// the address for openOrSay.
void TClientListForm::SendEMailorWeb(int code)
{
    Dataset *clients = DM1->ADODataSet1;
    Dataset *contacts = DM1->ADODataSet2;
    const auto text = [](Dataset *d, const char *field) {
        return d->isActive() && !d->isEmpty() ? d->fieldByName(QString::fromLatin1(field)).asString() : QString();
    };
    const QString web = text(clients, "WEBs");
    const QString clientMail = text(clients, "EMail");
    const QString contactMail = text(contacts, "Email");
    switch (code) {
    case 100:
        if (!web.isEmpty())
            openOrSay(web);
        else
            showMessage(QStringLiteral("提示"), QStringLiteral("该公司没有主页信息！"), MessageIcon::Information);
        break;
    case 101:
        if (!clientMail.isEmpty())
            openOrSay(QStringLiteral("mailto:") + clientMail);
        else
            showMessage(QStringLiteral("提示"), QStringLiteral("没有该公司的电子邮件信息！"), MessageIcon::Information);
        break;
    case 102:
        if (!contactMail.isEmpty())
            openOrSay(QStringLiteral("mailto:") + contactMail);
        else
            showMessage(QStringLiteral("提示"), QStringLiteral("没有该联系人的电子邮件信息！"), MessageIcon::Information);
        break;
    default:
        break;
    }
}

// Does nothing when there is no MainWindowServices instance.
void TClientListForm::N13Click(int report)
{
    if (MainWindowServices *main = MainWindowServices::instance())
        main->PrintReport(report);
}

// The lower pane gets half the window's height less 30, and the upper pane gets the rest of the
// splitter, never below zero. Example: a 600-pixel window with a 594-pixel splitter and a 6-pixel
// handle gives lower 270, total 588, and sizes 318 and 270.
void TClientListForm::FormResize()
{
    auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter"));
    const int lower = height() / 2 - 30;
    const int total = splitter->height() - splitter->handleWidth();
    splitter->setSizes({std::max(0, total - lower), lower});
}

// The split is recomputed after the base handling on every resize, so a position the user dragged
// is replaced at the next resize.
void TClientListForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}
