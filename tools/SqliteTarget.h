#pragma once

#include "CommandLine.h"
#include "PendingDatabase.h"

#include <memory>

namespace initdb {

// Refuses a target that is a folder or lies in no folder, and an existing file
// without --force. Throws data::Error.
void checkSqliteTarget(const InitOptions &options);

// Builds the database in a scratch file beside the target; commit() renames it
// over the target in one step. A failure before that leaves the target as it
// was and no half-written file behind. Throws data::Error.
std::unique_ptr<PendingDatabase> buildSqliteDatabase(const InitOptions &options);

} // namespace initdb
