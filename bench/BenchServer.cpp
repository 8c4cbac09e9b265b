/*
 * Turns a libpq conninfo string into PostgreSQL data links and makes sure the benchmark database
 * on the server holds the expected rows. When it does not, the database is filled by running
 * lumora-crm-initdb. serverLink is used twice: once for the check against lumora_bench, and once
 * pointed at the postgres database for the CREATE DATABASE step.
 */
#include "BenchServer.h"

#include "Error.h"

#include <QProcess>
#include <QSqlQuery>

#include <cstdio>

data::DataLink serverLink(const QString &conninfo, const QString &database)
{
    data::DataLink link;
    link.provider = QStringLiteral("PostgreSQL");
    // Each space-separated pair is cut at its first '=', so "password=a=b" gives the key password
    // and the value a=b. Keys other than the four below, such as dbname, are ignored.
    for (const QString &pair : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        const QString value = pair.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            link.dataSource = value;
        else if (key == QLatin1String("port"))
            link.port = value;
        else if (key == QLatin1String("user"))
            link.userId = value;
        else if (key == QLatin1String("password"))
            link.password = value;
    }
    link.initialCatalog = database;
    return link;
}

int clientCount(data::Connection &connection)
{
    // Any exception, such as a missing table, is turned into 0, which ensureServerBenchDatabase
    // treats as data to be rebuilt.
    try {
        QSqlQuery query = connection.exec(QStringLiteral("SELECT COUNT(*) FROM \"ClientData\""));
        return query.next() ? query.value(0).toInt() : 0;
    } catch (const std::exception &) {
        return 0;
    }
}

data::DataLink ensureServerBenchDatabase(const QString &conninfo, const QString &udl)
{
    const QString name = QStringLiteral("lumora_bench");
    const data::DataLink link = serverLink(conninfo, name);
    data::Connection bench;
    bench.setConnectionString(link.toConnectionString());
    // Only open can throw here, because clientCount catches its own errors; the catch then creates
    // the database through postgres. A count other than 100000 falls through to the refill without
    // creating anything.
    try {
        bench.open();
        if (clientCount(bench) == 100000) {
            link.writeFile(udl);
            return link;
        }
    } catch (const std::exception &) {
        data::Connection server;
        server.setConnectionString(serverLink(conninfo, QStringLiteral("postgres")).toConnectionString());
        server.open();
        // Naming template0 lets the UTF8 encoding be chosen whatever encoding template1 has.
        server.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(name)).finish();
    }
    std::printf("creating 100000 clients with 400000 contacts on the server ...\n");
    std::fflush(stdout);
    // Closed so that this process holds no session on the database while the external tool writes
    // to it.
    bench.close();
    const int code = QProcess::execute(
        QStringLiteral(LUMORA_INITDB),
        {QStringLiteral("--postgres"), conninfo + QStringLiteral(" dbname=") + name, QStringLiteral("--udl"), udl,
         QStringLiteral("--demo"),
         QStringLiteral("100000"), QStringLiteral("--contacts"), QStringLiteral("400000"), QStringLiteral("--force")});
    // Any nonzero result becomes a data::Error, including QProcess::execute's -2 (the tool could
    // not start) and -1 (it crashed).
    if (code != 0)
        throw data::Error(QStringLiteral("lumora-crm-initdb failed (%1)").arg(code));
    return link;
}
