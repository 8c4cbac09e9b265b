/*
 * Keeps each product's SellNumber equal to the units on its order lines by recounting it in the
 * database rather than adjusting it step by step. The names to recount come from productsOfOrder
 * or productsOfClient, read while the lines still exist, and go to recountProducts once the lines
 * have changed. recountProductsOf and recountCatalogue recount whatever the catalogue dataset
 * holds. deleteCurrentOrder fixes the order of steps: the names first, then the lines and the
 * order head, then the recount, all before one commit, and only afterwards the requery of the open
 * lists.
 */
#include "SalesTotals.h"

#include "DM.h"

#include <QSqlQuery>

using data::Connection;
using data::Dataset;
using data::NamedValues;

namespace {

// SellNumber of the product row being updated, from its lines.
const QString kRecount = QStringLiteral(
    "UPDATE \"ProductInfo\" SET \"SellNumber\" = COALESCE((SELECT SUM(d.\"Number\") FROM \"SellDetail\" d "
    "WHERE d.\"ProductName\" = \"ProductInfo\".\"ProductName\"), 0) WHERE ");

// Bound names per statement: well below what either database takes.
constexpr int kNamesPerStatement = 500;

// A NULL name comes from lines without a product and matches no product row, so it is skipped;
// finish ends the result before the caller runs further statements.
QStringList distinctNames(QSqlQuery &query)
{
    QStringList names;
    while (query.next()) {
        if (!query.isNull(0))
            names << query.value(0).toString();
    }
    query.finish();
    return names;
}

} // namespace

void recountProducts(Connection &connection, const QStringList &names)
{
    QStringList unique = names;
    // Duplicates are dropped so each name is bound once; an empty list runs no statement at all.
    unique.removeDuplicates();
    // Names go in slices of kNamesPerStatement: 1201 names make three statements of 500, 500 and
    // 201 names.
    for (qsizetype start = 0; start < unique.size(); start += kNamesPerStatement) {
        const QStringList part = unique.mid(start, kNamesPerStatement);
        QStringList placeholders;
        NamedValues values;
        // Placeholder numbering restarts in every slice, n0 to n499 at most, since each statement
        // binds its own values.
        for (qsizetype i = 0; i < part.size(); ++i) {
            placeholders << QStringLiteral(":n%1").arg(i);
            values.append({QStringLiteral("n%1").arg(i), part.at(i)});
        }
        connection
            .exec(kRecount + QStringLiteral("\"ProductName\" IN (%1)").arg(placeholders.join(QLatin1String(", "))),
                  values)
            .finish();
    }
}

void recountProductsOf(Dataset &products)
{
    // The dataset's own statement as the set of products, with its values.
    NamedValues values;
    // The dataset's text is embedded verbatim below, so its own parameter names and values are
    // bound again on the outer statement.
    for (const QString &name : products.parameterNames())
        values.append({name, products.parameter(name)});
    // The subquery takes only the Num column of the dataset's rows, so a catalogue narrowed by a
    // search recounts just the rows the search left.
    products.connection()
        ->exec(kRecount + QStringLiteral("\"Num\" IN (SELECT \"held\".\"Num\" FROM (%1) AS \"held\")")
                              .arg(products.commandText()),
               values)
        .finish();
}

QStringList productsOfOrder(Connection &connection, const QString &order, const QString &client)
{
    QSqlQuery query = connection.exec(QStringLiteral("SELECT DISTINCT \"ProductName\" FROM \"SellDetail\" "
                                                     "WHERE \"OrderFormID\" = :order AND \"ClientName\" = :client"),
                                      {{QStringLiteral("order"), order}, {QStringLiteral("client"), client}});
    return distinctNames(query);
}

QStringList productsOfClient(Connection &connection, const QString &client)
{
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT DISTINCT \"ProductName\" FROM \"SellDetail\" WHERE \"ClientName\" = :client"),
        {{QStringLiteral("client"), client}});
    return distinctNames(query);
}

void deleteCurrentOrder(TDM1 &dm)
{
    Dataset *orders = dm.ADODataSet6;
    Connection &connection = *dm.ADOConnection1;
    const QString order = orders->fieldByName(QStringLiteral("OrderFormID")).asString();
    const QString client = orders->fieldByName(QStringLiteral("ClientName")).asString();
    {
        data::Transaction transaction(connection);
        // Read inside the transaction and before the delete, since afterwards the lines that name
        // the products are gone.
        const QStringList products = productsOfOrder(connection, order, client);
        connection
            .exec(QStringLiteral("DELETE FROM \"SellDetail\" WHERE \"OrderFormID\" = :order AND \"ClientName\" = :client"),
                  {{QStringLiteral("order"), order}, {QStringLiteral("client"), client}})
            .finish();
        // Fails, undoing the lines' delete, when the order is not the one read.
        orders->deleteRow();
        // Runs after both deletes, so the sums no longer see the removed lines.
        recountProducts(connection, products);
        transaction.commit();
    }
    // Requeried only once the transaction's block has ended, and only the lists that are open.
    for (Dataset *d : {dm.ADODataSet7, dm.SellList}) {
        if (d->isActive())
            d->requery();
    }
}

void recountCatalogue(TDM1 &dm)
{
    Dataset *products = dm.ADODataSet5;
    if (!products->isActive())
        return;
    recountProductsOf(*products);
    // The current Num is kept because a requery moves the position; an empty catalogue keeps
    // nothing, and nothing is located afterwards.
    const QVariant current = products->isEmpty() ? QVariant() : products->fieldByName(QStringLiteral("Num")).value();
    products->requery();
    if (current.isValid())
        products->locate(QStringLiteral("Num"), current);
}
