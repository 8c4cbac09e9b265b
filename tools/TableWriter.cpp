/*
 * Writes rows into one schema table, checking each row's value count and converting each value for
 * its column's type before handing it to a batch insert. Column types are looked up once, at
 * construction, in the order the columns were given, so value i of every row pairs with type i.
 * Errors from writing are rethrown naming the table.
 */
#include "TableWriter.h"

#include "Dialect.h"
#include "Error.h"

namespace initdb {

namespace {

// Throws for a table not in the schema or a column it lacks. Since m_types is declared before
// m_insert, these errors come before the batch insert is built.
QList<data::ColumnType> columnTypes(const QString &table, const QStringList &columns)
{
    const data::Table *schema = data::Schema::table(table);
    if (!schema)
        throw data::Error(QStringLiteral("表“%1”不在程序的数据库结构中。").arg(table));
    QList<data::ColumnType> types;
    for (const QString &name : columns) {
        const data::Column *column = schema->column(name);
        if (!column)
            throw data::Error(QStringLiteral("表“%1”没有列“%2”。").arg(table, name));
        types << column->type;
    }
    return types;
}

} // namespace

TableWriter::TableWriter(data::Connection &connection, const QString &table, const QStringList &columns)
    : m_connection(connection)
    , m_table(table)
    , m_types(columnTypes(table, columns))
    , m_insert(connection, table, columns)
{
}

template<typename Write>
void TableWriter::writing(Write write)
{
    try {
        write();
    } catch (const data::Error &error) {
        throw data::Error(QStringLiteral("写入表“%1”失败：%2").arg(m_table, error.message()));
    }
}

void TableWriter::add(const QVariantList &values)
{
    // For example, columns {"CoName", "ID"} with three values are refused here, with "3" and "2"
    // in the message.
    if (values.size() != m_types.size())
        throw data::Error(QStringLiteral("写入表“%1”的一行有 %2 个值，应为 %3 个。")
                              .arg(m_table)
                              .arg(values.size())
                              .arg(m_types.size()));
    const data::Dialect &dialect = m_connection.dialect();
    QVariantList converted;
    converted.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        converted.append(dialect.toDatabase(values.at(i), m_types.at(i)));
    writing([&] { m_insert.add(std::move(converted)); });
    // Counted only after the batch insert accepted the row, so a thrown row is not counted.
    ++m_rows;
}

void TableWriter::flush()
{
    writing([&] { m_insert.flush(); });
}

} // namespace initdb
