#include "PostgresTarget.h"

#include "Connection.h"
#include "DatabaseSetup.h"
#include "Error.h"
#include "Populate.h"

#include <optional>

namespace initdb {

namespace {

// The connection with its transaction still open: the new tables are seen by
// no one else until commit().
class PendingPostgres final : public PendingDatabase
{
public:
    explicit PendingPostgres(const InitOptions &options)
        : m_database(options.postgres->initialCatalog)
    {
        m_connection.setConnectionString(options.postgres->toConnectionString());
        m_connection.open();
        m_transaction.emplace(m_connection);
    }

    data::Connection &connection() { return m_connection; }
    const QString &database() const { return m_database; }

    void commit() override
    {
        try {
            m_transaction->commit();
        } catch (const data::Error &error) {
            throw data::Error(QStringLiteral("在数据库“%1”中建表失败，数据库未作改动：%2")
                                  .arg(m_database, error.message()));
        }
    }

private:
    QString m_database;
    data::Connection m_connection;
    // Declared after the connection: rolled back before it closes.
    std::optional<data::Transaction> m_transaction;
};

} // namespace

std::unique_ptr<PendingDatabase> buildPostgresTables(const InitOptions &options)
{
    auto pending = std::make_unique<PendingPostgres>(options);
    data::Connection &connection = pending->connection();
    const QStringList existing = data::existingTables(connection);
    if (!existing.isEmpty() && !options.force)
        throw data::Error(QStringLiteral("数据库“%1”中已有本程序的 %2 张表（%3），未作改动；"
                                         "要替换它们，请加 --force。")
                              .arg(pending->database())
                              .arg(existing.size())
                              .arg(existing.join(QStringLiteral("、"))));
    try {
        // A workstation in the middle of a write would keep DROP TABLE waiting
        // without end; better to fail with a message.
        connection.exec(QStringLiteral("SET LOCAL lock_timeout = '15s'")).finish();
        if (!existing.isEmpty())
            data::dropTables(connection);
        pending->counts = populate(connection, options);
    } catch (const data::Error &error) {
        throw data::Error(QStringLiteral("在数据库“%1”中建表失败，数据库未作改动：%2")
                              .arg(pending->database(), error.message()));
    }
    return pending;
}

} // namespace initdb
