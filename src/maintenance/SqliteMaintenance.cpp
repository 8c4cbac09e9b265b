/*
 * Compacts, copies, checks and restores the SQLite database file through the C API.
 * ExclusiveDatabase opens the file and keeps an exclusive lock for as long as it lives. Compaction
 * and restore hold that lock while they write a new file beside the database, sync it and put it
 * in place, and they delete that file if any step throws. Handle and Statement close and finalize
 * what they open, and a failing step becomes SqliteFailure, so callers can tell a busy file from
 * other errors.
 */
#include "SqliteMaintenance.h"

#include "Dialect.h"
#include "Error.h"
#include "FileSafety.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>
#include <utility>

namespace maintenance {

namespace {

// Each connection waits up to one second for another's lock before a step reports busy.
constexpr int kBusyMilliseconds = 1000;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString errorOf(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// A failed statement, with SQLite's primary result code.
class SqliteFailure : public data::Error
{
public:
    SqliteFailure(const QString &message, int code)
        : data::Error(message)
        , code(code & 0xff)
    {}
    int code;
};

// A connection of the calling thread, closed when it goes.
class Handle
{
public:
    Handle(const QString &path, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            // The open can leave a handle even when it fails; that handle carries the better
            // message and must still be closed.
            const QString message = m_db ? errorOf(m_db) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            throw data::Error(
                QStringLiteral("无法打开数据库文件“%1”：%2").arg(shown(path), message));
        }
        sqlite3_busy_timeout(m_db, kBusyMilliseconds);
    }
    ~Handle() { sqlite3_close_v2(m_db); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    sqlite3 *get() const { return m_db; }
    // Hands the open connection to a new owner; the destructor then closes nothing.
    sqlite3 *release() { return std::exchange(m_db, nullptr); }

private:
    sqlite3 *m_db = nullptr;
};

class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql)
        : m_db(db)
    {
        const int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_statement, nullptr);
        if (rc != SQLITE_OK)
            throw SqliteFailure(errorOf(db), rc);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, since the UTF-8 buffer ends with this call.
        sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    // True while there is a row; throws on an error (SQLITE_BUSY included).
    bool step()
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw SqliteFailure(errorOf(m_db), rc);
    }
    QString text(int column) const
    {
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

void execute(sqlite3 *db, const QString &sql)
{
    Statement statement(db, sql);
    while (statement.step()) {
    }
}

// The rows of every table of the program, in the order of the schema.
QList<qint64> rowCounts(sqlite3 *db)
{
    QList<qint64> counts;
    for (const data::Table &table : data::Schema::tables()) {
        Statement count(db,
                        QStringLiteral("SELECT COUNT(*) FROM ") + data::Dialect::quote(table.name));
        count.step();
        counts << count.integer(0);
    }
    return counts;
}

// A file of ours put where the database was, with the database's permissions.
void putInPlace(const QString &file, const QString &database, const FileReplacer &replace)
{
    // The new file gets the database's permissions before it takes its name, so the replacement
    // keeps who may open the file.
    QFile::setPermissions(file, QFile::permissions(database));
    syncFile(file);
    // A replacer given by the caller, when set, takes the place of the rename.
    if (replace)
        replace(file, database);
    else
        replaceFile(file, database);
}

} // namespace

QString compactionFile(const QString &database)
{
    // Placed in the database's own folder, so the later rename stays on one file system.
    return QDir(QFileInfo(database).absolutePath()).filePath(QStringLiteral("_afs.da"));
}

ExclusiveDatabase::ExclusiveDatabase(const QString &database)
{
    if (!QFileInfo::exists(database))
        throw data::Error(QStringLiteral("找不到数据库文件“%1”。").arg(shown(database)));
    const QString inUse =
        QStringLiteral("数据库文件“%1”正被其他程序使用，请关闭使用它的程序后再试。")
            .arg(shown(database));
    // A journal or WAL file beside the database is taken as another user's, and the database is
    // refused with that file's name.
    for (const char *log : {"-journal", "-wal"}) {
        if (QFileInfo::exists(database + QLatin1String(log)))
            throw Refusal(inUse + QStringLiteral("（旁边有日志文件“%1”。）")
                                      .arg(shown(database + QLatin1String(log))));
    }
    Handle db(database, SQLITE_OPEN_READWRITE);
    // A connection that SQLite could open only read-only is refused, because the file is to be
    // replaced.
    if (sqlite3_db_readonly(db.get(), "main") == 1)
        throw Refusal(QStringLiteral("数据库文件“%1”是只读的，不能替换。").arg(shown(database)));
    // In exclusive locking mode the lock of the first transaction is kept
    // until the connection closes: nobody reads or writes the file meanwhile.
    execute(db.get(), QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    try {
        // The empty exclusive transaction takes the lock, which the locking mode then keeps; busy
        // or locked means another connection has the file.
        execute(db.get(), QStringLiteral("BEGIN EXCLUSIVE"));
        execute(db.get(), QStringLiteral("COMMIT"));
    } catch (const SqliteFailure &error) {
        if (error.code == SQLITE_BUSY || error.code == SQLITE_LOCKED)
            throw Refusal(inUse);
        throw data::Error(
            QStringLiteral("无法锁定数据库文件“%1”：%2").arg(shown(database), error.message()));
    }
    // This object owns the connection only once the lock is held; before that, Handle closes it on
    // any throw.
    m_db = db.release();
}

ExclusiveDatabase::~ExclusiveDatabase()
{
    sqlite3_close_v2(m_db);
}

void copyDatabase(const QString &database, const QString &target)
{
    const QString partial = target + QStringLiteral(".part");
    // A stale partial file from an earlier run is removed first.
    removeQuietly(partial);
    try {
        {
            Handle source(database, SQLITE_OPEN_READONLY);
            Handle copy(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            sqlite3_backup *backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
            if (!backup)
                throw data::Error(QStringLiteral("无法备份数据库文件“%1”：%2")
                                      .arg(shown(database), errorOf(copy.get())));
            // All pages in one step, under one read lock: a consistent copy.
            int rc = SQLITE_OK;
            // Retries busy or locked steps up to 100 times with 50 ms between, about five seconds;
            // any other result ends the loop.
            for (int attempt = 0; attempt < 100; ++attempt) {
                rc = sqlite3_backup_step(backup, -1);
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                    break;
                QThread::msleep(50);
            }
            // Finish runs before rc is judged, so the backup object is freed on every path.
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                throw data::Error(QStringLiteral("无法备份数据库文件“%1”：%2")
                                      .arg(shown(database), QString::fromUtf8(sqlite3_errstr(rc))));
        }
        syncFile(partial);
        replaceFile(partial, target);
    } catch (...) {
        removeQuietly(partial);
        throw;
    }
}

void checkDatabaseCopy(const QString &file)
{
    Handle db(file, SQLITE_OPEN_READONLY);
    QString problem;
    try {
        Statement check(db.get(), QStringLiteral("PRAGMA integrity_check"));
        // The first row is "ok" for a sound file; otherwise it names the first problem.
        if (check.step() && check.text(0) != QLatin1String("ok"))
            problem = check.text(0);
    } catch (const data::Error &error) {
        problem = error.message();
    }
    if (!problem.isEmpty())
        throw data::Error(QStringLiteral("数据库文件“%1”已损坏或不是 SQLite 数据库：%2")
                              .arg(shown(file), problem));
    QStringList present;
    Statement tables(db.get(),
                     QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (tables.step())
        present << tables.text(0);
    QStringList missing;
    for (const data::Table &table : data::Schema::tables()) {
        if (!present.contains(table.name, Qt::CaseInsensitive))
            missing << table.name;
    }
    if (!missing.isEmpty())
        throw data::Error(QStringLiteral("“%1”不是本程序的数据库（其中没有数据表 %2）。")
                              .arg(shown(file), missing.join(QStringLiteral("、"))));
}

void compactDatabase(const QString &database, const FileReplacer &replace)
{
    const QString compacted = compactionFile(database);
    // A leftover is refused rather than overwritten; the compaction window deals with it first.
    if (QFileInfo::exists(compacted))
        throw data::Error(QStringLiteral("上次压缩留下的临时文件“%1”仍在。").arg(shown(compacted)));
    ExclusiveDatabase held(database);
    try {
        // VACUUM INTO writes the compacted copy through the held connection, so it reads the file
        // under the exclusive lock.
        Statement vacuum(held.handle(), QStringLiteral("VACUUM INTO ?1"));
        vacuum.bind(1, compacted);
        vacuum.step();
        checkDatabaseCopy(compacted);
        Handle copy(compacted, SQLITE_OPEN_READONLY);
        // The copy must hold the same number of rows in every table, compared in schema order.
        if (rowCounts(copy.get()) != rowCounts(held.handle()))
            throw data::Error(QStringLiteral("压缩后的数据库与原数据库的记录数不符。"));
        // The held connection stays open through the replacement, so no other connection writes
        // between the copy and the rename.
        putInPlace(compacted, database, replace);
    } catch (...) {
        removeQuietly(compacted);
        throw;
    }
}

void restoreDatabaseFile(const QString &copy, const QString &database, const FileReplacer &replace)
{
    // The backup is checked before the lock is taken or anything is written.
    checkDatabaseCopy(copy);
    const QString incoming =
        QDir(QFileInfo(database).absolutePath()).filePath(QStringLiteral("_restore.da"));
    ExclusiveDatabase held(database);
    removeQuietly(incoming);
    try {
        // Both the copy's result and its size are checked; a short copy throws like a failed one.
        if (!QFile::copy(copy, incoming) || QFileInfo(incoming).size() != QFileInfo(copy).size())
            throw data::Error(QStringLiteral("无法把备份复制到“%1”。").arg(shown(incoming)));
        putInPlace(incoming, database, replace);
    } catch (...) {
        removeQuietly(incoming);
        throw;
    }
}

void recoverFromCompactionFile(const QString &database)
{
    const QString compacted = compactionFile(database);
    // Works only for a missing database: an existing file is never replaced from the leftover.
    if (QFileInfo::exists(database))
        throw data::Error(QStringLiteral("数据库文件“%1”已存在。").arg(shown(database)));
    checkDatabaseCopy(compacted);
    syncFile(compacted);
    // A plain rename: the name is free, and nothing may take it meanwhile.
    if (QFileInfo::exists(database) || !QFile::rename(compacted, database))
        throw data::Error(
            QStringLiteral("无法将“%1”改名为“%2”。").arg(shown(compacted), shown(database)));
}

} // namespace maintenance
