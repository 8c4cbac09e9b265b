/*
 * The product catalogue window: a read-only grid over DataSource5 on a single tab, with a context
 * menu whose item codes are the Operation values plus PrintCode. Every menu command except
 * printing goes to EidtProducts, which acts on ADODataSet5 and, for Add and Edit, opens
 * EditProductForm modally on the current row. A double-click runs Edit. The grid itself is
 * read-only, so product rows are changed only in that editor.
 */
#include "Reserve.h"

#include "CommandMenu.h"
#include "DM.h"
#include "DataGrid.h"
#include "Editproduct.h"
#include "Guard.h"
#include "MainWindowServices.h"
#include "Modal.h"

#include <QTabWidget>
#include <QVBoxLayout>

using data::Dataset;

TProducts::TProducts(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Products"));
    setWindowTitle(QStringLiteral("产品目录"));
    pages = new QTabWidget(this);
    grid = new DataGrid(DM1->DataSource5, pages);
    grid->setObjectName(QStringLiteral("grid"));
    // Read-only: products are changed in the product editor, not in the grid.
    grid->setReadOnly(true);
    grid->setRowIndicatorVisible(true);
    const Qt::Alignment centre = Qt::AlignCenter;
    grid->addColumn(QStringLiteral("ID"), QStringLiteral("产品代码"), 80).setAlignment(centre).setHeaderAlignment(centre);
    grid->addColumn(QStringLiteral("ProductName"), QStringLiteral("产品名称"), 150);
    grid->addColumn(QStringLiteral("Spec"), QStringLiteral("规格"), 200);
    grid->addColumn(QStringLiteral("Unit"), QStringLiteral("单位"), 50).setAlignment(centre).setHeaderAlignment(centre);
    // Sale price and cost price share the money display and the yuan number format.
    for (const auto &[field, caption] : {std::pair{"Price", "销售价"}, std::pair{"CostPrice", "成本价"}})
        grid->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), 100)
            .setDisplayKind(GridColumn::Money)
            .setNumberFormat(QStringLiteral("￥###,##0.00"))
            .setHeaderAlignment(centre);
    grid->addColumn(QStringLiteral("SellNumber"), QStringLiteral("销量"), 120)
        .setDisplayKind(GridColumn::Integer)
        .setHeaderAlignment(centre)
        .setFooterSum(QStringLiteral("总销量：###,###"));
    grid->addColumn(QStringLiteral("Remark"), QStringLiteral("备注"), 200);
    grid->setLastColumnFillsWidth(true);
    pages->addTab(grid, QStringLiteral("产品目录"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages);

    menu = buildCommandMenu(grid,
                            {{QStringLiteral("新增"), Add, QKeySequence(Qt::CTRL | Qt::Key_A), QStringLiteral("新增一条产品记录")},
                             {QStringLiteral("编辑"), Edit, QKeySequence(Qt::CTRL | Qt::Key_E),
                              QStringLiteral("编辑当前产品记录"), true},
                             {QStringLiteral("删除"), Delete, QKeySequence(Qt::Key_Delete), QStringLiteral("删除一条产品记录")},
                             CommandItem::separator(),
                             {QStringLiteral("过滤显示"), Filter, {}, QStringLiteral("过滤数据表显示的内容")},
                             {QStringLiteral("复位"), Reset, {}, QStringLiteral("复位搜索后的数据库")},
                             {QStringLiteral("刷新"), Refresh, QKeySequence(Qt::Key_F5)},
                             CommandItem::separator(),
                             {QStringLiteral("打印产品目录"), PrintCode}},
                            [this](int code) {
                                // PrintCode, 100, lies outside the Operation values, so it is
                                // handled here and never reaches EidtProducts.
                                if (code == PrintCode)
                                    printCatalogue();
                                else
                                    EidtProducts(code);
                            });
    grid->setContextMenu(menu);
    // A double-click runs the same path as the Edit item.
    connect(grid, &DataGrid::rowDoubleClicked, this, [this] { guarded([this] { EidtProducts(Edit); }); });
}

void TProducts::EidtProducts(int code)
{
    Dataset *products = DM1->ADODataSet5;
    switch (code) {
    case Add:
        // Appended before the editor opens, so the editor shows the new blank row.
        products->append();
        break;
    case Delete:
        // Deleted without a question here.
        products->deleteRow();
        break;
    case Reset:
        try {
            // Restores the query of the whole table and reopens it; a failure is caught here and
            // does not reach the caller.
            products->close();
            products->setCommandText(QStringLiteral("Select * from \"ProductInfo\""));
            products->open();
        } catch (const std::exception &) {
            // A reset that fails shows what it can.
        }
        break;
    case Refresh:
        products->requery();
        break;
    case Filter:
        grid->showFilterDialog();
        break;
    // Edit has no case: nothing changes before the editor opens on the current row.
    default:
        break;
    }
    // The editor opens only for Add and Edit, and only when EditProductForm exists.
    if ((code == Add || code == Edit) && EditProductForm)
        showModal(EditProductForm);
}

void TProducts::printCatalogue()
{
    // Without a main window, nothing is printed.
    if (MainWindowServices *main = MainWindowServices::instance())
        main->PrintReport(6);
}
