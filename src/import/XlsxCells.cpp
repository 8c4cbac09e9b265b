/*
 * Helpers for reading workbook cells. SharedStrings parses the shared-strings part incrementally
 * as blocks arrive, keeping every string in one QString with an end offset per string.
 * styleKinds() maps each cell style index to the kind of number its format shows, numberAs()
 * renders a raw number by that kind, and cellPosition() turns a reference into a zero-based row
 * and column.
 */
#include "XlsxCells.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <cmath>

void SharedStrings::feed(QByteArrayView block)
{
    // Blocks may split the XML anywhere: the loop stops when the data fed so far is used up and
    // resumes on the next call.
    m_reader.addData(block.toByteArray());
    // A damaged part gives the strings before the damage, as spreadsheet
    // programs show them.
    while (!m_reader.atEnd()) {
        m_reader.readNext();
        if (m_reader.isCharacters()) {
            if (m_collecting)
                m_text += m_reader.text();
        } else if (m_reader.isStartElement()) {
            const QStringView name = m_reader.name();
            // Text inside an rPh run is not collected, so a string keeps only its own t text, with
            // rich runs joined.
            if (name == QLatin1String("rPh"))
                m_phonetic = true;
            else if (name == QLatin1String("t"))
                m_collecting = !m_phonetic;
        } else if (m_reader.isEndElement()) {
            const QStringView name = m_reader.name();
            // Each closing si records where its text ends. Example: strings "ab" and "c" give
            // m_text "abc" and m_ends [2, 3], and at(1) is mid(2, 1), "c".
            if (name == QLatin1String("si"))
                m_ends.append(m_text.size());
            else if (name == QLatin1String("t"))
                m_collecting = false;
            else if (name == QLatin1String("rPh"))
                m_phonetic = false;
        }
    }
}

void SharedStrings::finish()
{
    m_reader.clear();
    m_text.squeeze();
    m_ends.squeeze();
}

QString SharedStrings::at(qsizetype index) const
{
    if (index < 0 || index >= m_ends.size())
        return {};
    const qsizetype start = index == 0 ? 0 : m_ends.at(index - 1);
    return m_text.mid(start, m_ends.at(index) - start);
}

namespace {

NumberKind kindOfFormatCode(QString code)
{
    static const QRegularExpression quotedOrBracketed(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\."));
    // Quoted text, bracketed sections and backslash escapes are dropped before the letters are
    // checked, so a code like 0 "days" stays Plain although its quoted word holds d and s.
    code.remove(quotedOrBracketed);
    code = code.toLower();
    // m is not tested, as it stands for both month and minute. "yyyy-mm-dd hh:mm" has both y and
    // h, so it is DateTime.
    const bool date = code.contains(QLatin1Char('y')) || code.contains(QLatin1Char('d'));
    const bool time = code.contains(QLatin1Char('h')) || code.contains(QLatin1Char('s'));
    if (date && time)
        return NumberKind::DateTime;
    return date ? NumberKind::Date : time ? NumberKind::Time : NumberKind::Plain;
}

NumberKind kindOfBuiltInFormat(int id)
{
    // Built-in ids are classified by these fixed ranges, and any id not listed is Plain.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return NumberKind::Date;
    if (id == 22)
        return NumberKind::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return NumberKind::Time;
    return NumberKind::Plain;
}

// A number as a person would type it: no exponent for a phone number, no
// binary noise after the fifteenth digit.
QString numberText(double value)
{
    // An integral value below 1e15 prints with no exponent or decimals, so 13800000000.0 gives
    // "13800000000". Other values get 15 significant digits, so 0.1 + 0.2 prints as "0.3".
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace

QList<NumberKind> styleKinds(const QByteArray &xml)
{
    QHash<int, NumberKind> custom;
    QList<NumberKind> kinds;
    QXmlStreamReader reader(xml);
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QXmlStreamAttributes a = reader.attributes();
            // A custom id overrides the built-in kind. It is found only if its numFmt comes before
            // cellXfs, as the styles part orders them.
            if (reader.name() == QLatin1String("numFmt"))
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                              kindOfFormatCode(a.value(QLatin1String("formatCode")).toString()));
            else if (reader.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && reader.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                kinds << custom.value(id, kindOfBuiltInFormat(id));
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return kinds;
}

QString numberAs(NumberKind kind, const QString &raw)
{
    bool ok = false;
    const double value = raw.toDouble(&ok);
    if (!ok)
        return raw;
    if (kind == NumberKind::Plain)
        return numberText(value);
    const QDateTime start(QDate(1899, 12, 30), QTime(0, 0));
    // The value is days since 1899-12-30, rounded to whole milliseconds. 1.5 gives 1899-12-31
    // 12:00:00, and 0.25 under Time gives "06:00:00".
    const QDateTime moment = start.addMSecs(qint64(std::llround(value * 86400000.0)));
    switch (kind) {
    case NumberKind::Date:
        return moment.date().toString(QStringLiteral("yyyy-MM-dd"));
    case NumberKind::Time:
        return moment.time().toString(QStringLiteral("HH:mm:ss"));
    default:
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
}

std::pair<int, int> cellPosition(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i)
        column = column * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1);
    bool ok = false;
    const int row = reference.mid(i).toInt(&ok);
    // A reference with no letters, no number after them, or a row below 1 gives {-1, -1}.
    if (i == 0 || !ok || row < 1)
        return {-1, -1};
    return {row - 1, column - 1};
}
