/*
 * Parses a worksheet part token by token as its zip entry inflates: next() pulls tokens and, when
 * the reader runs short, has feed() add the next block. start() reads the row, cell and mergeCell
 * attributes, and endCell() turns the gathered value into text by the cell's type and style and
 * puts it at its column. next() returns at each row end, the cells being those set since that
 * row's start; once m_problem is set no further token is read.
 */
#include "XlsxWorksheet.h"

WorksheetRows::WorksheetRows(const QString &path, const QString &part, const SharedStrings &strings,
                             const QList<NumberKind> &styles)
    : m_entry(path, part)
    , m_strings(strings)
    , m_styles(styles)
{
}

bool WorksheetRows::found() const
{
    // A damaged entry still counts as found; its damage shows later as next()'s problem.
    return m_entry.status() != ZipEntryReader::Status::NoZip && m_entry.status() != ZipEntryReader::Status::NoEntry;
}

bool WorksheetRows::next(int &index, QStringList &cells)
{
    while (m_problem.isEmpty()) {
        m_reader.readNext();
        // A premature end here only means the blocks added so far are used up; after addData the
        // reader resumes from the same place.
        if (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            if (!feed())
                break;
        } else if (m_reader.hasError()) {
            m_problem = m_reader.errorString();
        } else if (m_reader.isCharacters()) {
            if (m_collecting)
                m_value += m_reader.text();
        } else if (m_reader.isStartElement()) {
            start(cells);
        } else if (m_reader.isEndElement()) {
            const QStringView name = m_reader.name();
            if (name == QLatin1String("v") || name == QLatin1String("t")) {
                m_collecting = false;
            } else if (name == QLatin1String("rPh")) {
                m_phonetic = false;
            } else if (name == QLatin1String("c")) {
                endCell(cells);
            } else if (name == QLatin1String("row")) {
                // `cells` holds only this row's cells, since start() cleared it at the row's
                // start.
                index = m_row;
                return true;
            }
        } else if (m_reader.isEndDocument()) {
            return false;
        }
    }
    return false;
}

// The next block of the part for the XML reader; false, with the problem,
// when there is none.
bool WorksheetRows::feed()
{
    QByteArrayView block;
    if (m_entry.read(block)) {
        // The block is valid only until the next read(), so it is passed as a QByteArray of its
        // own.
        m_reader.addData(block.toByteArray());
        return true;
    }
    // The entry ended cleanly but the XML did not, and the reader's premature-end message says so.
    if (m_entry.status() == ZipEntryReader::Status::AtEnd)
        m_problem = m_reader.errorString(); // the part ends before its XML does
    else
        m_problem = QStringLiteral("文件已经损坏");
    return false;
}

namespace {

WorksheetRows::CellType cellType(QStringView t)
{
    if (t.isEmpty() || t == QLatin1String("n"))
        return WorksheetRows::CellType::Number;
    if (t == QLatin1String("s"))
        return WorksheetRows::CellType::Shared;
    if (t == QLatin1String("b"))
        return WorksheetRows::CellType::Boolean;
    return WorksheetRows::CellType::Text; // str (a formula's text), inlineStr, e (an error such as #N/A)
}

} // namespace

void WorksheetRows::start(QStringList &cells)
{
    const QStringView name = m_reader.name();
    if (name == QLatin1String("row")) {
        const QXmlStreamAttributes a = m_reader.attributes();
        const QStringView r = a.value(QLatin1String("r"));
        // toInt() gives 0 for an unreadable r, hence -1; a row without r follows the one before:
        // r="3" then none gives indexes 2 then 3.
        m_row = r.isNull() ? m_nextRow : r.toInt() - 1;
        m_nextRow = m_row + 1;
        m_column = 0;
        cells.clear();
    } else if (name == QLatin1String("c")) {
        const QXmlStreamAttributes a = m_reader.attributes();
        m_inCell = true;
        // A cell without r takes the column after the one before it, as endCell() advances
        // m_column.
        if (const QStringView r = a.value(QLatin1String("r")); !r.isNull()) {
            const auto [row, column] = cellPosition(r);
            if (row < 0)
                m_problem = QStringLiteral("单元格位置“%1”无效").arg(r);
            m_column = column;
        }
        m_type = cellType(a.value(QLatin1String("t")));
        // A missing or non-numeric s reads as style 0; an index past the list reads as Plain.
        m_kind = m_styles.value(a.value(QLatin1String("s")).toInt(), NumberKind::Plain);
        m_value.clear();
    } else if (m_inCell && name == QLatin1String("v")) {
        m_value.clear(); // a formula's cached value, not its text
        m_collecting = true;
    } else if (m_inCell && name == QLatin1String("t")) {
        m_collecting = !m_phonetic; // inline text; its reading aid is not the text
    } else if (m_inCell && name == QLatin1String("rPh")) {
        m_phonetic = true;
    } else if (name == QLatin1String("mergeCell")) {
        // "A1:C3" gives two corners; a single-cell ref without a colon is skipped.
        const QStringList ends = m_reader.attributes().value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
        if (ends.size() == 2)
            m_merges.append({cellPosition(ends.at(0)), cellPosition(ends.at(1))});
    }
}

void WorksheetRows::endCell(QStringList &cells)
{
    QString text;
    switch (m_type) {
    case CellType::Shared:
        text = m_strings.at(m_value.toInt());
        break;
    case CellType::Boolean:
        text = m_value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        break;
    case CellType::Number:
        text = m_value.isEmpty() ? m_value : numberAs(m_kind, m_value);
        break;
    case CellType::Text:
        text = m_value;
        break;
    }
    // Only text is stored, gaps padded with empty strings: text at column 3 of an empty list makes
    // ["", "", "", text]; a negative row or column keeps the cell out.
    if (!text.isEmpty() && m_row >= 0 && m_column >= 0) {
        while (cells.size() <= m_column)
            cells.append(QString());
        cells[m_column] = text;
    }
    ++m_column;
    m_inCell = false;
}
