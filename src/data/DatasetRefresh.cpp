// The dataset's refresh of one row: a list of 400 000 contacts is not read
// again because one contact was saved.

#include "Dataset.h"
#include "DatasetInternal.h"

#include <QSqlRecord>

#include <algorithm>

namespace data {

// Scans every storage slot, skipping those marked dead in m_alive, and returns the first live row
// whose column equals value, or -1. The cost grows with the number of slots ever stored, not with
// the number of rows shown.
int Dataset::storageRowOf(int column, const QVariant &value) const
{
    for (size_t r = 0; r < m_alive.size(); ++r) {
        if (m_alive[r] && m_store.equals(r, column, value))
            return int(r);
    }
    return -1;
}

void Dataset::placeInView(int storageRow)
{
    // A row that fails the filter stays in storage but gets no place in the view.
    if (!passesFilter(storageRow))
        return;
    // With no sort columns the row goes to the end of the view. Otherwise upper_bound needs m_view
    // to be ordered already by rowBefore under this same order.
    const QList<std::pair<int, bool>> order = sortColumns(m_sortText);
    // After the rows it sorts equal with, as a stable sort of all rows would put it.
    const auto at = order.isEmpty() ? m_view.end()
                                    : std::upper_bound(m_view.begin(), m_view.end(), storageRow,
                                                       [&](int a, int b) { return rowBefore(a, b, order); });
    m_view.insert(at, storageRow);
}

bool Dataset::refreshRecord(const QString &keyColumn, const QVariant &key)
{
    // Returns false and changes nothing when inactive, in memory mode or with deferred rows.
    // Otherwise it re-runs the dataset's own SELECT limited to one key, so the row matches what a
    // full read would give.
    if (!isActive() || m_memory || m_deferred)
        return false;
    checkBrowseMode();
    const int keyIndex = requireColumn(keyColumn);
    const Statement statement = selectStatement();
    NamedValues values = statement.values;
    // The key is bound as an extra named value next to the statement's own values. The select is
    // wrapped as a subquery so the key column can be filtered by its output name.
    values.append({QStringLiteral("__key"), key});
    QSqlQuery query = m_connection->exec(
        QStringLiteral("SELECT * FROM (%1) AS \"__row\" WHERE \"__row\".%2 = :__key")
            .arg(statement.sql, Dialect::quote(m_columns.at(keyIndex).name)),
        values);
    const bool fetched = query.next();
    const int cols = columnCount();
    std::vector<QVariant> fresh;
    if (fetched) {
        fresh.resize(size_t(cols));
        // Only the table columns come from the query, so columns from m_tableColumns up to cols
        // stay invalid in fresh.
        for (int i = 0; i < m_tableColumns; ++i)
            fresh[size_t(i)] = Dialect::fromDatabase(query.value(i), m_columns.at(i).type);
    }
    query.finish();

    // The storage index of the current row is taken before the view changes, so the cursor can
    // follow the same record.
    const int current = m_position >= 0 ? m_view[m_position] : -1;
    // The key is first converted with the column type so it compares equal to the typed stored
    // value; for example, the string "42" against an integer column becomes 42.
    const int stored = storageRowOf(keyIndex, Dialect::fromDatabase(key, m_columns.at(keyIndex).type));
    // The record is neither in the database nor loaded, so there is nothing to refresh.
    if (!fetched && stored < 0)
        return false;

    const auto viewAt = [this](int storageRow) {
        const auto at = std::find(m_view.begin(), m_view.end(), storageRow);
        return at == m_view.end() ? -1 : int(at - m_view.begin());
    };
    const int shownAt = stored >= 0 ? viewAt(stored) : -1;
    int target = stored; // the stored row that holds it afterwards

    if (!fetched) {
        // The row has gone from the database, so the loaded copy is dropped.
        removeStorageRow(stored);
    } else if (stored >= 0) {
        // Sort columns are compared before the store is overwritten. A change in any of them means
        // the row may have to move.
        const QList<std::pair<int, bool>> order = sortColumns(m_sortText);
        bool orderChanged = false;
        for (const auto &[c, ascending] : order)
            orderChanged = orderChanged || !m_store.equals(size_t(stored), c, fresh[size_t(c)]);
        for (int c = 0; c < m_tableColumns; ++c)
            m_store.setValue(size_t(stored), c, fresh[size_t(c)]);
        calculateStored(stored);
        if (shownAt >= 0 && !orderChanged && passesFilter(stored)) {
            // The common case, a row changed in place: no other row moves.
            if (emitting())
                emit rowChanged(shownAt);
            return true;
        }
        // Otherwise the row is taken out of the view and placed again. This also covers a row that
        // now passes or fails the filter.
        if (shownAt >= 0)
            m_view.erase(m_view.begin() + shownAt);
        placeInView(stored);
    } else {
        // A record new to this dataset gets a fresh storage slot and is placed by sort and filter.
        target = int(m_store.appendRow());
        m_store.setRow(size_t(target), fresh.data());
        m_alive.push_back(true);
        calculateStored(target);
        placeInView(target);
    }

    // The current row stays current wherever it now stands; gone, its neighbour is.
    const int now = current >= 0 ? viewAt(current) : -1;
    // When the current row vanished, the old position is clamped; with 5 rows left and position 5,
    // the cursor moves to 4.
    if (now >= 0)
        m_position = now;
    else
        m_position = m_view.empty() ? -1 : std::clamp(m_position, 0, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    if (emitting()) {
        emit reset();
        emit currentChanged(m_position);
    }
    // Detail datasets and afterScroll are told only when the record under the cursor is no longer
    // shown.
    if (now < 0 && current >= 0) {
        notifyDetails(false);
        if (afterScroll && m_position >= 0)
            afterScroll(*this);
    }
    // True only if the record was fetched and ends up visible. A fetched row that the filter hides
    // gives false.
    return fetched && viewAt(target) >= 0;
}

} // namespace data
