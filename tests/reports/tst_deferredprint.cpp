/*
 * Checks that printing a numbered report gives the same page texts whether the report's list was
 * fully opened beforehand or only opened deferred. printed() calls the main form's PrintReport and
 * collects every text of the preview it leaves, returning a single "no preview" marker when none
 * appears. samePagesAsOpened prints once after a normal open, then reopens the list deferred and
 * prints again, expecting identical texts and a list that printing has fetched.
 */
#include "ClientsFixture.h"
#include "DM.h"
#include "Main.h"
#include "PreparedReport.h"
#include "ReportPreview.h"
#include "ReportPrinter.h"
#include "ReportTexts.h"
#include "TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A report of a shared list prints the same records whether the list had read
// its rows or reads them for the report.
class TestDeferredPrint : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientsFixture> m_app;

    QStringList printed(int number)
    {
        m_app->app().main->PrintReport(number);
        ReportPreview *preview = m_app->app().main->reportPrinter()->preview();
        return preview ? allTexts(preview->report()) : QStringList{u"no preview"_s};
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<ClientsFixture>(backend);
        m_app->prompt.clear();
    }
    void cleanup() { m_app.reset(); }

    void samePagesAsOpened_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("list");
        // The login log dialog's grid, made at start, reads its list as soon as it opens.
        QTest::addColumn<bool>("waits");
        QTest::newRow("2 contacts") << 2 << u"LinkManList"_s << true;
        QTest::newRow("3 visits") << 3 << u"ADODataSet10"_s << true;
        QTest::newRow("4 appointments") << 4 << u"ADODataSet9"_s << true;
        QTest::newRow("5 orders") << 5 << u"SellList"_s << true;
        QTest::newRow("7 login log") << 7 << u"LogData"_s << false;
    }
    void samePagesAsOpened()
    {
        QFETCH(int, number);
        QFETCH(QString, list);
        QFETCH(bool, waits);
        // One Log row, so the login log report has something to print.
        m_app->db().exec(u"INSERT INTO \"Log\" (\"UserName\", \"LoadDate\") VALUES ('admin', :d)"_s,
                         {{u"d"_s, QDateTime(QDate(2026, 12, 11), QTime(8, 0, 5))}});
        data::Dataset *dataset = DM1->findChild<data::Dataset *>(list);
        QVERIFY(dataset);
        // Only lists that DM1 registers as deferred belong in the data rows.
        QVERIFY(DM1->deferredDatasets().contains(dataset));
        dataset->close();
        dataset->open();
        const QStringList opened = printed(number);
        // More than one text is required, so two empty reports cannot pass as equal.
        QVERIFY(opened.size() > 1);
        dataset->close();
        dataset->openDeferred();
        // After openDeferred a list whose row says waits is not yet fetched; the login log's list
        // is, because its grid reads it on opening.
        QCOMPARE(dataset->isFetched(), !waits);
        QCOMPARE(printed(number), opened);
        // Printing must have read the deferred rows.
        QVERIFY(dataset->isFetched());
        QCOMPARE(m_app->prompt.count(), 0);
    }
};

LUMORA_TEST_CLASS(TestDeferredPrint)
#include "tst_deferredprint.moc"
