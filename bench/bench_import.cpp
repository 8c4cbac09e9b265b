// Importing clients with their contacts from an .xlsx file: reading the sheet
// as the import window does (counting its rows, keeping the preview), checking
// it, and importing it in one transaction, against the plain loop of prepared
// INSERTs that writes the same rows without any check. Each side gets a fresh
// database of its own. The import reads the sheet row by row, so its peak
// resident memory should hardly grow with the sheet: it is measured for each
// size from the memory resident just before the import.
//
//   bench_import [--clients N,N,...] [--contacts-per-client K] [--pg CONNINFO]
//
// By default sheets of 10 000 and 50 000 clients. With --pg the runs use that
// PostgreSQL database instead (its tables are created again by
// lumora-crm-initdb --force).

#include "BenchMemory.h"
#include "ClientImport.h"
#include "DM.h"
#include "ProgramFolder.h"
#include "SheetFile.h"
#include "SpreadsheetWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Returns the milliseconds since the last start or restart and restarts the timer, so consecutive
// calls time consecutive steps.
double msSince(QElapsedTimer &timer)
{
    const double ms = timer.nsecsElapsed() / 1e6;
    timer.restart();
    return ms;
}

// Builds a fresh database with lumora-crm-initdb: either the SQLite file crm.db in folder or the
// PostgreSQL database pg, plus the Connect.udl link in folder that both kinds are opened through.
// The admin password is passed in the tool's environment. If the tool does not finish within 120
// seconds or exits nonzero, its stderr is printed and the function returns false.
bool createDatabase(const QString &folder, const QString &pg)
{
    QStringList arguments = pg.isEmpty()
                                ? QStringList{QStringLiteral("--sqlite"), QDir(folder).filePath(QStringLiteral("crm.db"))}
                                : QStringList{QStringLiteral("--postgres"), pg};
    arguments << QStringLiteral("--udl") << QDir(folder).filePath(QStringLiteral("Connect.udl"))
              << QStringLiteral("--admin") << QStringLiteral("admin") << QStringLiteral("--force");
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUMORA_ADMIN_PASSWORD"), QStringLiteral("bench"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(LUMORA_INITDB), arguments);
    if (!tool.waitForFinished(120000) || tool.exitCode() != 0) {
        std::fprintf(stderr, "lumora-crm-initdb failed: %s\n", tool.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The client values line up with the first eight of kHeadings and the contact values with the last
// four, so client + contact makes one full sheet row.
struct Sample
{
    QVariantList client;  // 公司名称 … 公司概况
    QVariantList contact; // 联系人 … 生日
};

const QStringList kHeadings = {QStringLiteral("代号"), QStringLiteral("公司名称"), QStringLiteral("客户等级"),
                               QStringLiteral("客户类型"), QStringLiteral("联系地址"), QStringLiteral("邮编"),
                               QStringLiteral("联系电话"), QStringLiteral("电子邮件"), QStringLiteral("联系人"),
                               QStringLiteral("职务"), QStringLiteral("手机"), QStringLiteral("生日")};

// Builds values from the two numbers alone. For example, sample(42, 1) gives the code K000042, the
// company 测试客户42有限公司, and a mobile number of 139 followed by 421 padded to eight digits. The
// client part depends only on client, so every contact row of a client repeats the same client
// columns.
Sample sample(int client, int contact)
{
    return {{QStringLiteral("K%1").arg(client, 6, 10, QLatin1Char('0')), QStringLiteral("测试客户%1有限公司").arg(client),
             QStringLiteral("★★★"), QStringLiteral("类型%1").arg(client % 7),
             QStringLiteral("北京市海淀区中关村大街%1号").arg(client), QStringLiteral("100080"),
             QStringLiteral("010-6%1").arg(client, 7, 10, QLatin1Char('0')), QStringLiteral("k%1@example.cn").arg(client)},
            {QStringLiteral("联系人%1-%2").arg(client).arg(contact), QStringLiteral("经理"),
             QStringLiteral("139%1").arg(client * 10 + contact, 8, 10, QLatin1Char('0')), QDate(1980, 1, 1).addDays(client % 9000)}};
}

// The baseline: the same rows through two prepared INSERTs in one transaction.
double plainInsertLoop(data::Connection &connection, int clients, int perClient)
{
    QElapsedTimer timer;
    timer.start();
    QSqlDatabase db = connection.database();
    db.transaction();
    QSqlQuery client(db), contact(db);
    client.prepare(QStringLiteral("INSERT INTO \"ClientData\" (\"ID\",\"CoName\",\"ClientTier\",\"ClientTypes\",\"Address\","
                                  "\"Postalcode\",\"TEL\",\"EMail\") VALUES (?,?,?,?,?,?,?,?)"));
    contact.prepare(QStringLiteral("INSERT INTO \"LinkMan\" (\"ClientName\",\"LinkManID\",\"Duty\",\"MobileTEL\",\"Birthday\")"
                                   " VALUES (?,?,?,?,?)"));
    for (int c = 0; c < clients; ++c) {
        const Sample s = sample(c, 0);
        for (int i = 0; i < s.client.size(); ++i)
            client.bindValue(i, i == 5 ? QVariant(s.client.at(i).toInt()) : s.client.at(i));
        if (!client.exec())
            qFatal("%s", qPrintable(client.lastError().text()));
        for (int k = 0; k < perClient; ++k) {
            const Sample p = sample(c, k);
            // The contact's ClientName is client column 1, the company name, which ties the
            // contact to its client.
            contact.bindValue(0, s.client.at(1));
            for (int i = 0; i < p.contact.size(); ++i)
                contact.bindValue(i + 1, i == 3 ? QVariant(p.contact.at(i).toDate().toString(Qt::ISODate)) : p.contact.at(i));
            if (!contact.exec())
                qFatal("%s", qPrintable(contact.lastError().text()));
        }
    }
    db.commit();
    return msSince(timer);
}

// Writes the heading row and then one row per contact, so 10 000 clients with 2 contacts each give
// 20 001 rows.
void writeSheet(const QString &path, int clients, int perClient)
{
    SpreadsheetWriter writer(path, QStringLiteral("客户资料"));
    QVariantList headings;
    for (const QString &h : kHeadings)
        headings << h;
    writer.writeRow(headings);
    for (int c = 0; c < clients; ++c) {
        for (int k = 0; k < perClient; ++k) {
            const Sample s = sample(c, k);
            writer.writeRow(s.client + s.contact);
        }
    }
    writer.close();
}

// One sheet size: the baseline and the import, each on its own new database.
// False when something failed or the import did not add every row.
bool benchmark(const QString &workPath, int clients, int perClient, const QString &pg)
{
    const QDir work(workPath);
    const QString sheetPath = work.filePath(QStringLiteral("clients-%1.xlsx").arg(clients));
    QElapsedTimer timer;
    timer.start();
    writeSheet(sheetPath, clients, perClient);
    std::printf("\n== sheet of %d clients x %d contacts written in %.0f ms (%lld KB)\n", clients, perClient,
                msSince(timer), qint64(QFileInfo(sheetPath).size() / 1024));

    // The baseline and the import each get their own folder and a freshly created database, so
    // neither one sees the other's rows.
    const QString baseFolder = work.filePath(QStringLiteral("baseline-%1").arg(clients));
    QDir().mkpath(baseFolder);
    if (!createDatabase(baseFolder, pg))
        return false;
    double baseline = 0;
    {
        // The scope closes the baseline connection before the import's data module opens its own.
        data::Connection connection;
        connection.setWorkingDirectory(baseFolder);
        connection.setConnectionString(QStringLiteral("FILE NAME=Connect.udl"));
        connection.open();
        baseline = plainInsertLoop(connection, clients, perClient);
        connection.close();
    }

    const QString importFolder = work.filePath(QStringLiteral("import-%1").arg(clients));
    QDir().mkpath(importFolder);
    if (!createDatabase(importFolder, pg))
        return false;
    // Created before the first memory reading, so the data module's own memory counts in the
    // starting figure rather than in the import's growth.
    TDM1 dm(nullptr, importFolder);
    const double residentBefore = residentMegabytes();
    // After this reset, VmHWM is the peak of the reading, checking and importing alone. If the
    // reset is refused, the printed note says the peak covers the whole process.
    const bool peakReset = resetPeakResident();
    timer.restart();
    const SheetFile preview = readSheetFile(sheetPath, {}, 1 + 20); // the headings and the window's preview
    // A sheet that cannot be read ends this size with false before any import is built.
    if (!preview.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(preview.error));
        return false;
    }
    const double reading = msSince(timer);
    ClientImport import(SheetSource{sheetPath});
    import.check();
    const double checking = msSince(timer);
    int progressCalls = 0;
    // The callback counts its calls and always returns true, because the counter is above 0 once
    // incremented.
    const ImportSummary summary = import.run([&](int, int) { return ++progressCalls > 0; });
    const double importing = msSince(timer);
    const double peak = residentMegabytes("VmHWM");

    // The total covers reading and the run, not the separate check call.
    const double total = reading + importing;
    std::printf("%s\n", pg.isEmpty() ? "SQLite" : "PostgreSQL");
    std::printf("baseline, plain insert loop:   %8.0f ms\n", baseline);
    std::printf("import: read the sheet         %8.0f ms (%lld rows counted, the first kept)\n", reading,
                qint64(preview.rowCount));
    std::printf("        check (preview step)   %8.0f ms\n", checking);
    std::printf("        check and write        %8.0f ms (%d progress calls)\n", importing, progressCalls);
    // Five seconds for ten thousand clients, and so in proportion for other sheets.
    const double target = 5000.0 * clients / 10000;
    // The target grows in proportion to the sheet: 50 000 clients must finish in under 25 000 ms.
    std::printf("        read + import          %8.0f ms  = %.1f x baseline  (target < %.0f ms: %s)\n", total,
                total / baseline, target, total < target ? "met" : "MISSED");
    std::printf("added %d clients, %d contacts; %d problems\n", summary.clientsAdded, summary.contactsAdded,
                int(summary.problems.size()));
    std::printf("resident memory: %.1f MB before the import, peak %.1f MB while reading, checking and importing"
                " (%+.1f MB)%s\n",
                residentBefore, peak, peak - residentBefore,
                peakReset ? "" : " [the peak could not be reset: it is the process's since its start]");
    // Success means every row was added; with 10 000 clients and 2 contacts each, that is 10 000
    // clients and 20 000 contacts. Problems alone do not fail the run.
    return summary.clientsAdded == clients && summary.contactsAdded == clients * perClient;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("clients"), QStringLiteral("clients in the sheet, one run per size"),
                      QStringLiteral("N,N,..."), QStringLiteral("10000,50000")});
    parser.addOption({QStringLiteral("contacts-per-client"), QStringLiteral("contacts of each client"), QStringLiteral("K"),
                      QStringLiteral("2")});
    parser.addOption({QStringLiteral("pg"), QStringLiteral("a PostgreSQL database (libpq conninfo) instead of SQLite files"),
                      QStringLiteral("CONNINFO")});
    parser.process(app);
    const int perClient = parser.value(QStringLiteral("contacts-per-client")).toInt();
    const QString pg = parser.value(QStringLiteral("pg"));

    QTemporaryDir work;
    // All sheets and databases live under this temporary folder, which is removed when main
    // returns.
    ProgramFolder::setPath(work.path());
    bool ok = true;
    // Each comma-separated size is run separately. An entry such as "abc" or "0" stops the program
    // with code 2 at that point, after the earlier sizes have already printed.
    for (const QString &size : parser.value(QStringLiteral("clients")).split(QLatin1Char(','))) {
        const int clients = size.toInt();
        if (clients <= 0) {
            std::fprintf(stderr, "not a number of clients: %s\n", qPrintable(size));
            return 2;
        }
        // benchmark is called first so that a failed size does not skip the ones after it; ok only
        // remembers whether any size failed.
        ok = benchmark(work.path(), clients, perClient, pg) && ok;
    }
    return ok ? 0 : 1;
}
