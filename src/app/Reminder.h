#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

class DesktopNotice;
class TBespeakForm;
class TMainForm;
class TOptionForm;
struct DueAppointment;

// The main window's watch over the appointments: once a second (Timer1) the
// reminder looks at every minute that has come since it last looked, each
// minute once, and offers the appointment list when one is due; after each
// login the overdue check offers to delete or convert what is past; and the
// agenda moves on to the new day after midnight.
class Reminder : public QObject
{
    Q_OBJECT
public:
    explicit Reminder(TMainForm *main);

    // Where "Information"/"Set" is read: the settings dialog's current choice.
    // Without one, CRM.ini.
    void setSettingsDialog(TOptionForm *options);
    // The tray's notice unless set otherwise; not owned; nullptr for none.
    void setDesktopNotice(DesktopNotice *notice);

    // One tick. Nothing while nobody is logged in (those minutes are let
    // go), while a reminder's box is open or a backup, restore or compaction
    // runs (those minutes wait, and are looked at on the next tick that can).
    void Timer1Timer();
    // After a login: the appointments dated before today, deleted as counted
    // ("是"), listed for conversion ("否"), or left ("取消"). Database errors
    // end it without a word.
    void TestOverdueData();

    // The last minute looked at (seconds zero); invalid before the first tick.
    QDateTime lastMinuteChecked() const { return m_lastMinute; }

private:
    bool remindersShown() const;
    void remind(const QList<DueAppointment> &due);
    TBespeakForm *appointmentList();
    void bringMainWindowForward();

    TMainForm *m_main;
    QPointer<TOptionForm> m_options;
    QPointer<DesktopNotice> m_notice;
    QDateTime m_lastMinute;
    QDate m_day;
    bool m_asking = false;
};
