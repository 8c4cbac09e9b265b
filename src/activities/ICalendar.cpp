/*
 * Turns appointment rows into CalendarEvent values and then into one iCalendar text through
 * libical. calendarEventsOf reads the columns by name once and copies every dated row.
 * writeICalendar builds a VCALENDAR, adds one VEVENT per event with a shared UTC DTSTAMP, and
 * serialises it. The calendar is owned by a unique_ptr, so it is freed on every return path.
 */
#include "ICalendar.h"

#include "Dataset.h"

#include <libical/ical.h>

#include <memory>

namespace {

struct ComponentDeleter
{
    // Freeing the calendar also frees the VEVENTs added to it, since libical frees child
    // components with their parent.
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};

QByteArray utf8(const QString &text)
{
    // The libical setters take C strings; the temporary QByteArray lives until the end of the full
    // expression, so its constData is still valid during the call.
    return text.toUtf8();
}

icaltimetype localTime(const QDate &date, const QTime &time)
{
    icaltimetype t = icaltime_null_time();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    if (time.isValid()) {
        t.hour = time.hour();
        t.minute = time.minute();
        t.second = time.second();
    } else {
        // Without a valid time the start becomes a DATE value, so calendars show an all-day event.
        t.is_date = 1;
    }
    // No zone: a floating time, the wall-clock time wherever the calendar is.
    t.zone = nullptr;
    return t;
}

QString description(const CalendarEvent &e)
{
    // Lines come in a fixed order and empty values are dropped; the remark goes last without a
    // label. An event with none of these gets no DESCRIPTION.
    QStringList lines;
    if (!e.client.isEmpty())
        lines << QStringLiteral("客户：") + e.client;
    if (!e.principal.isEmpty())
        lines << QStringLiteral("联系人：") + e.principal;
    if (!e.relationMode.isEmpty())
        lines << QStringLiteral("联系方式：") + e.relationMode;
    if (!e.remark.isEmpty())
        lines << e.remark;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QList<CalendarEvent> calendarEventsOf(data::Dataset &appointments, int *undated)
{
    QList<CalendarEvent> events;
    int withoutDate = 0;
    // Columns are looked up once by name, not per row.
    const auto column = [&](const char *name) { return appointments.columnIndex(QString::fromLatin1(name)); };
    const int num = column("Num"), dates = column("Dates"), times = column("Times"), motif = column("Motif"),
              client = column("ClientName"), principal = column("Principal"), mode = column("RelationMode"),
              remark = column("Remark");
    for (int r = 0; r < appointments.recordCount(); ++r) {
        const auto value = [&](int c) { return appointments.valueAt(r, c); };
        const QDate date = value(dates).toDate();
        // A null or unconvertible date counts as undated; the row is skipped, not exported.
        if (!date.isValid()) {
            ++withoutDate;
            continue;
        }
        events.append({value(num).toInt(), date, value(times).toTime(), value(motif).toString(),
                       value(client).toString(), value(principal).toString(), value(mode).toString(),
                       value(remark).toString()});
    }
    // `undated` is optional; a null pointer just skips the count.
    if (undated)
        *undated = withoutDate;
    return events;
}

QString calendarUid(int num)
{
    // Depends only on Num: row 42 always gives "bespeak-42" followed by the same fixed suffix.
    return QStringLiteral("bespeak-%1@lumora-crm").arg(num);
}

QByteArray writeICalendar(const QList<CalendarEvent> &events, const QDateTime &stamp)
{
    std::unique_ptr<icalcomponent, ComponentDeleter> calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Lumora CRM//Appointments//ZH"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    // A single stamp in UTC from whole seconds is shared by every event of the file.
    const icaltimetype dtstamp =
        icaltime_from_timet_with_zone(time_t(stamp.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
    for (const CalendarEvent &e : events) {
        icalcomponent *event = icalcomponent_new_vevent();
        icalcomponent_add_property(event, icalproperty_new_uid(utf8(calendarUid(e.num)).constData()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(dtstamp));
        icalcomponent_add_property(event, icalproperty_new_dtstart(localTime(e.date, e.time)));
        icalcomponent_add_property(event, icalproperty_new_summary(utf8(e.motif).constData()));
        if (!e.client.isEmpty())
            icalcomponent_add_property(event, icalproperty_new_location(utf8(e.client).constData()));
        const QString text = description(e);
        if (!text.isEmpty())
            icalcomponent_add_property(event, icalproperty_new_description(utf8(text).constData()));
        icalcomponent_add_component(calendar.get(), event);
    }
    // The _r variant returns a buffer the caller owns; it is copied into the QByteArray before
    // being freed.
    char *text = icalcomponent_as_ical_string_r(calendar.get());
    const QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}
