/*
 * A picker dialog over the catalogue dataset ADODataSet5 that adds the chosen product as a line of
 * ADODataSet7. Its search replaces the catalogue's statement with the whole-catalogue statement
 * plus one condition with bound values. 复位, or a search that finds no rows, puts the whole
 * catalogue back. Choosing appends a line first, checks through ADOQuery1 that the order has no
 * stored line of that product yet, reads the product again from the database and posts the line
 * with the stored values. Every button and signal handler that reaches the database runs through
 * guarded.
 */
#include "productForm.h"

#include "DM.h"
#include "DataGrid.h"
#include "Guard.h"
#include "Prompt.h"
#include "SearchCondition.h"
#include "TransformData.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using data::Dataset;

// Set by the constructor, so the global names the picker built last.
TProductListForm *ProductListForm = nullptr;

namespace {

// A search appends " where " and a condition to this text, and a reset reopens the catalogue on it
// unchanged.
const QString kWholeCatalogue = QStringLiteral("Select * from \"ProductInfo\"");

// The picker's comparisons, in the order of its drop-down.
const SearchCondition::Comparison kComparisons[] = {SearchCondition::Equal,   SearchCondition::LessOrEqual,
                                                    SearchCondition::GreaterOrEqual, SearchCondition::Less,
                                                    SearchCondition::Greater, SearchCondition::Like};

// The columns a line copies from its product.
const char *const kCopied[] = {"ID", "ProductName", "Spec", "Unit"};

} // namespace

TProductListForm::TProductListForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    ProductListForm = this;
    setObjectName(QStringLiteral("ProductListForm"));
    setWindowTitle(QStringLiteral("产品列表"));

    auto *box = new QGroupBox(QStringLiteral("产品列表"), this);
    KeyList = new QComboBox(box);
    KeyList->setObjectName(QStringLiteral("KeyList"));
    // These captions are passed as they are to TransformData when searching, which turns them into
    // columns of ProductInfo.
    KeyList->addItems({QStringLiteral("产品代码"), QStringLiteral("产品名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                       QStringLiteral("销售价"), QStringLiteral("成本价")});
    // No field and no comparison is selected at first, so a search is refused until the user picks
    // both.
    KeyList->setCurrentIndex(-1);
    List = new QComboBox(box);
    List->setObjectName(QStringLiteral("List"));
    // The order matches kComparisons, since the selected index picks the comparison from that
    // array.
    List->addItems({QStringLiteral("＝"), QStringLiteral("≤"), QStringLiteral("≥"), QStringLiteral("＜"), QStringLiteral("＞"),
                    QStringLiteral("近似于")});
    List->setCurrentIndex(-1);
    for (QComboBox *combo : {KeyList, List}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setMinimumContentsLength(5);
    }
    Key = new QLineEdit(box);
    Key->setObjectName(QStringLiteral("Key"));
    RzBitBtn3 = new QPushButton(QStringLiteral("搜索"), box);
    RzBitBtn4 = new QPushButton(QStringLiteral("复位"), box);

    grid = new DataGrid(DM1->DataSource5, box);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setReadOnly(true);
    const Qt::Alignment centre = Qt::AlignCenter;
    grid->addColumn(QStringLiteral("ID"), QStringLiteral("产品代码"), 80).setAlignment(centre).setHeaderAlignment(centre);
    grid->addColumn(QStringLiteral("ProductName"), QStringLiteral("产品名称"), 150);
    grid->addColumn(QStringLiteral("Spec"), QStringLiteral("规格"), 150).setAlignment(centre).setHeaderAlignment(centre);
    grid->addColumn(QStringLiteral("Unit"), QStringLiteral("单位"), 50).setAlignment(centre).setHeaderAlignment(centre);
    for (const auto &[field, caption] : {std::pair{"Price", "销售价"}, std::pair{"CostPrice", "成本价"}})
        grid->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), 90)
            .setDisplayKind(GridColumn::Money)
            .setHeaderAlignment(centre);
    grid->setLastColumnFillsWidth(true);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("搜索字段："), box));
    searchRow->addWidget(KeyList);
    searchRow->addWidget(new QLabel(QStringLiteral("关键字："), box));
    searchRow->addWidget(List);
    searchRow->addWidget(Key, 1);
    for (QPushButton *b : {RzBitBtn3, RzBitBtn4}) {
        // With autoDefault off no button becomes the dialog's default, so Enter in the keyword box
        // runs only the search wired to returnPressed below.
        b->setAutoDefault(false);
        searchRow->addWidget(b);
    }
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addLayout(searchRow);
    boxLayout->addWidget(grid, 1);

    RzBitBtn1 = new QPushButton(QStringLiteral("选择"), this);
    RzBitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {RzBitBtn1, RzBitBtn2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(buttons);
    resize(680, 420);

    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { RzBitBtn1Click(); }); });
    // 退出 only rejects the dialog; nothing is added.
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { guarded([this] { RzBitBtn3Click(); }); });
    connect(RzBitBtn4, &QPushButton::clicked, this, [this] { guarded([this] { RzBitBtn4Click(); }); });
    connect(Key, &QLineEdit::returnPressed, this, [this] { guarded([this] { RzBitBtn3Click(); }); });
    // A double-click on a row chooses it as 选择 does.
    connect(grid, &DataGrid::rowDoubleClicked, this, [this] { guarded([this] { RzBitBtn1Click(); }); });
}

// True only while a line is being inserted and a stored line of order m_order carries the current
// product's name; any exception during the check answers false.
bool TProductListForm::TestSellList()
{
    Dataset *lines = DM1->ADODataSet7;
    Dataset *query = DM1->ADOQuery1;
    try {
        // ADOQuery1 is closed before its statement and parameters change, and closed again once
        // the answer is read.
        query->close();
        query->setCommandText(
            QStringLiteral("Select * from \"SellDetail\" where \"OrderFormID\"=:AM and \"ProductName\"=:PM"));
        query->setParameter(QStringLiteral("AM"), m_order);
        query->setParameter(QStringLiteral("PM"), DM1->ADODataSet5->fieldByName(QStringLiteral("ProductName")).value());
        query->open();
        // The Insert state is the one that addLine's append puts the lines in.
        const bool found = lines->state() == data::DatasetState::Insert && !query->isEmpty();
        query->close();
        return found;
    } catch (const std::exception &) {
        return false;
    }
}

void TProductListForm::RzBitBtn1Click()
{
    Dataset *products = DM1->ADODataSet5;
    // Nothing can be added from a closed or empty catalogue.
    if (!products->isActive() || products->isEmpty())
        return;
    try {
        addLine();
    } catch (const std::exception &) {
        // A line the database refused has had its save-error box (and is
        // cancelled); one that failed on the way is dropped here.
        guarded([] { DM1->ADODataSet7->cancel(); });
        showMessage(QStringLiteral("错误"), QStringLiteral("将产品信息添加到销售出现意外失败！"), MessageIcon::Error);
    }
}

void TProductListForm::addLine()
{
    Dataset *products = DM1->ADODataSet5;
    Dataset *lines = DM1->ADODataSet7;
    data::Connection &connection = *DM1->ADOConnection1;
    // An unchanged new line still pending is dropped by the append.
    lines->append();
    // The line was appended before this check because TestSellList counts a match only while the
    // lines are in Insert state; every way out below cancels or posts it.
    if (TestSellList()) {
        showMessage(QStringLiteral("提示"), QStringLiteral("本次订单中已经包含这一产品，请选择其他产品！"),
                    MessageIcon::Warning);
        lines->cancel();
        return;
    }
    // The product as it is stored now: another workstation may have
    // changed its price, or deleted it, since the list was read.
    QSqlQuery product = connection.exec(QStringLiteral("SELECT \"ID\", \"ProductName\", \"Spec\", \"Unit\", \"Price\" "
                                                       "FROM \"ProductInfo\" WHERE \"Num\" = :num"),
                                        {{QStringLiteral("num"), products->fieldByName(QStringLiteral("Num")).value()}});
    // The product is looked up by the Num of the catalogue's current row; with no row it is gone,
    // so the new line is dropped and the catalogue is read again without it.
    if (!product.next()) {
        product.finish();
        lines->cancel();
        showMessage(QStringLiteral("提示"), QStringLiteral("该产品已经被其他用户删除，请重新选择！"), MessageIcon::Warning);
        products->requery();
        return;
    }
    // The four kCopied columns are the first four selected, in the same order, and are copied as
    // text.
    for (int i = 0; i < 4; ++i)
        lines->fieldByName(QString::fromLatin1(kCopied[i])).setValue(product.value(i).toString());
    // The price is set as the database's value, not as text.
    lines->fieldByName(QStringLiteral("UnitPrice")).setValue(product.value(4));
    product.finish();
    // A new line starts with a quantity of 0.
    lines->fieldByName(QStringLiteral("Number")).setValue(0);
    lines->fieldByName(QStringLiteral("Agio")).setValue(10);
    // A refused post throws into RzBitBtn1Click's handler, so accept is reached only after the
    // line is written.
    lines->post();
    accept();
}

void TProductListForm::showWholeCatalogue()
{
    Dataset *products = DM1->ADODataSet5;
    // Closed before its statement is replaced; the replacement drops any search's condition.
    products->close();
    products->setCommandText(kWholeCatalogue);
    products->open();
}

void TProductListForm::RzBitBtn4Click()
{
    // The failure is swallowed; the grid shows whatever the dataset holds afterwards.
    try {
        showWholeCatalogue();
    } catch (const std::exception &) {
        // A reset that fails shows what it can.
    }
}

void TProductListForm::RzBitBtn3Click()
{
    const QString keyword = Key->text();
    // All three are required: a keyword typed with no field or no comparison chosen gives the
    // warning and leaves the catalogue as it is.
    if (List->currentIndex() < 0 || keyword.isEmpty() || KeyList->currentIndex() < 0) {
        showMessage(QStringLiteral("提示"), QStringLiteral("请输入完整的搜索信息后再试！"), MessageIcon::Warning);
        return;
    }
    Dataset *products = DM1->ADODataSet5;
    try {
        SearchCondition condition;
        condition.table = QStringLiteral("ProductInfo");
        // TransformData turns the field's caption into its column of ProductInfo.
        condition.column = TransformData(condition.table, KeyList->currentText());
        condition.comparison = kComparisons[List->currentIndex()];
        // A price is compared as a number: "9" < "100.5"; a keyword that is
        // no number fails the search.
        condition.value = keyword;
        data::NamedValues values;
        // The fragment's parameters are named from the prefix PM and their values land in
        // `values`, bound below once the new statement is set.
        const QString where = condition.toSql(QStringLiteral("PM"), values, products->connection()->dialect());
        products->close();
        products->setCommandText(kWholeCatalogue + QStringLiteral(" where ") + where);
        for (const auto &[name, value] : values)
            products->setParameter(name, value);
        products->open();
        // A search without rows warns, then puts the whole catalogue back rather than leaving the
        // grid empty.
        if (products->isEmpty()) {
            showMessage(QStringLiteral("信息"),
                        QStringLiteral("没有找到任何关于“%1”的产品记录，请点击确定返回！").arg(keyword),
                        MessageIcon::Information);
            showWholeCatalogue();
        }
    } catch (const std::exception &) {
        // On failure the whole catalogue comes back first, then the error box shows.
        RzBitBtn4Click();
        showMessage(QStringLiteral("错误"), QStringLiteral("搜索产品失败，请检查所输入的关键词是否正确！"),
                    MessageIcon::Error);
    }
}
