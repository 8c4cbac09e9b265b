// The main menu's client export on a large database: time and memory to write
// every client to .xlsx and to .csv. Uses the database of bench_dataset (run
// that first).
//
//   bench_export [--db DIR]

#include "BenchDatabase.h"
#include "Connection.h"
#include "TableExport.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

// ru_maxrss is the process's peak resident set since it started, in kilobytes on Linux, and it
// never goes down. The reading after the exports is therefore the peak over both exports and
// everything run before them.
long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    addBenchDatabaseOption(parser);
    parser.process(app);
    const QString folder = benchDatabaseFolder(parser);
    if (folder.isEmpty())
        return 1;
    try {
        data::Connection connection;
        connection.setWorkingDirectory(folder);
        connection.setConnectionString(QStringLiteral("FILE NAME=Connect.udl"));
        connection.open();
        const TableExport *clients = TableExport::ofTag(81);
        // QTemporaryDir removes the folder and both exported files when out goes out of scope,
        // which happens after their sizes are printed.
        QTemporaryDir out;
        // Read before the loop so the final figure shows how far the exports raised the peak above
        // what connecting already needed. If the peak was reached earlier, the two figures are
        // equal.
        const long before = peakResidentKiB();
        for (const char *suffix : {".xlsx", ".csv"}) {
            const QString path = out.filePath(QStringLiteral("clients") + QLatin1String(suffix));
            QElapsedTimer timer;
            timer.start();
            const int rows = clients->write(connection, path);
            const double ms = timer.nsecsElapsed() / 1e6;
            std::printf("%-40s %8d rows %8.0f ms %8.1f MB file\n",
                        qPrintable(QStringLiteral("clients to %1").arg(QLatin1String(suffix))), rows, ms,
                        QFileInfo(path).size() / 1e6);
        }
        std::printf("%-40s %8.1f MB (before the exports: %.1f MB)\n", "peak resident memory",
                    peakResidentKiB() / 1024.0, before / 1024.0);
    } catch (const std::exception &e) {
        // Any exception from connecting or writing ends the run with its message and exit code 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
