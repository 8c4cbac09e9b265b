#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>

namespace data {

class Connection;

// Inserts rows into one table through prepared INSERTs of many rows each:
// a server database is spared a round trip per row. Rows are queued and
// written a statement's worth at a time, the rest at flush() in a few
// statements of fewer rows; rows still queued when it is destroyed are not
// written. Works in the caller's transaction; throws data::Error with the
// database's message.
class BatchInsert
{
public:
    BatchInsert(Connection &connection, const QString &table, const QStringList &columns);

    // `values` in the order of the columns, as the database takes them.
    void add(QVariantList values);
    void flush();

private:
    // The INSERT of `rows` rows, prepared once.
    QSqlQuery &insertOf(qsizetype rows);
    // Writes the first `rows` rows queued.
    void write(qsizetype rows);

    Connection &m_connection;
    QString m_table;
    QStringList m_columns;
    qsizetype m_rowsPerStatement;
    std::map<qsizetype, QSqlQuery> m_inserts; // by their rows
    QList<QVariantList> m_queued;
};

} // namespace data
