/*
 * Runs one backup, restore or compaction on a thread of its own. The constructor copies what the
 * work needs from the caller's connection and starts the thread at once. run() dispatches on the
 * operation code, and whatever is thrown becomes a message and a refused flag. The worker writes
 * its results and status text under m_lock, and the user-interface thread reads them through the
 * getters; result, failure and refused hold meaning only after the thread has finished.
 */
#include "WaitPas1.h"

#include "BackupArchive.h"
#include "BackupFiles.h"
#include "Connection.h"
#include "Error.h"
#include "FileSafety.h"
#include "PgTools.h"
#include "SqliteMaintenance.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTextStream>

using namespace maintenance;

WaitPas::WaitPas(const data::Connection &connection, const QString &filePath, int operation,
                 int compress, int level, QObject *parent)
    : QThread(parent)
    , m_filePath(filePath)
    , m_operation(operation)
    , m_compress(compress)
    , m_level(level)
    , m_fileDatabase(connection.isFileDatabase())
    , m_databaseFile(connection.linkedDatabaseFile())
    , m_connection(connection.clone())
{
    // Opened, used and closed on the worker's thread only.
    m_connection->moveToThread(this);
    // Started last, once every member is set, because run() reads them on the other thread from
    // then on.
    start();
}

WaitPas::~WaitPas()
{
    // Blocks until run() has returned, so nothing run() uses is destroyed under it.
    wait();
}

bool WaitPas::result() const
{
    QMutexLocker locker(&m_lock);
    return m_result;
}

QString WaitPas::failure() const
{
    QMutexLocker locker(&m_lock);
    return m_failure;
}

bool WaitPas::refused() const
{
    QMutexLocker locker(&m_lock);
    return m_refused;
}

QString WaitPas::statusText() const
{
    QMutexLocker locker(&m_lock);
    return m_status;
}

void WaitPas::run()
{
    Execute();
}

void WaitPas::Execute()
{
    QString failure;
    bool refused = false;
    // Refusal derives from data::Error and so is caught first; with the handlers the other way
    // round, every refusal would lose its flag.
    try {
        switch (m_operation) {
        case Backup:
            backup();
            break;
        case Restore:
            restore();
            break;
        case Compact:
            compact();
            break;
        default:
            // An unknown operation code becomes an ordinary failure, not a refusal.
            throw data::Error(QStringLiteral("未知的维护操作 %1。").arg(m_operation));
        }
    } catch (const Refusal &error) {
        failure = error.message();
        refused = true;
    } catch (const data::Error &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("未知错误。");
    }
    // Closed here, on the thread that opened it.
    m_connection.reset();
    if (!failure.isEmpty())
        QTextStream(stderr) << "lumora-crm: " << failure << Qt::endl;
    // Result, flag and message are published together under the lock, after the connection is
    // gone. result() is true exactly when no failure message was set.
    QMutexLocker locker(&m_lock);
    m_result = failure.isEmpty();
    m_refused = refused;
    m_failure = failure;
}

void WaitPas::setStatus(const QString &text)
{
    {
        QMutexLocker locker(&m_lock);
        m_status = text;
    }
    // Emitted after the lock is released, so a receiver that calls statusText() never waits on it.
    emit statusChanged(text);
}

data::Connection &WaitPas::ownConnection()
{
    // Only backup and restore of a server database come here, and always on the worker thread.
    m_connection->open();
    return *m_connection;
}

void WaitPas::backup()
{
    setStatus(QStringLiteral("正在备份数据库，请稍候……"));
    // The backup is written plain beside the target first; with compress 1 it is then moved into
    // the archive.
    const QString plain = withSuffix(m_filePath, plainSuffix);
    ensureBackupFolder(QFileInfo(m_filePath).absolutePath());
    if (m_fileDatabase)
        copyDatabase(m_databaseFile, plain);
    else
        dumpDatabase(ownConnection(), plain);
    // Closed before the archive step, which needs no SQL.
    m_connection->close();
    if (m_compress == 1)
        moveIntoArchive(plain, m_filePath, m_level);
}

void WaitPas::restore()
{
    setStatus(QStringLiteral("正在还原数据库，请稍候……"));
    QString source = m_filePath;
    QString unpacked;
    if (m_compress == 1) {
        // Unpacked under a name of its own: a plain backup of the same stamp
        // beside the archive is the user's, and stays as it is.
        const QString entry = withSuffix(QFileInfo(m_filePath).fileName(), plainSuffix);
        unpacked = QFileInfo(m_filePath).absoluteDir().filePath(entry + QStringLiteral(".part"));
        extractEntry(m_filePath, entry, unpacked);
        source = unpacked;
    }
    try {
        if (m_fileDatabase)
            restoreDatabaseFile(source, m_databaseFile);
        else
            restoreDatabase(ownConnection(), source);
    } catch (...) {
        // The partly used unpacked file is removed on failure too, and the error is rethrown
        // unchanged so Execute() can still tell a refusal.
        if (!unpacked.isEmpty())
            removeQuietly(unpacked);
        throw;
    }
    if (!unpacked.isEmpty())
        removeQuietly(unpacked);
}

void WaitPas::compact()
{
    setStatus(QStringLiteral("正在压缩数据库，请稍候……"));
    // Compaction works on the path it was given, not on m_databaseFile, and uses the default
    // replacer.
    compactDatabase(m_filePath);
}
