/*
 * Turns the generic SQL needs of the data layer into SQLite text: a null-safe comparison,
 * expressions that compare dates and times by value, a LIKE with a backslash escape, and column
 * types for the DDL built from Schema. Text length limits become named CHECK constraints, so a
 * value that is too long is rejected with a message that names the column and its limit. Decimals
 * are rounded to two places before they are written.
 */
#include "SqliteDialect.h"

#include <cmath>

namespace data {

QString SqliteDialect::nullSafeEquals(const QString &lhs, const QString &rhs) const
{
    // IS is true for two NULLs, whereas = yields NULL and so never matches them.
    return lhs + QLatin1String(" IS ") + rhs;
}

QString SqliteDialect::comparable(const QString &expression, ColumnType type) const
{
    // Dates and times are text here: "09:30" and "09:30:00" are one time.
    switch (type) {
    case ColumnType::Date:
        // SQLite's date functions bring differently written values to one form, for example
        // time('09:30') and time('09:30:00') both give '09:30:00'.
        return QStringLiteral("date(%1)").arg(expression);
    case ColumnType::Time:
        return QStringLiteral("time(%1)").arg(expression);
    case ColumnType::DateTime:
        return QStringLiteral("datetime(%1)").arg(expression);
    default:
        return expression;
    }
}

// Callers must escape % and _ in a literal pattern with a backslash, the character this ESCAPE
// clause names.
QString SqliteDialect::like(const QString &text, const QString &pattern) const
{
    // SQLite's own LIKE folds the case of ASCII letters only.
    return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(text, pattern);
}

QString SqliteDialect::columnDefinition(const Column &column, const Table &table) const
{
    Q_UNUSED(table)
    const QString name = quote(column.name);
    // The constraint's name is what SQLite reports when a value is too long.
    const auto lengthCheck = [&](const QString &type) {
        // The three-argument arg fills %1 to %3 and the second arg then fills %4. For column ID of
        // length 50 this gives VARCHAR(50), a constraint named by the quoted message, and CHECK
        // (length(quoted ID) <= 50).
        return QStringLiteral("%1 CONSTRAINT %2 CHECK (length(%3) <= %4)")
            .arg(type,
                 quote(QStringLiteral("列“%1”的内容超过 %2 个字符").arg(column.name).arg(column.length)),
                 name)
            .arg(column.length);
    };
    switch (column.type) {
    case ColumnType::Text:
        return lengthCheck(QStringLiteral("VARCHAR(%1)").arg(column.length));
    case ColumnType::FixedText:
        return lengthCheck(QStringLiteral("CHAR(%1)").arg(column.length));
    case ColumnType::LongText:
        return QStringLiteral("TEXT");
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::AutoNumber:
        // In SQLite an INTEGER PRIMARY KEY is the rowid itself, and AUTOINCREMENT keeps the rowids
        // of deleted rows from being given out again.
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColumnType::Date:
        return QStringLiteral("DATE");
    case ColumnType::Time:
        return QStringLiteral("TIME");
    case ColumnType::DateTime:
        return QStringLiteral("DATETIME");
    case ColumnType::Decimal:
        return QStringLiteral("NUMERIC(18,2)");
    case ColumnType::Boolean:
        return QStringLiteral("BOOLEAN");
    }
    // Reached only when the enum holds a value outside its listed members.
    return QString();
}

QVariant SqliteDialect::decimalToDatabase(double value) const
{
    // Rounds to cents, halves away from zero: 3.14159 becomes 314.159, then 314, then 3.14.
    return std::round(value * 100.0) / 100.0;
}

} // namespace data
