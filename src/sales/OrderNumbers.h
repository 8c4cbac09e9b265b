#pragma once

#include "Error.h"

#include <QDate>
#include <QString>

namespace data {
class Connection;
}

// Order numbers: "XS", the day of creation as yyyyMMdd and a three-digit
// sequence of that day across all clients, "001" to "999" (XS20080101001).

// "XS" + yyyyMMdd.
QString orderNumberPrefix(const QDate &day);

// Why no order of the day can be numbered (its 999 numbers are taken, or the
// largest number of the day has no three-digit sequence), in words for the user.
class OrderNumberProblem : public data::Error
{
public:
    using Error::Error;
};

// The number that follows `largest`, the largest number stored for `day`
// (empty when the day has none yet). Throws OrderNumberProblem.
QString nextOrderNumber(const QDate &day, const QString &largest);

// The largest order number stored with the day's prefix; empty when none.
QString largestOrderNumberOfDay(data::Connection &connection, const QDate &day);

struct OrderHead
{
    int num = 0;
    QString orderFormID;
};

// Writes the head of a new order of `client` with the day's next number.
// Another workstation may take that number between the reading and the
// writing: the unique index refuses it quietly and the next number is tried,
// so numbers stay unique and no order is lost. Not inside a transaction of
// the caller's: each try stands alone. Throws OrderNumberProblem, or
// data::Error when the database refuses the row.
OrderHead createOrderHead(data::Connection &connection, const QString &client, const QDate &day);
