/*
 * The order editor dialog: a form bound to the head dataset ADODataSet6 through DataSource6, plus
 * an editable grid of lines over DataSource7 whose context menu dispatches to N1Click, N3Click and
 * refreshLines. AutoOrderFormID writes a new head with createOrderHead, positions ADODataSet6 on
 * it, sets NewOrder, clears m_saved and opens the dialog modally. RzBitBtn1Click stamps the
 * operator's name on the head, posts it and sets m_saved. FormClose reads both flags: a new order
 * never saved is deleted with its lines, pending edits are cancelled, and the sales list row and
 * the product statistics are read again.
 */
#include "Editsell.h"

#include "Clock.h"
#include "CommandMenu.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBLabel.h"
#include "DBMemo.h"
#include "DM.h"
#include "DataGrid.h"
#include "EditorLayout.h"
#include "FieldLink.h"
#include "Guard.h"
#include "LoginSession.h"
#include "MainWindowServices.h"
#include "Modal.h"
#include "OrderNumbers.h"
#include "SalesTotals.h"
#include "productForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using data::Dataset;

// Set by the constructor, so it points at the most recently constructed editor.
TEditSellForm *EditSellForm = nullptr;

namespace {

// Codes start at 1, so DeleteLine is 2 and RefreshLines is 3; the dispatch below treats every code
// other than 1 and 2 as a refresh.
enum LineCommand { AddLine = 1, DeleteLine, RefreshLines };

} // namespace

TEditSellForm::TEditSellForm(QWidget *parent)
    : EditorDialog(DM1->ADODataSet6, {}, parent)
{
    EditSellForm = this;
    setObjectName(QStringLiteral("EditSellForm"));
    setWindowTitle(QStringLiteral("编辑销售记录"));
    data::DataSource *head = DM1->DataSource6;

    auto *box = new QGroupBox(QStringLiteral("销售记录"), this);
    clientName = new DBEdit(head, QStringLiteral("ClientName"), box);
    // The client comes with the order head and cannot be typed over here.
    clientName->setReadOnly(true);
    clientName->setEnabled(false);
    orderNumber = new DBLabel(head, QStringLiteral("OrderFormID"), box);
    orderNumber->setObjectName(QStringLiteral("orderNumber"));
    QFont bold = orderNumber->font();
    bold.setBold(true);
    bold.setUnderline(true);
    orderNumber->setFont(bold);
    orderNumber->setStyleSheet(QStringLiteral("color: navy;"));
    sellDate = new DBDateEdit(head, QStringLiteral("SellDate"), box);
    remark = new DBMemo(head, QStringLiteral("Remark"), box);
    remark->setMaximumHeight(70);

    // Only the columns not marked read-only below can be typed in: unit price, quantity and
    // discount rate.
    lines = new DataGrid(DM1->DataSource7, box);
    lines->setObjectName(QStringLiteral("lines"));
    lines->setReadOnly(false);
    lines->setToolTip(QStringLiteral("点击右键以弹出编辑菜单"));
    const Qt::Alignment centre = Qt::AlignCenter;
    // Adds a centred column and returns it, so each call can chain further settings; it captures
    // lines and centre by reference, which holds because it is used only inside this constructor.
    const auto column = [&](const char *field, const char *caption, int width) -> GridColumn & {
        return lines->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width)
            .setAlignment(centre)
            .setHeaderAlignment(centre);
    };
    // Copied from the product when the line is added: the product is chosen
    // again in the picker, never typed over (a line knows its product by name).
    column("ID", "产品代码", 70).setReadOnly(true);
    column("ProductName", "产品名称", 140).setReadOnly(true);
    column("Spec", "规格", 110).setReadOnly(true);
    column("Unit", "单位", 50).setReadOnly(true);
    column("UnitPrice", "单价(元)", 90).setDisplayKind(GridColumn::Money).setAlignment(centre);
    column("Number", "数量", 60);
    // The amount column cannot be typed in. By the formula the sales chart states (price ×
    // quantity × rate ÷ 10), 50 yuan × 2 at rate 8.8 comes to 88 yuan.
    column("Money", "金额(元)", 100).setDisplayKind(GridColumn::Money).setAlignment(centre).setReadOnly(true);
    // Rates go from 10 (full price) down to 4; under the ÷10 formula, 9.5 means 95 percent of the
    // price.
    column("Agio", "折扣率", 70).setPickList({QStringLiteral("10"), QStringLiteral("9.5"), QStringLiteral("9"),
                                              QStringLiteral("8.8"), QStringLiteral("8"), QStringLiteral("7"),
                                              QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("4")});
    lines->setSortingEnabled(false);
    linesMenu = buildCommandMenu(lines,
                                 {{QStringLiteral("新增"), AddLine, QKeySequence(Qt::CTRL | Qt::Key_A)},
                                  {QStringLiteral("删除"), DeleteLine, QKeySequence(Qt::Key_Delete)},
                                  CommandItem::separator(),
                                  {QStringLiteral("刷新"), RefreshLines, QKeySequence(Qt::Key_F5)}},
                                 [this](int code) {
                                     // RefreshLines has no case of its own and falls to the
                                     // default.
                                     switch (code) {
                                     case AddLine:
                                         N1Click();
                                         break;
                                     case DeleteLine:
                                         N3Click();
                                         break;
                                     default:
                                         refreshLines();
                                         break;
                                     }
                                 });
    lines->setContextMenu(linesMenu);

    EditorGrid grid(box);
    grid.pair(QStringLiteral("客户名称："), clientName, QStringLiteral("订单编号："), orderNumber);
    grid.pair(QStringLiteral("开单日期："), sellDate);
    // The lines take the whole width of the box, the remark goes under them.
    QGridLayout *rows = grid.layout();
    // The four-column span matches the two label-and-field pairs of row 0.
    rows->addWidget(lines, 2, 0, 1, 4);
    rows->addWidget(new QLabel(QStringLiteral("备注"), box), 3, 0, Qt::AlignTop | Qt::AlignRight);
    rows->addWidget(remark, 3, 1, 1, 3);
    // Only the grid's row grows when the dialog is resized.
    rows->setRowStretch(2, 1);

    RzBitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    RzBitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    RzBitBtn1->setObjectName(QStringLiteral("saveButton"));
    RzBitBtn2->setObjectName(QStringLiteral("quitButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(editorButtonRow(nullptr, {RzBitBtn1, RzBitBtn2}));
    resize(860, 500);

    // A throw from a post inside RzBitBtn1Click skips its accept(), so the dialog stays open for
    // correction.
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { RzBitBtn1Click(); }); });
    // Quitting leaves m_saved as it is, so FormClose deletes a new order that was never saved.
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TEditSellForm::AutoOrderFormID()
{
    // Wrapped so that nothing thrown in newOrder, including the throw after a failed locate,
    // reaches the windows that invoke this by name.
    guarded([this] { newOrder(); });
}

void TEditSellForm::newOrder()
{
    // The new order's client is the current row of ADODataSet1.
    Dataset *clients = DM1->ADODataSet1;
    Dataset *orders = DM1->ADODataSet6;
    // An order belongs to a client: none chosen, none made.
    if (!clients->isActive() || clients->isEmpty())
        return;
    const QString client = clients->fieldByName(QStringLiteral("CoName")).asString();
    OrderHead order;
    try {
        // Written at once and outside any transaction; numbering retries happen inside
        // createOrderHead.
        order = createOrderHead(*DM1->ADOConnection1, client, currentDate());
    } catch (const OrderNumberProblem &problem) {
        showMessage(QStringLiteral("提示"), problem.message(), MessageIcon::Warning);
        return;
    } catch (const data::Error &error) {
        // The head's own save-error box; no other order is opened in its place.
        DM1->ADOTable1PostError(*orders, error);
        return;
    }
    // The head row is read into the dataset by its Num key and then made current, so the dialog
    // opens on it; if locate fails, the head is already stored and only the display is wrong,
    // which is why the user is told to refresh.
    orders->refreshRecord(QStringLiteral("Num"), order.num);
    if (!orders->locate(QStringLiteral("Num"), order.num))
        throw data::Error(QStringLiteral("新订单“%1”已保存，但未能在客户“%2”的销售记录中找到它。请刷新数据。")
                              .arg(order.orderFormID, client));
    // Set before the modal call because FormClose reads both flags; clearing m_saved keeps a save
    // of an earlier order from protecting this one.
    NewOrder = true;
    m_saved = false;
    // Put in edit before showing, so changes made in the bound widgets go into the head.
    orders->edit();
    showModal(this);
}

void TEditSellForm::N1Click()
{
    Dataset *orders = DM1->ADODataSet6;
    Dataset *orderLines = DM1->ADODataSet7;
    // A line needs the picker and a current order to belong to.
    if (!ProductListForm || !orders->isActive() || orders->isEmpty())
        return;
    // The blank line is appended first so that the picker can fill it.
    orderLines->append();
    // The picker gets the order number so the line it writes belongs to this order.
    ProductListForm->setOrderNumber(orders->fieldByName(QStringLiteral("OrderFormID")).asString());
    showModal(ProductListForm);
    // "选择" has written its line; anything still pending was not chosen.
    if (orderLines->isEditing()) {
        // A post runs the rules that installSalesRules puts on ADODataSet7 (order still present,
        // product recount); an untouched blank row is cancelled rather than written.
        if (orderLines->isModified())
            orderLines->post();
        else
            orderLines->cancel();
    }
}

void TEditSellForm::N3Click()
{
    Dataset *orderLines = DM1->ADODataSet7;
    // The question comes first, before the dataset is checked.
    if (showMessage(QStringLiteral("询问"), QStringLiteral("您确定要删除这条记录吗？"), MessageIcon::Question,
                    MessageButton::Yes | MessageButton::No)
        != MessageButton::Yes)
        return;
    if (!orderLines->isActive() || orderLines->isEmpty())
        return;
    // An inserted row has never been written, so cancelling it leaves nothing to delete or
    // recount.
    if (orderLines->state() == data::DatasetState::Insert) {
        orderLines->cancel(); // never written: nothing counted
        return;
    }
    data::Connection &connection = *DM1->ADOConnection1;
    // Read before the delete, since the row is gone afterwards and the recount needs the name.
    const QString product = orderLines->fieldByName(QStringLiteral("ProductName")).asString();
    try {
        // The delete and the recount share one Transaction that is committed only after both
        // succeed.
        data::Transaction transaction(connection);
        orderLines->deleteRow();
        recountProducts(connection, {product});
        transaction.commit();
    } catch (const std::exception &) {
        // Undone in the database: the lines as they are stored.
        guarded([orderLines] { orderLines->requery(); });
        throw;
    }
}

void TEditSellForm::refreshLines()
{
    DM1->ADODataSet7->requery();
}

void TEditSellForm::RzBitBtn1Click()
{
    Dataset *orders = DM1->ADODataSet6;
    Dataset *orderLines = DM1->ADODataSet7;
    // What the date box still holds belongs to the save.
    if (!FieldLink::submitFocused(orders))
        return;
    // A refused head or line ends here: its save-error box has been shown and
    // the editor stays open.
    if (orders->isEditing() || (NewOrder && !orders->isEmpty())) {
        orders->edit();
        orders->fieldByName(QStringLiteral("Operator")).setValue(LoginSession.userName);
        orders->post();
        // Set only after the post succeeds; a throw from the post leaves it false.
        m_saved = true;
    }
    // Only a line in Edit state is posted here; any other pending line is cancelled by FormClose.
    if (orderLines->state() == data::DatasetState::Edit)
        orderLines->post();
    accept();
}

void TEditSellForm::FormClose()
{
    Dataset *orders = DM1->ADODataSet6;
    Dataset *orderLines = DM1->ADODataSet7;
    // Num is read before the cancels and the delete change which row is current.
    const QVariant number =
        orders->isActive() && !orders->isEmpty() ? orders->fieldByName(QStringLiteral("Num")).value() : QVariant();
    // The line's pending change is dropped before the head is touched.
    orderLines->cancel();
    if (NewOrder && !m_saved) {
        // Left without "保存": the order goes, with the lines already added.
        guarded([] { deleteCurrentOrder(*DM1); });
    }
    orders->cancel();
    // Reset so that reopening an existing order later does not delete it on close.
    NewOrder = false;
    guarded([number] {
        // SellList is refreshed only if it is open and a Num was read.
        if (number.isValid() && DM1->SellList->isActive())
            DM1->SellList->refreshRecord(QStringLiteral("Num"), number);
    });
    if (MainWindowServices *main = MainWindowServices::instance())
        guarded([main] { main->StatProductSell(); });
}
