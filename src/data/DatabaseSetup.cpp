/*
 * Builds and removes the schema's tables on a Connection, and brings older databases up to unique
 * indexes on client names and product codes and names. existingTables matches the database's table
 * list against Schema::tables() without regard to letter case, and dropTables drops only those
 * matches. createTables runs each table's dialect statements, and insertStartRows then fills
 * Transforms and adds one administrator row with every rights column set to true. Each
 * ensureUnique function first looks for the unique index, then for repeated values, and only when
 * no value repeats does it make the unique index and drop the plain one inside a transaction.
 */
#include "DatabaseSetup.h"

#include "Connection.h"
#include "SeedData.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace data {

// Gives the names as the schema spells them, in schema order. The break makes each schema table
// appear at most once, even when the database holds two tables that differ only in letter case.
QStringList existingTables(Connection &connection)
{
    // Opened first, so the table list comes from the database this connection points at.
    connection.open();
    const QStringList present = connection.database().tables(QSql::Tables);
    QStringList tables;
    for (const Table &table : Schema::tables()) {
        for (const QString &name : present) {
            if (name.compare(table.name, Qt::CaseInsensitive) == 0) {
                tables << table.name;
                break;
            }
        }
    }
    return tables;
}

void dropTables(Connection &connection)
{
    // existingTables has already opened the connection, so the database() call below lists the
    // tables of the open database.
    const QStringList ours = existingTables(connection);
    // Dropped under the name the database has, which may differ in letter case.
    for (const QString &name : connection.database().tables(QSql::Tables)) {
        // The test ignores letter case, but the DROP uses the spelling the database reported. If
        // the database holds "clientdata", it is dropped as "clientdata" and not as the schema's
        // "ClientData".
        if (ours.contains(name, Qt::CaseInsensitive))
            connection.exec(QStringLiteral("DROP TABLE ") + Dialect::quote(name)).finish();
    }
}

void createTables(Connection &connection)
{
    connection.open();
    // One table may need several statements from the dialect. Each statement runs and is finished
    // before the next one, in schema order.
    for (const Table &table : Schema::tables()) {
        for (const QString &statement : connection.dialect().createStatements(table))
            connection.exec(statement).finish();
    }
}

void insertStartRows(Connection &connection, const QString &adminName, const QString &passwordHash)
{
    // One Transforms row for each entry of transformRows(), with its table, caption and column
    // bound by name.
    for (const TransformRow &row : transformRows()) {
        connection
            .exec(QStringLiteral("INSERT INTO \"Transforms\" (\"Tables\", \"TransformFields\", \"Fields\") "
                                 "VALUES (:t, :c, :f)"),
                  {{QStringLiteral("t"), row.table}, {QStringLiteral("c"), row.caption},
                   {QStringLiteral("f"), row.column}})
            .finish();
    }
    // Three parallel lists: the i-th column, the i-th placeholder and the i-th named value belong
    // together. The rights loop below extends all three in step.
    QStringList columns = {QStringLiteral("用户名"), QStringLiteral("密码"), QStringLiteral("用户类型")};
    QStringList placeholders = {QStringLiteral(":name"), QStringLiteral(":password"), QStringLiteral(":type")};
    NamedValues values = {{QStringLiteral("name"), adminName},
                          {QStringLiteral("password"), passwordHash},
                          {QStringLiteral("type"), administratorType()}};
    // Each rights column gets the placeholder :r0, :r1, … bound to true. With two rights columns,
    // the statement lists five columns and five placeholders.
    for (int i = 0; i < rightsColumns().size(); ++i) {
        columns << rightsColumns().at(i);
        placeholders << QStringLiteral(":r%1").arg(i);
        values.append({QStringLiteral("r%1").arg(i), true});
    }
    // Column names are quoted through the dialect. Placeholders stay bare, because they are bind
    // names and not identifiers.
    QStringList quoted;
    for (const QString &c : columns)
        quoted << Dialect::quote(c);
    connection
        .exec(QStringLiteral("INSERT INTO \"用户\" (%1) VALUES (%2)")
                  .arg(quoted.join(QLatin1String(", ")), placeholders.join(QLatin1String(", "))),
              values)
        .finish();
}

namespace {

// The values of one column that several rows share, with their counts.
QList<std::pair<QString, int>> repeatedValues(Connection &connection, const QString &table, const QString &column)
{
    // QString::arg replaces every "%1", so the quoted column fills all four places. NULLs are left
    // out, so rows with no value are never reported as repeated, while equal empty strings are.
    // ORDER BY gives the report a stable order.
    const QString c = Dialect::quote(column);
    QSqlQuery query = connection.exec(QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %1 IS NOT NULL "
                                                     "GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1")
                                          .arg(c, Dialect::quote(table)));
    // Values are read as text, so a numeric code comes back in its text form.
    QList<std::pair<QString, int>> repeated;
    while (query.next())
        repeated.append({query.value(0).toString(), query.value(1).toInt()});
    return repeated;
}

bool indexExists(Connection &connection, const Table &table, const Index &index)
{
    // The dialect's query takes the index name as :name. Any row it returns means the index
    // exists.
    QSqlQuery query = connection.exec(connection.dialect().indexExistsQuery(),
                                      {{QStringLiteral("name"), Dialect::indexName(table, index)}});
    return query.next();
}

// Makes the unique index of one column in place of the plain one an older
// version made, which is of no more use beside it.
void replaceByUniqueIndex(Connection &connection, const Table &table, const QString &column)
{
    // The unique index is made before the plain one is dropped, so the column is never left
    // without an index. The plain one is dropped only when it is found.
    const Index unique{{column}, true, false};
    const Index older{{column}, false, false};
    connection.exec(Dialect::createIndexStatement(table, unique)).finish();
    if (indexExists(connection, table, older))
        connection.exec(QStringLiteral("DROP INDEX ") + Dialect::quote(Dialect::indexName(table, older))).finish();
}

} // namespace

QList<DuplicateName> duplicateClientNames(Connection &connection)
{
    QList<DuplicateName> duplicates;
    for (const auto &[name, count] : repeatedValues(connection, QStringLiteral("ClientData"), QStringLiteral("CoName")))
        duplicates.append({name, count});
    return duplicates;
}

QList<DuplicateName> ensureUniqueClientNames(Connection &connection)
{
    connection.open();
    // ClientData must be in the schema, because the pointer is dereferenced without a check.
    const Table &clients = *Schema::table(QStringLiteral("ClientData"));
    // When the unique index already exists, the duplicate query is not run at all.
    if (indexExists(connection, clients, {{QStringLiteral("CoName")}, true, false}))
        return {};
    // Any repeated name stops the change before anything is written. The caller gets every
    // repeated name with its count.
    const QList<DuplicateName> duplicates = duplicateClientNames(connection);
    if (!duplicates.isEmpty())
        return duplicates;
    // The create and the drop are committed together. An Error from either statement leaves before
    // commit().
    Transaction transaction(connection);
    replaceByUniqueIndex(connection, clients, QStringLiteral("CoName"));
    transaction.commit();
    return {};
}

QList<DuplicateProduct> ensureUniqueProducts(Connection &connection)
{
    connection.open();
    const Table &products = *Schema::table(QStringLiteral("ProductInfo"));
    QStringList missing;
    QList<DuplicateProduct> duplicates;
    // Both columns are examined before anything is made. A column that already has its unique
    // index is skipped and does not go into missing.
    for (const QString &column : {QStringLiteral("ID"), QStringLiteral("ProductName")}) {
        if (indexExists(connection, products, {{column}, true, false}))
            continue;
        missing << column;
        for (const auto &[value, count] : repeatedValues(connection, products.name, column))
            duplicates.append({column, value, count});
    }
    // One repeat in either column blocks both. If ID is unique but the name "A" appears twice, no
    // index is made, not even the one on ID.
    if (!duplicates.isEmpty())
        return duplicates;
    Transaction transaction(connection);
    // Only the columns that still lack their unique index get one.
    for (const QString &column : std::as_const(missing))
        replaceByUniqueIndex(connection, products, column);
    transaction.commit();
    return {};
}

QString describeDuplicate(const DuplicateName &duplicate)
{
    return QStringLiteral("公司名称“%1”有 %2 个客户").arg(duplicate.name).arg(duplicate.clients);
}

QString describeDuplicate(const DuplicateProduct &duplicate)
{
    // Any column other than "ID" is reported as the product name.
    const QString what = duplicate.column == QLatin1String("ID") ? QStringLiteral("产品代码") : QStringLiteral("产品名称");
    return QStringLiteral("%1“%2”有 %3 个产品").arg(what, duplicate.value).arg(duplicate.products);
}

} // namespace data
