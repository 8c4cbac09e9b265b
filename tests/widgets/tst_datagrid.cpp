/*
 * Drives a DataGrid, built by GridForm over the product dataset, through its public API and
 * simulated clicks, and checks that the grid, its model, its header and the dataset agree. Each
 * test runs once for each backend row that addBackendRows adds. init builds a fresh ProductRows on
 * that backend and cleanup drops it, so edits, filters and sorts never carry from one test to the
 * next. The checks read the dataset's sort string, record number and record count and compare them
 * with the view, the spied signals, and the group and footer captions built from products P01 to
 * P05.
 */
#include "DataGridFixture.h"
#include "FilterBar.h"
#include "GridFooter.h"
#include "GroupPanel.h"
#include "GuiDoubles.h"
#include "RowIndicator.h"
#include "TestMain.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>

using namespace gridtest;
using data::Dataset;

// The grid over a dataset: the current row both ways, sorting through the
// dataset, grouping, the footer, selection and the signals the windows use.
class TestDataGrid : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductRows> m_rows;

private slots:
    // QTest runs every test in this class once per row of this global data table, and
    // addBackendRows supplies those rows.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        // A new ProductRows for each test starts every test from the dataset's initial order and
        // values. cleanup resets it before the next init.
        m_rows = std::make_unique<ProductRows>(backend);
    }
    void cleanup() { m_rows.reset(); }

    // The check runs on a flat grid and on a grid grouped by Unit. In the grouped grid a data row
    // is a child of a caption row and stays hidden until its group is expanded.
    void currentRowFollowsBothWays_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::newRow("flat") << false;
        QTest::newRow("grouped") << true;
    }
    void currentRowFollowsBothWays()
    {
        QFETCH(bool, grouped);
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        if (grouped)
            grid.groupBy(u"Unit"_s);
        QVERIFY(form.show());
        // The spy is created after show, so it records only the moves made by the steps below.
        // Each emission carries a dataset position.
        QSignalSpy moved(&grid, &DataGrid::currentRowChanged);

        // The dataset moves: the grid selects the row (opening its group).
        QVERIFY(m_rows->products->locate(u"ID"_s, u"P04"_s));
        // In the grouped case currentIndex is a child of a caption index. siblingAtColumn keeps
        // that parent, so the ID is read from the same data row.
        const QModelIndex current = grid.view()->currentIndex();
        // currentPosition is a dataset position, not a view row, so it must equal recNo in the
        // flat layout and in the grouped one.
        QCOMPARE(grid.currentPosition(), m_rows->products->recNo());
        QCOMPARE(current.siblingAtColumn(grid.model()->columnOfField(u"ID"_s)).data().toString(),
                 u"P04"_s);
        QVERIFY(grid.view()->selectionModel()->isSelected(current));
        if (grouped)
            QVERIFY(grid.view()->isExpanded(current.parent()));
        QVERIFY(!moved.isEmpty());
        QCOMPARE(moved.last().at(0).toInt(), m_rows->products->recNo());

        // A click moves the dataset.
        const int p01 = positionOf(*m_rows->products, u"ID"_s, u"P01"_s);
        // Expanding every group makes P01 visible, so clickRow can reach it in the grouped case.
        grid.view()->expandAll();
        clickRow(grid, p01, u"ProductName"_s);
        QCOMPARE(m_rows->products->recNo(), p01);
        QCOMPARE(m_rows->products->fieldByName(u"ID"_s).asString(), u"P01"_s);
        QCOMPARE(moved.last().at(0).toInt(), p01);
    }

    void headerClickSortsTheDataset_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("ascending");
        QTest::newRow("text") << u"ProductName"_s
                              << QStringList{u"P03"_s, u"P01"_s, u"P02"_s, u"P05"_s, u"P04"_s};
        QTest::newRow("integer") << u"SellNumber"_s
                                 << QStringList{u"P05"_s, u"P03"_s, u"P01"_s, u"P02"_s, u"P04"_s};
        // An empty amount sorts first.
        QTest::newRow("money") << u"Price"_s
                               << QStringList{u"P04"_s, u"P02"_s, u"P05"_s, u"P01"_s, u"P03"_s};
    }
    void headerClickSortsTheDataset()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, ascending);
        // The expected descending order is the ascending list reversed.
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        QVERIFY(form.show());
        const int section = grid.model()->columnOfField(field);

        // The grid sorts by writing the dataset's sort string. The dataset's own row order and the
        // shown order must both follow it, and the header indicator must sit on the clicked
        // section.
        clickHeader(grid, field);
        QCOMPARE(m_rows->products->sort(), QString(field + u" ASC"_s));
        QCOMPARE(datasetValues(*m_rows->products, u"ID"_s), ascending);
        QCOMPARE(shownValues(grid, u"ID"_s), ascending);
        QCOMPARE(grid.header()->sortIndicatorSection(), section);
        QCOMPARE(grid.header()->sortIndicatorOrder(), Qt::AscendingOrder);

        // A second click on the same header flips the order to descending.
        clickHeader(grid, field);
        QCOMPARE(m_rows->products->sort(), QString(field + u" DESC"_s));
        QCOMPARE(datasetValues(*m_rows->products, u"ID"_s), descending);
        QCOMPARE(shownValues(grid, u"ID"_s), descending);
        QCOMPARE(grid.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void sortingCanBeSwitchedOff()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        // With sorting switched off, a header click leaves the dataset on its starting "ID ASC"
        // and draws no indicator.
        grid.setSortingEnabled(false);
        QVERIFY(form.show());
        clickHeader(grid, u"ProductName"_s);
        QCOMPARE(m_rows->products->sort(), u"ID ASC"_s);
        QVERIFY(!grid.header()->isSortIndicatorShown());
    }

    void groupingShowsGroupsInBothOrders_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("codes"); // of each group's rows, joined by '/'
        // Each caption gives the unit, the row count and the SellNumber total formatted with
        // ###,###. The total for P05's unit is 3,925 − 3,800 − 125 = 0, and that format prints no
        // zero, so its caption ends after the colon.
        const QString units = u"单位：个（2 条）  总销量：3,800|单位：台（2 条）  总销量：125|"
                              u"单位：对（1 条）  总销量："_s;
        QStringList texts = units.split(u'|');
        QStringList codes = {u"P02/P04"_s, u"P01/P03"_s, u"P05"_s};
        QTest::newRow("ascending") << int(Qt::AscendingOrder) << texts << codes;
        // Reversing the whole lists flips the order of the groups but keeps P02/P04 and P01/P03 in
        // the same order inside each group, because the secondary "ID ASC" stays.
        std::reverse(texts.begin(), texts.end());
        std::reverse(codes.begin(), codes.end());
        QTest::newRow("descending") << int(Qt::DescendingOrder) << texts << codes;
    }
    void groupingShowsGroupsInBothOrders()
    {
        QFETCH(int, order);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, codes);
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        QVERIFY(form.show());
        const int unit = grid.model()->columnOfField(u"Unit"_s);

        // groupBy puts the group field in front of the dataset's existing sort. Here that sort is
        // "ID ASC", which becomes the second key.
        grid.groupBy(u"Unit"_s, Qt::SortOrder(order));
        // The dataset is sorted by the group column first, then as it was.
        QCOMPARE(m_rows->products->sort(),
                 QString((order == Qt::AscendingOrder ? u"Unit ASC"_s : u"Unit DESC"_s) +
                         u", ID ASC"_s));
        // The grouped column is hidden while grouping lasts, and ungroup shows it again.
        QVERIFY(grid.view()->isColumnHidden(unit));
        QCOMPARE(grid.model()->groupCount(), texts.size());
        for (int g = 0; g < texts.size(); ++g) {
            QCOMPARE(grid.model()->groupText(g), texts.at(g));
            // groupIndex(g) is the model index of caption row g, and its display text must equal
            // groupText(g).
            QCOMPARE(grid.model()->groupIndex(g).data().toString(), texts.at(g));
            QCOMPARE(groupValues(grid, g, u"ID"_s).join(u'/'), codes.at(g));
        }

        // ungroup strips the Unit key, which leaves "ID ASC", and puts the five rows back flat in
        // ID order.
        grid.ungroup();
        QVERIFY(!grid.view()->isColumnHidden(unit));
        QCOMPARE(m_rows->products->sort(), u"ID ASC"_s);
        QCOMPARE(grid.model()->groupCount(), 0);
        QCOMPARE(shownValues(grid, u"ID"_s),
                 (QStringList{u"P01"_s, u"P02"_s, u"P03"_s, u"P04"_s, u"P05"_s}));
    }

    // Grouped rows stay grouped when the user sorts, or a window sorts the dataset itself.
    void groupingKeepsTheGroupColumnFirst()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        grid.groupBy(u"Unit"_s);
        QVERIFY(form.show());

        // The first click sorts ascending and the second flips to descending. Unit ASC stays the
        // first key, so the groups stay contiguous. Inside the first group P04 (2,300) now comes
        // before P02 (1,500).
        clickHeader(grid, u"SellNumber"_s);
        clickHeader(grid, u"SellNumber"_s);
        QCOMPARE(m_rows->products->sort(), u"Unit ASC, SellNumber DESC"_s);
        QCOMPARE(groupValues(grid, 0, u"ID"_s), (QStringList{u"P04"_s, u"P02"_s}));

        m_rows->products->setSort(u"ProductName ASC"_s);
        QApplication::processEvents(); // the grid puts the group column back once the dataset is
                                       // done
        QCOMPARE(m_rows->products->sort(), u"Unit ASC, ProductName ASC"_s);
        QCOMPARE(grid.model()->groupCount(), 3);
        // Inside group 1, the ProductName order puts P03 before P01, the same as in the "text" row
        // of the header sort data.
        QCOMPARE(groupValues(grid, 1, u"ID"_s), (QStringList{u"P03"_s, u"P01"_s}));
    }

    void groupsFollowEditsWithoutAResetUnlessARunMoves()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        grid.groupBy(u"Unit"_s);
        GroupingModel *model = grid.model();
        // The two spies tell a full reset, which rebuilds the groups, apart from plain dataChanged
        // updates.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

        QVERIFY(m_rows->products->locate(u"ID"_s, u"P02"_s));
        m_rows->products->edit();
        // P02 stays in its unit's run, so only the caption changes: 1,600 + 2,300 = 3,900, with no
        // reset.
        m_rows->products->fieldByName(u"SellNumber"_s).setValue(1600);
        QCOMPARE(resets.count(), 0);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(model->groupText(0), u"单位：个（2 条）  总销量：3,900"_s);

        // The row leaves its run: the groups are found again.
        m_rows->products->fieldByName(u"Unit"_s).setValue(u"套"_s);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model->groupCount(), 4);
        QCOMPARE(model->groupText(0), u"单位：套（1 条）  总销量：1,600"_s);
        // cancel restores P02's unit and value, which brings back three groups and the 3,800
        // total.
        m_rows->products->cancel();
        QCOMPARE(model->groupCount(), 3);
        QCOMPARE(model->groupText(0), u"单位：个（2 条）  总销量：3,800"_s);
    }

    void groupPanelGroupsByADroppedTitle()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        grid.setGroupPanelVisible(true);
        QVERIFY(form.show());
        GroupPanel *panel = grid.groupPanel();
        QVERIFY(panel->isVisible());
        // While nothing is grouped, the panel shows its hint label.
        QVERIFY(panel->findChild<QLabel *>()->isVisible());
        QCOMPARE(panel->findChild<QLabel *>()->text(), u"拖动列标题到此处可以按该列分组"_s);

        // A title of another grid's header is refused.
        DataGrid other(m_rows->source.get());
        addProductColumns(other);
        // The other grid's header gives a payload for the same Unit field. The drop is still
        // refused, so the panel tells the header's grid apart, not just the field.
        std::unique_ptr<QMimeData> foreign(
            other.header()->columnMimeData(other.model()->columnOfField(u"Unit"_s)));
        // Sends a drag-enter at the panel's centre and, only if that is accepted, a drop. It
        // returns whether the drop was accepted, in the same order as a real drag.
        const auto drop = [panel](QMimeData *mime) {
            const QPoint at = panel->rect().center();
            QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(panel, &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent dropped(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(panel, &dropped);
            return dropped.isAccepted();
        };
        QVERIFY(!drop(foreign.get()));
        QVERIFY(grid.groupField().isEmpty());

        std::unique_ptr<QMimeData> own(
            grid.header()->columnMimeData(grid.model()->columnOfField(u"Unit"_s)));
        // Dropping this grid's own Unit title groups by Unit and emits groupingChanged exactly
        // once.
        QSignalSpy grouping(&grid, &DataGrid::groupingChanged);
        QVERIFY(drop(own.get()));
        QCOMPARE(grid.groupField(), u"Unit"_s);
        QCOMPARE(grouping.count(), 1);
        QCOMPARE(grid.model()->groupCount(), 3);
        QVERIFY(panel->titleButton()->isVisible());
        QVERIFY(panel->titleButton()->text().startsWith(u"单位"_s));

        // The title reverses the order; the × ungroups.
        QTest::mouseClick(panel->titleButton(), Qt::LeftButton);
        QCOMPARE(grid.groupOrder(), Qt::DescendingOrder);
        QCOMPARE(m_rows->products->sort(), u"Unit DESC, ID ASC"_s);
        // The remove button ungroups: the top level holds the five data rows again and the hint
        // label returns.
        QTest::mouseClick(panel->removeButton(), Qt::LeftButton);
        QVERIFY(grid.groupField().isEmpty());
        QCOMPARE(grid.model()->rowCount(), 5);
        QVERIFY(panel->findChild<QLabel *>()->isVisible());
    }

    // A sum given to a column of a grid that has its rows shows at once, and
    // goes when it is taken away.
    void footerSumFollowsTheColumnsSum()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        // Only ID and SellNumber are added, and neither has a sum, so the SellNumber footer starts
        // empty.
        grid.addColumn(u"ID"_s, u"产品代码"_s, 80);
        GridColumn &sold = grid.addColumn(u"SellNumber"_s, u"销量"_s, 120);
        QVERIFY(form.show());
        QCOMPARE(grid.footerText(u"SellNumber"_s), QString());

        // Setting a sum format fills the footer at once with the total of all five rows, 3,925.
        sold.setFooterSum(u"总销量：###,###"_s);
        QVERIFY(grid.footer()->isVisible());
        QCOMPARE(grid.footerText(u"SellNumber"_s), u"总销量：3,925"_s);
        sold.clearFooterSum();
        QCOMPARE(grid.footerText(u"SellNumber"_s), QString());
    }

    void footerSumFollowsFilterAndRows()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        QVERIFY(form.show());
        // The footer already shows a SellNumber sum after addProductColumns, while Price has none,
        // so Price's footer text is empty.
        QVERIFY(grid.footer()->isVisible());
        QCOMPARE(grid.footerText(u"SellNumber"_s), u"总销量：3,925"_s);
        QCOMPARE(grid.footerText(u"Price"_s), QString());

        // The filter on unit 个 keeps P02 and P04 in the dataset, so the footer becomes 1,500 +
        // 2,300 = 3,800.
        GridFilter pieces;
        pieces.addCondition({u"Unit"_s, u"单位"_s, GridFilter::Equal, u"个"_s});
        grid.setFilter(pieces);
        QCOMPARE(m_rows->products->recordCount(), 2);
        QCOMPARE(grid.footerText(u"SellNumber"_s), u"总销量：3,800"_s);

        // A change of the dataset's rows shows at once.
        QVERIFY(m_rows->products->locate(u"ID"_s, u"P04"_s));
        m_rows->products->edit();
        // P04 goes from 2,300 to 2,301 while still in Edit, and the footer already shows 3,801
        // before post.
        m_rows->products->fieldByName(u"SellNumber"_s).setValue(2301);
        QCOMPARE(grid.footerText(u"SellNumber"_s), u"总销量：3,801"_s);
        m_rows->products->post();

        // Clearing the filter brings all five rows back. With the posted change the footer reads
        // 3,925 + 1 = 3,926.
        grid.clearFilter();
        QCOMPARE(m_rows->products->recordCount(), 5);
        QCOMPARE(grid.footerText(u"SellNumber"_s), u"总销量：3,926"_s);
    }

    void multiSelectionReturnsPositions()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        grid.setSelectionMode(DataGrid::MultiRow);
        QVERIFY(form.show());

        // The row is clicked first and then Ctrl-clicked at 0 and 4. selectedPositions comes back
        // sorted, {0, 3, 4}, not in click order.
        clickRow(grid, 3);
        clickRow(grid, 0, QString(), Qt::ControlModifier);
        clickRow(grid, 4, QString(), Qt::ControlModifier);
        QCOMPARE(grid.selectedPositions(), (QList<int>{0, 3, 4}));
        // After the Shift-click on row 1, every position from 0 to 4 is selected.
        clickRow(grid, 1, QString(), Qt::ShiftModifier);
        QCOMPARE(grid.selectedPositions(), (QList<int>{0, 1, 2, 3, 4}));
        // A plain click replaces the selection and also makes that row the dataset's current
        // record.
        clickRow(grid, 2);
        QCOMPARE(grid.selectedPositions(), QList<int>{2});
        QCOMPARE(m_rows->products->recNo(), 2);

        // Group rows are no rows of the dataset.
        grid.groupBy(u"Unit"_s);
        grid.view()->expandAll();
        clickIndex(grid, grid.model()->groupIndex(0));
        clickIndex(grid, grid.model()->index(1, 0, grid.model()->groupIndex(0)),
                   Qt::ControlModifier);
        QCOMPARE(grid.selectedPositions(), QList<int>{1});
    }

    void withoutColumnsEveryDatasetColumnShows()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        QVERIFY(form.show());
        // With no columns added, the model mirrors every dataset column and uses the raw column
        // name as its header.
        QCOMPARE(grid.model()->columnCount(), m_rows->products->columnCount());
        for (int c = 0; c < m_rows->products->columnCount(); ++c)
            QCOMPARE(grid.model()->headerData(c, Qt::Horizontal).toString(),
                     m_rows->products->column(c).name);

        // Adding one column replaces the automatic set entirely, so only that column remains,
        // under its own caption.
        grid.addColumn(u"ProductName"_s, u"产品名称"_s);
        QCOMPARE(grid.model()->columnCount(), 1);
        QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), u"产品名称"_s);
        QCOMPARE(shownValues(grid, u"ProductName"_s).first(), u"显示器"_s);
    }

    void cellsShowByTheirKind()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        QVERIFY(form.show());
        // Looks up a cell by dataset position and field, so the check does not depend on where the
        // row sits in the view.
        const auto cell = [&](const QString &id, const QString &field, int role = Qt::DisplayRole) {
            return grid.indexOfPosition(positionOf(*m_rows->products, u"ID"_s, id), field)
                .data(role);
        };
        // Money cells show two decimals, and P04's empty price shows a placeholder. SellNumber
        // uses thousands separators.
        QCOMPARE(cell(u"P01"_s, u"Price"_s).toString(), u"899.50"_s);
        QCOMPARE(cell(u"P04"_s, u"Price"_s).toString(), u"<请输入金额>"_s);
        QCOMPARE(cell(u"P02"_s, u"SellNumber"_s).toString(), u"1,500"_s);
        QCOMPARE(cell(u"P05"_s, u"SellNumber"_s).toString(), QString()); // "###,###" shows no zero
        // Alignment is set per column: Price is centred and ProductName is left-aligned. The ID
        // header is centred as well.
        QCOMPARE(cell(u"P01"_s, u"Price"_s, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(cell(u"P01"_s, u"ProductName"_s, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignLeft | Qt::AlignVCenter));
        const int id = grid.model()->columnOfField(u"ID"_s);
        QCOMPARE(grid.model()->headerData(id, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));

        // GridColumn index 2 maps to view column 2, so hiding it through the column hides that
        // view column. Showing it again leaves section 0 at its 80-pixel width.
        grid.column(2).setVisible(false);
        QVERIFY(grid.view()->isColumnHidden(2));
        grid.column(2).setVisible(true);
        QVERIFY(!grid.view()->isColumnHidden(2));
        QCOMPARE(grid.header()->sectionSize(0), 80);
    }

    void doubleClickReportsDataRowsOnly()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        grid.groupBy(u"Unit"_s);
        QVERIFY(form.show());
        QSignalSpy doubleClicked(&grid, &DataGrid::rowDoubleClicked);

        // Group 2 is the third unit, which holds only P05, and it starts collapsed.
        const QModelIndex group = grid.model()->groupIndex(2);
        QVERIFY(!grid.view()->isExpanded(group));
        doubleClickIndex(grid, group);
        QVERIFY(doubleClicked.isEmpty());
        QVERIFY(grid.view()->isExpanded(group)); // a group row opens instead

        // Double-clicking a data row emits its dataset position once and makes that row current.
        const int p05 = positionOf(*m_rows->products, u"ID"_s, u"P05"_s);
        doubleClickIndex(grid, grid.indexOfPosition(p05, u"ProductName"_s));
        QCOMPARE(doubleClicked.count(), 1);
        QCOMPARE(doubleClicked.first().at(0).toInt(), p05);
        QCOMPARE(m_rows->products->recNo(), p05);
    }

    void contextMenuIsRequestedAtTheClick()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        QVERIFY(form.show());
        QSignalSpy requested(&grid, &DataGrid::contextMenuRequested);
        // The event goes straight to the viewport. The signal carries the global point, which is
        // compared with the same viewport mapping.
        const QPoint at = centreOf(grid, grid.indexOfPosition(2, u"ProductName"_s));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                grid.view()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.view()->viewport(), &event);
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.first().at(0).toPoint(), grid.view()->viewport()->mapToGlobal(at));
    }

    void rowIndicatorShowsTheDatasetState()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        QVERIFY(form.show());
        RowIndicator *indicator = grid.rowIndicator();
        // moveTo marks row 1 as current, and entering edit changes that row's mark to Editing.
        m_rows->products->moveTo(1);
        QCOMPARE(indicator->markOf(1), RowIndicator::Current);
        QCOMPARE(indicator->markOf(0), RowIndicator::NoMark);
        m_rows->products->edit();
        QCOMPARE(indicator->markOf(1), RowIndicator::Editing);
        m_rows->products->cancel();
        // append adds position 5 after the five rows and marks it Inserting, and row 1 loses its
        // mark.
        m_rows->products->append();
        QCOMPARE(grid.currentPosition(), 5);
        QCOMPARE(indicator->markOf(5), RowIndicator::Inserting);
        QCOMPARE(indicator->markOf(1), RowIndicator::NoMark);
        m_rows->products->cancel();
        // Hiding the indicator through the grid hides the indicator widget itself.
        grid.setRowIndicatorVisible(false);
        QVERIFY(!indicator->isVisible());
    }

    void tooltipShowsOverTheCells()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        // A tooltip set on the grid is shown for a ToolTip event on the viewport. hideText clears
        // it so no later test sees it.
        grid.setToolTip(u"点击右键弹出编辑菜单"_s);
        QVERIFY(form.show());
        const QPoint at = centreOf(grid, grid.indexOfPosition(0));
        QHelpEvent help(QEvent::ToolTip, at, grid.view()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.view()->viewport(), &help);
        QCOMPARE(QToolTip::text(), u"点击右键弹出编辑菜单"_s);
        QToolTip::hideText();
    }

    void selectionIsHiddenWhileUnfocused()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        // With this option on, losing focus makes Highlight equal to Base, so selected rows look
        // unselected until the grid has focus again.
        grid.setHideSelectionWhenUnfocused(true);
        QVERIFY(form.show());
        form.elsewhere->setFocus();
        const QPalette unfocused = grid.view()->palette();
        QCOMPARE(unfocused.color(QPalette::Active, QPalette::Highlight),
                 unfocused.color(QPalette::Active, QPalette::Base));
        grid.setFocus();
        QVERIFY(grid.view()->hasFocus());
        const QPalette focused = grid.view()->palette();
        QVERIFY(focused.color(QPalette::Active, QPalette::Highlight) !=
                focused.color(QPalette::Active, QPalette::Base));
    }

    void snapshotOfAGroupedGridWithFooter()
    {
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        grid.setGroupPanelVisible(true);
        grid.groupBy(u"Unit"_s);
        grid.setGroupsExpanded(true);
        // P01 is located before filtering, so the snapshot shows a current row. The filter
        // SellNumber > 1 then drops P05, whose total is 0.
        QVERIFY(m_rows->products->locate(u"ID"_s, u"P01"_s));
        GridFilter sold;
        sold.addCondition({u"SellNumber"_s, u"销量"_s, GridFilter::Greater, u"1"_s});
        grid.setFilter(sold);
        QVERIFY(form.show());
        QVERIFY(grid.filterBar()->isVisible());
        // The bar's text is built from the condition's caption, its operator and its quoted value.
        QCOMPARE(grid.filterBar()->text(), u"过滤条件：销量 大于 “1”"_s);
        // saveSnapshot may return an empty path, and in that case no file is checked.
        const QString path = saveSnapshot(form.window(), u"datagrid"_s);
        if (!path.isEmpty())
            QVERIFY(QFile::exists(path));
    }
};

LUMORA_TEST_CLASS(TestDataGrid)
#include "tst_datagrid.moc"
