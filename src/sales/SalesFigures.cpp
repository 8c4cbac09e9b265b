#include "SalesFigures.h"

#include "Connection.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// A line's amount in cents, as data::lineAmountCents computes it: price and
// discount in hundredths, the product in thousandths of a cent rounded half
// away from zero. Exact on PostgreSQL's numeric; on SQLite's doubles while a
// line's product stays below 2^53 thousandths of a cent (lines up to some
// ninety thousand million yuan).
const QString kLineCents = QStringLiteral(
    "ROUND(ROUND(COALESCE(d.\"UnitPrice\", 0) * 100) * COALESCE(d.\"Number\", 0) "
    "* ROUND(COALESCE(d.\"Agio\", 0) * 100) / 1000.0)");

QList<AmountOf> amounts(QSqlQuery &query)
{
    QList<AmountOf> rows;
    while (query.next()) {
        if (!query.isNull(0))
            rows.append({query.value(0).toString(), std::llround(query.value(1).toDouble())});
    }
    query.finish();
    return rows;
}

// The lines are summed in one pass over the table, grouped by a key written
// as an expression ("|| ''"): SQLite would otherwise walk the key's index and
// fetch every line from its place in the file, several times slower on a
// large table. PostgreSQL reads both the same way.
QString linesSummedBy(const QString &keys, const QString &grouping)
{
    return QStringLiteral("SELECT %1, SUM(%2) AS \"cents\" FROM \"SellDetail\" d GROUP BY %3")
        .arg(keys, kLineCents, grouping);
}

} // namespace

QList<AmountOf> monthlyAmounts(data::Connection &connection, const QDate &today)
{
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-11);
    const QDate end = QDate(today.year(), today.month(), 1).addMonths(1);
    connection.open();
    const QString month = connection.dialect().kind() == data::DatabaseKind::Postgres
                            ? QStringLiteral("to_char(p.\"SellDate\", 'YYYY-MM')")
                            : QStringLiteral("substr(p.\"SellDate\", 1, 7)");
    // Each order's lines summed first, then the orders of the months counted.
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT %1 AS \"month\", SUM(o.\"cents\") FROM (%2) o JOIN \"ProductSell\" p "
                       "ON p.\"OrderFormID\" = o.\"order\" AND p.\"ClientName\" = o.\"client\" "
                       "WHERE p.\"SellDate\" >= :first AND p.\"SellDate\" < :end GROUP BY \"month\"")
            .arg(month, linesSummedBy(QStringLiteral("d.\"OrderFormID\" || '' AS \"order\", d.\"ClientName\" AS \"client\""),
                                      QStringLiteral("d.\"OrderFormID\" || '', d.\"ClientName\""))),
        {{QStringLiteral("first"), first}, {QStringLiteral("end"), end}});
    const QList<AmountOf> found = amounts(query);
    QList<AmountOf> months;
    for (QDate m = first; m < end; m = m.addMonths(1)) {
        const QString label = m.toString(QStringLiteral("yyyy-MM"));
        qint64 cents = 0;
        for (const AmountOf &row : found) {
            if (row.label == label)
                cents = row.cents;
        }
        months.append({label, cents});
    }
    return months;
}

QList<AmountOf> bestSellingProducts(data::Connection &connection, int count)
{
    // One more than asked: lines without a product name make a group of
    // their own, which is no product and is left out.
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT * FROM (%1) s ORDER BY s.\"cents\" DESC, s.\"product\" LIMIT :count")
            .arg(linesSummedBy(QStringLiteral("d.\"ProductName\" || '' AS \"product\""),
                               QStringLiteral("d.\"ProductName\" || ''"))),
        {{QStringLiteral("count"), count + 1}});
    QList<AmountOf> best = amounts(query);
    return best.mid(0, count);
}

QList<AmountOf> amountsByClientType(data::Connection &connection, const QString &untyped)
{
    // Each client's lines summed first, then the clients of each type.
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT COALESCE(NULLIF(c.\"ClientTypes\", ''), :untyped) AS \"type\", SUM(s.\"cents\") AS \"amount\" "
                       "FROM (%1) s LEFT JOIN \"ClientData\" c ON c.\"CoName\" = s.\"client\" "
                       "GROUP BY \"type\" ORDER BY \"amount\" DESC, \"type\"")
            .arg(linesSummedBy(QStringLiteral("d.\"ClientName\" || '' AS \"client\""),
                               QStringLiteral("d.\"ClientName\" || ''"))),
        {{QStringLiteral("untyped"), untyped}});
    return amounts(query);
}
