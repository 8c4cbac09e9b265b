#pragma once

#include <QString>
#include <QStringList>

namespace data {
class Connection;
}

// Backup and restore of a server database with PostgreSQL's own client tools,
// pg_dump and pg_restore. Every function throws data::Error with a sentence
// the user can act on; a tool's whole message goes to standard error.
namespace maintenance {

// Where the tools are looked for. By default the PostgreSQL folders of the
// system (/usr/lib/postgresql/<version>/bin) and then PATH; tests name folders
// of their own.
void setToolFolders(const QStringList &folders);

// The major version a tool reports for --version, or -1.
int toolMajorVersion(const QString &program);

// The newest `name` found, which must be at least the server's major version
// (an older pg_dump refuses a newer server, and its dump would be incomplete).
QString findTool(const QString &name, int serverMajor);

int serverMajorVersion(data::Connection &connection);

// Writes a custom-format dump of the connection's database into `target`
// (under a temporary name first: a failed dump leaves no file behind).
void dumpDatabase(data::Connection &connection, const QString &target);

// Refuses a file that pg_restore cannot read, or a dump of a database
// without this program's tables, before anything is changed.
void checkDump(const QString &file, const QString &pgRestore);

// Ends every other session of the connection's database, so that no
// workstation goes on working on the data the restore replaces.
void endOtherSessions(data::Connection &connection);

// Replaces the database's objects with those of the dump in one transaction:
// a restore that fails leaves the database as it was. Ends the other sessions
// first, then closes `connection`.
void restoreDatabase(data::Connection &connection, const QString &dump);

} // namespace maintenance
