#pragma once

#include <QStringList>

class TDM1;

namespace data {
class Connection;
class Dataset;
}

// The units sold of each product (ProductInfo.SellNumber): the sum of
// SellDetail.Number over the lines that carry the product's name, over every
// order, client and date; 0 without lines. Counted by set-based statements,
// with names bound, so a name with a quote counts like any other and a name
// without a product row creates none. Every function throws data::Error.

// Recounts the products of these names.
void recountProducts(data::Connection &connection, const QStringList &names);
// Recounts the products that `products` reads by its present statement (the
// catalogue's, narrowed by a search or not), in one statement.
void recountProductsOf(data::Dataset &products);

// The product names of an order's lines, and of all lines of a client.
QStringList productsOfOrder(data::Connection &connection, const QString &order, const QString &client);
QStringList productsOfClient(data::Connection &connection, const QString &client);

// Deletes the current order of ADODataSet6 with its lines and recounts the
// products they counted for, in one transaction; then shows it gone in the
// lines and the sales list. data::RowChanged when another workstation
// changed or deleted the order since it was read.
void deleteCurrentOrder(TDM1 &dm);

// StatProductSell: recounts the products the catalogue dataset ADODataSet5
// holds and reads them again, the catalogue keeping its statement (a search's
// narrowing stays) and, where it still holds it, its current product.
void recountCatalogue(TDM1 &dm);
