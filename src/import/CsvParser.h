#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Splits CSV text into rows as it comes, in pieces cut anywhere: fields are
// separated by commas, a quoted field may hold commas, doubled quotes and
// line breaks; CR LF, LF and CR end a row.
class CsvParser
{
public:
    void feed(QStringView text);
    // The text has ended: a last row without a line break is complete.
    void finish();

    // The rows completed so far, taken out of the parser.
    QList<QStringList> takeRows() { return std::exchange(m_rows, {}); }

private:
    void endField();
    void endRow();

    enum class State {
        Unquoted,
        Quoted,
        QuoteInQuoted, // a quote in a quoted field: a doubled one or its end
    };
    State m_state = State::Unquoted;
    bool m_afterCr = false; // a LF right after a CR ends no second row
    bool m_rowBegun = false;
    QString m_field;
    QStringList m_row;
    QList<QStringList> m_rows;
};
