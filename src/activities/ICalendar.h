#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

namespace data {
class Dataset;
}

// Appointments leave the program for calendar programs and phones as an
// iCalendar file (RFC 5545), written with libical.

// One ClientBespeak row as an event.
struct CalendarEvent
{
    int num = 0;          // Num          -> UID, stable for the row
    QDate date;           // Dates        -> DTSTART, with
    QTime time;           // Times           the time in local (floating) time, or an all-day event without one
    QString motif;        // Motif        -> SUMMARY
    QString client;       // ClientName   -> LOCATION, and DESCRIPTION
    QString principal;    // Principal    -> DESCRIPTION "联系人："
    QString relationMode; // RelationMode -> DESCRIPTION "联系方式："
    QString remark;       // Remark       -> DESCRIPTION, after the lines above
};

// The rows `appointments` shows, in its order (a filter narrows them). Rows
// without a date are not events; their count goes to `undated`.
QList<CalendarEvent> calendarEventsOf(data::Dataset &appointments, int *undated = nullptr);

// The UID of appointment `num`: the same for every export, so that a calendar
// that imports the file again updates its events rather than doubling them.
QString calendarUid(int num);

// A VCALENDAR with one VEVENT per event, as UTF-8 text with CRLF line ends and
// lines folded at 75 octets; `stamp` is the DTSTAMP of every event.
QByteArray writeICalendar(const QList<CalendarEvent> &events, const QDateTime &stamp);
