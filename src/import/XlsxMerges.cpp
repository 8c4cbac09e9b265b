/*
 * Repeats each merged range's first value across the cells it covers while rows stream past: the
 * constructor keeps the usable ranges ordered by first row, and fill(), called once per row in
 * order, activates ranges as their first row arrives and retires them after their last.
 */
#include "XlsxMerges.h"

#include <algorithm>

MergedCells::MergedCells(const QList<MergedRange> &ranges, int columns)
    : m_columns(columns)
{
    for (const MergedRange &m : ranges) {
        if (m.from.first >= 0 && m.to.first >= m.from.first && m.to.second >= m.from.second)
            m_waiting.append(m);
    }
    std::stable_sort(m_waiting.begin(), m_waiting.end(),
                     [](const MergedRange &a, const MergedRange &b) { return a.from.first < b.from.first; });
}

void MergedCells::fill(int row, QStringList &cells)
{
    while (m_nextWaiting < m_waiting.size() && m_waiting.at(m_nextWaiting).from.first <= row)
        m_active.append({m_waiting.at(m_nextWaiting++), QString()});
    for (Active &active : m_active) {
        const MergedRange &m = active.range;
        if (row == m.from.first)
            active.text = cells.value(m.from.second); // the range's value is its first cell's
        // Clamped to the widest row: B2:XFD2 with 3 columns fills only C2 (column 2), B2 being the
        // source.
        const int lastColumn = std::min(m.to.second, m_columns - 1);
        for (int c = m.from.second; c <= lastColumn; ++c) {
            if (row == m.from.first && c == m.from.second)
                continue;
            while (cells.size() <= c)
                cells.append(QString());
            cells[c] = active.text;
        }
    }
    m_active.removeIf([row](const Active &active) { return active.range.to.first <= row; });
}
