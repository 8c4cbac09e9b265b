// Backup, restore and compaction on the large databases: times and file
// sizes, each against a plain copy of the same bytes measured in the same run.
// The SQLite part uses the database of bench_dataset (run that first); the
// PostgreSQL part makes a database of 100 000 clients once, on the server
// named by --pg (a libpq conninfo; CRM_TEST_PG by default).
//
//   bench_maintenance [--db DIR] [--pg "host=127.0.0.1 port=5432 user=postgres"] [--level 3]

#include "BackupArchive.h"
#include "BenchDatabase.h"
#include "BenchServer.h"
#include "Connection.h"
#include "PgTools.h"
#include "SqliteMaintenance.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Wall-clock seconds taken by one run of body.
double seconds(const std::function<void()> &body)
{
    QElapsedTimer timer;
    timer.start();
    body();
    return timer.nsecsElapsed() / 1e9;
}

double megabytes(const QString &path)
{
    return QFileInfo(path).size() / 1e6;
}

// Prints a result row with the ratio to the copy baseline. A baseline of 0 prints 0.0x instead of
// dividing by zero, and the flush shows each row while long steps are still running.
void line(const char *what, double s, double baseline, double mb)
{
    std::printf("%-44s %8.2f s %7.1fx copy %9.1f MB\n", what, s, baseline > 0 ? s / baseline : 0.0,
                mb);
    std::fflush(stdout);
}

// Times `body`, then prints it with the size of `file` as the body left it.
void timed(const QString &what, double baseline, const QString &file,
           const std::function<void()> &body)
{
    const double s = seconds(body);
    line(qPrintable(what), s, baseline, megabytes(file));
}

// A copy of `from` (the yardstick: the disk's own speed on the same bytes).
double copyTime(const QString &from, const QString &to)
{
    // The old file is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(to);
    return seconds([&] { QFile::copy(from, to); });
}

void sqlitePart(const QString &folder, int level)
{
    const QString source = QDir(folder).filePath(QStringLiteral("bench.db"));
    if (!QFileInfo::exists(source)) {
        std::fprintf(stderr, "no %s: run bench_dataset first\n", qPrintable(source));
        return;
    }
    // The XXXXXX template gives a unique folder inside the database folder, so the baseline copy
    // and the steps read and write the same disk.
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral("maintenance-XXXXXX")));
    const QString database = work.filePath(QStringLiteral("crm.db"));
    const double baseline = copyTime(source, database);
    std::printf("SQLite, %s\n", qPrintable(source));
    line("copy of the database file (baseline)", baseline, baseline, megabytes(database));

    const QString plain = work.filePath(QStringLiteral("backup.Zbk"));
    timed(QStringLiteral("backup: online copy (.Zbk)"), baseline, plain,
          [&] { maintenance::copyDatabase(database, plain); });
    const QString archive = work.filePath(QStringLiteral("backup.Jbk"));
    timed(QStringLiteral("backup: into the archive, level %1 (.Jbk)").arg(level), baseline, archive,
          [&] { maintenance::moveIntoArchive(plain, archive, level); });
    const QString unpacked = work.filePath(QStringLiteral("backup.Zbk.part"));
    timed(QStringLiteral("restore: out of the archive"), baseline, unpacked,
          [&] { maintenance::extractEntry(archive, QStringLiteral("backup.Zbk"), unpacked); });
    timed(QStringLiteral("restore: copy, check and swap in"), baseline, database,
          [&] { maintenance::restoreDatabaseFile(unpacked, database); });
    const double before = megabytes(database);
    timed(QStringLiteral("compaction"), baseline, database,
          [&] { maintenance::compactDatabase(database); });
    std::printf("%-44s %8.1f MB -> %.1f MB\n", "  database file", before, megabytes(database));

    // The same after a quarter of the contacts are deleted.
    {
        data::Connection connection;
        connection.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + database);
        connection.open();
        // Num % 4 = 0 picks every fourth contact number; over 400 000 consecutive numbers that is
        // 100 000 rows.
        connection.exec(QStringLiteral("DELETE FROM \"LinkMan\" WHERE \"Num\" % 4 = 0")).finish();
    }
    // The size right after the delete, so the next row shows how much compaction gives back.
    const double thinned = megabytes(database);
    timed(QStringLiteral("compaction after deleting 1/4 of the contacts"), baseline, database,
          [&] { maintenance::compactDatabase(database); });
    std::printf("%-44s %8.1f MB -> %.1f MB\n", "  database file", thinned, megabytes(database));
}

// Uses the server database that ensureServerBenchDatabase makes once. There is no database file to
// copy here, so the baseline is a copy of the dump that is timed first.
void postgresPart(const QString &conninfo, const QString &folder, int level)
{
    const data::DataLink link =
        ensureServerBenchDatabase(conninfo, QDir(folder).filePath(QStringLiteral("Connect-pg.udl")));
    const QString name = link.initialCatalog;
    data::Connection bench;
    bench.setConnectionString(link.toConnectionString());
    bench.open();
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral("maintenance-XXXXXX")));
    std::printf("PostgreSQL, database %s\n", qPrintable(name));
    const QString plain = work.filePath(QStringLiteral("backup.Zbk"));
    const double dump = seconds([&] { maintenance::dumpDatabase(bench, plain); });
    const double baseline = copyTime(plain, work.filePath(QStringLiteral("copy.Zbk")));
    line("copy of the dump file (baseline)", baseline, baseline, megabytes(plain));
    line("backup, compress 0: pg_dump (.Zbk)", dump, baseline, megabytes(plain));
    // A second copy of the dump is kept for the pg_restore timing, since the archive step is
    // handed plain itself.
    const QString keep = work.filePath(QStringLiteral("keep.Zbk"));
    QFile::copy(plain, keep);
    const QString archive = work.filePath(QStringLiteral("backup.Jbk"));
    const double pack = seconds([&] { maintenance::moveIntoArchive(plain, archive, level); });
    // This backup is the dump plus the packing, so its time adds both: a 4 s dump and 2 s of
    // packing print 6 s.
    line(qPrintable(
             QStringLiteral("backup, compress 1: + archive, level %1 (.Jbk)").arg(level)),
         dump + pack, baseline, megabytes(archive));
    // The size printed is that of the file restored from, not of the database.
    timed(QStringLiteral("restore from the .Zbk: pg_restore"), baseline, keep,
          [&] { maintenance::restoreDatabase(bench, keep); });
    const QString unpacked = work.filePath(QStringLiteral("backup.Zbk.part"));
    timed(QStringLiteral("restore from the .Jbk: unpack + pg_restore"), baseline, archive, [&] {
        maintenance::extractEntry(archive, QStringLiteral("backup.Zbk"), unpacked);
        maintenance::restoreDatabase(bench, unpacked);
    });
    bench.open();
    // clientCount returns 0 when the table cannot be read, so 100000 here shows the restores
    // brought the data back.
    std::printf("%-44s %8d clients\n", "  after the restores", clientCount(bench));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    addBenchDatabaseOption(parser);
    // The default is CRM_TEST_PG with any "dbname=postgres" taken out, because serverLink names
    // the database itself. When the variable is unset, the default is empty.
    parser.addOption(
        {QStringLiteral("pg"), QStringLiteral("PostgreSQL server (libpq conninfo without dbname)"),
         QStringLiteral("CONNINFO"),
         qEnvironmentVariable("CRM_TEST_PG").remove(QStringLiteral("dbname=postgres"))});
    parser.addOption({QStringLiteral("level"), QStringLiteral("archive level 0-5"),
                      QStringLiteral("N"), QStringLiteral("3")});
    parser.process(app);
    // Read without benchDatabaseFolder's check: sqlitePart looks for bench.db itself and skips
    // only its own part.
    const QString folder = parser.value(QStringLiteral("db"));
    const int level = parser.value(QStringLiteral("level")).toInt();
    // Any exception, such as data::Error from ensureServerBenchDatabase, ends the run with its
    // message and code 1. The SQLite part runs first, so its rows are printed even when the server
    // part fails.
    try {
        sqlitePart(folder, level);
        // simplified tidies the spaces left behind by the removal, so "host=h  port=5432 " becomes
        // "host=h port=5432".
        const QString conninfo = parser.value(QStringLiteral("pg")).simplified();
        if (conninfo.isEmpty())
            std::printf("PostgreSQL: no server (--pg or CRM_TEST_PG)\n");
        else
            postgresPart(conninfo, folder, level);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
