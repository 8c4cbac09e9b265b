/*
 * Tests `dumpDatabase` and `restoreDatabase`, which run pg_dump and pg_restore, on the Postgres
 * backend only. Every test starts with three clients added in `init`. `cleanup` clears the tool
 * folders set by `setToolFolders` and empties the shared temporary folder, so each test's
 * `folderFiles` check starts from nothing. Failure cases compare the text caught by `failureOf`
 * and use fingerprints to show the database is unchanged and no partial dump remains. Small shell
 * scripts named pg_dump, put ahead via `setToolFolders`, let tests control the version the tool
 * reports and record what it receives.
 */
#include "DatabaseFingerprint.h"
#include "Error.h"
#include "Failure.h"
#include "FileSizeLimit.h"
#include "PgTools.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace maintenance;

// pg_dump and pg_restore against the test server: a dump and its restore,
// and every way they can fail, each leaving the database as it was.
class TestPgTools : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Lives as long as the test object, so `cleanup` removes its files between tests instead of
    // recreating it.
    QTemporaryDir m_folder;

    QString inFolder(const QString &name) const { return m_folder.filePath(name); }
    // Only files are listed, in QDir's default name order.
    QStringList folderFiles() const { return QDir(m_folder.path()).entryList(QDir::Files); }
    // Inserts `count` clients in one transaction, named `prefix` plus 0, 1, and so on.
    void addClients(int count, const QString &prefix)
    {
        data::Transaction writes(m_db->admin());
        // Remarks that do not pack away, so that the rows are most of a dump.
        QRandomGenerator random(7);
        for (int i = 0; i < count; ++i) {
            QString remark;
            for (int k = 0; k < 12; ++k)
                remark += QString::number(random.generate64(), 36);
            m_db->exec(
                u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\", \"Remark\") VALUES (:id, :n, :r)"_s,
                {{u"id"_s, QString::number(i)},
                 {u"n"_s, prefix + QString::number(i)},
                 {u"r"_s, remark}});
        }
        writes.commit();
    }
    // A dump of the test database as it is now.
    QString dump(const QString &name)
    {
        // The dump runs through a connection of its own, not the admin connection.
        auto connection = m_db->connect();
        const QString path = inFolder(name);
        dumpDatabase(*connection, path);
        return path;
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        if (backend != TestDatabase::Backend::Postgres)
            QSKIP("the server tools serve the server database");
        m_db = std::make_unique<TestDatabase>(backend);
        // Gives clients 客户0 to 客户2; `dumpAndRestore` deletes 客户1.
        addClients(3, u"客户"_s);
    }
    void cleanup()
    {
        // Clears any fake tool folder so a script from one test is not found by the next.
        setToolFolders({});
        m_db.reset();
        for (const QString &name : folderFiles())
            QFile::remove(inFolder(name));
    }

    // The restore brings back the rows of the dump, and ends the sessions
    // of the other workstations so that none goes on with the old data.
    void dumpAndRestore()
    {
        // Both changes made after the dump (one row deleted, one added) must be gone once it is
        // restored.
        const DatabaseFingerprint before = fingerprint(m_db->admin());
        const QString path = dump(u"a.Zbk"_s);
        QCOMPARE(folderFiles(), QStringList{u"a.Zbk"_s});
        m_db->exec(u"DELETE FROM \"ClientData\" WHERE \"CoName\" = '客户1'"_s);
        m_db->exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES ('9', '备份后新增')"_s);

        // Opened before the restore; its next query failing afterwards shows that its session was
        // ended.
        auto otherWorkstation = m_db->connect();
        otherWorkstation->open();
        auto restoring = m_db->connect();
        restoreDatabase(*restoring, path);
        QVERIFY(!restoring->isOpen());
        QVERIFY(!failureOf([&] { otherWorkstation->exec(u"SELECT 1"_s).finish(); }).isEmpty());

        // Compared through a new connection, because `restoring` is closed by the restore.
        QCOMPARE(fingerprintAnew(*m_db), before);
        // The restore leaves no extra files beside the dump.
        QCOMPARE(folderFiles(), QStringList{u"a.Zbk"_s});
    }

    // Nothing that is not a whole dump of this program's database reaches
    // the database; a restore that fails half-way is rolled back whole.
    void whatIsNoGoodDumpLeavesTheDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a dump") << u"garbage"_s << u"备份文件“%1”已损坏或不是数据库备份："_s;
        // An empty message accepts either of the two prefixes checked below, since a cut may fail
        // at reading or half-way through the restore.
        QTest::newRow("cut off") << u"truncated"_s << u""_s;
        // The table of contents whole, the data not: pg_restore fails half-way.
        QTest::newRow("damaged data")
            << u"damaged"_s << u"pg_restore 未能还原数据库，数据库保持原样："_s;
        QTest::newRow("another program's database")
            << u"foreign"_s << u"备份文件“%1”不是本程序数据库的备份（其中没有数据表 ClientData、"_s;
    }
    void whatIsNoGoodDumpLeavesTheDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString path = inFolder(u"bad.Zbk"_s);
        if (kind == u"garbage") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 20000 bytes of `x`, with nothing of a dump in them.
            file.write(QByteArray(20000, 'x'));
        } else if (kind == u"truncated") {
            // The extra 400 clients make the dump large enough that cutting it to six tenths, such
            // as 100000 bytes to 60000, falls inside the row data.
            addClients(400, u"大客户"_s);
            path = dump(u"bad.Zbk"_s);
            QFile file(path);
            QVERIFY(file.resize(file.size() * 6 / 10));
        } else if (kind == u"damaged") {
            addClients(400, u"大客户"_s);
            path = dump(u"bad.Zbk"_s);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            // Every byte from six to seven tenths is XORed with 0xa5, so a 100000-byte dump has
            // bytes 60000 to 69999 changed while its start stays whole.
            for (qsizetype i = bytes.size() * 6 / 10; i < bytes.size() * 7 / 10; ++i)
                bytes[i] = char(bytes[i] ^ 0xa5);
            // `readAll` left the position at the end, so the write needs to start again at 0.
            file.seek(0);
            file.write(bytes);
        } else {
            // A database of another program on the same server.
            const QString other = u"lumora_foreign_%1"_s.arg(QCoreApplication::applicationPid());
            m_db->exec(u"DROP DATABASE IF EXISTS %1"_s.arg(other));
            m_db->exec(u"CREATE DATABASE %1"_s.arg(other));
            data::DataLink link = m_db->link();
            link.initialCatalog = other;
            {
                data::Connection foreign;
                foreign.setConnectionString(link.toConnectionString());
                foreign.open();
                // A table that is not `ClientData`, so the dump is whole but belongs to no
                // database of this program.
                foreign.exec(u"CREATE TABLE notes (body text)"_s).finish();
                dumpDatabase(foreign, path);
            }
            m_db->exec(u"DROP DATABASE %1"_s.arg(other));
        }
        // Taken after the setup, so the clients added for the truncated and damaged rows are part
        // of the expected state.
        const DatabaseFingerprint before = fingerprint(m_db->admin());
        auto restoring = m_db->connect();
        const QString failure = failureOf([&] { restoreDatabase(*restoring, path); });
        QVERIFY2(!failure.isEmpty(), "a bad dump was restored");
        if (message.isEmpty())
            QVERIFY2(failure.startsWith(u"pg_restore 未能还原数据库，数据库保持原样："_s) ||
                         failure.startsWith(u"备份文件“%1”已损坏或不是数据库备份："_s.arg(path)),
                     qPrintable(failure));
        else
            QVERIFY2(failure.startsWith(message.contains(u"%1"_s) ? message.arg(path) : message),
                     qPrintable(failure));
        QCOMPARE(fingerprintAnew(*m_db), before);
    }

    void missingTool()
    {
        QTemporaryDir empty;
        // The only tool folder is empty, so pg_dump cannot be found and no file may appear.
        setToolFolders({empty.path()});
        QCOMPARE(failureOf([&] { dump(u"a.Zbk"_s); }),
                 u"找不到 PostgreSQL 的工具 pg_dump，请安装 postgresql-client。"_s);
        QCOMPARE(folderFiles(), QStringList());
    }

    // An older pg_dump than the server is named as such, with what to install.
    void olderToolThanTheServer()
    {
        QTemporaryDir tools;
        QFile script(tools.filePath(u"pg_dump"_s));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script reports 9.6.24, which the expected message gives as major version 9.
        script.write("#!/bin/sh\necho 'pg_dump (PostgreSQL) 9.6.24'\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        setToolFolders({tools.path()});
        const int server = serverMajorVersion(m_db->admin());
        // The check needs a server at version 10 or above, so that the script's version is the
        // older one.
        QVERIFY(server >= 10);
        QCOMPARE(
            failureOf([&] { dump(u"a.Zbk"_s); }),
            u"pg_dump 的版本（9）低于数据库服务器的版本（%1），无法使用；请安装版本 %1 或更新的 postgresql-client。"_s
                .arg(server));
        QCOMPARE(folderFiles(), QStringList());
    }

    // The server password reaches the tool in its environment, never among
    // its arguments (which every user of the machine can list).
    void passwordOnlyInTheEnvironment()
    {
        QTemporaryDir tools;
        QFile script(tools.filePath(u"pg_dump"_s));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script answers `--version` with 99.0 so the version check passes. It writes each
        // argument on its own line to `arguments` and `PGPASSWORD` to `password`, and writes
        // `dump` to the `--file=` target so the dump file exists.
        script.write(
            "#!/bin/sh\n"
            "[ \"$1\" = --version ] && { echo 'pg_dump (PostgreSQL) 99.0'; exit 0; }\n"
            "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
            "printf '%s' \"$PGPASSWORD\" > \"$(dirname \"$0\")/password\"\n"
            "for a in \"$@\"; do case $a in --file=*) echo dump > \"${a#--file=}\";; esac; done\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        setToolFolders({tools.path()});
        data::DataLink link = m_db->link();
        link.password = u"s3cret-密码"_s; // the test server trusts 127.0.0.1 whatever the password
        data::Connection connection;
        connection.setConnectionString(link.toConnectionString());
        dumpDatabase(connection, inFolder(u"a.Zbk"_s));
        QFile arguments(tools.filePath(u"arguments"_s));
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        const QString passed = QString::fromUtf8(arguments.readAll());
        // The database name must appear among the arguments, while no part of the password may.
        QVERIFY2(passed.contains(u"--dbname=%1"_s.arg(link.initialCatalog)), qPrintable(passed));
        QVERIFY2(!passed.contains(u"s3cret"_s), qPrintable(passed));
        QFile password(tools.filePath(u"password"_s));
        QVERIFY(password.open(QIODevice::ReadOnly));
        // The environment carries the password exactly, including its non-ASCII characters.
        QCOMPARE(QString::fromUtf8(password.readAll()), link.password);
        QCOMPARE(folderFiles(), QStringList{u"a.Zbk"_s});
    }

    void serverRefusesTheConnection()
    {
        data::DataLink link = m_db->link();
        // Port 1 is used so the connection is refused; the expected message names host and port as
        // `dataSource:1`.
        link.port = u"1"_s;
        data::Connection nowhere;
        nowhere.setConnectionString(link.toConnectionString());
        const QString failure = failureOf([&] { dumpDatabase(nowhere, inFolder(u"a.Zbk"_s)); });
        QVERIFY2(failure.startsWith(u"无法连接数据库服务器“%1:1”上的数据库“%2”："_s.arg(
                     link.dataSource, link.initialCatalog)),
                 qPrintable(failure));
        QCOMPARE(folderFiles(), QStringList());
    }

    // The disk fills during the dump: the part written is removed.
    void diskFillsDuringTheDump()
    {
        // 400 more clients make the dump larger than the 16 × 1024 = 16384 bytes allowed below.
        addClients(400, u"大客户"_s);
        QString failure;
        {
            // `full` exists only for the dump, so whatever limit it sets is gone before the
            // checks.
            FileSizeLimit full(16 * 1024);
            failure = failureOf([&] { dump(u"a.Zbk"_s); });
        }
        QVERIFY2(failure.startsWith(u"pg_dump 未能备份数据库："_s), qPrintable(failure));
        // The part already written must have been removed.
        QCOMPARE(folderFiles(), QStringList());
    }
};

LUMORA_TEST_CLASS(TestPgTools)

#include "tst_pgtools.moc"
