/*
 * Finds pg_dump and pg_restore, picks the newest installed version and refuses it when it is older
 * than the server. Each tool runs with the connection's settings, passed as arguments and
 * environment. A dump is written under a .part name, synced and renamed over the target. A restore
 * first lists the dump to check that it holds every schema table, then ends other sessions and
 * closes the program's own connection before pg_restore replaces the objects in one transaction.
 * Tool failures are logged to standard error and reported in one line.
 */
#include "PgTools.h"

#include "Connection.h"
#include "Error.h"
#include "FileSafety.h"
#include "ProgramRunner.h"
#include "Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <mutex>

namespace maintenance {

namespace {

// Guards the override list, which setToolFolders may change from another thread than the one
// searching.
std::mutex foldersLock;
QStringList overriddenFolders;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QStringList candidates(const QString &name)
{
    QStringList folders;
    {
        std::lock_guard lock(foldersLock);
        // Copied under the lock, then searched without it.
        folders = overriddenFolders;
    }
    QStringList found;
    // With no override, PATH and each version folder under /usr/lib/postgresql are searched, and
    // the PATH hit comes first in the list; a named override replaces both.
    if (folders.isEmpty()) {
        const QDir versions(QStringLiteral("/usr/lib/postgresql"));
        for (const QString &version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            folders << versions.filePath(version + QStringLiteral("/bin"));
        const QString onPath = QStandardPaths::findExecutable(name);
        if (!onPath.isEmpty())
            found << onPath;
    }
    for (const QString &folder : folders) {
        const QString program = QStandardPaths::findExecutable(name, {folder});
        if (!program.isEmpty())
            found << program;
    }
    return found;
}

// The libpq settings of the tools: the server of the data-link file, and its
// password in the child's environment only, never on a command line.
struct ToolAccess
{
    QStringList arguments;
    QProcessEnvironment environment;
};

ToolAccess accessOf(const data::Connection &connection)
{
    const data::DataLink &link = connection.link();
    ToolAccess access;
    // --no-password makes the tool fail instead of prompting when no usable password is given;
    // with no data source the host is localhost.
    access.arguments << QStringLiteral("--no-password")
                     << QStringLiteral("--host=") + (link.dataSource.isEmpty()
                                                         ? QStringLiteral("localhost")
                                                         : link.dataSource);
    if (!link.port.isEmpty())
        access.arguments << QStringLiteral("--port=") + link.port;
    if (!link.userId.isEmpty())
        access.arguments << QStringLiteral("--username=") + link.userId;
    // An empty catalog falls back to a fixed database name.
    access.arguments << QStringLiteral("--dbname=") + (link.initialCatalog.isEmpty()
                                                           ? QStringLiteral("CRMS")
                                                           : link.initialCatalog);
    access.environment = QProcessEnvironment::systemEnvironment();
    // An inherited PGPASSWORD is removed, so only the data link's password, if any, reaches the
    // tool.
    access.environment.remove(QStringLiteral("PGPASSWORD"));
    if (!link.password.isEmpty())
        access.environment.insert(QStringLiteral("PGPASSWORD"), link.password);
    // Ten seconds for the connection to the server, so an unreachable server ends the tool rather
    // than the unlimited wait.
    access.environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    access.environment.insert(QStringLiteral("PGAPPNAME"),
                              QStringLiteral("lumora-crm maintenance"));
    return access;
}

// The tool's words for whoever looks into a failure later.
void logToolOutput(const QString &program, const ProgramRun &run)
{
    QTextStream err(stderr);
    err << "lumora-crm: " << QFileInfo(program).fileName() << " failed";
    if (!run.started)
        err << ": " << run.startError;
    err << Qt::endl;
    if (!run.errorOutput.isEmpty())
        err << QString::fromLocal8Bit(run.errorOutput) << Qt::flush;
}

} // namespace

void setToolFolders(const QStringList &folders)
{
    std::lock_guard lock(foldersLock);
    overriddenFolders = folders;
}

int toolMajorVersion(const QString &program)
{
    const ProgramRun run = runProgram(program, {QStringLiteral("--version")});
    if (!run.succeeded())
        return -1;
    // "pg_dump (PostgreSQL) 15.18 (Debian 15.18-0+deb12u1)"; before 10 "9.6.24", taken as 9.
    static const QRegularExpression version(QStringLiteral("\\)\\s+(\\d+)\\."));
    // Example: ") 15.18" captures 15; output with no closing parenthesis before the number gives
    // -1.
    const auto match = version.match(QString::fromLocal8Bit(run.output));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString findTool(const QString &name, int serverMajor)
{
    QString best;
    int bestVersion = -1;
    for (const QString &program : candidates(name)) {
        const int version = toolMajorVersion(program);
        // Strictly greater: of equal versions the first candidate is kept, so with no override a
        // tool on PATH wins a tie.
        if (version > bestVersion) {
            best = program;
            bestVersion = version;
        }
    }
    if (best.isEmpty())
        throw data::Error(
            QStringLiteral("找不到 PostgreSQL 的工具 %1，请安装 postgresql-client。").arg(name));
    // Example: candidates 14 and 16 with server 15 give 16, while 14 alone would throw. An
    // unparsed version (-1) also fails here against any server version of 0 or more.
    if (bestVersion < serverMajor)
        throw data::Error(QStringLiteral("%1 的版本（%2）低于数据库服务器的版本（%3），无法使用；"
                                         "请安装版本 %3 或更新的 postgresql-client。")
                              .arg(name)
                              .arg(bestVersion)
                              .arg(serverMajor));
    return best;
}

int serverMajorVersion(data::Connection &connection)
{
    QSqlQuery query = connection.exec(QStringLiteral("SHOW server_version_num"));
    // No row gives 0, which any tool with a parsed version satisfies.
    const int number = query.next() ? query.value(0).toInt() : 0;
    // 150018 is 15; 90624 (9.6) is 9, as toolMajorVersion counts it.
    return number / 10000;
}

void dumpDatabase(data::Connection &connection, const QString &target)
{
    const QString pgDump = findTool(QStringLiteral("pg_dump"), serverMajorVersion(connection));
    // The dump goes to a .part name beside the target, so a half-written dump never takes the
    // target's name.
    const QString partial = target + QStringLiteral(".part");
    ToolAccess access = accessOf(connection);
    const QStringList arguments =
        QStringList{QStringLiteral("--format=custom"), QStringLiteral("--file=") + partial} +
        access.arguments;
    const ProgramRun run = runProgram(pgDump, arguments, access.environment);
    if (!run.succeeded()) {
        removeQuietly(partial);
        logToolOutput(pgDump, run);
        throw data::Error(
            QStringLiteral("pg_dump 未能备份数据库：%1").arg(run.failureLine(pgDump)));
    }
    try {
        syncFile(partial);
        replaceFile(partial, target);
    } catch (...) {
        removeQuietly(partial);
        throw;
    }
}

void checkDump(const QString &file, const QString &pgRestore)
{
    // --list reads only the dump's table of contents and touches no database.
    const ProgramRun run = runProgram(pgRestore, {QStringLiteral("--list"), file});
    if (!run.succeeded()) {
        logToolOutput(pgRestore, run);
        throw data::Error(QStringLiteral("备份文件“%1”已损坏或不是数据库备份：%2")
                              .arg(shown(file), run.failureLine(pgRestore)));
    }
    // Table of contents lines: "215; 1259 16390 TABLE public ClientData postgres".
    QSet<QString> tables;
    // Captures the sixth field, the table name after the schema, which is ClientData in the
    // example above.
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ TABLE \\S+ (\\S+) "));
    for (const QString &line : QString::fromUtf8(run.output).split(QLatin1Char('\n'))) {
        const auto match = entry.match(line);
        if (match.hasMatch())
            tables.insert(match.captured(1));
    }
    QStringList missing;
    // Names are compared exactly, unlike the case-insensitive check of SQLite copies.
    for (const data::Table &table : data::Schema::tables()) {
        if (!tables.contains(table.name))
            missing << table.name;
    }
    if (!missing.isEmpty())
        throw data::Error(
            QStringLiteral("备份文件“%1”不是本程序数据库的备份（其中没有数据表 %2）。")
                .arg(shown(file), missing.join(QStringLiteral("、"))));
}

void endOtherSessions(data::Connection &connection)
{
    const QString others =
        QStringLiteral("FROM pg_stat_activity WHERE datname = current_database() "
                       "AND pid <> pg_backend_pid()");
    connection.exec(QStringLiteral("SELECT pg_terminate_backend(pid) ") + others).finish();
    // Terminating only signals the sessions; they are gone a moment later.
    for (int i = 0; i < 100; ++i) {
        QSqlQuery query = connection.exec(QStringLiteral("SELECT COUNT(*) ") + others);
        if (!query.next() || query.value(0).toInt() == 0)
            return;
        QThread::msleep(50);
    }
    throw data::Error(
        QStringLiteral("其他工作站与数据库的连接未能结束，请让它们退出本程序后再还原。"));
}

void restoreDatabase(data::Connection &connection, const QString &dump)
{
    const QString pgRestore =
        findTool(QStringLiteral("pg_restore"), serverMajorVersion(connection));
    // Checked before any session is ended, so a bad file changes nothing.
    checkDump(dump, pgRestore);
    // Taken from the connection's link before the connection is closed below.
    ToolAccess access = accessOf(connection);
    endOtherSessions(connection);
    // The program's own session is closed too, since endOtherSessions leaves it open.
    connection.close();
    const QStringList arguments =
        QStringList{QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                    QStringLiteral("--single-transaction")} +
        access.arguments + QStringList{dump};
    const ProgramRun run = runProgram(pgRestore, arguments, access.environment);
    if (!run.succeeded()) {
        logToolOutput(pgRestore, run);
        throw data::Error(QStringLiteral("pg_restore 未能还原数据库，数据库保持原样：%1")
                              .arg(run.failureLine(pgRestore)));
    }
}

} // namespace maintenance
