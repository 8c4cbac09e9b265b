#include "AppointmentTests.h"
#include "Appointments.h"
#include "BackgroundWork.h"
#include "Bespeak.h"
#include "ClientsFixture.h"
#include "DM.h"
#include "DesktopNotice.h"
#include "IniFile.h"
#include "LoginSession.h"
#include "Main.h"
#include "NavigationBar.h"
#include "Option.h"
#include "Reminder.h"
#include "TestMain.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using data::Dataset;

namespace {

const QDate kToday(2026, 12, 11); // a Friday

const Message kReminder{u"询问"_s, u"现在已经有要联系的客户，您现在就要打开所在联系的客户列表吗？"_s,
                        MessageIcon::Question, MessageButton::Ok | MessageButton::Cancel};

Message overdueQuestion(int count)
{
    Message m{u"警告"_s,
              u"您的预约记录中有 "_s + QString::number(count)
                  + u" 条已经过期的记录，请单击“是”来删除这些记录，单击“否”来对这些记录进行转化!"_s,
              MessageIcon::Warning, MessageButton::Yes | MessageButton::No | MessageButton::Cancel, MessageButton::No};
    m.stayOnTop = true;
    return m;
}

// The prompt of the fixture, with something to do while a box is up (a
// tick of the timer, another workstation's change): the box is recorded and
// answered first, then `whileShown` runs once.
class BusyPrompt final : public Prompt
{
public:
    explicit BusyPrompt(ScriptedPrompt &inner)
        : m_inner(inner)
    {
        Prompt::install(this);
    }
    ~BusyPrompt() override { Prompt::install(&m_inner); }
    MessageButton show(const Message &message) override
    {
        const MessageButton answer = m_inner.show(message);
        if (auto hook = std::exchange(whileShown, {}))
            hook();
        return answer;
    }
    std::function<void()> whileShown;

private:
    ScriptedPrompt &m_inner;
};

class RecordingNotice final : public DesktopNotice
{
public:
    bool show(const QString &title, const QString &text) override
    {
        shown << title + u" | "_s + text;
        return true;
    }
    void withdraw() override { ++withdrawn; }
    QStringList shown;
    int withdrawn = 0;
};

} // namespace

// The week of "本周安排".
class TestWeekRange : public QObject
{
    Q_OBJECT
private slots:
    void week_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("weekStart");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("Sunday first, on a Wednesday") << QDate(2026, 12, 9) << 0 << QDate(2026, 12, 6) << QDate(2026, 12, 12);
        QTest::newRow("Sunday first, on a Sunday") << QDate(2026, 12, 6) << 0 << QDate(2026, 12, 6) << QDate(2026, 12, 12);
        QTest::newRow("Monday first, on a Sunday") << QDate(2026, 12, 13) << 1 << QDate(2026, 12, 7) << QDate(2026, 12, 13);
        QTest::newRow("Monday first, on a Monday") << QDate(2026, 12, 7) << 1 << QDate(2026, 12, 7) << QDate(2026, 12, 13);
        QTest::newRow("any other setting is Monday, across a year")
            << QDate(2027, 1, 1) << 5 << QDate(2026, 12, 28) << QDate(2027, 1, 3);
    }
    void week()
    {
        QFETCH(QDate, today);
        QFETCH(int, weekStart);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const DateRange week = OutToStarAndEnd(today, weekStart);
        QCOMPARE(week.start, first);
        QCOMPARE(week.end, last);
    }
};

LUMORA_TEST_CLASS(TestWeekRange)

// The agenda panel, the minute reminder and the overdue check of the main
// window, driven through the Clock and Prompt seams. The appointments of the
// clients fixture are removed first; each test makes its own.
class TestReminder : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientsFixture> m_app;

    TMainForm *main() { return m_app->app().main.get(); }

    void addAppointment(const QString &client, const QString &motif, const QDate &date, const QTime &time = QTime())
    {
        m_app->db().exec(u"INSERT INTO \"ClientBespeak\" (\"ClientName\", \"Motif\", \"Dates\", \"Times\") "
                         "VALUES (:c, :m, :d, :t)"_s,
                         {{u"c"_s, client}, {u"m"_s, motif}, {u"d"_s, date},
                          {u"t"_s, time.isValid() ? QVariant(time) : QVariant()}});
    }

    int numOf(const QString &motif, const QDate &date)
    {
        return m_app->db()
            .scalar(u"SELECT \"Num\" FROM \"ClientBespeak\" WHERE \"Motif\" = :m AND \"Dates\" = :d"_s,
                    {{u"m"_s, motif}, {u"d"_s, date}})
            .toInt();
    }

    void tickAt(const QTime &time, const QDate &date = kToday)
    {
        m_app->clock.set(QDateTime(date, time));
        main()->Timer1Timer();
    }

    TBespeakForm *appointmentList() { return appointmentListOf(main()); }

    void logIn()
    {
        m_app->expectLogin(u"admin"_s, {u""_s});
        main()->show();
        QApplication::processEvents();
        QVERIFY(LoginSession.loggedIn);
    }

    QStringList storedMotifs()
    {
        QStringList motifs;
        QSqlQuery q = m_app->db().admin().exec(u"SELECT \"Motif\" FROM \"ClientBespeak\""_s);
        while (q.next())
            motifs << q.value(0).toString();
        motifs.sort();
        return motifs;
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<ClientsFixture>(backend);
        // The tests tick by hand, at the times they set.
        main()->Timer1->stop();
        m_app->db().exec(u"DELETE FROM \"ClientBespeak\""_s);
        m_app->app().main->refreshAll();
        m_app->clock.set(QDateTime(kToday, QTime(9, 30)));
    }
    void cleanup() { m_app.reset(); }

    // "今日要事" and "近期安排": headers with the count, numbered entries.
    void agenda_data()
    {
        QTest::addColumn<QList<int>>("days"); // after today, one appointment each
        QTest::addColumn<int>("comingDays");
        QTest::addColumn<QStringList>("today");
        QTest::addColumn<QStringList>("coming");
        QTest::newRow("none") << QList<int>{} << 7 << QStringList{u"今天没有事务安排"_s}
                              << QStringList{u"近期没有事务安排"_s};
        QTest::newRow("three today, one in a week, one later")
            << QList<int>{0, 0, 0, 7, 8} << 7
            << QStringList{u"今天有 3 个联系客户"_s, u"1、客户1"_s, u"2、客户2"_s, u"3、客户3"_s}
            << QStringList{u"近期有 4 个联系客户"_s, u"1、客户1"_s, u"2、客户2"_s, u"3、客户3"_s, u"4、客户4"_s};
        QTest::newRow("TermSet 0: today only") << QList<int>{0, 1} << 0
                                               << QStringList{u"今天有 1 个联系客户"_s, u"1、客户1"_s}
                                               << QStringList{u"近期有 1 个联系客户"_s, u"1、客户1"_s};
    }
    void agenda()
    {
        QFETCH(QList<int>, days);
        QFETCH(int, comingDays);
        QFETCH(QStringList, today);
        QFETCH(QStringList, coming);
        for (int i = 0; i < days.size(); ++i)
            addAppointment(u"客户%1"_s.arg(i + 1), u"事%1"_s.arg(i + 1), kToday.addDays(days.at(i)));
        IniFile(m_app->iniPath()).writeInteger(u"TermSet"_s, u"Set"_s, comingDays);
        main()->ShowCalendar();
        QCOMPARE(captions(main()->RzGroup6), today);
        QCOMPARE(captions(main()->Tomorrow), coming);
    }

    // A click on an entry, whatever its number's digits, opens the list in
    // the entry's period, standing on that entry's appointment.
    void clickOnAnAgendaEntry()
    {
        for (int i = 1; i <= 12; ++i)
            addAppointment(u"客户%1"_s.arg(i, 2, 10, QLatin1Char('0')), u"事%1"_s.arg(i), kToday, QTime(8 + i % 10, 0));
        // Two appointments of one client: the entry's own is the one shown.
        addAppointment(u"客户12"_s, u"后天的事"_s, kToday.addDays(2), QTime(8, 0));
        main()->ShowCalendar();
        QPushButton *twelfth = main()->RzGroup6->entries().value(12);
        QVERIFY(twelfth);
        QCOMPARE(twelfth->text(), u"12、客户12"_s);
        twelfth->click();
        TBespeakForm *list = appointmentList();
        QVERIFY(list);
        QCOMPARE(list->period(), int(PeriodToday));
        QCOMPARE(DM1->ADODataSet9->fieldByName(u"Num"_s).asInteger(), numOf(u"事12"_s, kToday));

        QPushButton *later = main()->Tomorrow->entries().value(13);
        QVERIFY(later);
        QCOMPARE(later->text(), u"13、客户12"_s);
        later->click();
        QCOMPARE(list->period(), int(PeriodComing));
        QCOMPARE(DM1->ADODataSet9->fieldByName(u"Num"_s).asInteger(), numOf(u"后天的事"_s, kToday.addDays(2)));
        // Already in its period: the click still stands on its appointment.
        main()->Tomorrow->entries().value(3)->click();
        QCOMPARE(DM1->ADODataSet9->fieldByName(u"Num"_s).asInteger(), numOf(u"事3"_s, kToday));
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // After midnight the first tick fills the agenda with the new day.
    void agendaFollowsTheCalendar()
    {
        addAppointment(ClientsFixture::A, u"今天的"_s, kToday);
        addAppointment(ClientsFixture::B, u"明天的"_s, kToday.addDays(1));
        LoginSession.loggedIn = true;
        main()->ShowCalendar();
        tickAt(QTime(23, 59, 59));
        QCOMPARE(captions(main()->RzGroup6), (QStringList{u"今天有 1 个联系客户"_s, u"1、"_s + ClientsFixture::A}));
        tickAt(QTime(0, 0, 1), kToday.addDays(1));
        QCOMPARE(captions(main()->RzGroup6), (QStringList{u"今天有 1 个联系客户"_s, u"1、"_s + ClientsFixture::B}));
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // Each due minute asks once: not twice in one minute, not skipped when
    // its first second went by unseen or a backup held the timer back;
    // never while switched off or while nobody is logged in.
    void reminderOncePerMinute_data()
    {
        QTest::addColumn<QTime>("due");
        QTest::addColumn<QList<QTime>>("ticks");
        QTest::addColumn<int>("busyTick"); // a backup runs during this tick
        QTest::addColumn<int>("information");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QList<int>>("boxAfterTick");
        const QTime t1430(14, 30);
        QTest::newRow("at 14:30:00, once") << t1430
                                           << QList<QTime>{{14, 29, 59}, {14, 30, 0}, {14, 30, 1}, {14, 30, 59}, {14, 31, 0}}
                                           << -1 << 0 << true << QList<int>{1};
        QTest::newRow("the 14:30:00 tick missed") << t1430 << QList<QTime>{{14, 29, 59}, {14, 30, 3}, {14, 30, 4}} << -1
                                                  << 0 << true << QList<int>{1};
        QTest::newRow("two ticks in one second") << t1430 << QList<QTime>{{14, 30, 0}, {14, 30, 0}} << -1 << 0 << true
                                                 << QList<int>{0};
        QTest::newRow("seconds stored") << QTime(14, 30, 45) << QList<QTime>{{14, 29, 30}, {14, 30, 0}, {14, 30, 46}}
                                        << -1 << 0 << true << QList<int>{1};
        QTest::newRow("a backup at 14:30, caught up at 14:32") << t1430
                                                               << QList<QTime>{{14, 29, 59}, {14, 30, 0}, {14, 32, 10}}
                                                               << 1 << 0 << true << QList<int>{2};
        QTest::newRow("switched off") << t1430 << QList<QTime>{{14, 29, 59}, {14, 30, 0}} << -1 << 1 << true
                                      << QList<int>{};
        QTest::newRow("nobody logged in") << t1430 << QList<QTime>{{14, 29, 59}, {14, 30, 0}} << -1 << 0 << false
                                          << QList<int>{};
    }
    void reminderOncePerMinute()
    {
        QFETCH(QTime, due);
        QFETCH(QList<QTime>, ticks);
        QFETCH(int, busyTick);
        QFETCH(int, information);
        QFETCH(bool, loggedIn);
        QFETCH(QList<int>, boxAfterTick);
        addAppointment(ClientsFixture::A, u"签约"_s, kToday, due);
        // Another day at the same time is not due.
        addAppointment(ClientsFixture::B, u"明天签约"_s, kToday.addDays(1), due);
        IniFile(m_app->iniPath()).writeInteger(u"Information"_s, u"Set"_s, information);
        m_app->app().options->LoadSet();
        LoginSession.loggedIn = loggedIn;
        QList<int> boxes;
        for (int i = 0; i < ticks.size(); ++i) {
            const int before = m_app->prompt.count();
            m_app->prompt.answer(MessageButton::Cancel);
            if (i == busyTick) {
                BackgroundWork backup;
                tickAt(ticks.at(i));
            } else {
                tickAt(ticks.at(i));
            }
            if (m_app->prompt.count() > before)
                boxes << i;
        }
        QCOMPARE(boxes, boxAfterTick);
        for (const Message &shown : m_app->prompt.shown())
            QCOMPARE(shown, kReminder);
    }

    // While the box is up the timer goes on: no second box over it; the
    // minutes that came meanwhile are looked at once it is answered.
    void noSecondBoxWhileOneIsOpen()
    {
        addAppointment(ClientsFixture::A, u"签约"_s, kToday, QTime(14, 30));
        addAppointment(ClientsFixture::B, u"送货"_s, kToday, QTime(14, 31));
        LoginSession.loggedIn = true;
        tickAt(QTime(14, 29, 59));
        int boxesWhileOpen = -1;
        {
            BusyPrompt prompt(m_app->prompt);
            prompt.whileShown = [&] {
                tickAt(QTime(14, 31, 0));
                tickAt(QTime(14, 32, 0));
                boxesWhileOpen = m_app->prompt.count();
            };
            m_app->prompt.answer(MessageButton::Cancel);
            tickAt(QTime(14, 30, 0));
        }
        QCOMPARE(boxesWhileOpen, 1);
        m_app->prompt.answer(MessageButton::Cancel);
        tickAt(QTime(14, 32, 5));
        QCOMPARE(m_app->prompt.shown(), (QList<Message>{kReminder, kReminder}));
        tickAt(QTime(14, 32, 30));
        QCOMPARE(m_app->prompt.count(), 2);
    }

    // OK opens the list on the due appointment itself, though another of the
    // same client, subject and time comes first in the list; in a period
    // that holds it.
    void okStandsOnTheDueAppointment_data()
    {
        QTest::addColumn<int>("periodBefore"); // -1: the list is not open
        QTest::addColumn<int>("periodAfter");
        QTest::newRow("the list not open") << -1 << int(PeriodAll);
        QTest::newRow("the list on 明日行程") << int(PeriodTomorrow) << int(PeriodToday);
        QTest::newRow("the list on 全部显示") << int(PeriodAll) << int(PeriodAll);
    }
    void okStandsOnTheDueAppointment()
    {
        QFETCH(int, periodBefore);
        QFETCH(int, periodAfter);
        addAppointment(ClientsFixture::A, u"续签"_s, kToday.addDays(-1), QTime(14, 30));
        addAppointment(ClientsFixture::A, u"续签"_s, kToday, QTime(14, 30));
        if (periodBefore >= 0) {
            main()->ShowWindows(53);
            appointmentList()->setPeriod(periodBefore);
        }
        LoginSession.loggedIn = true;
        m_app->prompt.answer(MessageButton::Ok);
        tickAt(QTime(14, 30, 0));
        QCOMPARE(m_app->prompt.shown(), QList<Message>{kReminder});
        TBespeakForm *list = appointmentList();
        QVERIFY(list);
        QCOMPARE(list->period(), periodAfter);
        QCOMPARE(DM1->ADODataSet9->fieldByName(u"Num"_s).asInteger(), numOf(u"续签"_s, kToday));
    }

    // Minimised, the main window would hide the box: a notice of the desktop
    // names the client and the subject, goes when the box is answered, and
    // brings the main window back when clicked.
    void desktopNotice()
    {
        addAppointment(ClientsFixture::A, u"签约"_s, kToday, QTime(14, 30));
        logIn();
        RecordingNotice notice;
        main()->reminder()->setDesktopNotice(&notice);
        main()->showMinimized();
        QApplication::processEvents();
        m_app->prompt.answer(MessageButton::Cancel);
        tickAt(QTime(14, 30, 0));
        QCOMPARE(notice.shown, QStringList{u"客户预约提醒 | 14:30 "_s + ClientsFixture::A + u"：签约"_s});
        QCOMPARE(notice.withdrawn, 1);
        QCOMPARE(m_app->prompt.shown().last(), kReminder);
        emit notice.clicked();
        QVERIFY(!main()->isMinimized());
        main()->reminder()->setDesktopNotice(nullptr);
    }

    // After the login: the appointments of earlier days are counted;
    // "是" deletes them, "否" lists them for conversion, "取消" leaves them.
    // Dates are compared as dates, whatever the locale writes them like.
    void overdueCheck_data()
    {
        QTest::addColumn<MessageButton>("answer");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<int>("listPeriod"); // -1: no list opened
        const QStringList all{u"上月的"_s, u"今天的"_s, u"昨天的"_s, u"下周的"_s};
        QTest::newRow("是") << MessageButton::Yes << u""_s << QStringList{u"今天的"_s, u"下周的"_s} << -1;
        QTest::newRow("是, a US locale") << MessageButton::Yes << u"en_US"_s << QStringList{u"今天的"_s, u"下周的"_s}
                                          << -1;
        QTest::newRow("否") << MessageButton::No << u""_s << all << int(PeriodOverdue);
        QTest::newRow("取消") << MessageButton::Cancel << u""_s << all << -1;
    }
    void overdueCheck()
    {
        QFETCH(MessageButton, answer);
        QFETCH(QString, locale);
        QFETCH(QStringList, remaining);
        QFETCH(int, listPeriod);
        remaining.sort();
        const QLocale before;
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        if (!locale.isEmpty())
            QLocale::setDefault(QLocale(locale));
        addAppointment(ClientsFixture::A, u"昨天的"_s, kToday.addDays(-1));
        addAppointment(ClientsFixture::A, u"上月的"_s, QDate(2026, 11, 30));
        addAppointment(ClientsFixture::B, u"今天的"_s, kToday);
        addAppointment(ClientsFixture::B, u"下周的"_s, QDate(2026, 12, 20));
        m_app->prompt.answer(answer);
        logIn();
        QCOMPARE(m_app->prompt.shown(), QList<Message>{overdueQuestion(2)});
        QCOMPARE(storedMotifs(), remaining);
        TBespeakForm *list = appointmentList();
        QCOMPARE(list ? list->period() : -1, listPeriod);
        if (list)
            QCOMPARE(motifsOf(DM1->ADODataSet9), (QStringList{u"上月的"_s, u"昨天的"_s}));
        if (answer == MessageButton::Yes)
            QCOMPARE(motifsOf(DM1->ADODataSet9), remaining);
        QCOMPARE(captions(main()->RzGroup6), (QStringList{u"今天有 1 个联系客户"_s, u"1、"_s + ClientsFixture::B}));
    }

    // "是" deletes what was counted: not an appointment that became overdue
    // while the question was up, nor one moved to a later day meanwhile.
    void overdueDeletesWhatItCounted()
    {
        addAppointment(ClientsFixture::A, u"过期一"_s, kToday.addDays(-1));
        addAppointment(ClientsFixture::A, u"过期二"_s, kToday.addDays(-2));
        BusyPrompt prompt(m_app->prompt);
        prompt.whileShown = [&] {
            std::unique_ptr<data::Connection> other = m_app->db().connect();
            other->exec(u"UPDATE \"ClientBespeak\" SET \"Dates\" = :d WHERE \"Motif\" = '过期二'"_s,
                        {{u"d"_s, kToday.addDays(1)}})
                .finish();
            other->exec(u"INSERT INTO \"ClientBespeak\" (\"ClientName\", \"Motif\", \"Dates\") VALUES (:c, '新过期', :d)"_s,
                        {{u"c"_s, ClientsFixture::B}, {u"d"_s, kToday.addDays(-3)}})
                .finish();
        };
        m_app->prompt.answer(MessageButton::Yes);
        logIn();
        QCOMPARE(m_app->prompt.shown(), QList<Message>{overdueQuestion(2)});
        QCOMPARE(storedMotifs(), (QStringList{u"新过期"_s, u"过期二"_s}));
    }

    // Every login asks, the one after a log-off too.
    void overdueAskedAtEachLogin()
    {
        addAppointment(ClientsFixture::A, u"昨天的"_s, kToday.addDays(-1));
        m_app->prompt.answer(MessageButton::Cancel);
        logIn();
        m_app->prompt.answer(MessageButton::Cancel);
        m_app->expectLogin(u"admin"_s, {u""_s});
        main()->logOff();
        QVERIFY(LoginSession.loggedIn);
        QCOMPARE(m_app->prompt.shown(), (QList<Message>{overdueQuestion(1), overdueQuestion(1)}));
    }
};

LUMORA_TEST_CLASS(TestReminder)

#include "tst_reminder.moc"
