/*
 * Drives the main window's PrintReport with each report number and checks the preview that the
 * report printer opens. Every test gets a fresh ClientsFixture in init and loses it in cleanup, so
 * database edits, cursor moves and dataset narrowing never carry over from one test to the next.
 * Most checks read the prepared report back as text. recordTexts splits it into one block per
 * record, and valueAfter and valuesAfter pick the text that follows a label. The fixture's prompt
 * recorder holds every message box raised.
 */
#include "ClientList.h"
#include "ClientsFixture.h"
#include "DM.h"
#include "Main.h"
#include "MainCommands.h"
#include "PreparedReport.h"
#include "ReportPreview.h"
#include "ReportPrinter.h"
#include "ReportTexts.h"
#include "TestMain.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The warning PrintReport must raise when the dataset behind a report has no rows. It is compared
// as a whole Message, so the title, the text and the icon must all match.
const Message kNothingToPrint{u"错误"_s, u"没有可打印的报表数据！"_s, MessageIcon::Warning};

} // namespace

// PrintReport: the records of each number, the order lines and totals, the
// box when there is nothing to print, and the datasets left where they stood.
class TestPrintReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientsFixture> m_app;

    // This is null when no preview is open, which is how the tests see that nothing was shown.
    // Callers ask again after each print, because a new print replaces the window (see
    // theNextReportReplacesThePreview).
    ReportPreview *preview() const { return m_app->app().main->reportPrinter()->preview(); }

    // Prints `number` and returns its record blocks.
    QList<QStringList> print(int number)
    {
        m_app->app().main->PrintReport(number);
        // If PrintReport opened no preview, this returns an empty list rather than dereferencing
        // null, so a failing row shows up as a record count mismatch.
        return preview() ? recordTexts(preview()->report()) : QList<QStringList>();
    }

    // These prices are written straight to the table, so the datasets still hold the old prices
    // until they are read again. The caller must refresh before printing.
    void setPrices()
    {
        // 打印机 1500, 扫描仪 800.50 at 9 tenths, 复印纸 25.
        m_app->db().exec(u"UPDATE \"SellDetail\" SET \"UnitPrice\" = 1500, \"Agio\" = 10 WHERE \"ProductName\" = '打印机'"_s);
        // A price with cents and a 9-tenths Agio give a line amount with cents, so both the
        // thousands separator and the two decimals get tested.
        m_app->db().exec(u"UPDATE \"SellDetail\" SET \"UnitPrice\" = 800.5, \"Agio\" = 9 WHERE \"ProductName\" = '扫描仪'"_s);
        m_app->db().exec(u"UPDATE \"SellDetail\" SET \"UnitPrice\" = 25, \"Agio\" = 10 WHERE \"ProductName\" = '复印纸'"_s);
    }

private slots:
    // Supplies the rows that init reads the backend from, so every test in the class runs once for
    // each of those rows.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        // Declares backend from the current global data row; the fixture then builds the database
        // and the program on it.
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<ClientsFixture>(backend);
        // Cleared after setup, so only messages raised by the test body are counted.
        m_app->prompt.clear();
    }
    // Dropping the fixture here means no window or dataset state outlives the test.
    void cleanup() { m_app.reset(); }

    void nothingToPrintShowsTheBoxAndNoPreview()
    {
        // The table is emptied and ADODataSet1 requeried so that report 1 finds no rows. Without
        // the requery, the dataset would still hold the rows it read before.
        m_app->db().exec(u"DELETE FROM \"ClientData\""_s);
        DM1->ADODataSet1->requery();
        m_app->app().main->PrintReport(1);
        QCOMPARE(m_app->prompt.shown(), QList<Message>{kNothingToPrint});
        QVERIFY(!preview());
    }

    // Numbers 1 to 5 print whole tables. Numbers 211 to 214 print only the rows of the client
    // current in the client list, so they find fewer records: for example, 3 contacts in all but 2
    // for client A.
    void everyNumberPrintsItsDataset_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("records");
        QTest::newRow("1 clients") << 1 << u"客户资料列表"_s << 2;
        QTest::newRow("2 contacts") << 2 << u"客户联系人资料"_s << 3;
        QTest::newRow("3 visits") << 3 << u"客户拜访记录"_s << 2;
        QTest::newRow("4 appointments") << 4 << u"客户预约记录"_s << 2;
        QTest::newRow("5 orders") << 5 << u"产品销售记录"_s << 3;
        QTest::newRow("211 the client's contacts") << 211 << u"客户联系人资料"_s << 2;
        QTest::newRow("212 the client's visits") << 212 << u"客户拜访记录"_s << 1;
        QTest::newRow("213 the client's orders") << 213 << u"产品销售记录"_s << 2;
        QTest::newRow("214 the client's appointments") << 214 << u"客户预约记录"_s << 1;
    }
    void everyNumberPrintsItsDataset()
    {
        QFETCH(int, number);
        QFETCH(QString, title);
        QFETCH(int, records);
        // Opening client A's list makes A the current client, which the 21x numbers filter on.
        QVERIFY(m_app->openClientList(ClientsFixture::A));
        QCOMPARE(print(number).size(), records);
        QVERIFY(preview());
        QVERIFY(preview()->isVisible());
        // The window title is the program's name, then " - ", then the report's title. The first
        // text on page 0 must be that same title.
        QCOMPARE(preview()->windowTitle(), u"Lumora客户关系管理系统(免费) - "_s + title);
        QCOMPARE(preview()->report().pageTexts(0).first(), title);
        // A successful print raises no message box at all.
        QCOMPARE(m_app->prompt.count(), 0);
    }

    void productsAndLogPrintTheirRows()
    {
        // One product and one log row are added so that reports 6 and 7 have something to print.
        // Both datasets are then requeried so they see the new rows.
        m_app->db().exec(u"INSERT INTO \"ProductInfo\" (\"ID\", \"ProductName\", \"Price\") VALUES ('P1', '打印机', 1500)"_s);
        m_app->db().exec(u"INSERT INTO \"Log\" (\"UserName\", \"LoadDate\") VALUES ('admin', :d)"_s,
                         {{u"d"_s, QDateTime(QDate(2026, 12, 11), QTime(8, 0, 5))}});
        DM1->ADODataSet5->requery();
        DM1->LogData->requery();
        QCOMPARE(valueAfter(print(6).value(0), u"产品名称："_s), u"打印机"_s);
        print(7);
        QVERIFY(preview());
        const QStringList log = preview()->report().pageTexts(0);
        // The log report writes the login time as a long date with weekday and seconds. On
        // failure, the page's texts are joined with '|' into the message.
        QVERIFY2(log.contains(u"2026年12月11日　星期五　08:00:05"_s), qPrintable(log.join(u'|')));
    }

    void theClientsContactsOnly()
    {
        // With client B current, 211 prints B's single contact. Its first three texts are the
        // label, the running number and the contact's name.
        QVERIFY(m_app->openClientList(ClientsFixture::B));
        QList<QStringList> records = print(211);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.at(0).mid(0, 3), (QStringList{u"编号："_s, u"1"_s, u"张敏"_s}));
        QCOMPARE(valueAfter(records.at(0), u"所属公司："_s), ClientsFixture::B);

        // Only the client dataset's cursor is moved to A; the list is not reopened. That is enough
        // to change what 211 prints, which shows the report filters on the current client row at
        // print time.
        DM1->ADODataSet1->locate(u"CoName"_s, ClientsFixture::A);
        records = print(211);
        QStringList names;
        for (const QStringList &r : records) {
            QCOMPARE(valueAfter(r, u"所属公司："_s), ClientsFixture::A);
            names << r.at(2);
        }
        // Sorted because the order of the contacts within a client is not what is being checked.
        names.sort();
        QCOMPARE(names, (QStringList{u"李娜"_s, u"王伟"_s}));
    }

    void everyOrderWithItsOwnLinesAndTotal_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("5 all orders") << 5;
        QTest::newRow("213 the client's orders") << 213;
    }
    void everyOrderWithItsOwnLinesAndTotal()
    {
        QFETCH(int, number);
        // Prices are set first, so the totals and line amounts below have known values.
        setPrices();
        // The datasets hold what they read; the program's refresh reads again.
        m_app->app().main->refreshAll();
        QVERIFY(m_app->openClientList(ClientsFixture::A));
        // Each total is quantity × price × Agio/10. For order 001: 1 × 1500 + 2 × 800.50 × 0.9 =
        // 1500 + 1440.90 = 2,940.90. For order 002: 3 × 25 = 75.00. For order 003: 4 × 1500 =
        // 6,000.00.
        QHash<QString, QString> expected = {{u"XS20261201001"_s, u"打印机 扫描仪 | ￥2,940.90"_s},
                                            {u"XS20261201002"_s, u"复印纸 | ￥75.00"_s}};
        // Number 5 prints every order, including 003, which is not client A's. Number 213 prints
        // only A's two orders.
        if (number == 5)
            expected.insert(u"XS20261201003"_s, u"打印机 | ￥6,000.00"_s);
        QHash<QString, QString> printed;
        // Keyed by order number, so each order must appear once and carry only its own lines. A
        // line leaking in from another order would change that order's product list and fail the
        // comparison.
        for (const QStringList &record : print(number)) {
            QVERIFY(record.contains(u"销售明细"_s));
            QStringList products = valuesAfter(record, u"产品名称："_s);
            products.sort();
            printed.insert(valueAfter(record, u"订单号："_s),
                           products.join(u' ') + u" | "_s + valueAfter(record, u"本订单总金额为："_s));
        }
        QCOMPARE(printed, expected);
        // A line's own amounts.
        const QStringList texts = allTexts(preview()->report());
        // 1,440.90 is the 扫描仪 line alone: 2 × 800.50 × 0.9. Finding it shows that each line prints
        // its own amount, not the order's.
        QVERIFY(valuesAfter(texts, u"总金额："_s).contains(u"￥1,440.90"_s));
        QVERIFY(valuesAfter(texts, u"单价："_s).contains(u"￥800.50"_s));
    }

    void printingLeavesTheDatasetsWhereTheyStood()
    {
        QVERIFY(m_app->openClientList(ClientsFixture::A));
        data::Dataset *orders = DM1->ADODataSet6;
        // The cursor is moved to the first order before printing, because the order report walks
        // on to the last one. Comparing afterwards shows the cursor was put back rather than left
        // at the end.
        orders->first(); // the report walks on to the last order
        const QString order = orders->fieldByName(u"OrderFormID"_s).asString();
        // ADODataSet7 must keep both the count and the order number of the lines it held before
        // the prints, that is, the lines of that same first order.
        const int lines = DM1->ADODataSet7->recordCount();
        // The numbers are mixed so that a client-filtered report running after a whole-table one,
        // and the reverse, both leave the datasets unchanged.
        for (int number : {1, 213, 5, 211}) {
            print(number);
            QVERIFY(preview());
            QCOMPARE(DM1->ADODataSet1->fieldByName(u"CoName"_s).asString(), ClientsFixture::A);
            QCOMPARE(orders->fieldByName(u"OrderFormID"_s).asString(), order);
            QCOMPARE(DM1->ADODataSet7->recordCount(), lines);
            QCOMPARE(DM1->ADODataSet7->fieldByName(u"OrderFormID"_s).asString(), order);
        }
    }

    void theNextReportReplacesThePreview()
    {
        print(1);
        QPointer<ReportPreview> first = preview();
        QVERIFY(first);
        print(2);
        // QPointer turns null when the object is deleted, so this shows the first preview is
        // destroyed, not merely hidden.
        QVERIFY(first.isNull());
        QVERIFY(preview());
        QCOMPARE(preview()->report().pageTexts(0).first(), u"客户联系人资料"_s);
    }

    void aReportFollowsTheDatasetsFilterAndOrder()
    {
        // As the appointment list narrows its dataset to overdue appointments.
        data::Dataset *appointments = DM1->ADODataSet9;
        // The dataset is closed before its command text changes and reopened only after the
        // parameter is set, the way the appointment list narrows it.
        appointments->close();
        appointments->setCommandText(u"select * from \"ClientBespeak\" where \"Dates\" < :today"_s);
        appointments->setParameter(u"today"_s, QDate(2026, 12, 12));
        appointments->open();
        // Only one stored appointment falls before the parameter date, so one record shows that
        // the report prints the dataset's current rows and does not query the table afresh.
        QList<QStringList> records = print(4);
        QCOMPARE(records.size(), 1);
        QCOMPARE(valueAfter(records.at(0), u"客户名称："_s), ClientsFixture::A);
        QCOMPARE(valueAfter(records.at(0), u"联系时间："_s), u"2026年12月11日  星期五"_s);

        // The default order puts B first (see the worksheet export test). After sorting by ID
        // descending, A comes first. The 编号 column counts printed rows from 1, so it reads 1 then
        // 2 in either order.
        DM1->ADODataSet1->setSort(u"ID DESC"_s);
        records = print(1);
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0).mid(0, 3), (QStringList{u"编号："_s, u"1"_s, ClientsFixture::A}));
        QCOMPARE(records.at(1).mid(0, 3), (QStringList{u"编号："_s, u"2"_s, ClientsFixture::B}));
    }

    void theMainMenuCommandsPrint_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        // The seven titles follow the order of reportCommands, from the client list through to the
        // login log.
        const QStringList titles = {u"客户资料列表"_s, u"客户联系人资料"_s, u"客户拜访记录"_s, u"客户预约记录"_s,
                                    u"产品销售记录"_s, u"产品目录"_s, u"系统登陆日志"_s};
        for (int i = 0; i < titles.size(); ++i)
            QTest::addRow("tag %d", i + 1) << i << titles.at(i);
    }
    void theMainMenuCommandsPrint()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        // Reports 6 and 7 need a product and a log row to print, so one of each is added before
        // the command fires.
        m_app->db().exec(u"INSERT INTO \"ProductInfo\" (\"ID\", \"ProductName\") VALUES ('P1', '打印机')"_s);
        m_app->db().exec(u"INSERT INTO \"Log\" (\"UserName\") VALUES ('admin')"_s);
        DM1->ADODataSet5->requery();
        DM1->LogData->requery();
        QAction *command = m_app->app().main->Actions->reportCommands().at(index);
        QCOMPARE(MainCommands::tagOf(command), index + 1);
        // Enabled by hand, so the trigger reaches the print command whatever state the main window
        // left the action in.
        command->setEnabled(true);
        command->trigger();
        QVERIFY(preview());
        QCOMPARE(preview()->report().pageTexts(0).first(), title);
    }

    void theClientListMenusPrint_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("records");
        QTest::newRow("clients") << u"打印客户资料"_s << u"客户资料列表"_s << 2;
        QTest::newRow("contacts") << u"打印联系人资料"_s << u"客户联系人资料"_s << 1;
        QTest::newRow("visits") << u"打印拜访记录"_s << u"客户拜访记录"_s << 1;
        QTest::newRow("orders") << u"打印销售记录"_s << u"产品销售记录"_s << 1;
        QTest::newRow("appointments") << u"打印预约记录"_s << u"客户预约记录"_s << 1;
    }
    void theClientListMenusPrint()
    {
        QFETCH(QString, caption);
        QFETCH(QString, title);
        QFETCH(int, records);
        TClientListForm *list = m_app->openClientList(ClientsFixture::B);
        QVERIFY(list);
        QAction *command = nullptr;
        // Searches all five of the list's menus by caption. The last match wins, and a caption
        // found nowhere leaves command null, which fails the check below.
        for (QMenu *menu : {list->clientMenu, list->contactMenu, list->visitMenu, list->salesMenu, list->bespeakMenu}) {
            for (QAction *a : menu->actions()) {
                if (a->text() == caption)
                    command = a;
            }
        }
        QVERIFY(command);
        command->trigger();
        QVERIFY(preview());
        QCOMPARE(preview()->report().pageTexts(0).first(), title);
        // With client B's list open, each client-level menu prints B's single record; the client
        // report still lists both clients.
        QCOMPARE(recordTexts(preview()->report()).size(), records);
    }

    void otherFailuresShowNothing()
    {
        // An unknown number logs a warning instead of showing a box. ignoreMessage declares that
        // warning as expected.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"报表 99 未能打印"_s));
        m_app->app().main->PrintReport(99);
        QVERIFY(!preview());
        QCOMPARE(m_app->prompt.count(), 0);
    }
};

LUMORA_TEST_CLASS(TestPrintReport)
#include "tst_printreport.moc"
