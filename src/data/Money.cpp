#include "Money.h"

#include <cmath>

namespace data {

qint64 toCents(double amount)
{
    return std::llround(amount * 100.0);
}

double fromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

qint64 lineAmountCents(double unitPrice, qint64 number, double agio)
{
    // Cents × quantity × hundredths of the discount, then ÷ 1000: exact in
    // integers, with 128 bits so that no amount the columns hold overflows
    // on the way.
    const __int128 thousandths = __int128(toCents(unitPrice)) * number * toCents(agio);
    const __int128 whole = thousandths / 1000;
    const __int128 rest = thousandths % 1000;
    if (rest >= 500)
        return qint64(whole + 1);
    if (rest <= -500)
        return qint64(whole - 1);
    return qint64(whole);
}

double lineAmount(double unitPrice, qint64 number, double agio)
{
    return fromCents(lineAmountCents(unitPrice, number, agio));
}

} // namespace data
