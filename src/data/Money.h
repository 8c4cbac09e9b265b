#pragma once

#include <QtGlobal>

namespace data {

// Amounts are kept in whole cents wherever they are computed, so that an
// order's lines, its total and the totals of the sales figures agree to the
// cent on both databases, whatever binary fractions the prices travel as.

// A decimal(18, 2) value in cents, rounded half away from zero.
qint64 toCents(double amount);
double fromCents(qint64 cents);

// The amount of an order line: unit price × quantity × discount ÷ 10, the
// discount in tenths (10 = full price, 9.5 = 95 %), rounded half away from
// zero to the cent. Price and discount count with their two decimals only.
qint64 lineAmountCents(double unitPrice, qint64 number, double agio);
double lineAmount(double unitPrice, qint64 number, double agio);

} // namespace data
