/*
 * Extends the clients fixture with a five-product catalogue and three helpers that read the tables
 * directly, so tests can compare the stored units sold against a fresh recount. The constructor
 * inserts the products, refreshes the program so its datasets show them, and logs "admin" in.
 */
#include "SalesFixture.h"

#include "DM.h"
#include "LoginSession.h"
#include "Main.h"

#include <QSqlQuery>

// Holds a quote and a percent sign. It is bound as :q below rather than written into the SQL text.
const QString SalesFixture::Quoted = QStringLiteral("O'Brien 100% 纸");

SalesFixture::SalesFixture(TestDatabase::Backend backend)
    : ClientsFixture(backend)
{
    // SellNumber starts at 0 for every product, so any recount that updates it shows.
    db().exec(QStringLiteral("INSERT INTO \"ProductInfo\" (\"ID\", \"ProductName\", \"Spec\", \"Unit\", \"Price\", "
                             "\"CostPrice\", \"SellNumber\") VALUES "
                             "('P01', '打印机', 'A4 激光', '台', 1500, 1100, 0), "
                             "('P02', '扫描仪', 'A3 平板', '台', 800.5, 600, 0), "
                             "('P03', '复印纸', '70克 500张', '包', 25, 18, 0), "
                             "('P04', :q, '进口', '包', 9, 6, 0), "
                             "('P05', '碳粉', '黑色', '盒', 100.5, 70, 0)"),
              {{QStringLiteral("q"), Quoted}});
    // Without this, the datasets would keep what they read before the insert.
    app().main->refreshAll();
    LoginSession.userName = QStringLiteral("admin");
    LoginSession.loggedIn = true;
}

QMap<QString, int> SalesFixture::storedTotals()
{
    QMap<QString, int> totals;
    // Reads the table through db().admin() rather than the program's datasets, so it returns what
    // is stored.
    QSqlQuery query = db().admin().exec(QStringLiteral("SELECT \"ProductName\", \"SellNumber\" FROM \"ProductInfo\""));
    while (query.next())
        totals.insert(query.value(0).toString(), query.value(1).toInt());
    return totals;
}

QMap<QString, int> SalesFixture::countedTotals()
{
    QMap<QString, int> totals;
    QSqlQuery products = db().admin().exec(QStringLiteral("SELECT \"ProductName\" FROM \"ProductInfo\""));
    while (products.next())
        totals.insert(products.value(0).toString(), 0);
    QSqlQuery lines = db().admin().exec(QStringLiteral("SELECT \"ProductName\", \"Number\" FROM \"SellDetail\""));
    while (lines.next()) {
        const QString name = lines.value(0).toString();
        // Lines naming a product with no catalogue row are skipped, such as lines that keep an old
        // name after a rename.
        if (totals.contains(name))
            totals[name] += lines.value(1).toInt();
    }
    return totals;
}

QStringList SalesFixture::orderNumbers()
{
    QStringList numbers;
    QSqlQuery query = db().admin().exec(QStringLiteral("SELECT \"OrderFormID\" FROM \"ProductSell\""));
    while (query.next())
        numbers << query.value(0).toString();
    // Sorted so the result compares equal whatever order the query returned.
    numbers.sort();
    return numbers;
}
