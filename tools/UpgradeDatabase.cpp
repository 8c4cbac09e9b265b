/*
 * Upgrades a database this tool made by giving it the unique indexes on ClientData.CoName,
 * ProductInfo.ID and ProductInfo.ProductName. The target is opened, checked for every schema
 * table, then a transaction is opened and the three indexes are looked up. If any index is
 * missing, both duplicate checks run, and the transaction is committed only when neither finds
 * duplicates. The result carries either one summary line or refusal lines describing each
 * duplicate.
 */
#include "UpgradeDatabase.h"

#include "Connection.h"
#include "DatabaseSetup.h"
#include "Error.h"
#include "InitDatabase.h"
#include "Schema.h"

#include <QFileInfo>

namespace initdb {

namespace {

void openTarget(data::Connection &connection, const InitOptions &options)
{
    if (options.postgres) {
        connection.setConnectionString(options.postgres->toConnectionString());
    } else {
        const QFileInfo file(options.sqliteFile);
        // A folder is refused by name here, before the open can fail with a less clear message.
        if (file.isDir())
            throw data::Error(
                QStringLiteral("数据库文件“%1”是一个文件夹。").arg(file.absoluteFilePath()));
        connection.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") +
                                       file.absoluteFilePath());
    }
    connection.open(); // a missing SQLite file is refused, not created
}

// Guards against upgrading a database this tool did not make. Every missing table is collected, so
// one message names them all.
void requireProgramTables(data::Connection &connection)
{
    const QStringList present = data::existingTables(connection);
    QStringList missing;
    for (const data::Table &table : data::Schema::tables()) {
        if (!present.contains(table.name))
            missing << table.name;
    }
    if (!missing.isEmpty())
        throw data::Error(QStringLiteral("其中缺少本程序的数据表 %1，它不是用本工具建立的数据库。")
                              .arg(missing.join(QStringLiteral("、"))));
}

// Precondition: the table must be in the schema, since the lookup is dereferenced unchecked. The
// index is sought by the name Dialect::indexName gives a one-column unique index on that column,
// and any returned row counts as present.
bool hasUniqueIndex(data::Connection &connection, const QString &table, const QString &column)
{
    const data::Table &t = *data::Schema::table(table);
    const data::Index unique{{column}, true, false};
    QSqlQuery query = connection.exec(connection.dialect().indexExistsQuery(),
                                      {{QStringLiteral("name"), data::Dialect::indexName(t, unique)}});
    return query.next();
}

bool hasEveryUniqueIndex(data::Connection &connection)
{
    // Stops at the first missing index. The upgrade then runs for all three, so an index already
    // present is left to the ensure functions.
    return hasUniqueIndex(connection, QStringLiteral("ClientData"), QStringLiteral("CoName"))
        && hasUniqueIndex(connection, QStringLiteral("ProductInfo"), QStringLiteral("ID"))
        && hasUniqueIndex(connection, QStringLiteral("ProductInfo"), QStringLiteral("ProductName"));
}

} // namespace

UpgradeResult upgradeDatabase(const InitOptions &options)
{
    // Built before the try so that the error message can name the target even when opening fails.
    const QString where = targetDescription(options);
    // Appended to every summary, so a password given on --postgres draws the advice whatever the
    // outcome.
    const QString hint =
        options.postgres && !options.postgres->password.isEmpty()
            ? QStringLiteral("（连接密码最好放在 ~/.pgpass 中，不写进 --postgres）")
            : QString();
    const QString indexes = QStringLiteral("公司名称（ClientData.CoName）、产品代码和产品名称（ProductInfo.ID、ProductName）");
    data::Connection connection;
    QList<data::DuplicateName> duplicates;
    QList<data::DuplicateProduct> duplicateProducts;
    try {
        openTarget(connection, options);
        requireProgramTables(connection);
        data::Transaction transaction(connection);
        // As in creating the tables: a workstation in the middle of a write
        // must not keep the index waiting without end.
        if (connection.dialect().kind() == data::DatabaseKind::Postgres)
            connection.exec(QStringLiteral("SET LOCAL lock_timeout = '15s'")).finish();
        // Returns before anything is made, with the transaction never committed.
        if (hasEveryUniqueIndex(connection))
            return {QStringLiteral("%1已是最新版本：%2已有唯一索引，无需升级。%3").arg(where, indexes, hint), {}};
        // Both checks run even when the first finds duplicates, so one run reports every kind of
        // clash.
        duplicates = data::ensureUniqueClientNames(connection);
        duplicateProducts = data::ensureUniqueProducts(connection);
        // All or nothing: with anything in the way, no index is made.
        if (duplicates.isEmpty() && duplicateProducts.isEmpty())
            transaction.commit();
    } catch (const data::Error &error) {
        throw data::Error(QStringLiteral("升级 %1失败，未作改动：%2").arg(where, error.message()));
    }

    if (duplicates.isEmpty() && duplicateProducts.isEmpty())
        return {QStringLiteral("已升级 %1：为%2建立了唯一索引。%3").arg(where, indexes, hint), {}};
    // A refusal has one line per duplicate, then one closing line for each kind found. For
    // example, two duplicate company names and no product duplicates give two lines plus the
    // company line with count 2, three in all.
    UpgradeResult result;
    for (const data::DuplicateName &duplicate : duplicates)
        result.refusal << data::describeDuplicate(duplicate);
    for (const data::DuplicateProduct &duplicate : duplicateProducts)
        result.refusal << data::describeDuplicate(duplicate);
    if (!duplicates.isEmpty())
        result.refusal << QStringLiteral(
                              "未建立公司名称的唯一索引，%1未作改动：以上 %2 "
                              "个公司名称各有多个客户，请先在客户编辑窗口中给重名的客户改名，"
                              "再运行 --upgrade。")
                              .arg(where)
                              .arg(duplicates.size());
    if (!duplicateProducts.isEmpty())
        result.refusal << QStringLiteral(
                              "未建立产品代码和产品名称的唯一索引，%1未作改动：以上 %2 "
                              "个产品代码或名称各有多个产品，请先在产品目录中给它们改用不同的代码和名称，"
                              "再运行 --upgrade。")
                              .arg(where)
                              .arg(duplicateProducts.size());
    return result;
}

} // namespace initdb
