// Opening the client dataset against a plain forward-only read of the same
// rows, memory per row, and one move of the client dataset with its detail
// datasets following, on an SQLite database made by lumora-crm-initdb.
//
//   bench_dataset [--clients N] [--contacts M] [--db FILE] [--moves K]

#include "DM.h"
#include "Dataset.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

namespace {

// Runs body the given number of times and keeps the fastest wall-clock time in milliseconds, so a
// run slowed by cold caches or scheduling is not counted.
double bestOf(int runs, const std::function<void()> &body)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Blocks in the heap's arenas and those it mapped on their own (large ones).
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Runs the init tool only when bench.db or the stamp for this exact size is missing. For example,
// 100000 clients and 400000 contacts need bench.100000.400000 next to bench.db. The stamp is
// written only after the tool succeeds, so an interrupted build is made again on the next run.
void ensureDatabase(const QString &folder, int clients, int contacts)
{
    const QString db = QDir(folder).filePath(QStringLiteral("bench.db"));
    const QString stamp = QDir(folder).filePath(QStringLiteral("bench.%1.%2").arg(clients).arg(contacts));
    if (QFileInfo::exists(db) && QFileInfo::exists(stamp))
        return;
    QDir().mkpath(folder);
    std::printf("creating %d clients with %d contacts ...\n", clients, contacts);
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    const int code = QProcess::execute(QStringLiteral(LUMORA_INITDB),
                                       {QStringLiteral("--sqlite"), db, QStringLiteral("--udl"),
                                        QDir(folder).filePath(QStringLiteral("Connect.udl")),
                                        QStringLiteral("--demo"), QString::number(clients),
                                        QStringLiteral("--contacts"), QString::number(contacts),
                                        QStringLiteral("--force")});
    if (code != 0) {
        std::fprintf(stderr, "lumora-crm-initdb failed (%d)\n", code);
        // Ends the whole program, because no later measurement can run without the database.
        std::exit(1);
    }
    std::printf("  made in %.1f s\n", timer.elapsed() / 1000.0);
    // Opening the stamp for writing creates it empty; only its existence is checked later.
    QFile(stamp).open(QIODevice::WriteOnly);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("clients"), QStringLiteral("clients in the database"), QStringLiteral("N"),
                      QStringLiteral("100000")});
    parser.addOption({QStringLiteral("contacts"), QStringLiteral("contacts in the database"), QStringLiteral("M"),
                      QStringLiteral("400000")});
    parser.addOption({QStringLiteral("db"), QStringLiteral("folder of the benchmark database"),
                      QStringLiteral("DIR"), QDir::current().filePath(QStringLiteral("bench-data"))});
    parser.addOption({QStringLiteral("moves"), QStringLiteral("client moves to time"), QStringLiteral("K"),
                      QStringLiteral("2000")});
    parser.process(app);
    const QString folder = parser.value(QStringLiteral("db"));
    ensureDatabase(folder, parser.value(QStringLiteral("clients")).toInt(),
                   parser.value(QStringLiteral("contacts")).toInt());

    data::Connection connection;
    // Connect.udl is named without a folder, so the working directory set here is where it is
    // looked for.
    connection.setWorkingDirectory(folder);
    connection.setConnectionString(QStringLiteral("FILE NAME=Connect.udl"));
    connection.open();
    const QString sql = QStringLiteral("select * from \"ClientData\"");

    qint64 plainRows = 0;
    // The yardstick: a forward-only query that copies each value into one reused vector. It pays
    // for fetching and converting rows but keeps nothing.
    const double plain = bestOf(5, [&] {
        QSqlQuery query(connection.database());
        query.setForwardOnly(true);
        query.exec(sql);
        const int columns = query.record().count();
        std::vector<QVariant> sink(columns);
        plainRows = 0;
        while (query.next()) {
            for (int i = 0; i < columns; ++i)
                sink[i] = query.value(i);
            ++plainRows;
        }
    });

    data::Dataset clients(&connection, QStringLiteral("ADODataSet1"));
    clients.setCommandText(sql);
    // Closing first makes every timed open read all the rows again.
    const double open = bestOf(5, [&] {
        clients.close();
        clients.open();
    });
    // Clearing the sort first means each run changes the order from none to ID ASC, instead of
    // setting the same value twice.
    const double sort = bestOf(3, [&] {
        clients.setSort(QString());
        clients.setSort(QStringLiteral("ID ASC"));
    });
    clients.close();
    // Handing freed memory back to the system first lets the difference between the two readings
    // measure what open keeps.
    malloc_trim(0);
    const size_t before = heapInUse();
    clients.open();
    const size_t after = heapInUse();
    // std::max prevents a division by zero on an empty table. For example, 80 000 000 bytes over
    // 100 000 rows prints 800 B.
    const double bytesPerRow = double(after - before) / std::max(1, clients.recordCount());
    clients.close();
    connection.close();

    // The data module itself: the client dataset with its four details (and the order lines).
    TDM1 dm(nullptr, folder);
    // If the data module could not open the client dataset there is nothing to move through, so
    // the program exits with 1.
    if (!dm.ADODataSet1->isActive())
        return 1;
    // Capped at one fewer than the row count so that next never goes past the last row: asking for
    // 2000 moves over 500 rows gives 499 moves.
    const int moves = std::min(parser.value(QStringLiteral("moves")).toInt(), dm.ADODataSet1->recordCount() - 1);
    dm.ADODataSet1->first();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < moves; ++i)
        dm.ADODataSet1->next();
    const double perNext = timer.nsecsElapsed() / 1e6 / moves;
    // The fixed seed gives the same random rows on every run, so jump times can be compared
    // between runs.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> anywhere(0, dm.ADODataSet1->recordCount() - 1);
    timer.restart();
    for (int i = 0; i < moves; ++i)
        dm.ADODataSet1->moveTo(anywhere(random));
    const double perJump = timer.nsecsElapsed() / 1e6 / moves;

    std::printf("\n%-52s %10s\n", "measure (best of runs)", "value");
    std::printf("%-52s %10lld\n", "client rows", plainRows);
    std::printf("%-52s %8.1f ms\n", "plain forward-only QSqlQuery loop", plain);
    std::printf("%-52s %8.1f ms\n", "Dataset::open of ADODataSet1", open);
    // A ratio of 1.5 or less means opening the dataset costs at most half again as much as the
    // plain read of the same rows.
    std::printf("%-52s %8.2f x   (target <= 1.5)\n", "  ratio open / plain loop", open / plain);
    std::printf("%-52s %8.1f ms\n", "in-memory sort \"ID ASC\"", sort);
    std::printf("%-52s %8.0f B\n", "heap per client row", bytesPerRow);
    std::printf("%-52s %8.3f ms  (target < 2)\n", "move to next client, details following", perNext);
    std::printf("%-52s %8.3f ms\n", "move to a random client, details following", perJump);
    return 0;
}
