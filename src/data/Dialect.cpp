/*
 * Turns column metadata into SQL text and maps values between the program's typed QVariants and
 * the forms the database stores. create picks the dialect by database kind. The shared code here
 * builds quoted CREATE TABLE and index statements, calling columnDefinition for the column parts.
 * toDatabase and fromDatabase are the two directions of value mapping. convertValue and
 * requireInRange check and normalise user input against a column, throwing Error with a message
 * that names the column.
 */
#include "Dialect.h"

#include "Error.h"
#include "SqliteDialect.h"
#include "PostgresDialect.h"
#include "TextFormats.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace data {

std::unique_ptr<Dialect> Dialect::create(DatabaseKind kind)
{
    // Any kind other than Postgres gets the SQLite dialect.
    if (kind == DatabaseKind::Postgres)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

QString Dialect::quote(const QString &identifier)
{
    // Embedded quotes are doubled and the name is wrapped, so a"b becomes "a""b" and the whole
    // text stays one identifier.
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QStringList Dialect::createStatements(const Table &table) const
{
    QStringList definitions;
    for (const Column &column : table.columns)
        definitions << quote(column.name) + QLatin1Char(' ') + columnDefinition(column, table);

    QStringList statements;
    statements << QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
                      .arg(quote(table.name), definitions.join(QLatin1String(",\n  ")));

    for (const Index &index : table.indexes)
        statements << createIndexStatement(table, index);
    return statements;
}

QString Dialect::indexName(const Table &table, const Index &index)
{
    // The name is derived from uniqueness, table and columns; a unique index on email of users is
    // ux_users_email, quoted later by createIndexStatement.
    return (index.unique ? QLatin1String("ux_") : QLatin1String("ix_")) + table.name + QLatin1Char('_')
         + index.columns.join(QLatin1Char('_'));
}

QString Dialect::createIndexStatement(const Table &table, const Index &index)
{
    QStringList columns;
    // Case-insensitive indexes are built on lower(column) expressions.
    for (const QString &c : index.columns)
        columns << (index.caseInsensitive ? QStringLiteral("lower(%1)").arg(quote(c)) : quote(c));
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.unique ? QLatin1String("UNIQUE ") : QLatin1String(), quote(indexName(table, index)),
             quote(table.name), columns.join(QLatin1String(", ")));
}

QVariant Dialect::toDatabase(const QVariant &value, ColumnType type) const
{
    // Null or invalid input becomes a null QVariant whatever the type.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case ColumnType::Date:
        return formatStorageDate(value.toDate());
    case ColumnType::Time:
        return formatStorageTime(value.toTime());
    case ColumnType::DateTime:
        return formatStorageDateTime(value.toDateTime());
    case ColumnType::Boolean:
        return booleanToDatabase(value.toBool());
    case ColumnType::Decimal:
        return decimalToDatabase(value.toDouble());
    case ColumnType::Integer:
    case ColumnType::AutoNumber:
        return value.toLongLong();
    case ColumnType::Text:
    case ColumnType::FixedText:
    case ColumnType::LongText:
        return storedText(value.toString());
    }
    // Reached only for a ColumnType outside the listed cases.
    return value;
}

QVariant Dialect::toDatabase(const QVariant &value) const
{
    // The column type is chosen from the QVariant's own type. Strings go as LongText, and numbers
    // and other kinds pass through unchanged.
    switch (value.typeId()) {
    case QMetaType::QString:
        return toDatabase(value, ColumnType::LongText);
    case QMetaType::QDate:
        return toDatabase(value, ColumnType::Date);
    case QMetaType::QTime:
        return toDatabase(value, ColumnType::Time);
    case QMetaType::QDateTime:
        return toDatabase(value, ColumnType::DateTime);
    case QMetaType::Bool:
        return toDatabase(value, ColumnType::Boolean);
    default:
        return value;
    }
}

// The reverse of toDatabase. Several branches accept more than one stored shape, such as a string,
// a date or a timestamp, for the same column.
QVariant Dialect::fromDatabase(const QVariant &value, ColumnType type)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case ColumnType::Text:
    case ColumnType::FixedText:
    case ColumnType::LongText:
        return value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
    case ColumnType::Integer:
    case ColumnType::AutoNumber:
        // Integers come back as int, matching metaTypeOf.
        return value.toInt();
    case ColumnType::Decimal:
        return value.toDouble();
    case ColumnType::Boolean:
        if (value.typeId() == QMetaType::QString)
            return QVariant(parseBoolean(value.toString()));
        return value.toBool();
    case ColumnType::Date:
        if (value.typeId() == QMetaType::QDate)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        return parseStorageDate(value.toString());
    case ColumnType::Time:
        if (value.typeId() == QMetaType::QTime)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time();
        return parseStorageTime(value.toString());
    case ColumnType::DateTime:
        if (value.typeId() == QMetaType::QDateTime) {
            // Timestamps carry no zone: keep the wall-clock time as stored.
            const QDateTime dt = value.toDateTime();
            return QDateTime(dt.date(), dt.time());
        }
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().startOfDay();
        return parseStorageDateTime(value.toString());
    }
    return value;
}

QString Dialect::errorText(const QSqlError &error)
{
    // Prefers the database's message, then the driver's, and strips a leading ERROR: prefix, so
    // "ERROR:  duplicate key" becomes "duplicate key".
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.startsWith(QLatin1String("ERROR:")))
        text = text.mid(6).trimmed();
    return text;
}

QMetaType metaTypeOf(ColumnType type)
{
    // Gives the Qt type that fromDatabase and convertValue produce for each column type. An
    // unlisted type gives an invalid QMetaType.
    switch (type) {
    case ColumnType::Text:
    case ColumnType::FixedText:
    case ColumnType::LongText:
        return QMetaType::fromType<QString>();
    case ColumnType::Integer:
    case ColumnType::AutoNumber:
        return QMetaType::fromType<int>();
    case ColumnType::Decimal:
        return QMetaType::fromType<double>();
    case ColumnType::Boolean:
        return QMetaType::fromType<bool>();
    case ColumnType::Date:
        return QMetaType::fromType<QDate>();
    case ColumnType::Time:
        return QMetaType::fromType<QTime>();
    case ColumnType::DateTime:
        return QMetaType::fromType<QDateTime>();
    }
    return QMetaType();
}

namespace {

[[noreturn]] void notConvertible(const QVariant &value, const QString &columnName, const char *what)
{
    // Throws Error naming the value, the column and a description of the expected kind of value.
    throw Error(QStringLiteral("“%1”不是“%2”的有效%3。")
                    .arg(value.toString(), columnName, QString::fromUtf8(what)));
}

} // namespace

void requireInRange(const QVariant &converted, const Column &column)
{
    // Only non-null values of numeric columns are checked, and both bounds are inclusive.
    if (!converted.isValid() || converted.isNull() || !isNumericType(column.type))
        return;
    const double value = converted.toDouble();
    if (value >= column.minimum && value <= column.maximum)
        return;
    // Numbers print with up to 15 significant digits.
    const auto number = [](double d) { return QString::number(d, 'g', 15); };
    // An infinite maximum means there is only a lower bound, so the message names just the
    // minimum.
    const QString range = std::isinf(column.maximum)
                            ? QStringLiteral("%1不能小于 %2").arg(column.label(), number(column.minimum))
                            : QStringLiteral("%1应在 %2 到 %3 之间").arg(column.label(), number(column.minimum),
                                                                         number(column.maximum));
    throw Error(QStringLiteral("“%1”不是“%2”的有效值：%3。").arg(number(value), column.label(), range));
}

QVariant convertValue(const QVariant &value, ColumnType type, int length, const QString &columnName)
{
    // The loose arguments are wrapped in a Column so both overloads share one conversion.
    return convertValue(value, Column{columnName, type, length});
}

QVariant convertValue(const QVariant &value, const Column &column)
{
    const ColumnType type = column.type;
    const int length = column.length;
    const QString columnName = column.label();
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    // Blank text becomes null for non-text columns. Text columns keep it, so "  " stays a value
    // there.
    if (isText && !isTextType(type) && value.toString().trimmed().isEmpty())
        return QVariant(); // an emptied box clears a number or a date

    switch (type) {
    case ColumnType::Text:
    case ColumnType::LongText:
        return value.toString();
    case ColumnType::FixedText: {
        QString s = value.toString();
        // Pads with spaces up to length and never truncates; "ab" with length 5 becomes "ab   ",
        // which formatDisplay strips again.
        if (s.size() < length)
            s += QString(length - s.size(), QLatin1Char(' '));
        return s;
    }
    case ColumnType::Integer:
    case ColumnType::AutoNumber: {
        // A code is digits only: "-12" or "1e3" is no postal code.
        if (column.codeDigits > 0 && isText) {
            const QString digits = value.toString().trimmed();
            if (!std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                throw Error(QStringLiteral("“%1”不是有效的%2：%2只能由数字组成。").arg(value.toString(), columnName));
        }
        bool ok = false;
        double n = 0;
        if (isText) {
            // Text must parse as a whole 64-bit integer, so "1.5" or "1e3" fails.
            n = double(value.toString().trimmed().toLongLong(&ok));
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            n = value.toDouble(&ok);
            // Floating values must be finite and whole; 3.0 passes as 3, while 3.5 is refused.
            ok = ok && std::isfinite(n) && n == std::floor(n);
        } else {
            n = double(value.toLongLong(&ok));
        }
        // The result must fit in an int, so 3000000000 is refused.
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            notConvertible(value, columnName, "整数值");
        return int(n);
    }
    case ColumnType::Decimal: {
        bool ok = false;
        double d = isText ? parseDecimal(value.toString(), &ok) : value.toDouble(&ok);
        // Values must be finite and below 1e16 in size. They are then rounded to two places;
        // 12.3456 becomes 12.35.
        if (!ok || !std::isfinite(d) || std::fabs(d) >= 1e16)
            notConvertible(value, columnName, "金额");
        return std::round(d * 100.0) / 100.0;
    }
    case ColumnType::Boolean:
        if (isText)
            return parseBoolean(value.toString());
        return value.toBool();
    case ColumnType::Date: {
        QDate d;
        if (value.typeId() == QMetaType::QDate)
            d = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else
            d = parseUserDate(value.toString());
        if (!d.isValid())
            notConvertible(value, columnName, "日期");
        return d;
    }
    case ColumnType::Time: {
        QTime t;
        if (value.typeId() == QMetaType::QTime)
            t = value.toTime();
        else if (value.typeId() == QMetaType::QDateTime)
            t = value.toDateTime().time();
        else
            t = parseUserTime(value.toString());
        if (!t.isValid())
            notConvertible(value, columnName, "时间");
        // Milliseconds are dropped, so 10:15:30.250 becomes 10:15:30.
        return QTime(t.hour(), t.minute(), t.second());
    }
    case ColumnType::DateTime: {
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = value.toDate().startOfDay();
        else
            dt = parseUserDateTime(value.toString());
        if (!dt.isValid())
            notConvertible(value, columnName, "日期时间");
        const QTime t = dt.time();
        // Milliseconds are dropped here too, and the rebuilt value keeps only the date and the
        // time.
        return QDateTime(dt.date(), QTime(t.hour(), t.minute(), t.second()));
    }
    }
    // Reached only for a type outside the listed cases.
    return value;
}

} // namespace data
