#pragma once

#include "RowStore.h"

#include <QSqlError>
#include <QSqlQuery>

#include <vector>

namespace data::detail {

// A value read from the database as the dataset keeps it: text stays as the
// driver gave it, anything else takes the column's type.
QVariant storedValue(const QVariant &value, ColumnType type);

// Reads every row of an executed query into `store` (one column per type).
// Texts go from the database's UTF-8 into the store without a QString and a
// QVariant per cell, which was most of the cost of reading 400 000 contacts:
// on SQLite every cell comes straight from the statement, on PostgreSQL the
// texts come from libpq's buffers and other values through the driver. Any
// other driver is read through the query. The rows hold the values the
// driver would give. Returns the error that stopped the read, or an invalid one.
QSqlError readRows(QSqlQuery &query, const std::vector<ColumnType> &types, RowStore &store);

} // namespace data::detail
