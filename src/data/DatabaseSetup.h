#pragma once

#include <QString>
#include <QStringList>

#include <QList>

namespace data {

class Connection;

struct DuplicateName
{
    QString name;
    int clients = 0;
};

// Creates and removes the program's tables. The program itself never does;
// the database tool and the test fixtures do.

// The schema's tables that exist in the connected database.
QStringList existingTables(Connection &connection);
void dropTables(Connection &connection);
void createTables(Connection &connection);
// The rows of Transforms and the first user, a 系统管理员 with all six rights.
// `passwordHash` is stored as given (see hashPassword).
void insertStartRows(Connection &connection, const QString &adminName, const QString &passwordHash);

// Company names that more than one client has (an empty name counts too).
QList<DuplicateName> duplicateClientNames(Connection &connection);
// Gives a database made before company names were unique its unique index on
// ClientData.CoName. Returns the names that prevent it, and then makes no
// index; empty when the index exists or was made. Throws data::Error when the
// database refuses to make it (no right to, say).
QList<DuplicateName> ensureUniqueClientNames(Connection &connection);
// "公司名称“X”有 2 个客户", one line for the report of a duplicate.
QString describeDuplicate(const DuplicateName &duplicate);

// A product code or name that more than one product has.
struct DuplicateProduct
{
    QString column; // "ID" or "ProductName"
    QString value;
    int products = 0;
};

// Gives a database made before product codes and names were unique its
// unique indexes on ProductInfo.ID and ProductInfo.ProductName. Returns the
// values that prevent them, and then makes neither; empty when both exist or
// were made. Throws data::Error when the database refuses to make them.
QList<DuplicateProduct> ensureUniqueProducts(Connection &connection);
// "产品代码“X”有 2 个产品", "产品名称“X”有 2 个产品".
QString describeDuplicate(const DuplicateProduct &duplicate);

} // namespace data
