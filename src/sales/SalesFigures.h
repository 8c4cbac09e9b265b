#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace data {
class Connection;
}

// The figures of the sales charts, each counted by one aggregate statement in
// the database, amounts in whole cents as the order lines compute them.

struct AmountOf
{
    QString label; // a month "2026-12", a product name, a client type
    qint64 cents = 0;
};

// The amount sold in each of the twelve months that end with the month of
// `today`, oldest first, every month present (0 without orders). An order
// counts in the month of its date (开单日期); orders without one count in none.
QList<AmountOf> monthlyAmounts(data::Connection &connection, const QDate &today);

// The ten products with the largest amount sold over all orders, largest first.
QList<AmountOf> bestSellingProducts(data::Connection &connection, int count = 10);

// The amount sold to each client type over all orders, largest first; lines
// of clients without a type (or of a client no longer stored) under `untyped`.
QList<AmountOf> amountsByClientType(data::Connection &connection, const QString &untyped);
