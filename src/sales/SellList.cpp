/*
 * Describes the sales list window as a ListWindowValues built from DM1's sales source and order
 * dataset, and hands those values to ListWindow's constructor. The class itself adds only that the
 * last column takes the spare width of the grid.
 */
#include "SellList.h"

#include "DM.h"
#include "DataGrid.h"
#include "Editsell.h"

namespace {

ListWindowValues salesListValues()
{
    ListWindowValues v;
    v.objectName = QStringLiteral("SellListForm");
    v.caption = QStringLiteral("产品销售列表");
    v.source = DM1->DataSource16;
    v.detail = DM1->ADODataSet6;
    v.report = 5;
    v.columns = {
        // Wide enough for the thirteen characters of a number in the program's font.
        {QStringLiteral("OrderFormID"), QStringLiteral("订单号"), 125, GridColumn::Text, {}, Qt::AlignCenter},
        {QStringLiteral("ClientName"), QStringLiteral("客户名称"), 180},
        {QStringLiteral("SellDate"), QStringLiteral("开单日期"), 110, GridColumn::Date},
        {QStringLiteral("Operator"), QStringLiteral("操作员"), 100},
        {QStringLiteral("Remark"), QStringLiteral("备注"), 200},
    };
    v.sort = QStringLiteral("OrderFormID ASC");
    v.menu = {
        {QStringLiteral("显示详情"), ListWindow::Detail, {}, {}, true},
        CommandItem::separator(),
        {QStringLiteral("过滤显示"), ListWindow::Filter, {}, QStringLiteral("过滤数据表显示的内容")},
        {QStringLiteral("刷新"), ListWindow::Refresh},
        CommandItem::separator(),
        {QStringLiteral("打印产品销售列表"), ListWindow::Print},
    };
    v.search = KeywordSearchValues{QStringLiteral("ProductSell"),
                                   {QStringLiteral("订单号"), QStringLiteral("客户名称"), QStringLiteral("开单日期"),
                                    QStringLiteral("操作员")},
                                   QStringLiteral("开单日期"),
                                   QStringLiteral("产品销售记录")};
    // The order exists: leaving the editor never removes it.
    v.beforeEditor = [] {
        // EditSellForm is a pointer that can be null when this hook runs, so it is tested before
        // its NewOrder flag is cleared.
        if (EditSellForm)
            EditSellForm->NewOrder = false;
    };
    return v;
}

} // namespace

TSellListForm::TSellListForm(QWidget *parent)
    : ListWindow(salesListValues(), parent)
{
    // The last column, 备注, stretches so the grid has no empty strip at its right.
    grid->setLastColumnFillsWidth(true);
}
