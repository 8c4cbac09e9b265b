#pragma once

#include "BatchInsert.h"
#include "Connection.h"
#include "Schema.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace initdb {

// Writes rows into one table of the schema through data::BatchInsert (many
// rows a statement), converting each value for its column's type.
class TableWriter
{
public:
    TableWriter(data::Connection &connection, const QString &table, const QStringList &columns);
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    // One value per column, in the order of the columns given. An invalid
    // QVariant is written as NULL.
    void add(const QVariantList &values);
    // Writes the rows still held. Not done by the destructor: rows held when
    // an error unwinds must not be written.
    void flush();

    const QString &table() const { return m_table; }
    // The rows given; all of them are written once flush() returned.
    qint64 rowsWritten() const { return m_rows; }

private:
    // Runs a write, naming the table in its error.
    template<typename Write>
    void writing(Write write);

    data::Connection &m_connection;
    QString m_table;
    QList<data::ColumnType> m_types;
    data::BatchInsert m_insert;
    qint64 m_rows = 0;
};

} // namespace initdb
