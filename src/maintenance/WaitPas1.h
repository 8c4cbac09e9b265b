#pragma once

#include "BackgroundWork.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <memory>

namespace data {
class Connection;
}

// The worker of one backup, restore or compaction: a thread that starts as
// soon as it is made, runs its operation once and ends. The user-interface
// thread meanwhile shows the progress window (TWaitForm), which follows the
// worker's status text and closes when the thread has finished.
//
// The worker never touches the data module's connection: it copies the
// connection's settings when it is made and opens a connection of its own
// inside the thread where it needs SQL, closed again before it ends. For as
// long as the object lives, BackgroundWork::isRunning() is true, so that the
// reminder and the other timers leave the database alone.
class WaitPas : public QThread
{
    Q_OBJECT
public:
    enum Operation { Backup = 1, Restore = 2, Compact = 3 };

    // `connection`: the data module's, whose settings the worker copies.
    // `filePath`: backup, the archive to make (".Jbk"); restore, the chosen
    // backup file; compaction, the database file. `compress` 1 packs a backup
    // into its archive, or unpacks the archive of a restore; `level` 0-5.
    WaitPas(const data::Connection &connection, const QString &filePath, int operation,
            int compress, int level, QObject *parent = nullptr);
    // Waits for the thread: the program never ends under a running worker.
    ~WaitPas() override;

    // After the thread has finished: whether the operation succeeded, and if
    // not, why, in a sentence the user can act on.
    bool result() const;
    QString failure() const;
    // The failure was a refusal before anything was changed (the database
    // file in use by another program, or read-only).
    bool refused() const;
    QString statusText() const;

signals:
    // Queued to the user-interface thread; the worker does not wait for it.
    void statusChanged(const QString &text);

protected:
    void run() override;

private:
    void Execute();
    void backup();
    void restore();
    void compact();
    void setStatus(const QString &text);
    data::Connection &ownConnection();

    BackgroundWork m_running;
    const QString m_filePath;
    const int m_operation;
    const int m_compress;
    const int m_level;
    const bool m_fileDatabase;
    const QString m_databaseFile;
    std::unique_ptr<data::Connection> m_connection;

    mutable QMutex m_lock;
    QString m_status;
    bool m_result = false;
    bool m_refused = false;
    QString m_failure;
};
