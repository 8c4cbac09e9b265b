/*
 * Splits CSV text with a per-character state machine. The field, the row, the quote state and
 * whether the previous character was a carriage return all survive between calls to feed, so text
 * cut anywhere parses as if it had come whole. Completed rows pile up until takeRows() takes them.
 * finish() closes a last row that had no line break.
 */
#include "CsvParser.h"

#include "SheetFile.h"

void CsvParser::feed(QStringView text)
{
    for (const QChar c : text) {
        // Read and cleared for each character, so only the character right after a CR sees it.
        const bool afterCr = std::exchange(m_afterCr, false);
        switch (m_state) {
        case State::Quoted:
            if (c == QLatin1Char('"'))
                m_state = State::QuoteInQuoted;
            else
                m_field += c;
            continue;
        case State::QuoteInQuoted:
            if (c == QLatin1Char('"')) {
                m_field += c;
                m_state = State::Quoted;
                continue;
            }
            m_state = State::Unquoted; // the field's closing quote; `c` follows it
            break;
        case State::Unquoted:
            break;
        }
        // A quote opens quoting only at the start of an empty field. Elsewhere it is kept as text:
        // a"b gives a"b.
        if (c == QLatin1Char('"') && m_field.isEmpty()) {
            m_state = State::Quoted;
            m_rowBegun = true;
        } else if (c == QLatin1Char(',')) {
            endField();
            m_rowBegun = true;
        } else if (c == QLatin1Char('\n') && afterCr) {
            // the second half of CR LF
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Reached only outside quotes; inside a quoted field, line breaks are added to the
            // field above.
            endRow();
            m_afterCr = c == QLatin1Char('\r');
        } else {
            m_field += c;
            m_rowBegun = true;
        }
    }
}

void CsvParser::finish()
{
    // An empty last line adds no row. A field whose quote is never closed is kept as far as it
    // got.
    if (m_rowBegun)
        endRow();
    m_state = State::Unquoted;
    m_afterCr = false;
}

void CsvParser::endField()
{
    m_row.append(std::exchange(m_field, QString()));
}

void CsvParser::endRow()
{
    endField();
    m_rows.append(std::exchange(m_row, QStringList()));
    m_rowBegun = false;
}

QList<QStringList> parseCsvText(const QString &text)
{
    CsvParser parser;
    parser.feed(text);
    parser.finish();
    return parser.takeRows();
}
