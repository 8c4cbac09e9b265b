/*
 * Helpers shared by the dataset code. One compares two values, treating invalid and null QVariants
 * as the same empty value. The other turns a stored column value into the text shown to the user,
 * using the column's type and display format.
 */
#include "DatasetInternal.h"

#include "TextFormats.h"

#include <QDateTime>

namespace data::detail {

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Invalid and null count as one empty value, so a never-set cell equals a database NULL. Two
    // non-empty values fall back to QVariant equality.
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    return a == b;
}

QString formatDisplay(const QVariant &value, const DatasetColumn &column)
{
    // A Boolean format such as "Y;N" gives the text for true before the semicolon and the text for
    // false after it. texts.value returns an empty string for a missing part.
    if (column.type == ColumnType::Boolean && column.displayFormat.contains(QLatin1Char(';'))) {
        const QStringList texts = column.displayFormat.split(QLatin1Char(';'));
        if (!value.isValid() || value.isNull())
            return QString();
        return value.toBool() ? texts.value(0) : texts.value(1);
    }
    if (!value.isValid() || value.isNull())
        return QString();
    const QString &format = column.displayFormat;
    switch (column.type) {
    case ColumnType::Date:
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
    case ColumnType::Time:
        return value.toTime().toString(format.isEmpty() ? QStringLiteral("HH:mm") : format);
    case ColumnType::DateTime:
        return value.toDateTime().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                            : format);
    case ColumnType::Boolean:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case ColumnType::Decimal:
        // Decimals always show two places whatever displayFormat holds, so 3.456 shows as 3.46.
        return QString::number(value.toDouble(), 'f', 2);
    case ColumnType::Integer:
        // Integer columns with codeDigits set are rendered through formatCode with that digit
        // count. Others use the plain QVariant text.
        if (column.codeDigits > 0)
            return formatCode(value.toLongLong(), column.codeDigits);
        return value.toString();
    case ColumnType::FixedText: {
        // The padding is storage, not part of the value the user gave.
        QString text = value.toString();
        qsizetype end = text.size();
        // Only trailing spaces are stripped and leading ones stay, so "  ab   " shows as "  ab".
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
        return text;
    }
    default:
        return value.toString();
    }
}

} // namespace data::detail
