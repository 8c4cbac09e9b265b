/*
 * Opens one named QtSql connection, to an SQLite file or a PostgreSQL server, from a data link
 * that is either read from a file or given inline, and runs statements through it. open() reads
 * the link, picks the Dialect and driver, and probes a file database. The opening thread then owns
 * the connection, and database() refuses any other thread. Failures become data::Error with
 * messages that name the database. Transactions nest through a depth counter and a rollback-only
 * flag, which only the outermost level acts on; Transaction binds this to a scope.
 */
#include "Connection.h"

#include "Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>

#include <atomic>

namespace data {

namespace {

// Each Connection registers under its own QtSql name (the prefix, then 1, 2, ...), so clones can
// coexist in QSqlDatabase's registry. The atomic counter keeps connections made on different
// threads from drawing the same number.
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("lumora-%1").arg(++counter);
}

// SQLite's primary result codes for a file that is no database and for a damaged one.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// The sentence for a database file that cannot be used as it is, or an empty
// text for any other error.
QString fileProblem(const QString &file, const QSqlError &error)
{
    // A native code that is not a number gives no sentence; 267, for example, masks to 11 and
    // reads as damaged.
    bool ok = false;
    // Extended codes carry the primary one in their low byte.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok)
        return QString();
    const QString detail = Dialect::errorText(error);
    if (code == kSqliteNotADatabase)
        return QStringLiteral("数据库文件“%1”不是 SQLite 数据库。\n（%2）").arg(file, detail);
    if (code == kSqliteCorrupt)
        return QStringLiteral("数据库文件“%1”已损坏，无法读取；请换用备份的数据库文件。\n（%2）").arg(file, detail);
    return QString();
}

} // namespace

Connection::Connection(QObject *parent)
    : QObject(parent)
    , m_workingDirectory(QDir::currentPath())
    , m_name(nextConnectionName())
{
}

Connection::~Connection()
{
    close();
}

void Connection::setConnectionString(const QString &connectionString)
{
    m_connectionString = connectionString;
}

void Connection::setWorkingDirectory(const QString &directory)
{
    m_workingDirectory = directory;
}

void Connection::checkThread() const
{
    // Only a registered connection is tied to its thread; after close, any thread may open it and
    // then owns it.
    if (m_thread && m_thread != QThread::currentThread() && QSqlDatabase::contains(m_name))
        throw Error(QStringLiteral("%1的连接属于另一个线程，不能在此使用。").arg(databaseDescription()));
}

void Connection::open()
{
    checkThread();
    // Otherwise the link is read again, so an edited data-link file takes effect at the next open
    // after a close.
    if (isOpen())
        return;
    const QString fileKey = QStringLiteral("FILE NAME=");
    if (m_connectionString.startsWith(fileKey, Qt::CaseInsensitive)) {
        // For example, "file name= Connect.udl" with working directory /w reads /w/Connect.udl.
        const QString file = QDir(m_workingDirectory).absoluteFilePath(m_connectionString.mid(fileKey.size()).trimmed());
        m_link = DataLink::readFile(file);
        // A relative database file is beside the data-link file that names it.
        m_linkDirectory = QFileInfo(file).absolutePath();
    } else {
        m_link = DataLink::parse(m_connectionString);
        m_linkDirectory = m_workingDirectory;
        if (m_link.provider.isEmpty())
            throw Error(QStringLiteral("连接字符串没有指定数据提供程序（Provider）。"));
    }
    // Both branches ask the dialect for their driver name, so it is chosen first.
    m_dialect = Dialect::create(m_link.kind());
    if (m_link.isFileDatabase())
        openSqlite();
    else
        openPostgres();
}

void Connection::openSqlite()
{
    if (m_link.dataSource.isEmpty())
        throw Error(QStringLiteral("连接字符串没有指定数据库文件（Data Source）。"));
    const QString path = linkedDatabaseFile();
    // The driver would create a missing file silently; an empty database is
    // never what the user meant.
    if (!QFileInfo::exists(path))
        throw Error(QStringLiteral("找不到数据库文件“%1”。").arg(path));

    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
    db.setDatabaseName(path);
    // Statements wait up to 5000 ms for another workstation's lock; Mode=Read, in any letter case,
    // opens the file read-only.
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    if (m_link.mode.compare(QLatin1String("Read"), Qt::CaseInsensitive) == 0)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    // The driver opens any file; reading the schema is the cheap way to learn
    // at once whether it is a database and whether its first pages are whole.
    QSqlError error;
    if (!db.open()) {
        error = db.lastError();
    } else {
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            error = probe.lastError();
    }
    if (error.isValid()) {
        // The handle is dropped before removeDatabase, which expects no handle left; unregistering
        // lets the next open add the name again.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        const QString problem = fileProblem(path, error);
        throw Error(problem.isEmpty()
                        ? QStringLiteral("无法打开数据库文件“%1”：%2").arg(path, Dialect::errorText(error))
                        : problem);
    }
    // Recorded only after the probe succeeded, so errorMessage names file problems only for a
    // database that is actually open.
    m_databaseFile = path;
    m_thread = QThread::currentThread();
}

QString Connection::linkedDatabaseFile() const
{
    if (!m_link.isFileDatabase() || m_link.dataSource.isEmpty())
        return QString();
    // A relative Data Source such as db/crm.db with link folder /w becomes /w/db/crm.db; an
    // absolute one is unchanged.
    return QDir(m_linkDirectory).absoluteFilePath(m_link.dataSource);
}

QString Connection::serverHost() const
{
    return m_link.dataSource.isEmpty() ? QStringLiteral("localhost") : m_link.dataSource;
}

QString Connection::serverCatalog() const
{
    return m_link.initialCatalog.isEmpty() ? QStringLiteral("CRMS") : m_link.initialCatalog;
}

void Connection::openPostgres()
{
    const QString host = serverHost();
    const QString catalog = serverCatalog();
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
    db.setHostName(host);
    if (!m_link.port.isEmpty())
        db.setPort(m_link.port.toInt());
    db.setDatabaseName(catalog);
    db.setUserName(m_link.userId);
    db.setPassword(m_link.password);
    // connect_timeout is counted in seconds.
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db.open()) {
        const QString message = Dialect::errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw Error(QStringLiteral("无法连接数据库服务器“%1%2”上的数据库“%3”：%4")
                        .arg(host, m_link.port.isEmpty() ? QString() : QLatin1Char(':') + m_link.port,
                             catalog, message));
    }
    // The result is not checked; the connection counts as open either way.
    QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO warning"));
    m_thread = QThread::currentThread();
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    // Emitted while the connection is still open, so listeners can still read through it.
    emit aboutToClose();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_databaseFile.clear();
    // Reset so that the next open starts outside any transaction.
    m_transactionDepth = 0;
    m_rollbackOnly = false;
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

const Dialect &Connection::dialect() const
{
    if (!m_dialect)
        throw Error(QStringLiteral("数据库尚未连接。"));
    return *m_dialect;
}

QSqlDatabase Connection::database() const
{
    checkThread();
    return QSqlDatabase::database(m_name, false);
}

QString Connection::databaseDescription() const
{
    if (m_link.isFileDatabase()) {
        const QString file = m_databaseFile.isEmpty() ? linkedDatabaseFile() : m_databaseFile;
        return QStringLiteral("数据库文件“%1”").arg(file);
    }
    return QStringLiteral("数据库服务器“%1%2”上的数据库“%3”")
        .arg(serverHost(), m_link.port.isEmpty() ? QString() : QLatin1Char(':') + m_link.port, serverCatalog());
}

QString Connection::errorMessage(const QSqlError &error) const
{
    if (m_link.isFileDatabase() && !m_databaseFile.isEmpty()) {
        const QString problem = fileProblem(m_databaseFile, error);
        if (!problem.isEmpty())
            return problem;
    }
    return Dialect::errorText(error);
}

void Connection::requireTables(const QStringList &tables)
{
    open();
    // A server lists tables outside the public schema with their schema's name.
    QStringList present;
    // A server table listed as other.Sort counts as Sort; the comparison below ignores case.
    for (const QString &name : database().tables(QSql::Tables))
        present << name.section(QLatin1Char('.'), -1);
    QStringList missing;
    for (const QString &table : tables) {
        if (!present.contains(table, Qt::CaseInsensitive))
            missing << table;
    }
    if (missing.isEmpty())
        return;
    // When only some tables are missing, they are listed. When all are missing, the file is either
    // empty or belongs to another program's database.
    if (missing.size() < tables.size())
        throw Error(QStringLiteral("%1中缺少本程序的数据表：%2。")
                        .arg(databaseDescription(), missing.join(QStringLiteral("、"))));
    // The driver takes an empty file for an empty database; it is more likely
    // a file made by hand or a failed copy.
    if (m_link.isFileDatabase() && QFileInfo(m_databaseFile).size() == 0)
        throw Error(QStringLiteral("%1是空文件，没有本程序的数据表；请用 lumora-crm-initdb 创建数据库。")
                        .arg(databaseDescription()));
    throw Error(QStringLiteral("%1中没有本程序的数据表（如 %2），不是本程序的数据库；请用 lumora-crm-initdb 创建数据库。")
                    .arg(databaseDescription(), missing.first()));
}

QSqlQuery Connection::exec(const QString &sql, const NamedValues &values)
{
    open(); // refuses another thread
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // PostgreSQL cannot prepare DDL and other utility statements.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            throw Error(errorMessage(query.lastError()));
        return query;
    }
    if (!query.prepare(sql))
        throw Error(errorMessage(query.lastError()));
    // A pair ("id", 5) binds :id, with the value converted by the dialect.
    for (const auto &[name, value] : values)
        query.bindValue(QLatin1Char(':') + name, m_dialect->toDatabase(value));
    if (!query.exec())
        throw Error(errorMessage(query.lastError()));
    return query;
}

void Connection::execControl(const QString &statement)
{
    QSqlQuery query(database());
    if (!query.exec(statement))
        throw Error(errorMessage(query.lastError()));
}

void Connection::beginTransaction()
{
    open();
    // Only the outermost call sends BEGIN: depth 0 becomes 1 and begins, while 1 becomes 2 and
    // only counts.
    if (m_transactionDepth++ > 0)
        return;
    m_rollbackOnly = false;
    // IMMEDIATE takes the write lock at once, so two workstations on one file
    // wait for each other instead of failing half-way.
    try {
        execControl(m_dialect->kind() == DatabaseKind::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                                              : QStringLiteral("BEGIN"));
    } catch (...) {
        // A failed BEGIN leaves no transaction, so a later call starts afresh.
        m_transactionDepth = 0;
        throw;
    }
}

void Connection::commit()
{
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0)
        return;
    // An inner rollback marked the whole transaction, so the outermost commit undoes everything
    // and reports it.
    if (m_rollbackOnly) {
        m_rollbackOnly = false;
        execControl(QStringLiteral("ROLLBACK"));
        throw Error(QStringLiteral("事务中的一部分操作已失败，全部修改均已撤销。"));
    }
    try {
        execControl(QStringLiteral("COMMIT"));
    } catch (...) {
        // This ROLLBACK's result is not checked, so the COMMIT's error is the one rethrown.
        QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void Connection::rollback()
{
    if (m_transactionDepth == 0)
        return;
    // An inner part cannot be undone alone; the mark makes the outer commit undo everything.
    if (--m_transactionDepth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
}

std::unique_ptr<Connection> Connection::clone() const
{
    // Only the connection string and working directory are copied; the clone has its own name and
    // stays closed until used.
    auto other = std::make_unique<Connection>();
    other->setConnectionString(m_connectionString);
    other->setWorkingDirectory(m_workingDirectory);
    return other;
}

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
{
    m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    // Reached without a commit, as when an exception unwinds the scope.
    if (!m_done)
        m_connection.rollback();
}

void Transaction::commit()
{
    // Set first, so a commit that throws does not make the destructor roll back a depth that is
    // already lowered.
    m_done = true;
    m_connection.commit();
}

} // namespace data
