/*
 * Checks the iCalendar writer by parsing its output with libical and comparing each event's
 * fields, then checks the raw text for line endings, folding and the date forms.
 * TestCalendarExport runs the appointment list's export command on seeded appointments and reads
 * the file back with the same readBack helper. ReadEvent carries the fields readBack takes from
 * each VEVENT.
 */
#include "AppointmentTests.h"
#include "ClientsFixture.h"
#include "DM.h"
#include "GuiDoubles.h"
#include "ICalendar.h"
#include "Main.h"
#include "TestMain.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <libical/ical.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An event as libical reads it back.
struct ReadEvent
{
    QString uid, summary, location, description;
    QDate date;
    QTime time; // invalid for an all-day event
    bool floating = false;
    QDateTime stamp;
};

// A null C string from libical becomes a null QString. An absent property therefore compares equal
// to an empty expected value.
QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

QList<ReadEvent> readBack(const QByteArray &bytes)
{
    QList<ReadEvent> events;
    // The deleter frees the parsed tree on every return. A string libical cannot parse gives a
    // null pointer and an empty list.
    std::unique_ptr<icalcomponent, void (*)(icalcomponent *)> calendar(icalparser_parse_string(bytes.constData()),
                                                                       icalcomponent_free);
    if (!calendar)
        return events;
    // Walks only the VEVENT children of the calendar, in file order.
    for (icalcomponent *e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        ReadEvent read;
        read.uid = text(icalcomponent_get_uid(e));
        read.summary = text(icalcomponent_get_summary(e));
        read.location = text(icalcomponent_get_location(e));
        read.description = text(icalcomponent_get_description(e));
        const icaltimetype start = icalcomponent_get_dtstart(e);
        read.date = QDate(start.year, start.month, start.day);
        // is_date marks an all-day value, which leaves time invalid, matching QTime() in the
        // expected events.
        if (!start.is_date)
            read.time = QTime(start.hour, start.minute, start.second);
        // Floating means neither UTC nor tied to a zone, the local-time form the writer uses.
        read.floating = !icaltime_is_utc(start) && start.zone == nullptr;
        const icaltimetype stamp = icalcomponent_get_dtstamp(e);
        // Only a UTC stamp is converted. Any other form leaves stamp invalid, so the comparison
        // with the UTC stamp fails.
        if (icaltime_is_utc(stamp))
            read.stamp = QDateTime(QDate(stamp.year, stamp.month, stamp.day), QTime(stamp.hour, stamp.minute, stamp.second),
                                   QTimeZone::utc());
        events.append(read);
    }
    return events;
}

} // namespace

// Appointments as an iCalendar file: what libical reads back is what was
// written, Chinese text and local times intact, in lines calendar programs take.
class TestICalendar : public QObject
{
    Q_OBJECT
private slots:
    void writesWhatReadsBack()
    {
        // Ninety characters plus comma and semicolon text make a line long enough to need folding.
        // They also give punctuation the writer must escape and libical must unescape.
        const QString longRemark = QString(90, u'备') + u"，分号；逗号,结尾"_s;
        // Events 7 and 13 have a time, and event 12 has none. The missing client, contact and
        // contact-way fields test how the description is assembled.
        const QList<CalendarEvent> events{
            {7, QDate(2026, 12, 11), QTime(14, 30), u"签约：第二期, 合同；两份"_s, u"北京华信科技有限公司"_s, u"王伟"_s,
             u"电话"_s, u"带合同\n记得盖章"_s},
            {12, QDate(2026, 12, 12), QTime(), u"全天拜访"_s, u"上海博远贸易有限公司"_s, {}, {}, {}},
            {13, QDate(2027, 1, 4), QTime(9, 5), u"长备注"_s, {}, {}, u"上门"_s, longRemark},
        };
        const QDateTime stamp(QDate(2026, 12, 11), QTime(1, 30), QTimeZone::utc());
        const QByteArray written = writeICalendar(events, stamp);

        const QList<ReadEvent> read = readBack(written);
        // The description is built from lines for client, contact and contact way, then the
        // remark, skipping empty parts. Event 12 has only the client line; event 13 has no client
        // line. The UID is built from each event's number.
        const QList<ReadEvent> expected{
            {u"bespeak-7@lumora-crm"_s, u"签约：第二期, 合同；两份"_s, u"北京华信科技有限公司"_s,
             u"客户：北京华信科技有限公司\n联系人：王伟\n联系方式：电话\n带合同\n记得盖章"_s, QDate(2026, 12, 11),
             QTime(14, 30), true, stamp},
            {u"bespeak-12@lumora-crm"_s, u"全天拜访"_s, u"上海博远贸易有限公司"_s, u"客户：上海博远贸易有限公司"_s,
             QDate(2026, 12, 12), QTime(), true, stamp},
            {u"bespeak-13@lumora-crm"_s, u"长备注"_s, {}, u"联系方式：上门\n"_s + longRemark, QDate(2027, 1, 4),
             QTime(9, 5), true, stamp},
        };
        QCOMPARE(read.size(), expected.size());
        for (int i = 0; i < read.size(); ++i) {
            QCOMPARE(read.at(i).uid, expected.at(i).uid);
            QCOMPARE(read.at(i).summary, expected.at(i).summary);
            QCOMPARE(read.at(i).location, expected.at(i).location);
            QCOMPARE(read.at(i).description, expected.at(i).description);
            QCOMPARE(read.at(i).date, expected.at(i).date);
            QCOMPARE(read.at(i).time, expected.at(i).time);
            QVERIFY(read.at(i).floating);
            QCOMPARE(read.at(i).stamp, stamp);
        }

        // The forms calendar programs read: local time without a zone, a day
        // for an event without a time.
        QVERIFY(written.contains("\r\nDTSTART:20261211T143000\r\n"));
        QVERIFY(written.contains("\r\nDTSTART;VALUE=DATE:20261212\r\n"));
        QVERIFY(written.startsWith("BEGIN:VCALENDAR\r\n"));
        QVERIFY(written.contains("\r\nVERSION:2.0\r\n"));
        QVERIFY(written.contains("\r\nPRODID:"));
        // CRLF only; every line at most 75 octets and whole UTF-8 characters,
        // so the long remark was folded between characters.
        QCOMPARE(written.count('\n'), written.count("\r\n"));
        const QList<QByteArray> lines = written.split('\n');
        int folded = 0;
        for (QByteArray line : lines) {
            // Removes the CR left by splitting on LF before measuring the line.
            line.chop(line.endsWith('\r') ? 1 : 0);
            // Counts octets, not characters: a Chinese character takes three bytes in UTF-8.
            QVERIFY2(line.size() <= 75, line.constData());
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString decoded = utf8(line);
            // A decoding error would mean a fold split a multi-byte character.
            QVERIFY2(!utf8.hasError(), line.constData());
            // Continuation lines begin with a space, so at least one must exist for the long
            // remark.
            folded += line.startsWith(' ') ? 1 : 0;
        }
        QVERIFY(folded > 0);
    }
};

LUMORA_TEST_CLASS(TestICalendar)

// The appointment list's export: the rows it lists, one event each, in a
// file chosen by the user.
class TestCalendarExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientsFixture> m_app;
    TBespeakForm *m_list = nullptr;

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<ClientsFixture>(backend);
        // Stops the main window's Timer1 so it does not fire while the test runs.
        m_app->app().main->Timer1->stop();
        // Gives 签约 the time 10:15. The other dated appointment, 拜访, stays without a time.
        m_app->db().exec(u"UPDATE \"ClientBespeak\" SET \"Times\" = :t WHERE \"Motif\" = '签约'"_s,
                         {{u"t"_s, QTime(10, 15)}});
        // An appointment with no date. Export skips it and counts it in its message.
        m_app->db().exec(u"INSERT INTO \"ClientBespeak\" (\"ClientName\", \"Motif\") VALUES (:c, '待定')"_s,
                         {{u"c"_s, ClientsFixture::A}});
        m_app->app().main->refreshAll();
        m_app->app().main->ShowWindows(53);
        m_list = appointmentListOf(m_app->app().main.get());
        QVERIFY(m_list);
    }
    void cleanup()
    {
        m_list = nullptr;
        m_app.reset();
    }

    void exportsTheRowsListed()
    {
        QTemporaryDir folder;
        ScriptedFileChooser files;
        const QString path = folder.filePath(u"预约"_s);
        files.answers << path;
        m_list->runCommand(TBespeakForm::ExportCalendar);
        QCOMPARE(files.filters, QStringList{u"iCalendar 日历 (*.ics)"_s});
        // The answer had no extension, so .ics is appended.
        const QString written = path + u".ics"_s;
        // Two dated rows are written, and the undated one is reported as not exported.
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{{u"提示"_s,
                                  u"已将 2 条预约记录导出到“"_s + written + u"”。另有 1 条没有日期的预约未导出。"_s,
                                  MessageIcon::Information}}));
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<ReadEvent> events = readBack(file.readAll());
        QStringList seen;
        for (const ReadEvent &e : events)
            seen << e.uid + u" "_s + e.summary + u" "_s + e.date.toString(Qt::ISODate) + u" "_s
                        + e.time.toString(u"HH:mm"_s);
        seen.sort();
        // Reads Num by motif, because the UID is built from it.
        const auto num = [&](const char *motif) {
            return m_app->db()
                .scalar(u"SELECT \"Num\" FROM \"ClientBespeak\" WHERE \"Motif\" = :m"_s,
                        {{u"m"_s, QString::fromUtf8(motif)}})
                .toInt();
        };
        QStringList expected{u"bespeak-%1@lumora-crm 签约 2026-12-11 10:15"_s.arg(num("签约")),
                             u"bespeak-%1@lumora-crm 拜访 2026-12-12 "_s.arg(num("拜访"))};
        expected.sort();
        QCOMPARE(seen, expected);

        // A period without appointments has nothing to export, and asks for no file.
        m_app->prompt.clear();
        // setPeriod(2) with the clock moved to 2027-03-01 and a refresh leaves the list without
        // appointments.
        m_list->setPeriod(2);
        m_app->clock.set(QDateTime(QDate(2027, 3, 1), QTime(9, 0)));
        m_list->runCommand(ListWindow::Refresh);
        m_list->runCommand(TBespeakForm::ExportCalendar);
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{{u"提示"_s, u"列表中没有可导出的预约记录。"_s, MessageIcon::Information}}));
        // The filter list still holds one entry, so no file chooser was opened for the empty list.
        QCOMPARE(files.filters.size(), 1);
    }
};

LUMORA_TEST_CLASS(TestCalendarExport)

#include "tst_icalendar.moc"
