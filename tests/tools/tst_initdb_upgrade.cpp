#include "DatabaseSetup.h"
#include "Error.h"
#include "InitDbRun.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

// --upgrade on a database made before company names were unique, on each
// database kind: the unique index comes only when no two clients share a name.
class TestInitDbUpgrade : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    const data::Table &clients() const { return *data::Schema::table(u"ClientData"_s); }
    data::Index nameIndex(bool unique) const { return {{u"CoName"_s}, unique, false}; }

    InitDbRun upgrade() const
    {
        const QStringList target =
            m_db->backend() == TestDatabase::Backend::Sqlite
                ? QStringList{u"--sqlite"_s,
                              m_db->workingDirectory() + u"/"_s + m_db->link().dataSource}
                : QStringList{u"--postgres"_s, postgresConnInfo(m_db->link().initialCatalog)};
        return runInitDb(QStringList{u"--upgrade"_s} + target, m_db->workingDirectory());
    }
    bool hasIndex(bool unique)
    {
        return scalar(m_db->admin(), m_db->admin().dialect().indexExistsQuery(),
                      {{u"name"_s, data::Dialect::indexName(clients(), nameIndex(unique))}})
            .isValid();
    }
    bool dropUniqueIndex()
    {
        const QString name = data::Dialect::indexName(clients(), nameIndex(true));
        return execute(m_db->admin(), u"DROP INDEX "_s + data::Dialect::quote(name));
    }
    // As an older version made it: a plain index on the name, and clients of one name.
    void makeOld(const QStringList &names)
    {
        QVERIFY(dropUniqueIndex());
        QVERIFY(execute(m_db->admin(),
                        data::Dialect::createIndexStatement(clients(), nameIndex(false))));
        for (const QString &name : names)
            QVERIFY(execute(m_db->admin(), uR"(INSERT INTO "ClientData" ("CoName") VALUES (:n))"_s,
                            {{u"n"_s, name}}));
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend)
        try {
            m_db = std::make_unique<TestDatabase>(backend);
        } catch (const data::Error &error) {
            QFAIL(qPrintable(error.message()));
        }
    }
    void cleanup() { m_db.reset(); }

    // The whole way: refused while names repeat, done once they are renamed,
    // and nothing left to do the next time.
    void uniqueNamesOnceRenamed()
    {
        makeOld({u"甲公司"_s, u"乙公司"_s, u"甲公司"_s, u"乙公司"_s, u"乙公司"_s, u"丙公司"_s});
        if (QTest::currentTestFailed())
            return;

        const InitDbRun refused = upgrade();
        QVERIFY(refused.finished);
        QCOMPARE(refused.exitCode, 3);
        QCOMPARE(refused.output, QString());
        QCOMPARE(refused.errorLines.size(), 3);
        QStringList duplicates = refused.errorLines.mid(0, 2);
        duplicates.sort();
        QCOMPARE(
            duplicates,
            QStringList({u"lumora-crm-initdb: "_s + data::describeDuplicate({u"乙公司"_s, 3}),
                         u"lumora-crm-initdb: "_s + data::describeDuplicate({u"甲公司"_s, 2})}));
        const QString &advice = refused.errorLines.last();
        QVERIFY2(advice.startsWith(u"lumora-crm-initdb: "_s) && advice.contains(u"未建立"_s) &&
                     advice.contains(u"改名"_s),
                 qPrintable(advice));
        QVERIFY(!hasIndex(true));
        QVERIFY(hasIndex(false));
        QCOMPARE(m_db->count(u"ClientData"_s), 6);

        // Renamed as a user would in the client editor: all but the first of each name.
        QVERIFY(
            execute(m_db->admin(),
                    uR"(UPDATE "ClientData" SET "CoName" = "CoName" || CAST("Num" AS VARCHAR(10))
                            WHERE "Num" NOT IN (SELECT MIN("Num") FROM "ClientData" GROUP BY "CoName"))"_s));
        const InitDbRun done = upgrade();
        verifySuccess(done);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(done.output.contains(u"建立了唯一索引"_s), qPrintable(done.output));
        QVERIFY(hasIndex(true));
        QVERIFY(!hasIndex(false)); // of no more use beside the unique one
        try {
            m_db->exec(uR"(INSERT INTO "ClientData" ("CoName") VALUES (:n))"_s,
                       {{u"n"_s, u"丙公司"_s}});
            QFAIL("a second client of one name was written");
        } catch (const data::Error &) {
        }

        const InitDbRun again = upgrade();
        verifySuccess(again);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(again.output.contains(u"无需升级"_s), qPrintable(again.output));
        QCOMPARE(m_db->count(u"ClientData"_s), 6);
    }

    // What is not the program's database is not touched, and the message says why.
    void refusesForeignDatabase()
    {
        QVERIFY(execute(m_db->admin(), uR"(DROP TABLE "Log")"_s));
        QVERIFY(dropUniqueIndex());
        const InitDbRun refused = upgrade();
        verifyFailure(refused, 1);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(refused.errorLines.first().contains(u"缺少本程序的数据表 Log"_s),
                 qPrintable(refused.errorLines.first()));
        QVERIFY(!hasIndex(true));
    }
};

LUMORA_TEST_CLASS(TestInitDbUpgrade)

#include "tst_initdb_upgrade.moc"
