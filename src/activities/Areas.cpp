/*
 * Describes the visit list to ListWindow through a ListWindowValues, which is passed to the base
 * constructor. It gives data source DataSource11, detail dataset ADODataSet4, seven grid columns,
 * a menu of list commands and a keyword search on ClientVisit.
 */
#include "Areas.h"

#include "DM.h"

namespace {

ListWindowValues visitListValues()
{
    const Qt::Alignment centre = Qt::AlignCenter;
    ListWindowValues v;
    v.objectName = QStringLiteral("VisitForm");
    v.caption = QStringLiteral("客户拜访记录");
    v.source = DM1->DataSource11;
    v.detail = DM1->ADODataSet4;
    v.report = 3;
    v.columns = {
        // Wide enough for the whole date in the program's font.
        {QStringLiteral("Dates"), QStringLiteral("日期"), 90, GridColumn::Date, centre, centre},
        {QStringLiteral("Times"), QStringLiteral("时间"), 70, GridColumn::Time, centre, centre},
        {QStringLiteral("Motif"), QStringLiteral("主题"), 180, GridColumn::Text, centre, centre},
        {QStringLiteral("ClientName"), QStringLiteral("客户名称"), 180, GridColumn::Text, centre, centre},
        {QStringLiteral("RelationMode"), QStringLiteral("联系方式"), 60, GridColumn::Text, centre, centre},
        {QStringLiteral("Principal"), QStringLiteral("联系人"), 60, GridColumn::Text, centre, centre},
        {QStringLiteral("Personnel"), QStringLiteral("我方人员"), 60, GridColumn::Text, centre, centre},
    };
    // Each item pairs a caption with a command code that runCommand receives. Separators split the
    // groups, and Alt+A and F5 are the shortcuts.
    v.menu = {
        {QStringLiteral("查看详情"), ListWindow::Detail, QKeySequence(Qt::ALT | Qt::Key_A), {}, true},
        CommandItem::separator(),
        {QStringLiteral("过滤显示"), ListWindow::Filter},
        {QStringLiteral("刷新"), ListWindow::Refresh, QKeySequence(Qt::Key_F5)},
        CommandItem::separator(),
        {QStringLiteral("打印记录"), ListWindow::Print},
    };
    // The search runs on ClientVisit and offers its fields by their Chinese captions. 日期 appears
    // in the list and is also passed on its own, followed by the list's caption.
    KeywordSearchValues search{QStringLiteral("ClientVisit"),
                               {QStringLiteral("日期"), QStringLiteral("主题"), QStringLiteral("客户名称"),
                                QStringLiteral("联系方式"), QStringLiteral("我方人员"), QStringLiteral("负责人")},
                               QStringLiteral("日期"),
                               QStringLiteral("客户拜访记录")};
    search.dateFieldLocksOperator = true;
    v.search = search;
    return v;
}

} // namespace

// The values are complete before ListWindow is constructed, so the base class sets up the grid,
// menu and search from them in one step.
TVisitForm::TVisitForm(QWidget *parent)
    : ListWindow(visitListValues(), parent)
{
}
