#pragma once

#include "XlsxWorksheet.h"

#include <QList>
#include <QString>
#include <QStringList>

// Shows the value of a merged range in every cell it covers, as the user sees
// it, while the rows are handed out one after the other. A range is filled
// only where the sheet has cells: as far as its widest row reaches, and down
// to its last row with a value (no row after it is handed out), so that a
// merge of whole columns makes no million rows.
class MergedCells
{
public:
    MergedCells() = default;
    // `columns`: the cells of the sheet's widest row.
    MergedCells(const QList<MergedRange> &ranges, int columns);

    // Fills `cells`, the row `row`; rows come in order from the first.
    void fill(int row, QStringList &cells);

private:
    struct Active
    {
        MergedRange range;
        QString text;
    };
    QList<MergedRange> m_waiting; // by their first row
    qsizetype m_nextWaiting = 0;
    QList<Active> m_active; // covering the rows being handed out
    int m_columns = 0;
};
