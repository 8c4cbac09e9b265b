#pragma once

#include "RowStore.h"

#include <QSqlError>
#include <QSqlQuery>

#include <vector>

namespace data::detail {

// A value read from the database as the dataset keeps it: text stays as the
// driver gave it, anything else takes the column's type.
QVariant storedValue(const QVariant &value, ColumnType type);

// Reads every row of an executed query into `store` (one column per type),
// straight from the SQLite statement when the query runs on SQLite: texts go
// from the file's UTF-8 into the store without a QString or QVariant per cell,
// which is most of the cost of reading 400 000 contacts. Any other driver is
// read through the query. The rows are values as the driver would give them.
// Returns the error that stopped the read, or an invalid error.
QSqlError readRows(QSqlQuery &query, const std::vector<ColumnType> &types, RowStore &store);

} // namespace data::detail
