/*
 * Registers the shared --db option and, once parsing is done, checks that the chosen folder holds
 * the Connect.udl data-link file that bench_dataset writes. The option has to be added before the
 * parser processes the arguments, and the folder can only be read after that.
 */
#include "BenchDatabase.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

void addBenchDatabaseOption(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("db"), QStringLiteral("folder of the SQLite benchmark database"),
                      QStringLiteral("DIR"), QDir::current().filePath(QStringLiteral("bench-data"))});
}

QString benchDatabaseFolder(const QCommandLineParser &parser)
{
    const QString folder = parser.value(QStringLiteral("db"));
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Connect.udl")))) {
        std::fprintf(stderr, "no database in %s: run bench_dataset first\n", qPrintable(folder));
        return QString();
    }
    return folder;
}
