/*
 * Numbers new orders as a day prefix plus a three-digit sequence, and writes their heads.
 * createOrderHead reads the day's largest stored number with largestOrderNumberOfDay, derives the
 * next one with nextOrderNumber, and inserts the head with ON CONFLICT DO NOTHING. An insert that
 * returns no row means another workstation took that number, so the loop reads again. No state is
 * kept between calls.
 */
#include "OrderNumbers.h"

#include "Connection.h"

#include <QSqlQuery>

namespace {

constexpr int kSequenceDigits = 3;
constexpr int kLastSequence = 999;
// Tries while other workstations keep taking the number read: each try reads
// the largest number anew, so only a day of very many orders at the same
// moment comes near this.
constexpr int kAttempts = 200;

} // namespace

QString orderNumberPrefix(const QDate &day)
{
    return QStringLiteral("XS") + day.toString(QStringLiteral("yyyyMMdd"));
}

QString nextOrderNumber(const QDate &day, const QString &largest)
{
    const QString prefix = orderNumberPrefix(day);
    // The day's first order gets sequence 001.
    if (largest.isEmpty())
        return prefix + QStringLiteral("001");
    // For the prefix followed by "041", the sequence is "041": three digits, so 41 + 1 gives 42,
    // padded below to "042".
    const QString sequence = largest.mid(prefix.size());
    bool digits = largest.startsWith(prefix) && sequence.size() == kSequenceDigits;
    for (const QChar c : sequence)
        digits = digits && c >= u'0' && c <= u'9';
    if (!digits)
        throw OrderNumberProblem(QStringLiteral("订单编号“%1”的序号不是三位数字，无法生成新的订单编号。"
                                                "请先更正这张订单的编号！")
                                     .arg(largest));
    const int next = sequence.toInt() + 1;
    // After "999" the next value, 1000, no longer fits in three digits.
    if (next > kLastSequence)
        throw OrderNumberProblem(QStringLiteral("%1 的 999 个订单编号已经用完，今天不能再新增订单！")
                                     .arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
    // The number is padded on the left with zeros to three digits, so 7 becomes "007".
    return prefix + QStringLiteral("%1").arg(next, kSequenceDigits, 10, QLatin1Char('0'));
}

QString largestOrderNumberOfDay(data::Connection &connection, const QDate &day)
{
    // The prefix holds no wildcard: LIKE is a plain "starts with" here.
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT MAX(\"OrderFormID\") FROM \"ProductSell\" WHERE \"OrderFormID\" LIKE :prefix"),
        {{QStringLiteral("prefix"), orderNumberPrefix(day) + QLatin1Char('%')}});
    // MAX over no rows returns a single NULL, which turns into an empty string, meaning the day
    // has no order yet.
    const QString largest = query.next() ? query.value(0).toString() : QString();
    query.finish();
    return largest;
}

OrderHead createOrderHead(data::Connection &connection, const QString &client, const QDate &day)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString number = nextOrderNumber(day, largestOrderNumberOfDay(connection, day));
        QSqlQuery query = connection.exec(
            QStringLiteral("INSERT INTO \"ProductSell\" (\"OrderFormID\", \"ClientName\") VALUES (:number, :client) "
                           "ON CONFLICT DO NOTHING RETURNING \"Num\""),
            {{QStringLiteral("number"), number}, {QStringLiteral("client"), client}});
        // RETURNING yields a row only when the insert happened; a conflict skips the insert and
        // yields nothing.
        if (query.next()) {
            const OrderHead head{query.value(0).toInt(), number};
            query.finish();
            return head;
        }
        query.finish(); // taken meanwhile: the next one
    }
    // Reached only after every attempt met a number that was already taken.
    throw data::Error(QStringLiteral("其他用户正在同时新增大量订单，未能取得新的订单编号，请稍后再试。"));
}
