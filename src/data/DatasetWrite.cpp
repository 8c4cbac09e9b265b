// The dataset's writes: insert, optimistic update and delete of one row.

#include "Dataset.h"
#include "DatasetInternal.h"

#include <QSqlRecord>

#include <algorithm>

namespace data {

// The table requirement is checked before either statement is built. The state then decides
// between insert and update.
void Dataset::writeRow()
{
    requireTable("保存");
    if (m_state == DatasetState::Insert)
        insertRow();
    else
        updateRow();
}

void Dataset::insertRow()
{
    const Dialect &dialect = m_connection->dialect();
    QStringList names;
    QStringList placeholders;
    NamedValues values;
    for (int i = 0; i < m_tableColumns; ++i) {
        const DatasetColumn &c = m_columns.at(i);
        // Columns outside the table and auto-numbered ones are left out so the database supplies
        // them. RETURNING * brings those values back.
        if (!c.inTable || c.type == ColumnType::AutoNumber)
            continue;
        // Placeholders are named by column index (v3), which keeps them apart from the o-prefixed
        // ones that locatorCondition adds.
        const QString placeholder = QStringLiteral("v%1").arg(i);
        names << Dialect::quote(c.name);
        placeholders << QLatin1Char(':') + placeholder;
        values.append({placeholder, dialect.toDatabase(m_buffer[i], c.type)});
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING *")
                            .arg(Dialect::quote(m_tableName), names.join(QLatin1String(", ")),
                                 placeholders.join(QLatin1String(", ")));
    QSqlQuery query = m_connection->exec(sql, values);
    // The new row already has a storage slot at the current view position, and the returned values
    // overwrite it.
    storeReturnedRow(query, m_view[m_position]);
}

// Builds the WHERE text that finds the row as it was read, appending the bound old values to
// values.
QString Dataset::locatorCondition(int storageRow, NamedValues &values, const QList<int> &changed) const
{
    const Dialect &dialect = m_connection->dialect();
    QStringList conditions;
    const auto addCondition = [&](int column) {
        const DatasetColumn &c = m_columns.at(column);
        const QString placeholder = QStringLiteral("o%1").arg(column);
        // Each condition compares the column with its stored old value, bound as oN, through the
        // dialect's null-safe equality, so a column read as NULL can still match.
        conditions << dialect.nullSafeEquals(dialect.comparable(Dialect::quote(c.name), c.type),
                                             dialect.comparable(QLatin1Char(':') + placeholder, c.type));
        values.append({placeholder, dialect.toDatabase(m_store.value(size_t(storageRow), column), c.type)});
    };

    // With a key, the key columns and every changed column must still hold their read values. An
    // update then fails if another user changed the same column, but not if they changed an
    // unrelated one.
    if (!m_table->key.isEmpty()) {
        QList<int> used;
        for (const QString &key : m_table->key) {
            // Key names not found among the dataset's columns are skipped.
            const int c = columnIndex(key);
            if (c >= 0) {
                addCondition(c);
                used << c;
            }
        }
        for (int c : changed) {
            if (!used.contains(c))
                addCondition(c);
        }
        return conditions.join(QLatin1String(" AND "));
    }

    // No key: the first row that still holds every value as it was read.
    for (int i = 0; i < m_tableColumns; ++i) {
        if (m_columns.at(i).inTable)
            addCondition(i);
    }
    // Without a key every table column is compared. LIMIT 1 on the dialect's row locator touches
    // at most one of several identical rows.
    const QString locator = dialect.rowLocator();
    return QStringLiteral("%1 IN (SELECT %1 FROM %2 WHERE %3 LIMIT 1)")
        .arg(locator, Dialect::quote(m_tableName), conditions.join(QLatin1String(" AND ")));
}

void Dataset::updateRow()
{
    const Dialect &dialect = m_connection->dialect();
    // Only columns whose buffer value differs from the stored one are written, and an edit that
    // changed nothing sends no statement.
    const int storageRow = m_view[m_position];
    QList<int> changed;
    for (int i = 0; i < m_tableColumns; ++i) {
        if (m_columns.at(i).inTable && !m_store.equals(size_t(storageRow), i, m_buffer[i]))
            changed << i;
    }
    if (changed.isEmpty())
        return;

    QStringList assignments;
    NamedValues values;
    for (int c : changed) {
        const QString placeholder = QStringLiteral("v%1").arg(c);
        assignments << Dialect::quote(m_columns.at(c).name) + QLatin1String(" = :") + placeholder;
        values.append({placeholder, dialect.toDatabase(m_buffer[c], m_columns.at(c).type)});
    }
    // The locator's old values are appended after the new ones. The v and o prefixes keep the two
    // sets apart when a changed column appears in both.
    const QString where = locatorCondition(storageRow, values, changed);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING *")
                            .arg(Dialect::quote(m_tableName), assignments.join(QLatin1String(", ")), where);
    QSqlQuery query = m_connection->exec(sql, values);
    storeReturnedRow(query, storageRow);
}

void Dataset::storeReturnedRow(QSqlQuery &query, int storageRow)
{
    // No returned row means the locator matched nothing. The write is refused with RowChanged and
    // the store keeps its old values.
    if (!query.next()) {
        query.finish();
        throw RowChanged(QStringLiteral("无法保存这条记录：它已经被其他用户修改或删除。请刷新数据后再试。"));
    }
    const QSqlRecord record = query.record();
    for (int i = 0; i < m_tableColumns; ++i) {
        // A column missing from the returned record takes the buffer's value instead.
        const int r = record.indexOf(m_columns.at(i).name);
        m_store.setValue(size_t(storageRow), i,
                         r >= 0 ? Dialect::fromDatabase(query.value(r), m_columns.at(i).type) : m_buffer[i]);
    }
    query.finish();
    calculateStored(storageRow);
}

void Dataset::deleteRow()
{
    if (isActive())
        fetchDeferredRows();
    if (!isActive() || m_view.empty())
        throw Error(QStringLiteral("不能在空数据集上执行删除操作。"));
    // Deleting an unsaved inserted row only cancels the insert, and nothing reaches the database.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    requireTable("删除记录");
    // Pending edits are dropped first, so the locator uses the stored values and not the edited
    // ones.
    if (m_state == DatasetState::Edit) {
        m_buffer.clear();
        m_modified = false;
        setState(DatasetState::Browse);
    }
    if (beforeDelete)
        beforeDelete(*this);
    const int position = m_position;
    const int storageRow = m_view[position];
    // Every value read must still be there: a delete never wins over another
    // workstation's newer edit of the row.
    QList<int> read;
    for (int i = 0; i < m_tableColumns; ++i) {
        if (m_columns.at(i).inTable)
            read << i;
    }
    NamedValues values;
    // Every table column is passed as changed, so even with a key, each value read must still
    // match.
    const QString where = locatorCondition(storageRow, values, read);
    QSqlQuery query = m_connection->exec(
        QStringLiteral("DELETE FROM %1 WHERE %2 RETURNING *").arg(Dialect::quote(m_tableName), where),
        values);
    const bool found = query.next();
    query.finish();
    if (!found)
        throw RowChanged(QStringLiteral("无法删除这条记录：它已经被其他用户修改或删除。请刷新数据后再试。"));

    removeStorageRow(storageRow);
    // The cursor keeps its view index, or moves to the new last row; deleting position 4 of 5
    // leaves position 3.
    m_position = m_view.empty() ? -1 : std::min(position, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    if (emitting()) {
        emit rowRemoved(position);
        emit currentChanged(m_position);
    }
    notifyDetails(false);
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
}

// Marks a storage row dead and drops it from the view. The storage indexes of other rows never
// shift.
void Dataset::removeStorageRow(int storageRow)
{
    const auto at = std::find(m_view.begin(), m_view.end(), storageRow);
    if (at != m_view.end())
        m_view.erase(at);
    m_alive[storageRow] = false;
    // Only the last slot is physically removed. A slot in the middle is nulled across all columns
    // and left as a dead gap that storageRowOf skips.
    if (storageRow == int(m_alive.size()) - 1) {
        m_alive.pop_back();
        m_store.removeLastRow();
    } else {
        for (int i = 0; i < columnCount(); ++i)
            m_store.setValue(size_t(storageRow), i, QVariant());
    }
}

} // namespace data
