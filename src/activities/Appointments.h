#pragma once

#include "Connection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

namespace data {
class Dataset;
}

// What the appointment windows, the agenda and the reminder ask of the
// appointments table, without widgets. Dates and times are always bound as
// typed values, never as text in a locale's format.

// From the first to the last day, both included.
struct DateRange
{
    QDate start;
    QDate end;
};

// The week of `today` that "本周安排" lists: Sunday to Saturday, or Monday to
// Sunday when `weekStartSetting` ("SetWeek"/"Set") is not 0.
DateRange OutToStarAndEnd(const QDate &today, int weekStartSetting);

// The periods of the appointment list's selector, by their index.
enum BespeakPeriod { PeriodToday, PeriodTomorrow, PeriodThisWeek, PeriodComing, PeriodOverdue, PeriodAll };

struct PeriodStatement
{
    QString sql;
    data::NamedValues values;
};

// The statement that lists the appointments of period `index` as seen on
// `today`; `comingDays` is "TermSet"/"Set". An index outside 0-5 gives an
// empty statement.
PeriodStatement periodStatement(int index, const QDate &today, int weekStartSetting, int comingDays);
// Whether `sql` is the statement of one of the periods (and not, say, a search's).
bool isPeriodStatement(const QString &sql);

struct DueAppointment
{
    int num = 0;
    QString client;
    QString motif;
    QDate date;
    QTime time;
};

// The appointments whose minute lies after the minute of `after` and up to
// the minute of `upTo`, by date and then hour and minute: the seconds of
// either side, stored or asked, play no part. Runs on `query` (the
// reminder's own query object); earliest first.
QList<DueAppointment> dueAppointments(data::Dataset &query, const QDateTime &after, const QDateTime &upTo);

// The Nums of the appointments dated before `today`, on `query`.
QList<int> overdueAppointments(data::Dataset &query, const QDate &today);
// Deletes those of `nums` that are still dated before `today`, in one
// transaction: what was counted, never what a later look would find.
// Returns the rows deleted.
int deleteAppointments(data::Connection &connection, const QList<int> &nums, const QDate &today);

// Why the current appointment of `appointments` cannot become a visit as it
// is (a text longer than the visit's column), or an empty string. Said before
// anything is written, rather than cutting the text.
QString conversionProblem(data::Dataset &appointments);

// Appends to `visits` a visit with the current appointment's date, time,
// client, contact person, way of contact, remark and subject, and deletes the
// appointment, both in one transaction. The appointment is deleted only while
// it holds every value read (data::RowChanged otherwise: changed, converted or
// deleted on another workstation); then nothing is written, and `visits`
// holds no trace of the visit. On success `visits` stands on the new visit,
// whose Num is returned.
int convertToVisit(data::Dataset &appointments, data::Dataset &visits);
