#pragma once

#include "RowCounts.h"

namespace initdb {

// A database made completely but not yet in effect. The tool writes the
// data-link file in between and puts the database in effect last, so that a
// failure on the way leaves the old database, or none, as it was. Destroyed
// without commit(), it throws the new database away.
class PendingDatabase
{
public:
    virtual ~PendingDatabase() = default;
    // Throws data::Error, and then the old database is still in place.
    virtual void commit() = 0;

    RowCounts counts;
};

} // namespace initdb
