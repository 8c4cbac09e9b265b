#include "AppFixture.h"
#include "DM.h"
#include "Schema.h"
#include "Startup.h"
#include "TestMain.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

// The start of a database made before company names were unique: it gets the
// unique index, unless clients share a name; those are reported and the
// program starts all the same.
class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;

    bool hasUniqueNameIndex()
    {
        const data::Table &clients = *data::Schema::table(u"ClientData"_s);
        data::Connection &connection = m_app->db().admin();
        QSqlQuery query = connection.exec(connection.dialect().indexExistsQuery(),
                                          {{u"name"_s, data::Dialect::indexName(clients, {{u"CoName"_s}, true, false})}});
        return query.next();
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<AppFixture>(backend);
        m_app->db().exec(u"DROP INDEX \"ux_ClientData_CoName\""_s);
    }
    void cleanup() { m_app.reset(); }

    void olderDatabaseGetsUniqueCompanyNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("reported");
        QTest::newRow("names apart") << QStringList{u"甲公司"_s, u"乙公司"_s} << QStringList{};
        QTest::newRow("a name shared")
            << QStringList{u"甲公司"_s, u"乙公司"_s, u"甲公司"_s, u"乙公司"_s, u"甲公司"_s}
            << QStringList{u"公司名称“乙公司”有 2 个客户"_s, u"公司名称“甲公司”有 3 个客户"_s,
                           u"这些客户共用联系人、拜访、销售和预约记录；请在客户资料中为它们改用不同的公司名称。"_s};
    }
    void olderDatabaseGetsUniqueCompanyNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, reported);
        for (int i = 0; i < names.size(); ++i)
            m_app->db().exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES (:id, :name)"_s,
                             {{u"id"_s, u"K%1"_s.arg(i)}, {u"name"_s, names.at(i)}});
        m_app->start();
        QCOMPARE(m_app->prompt.count(), 0);
        QCOMPARE(DM1->ADODataSet1->recordCount(), names.size());
        QCOMPARE(hasUniqueNameIndex(), reported.isEmpty());
        // What start-up writes to standard error, one line each; the same
        // after a start as before.
        QStringList lines = checkClientNames(*DM1->ADOConnection1);
        std::sort(lines.begin(), lines.end() - (lines.isEmpty() ? 0 : 1));
        QCOMPARE(lines, reported);
    }
};

LUMORA_TEST_CLASS(TestStartup)

#include "tst_startup.moc"
