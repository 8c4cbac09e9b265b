#include "RowReading.h"

#include "Dialect.h"

#include <QSqlDriver>
#include <QSqlResult>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace data::detail {

namespace {

// The driver's own handle of the query's result, when it is of that type.
template<typename Handle>
Handle *handleOf(const QSqlQuery &query, const char *typeName)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<Handle *const *>(handle.constData());
}

// PostgreSQL's text types, whose values the driver gives as their UTF-8 text.
bool isPostgresText(Oid type)
{
    constexpr Oid kBpchar = 1042, kVarchar = 1043, kText = 25;
    return type == kText || type == kVarchar || type == kBpchar;
}

QSqlError readPostgresRows(QSqlQuery &query, const std::vector<ColumnType> &types, RowStore &store)
{
    std::vector<bool> direct;
    while (query.next()) {
        const PGresult *result = handleOf<PGresult>(query, "pg_result*");
        // One result per row when the driver reads row by row, else one for all.
        const int tuple = result && PQntuples(result) == 1 ? 0 : query.at();
        if (direct.empty()) {
            for (int i = 0; i < int(types.size()); ++i)
                direct.push_back(result && isTextType(types[size_t(i)]) && isPostgresText(PQftype(result, i)));
        }
        const size_t row = store.appendRow();
        for (int i = 0; i < int(types.size()); ++i) {
            if (direct[size_t(i)] && !PQgetisnull(result, tuple, i))
                store.setUtf8(row, i, PQgetvalue(result, tuple, i), PQgetlength(result, tuple, i));
            else
                store.setValue(row, i, storedValue(query.value(i), types[size_t(i)]));
        }
    }
    return query.lastError();
}

// The cells of the statement's current row, as the Qt driver reads them:
// NULL as a null text, integers as qlonglong, reals as double, blobs as bytes.
void storeSqliteRow(sqlite3_stmt *statement, const std::vector<ColumnType> &types, RowStore &store)
{
    const size_t row = store.appendRow();
    for (int i = 0; i < int(types.size()); ++i) {
        const ColumnType type = types[size_t(i)];
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            const int bytes = sqlite3_column_bytes(statement, i);
            if (isTextType(type))
                store.setUtf8(row, i, text, bytes);
            else
                store.setValue(row, i, storedValue(QString::fromUtf8(text, bytes), type));
            break;
        }
        case SQLITE_INTEGER:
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
    return QSqlError(QStringLiteral("Unable to fetch row"),
                     QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement))),
                     QSqlError::ConnectionError, QString::number(result));
}

} // namespace

QVariant storedValue(const QVariant &value, ColumnType type)
{
    if (isTextType(type) && value.typeId() == QMetaType::QString)
        return value;
    return Dialect::fromDatabase(value, type);
}

QSqlError readRows(QSqlQuery &query, const std::vector<ColumnType> &types, RowStore &store)
{
    if (auto *statement = handleOf<sqlite3_stmt>(query, "sqlite3_stmt*"))
        return readSqliteRows(statement, types, store);
    if (query.driver() && query.driver()->handle().typeName() == QByteArrayView("pg_conn*"))
        return readPostgresRows(query, types, store);
    while (query.next()) {
        const size_t row = store.appendRow();
        for (int i = 0; i < int(types.size()); ++i)
            store.setValue(row, i, storedValue(query.value(i), types[size_t(i)]));
    }
    return query.lastError();
}

} // namespace data::detail
