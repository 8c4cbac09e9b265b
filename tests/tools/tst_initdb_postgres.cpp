/*
 * Runs the init tool against a PostgreSQL server and checks what it leaves behind: the tables and
 * demo rows in a per-process database, the data-link file written beside them, and what a failed
 * run keeps. initTestCase drops and recreates that database through a connection to the
 * maintenance database, and cleanupTestCase drops it again through the same connection. Before
 * each case, init empties the database and gives the case a fresh folder, so the cases do not
 * depend on one another's order. Each case calls the tool through run, which adds the --postgres
 * connection string and the --udl name, and then reads the results through fresh connections.
 */
#include "Backends.h"
#include "ConnInfo.h"
#include "DatabaseSetup.h"
#include "DemoChecks.h"
#include "Error.h"
#include "InitDbRun.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

// PostgreSQL databases made by the tool, in a throw-away database of the
// server named by CRM_TEST_PG.
class TestInitDbPostgres : public QObject
{
    Q_OBJECT

    QString m_database;
    // Open from initTestCase to cleanupTestCase; it stays null when the backend is not selected or
    // no server is given, and init then skips every case.
    std::unique_ptr<data::Connection> m_server; // to the maintenance database
    // Recreated by init for each case, so data-link files of one case never meet the next; the
    // tool runs in this folder.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Connection settings parsed from CRM_TEST_PG, with the database swapped for the given name;
    // an empty name keeps whatever CRM_TEST_PG itself names.
    data::DataLink serverLink(const QString &database) const
    {
        data::DataLink link = initdb::parseConnInfo(qEnvironmentVariable("CRM_TEST_PG"));
        if (!database.isEmpty())
            link.initialCatalog = database;
        return link;
    }
    std::unique_ptr<data::Connection> connectTo(const QString &database) const
    {
        return openConnection(serverLink(database).toConnectionString());
    }
    // Runs the tool in the case's folder against the test database; extra holds the remaining
    // options, and the data-link name and the input can be changed per case.
    InitDbRun run(const QStringList &extra, const QString &udl = u"Connect.udl"_s,
                  const InitDbInput &input = {}) const
    {
        return runInitDb(
            QStringList{u"--postgres"_s, postgresConnInfo(m_database), u"--udl"_s, udl} + extra,
            m_dir->path(), input);
    }
    // Opens its own connection on each call instead of sharing one with the case.
    int clients()
    {
        auto db = connectTo(m_database);
        return scalar(*db, uR"(SELECT COUNT(*) FROM "ClientData")"_s).toInt();
    }

private slots:
    void initTestCase()
    {
        // Leaves m_server null, which init takes as the sign to skip.
        if (!backendSelected(u"postgres"_s))
            return;
        if (!postgresAvailable()) {
            // Makes a run that must cover PostgreSQL fail instead of skipping quietly.
            if (qEnvironmentVariableIntValue("CRM_TEST_PG_REQUIRED"))
                QFAIL("CRM_TEST_PG is not set, but PostgreSQL tests are required");
            return;
        }
        // The process id keeps concurrent runs against one server apart, e.g. pid 4321 gives
        // tst_initdb_4321.
        m_database = u"tst_initdb_%1"_s.arg(QCoreApplication::applicationPid());
        // The maintenance database named in CRM_TEST_PG, postgres by default.
        const data::DataLink given = initdb::parseConnInfo(qEnvironmentVariable("CRM_TEST_PG"));
        // The parsed catalog is used only when the conninfo spells out dbname; otherwise the
        // postgres database is taken.
        const bool named = qEnvironmentVariable("CRM_TEST_PG").contains(u"dbname"_s);
        m_server = connectTo(named ? given.initialCatalog : u"postgres"_s);
        // Removes a leftover from an earlier run with the same pid before creating it anew.
        QVERIFY(
            execute(*m_server, u"DROP DATABASE IF EXISTS "_s + data::Dialect::quote(m_database)));
        // template0 with UTF8 lets the database take an encoding of its own, so non-ASCII text
        // such as the password with 密 can be stored.
        QVERIFY(execute(*m_server, u"CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0"_s.arg(
                                       data::Dialect::quote(m_database))));
    }
    void cleanupTestCase()
    {
        // WITH (FORCE) drops the database even while other connections to it are still open.
        if (m_server)
            execute(*m_server, u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(
                                   data::Dialect::quote(m_database)));
    }
    void init()
    {
        if (!backendSelected(u"postgres"_s))
            QSKIP("not selected by CRM_TEST_BACKENDS");
        if (!m_server)
            QSKIP("no PostgreSQL server: set CRM_TEST_PG");
        m_dir = std::make_unique<QTemporaryDir>();
        auto db = connectTo(m_database);
        // The stray table of failedReplacementKeepsTables; an index of that name is no concern.
        if (scalar(*db, uR"(SELECT COUNT(*) FROM pg_class WHERE relname = :n AND relkind = 'r')"_s,
                   {{u"n"_s, u"ix_SellDetail_ProductName"_s}})
                .toInt())
            QVERIFY(execute(*db, uR"(DROP TABLE "ix_SellDetail_ProductName")"_s));
        // A failure to clear ends the case, since every case expects an empty database.
        try {
            data::dropTables(*db);
        } catch (const data::Error &error) {
            QFAIL(qPrintable(error.message()));
        }
    }

    void createsDemoDatabase()
    {
        // A fixed date, passed with --today, so the dated demo rows can be checked against it.
        const QDate today(2024, 6, 3);
        // The password comes on standard input with a trailing newline, which is not part of the
        // password checked at the end.
        const InitDbRun made = run({u"--demo"_s, u"30"_s, u"--admin-password-stdin"_s, u"--today"_s,
                                    today.toString(Qt::ISODate)},
                                   u"Connect.udl"_s, {u"geheim 密\n"_s.toUtf8(), {}});
        verifySuccess(made);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(made.output.contains(u"ClientData 30"_s), qPrintable(made.output));

        // The written file must carry the host, port, user and password of the given conninfo, but
        // name the test database.
        const data::DataLink expected = serverLink(m_database);
        const data::DataLink written = data::DataLink::readFile(m_dir->filePath(u"Connect.udl"_s));
        QCOMPARE(written.provider, u"PostgreSQL"_s);
        QCOMPARE(written.dataSource, expected.dataSource);
        QCOMPARE(written.port, expected.port);
        QCOMPARE(written.initialCatalog, m_database);
        QCOMPARE(written.userId, expected.userId);
        QCOMPARE(written.password, expected.password);

        // Opening through the written file proves it reaches the database the tool filled.
        auto db = openDataLink(m_dir->filePath(u"Connect.udl"_s));
        verifyDemoDatabase(*db, 30, today, u"admin"_s, u"geheim 密"_s);
    }

    void refusesExistingTables()
    {
        verifySuccess(run({u"--demo"_s, u"3"_s}, u"first.udl"_s));
        if (QTest::currentTestFailed())
            return;
        // Without --force the second run must fail with exit code 1, keep the three clients and
        // write no data-link file.
        verifyFailure(run({u"--demo"_s, u"6"_s}, u"second.udl"_s), 1);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(clients(), 3);
        QVERIFY(!QFile::exists(m_dir->filePath(u"second.udl"_s)));
    }

    void forceReplacesTables()
    {
        verifySuccess(run({u"--demo"_s, u"3"_s}, u"first.udl"_s));
        {
            auto db = connectTo(m_database);
            // A row the demo never writes, to show that --force drops and rebuilds the tables
            // instead of adding to them.
            QVERIFY(execute(*db, uR"(INSERT INTO "Log" ("UserName") VALUES (:u))"_s,
                            {{u"u"_s, u"admin"_s}}));
        }
        verifySuccess(run({u"--demo"_s, u"6"_s, u"--force"_s}, u"second.udl"_s));
        if (QTest::currentTestFailed())
            return;
        auto db = openDataLink(m_dir->filePath(u"second.udl"_s));
        verifyAllTables(*db); // the old Log row is gone with its table
        // Six clients, the second run's count, not three plus six.
        QCOMPARE(clients(), 6);
    }

    // A password given in --postgres stands in the data-link file in clear:
    // the file is its owner's alone, and the summary points to ~/.pgpass.
    void passwordInDataLink_data()
    {
        QTest::addColumn<bool>("password");
        QTest::newRow("password") << true;
        QTest::newRow("no password") << false;
    }
    void passwordInDataLink()
    {
        QFETCH(bool, password);
        QString conninfo = postgresConnInfo(m_database);
        // Whether CRM_TEST_PG itself carries a password; if so, every conninfo has one and the row
        // without a password cannot be run.
        const bool serverNeedsOne = !serverLink(QString()).password.isEmpty();
        if (!password && serverNeedsOne)
            QSKIP("the test server is reached with a password");
        // The test server trusts its local connections (scripts/postgres.sh),
        // so an added password is written but never checked.
        if (password && !serverNeedsOne)
            conninfo += u" password='pw 密'"_s;
        // Called directly, not through run, because the conninfo may have the password added to
        // it.
        const InitDbRun made =
            runInitDb({u"--postgres"_s, conninfo, u"--udl"_s, u"Connect.udl"_s}, m_dir->path());
        verifySuccess(made);
        if (QTest::currentTestFailed())
            return;
        // The summary mentions ~/.pgpass exactly when a password was given.
        QCOMPARE(made.output.contains(u"~/.pgpass"_s), password);

        const QString udl = m_dir->filePath(u"Connect.udl"_s);
        QCOMPARE(data::DataLink::readFile(udl).password.isEmpty(), !password);
        // Without a password, the mode any new file gets here.
        QFile other(m_dir->filePath(u"other"_s));
        QVERIFY(other.open(QIODevice::WriteOnly));
        // With a password the file is read-write for its owner alone; QFile reports the user flags
        // as well when the current user owns the file, so both sets are listed.
        const QFile::Permissions expected =
            password ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                     : other.permissions();
        // Without a password the data-link file must get the same mode as the file just made.
        QCOMPARE(QFile::permissions(udl), expected);
    }

    // Every output is checked before any table is made; a failed run leaves
    // the tables that were there, and makes none.
    void failedOutputKeepsTables_data()
    {
        QTest::addColumn<bool>("tablesBefore");
        QTest::addColumn<bool>("readOnly"); // else the data-link folder is a file
        QTest::newRow("new tables") << false << false;
        QTest::newRow("replacing tables") << true << false;
        QTest::newRow("new tables, read-only folder") << false << true;
        QTest::newRow("replacing tables, read-only folder") << true << true;
    }
    void failedOutputKeepsTables()
    {
        QFETCH(bool, tablesBefore);
        QFETCH(bool, readOnly);
        // A read-only folder does not stop root, so this row's failure would not come.
        if (readOnly && ::geteuid() == 0)
            QSKIP("root writes into a read-only folder all the same");
        if (tablesBefore)
            verifySuccess(run({u"--demo"_s, u"3"_s}, u"first.udl"_s));
        const QString folder = m_dir->filePath(u"out"_s);
        // Gives write access back on every way out of the case, so QTemporaryDir can delete the
        // folder.
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        if (readOnly) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            // A plain file named out, so out/Connect.udl can never be created.
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        // --force would drop existing tables, so the check of the output must fail before that
        // step.
        verifyFailure(run({u"--demo"_s, u"6"_s, u"--force"_s}, u"out/Connect.udl"_s), 1);
        if (QTest::currentTestFailed())
            return;
        auto db = connectTo(m_database);
        if (tablesBefore) {
            verifyAllTables(*db);
            QCOMPARE(clients(), 3);
        } else {
            try {
                // No table at all, not even one left half made.
                QCOMPARE(data::existingTables(*db), QStringList());
            } catch (const data::Error &error) {
                QFAIL(qPrintable(error.message()));
            }
        }
    }

    // Dropping, creating and filling are one transaction: when creating fails
    // half-way, the old tables and their rows are still there.
    void failedReplacementKeepsTables()
    {
        verifySuccess(run({u"--demo"_s, u"3"_s}, u"first.udl"_s));
        {
            // A table in the way of one of the indexes makes the creation fail late.
            auto db = connectTo(m_database);
            // Frees the index name so a table can take it.
            QVERIFY(execute(*db, uR"(DROP INDEX "ix_SellDetail_ProductName")"_s));
            QVERIFY(execute(*db, uR"(CREATE TABLE "ix_SellDetail_ProductName" (x INTEGER))"_s));
        }
        // Fails only when the tool reaches that index, after the old tables were dropped and the
        // new ones made within the transaction.
        verifyFailure(run({u"--demo"_s, u"6"_s, u"--force"_s}, u"second.udl"_s), 1);
        if (QTest::currentTestFailed())
            return;
        // Three, not six: the first run's rows are back after the rollback.
        QCOMPARE(clients(), 3);
        verifyAllTables(*connectTo(m_database));
        // A run that failed writes no data-link file.
        QVERIFY(!QFile::exists(m_dir->filePath(u"second.udl"_s)));
    }
};

LUMORA_TEST_CLASS(TestInitDbPostgres)

#include "tst_initdb_postgres.moc"
