// The program's start on a large database: from process start to the login
// dialog on screen (offscreen), and the resident memory at that moment,
// against a baseline process in the same run that only opens the database and
// the client dataset with its four details. Then the first opening of each
// list window. Every figure comes from a fresh child process.
//
//   QT_QPA_PLATFORM=offscreen bench_startup [--db DIR] [--pg CONNINFO] [--runs N]
//
// The SQLite database is bench_dataset's (run that first). With --pg the same
// demonstration data is made once on that server (see BenchServer.h).

#include "BenchDatabase.h"
#include "BenchMemory.h"
#include "BenchServer.h"
#include "DM.h"
#include "Load.h"
#include "LoginSession.h"
#include "Main.h"
#include "MessageBoxPrompt.h"
#include "ProgramFolder.h"
#include "Prompt.h"
#include "Startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// The child's answer: the wall clock at the moment measured and the memory then.
[[noreturn]] void report(const char *extra = "")
{
    std::printf("AT %lld RSS %.1f %s\n", QDateTime::currentMSecsSinceEpoch(), residentMegabytes(), extra);
    std::fflush(stdout);
    // Tearing the windows down is not what is measured.
    _exit(0);
}

// Watches for the login dialog's first show.
class LoginShown : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TLoadForm *>(watched))
            report();
        return false;
    }
};

int childProgram(QApplication &app)
{
    configureApplication();
    MessageBoxPrompt prompt;
    Prompt::install(&prompt);
    LoginShown watch;
    app.installEventFilter(&watch);
    Startup startup;
    startup.createAll(true);
    startup.main->show();
    QTimer::singleShot(60000, [] {
        std::fprintf(stderr, "the login dialog never showed\n");
        _exit(2);
    });
    return QApplication::exec();
}

int childBaseline()
{
    data::Connection connection;
    connection.setWorkingDirectory(QDir::currentPath());
    connection.setConnectionString(QStringLiteral("FILE NAME=Connect.udl"));
    connection.open();
    const auto table = [&](const char *name) {
        auto *d = new data::Dataset(&connection, QString::fromLatin1(name), &connection);
        d->setCommandText(QStringLiteral("select * from ") + data::Dialect::quote(QString::fromUtf8(name)));
        return d;
    };
    data::Dataset *clients = table("ClientData");
    const QStringList link = {QStringLiteral("CoName")};
    const QStringList linked = {QStringLiteral("ClientName")};
    for (const char *detail : {"LinkMan", "ClientVisit", "ProductSell", "ClientBespeak"})
        table(detail)->setMasterLink(clients, link, linked);
    for (data::Dataset *d : connection.findChildren<data::Dataset *>())
        d->open();
    clients->setSort(QStringLiteral("ID ASC"));
    report();
}

// Logged in as no one in particular: the windows only need the data module.
int childWindows(const QStringList &codes)
{
    MessageBoxPrompt prompt;
    Prompt::install(&prompt);
    Startup startup;
    startup.createAll(false);
    LoginSession.loggedIn = true;
    LoginSession.rights.fill(true);
    startup.main->resize(1400, 900);
    startup.main->show();
    QApplication::processEvents();
    QByteArray line;
    for (const QString &code : codes) {
        QElapsedTimer timer;
        timer.start();
        startup.main->ShowWindows(code.toInt());
        QApplication::processEvents();
        line += QByteArray::number(code.toInt()) + ':' + QByteArray::number(timer.nsecsElapsed() / 1e6, 'f', 0) + ' ';
    }
    report(line.constData());
}

struct Sample
{
    double ms = 0;
    double rss = 0;
    QString extra;
};

Sample runChild(const QString &folder, const QStringList &arguments)
{
    QProcess child;
    child.setWorkingDirectory(folder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(180000);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString last = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QStringLiteral("AT ")).value(0);
    const QStringList words = last.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (child.exitCode() != 0 || words.size() < 4) {
        std::fprintf(stderr, "child %s failed: %s\n", qPrintable(arguments.join(QLatin1Char(' '))), qPrintable(out));
        std::exit(1);
    }
    return {double(words.at(1).toLongLong() - started), words.at(3).toDouble(), words.mid(4).join(QLatin1Char(' '))};
}

Sample bestOf(int runs, const QString &folder, const QStringList &arguments)
{
    Sample best;
    best.ms = 1e300;
    for (int i = 0; i < runs; ++i) {
        const Sample s = runChild(folder, arguments);
        if (s.ms < best.ms)
            best = s;
    }
    return best;
}

QString ensurePostgres(const QString &conninfo)
{
    const QString folder = QDir::current().filePath(QStringLiteral("bench-data-pg"));
    QDir().mkpath(folder);
    ensureServerBenchDatabase(conninfo, QDir(folder).filePath(QStringLiteral("Connect.udl")));
    return folder;
}

void measure(const char *kind, const QString &folder, int runs)
{
    const Sample baseline = bestOf(runs, folder, {QStringLiteral("--child"), QStringLiteral("baseline")});
    const Sample program = bestOf(runs, folder, {QStringLiteral("--child"), QStringLiteral("program")});
    const QStringList codes = {QStringLiteral("51"), QStringLiteral("62"), QStringLiteral("52"),
                               QStringLiteral("53"), QStringLiteral("63")};
    const Sample windows = runChild(folder, {QStringLiteral("--child"), QStringLiteral("windows"),
                                             QStringLiteral("--codes"), codes.join(QLatin1Char(','))});

    std::printf("\n%s (best of %d)\n", kind, runs);
    std::printf("%-44s %10s %10s %8s\n", "", "program", "baseline", "ratio");
    std::printf("%-44s %8.0f ms %7.0f ms %7.2f x  (targets <= 1500 ms, <= 1.3 x)\n", "start to login dialog",
                program.ms, baseline.ms, program.ms / baseline.ms);
    std::printf("%-44s %8.0f MB %7.0f MB %7.2f x  (target <= 250 MB)\n", "resident memory then", program.rss,
                baseline.rss, program.rss / baseline.rss);
    std::printf("first opening of a list window (51 clients, 62 contacts, 52 visits, 53 appointments, 63 sales),"
                " ms, target <= 1500 each:\n  %s\n",
                qPrintable(windows.extra));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    addBenchDatabaseOption(parser);
    parser.addOption({QStringLiteral("pg"), QStringLiteral("also on this PostgreSQL server (libpq conninfo)"),
                      QStringLiteral("CONNINFO")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("runs of each process"), QStringLiteral("N"),
                      QStringLiteral("3")});
    parser.addOption({QStringLiteral("child"), QStringLiteral("internal"), QStringLiteral("MODE")});
    parser.addOption({QStringLiteral("codes"), QStringLiteral("internal"), QStringLiteral("LIST")});
    parser.process(app);

    if (parser.isSet(QStringLiteral("child"))) {
        // The settings file goes to a folder of its own, not beside the benchmark.
        static QTemporaryDir programFolder;
        ProgramFolder::setPath(programFolder.path());
        const QString mode = parser.value(QStringLiteral("child"));
        if (mode == QLatin1String("program"))
            return childProgram(app);
        if (mode == QLatin1String("baseline"))
            return childBaseline();
        return childWindows(parser.value(QStringLiteral("codes")).split(QLatin1Char(',')));
    }

    const QString folder = benchDatabaseFolder(parser);
    if (folder.isEmpty())
        return 1;
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    measure("SQLite", folder, runs);
    if (parser.isSet(QStringLiteral("pg")))
        measure("PostgreSQL", ensurePostgres(parser.value(QStringLiteral("pg"))), runs);
    return 0;
}
