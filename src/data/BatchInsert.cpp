#include "BatchInsert.h"

#include "Connection.h"
#include "Dialect.h"
#include "Error.h"

#include <QSqlError>

#include <algorithm>

namespace data {

namespace {

// Rows a statement: a few dozen spare nearly every round trip; the values
// stay well within the parameters any SQLite accepts (999).
constexpr qsizetype kMostRows = 50;
constexpr qsizetype kMostValues = 900;

} // namespace

BatchInsert::BatchInsert(Connection &connection, const QString &table, const QStringList &columns)
    : m_connection(connection)
    , m_table(table)
    , m_columns(columns)
    , m_rowsPerStatement(std::clamp<qsizetype>(kMostValues / std::max<qsizetype>(columns.size(), 1), 1, kMostRows))
{
    insertOf(m_rowsPerStatement); // a mistake in the statement shows before any row is given
    m_queued.reserve(m_rowsPerStatement);
}

void BatchInsert::add(QVariantList values)
{
    Q_ASSERT(values.size() == m_columns.size());
    m_queued.append(std::move(values));
    if (m_queued.size() == m_rowsPerStatement)
        write(m_rowsPerStatement);
}

void BatchInsert::flush()
{
    // The rest in statements of halving sizes: a few of them, each prepared once.
    for (qsizetype rows = m_rowsPerStatement; !m_queued.isEmpty(); rows = std::max<qsizetype>(rows / 2, 1)) {
        while (m_queued.size() >= rows)
            write(rows);
    }
}

QSqlQuery &BatchInsert::insertOf(qsizetype rows)
{
    const auto found = m_inserts.find(rows);
    if (found != m_inserts.end())
        return found->second;
    QStringList quoted;
    for (const QString &column : m_columns)
        quoted << Dialect::quote(column);
    const QString row = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                        + QLatin1Char(')');
    QSqlQuery insert(m_connection.database());
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                            .arg(Dialect::quote(m_table), quoted.join(QLatin1Char(',')),
                                 QStringList(rows, row).join(QLatin1Char(',')))))
        throw Error(m_connection.errorMessage(insert.lastError()));
    return m_inserts.emplace(rows, std::move(insert)).first->second;
}

void BatchInsert::write(qsizetype rows)
{
    QSqlQuery &insert = insertOf(rows);
    int position = 0;
    for (qsizetype r = 0; r < rows; ++r) {
        for (const QVariant &value : std::as_const(m_queued.at(r)))
            insert.bindValue(position++, value);
    }
    m_queued.remove(0, rows);
    if (!insert.exec())
        throw Error(m_connection.errorMessage(insert.lastError()));
}

} // namespace data
