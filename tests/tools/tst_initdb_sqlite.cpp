/*
 * Runs the init tool for SQLite and checks the files it writes. One demo database with a fixed
 * seed, date, admin and client count is built once in initTestCase, and the demo* cases only query
 * it. The other cases get a fresh temporary folder from init and build their own databases there
 * through run. The failure cases compare a snapshot or listing of that folder before and after a
 * run to prove a failed run leaves no trace. The data-link cases read the written file back and
 * open the database through it.
 */
#include "Backends.h"
#include "CommandLine.h"
#include "DataLink.h"
#include "DatabaseSetup.h"
#include "DemoChecks.h"
#include "InitDbRun.h"
#include "SeedData.h"
#include "TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Fixed inputs of the shared demo database; the demo checks are given the same values to compare
// with.
const QDate demoToday(2024, 3, 15);
const QString demoAdmin = u"chief"_s;
const QString demoPassword = u"pw 秘密"_s;
constexpr int demoClientCount = 50;

// Returns an empty array for a missing or unreadable file, which compares unequal to any non-empty
// expected content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from this helper only, so a failed open is recorded as a failure but the caller
// goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every file and folder below `folder`, the files with their contents, to
// tell whether a run changed anything there.
QStringList snapshot(const QString &folder)
{
    QStringList entries;
    // Hidden entries are listed too, so a dot file left behind changes the snapshot.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QString name = QDir(folder).relativeFilePath(entry);
        // Folders end in a slash and files carry their bytes in hex, e.g. a file a/b holding "ok"
        // gives a/b=6f6b.
        entries << (it.fileInfo().isDir()
                        ? name + u'/'
                        : name + u'=' + QString::fromLatin1(readFile(entry).toHex()));
    }
    // Sorted so that the order in which the iterator visits entries does not matter.
    entries.sort();
    return entries;
}

} // namespace

// SQLite databases made by the tool. One demo database, made once, is read by
// the checks of its contents; the other cases make their own.
class TestInitDbSqlite : public QObject
{
    Q_OBJECT

    QTemporaryDir m_demoDir;
    // Open for the whole run and shared by all demo* cases; cleanupTestCase closes it.
    std::unique_ptr<data::Connection> m_demo;
    std::unique_ptr<QTemporaryDir> m_dir; // per test

    // A path inside the current case's folder.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    InitDbRun run(const QStringList &arguments) const
    {
        return runInitDb(arguments, m_dir->path());
    }

private slots:
    void initTestCase()
    {
        if (!backendSelected(u"sqlite"_s))
            return;
        // The admin password comes through the environment variable, not an option, and the seed
        // fixes the generated data so every run checks the same rows.
        const InitDbRun made =
            runInitDb({u"--sqlite"_s, u"demo.db"_s, u"--udl"_s, u"demo.udl"_s, u"--demo"_s,
                       QString::number(demoClientCount), u"--admin"_s, demoAdmin, u"--seed"_s,
                       u"3"_s, u"--today"_s, demoToday.toString(Qt::ISODate)},
                      m_demoDir.path(),
                      {{}, {{QString::fromLatin1(initdb::adminPasswordVariable), demoPassword}}});
        verifySuccess(made);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(made.output.contains(u"ClientData %1"_s.arg(demoClientCount)),
                 qPrintable(made.output));
        // Opened straight from the file, not through demo.udl.
        m_demo = openSqliteFile(m_demoDir.filePath(u"demo.db"_s));
    }
    void cleanupTestCase() { m_demo.reset(); }
    void init()
    {
        if (!backendSelected(u"sqlite"_s))
            QSKIP("not selected by CRM_TEST_BACKENDS");
        // A new empty folder for each case, removed when the next case replaces it.
        m_dir = std::make_unique<QTemporaryDir>();
    }

    // --- the demo database ---------------------------------------------------
    void demoHasAllTables() { verifyAllTables(*m_demo); }
    void demoStartRows() { verifyStartRows(*m_demo, demoAdmin, demoPassword); }
    void demoCategories_data()
    {
        QTest::addColumn<QString>("category");
        // One row per category, tagged with the category name itself.
        for (const char *category : {"客户类型", "职务设置", "部门设置", "联系方式"})
            QTest::newRow(category) << QString::fromUtf8(category);
    }
    void demoCategories()
    {
        QFETCH(QString, category);
        verifyCategory(*m_demo, category);
    }
    void demoRegions() { verifyRegions(*m_demo); }
    void demoClients() { verifyClients(*m_demo, demoClientCount); }
    void demoContacts() { verifyContacts(*m_demo, demoClientCount); }
    void demoVisits() { verifyVisits(*m_demo, demoToday); }
    void demoAppointments() { verifyAppointments(*m_demo, demoToday, demoClientCount); }
    void demoProducts() { verifyProducts(*m_demo); }
    void demoOrders() { verifyOrders(*m_demo, demoToday, demoAdmin); }
    void demoOrderLines() { verifyOrderLines(*m_demo); }
    void demoSellNumbers() { verifySellNumbers(*m_demo); }

    // --- other databases -------------------------------------------------------
    void withoutDemoOnlyStartRows()
    {
        // Without --udl the data-link file gets the default name, Connect.udl.
        verifySuccess(run({u"--sqlite"_s, u"crm.db"_s}));
        if (QTest::currentTestFailed())
            return;
        auto db = openDataLink(path(u"Connect.udl"_s));
        verifyAllTables(*db);
        // Without --demo or a password, the first user is admin with an empty password.
        verifyStartRows(*db, u"admin"_s, QString());
        for (const data::Table &table : data::Schema::tables()) {
            // Only Transforms, filled with the fixed transform rows, and 用户, with its one first
            // user, may hold rows; every other table must count 0.
            const int rowsExpected = table.name == u"Transforms"_s
                                         ? int(data::transformRows().size())
                                     : table.name == u"用户"_s ? 1
                                                               : 0;
            QCOMPARE(
                scalar(*db, u"SELECT COUNT(*) FROM "_s + data::Dialect::quote(table.name)).toInt(),
                rowsExpected);
        }
    }

    void contactsSpreadExactly_data()
    {
        QTest::addColumn<int>("clients");
        QTest::addColumn<int>("contacts");
        // Contact counts equal to, between and at multiples of the client count, e.g. 53 for 20
        // clients is not a multiple of 20.
        QTest::newRow("one each") << 20 << 20;
        QTest::newRow("uneven") << 20 << 53;
        QTest::newRow("four each") << 20 << 80;
        QTest::newRow("a single client") << 1 << 3;
        QTest::newRow("few more than clients") << 7 << 9;
    }
    void contactsSpreadExactly()
    {
        QFETCH(int, clients);
        QFETCH(int, contacts);
        verifySuccess(run({u"--sqlite"_s, u"crm.db"_s, u"--demo"_s, QString::number(clients),
                           u"--contacts"_s, QString::number(contacts)}));
        if (QTest::currentTestFailed())
            return;
        auto db = openSqliteFile(path(u"crm.db"_s));
        // Exactly the number asked for with --contacts; verifyContacts then checks them against
        // the clients.
        QCOMPARE(scalar(*db, uR"(SELECT COUNT(*) FROM "LinkMan")"_s).toInt(), contacts);
        verifyContacts(*db, clients);
    }

    void sameSeedSameData()
    {
        // The same --today for all three databases, so only the seed differs between them.
        const auto make = [&](const QString &file, const QString &seed) {
            const QStringList arguments = {
                u"--sqlite"_s, file,        u"--udl"_s, file + u".udl"_s, u"--demo"_s,
                u"30"_s,       u"--seed"_s, seed,       u"--today"_s,     u"2023-11-02"_s};
            verifySuccess(run(arguments));
            return openSqliteFile(path(file));
        };
        auto first = make(u"a.db"_s, u"7"_s);
        auto second = make(u"b.db"_s, u"7"_s);
        auto other = make(u"c.db"_s, u"8"_s);
        if (QTest::currentTestFailed())
            return;
        const QString dump = dumpDatabase(*first);
        // Shows that the dump holds demo data, so two equal dumps are not merely two empty ones.
        QVERIFY(dump.contains(u"KH000030"_s));
        QCOMPARE(dumpDatabase(*second), dump);
        // A different seed must give different data.
        QVERIFY(dumpDatabase(*other) != dump);
    }

    void refusesExistingFiles_data()
    {
        QTest::addColumn<bool>("databaseExists");
        QTest::addColumn<bool>("udlExists");
        QTest::newRow("database file") << true << false;
        QTest::newRow("data-link file") << false << true;
        QTest::newRow("both") << true << true;
    }
    void refusesExistingFiles()
    {
        QFETCH(bool, databaseExists);
        QFETCH(bool, udlExists);
        const QString database = path(u"crm.db"_s);
        const QString udl = path(u"Connect.udl"_s);
        // Contents the tool would never write, so any change to them shows.
        const QByteArray oldDatabase = "not to be touched";
        const QByteArray oldUdl = "[oledb]\nProvider=SQLite;Data Source=elsewhere.db\n";
        if (databaseExists)
            writeFile(database, oldDatabase);
        if (udlExists)
            writeFile(udl, oldUdl);
        const QStringList arguments = {u"--sqlite"_s, u"crm.db"_s, u"--demo"_s, u"5"_s};

        // Without --force, either file existing on its own is enough to refuse.
        verifyFailure(run(arguments), 1);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(QFile::exists(database), databaseExists);
        QCOMPARE(QFile::exists(udl), udlExists);
        if (databaseExists)
            QCOMPARE(readFile(database), oldDatabase);
        if (udlExists)
            QCOMPARE(readFile(udl), oldUdl);

        // The same arguments with --force replace both files.
        verifySuccess(run(arguments + QStringList{u"--force"_s}));
        if (QTest::currentTestFailed())
            return;
        // The database lies beside the data-link file, so its name alone is written.
        QCOMPARE(data::DataLink::readFile(udl).dataSource, u"crm.db"_s);
        auto db = openDataLink(udl);
        verifyAllTables(*db);
        QCOMPARE(scalar(*db, uR"(SELECT COUNT(*) FROM "ClientData")"_s).toInt(), 5);
        // Only the two outputs remain in the folder; nothing temporary is left behind.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({u"Connect.udl"_s, u"crm.db"_s}));
    }

    // The database is complete before it takes the target's place: when that
    // last step fails, the half of the work done is removed, not left behind.
    void failedBuildLeavesNothingBehind()
    {
        // A folder where the database should go makes the last step, taking the target's place,
        // fail after the build.
        QVERIFY(QDir(m_dir->path()).mkdir(u"crm.db"_s));
        verifyFailure(run({u"--sqlite"_s, u"crm.db"_s, u"--demo"_s, u"5"_s, u"--force"_s}), 1);
        if (QTest::currentTestFailed())
            return;
        // The folder holds only the crm.db folder, with no half-built database beside it.
        QCOMPARE(
            QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{u"crm.db"_s});
        QVERIFY(QFileInfo(path(u"crm.db"_s)).isDir());
    }

    // The first user's password may come from standard input or from the
    // environment, out of other users' sight; the option that shows it to
    // them still works, with a warning.
    void adminPasswordSources_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("variable"); // LUMORA_ADMIN_PASSWORD; empty: not set
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("warned");
        // The rows cover each source alone and in pairs, to fix which wins: standard input over
        // the variable, and the visible option over the variable.
        const QStringList fromInput = {u"--admin-password-stdin"_s};
        QTest::newRow("standard input")
            << fromInput << u"口令 pw\n"_s.toUtf8() << QString() << u"口令 pw"_s << false;
        QTest::newRow("first line of standard input, Windows line end")
            << fromInput << "pw\r\nsecond line\n"_ba << QString() << u"pw"_s << false;
        QTest::newRow("standard input before the variable")
            << fromInput << u"从输入\n"_s.toUtf8() << u"从环境"_s << u"从输入"_s << false;
        QTest::newRow("variable") << QStringList() << QByteArray() << u"环境 密码"_s
                                  << u"环境 密码"_s << false;
        QTest::newRow("visible option") << QStringList{u"--admin-password"_s, u"看得见"_s}
                                        << QByteArray() << QString() << u"看得见"_s << true;
        QTest::newRow("visible option before the variable")
            << QStringList{u"--admin-password"_s, u"a"_s} << QByteArray() << u"b"_s << u"a"_s
            << true;
        QTest::newRow("none") << QStringList() << QByteArray() << QString() << QString() << false;
    }
    void adminPasswordSources()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QString, variable);
        QFETCH(QString, password);
        QFETCH(bool, warned);
        // The variable is set only when the row gives a value.
        InitDbInput given{input, {}};
        if (!variable.isEmpty())
            given.environment.append(
                {QString::fromLatin1(initdb::adminPasswordVariable), variable});
        const InitDbRun made =
            runInitDb(QStringList{u"--sqlite"_s, u"crm.db"_s} + arguments, m_dir->path(), given);
        // A warned run still succeeds, so these checks take the place of verifySuccess and allow
        // exactly one error line.
        if (warned) {
            QVERIFY(made.finished);
            QCOMPARE(made.exitCode, 0);
            QCOMPARE(made.errorLines.size(), 1);
            const QString &warning = made.errorLines.first();
            // The warning names the tool and points to both hidden sources.
            QVERIFY2(warning.startsWith(u"lumora-crm-initdb: "_s) &&
                         warning.contains(u"--admin-password-stdin"_s) &&
                         warning.contains(QLatin1String(initdb::adminPasswordVariable)),
                     qPrintable(warning));
            // One line of output beside the warning.
            QCOMPARE(made.output.count(u'\n'), 1);
        } else {
            verifySuccess(made);
        }
        if (QTest::currentTestFailed())
            return;
        // Whatever the source, the first user is admin with the row's password, and with an empty
        // one in the row with no source.
        verifyStartRows(*openDataLink(path(u"Connect.udl"_s)), u"admin"_s, password);
    }

    // Every output is checked before anything is made, and what a failed run
    // made is gone: the rerun needs no --force, and a database to be replaced
    // stays as it was.
    void failedOutputChangesNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>(
            "fixture");                        // files made first; a name ending in "/" is a folder
        QTest::addColumn<QString>("readOnly"); // a folder of the fixture made read-only
        QTest::addColumn<QString>("message");
        // Each row blocks one output: a parent path that is a file, a target that is a folder, or
        // a folder without write access.
        const QStringList build = {u"--sqlite"_s, u"crm.db"_s, u"--demo"_s, u"3"_s};
        const QStringList replace = build + QStringList{u"--force"_s};
        QTest::newRow("data-link folder is a file")
            << build + QStringList{u"--udl"_s, u"plain/Connect.udl"_s} << QStringList{u"plain"_s}
            << QString() << u"不是文件夹"_s;
        QTest::newRow("data-link file is a folder")
            << build << QStringList{u"Connect.udl/"_s, u"Connect.udl/keep"_s} << QString()
            << u"是一个文件夹"_s;
        QTest::newRow("replacing, data-link folder is a file")
            << replace + QStringList{u"--udl"_s, u"plain/Connect.udl"_s}
            << QStringList{u"crm.db"_s, u"plain"_s} << QString() << u"不是文件夹"_s;
        QTest::newRow("database is a folder")
            << build << QStringList{u"crm.db/"_s, u"crm.db/keep"_s} << QString()
            << u"是一个文件夹"_s;
        QTest::newRow("database is a folder, replacing")
            << replace << QStringList{u"crm.db/"_s, u"crm.db/keep"_s} << QString()
            << u"是一个文件夹"_s;
        QTest::newRow("database folder is a file")
            << QStringList{u"--sqlite"_s, u"plain/crm.db"_s} << QStringList{u"plain"_s} << QString()
            << u"不是文件夹"_s;
        QTest::newRow("data-link folder read-only")
            << build + QStringList{u"--udl"_s, u"locked/Connect.udl"_s} << QStringList{u"locked/"_s}
            << u"locked"_s << u"无法在文件夹"_s;
        QTest::newRow("replacing, data-link folder read-only")
            << replace + QStringList{u"--udl"_s, u"locked/Connect.udl"_s}
            << QStringList{u"crm.db"_s, u"locked/"_s} << u"locked"_s << u"无法在文件夹"_s;
    }
    void failedOutputChangesNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, fixture);
        QFETCH(QString, readOnly);
        QFETCH(QString, message);
        // A read-only folder does not stop root, so the row's failure would not come.
        if (!readOnly.isEmpty() && ::geteuid() == 0)
            QSKIP("root writes into a read-only folder all the same");
        // Files hold old followed by their name, so the snapshot notices a rewrite.
        for (const QString &name : fixture) {
            if (name.endsWith(u'/'))
                QVERIFY(QDir(m_dir->path()).mkpath(name));
            else
                writeFile(path(name), "old " + name.toUtf8());
        }
        // Gives write access back on every way out of the case, so QTemporaryDir can delete the
        // folder.
        const auto unlock = qScopeGuard([&] {
            if (!readOnly.isEmpty())
                QFile::setPermissions(path(readOnly),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        if (!readOnly.isEmpty())
            QVERIFY(QFile::setPermissions(path(readOnly), QFile::ReadOwner | QFile::ExeOwner));
        // The snapshot records names and contents only, so the permission change is not part of
        // it.
        const QStringList before = snapshot(m_dir->path());

        const InitDbRun failed = run(arguments);
        verifyFailure(failed, 1);
        if (QTest::currentTestFailed())
            return;
        // The first error line must name the cause the row expects.
        QVERIFY2(failed.errorLines.first().contains(message),
                 qPrintable(failed.errorLines.first()));
        // Not one file or folder was added, removed or changed.
        QCOMPARE(snapshot(m_dir->path()), before);
    }

    void dataLinkOpens_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("udl");        // empty: the default, Connect.udl here
        QTest::addColumn<QString>("dataSource"); // empty: the absolute path
        // A database in or below the data-link file's folder is written relative to it, with ./
        // and .. resolved; one outside it gets the absolute canonical path.
        QTest::newRow("beside the data-link file") << u"crm.db"_s << QString() << u"crm.db"_s;
        QTest::newRow("in a folder below it")
            << u"data/crm.db"_s << u"Connect.udl"_s << u"data/crm.db"_s;
        QTest::newRow("given with a detour")
            << u"data/../crm.db"_s << u"./Connect.udl"_s << u"crm.db"_s;
        QTest::newRow("outside its folder") << u"crm.db"_s << u"config/Connect.udl"_s << QString();
    }
    void dataLinkOpens()
    {
        QFETCH(QString, database);
        QFETCH(QString, udl);
        QFETCH(QString, dataSource);
        // Both folders exist in every row, so only the paths given differ.
        QVERIFY(QDir(m_dir->path()).mkpath(u"data"_s));
        QVERIFY(QDir(m_dir->path()).mkpath(u"config"_s));
        QStringList arguments = {u"--sqlite"_s, database, u"--demo"_s, u"4"_s};
        if (!udl.isEmpty())
            arguments << u"--udl"_s << udl;
        verifySuccess(run(arguments));
        if (QTest::currentTestFailed())
            return;

        const QString udlPath = path(udl.isEmpty() ? u"Connect.udl"_s : udl);
        const data::DataLink link = data::DataLink::readFile(udlPath);
        QCOMPARE(link.provider, u"SQLite"_s);
        QCOMPARE(link.dataSource,
                 dataSource.isEmpty() ? QFileInfo(path(database)).canonicalFilePath() : dataSource);
        auto db = openDataLink(udlPath);
        // The connection opens the very file the tool made, however the path was written.
        QCOMPARE(QFileInfo(db->databaseFile()).canonicalFilePath(),
                 QFileInfo(path(database)).canonicalFilePath());
        QCOMPARE(scalar(*db, uR"(SELECT COUNT(*) FROM "ClientData")"_s).toInt(), 4);
    }
};

LUMORA_TEST_CLASS(TestInitDbSqlite)

#include "tst_initdb_sqlite.moc"
