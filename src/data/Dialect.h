#pragma once

#include "Schema.h"

#include <QSqlError>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace data {

enum class DatabaseKind { Sqlite, Postgres };

// What differs between the file database (SQLite) and the server database
// (PostgreSQL): DDL, the null-safe comparison, how a single row without a key
// is addressed, and how typed values travel to and from the driver.
class Dialect
{
public:
    virtual ~Dialect() = default;

    static std::unique_ptr<Dialect> create(DatabaseKind kind);

    virtual DatabaseKind kind() const = 0;
    virtual QString driverName() const = 0;

    // Identifiers are always quoted: PostgreSQL folds unquoted names to lower case.
    static QString quote(const QString &identifier);

    // CREATE TABLE followed by its CREATE INDEX statements.
    QStringList createStatements(const Table &table) const;
    static QString indexName(const Table &table, const Index &index);
    static QString createIndexStatement(const Table &table, const Index &index);
    // Whether the connected database has an index of that name.
    virtual QString indexExistsQuery() const = 0; // one placeholder, :name

    // `lhs` equals `rhs`, where two NULLs count as equal.
    virtual QString nullSafeEquals(const QString &lhs, const QString &rhs) const = 0;

    // `expression` (a column or a placeholder of a column of `type`) in the
    // form in which two equal values compare equal, whatever spelling of a
    // date or time another program stored.
    virtual QString comparable(const QString &expression, ColumnType type) const
    {
        Q_UNUSED(type)
        return expression;
    }

    // `text` LIKE `pattern` (escape character "\"), where ASCII letters match
    // without regard to case and every other character exactly, on either database.
    virtual QString like(const QString &text, const QString &pattern) const = 0;

    // The column expression that addresses one physical row, so that a write
    // to a table without a key touches one row even when others are identical.
    virtual QString rowLocator() const = 0;

    // The value as it is bound for a column of `type`.
    virtual QVariant toDatabase(const QVariant &value, ColumnType type) const;
    // The value as it is bound when no column type is known (a query parameter).
    QVariant toDatabase(const QVariant &value) const;
    // A value read from the driver, normalised to the C++ type of `type`.
    static QVariant fromDatabase(const QVariant &value, ColumnType type);

    // The database's own message, as the user should see it.
    static QString errorText(const QSqlError &error);

protected:
    virtual QString columnDefinition(const Column &column, const Table &table) const = 0;
    virtual QVariant booleanToDatabase(bool value) const = 0;
    virtual QVariant decimalToDatabase(double value) const = 0;
};

// The C++ type a column of `type` holds in a dataset.
QMetaType metaTypeOf(ColumnType type);

// A value normalised to the column's type (text to number, date-time to date,
// padding of fixed-length text ...). Throws data::Error, naming the column by
// its caption, when it does not convert.
QVariant convertValue(const QVariant &value, const Column &column);
QVariant convertValue(const QVariant &value, ColumnType type, int length, const QString &columnName);
// Throws data::Error, naming the column by its caption and its range, when a
// converted number lies outside the values the column allows.
void requireInRange(const QVariant &converted, const Column &column);

} // namespace data
