/*
 * Checks that each single change to a product grid (grouping either way, a header sort, a filter,
 * a requery, ungrouping, or grouping by a missing field) resets the grid's model as often as each
 * data row expects. After the change, the shown rows, group headers with their counts and sums,
 * footer total, open groups and current row must all match the dataset as it now is. Each case
 * builds a GridForm over the ProductRows fixture and moves the dataset to P01 before it starts
 * counting modelReset signals. A second test sets up the same grid once over its rows and once
 * with no source, attaching the source afterwards, and expects the same view from both.
 */
#include "DataGridFixture.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"

#include <QSignalSpy>

using namespace gridtest;
using data::Dataset;

// The grid lays out its rows once per change: a grouping, a sort, a filter or
// a requery resets its model once, and the groups, their sums, the open
// groups and the current row are then those of the rows as they are now. A
// grid set up before it meets its rows (as the list windows build theirs)
// shows what one set up over its rows shows.
class TestDataGridResets : public QObject
{
    Q_OBJECT

    enum Step { Group, GroupDescending, SortByHeader, Filter, Requery, Ungroup, GroupByNoColumn };

    // Made in init() for each backend row and dropped in cleanup(), so the row the Requery step
    // inserts never reaches the next test.
    std::unique_ptr<ProductRows> m_rows;

    // Performs exactly one change; the caller counts model resets around this call, so any setup
    // has to happen before it.
    void run(Step step, DataGrid &grid)
    {
        switch (step) {
        case Group:
            grid.groupBy(u"Unit"_s);
            break;
        case GroupDescending:
            grid.groupBy(u"Unit"_s, Qt::DescendingOrder);
            break;
        case SortByHeader:
            clickHeader(grid, u"SellNumber"_s);
            break;
        case Filter: {
            GridFilter sold;
            // Keeps rows whose SellNumber is above 100: P03 and P05 go, the 台 group drops to one
            // row summing 120, and the footer falls from 3,925 to 3,920, the 5 that P03 held.
            sold.addCondition({u"SellNumber"_s, u"销量"_s, GridFilter::Greater, u"100"_s});
            grid.setFilter(sold);
            break;
        }
        case Requery:
            // Inserted straight into the table, P06 only reaches the grid through the requery that
            // follows: the 个 group grows to 3 rows and 3,800 + 10 = 3,810, and the footer grows to
            // 3,935.
            m_rows->db->exec(u"INSERT INTO \"ProductInfo\" (\"ID\", \"ProductName\", \"Unit\", "
                             u"\"SellNumber\") VALUES ('P06', '耳机', '个', 10)"_s);
            m_rows->products->requery();
            break;
        case Ungroup:
            grid.ungroup();
            break;
        case GroupByNoColumn:
            // The data rows expect no reset and exactly one prompt for this step.
            grid.groupBy(u"NoSuchColumn"_s);
            break;
        }
    }

    // Every group open, as setGroupsExpanded(true) asks, and no data row taken
    // for one: the view keeps a persistent index for each row it holds open.
    static void verifyOpenGroups(const DataGrid &grid)
    {
        const GroupingModel *model = grid.model();
        for (int g = 0; g < model->groupCount(); ++g) {
            const QModelIndex group = model->groupIndex(g);
            QVERIFY(grid.view()->isExpanded(group));
            for (int r = 0; r < model->rowCount(group); ++r)
                QVERIFY(!grid.view()->isExpanded(model->index(r, 0, group)));
        }
    }

    // The grid's position, the view's current index and its selection must all agree with the
    // dataset's current record; the ID is read from the current view row whichever column is
    // current.
    void verifyCurrentRow(const DataGrid &grid)
    {
        QCOMPARE(grid.currentPosition(), m_rows->products->recNo());
        const QModelIndex current = grid.view()->currentIndex();
        QCOMPARE(current.siblingAtColumn(grid.model()->columnOfField(u"ID"_s)).data().toString(),
                 m_rows->products->fieldByName(u"ID"_s).asString());
        QVERIFY(grid.view()->selectionModel()->isSelected(current));
    }

private slots:
    // Each test runs once for every row added by addBackendRows, with its own ProductRows from
    // init().
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_rows = std::make_unique<ProductRows>(backend);
    }
    void cleanup() { m_rows.reset(); }

    void oneResetLeavesGroupsSumsAndCurrentRowRight_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("groupedBefore");
        QTest::addColumn<int>("resets");
        QTest::addColumn<QStringList>("rows"); // as the view shows them, IDs for data rows
        QTest::addColumn<QString>("footer");

        // Expected headers of the three Unit groups: row count and SellNumber sum. 3,800 + 125
        // gives the footer's 3,925, and the 对 group's empty sum adds nothing.
        const QString pieces = u"单位：个（2 条）  总销量：3,800"_s;
        const QString sets = u"单位：台（2 条）  总销量：125"_s;
        const QString pairs = u"单位：对（1 条）  总销量："_s;
        const QString all = u"总销量：3,925"_s;
        const QStringList byUnit = {pieces,   u"P02"_s, u"P04"_s, sets,
                                    u"P01"_s, u"P03"_s, pairs,    u"P05"_s};
        // Only this case starts ungrouped, so the grouping itself is the one reset.
        QTest::newRow("group") << int(Group) << false << 1 << byUnit << all;
        QTest::newRow("group the other way")
            << int(GroupDescending) << true << 1
            << QStringList{pairs, u"P05"_s, sets, u"P01"_s, u"P03"_s, pieces, u"P02"_s, u"P04"_s}
            << all;
        // Clicking the SellNumber header reorders rows within each group (P03 now before P01)
        // while the groups keep their order.
        QTest::newRow("sort by a header")
            << int(SortByHeader) << true << 1
            << QStringList{pieces, u"P02"_s, u"P04"_s, sets, u"P03"_s, u"P01"_s, pairs, u"P05"_s}
            << all;
        QTest::newRow("filter") << int(Filter) << true << 1
                                << QStringList{pieces, u"P02"_s, u"P04"_s,
                                               u"单位：台（1 条）  总销量：120"_s, u"P01"_s}
                                << u"总销量：3,920"_s;
        // Requeried, the dataset stands on its first row.
        const QString morePieces = u"单位：个（3 条）  总销量：3,810"_s;
        QTest::newRow("requery") << int(Requery) << true << 1
                                 << QStringList{morePieces, u"P02"_s, u"P04"_s, u"P06"_s, sets,
                                                u"P01"_s,   u"P03"_s, pairs,    u"P05"_s}
                                 << u"总销量：3,935"_s;
        QTest::newRow("ungroup") << int(Ungroup) << true << 1
                                 << QStringList{u"P01"_s, u"P02"_s, u"P03"_s, u"P04"_s, u"P05"_s}
                                 << all;
        // The dataset refuses the sort: nothing changes, not even by a reset.
        QTest::newRow("group by no column") << int(GroupByNoColumn) << true << 0 << byUnit << all;
    }
    void oneResetLeavesGroupsSumsAndCurrentRowRight()
    {
        QFETCH(int, step);
        QFETCH(bool, groupedBefore);
        QFETCH(int, resets);
        QFETCH(QStringList, rows);
        QFETCH(QString, footer);
        // Lets the last check count the prompts; only the refused grouping is expected to raise
        // one.
        ScriptedPrompt prompt;
        GridForm form(m_rows->source.get());
        DataGrid &grid = *form.grid;
        addProductColumns(grid);
        // Groups are set to open before any grouping, so verifyOpenGroups expects every group open
        // after every step.
        grid.setGroupsExpanded(true);
        if (groupedBefore)
            grid.groupBy(u"Unit"_s);
        QVERIFY(form.show());
        // Moved to P01 after showing and before the spy exists; verifyCurrentRow compares against
        // recNo, so a step that moves the dataset is still checked against where it lands.
        QVERIFY(m_rows->products->locate(u"ID"_s, u"P01"_s));
        // Attached after all setup, so only resets caused by run() are counted.
        QSignalSpy modelResets(grid.model(), &QAbstractItemModel::modelReset);

        run(Step(step), grid);
        QCOMPARE(prompt.count(), step == GroupByNoColumn ? 1 : 0);
        QCOMPARE(modelResets.count(), resets);
        QCOMPARE(viewRows(grid, u"ID"_s), rows);
        verifyOpenGroups(grid);
        verifyCurrentRow(grid);
        QCOMPARE(grid.footerText(u"SellNumber"_s), footer);
    }

    void setUpBeforeItsRowsShowsTheSame_data()
    {
        QTest::addColumn<bool>("groupsExpanded");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("groups open")
            << true << QStringList{u"单位：个（2 条）  总销量：3,800"_s, u"P02"_s, u"P04"_s,
                                   u"单位：台（2 条）  总销量：125"_s,   u"P01"_s, u"P03"_s,
                                   u"单位：对（1 条）  总销量："_s,      u"P05"_s};
        // Only the current row's group opens by itself.
        QTest::newRow("groups closed")
            << false
            << QStringList{u"单位：个（2 条）  总销量：3,800"_s, u"单位：台（2 条）  总销量：125"_s,
                           u"P01"_s, u"P03"_s, u"单位：对（1 条）  总销量："_s};
    }
    void setUpBeforeItsRowsShowsTheSame()
    {
        QFETCH(bool, groupsExpanded);
        QFETCH(QStringList, rows);
        QVERIFY(m_rows->products->locate(u"ID"_s, u"P01"_s));
        // The same setup for both grids: columns, group opening, then grouping, all before the
        // grid is shown.
        const auto setUp = [groupsExpanded](DataGrid &grid) {
            addProductColumns(grid);
            grid.setGroupsExpanded(groupsExpanded);
            grid.groupBy(u"Unit"_s);
        };
        // The first grid is scoped to this block, so its form is gone before the second grid is
        // built.
        QStringList over;
        {
            GridForm form(m_rows->source.get());
            setUp(*form.grid);
            QVERIFY(form.show());
            over = viewRows(*form.grid, u"ID"_s);
            verifyCurrentRow(*form.grid);
        }
        QCOMPARE(over, rows);
        // The first grid's grouping changed the dataset's sort; putting it back to ID alone and
        // returning to P01 makes the second grid start from plain rows.
        m_rows->products->setSort(u"ID ASC"_s);
        QVERIFY(m_rows->products->locate(u"ID"_s, u"P01"_s));

        // A form with no data source, so columns and grouping are set before any rows exist.
        GridForm form(nullptr);
        DataGrid &grid = *form.grid;
        setUp(grid);
        grid.setDataSource(m_rows->source.get());
        QVERIFY(form.show());
        // Grouping is carried out on the dataset: Unit ASC goes in front of the existing ID ASC.
        QCOMPARE(m_rows->products->sort(), u"Unit ASC, ID ASC"_s);
        QCOMPARE(viewRows(grid, u"ID"_s), rows);
        // The grouping column is hidden from the data columns.
        QVERIFY(grid.view()->isColumnHidden(grid.model()->columnOfField(u"Unit"_s)));
        QCOMPARE(grid.footerText(u"SellNumber"_s), u"总销量：3,925"_s);
        verifyCurrentRow(grid);
    }
};

LUMORA_TEST_CLASS(TestDataGridResets)
#include "tst_datagrid_resets.moc"
