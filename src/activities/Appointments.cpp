/*
 * Builds the SQL for the appointment table, ClientBespeak, and runs it on datasets and connections
 * that the caller supplies. statementOf turns a period into text with named placeholders, and
 * periodStatement pairs that text with the dates to bind. Because of this, isPeriodStatement can
 * recognise a list's statement from its text alone. The reminder queries close and reload the
 * caller's query around each read. The deletion and the conversion each run inside one
 * data::Transaction, which is committed only after every write has run.
 */
#include "Appointments.h"

#include "Dataset.h"
#include "Schema.h"

using data::Dataset;
using data::Dialect;

namespace {

QString column(const char *name)
{
    return Dialect::quote(QString::fromLatin1(name));
}

QString selectAppointments()
{
    return QStringLiteral("select * from ") + Dialect::quote(QStringLiteral("ClientBespeak"));
}

QString where(const QString &condition)
{
    return selectAppointments() + QStringLiteral(" where ") + condition;
}

// Today and tomorrow share one text and differ only in the :PM value that periodStatement binds.
// Any index outside the enum gives an empty string.
QString statementOf(int index)
{
    const QString dates = column("Dates");
    switch (index) {
    case PeriodToday:
    case PeriodTomorrow:
        return where(dates + QStringLiteral(" = :PM"));
    case PeriodThisWeek:
        return where(dates + QStringLiteral(" between :WeekStart and :WeekEnd"));
    case PeriodComing:
        // Both ends are included. With comingDays 7 bound as :PMB, the list holds today and the
        // next seven days, eight days in all.
        return where(dates + QStringLiteral(" >= :PM and ") + dates + QStringLiteral(" <= :PMB"));
    case PeriodOverdue:
        return where(dates + QStringLiteral(" < :PM"));
    case PeriodAll:
        return selectAppointments();
    default:
        return QString();
    }
}

// Drops seconds and milliseconds, so 09:14:30.5 becomes 09:14:00.
QDateTime minuteOf(const QDateTime &t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
}

} // namespace

DateRange OutToStarAndEnd(const QDate &today, int weekStartSetting)
{
    // 1 for Sunday up to 7 for Saturday; Qt counts Monday 1 … Sunday 7.
    int d = today.dayOfWeek() % 7 + 1;
    // A Monday start shifts the count down by one, so Monday becomes 1 and Sunday becomes 7.
    if (weekStartSetting != 0)
        d = d == 1 ? 7 : d - 1;
    // The start is d-1 days back and the end is 7-d days on. On a Wednesday d is 4 by default,
    // giving today-3 (Sunday) to today+3 (Saturday). With the setting d is 3, giving today-2
    // (Monday) to today+4 (Sunday).
    return {today.addDays(-(d - 1)), today.addDays(7 - d)};
}

PeriodStatement periodStatement(int index, const QDate &today, int weekStartSetting, int comingDays)
{
    // The text and its values come from the same index, so the names bound below must match the
    // placeholders in statementOf. PeriodAll and unknown indexes bind nothing.
    PeriodStatement s{statementOf(index), {}};
    switch (index) {
    case PeriodToday:
    case PeriodOverdue:
        s.values = {{QStringLiteral("PM"), today}};
        break;
    case PeriodTomorrow:
        s.values = {{QStringLiteral("PM"), today.addDays(1)}};
        break;
    case PeriodThisWeek: {
        const DateRange week = OutToStarAndEnd(today, weekStartSetting);
        s.values = {{QStringLiteral("WeekStart"), week.start}, {QStringLiteral("WeekEnd"), week.end}};
        break;
    }
    case PeriodComing:
        s.values = {{QStringLiteral("PM"), today}, {QStringLiteral("PMB"), today.addDays(comingDays)}};
        break;
    default:
        break;
    }
    return s;
}

bool isPeriodStatement(const QString &sql)
{
    // The sql is trimmed and compared without regard to case, so outer whitespace and letter case
    // do not prevent a match. Any other difference does, including spacing inside the text.
    for (int i = PeriodToday; i <= PeriodAll; ++i) {
        if (statementOf(i).compare(sql.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<DueAppointment> dueAppointments(Dataset &query, const QDateTime &after, const QDateTime &upTo)
{
    // The minute of `after` is itself excluded. With after 09:14:30 and upTo 09:20:45, the minutes
    // 09:15 to 09:20 are covered, with stored times up to 09:20:59. When both fall in one minute,
    // such as 09:14:10 and 09:14:50, from is 09:15 and to is 09:14, so the result is empty.
    const QDateTime from = minuteOf(after).addSecs(60);
    const QDateTime to = minuteOf(upTo);
    if (from > to)
        return {};
    const QString dates = column("Dates");
    const QString times = column("Times");
    // A stored time counts for its minute whatever its seconds: up to hh:mm:59.
    const QTime firstTime = from.time();
    const QTime lastTime(to.time().hour(), to.time().minute(), 59);
    QString condition;
    data::NamedValues values;
    if (from.date() == to.date()) {
        condition = QStringLiteral("%1 = :D0 and %2 >= :T0 and %2 <= :T1").arg(dates, times);
        values = {{QStringLiteral("D0"), from.date()}, {QStringLiteral("T0"), firstTime},
                  {QStringLiteral("T1"), lastTime}};
    } else {
        // Minutes missed across midnight: the rest of the first day, the days
        // between, the first part of the last day.
        condition = QStringLiteral("(%1 = :D0 and %2 >= :T0) or (%1 > :D0 and %1 < :D1) or (%1 = :D1 and %2 <= :T1)")
                        .arg(dates, times);
        values = {{QStringLiteral("D0"), from.date()}, {QStringLiteral("T0"), firstTime},
                  {QStringLiteral("D1"), to.date()}, {QStringLiteral("T1"), lastTime}};
    }
    // The query is closed first so that its text and parameters can be replaced even if it is
    // still open from an earlier use.
    query.close();
    // Ordered by date, then time, then Num, so appointments in the same minute keep a fixed order.
    query.setCommandText(where(condition) + QStringLiteral(" order by %1, %2, %3").arg(dates, times, column("Num")));
    for (const auto &[name, value] : values)
        query.setParameter(name, value);
    query.open();
    QList<DueAppointment> due;
    for (query.first(); !query.eof(); query.next()) {
        due.append({query.fieldByName(QStringLiteral("Num")).asInteger(),
                    query.fieldByName(QStringLiteral("ClientName")).asString(),
                    query.fieldByName(QStringLiteral("Motif")).asString(),
                    query.fieldByName(QStringLiteral("Dates")).asDate(),
                    query.fieldByName(QStringLiteral("Times")).asTime()});
    }
    // The query is closed again after reading; only the returned list carries the rows.
    query.close();
    return due;
}

QList<int> overdueAppointments(Dataset &query, const QDate &today)
{
    query.close();
    query.setCommandText(where(column("Dates") + QStringLiteral(" < :PM")));
    query.setParameter(QStringLiteral("PM"), today);
    query.open();
    QList<int> nums;
    for (query.first(); !query.eof(); query.next())
        nums << query.fieldByName(QStringLiteral("Num")).asInteger();
    query.close();
    // The query is left closed and with no statement.
    query.setCommandText(QString());
    return nums;
}

int deleteAppointments(data::Connection &connection, const QList<int> &nums, const QDate &today)
{
    // One that was moved to a later day since it was counted is no longer overdue.
    const QString sql = QStringLiteral("delete from %1 where %2 = :n and %3 < :today")
                            .arg(Dialect::quote(QStringLiteral("ClientBespeak")), column("Num"), column("Dates"));
    // All the deletes share this transaction. Commit is reached only after every exec has
    // returned, so an exception from any of them skips it.
    data::Transaction transaction(connection);
    int deleted = 0;
    for (int num : nums) {
        QSqlQuery query = connection.exec(sql, {{QStringLiteral("n"), num}, {QStringLiteral("today"), today}});
        // A Num that was already deleted, or moved to today or later, adds 0, so the result can be
        // less than nums.size().
        deleted += query.numRowsAffected();
    }
    transaction.commit();
    return deleted;
}

namespace {

// The appointment's columns copied into the visit, in the order they are copied.
const char *const kCopied[] = {"Dates", "Times", "ClientName", "Principal", "RelationMode", "Remark", "Motif"};

// Gives the captions used in conversionProblem's message. Dates, Times and Remark fall through and
// are shown by their column names.
QString captionOf(const QString &name)
{
    if (name == QLatin1String("Motif"))
        return QStringLiteral("相关主题");
    if (name == QLatin1String("ClientName"))
        return QStringLiteral("相关客户");
    if (name == QLatin1String("Principal"))
        return QStringLiteral("相关联系人");
    if (name == QLatin1String("RelationMode"))
        return QStringLiteral("联系方式");
    return name;
}

} // namespace

QString conversionProblem(Dataset &appointments)
{
    // The limits come from the ClientVisit schema, not from the appointment's own columns. A
    // column missing from it, not of text type, or without a positive length is not checked.
    const data::Table *visit = data::Schema::table(QStringLiteral("ClientVisit"));
    for (const char *name : kCopied) {
        const data::Column *target = visit->column(QString::fromLatin1(name));
        if (!target || target->type != data::ColumnType::Text || target->length <= 0)
            continue;
        const QString text = appointments.fieldByName(QString::fromLatin1(name)).asString();
        // Sizes are QString lengths in UTF-16 units. The first column that is too long ends the
        // loop, and only that one is reported.
        if (text.size() > target->length)
            return QStringLiteral("这条预约的%1有 %2 个字符，会面记录的%1最多只能有 %3 个字符，不能转化。"
                                  "请先在预约中把%1改短并保存，然后再转化。")
                .arg(captionOf(QString::fromLatin1(name)))
                .arg(text.size())
                .arg(target->length);
    }
    return QString();
}

int convertToVisit(Dataset &appointments, Dataset &visits)
{
    // The Num is read before anything changes, so the appointment row can be found again if the
    // transaction fails.
    const int appointment = appointments.fieldByName(QStringLiteral("Num")).asInteger();
    int visit = 0;
    bool appointmentGone = false;
    try {
        data::Transaction transaction(*visits.connection());
        visits.append();
        for (const char *name : kCopied) {
            const QString field = QString::fromLatin1(name);
            visits.fieldByName(field).setValue(appointments.fieldByName(field).value());
        }
        visits.post();
        // Read after post, so it is the Num the new row received. Until then it stays 0, which the
        // handler takes to mean that no visit was posted.
        visit = visits.fieldByName(QStringLiteral("Num")).asInteger();
        // The delete comes after the visit is posted and before the commit, so both writes stand
        // or fall together.
        appointments.deleteRow();
        appointmentGone = true;
        transaction.commit();
    } catch (...) {
        // The database has undone both; the datasets are made to say so. What
        // fails here is not reported over the error that brought us here.
        try {
            if (visits.isEditing())
                visits.cancel();
            // A nonzero visit means the post went through, so that visit is refreshed in `visits`
            // after the database undid it.
            if (visit != 0)
                visits.refreshRecord(QStringLiteral("Num"), visit);
            if (appointmentGone)
                appointments.refreshRecord(QStringLiteral("Num"), appointment);
        } catch (const std::exception &) {
        }
        // Rethrows the original exception, such as data::RowChanged, to the caller once the
        // datasets have been brought back.
        throw;
    }
    return visit;
}
