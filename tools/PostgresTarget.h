#pragma once

#include "CommandLine.h"
#include "PendingDatabase.h"

#include <memory>

namespace initdb {

// Creates the tables in the database of `options.postgres`. Tables of the
// program already there are refused without --force and dropped with it.
// Dropping, creating and filling are one transaction, which commit() ends; a
// failure before leaves the database as it was. Throws data::Error.
std::unique_ptr<PendingDatabase> buildPostgresTables(const InitOptions &options);

} // namespace initdb
