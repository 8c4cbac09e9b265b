/*
 * Converts dates, times and timestamps to and from the fixed text kept in storage, and reads the
 * looser text a user types for dates, times, amounts and yes/no values. The storage readers share
 * two private matchers: isoDate reads a leading year-month-day prefix and ignores what follows,
 * while clockTime must match the whole clock text. timePart splits a timestamp after the first
 * space or T. The user readers try the numeric form first and fall back on the current QLocale's
 * short format.
 */
#include "TextFormats.h"

#include <QLocale>
#include <QRegularExpression>

namespace data {

QString formatStorageDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString formatStorageTime(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString formatStorageDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

namespace {

QDate isoDate(const QString &text)
{
    // Anchored only at the start, so a time after the date is ignored. Numbers out of range, such
    // as month 13, give an invalid QDate from its constructor.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QTime clockTime(const QString &text)
{
    // Hour of one or two digits, two-digit minutes, optional seconds with a fraction that is
    // dropped. For "7:05" the seconds capture is empty, toInt() gives 0, and the result is
    // 07:05:00. An hour of 25 yields an invalid QTime.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return QTime();
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// The part after the date in "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-ddTHH:mm:ss".
QString timePart(const QString &text)
{
    // Finds the first space or T, so for "…T10:00:00" the result is "10:00:00". Text with no
    // separator gives an empty string.
    const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    return at < 0 ? QString() : text.mid(at + 1);
}

} // namespace

QDate parseStorageDate(const QString &text)
{
    return isoDate(text.trimmed());
}

QTime parseStorageTime(const QString &text)
{
    const QString t = text.trimmed();
    // Text that starts with a date is read as a timestamp and only its clock part is returned. A
    // date with no time part gives an invalid QTime.
    if (isoDate(t).isValid())
        return clockTime(timePart(t));
    return clockTime(t);
}

QDateTime parseStorageDateTime(const QString &text)
{
    const QString t = text.trimmed();
    const QDate date = isoDate(t);
    if (!date.isValid())
        return QDateTime();
    const QString rest = timePart(t);
    // A bare date means the start of that day.
    if (rest.isEmpty())
        return date.startOfDay();
    const QTime time = clockTime(rest);
    // A time part that is present but unreadable invalidates the whole value; it does not fall
    // back to the date alone.
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

QDate parseUserDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    // Must match the whole text. A numeric date followed by anything else goes to the locale
    // readers instead.
    static const QRegularExpression whole(QStringLiteral("^\\d{4}-\\d{1,2}-\\d{1,2}$"));
    if (whole.match(t).hasMatch())
        return isoDate(t);
    QDate d = QLocale().toDate(t, QLocale::ShortFormat);
    if (!d.isValid())
        d = QLocale().toDate(t, QStringLiteral("yyyy/M/d"));
    return d;
}

QTime parseUserTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QTime();
    QTime time = clockTime(t);
    if (!time.isValid())
        time = QLocale().toTime(t, QLocale::ShortFormat);
    return time;
}

QDateTime parseUserDateTime(const QString &text)
{
    const QString t = text.trimmed();
    // The first space splits date from time, so the date part itself must contain no space. Text
    // without a space is read as a date at the start of its day.
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    if (space < 0) {
        const QDate d = parseUserDate(t);
        return d.isValid() ? d.startOfDay() : QDateTime();
    }
    const QDate d = parseUserDate(t.left(space));
    const QTime time = parseUserTime(t.mid(space + 1));
    if (!d.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(d, time);
}

bool parseBoolean(const QString &text)
{
    const QString t = text.trimmed().toLower();
    // Only these spellings count as true. Any other text, including an empty one, is false.
    return t == QLatin1String("1") || t == QLatin1String("-1") || t == QLatin1String("true")
        || t == QLatin1String("t") || t == QLatin1String("yes") || t == QStringLiteral("是");
}

double parseDecimal(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    t.remove(QStringLiteral("￥"));
    t.remove(QLatin1Char(','));
    t.remove(QLatin1Char(' '));
    return t.toDouble(ok);
}

QString formatCode(qlonglong code, int digits)
{
    // Right-aligned with '0' to a width of `digits`: code 7 with 3 digits gives "007". A longer
    // number is not cut.
    return QStringLiteral("%1").arg(code, digits, 10, QLatin1Char('0'));
}

QString storedText(const QString &text)
{
    const auto invisible = [](QChar c) { return c.category() == QChar::Other_Format; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only the ends are trimmed; format characters between visible ones stay.
    while (begin < end && invisible(text.at(begin)))
        ++begin;
    while (end > begin && invisible(text.at(end - 1)))
        --end;
    // When neither end has such a character, the argument is returned as it is.
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

} // namespace data
