/*
 * Timer1Timer compares the current minute with the last one looked at and, when it is later, asks
 * the database for appointments due in between. remind may show a desktop notice, then asks a
 * modal question and, on OK, opens the appointment list on the first due appointment. m_asking
 * keeps ticks that arrive while that question is open from starting another reminder.
 */
#include "ProgramFolder.h"
#include "Reminder.h"

#include "Appointments.h"
#include "BackgroundWork.h"
#include "Bespeak.h"
#include "Clock.h"
#include "DM.h"
#include "DesktopNotice.h"
#include "IniFile.h"
#include "LoginSession.h"
#include "Main.h"
#include "Option.h"
#include "Prompt.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QScopeGuard>

namespace {

QDateTime minuteOf(const QDateTime &t)
{
    // Drops seconds and milliseconds, so 10:37:45 becomes 10:37:00 and comparisons step by whole
    // minutes.
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
}

} // namespace

Reminder::Reminder(TMainForm *main)
    : QObject(main)
    , m_main(main)
{
    // The default notice is a child of this object and is deleted with it.
    setDesktopNotice(new DesktopNotice(this));
}

void Reminder::setSettingsDialog(TOptionForm *options)
{
    m_options = options;
}

void Reminder::setDesktopNotice(DesktopNotice *notice)
{
    // The old notice is disconnected, so its clicks no longer raise the main window.
    if (m_notice)
        disconnect(m_notice, nullptr, this, nullptr);
    m_notice = notice;
    if (m_notice)
        connect(m_notice, &DesktopNotice::clicked, this, [this] { bringMainWindowForward(); });
}

bool Reminder::remindersShown() const
{
    if (m_options)
        return m_options->reminderChoice() == 0;
    return IniFile(ProgramFolder::settingsFile())
               .readInteger(QStringLiteral("Information"), QStringLiteral("Set"), 0)
        == 0;
}

void Reminder::Timer1Timer()
{
    const QDateTime now = currentDateTime();
    const QDateTime minute = minuteOf(now);
    // At the start, and when the clock was put back, the current minute is the first to look at.
    if (!m_lastMinute.isValid() || minute < m_lastMinute)
        m_lastMinute = minute.addSecs(-60);
    if (m_asking || BackgroundWork::isRunning())
        return;
    if (!LoginSession.loggedIn || !DM1) {
        // Nobody to remind: nothing of a client shows behind the login dialog.
        m_lastMinute = minute;
        m_day = now.date();
        return;
    }
    // The agenda follows the calendar: the first tick of a new day fills it anew.
    if (m_day.isValid() && m_day != now.date())
        m_main->ShowCalendar();
    m_day = now.date();

    // Several ticks fall within one minute; only the first that passes m_lastMinute goes on.
    if (minute <= m_lastMinute)
        return;
    const QDateTime after = m_lastMinute;
    // Advanced before the setting and the query, so minutes with reminders off or a failed query
    // are used up.
    m_lastMinute = minute;
    if (!remindersShown())
        return;
    QList<DueAppointment> due;
    try {
        due = dueAppointments(*DM1->TestRe, after, minute);
    } catch (const std::exception &) {
        // A database that cannot answer now costs these minutes their reminder, and nothing else.
        return;
    }
    if (!due.isEmpty())
        remind(due);
}

void Reminder::remind(const QList<DueAppointment> &due)
{
    m_asking = true;
    // The guard clears m_asking on every return path.
    const auto answered = qScopeGuard([this] { m_asking = false; });
    // Behind other programs or minimised, the box alone would go unseen.
    const bool unseen = m_main->isMinimized() || !QApplication::activeWindow();
    bool noticed = false;
    if (m_notice && unseen) {
        QStringList lines;
        for (const DueAppointment &a : due)
            lines << a.time.toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + a.client + QStringLiteral("：")
                         + a.motif;
        noticed = m_notice->show(QStringLiteral("客户预约提醒"), lines.join(QLatin1Char('\n')));
    }
    const MessageButton answer =
        showMessage(QStringLiteral("询问"), QStringLiteral("现在已经有要联系的客户，您现在就要打开所在联系的客户列表吗？"),
                    MessageIcon::Question, MessageButton::Ok | MessageButton::Cancel);
    // The notice is withdrawn once the question is answered.
    if (noticed && m_notice)
        m_notice->withdraw();
    if (answer != MessageButton::Ok)
        return;
    bringMainWindowForward();
    TBespeakForm *list = appointmentList();
    if (!list)
        return;
    // The list stands on the appointment itself, in a period that holds it.
    const DueAppointment &first = due.first();
    if (list->showAppointment(first.num))
        return;
    // If the appointment is not in the list, its period is reloaded: today's for an appointment
    // dated today, otherwise all. Then the list tries once more.
    const int period = first.date == currentDate() ? PeriodToday : PeriodAll;
    if (list->period() == period)
        list->refreshList();
    else
        list->setPeriod(period);
    list->showAppointment(first.num);
}

TBespeakForm *Reminder::appointmentList()
{
    // 53 opens the appointment window. The result is null if no such child window exists.
    m_main->ShowWindows(53);
    QMdiSubWindow *window = m_main->childWindowOf(&TBespeakForm::staticMetaObject);
    return window ? qobject_cast<TBespeakForm *>(window->widget()) : nullptr;
}

void Reminder::bringMainWindowForward()
{
    // A minimised window is restored first; raising it alone would leave it minimised.
    if (m_main->isMinimized())
        m_main->showNormal();
    m_main->raise();
    m_main->activateWindow();
}

void Reminder::TestOverdueData()
{
    if (!DM1)
        return;
    try {
        const QDate today = currentDate();
        const QList<int> overdue = overdueAppointments(*DM1->ADOQuery1, today);
        if (overdue.isEmpty())
            return;
        Message question{QStringLiteral("警告"),
                         QStringLiteral("您的预约记录中有 ") + QString::number(overdue.size())
                             + QStringLiteral(" 条已经过期的记录，请单击“是”来删除这些记录，单击“否”来对这些记录进行转化!"),
                         MessageIcon::Warning,
                         MessageButton::Yes | MessageButton::No | MessageButton::Cancel,
                         MessageButton::No};
        // The default button is "否". Cancel, or any other answer, changes nothing.
        question.stayOnTop = true;
        switch (showMessage(question)) {
        case MessageButton::Yes:
            deleteAppointments(*DM1->ADOConnection1, overdue, today);
            // Only datasets that are already open are requeried.
            for (data::Dataset *appointments : {DM1->ADODataSet8, DM1->ADODataSet9}) {
                if (appointments->isActive())
                    appointments->requery();
            }
            m_main->ShowCalendar();
            break;
        case MessageButton::No:
            if (TBespeakForm *list = appointmentList())
                list->setPeriod(PeriodOverdue);
            break;
        default:
            break;
        }
    } catch (const std::exception &) {
        // The check is an offer: when the database cannot answer, it is not made.
    }
}
