#pragma once

#include "Error.h"

#include <QString>

#include <functional>
#include <memory>

struct sqlite3;

// Backup, restore and compaction of the file database, through SQLite itself
// on a connection of the calling thread. Every function throws data::Error
// with a sentence the user can act on, and leaves the database file as it was
// when it fails.
namespace maintenance {

// The database file cannot be had now (another program holds it, a log lies
// beside it, or it is read-only): nothing was tried, nothing is damaged.
class Refusal : public data::Error
{
public:
    using data::Error::Error;
};

// The temporary file of a compaction: "_afs.da" in the database's folder.
QString compactionFile(const QString &database);

// The database file held for this process alone while it is replaced. Refused
// while another connection holds the file (a reader or a writer of another
// program, or of this one) or while a rollback journal or a write-ahead log
// lies beside it, since the log belongs to the file it would be left beside.
class ExclusiveDatabase
{
public:
    explicit ExclusiveDatabase(const QString &database);
    ~ExclusiveDatabase();
    ExclusiveDatabase(const ExclusiveDatabase &) = delete;
    ExclusiveDatabase &operator=(const ExclusiveDatabase &) = delete;

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// A consistent copy of `database` in `target`, made with SQLite's online
// backup, so that it is safe while the program (or another) works on it.
void copyDatabase(const QString &database, const QString &target);

// Refuses a file that is no sound SQLite database or lacks one of the
// program's tables.
void checkDatabaseCopy(const QString &file);

// The last step of both: puts `from` in the place of `to` in one rename.
using FileReplacer = std::function<void(const QString &from, const QString &to)>;

// Writes a compacted copy into "_afs.da", checks it (integrity and the rows
// of every table), and renames it over the database. "_afs.da" must not exist.
void compactDatabase(const QString &database, const FileReplacer &replace = {});

// Puts a checked copy of the backup `copy` in the place of `database`.
void restoreDatabaseFile(const QString &copy, const QString &database,
                         const FileReplacer &replace = {});

// Puts "_afs.da" in the place of a missing database file, after checking it.
void recoverFromCompactionFile(const QString &database);

} // namespace maintenance
