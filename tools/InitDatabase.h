#pragma once

#include "CommandLine.h"

#include <QString>

namespace initdb {

// Creates the database the options name and writes its data-link file: all
// or nothing. Every output is checked before anything is made; a failure
// later leaves the old database and data-link file (or none) as they were.
// Returns the one-line summary; throws data::Error.
QString initDatabase(const InitOptions &options);

// The database of the options as messages name it: "SQLite 数据库“…”" or
// "PostgreSQL 数据库“CRMS”（host:port）".
QString targetDescription(const InitOptions &options);

// The link written for an SQLite file: the path relative to the data-link
// file's folder when the database lies in or below it, else absolute.
QString sqliteDataSource(const QString &databaseFile, const QString &udlFile);

} // namespace initdb
