/*
 * Fills a RowStore from a query that has already been executed. When the query's result exposes a
 * SQLite statement handle, the rows are stepped with the SQLite C API and the cells of text
 * columns go into the store as UTF-8; with any other driver the rows are read through QSqlQuery.
 * Both paths pass non-text values through storedValue, which leaves driver text in text columns as
 * it is and converts everything else to the column's type with Dialect::fromDatabase. The types
 * vector decides how many columns of each row are read.
 */
#include "SqliteRows.h"

#include "Dialect.h"

#include <QSqlResult>

#include <sqlite3.h>

namespace data::detail {

namespace {

sqlite3_stmt *sqliteStatementOf(const QSqlQuery &query)
{
    // Qt's SQLite driver hands out its statement as a QVariant whose type name is "sqlite3_stmt*";
    // any other driver fails this check, gets nullptr, and is read by the generic loop.
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

// The cells of the statement's current row, as the Qt driver reads them:
// NULL as a null text, integers as qlonglong, reals as double, blobs as bytes.
void storeSqliteRow(sqlite3_stmt *statement, const std::vector<ColumnType> &types, RowStore &store)
{
    // Only the first types.size() result columns are read, so types must not list more columns
    // than the statement returns.
    const size_t row = store.appendRow();
    for (int i = 0; i < int(types.size()); ++i) {
        const ColumnType type = types[size_t(i)];
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            const int bytes = sqlite3_column_bytes(statement, i);
            // A non-text column that SQLite stores as text, such as an ISO date, is first made a
            // QString and then converted to the column's type.
            if (isTextType(type))
                store.setUtf8(row, i, text, bytes);
            else
                store.setValue(row, i, storedValue(QString::fromUtf8(text, bytes), type));
            break;
        }
        case SQLITE_INTEGER:
            // SQLite hands out every integer as 64 bits; storedValue turns it into the column's
            // type, so for a Boolean column 1 becomes true.
            store.setValue(row, i, storedValue(qlonglong(sqlite3_column_int64(statement, i)), type));
            break;
        case SQLITE_FLOAT:
            store.setValue(row, i, storedValue(sqlite3_column_double(statement, i), type));
            break;
        case SQLITE_BLOB: {
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, i));
            const QByteArray blob(bytes, sqlite3_column_bytes(statement, i));
            store.setValue(row, i, storedValue(blob, type));
            break;
        }
        default:
            // The default case is SQLITE_NULL; a null QString matches what the Qt driver returns
            // for NULL, and storedValue then converts it for the column.
            store.setValue(row, i, storedValue(QVariant(QMetaType::fromType<QString>()), type));
            break;
        }
    }
}

QSqlError readSqliteRows(sqlite3_stmt *statement, const std::vector<ColumnType> &types, RowStore &store)
{
    // The driver may have stepped onto the first row already to learn the
    // columns; a statement without a row ready shows no data.
    if (sqlite3_data_count(statement) > 0)
        storeSqliteRow(statement, types, store);
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
        storeSqliteRow(statement, types, store);
    if (result == SQLITE_DONE)
        return QSqlError();
    // Any result other than SQLITE_DONE stops the read; the SQLite code number is kept as the
    // native error code.
    return QSqlError(QStringLiteral("Unable to fetch row"),
                     QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement))),
                     QSqlError::ConnectionError, QString::number(result));
}

} // namespace

QVariant storedValue(const QVariant &value, ColumnType type)
{
    // A QString in a text column is kept unchanged; a number found in a text column still goes
    // through the conversion.
    if (isTextType(type) && value.typeId() == QMetaType::QString)
        return value;
    return Dialect::fromDatabase(value, type);
}

QSqlError readRows(QSqlQuery &query, const std::vector<ColumnType> &types, RowStore &store)
{
    if (sqlite3_stmt *statement = sqliteStatementOf(query))
        return readSqliteRows(statement, types, store);
    // The generic path builds one QVariant per cell through query.value().
    while (query.next()) {
        const size_t row = store.appendRow();
        for (int i = 0; i < int(types.size()); ++i)
            store.setValue(row, i, storedValue(query.value(i), types[size_t(i)]));
    }
    // Invalid when next() stopped because the rows ran out rather than on an error.
    return query.lastError();
}

} // namespace data::detail
