#pragma once

#include "XlsxCells.h"
#include "XlsxZip.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// A range of merged cells, both corners from 0, as cellPosition() gives them.
struct MergedRange
{
    std::pair<int, int> from, to;
};

// The row elements of a worksheet part, parsed as the zip entry inflates:
// each as its index and the text of its cells by column. The merged ranges,
// which follow the rows in the part, are gathered on the way.
class WorksheetRows
{
public:
    WorksheetRows(const QString &path, const QString &part, const SharedStrings &strings,
                  const QList<NumberKind> &styles);

    // False when the zip has no such part.
    bool found() const;

    // The next row element: its index from 0 (or -1 when it has an invalid
    // one) and its cells' text by column (cells without text stay empty or
    // are left out at the end). False at the end of the part, and when it
    // cannot be read on: then problem() says why.
    bool next(int &index, QStringList &cells);
    QString problem() const { return m_problem; }

    const QList<MergedRange> &merges() const { return m_merges; }

    enum class CellType { Number, Shared, Boolean, Text };

private:
    bool feed();
    void start(QStringList &cells);
    void endCell(QStringList &cells);

    ZipEntryReader m_entry;
    const SharedStrings &m_strings;
    const QList<NumberKind> &m_styles;
    QXmlStreamReader m_reader;
    QList<MergedRange> m_merges;
    QString m_problem;
    int m_nextRow = 0;
    int m_row = 0;
    int m_column = 0;
    CellType m_type = CellType::Number;
    NumberKind m_kind = NumberKind::Plain;
    QString m_value;
    bool m_inCell = false;
    bool m_collecting = false;
    bool m_phonetic = false;
};
