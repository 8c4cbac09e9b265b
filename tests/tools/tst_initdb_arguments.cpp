/*
 * Checks that the initdb tool rejects bad command lines with exit code 2 and early failures with
 * exit code 1. In both cases it must print one error line and leave nothing in its working folder.
 * A third test checks that --help lists every option in both languages. init() gives each test
 * function and data row a fresh temporary folder, and skips everything unless the sqlite backend
 * is selected, postgres rows included.
 */
#include "Backends.h"
#include "InitDbRun.h"
#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The command line and the failures that happen before any database is written.
class TestInitDbArguments : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QStringList leftBehind() const
    {
        // Hidden entries count too, so a dot-file left by the tool also fails the check.
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void init()
    {
        if (!backendSelected(u"sqlite"_s))
            QSKIP("not selected by CRM_TEST_BACKENDS");
        // Replacing the pointer destroys the previous QTemporaryDir, which removes the previous
        // folder.
        m_dir = std::make_unique<QTemporaryDir>();
    }

    void badUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no database") << QStringList{};
        QTest::newRow("both databases")
            << QStringList{"--sqlite", "crm.db", "--postgres", "host=localhost"};
        QTest::newRow("missing value") << QStringList{"--sqlite"};
        QTest::newRow("unknown option") << QStringList{"--sqlite", "crm.db", "--bogus"};
        QTest::newRow("stray argument") << QStringList{"--sqlite", "crm.db", "extra"};
        QTest::newRow("negative demo") << QStringList{"--sqlite", "crm.db", "--demo", "-1"};
        QTest::newRow("demo not a number") << QStringList{"--sqlite", "crm.db", "--demo", "ten"};
        // Each demo row sits just outside an accepted range.
        QTest::newRow("too many clients") << QStringList{"--sqlite", "crm.db", "--demo", "500001"};
        // With 10 clients, between 10 and 40 contacts are accepted, so 9 and 41 each fall one step
        // outside.
        QTest::newRow("fewer contacts than clients")
            << QStringList{"--sqlite", "crm.db", "--demo", "10", "--contacts", "9"};
        QTest::newRow("more than four contacts each")
            << QStringList{"--sqlite", "crm.db", "--demo", "10", "--contacts", "41"};
        QTest::newRow("contacts without demo")
            << QStringList{"--sqlite", "crm.db", "--contacts", "5"};
        QTest::newRow("seed not a number")
            << QStringList{"--sqlite", "crm.db", "--demo", "5", "--seed", "x"};
        QTest::newRow("impossible today")
            << QStringList{"--sqlite", "crm.db", "--demo", "5", "--today", "2024-13-01"};
        // 1899-12-31 is the last day before the accepted range starts.
        QTest::newRow("today before 1900")
            << QStringList{"--sqlite", "crm.db", "--demo", "5", "--today", "1899-12-31"};
        QTest::newRow("empty admin") << QStringList{"--sqlite", "crm.db", "--admin", ""};
        // Fifty-one characters.
        QTest::newRow("admin too long")
            << QStringList{"--sqlite", "crm.db", "--admin", QString(51, u'a')};
        // "./same.file" names the same file with a different spelling, so the clash is found only
        // by comparing resolved paths.
        QTest::newRow("data-link file is the database")
            << QStringList{"--sqlite", "same.file", "--udl", "./same.file"};
        QTest::newRow("semicolon in the file name") << QStringList{"--sqlite", "a;b.db"};
        QTest::newRow("unterminated quote") << QStringList{"--postgres", "host='db user=crm"};
        QTest::newRow("unsupported conninfo key")
            << QStringList{"--postgres", "host=db sslmode=require"};
        QTest::newRow("port not a number") << QStringList{"--postgres", "host=db port=fifty"};
        QTest::newRow("conninfo word without value") << QStringList{"--postgres", "host"};
        // Semicolons are rejected in a file name and in a password alike.
        QTest::newRow("semicolon in the password")
            << QStringList{"--postgres", "host=db password='a;b'"};
        QTest::newRow("two password options")
            << QStringList{"--sqlite", "crm.db", "--admin-password", "a", "--admin-password-stdin"};
        // The tool's standard input is empty: no line to read.
        QTest::newRow("no password on standard input")
            << QStringList{"--sqlite", "crm.db", "--admin-password-stdin"};
        // An upgrade neither makes tables nor writes a data-link file.
        QTest::newRow("upgrade with a data-link file")
            << QStringList{"--upgrade", "--sqlite", "crm.db", "--udl", "Connect.udl"};
        QTest::newRow("upgrade with demo data")
            << QStringList{"--upgrade", "--sqlite", "crm.db", "--demo", "5"};
        QTest::newRow("upgrade with a password")
            << QStringList{"--upgrade", "--sqlite", "crm.db", "--admin-password", "a"};
        QTest::newRow("upgrade with force")
            << QStringList{"--upgrade", "--sqlite", "crm.db", "--force"};
    }
    void badUsage()
    {
        QFETCH(QStringList, arguments);
        // No InitDbInput is given, so the tool gets an empty standard input and no admin password
        // variable.
        verifyFailure(runInitDb(arguments, m_dir->path()), 2);
        // The test stops after the first failure, so the check of leftovers does not add a second,
        // misleading message.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(leftBehind(), QStringList());
    }

    // Failures found before anything is written: one line, exit code 1, no file.
    void failsCleanly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Nothing is expected to listen on port 1 of the loopback address, so the connection is
        // refused without writing anything.
        QTest::newRow("unreachable server") << QStringList{
            "--postgres", "host=127.0.0.1 port=1 dbname=CRMS user=crm", "--demo", "5"};
        QTest::newRow("missing database folder") << QStringList{"--sqlite", "missing/crm.db"};
        QTest::newRow("missing data-link folder")
            << QStringList{"--sqlite", "crm.db", "--udl", "missing/Connect.udl"};
        // SQLite would make an empty file of a missing one.
        QTest::newRow("upgrade of a missing file")
            << QStringList{"--upgrade", "--sqlite", "crm.db"};
    }
    void failsCleanly()
    {
        QFETCH(QStringList, arguments);
        // Exit code 1 separates these runtime failures from the usage errors tested above.
        verifyFailure(runInitDb(arguments, m_dir->path()), 1);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(leftBehind(), QStringList());
    }

    void help()
    {
        const InitDbRun run = runInitDb({u"--help"_s}, m_dir->path());
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.errorLines.isEmpty());
        // The help must also name the password variable and the libpq password file, not only the
        // options.
        for (const char *option : {"--sqlite", "--postgres", "--udl", "--admin-password",
                                   "--admin-password-stdin", "LUMORA_ADMIN_PASSWORD", "~/.pgpass",
                                   "--demo", "--contacts", "--seed", "--force", "--upgrade"})
            QVERIFY2(run.output.contains(QLatin1String(option)), option);
        // In Chinese and, for an administrator who reads none, in English.
        QVERIFY(run.output.contains(u"创建 Lumora 客户关系管理系统的数据库"_s));
        QVERIFY(run.output.contains(u"Creates the database of Lumora CRM"_s));
        // Asking for help must not create a database or any other file.
        QCOMPARE(leftBehind(), QStringList());
    }
};

LUMORA_TEST_CLASS(TestInitDbArguments)

#include "tst_initdb_arguments.moc"
