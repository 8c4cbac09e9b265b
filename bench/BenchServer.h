#pragma once

#include "Connection.h"
#include "DataLink.h"

#include <QString>

// The benchmarks' database on a PostgreSQL server: lumora_bench, with the
// 100 000 clients and 400 000 contacts of the SQLite benchmark database.

// The link to `database` on the server named by a libpq conninfo without dbname.
data::DataLink serverLink(const QString &conninfo, const QString &database);
// The rows of ClientData, 0 when the table cannot be read.
int clientCount(data::Connection &connection);
// Makes lumora_bench when it is missing or holds other data, writes the
// data-link file `udl` naming it, and returns its link. Throws data::Error
// when the server refuses.
data::DataLink ensureServerBenchDatabase(const QString &conninfo, const QString &udl);
