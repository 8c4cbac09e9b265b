/*
 * Tests the login log window on each backend. init replaces the Log table with six rows: five
 * closed logins, then admin's current one, which has no OutDate and comes last. withLog opens the
 * window through the SystemLog action. The tests check the grid, deleting selected rows after a
 * question, F5 rereading, the printed report and an optional picture. Rows are identified by their
 * Degree values; degrees() returns them ascending, and the tests take grid position i to be the
 * i-th of these, so a list of positions turns into the Degrees the delete should remove.
 */
#include "DM.h"
#include "DataGrid.h"
#include "GridView.h"
#include "GroupingModel.h"
#include "Log.h"
#include "LoginLog.h"
#include "Main.h"
#include "MainCommands.h"
#include "ReportContent.h"
#include "ReportPreview.h"
#include "ReportPrinter.h"
#include "TestMain.h"
#include "UsersFixture.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using data::Dataset;

namespace {

// The Degrees of the Log table, ascending.
QList<int> degrees(TestDatabase &db)
{
    QList<int> numbers;
    // Sorted ascending, so an index into the result lines up with a grid position in
    // deleteSelected.
    QSqlQuery query = db.admin().exec(u"SELECT \"Degree\" FROM \"Log\" ORDER BY \"Degree\""_s);
    while (query.next())
        numbers << query.value(0).toInt();
    return numbers;
}

} // namespace

// The login log window: selected rows deleted by their numbers, F5, the report.
class TestLog : public QObject
{
    Q_OBJECT

    std::unique_ptr<UsersFixture> m_app;

    // Opens the log (tag 57) and runs `script` while it is open.
    void withLog(const std::function<void(TLogForm *)> &script)
    {
        m_app->withDialog(m_app->main()->Actions->SystemLog, script);
    }

    static void selectPositions(DataGrid *grid, const QList<int> &positions)
    {
        // The selection is cleared first so that only the listed positions end up selected; an
        // empty list leaves nothing selected. Each index is selected as a whole row.
        QItemSelectionModel *selection = grid->view()->selectionModel();
        selection->clearSelection();
        for (int position : positions)
            selection->select(grid->indexOfPosition(position),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<UsersFixture>(backend);
        // Five closed logins before admin's own, which is still open.
        m_app->db().exec(u"DELETE FROM \"Log\""_s);
        // Odd days go to 张三 and even days to admin, so positions 0, 2 and 4 are 张三's logins and 1
        // and 3 are admin's.
        for (int day = 1; day <= 5; ++day)
            m_app->db().exec(
                u"INSERT INTO \"Log\" (\"LoadDate\", \"UserName\", \"OutDate\") VALUES (:in, :u, :out)"_s,
                {{u"in"_s, QDateTime(QDate(2026, 12, day), QTime(8, 0))},
                 {u"u"_s, day % 2 ? u"张三"_s : u"admin"_s},
                 {u"out"_s, QDateTime(QDate(2026, 12, day), QTime(17, 30))}});
        // The open login uses the fixture clock, so it sorts after the five fixed days and sits at
        // position 5.
        m_app->db().exec(
            u"INSERT INTO \"Log\" (\"LoadDate\", \"UserName\") VALUES (:in, 'admin')"_s,
            {{u"in"_s, m_app->clock.now()}});
        // The rows were written straight to the database, so the program's dataset is reread
        // before the window opens.
        DM1->LogData->requery();
    }
    void cleanup() { m_app.reset(); }

    void showsTheLoginsInOrder()
    {
        withLog([](TLogForm *form) {
            QCOMPARE(form->windowTitle(), u"系统日志"_s);
            DataGrid *grid = form->grid;
            QCOMPARE(grid->selectionMode(), DataGrid::MultiRow);
            QCOMPARE(grid->columnCount(), 3);
            QCOMPARE(grid->column(0).caption(), u"用户名"_s);
            QCOMPARE(grid->column(1).caption(), u"登陆日期"_s);
            QCOMPARE(grid->column(2).caption(), u"退出时间"_s);
            QCOMPARE(form->btnDelete->toolTip(), u"删除所选取的记录"_s);
            QCOMPARE(grid->indexOfPosition(0, u"LoadDate"_s).data().toString(),
                     u"2026-12-01 08:00:00"_s);
            // The open login has no time of leaving yet.
            QCOMPARE(grid->indexOfPosition(5, u"OutDate"_s).data().toString(), QString());
        });
    }

    // The rows chosen go, and only they, even when one of them was deleted
    // on another workstation meanwhile.
    void deleteSelected_data()
    {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<bool>("oneGoneElsewhere");
        QTest::addColumn<int>("answer");
        // MessageButton is stored as int so it fits a test data column, and is cast back where it
        // is used.
        const int yes = int(MessageButton::Yes);
        QTest::newRow("nothing selected") << QList<int>{} << false << yes;
        QTest::newRow("three apart") << QList<int>{1, 3, 4} << false << yes;
        // The Degree at position 2, chosen.at(1), is deleted from another connection after the
        // selection and before the click.
        QTest::newRow("three, one already gone") << QList<int>{0, 2, 5} << true << yes;
        QTest::newRow("answered No") << QList<int>{1, 3, 4} << false << int(MessageButton::No);
    }
    void deleteSelected()
    {
        QFETCH(QList<int>, positions);
        QFETCH(bool, oneGoneElsewhere);
        QFETCH(int, answer);
        const QList<int> before = degrees(m_app->db());
        QList<int> chosen;
        for (int position : positions)
            chosen << before.at(position);
        // A second connection deletes a row the open window still shows, as another workstation
        // would.
        auto otherWorkstation = m_app->db().connect();
        withLog([&](TLogForm *form) {
            selectPositions(form->grid, positions);
            QCOMPARE(form->grid->selectedPositions(), positions);
            if (oneGoneElsewhere)
                otherWorkstation
                    ->exec(u"DELETE FROM \"Log\" WHERE \"Degree\" = :d"_s, {{u"d"_s, chosen.at(1)}})
                    .finish();
            m_app->prompt.answer(MessageButton(answer));
            QTest::mouseClick(form->btnDelete, Qt::LeftButton);
        });

        // removeOne leaves the list unchanged when a Degree is already gone, so the row deleted
        // elsewhere is counted once. With six rows and positions {0, 2, 5}, two of them are
        // deleted by the program and one elsewhere, leaving three.
        QList<int> expected = before;
        if (oneGoneElsewhere)
            expected.removeOne(chosen.at(1));
        if (positions.isEmpty()) {
            QCOMPARE(m_app->prompt.count(), 0);
        } else {
            QCOMPARE(m_app->prompt.shown(),
                     QList<Message>{
                         question(u"您确定要删除这 %1 条登陆记录吗？"_s.arg(positions.size()))});
            if (answer == int(MessageButton::Yes)) {
                for (int degree : chosen)
                    expected.removeOne(degree);
            }
        }
        QCOMPARE(degrees(m_app->db()), expected);
        // The program's dataset must match the table afterwards, so it is reread after the delete.
        QCOMPARE(DM1->LogData->recordCount(), expected.size());
    }

    // More rows than one statement binds are deleted all the same, in one go.
    void deletingManyRows()
    {
        {
            // The 1203 inserts go in one transaction that commits at the end.
            data::Transaction filling(m_app->db().admin());
            m_app->db().exec(u"DELETE FROM \"Log\""_s);
            for (int i = 0; i < 1203; ++i)
                m_app->db().exec(
                    u"INSERT INTO \"Log\" (\"LoadDate\", \"UserName\") VALUES (:in, 'admin')"_s,
                    {{u"in"_s, m_app->clock.now().addSecs(i)}});
            filling.commit();
        }
        const QList<int> all = degrees(m_app->db());
        // 1200 real Degrees from position 1 on, plus one beyond the last that matches no row. The
        // returned count is 1200, so it counts only rows actually removed, and positions 0, 1201
        // and 1202 remain.
        QList<int> chosen = all.mid(1, 1200);
        chosen << all.last() + 1000; // not there
        QCOMPARE(data::deleteLogRows(m_app->db().admin(), chosen), 1200);
        QCOMPARE(degrees(m_app->db()), (QList<int>{all.first(), all.at(1201), all.at(1202)}));
    }

    void f5ReadsTheLogAgain()
    {
        // Starts at -1 so the compare fails if the script never runs.
        int shownAfter = -1;
        withLog([&](TLogForm *form) {
            m_app->db().exec(
                u"INSERT INTO \"Log\" (\"LoadDate\", \"UserName\") VALUES (:in, '李四')"_s,
                {{u"in"_s, m_app->clock.now()}});
            // The row inserted while the window is open is not shown until F5 rereads the log.
            QCOMPARE(form->grid->model()->rowCount(), 6);
            QTest::keyClick(form->grid->view(), Qt::Key_F5);
            shownAfter = form->grid->model()->rowCount();
        });
        QCOMPARE(shownAfter, 7);
    }

    void printShowsTheLogReport()
    {
        withLog([](TLogForm *form) { QTest::mouseClick(form->btnPrint, Qt::LeftButton); });
        ReportPreview *preview = m_app->main()->reportPrinter()->preview();
        QVERIFY(preview);
        QCOMPARE(preview->content().layout.title, u"系统登陆日志"_s);
        // The preview is left open after the window closes and is deleted here.
        delete preview;
    }

    void snapshot()
    {
        // Runs only when a directory for the pictures is set in the environment.
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the pictures");
        withLog([](TLogForm *form) {
            selectPositions(form->grid, {1, 3});
            QVERIFY(!saveSnapshot(form, u"login-log"_s).isEmpty());
        });
    }
};

LUMORA_TEST_CLASS(TestLog)

#include "tst_log.moc"
