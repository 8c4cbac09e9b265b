/*
 * Drives the appointment list and the appointment editor through a ClientsFixture, once per
 * backend row, with two seeded appointments: 签约 of client A today at 10:00 and 拜访 tomorrow. Modal
 * dialogs are handled by m_app->modals.expect handlers, which run in order as the dialogs open.
 * Message boxes take answers queued with m_app->prompt.answer. Each test then compares the boxes
 * and dialogs shown with the rows read back from the database, while extra connections from
 * m_app->db().connect() change rows during editing, standing for other workstations.
 */
#include "AppointmentTests.h"
#include "Appointments.h"
#include "CallatForm1.h"
#include "ClientList.h"
#include "ClientsFixture.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DBTimeEdit.h"
#include "DM.h"
#include "EditBespeak.h"
#include "EditClient.h"
#include "IniFile.h"
#include "Main.h"
#include "MainCommands.h"
#include "NavigationBar.h"
#include "ReportPrinter.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using data::Dataset;

namespace {

// The boxes the editor and the conversion are expected to show; tests compare them with
// prompt.shown() by equality, so title, text, icon and buttons must all match.
const Message kSubjectOrDate{u"重要"_s, u"请输入联系主题或客户预约的日期！"_s, MessageIcon::Warning};
const Message kNoTime{u"重要"_s, u"请输入客户预约的时间！"_s, MessageIcon::Warning};
const Message kCannotConvert{u"提示"_s, u"不能将空记录或正在编辑中的记录转化成正式联系记录！请保存后再试！"_s,
                             MessageIcon::Warning};
const Message kConvertQuestion{u"询问"_s, u"您确定已经完成了预约过程并要将其转化成正式联系记录吗？"_s,
                               MessageIcon::Question, MessageButton::Yes | MessageButton::No};
const Message kChangedElsewhere{u"错误"_s,
                                u"这条预约记录已经被其他用户修改、转化或删除，没有生成会面记录。请刷新数据后再试。"_s,
                                MessageIcon::Warning};
const Message kCloseQuestion{u"询问"_s, u"您确定要放弃对客户预约记录的修改吗？"_s, MessageIcon::Question,
                             MessageButton::Yes | MessageButton::No};

// A visit as stored: the columns the conversion fills, dates and times typed.
struct StoredVisit
{
    QDate date;
    QTime time;
    QString client, principal, relationMode, remark, motif, personnel;
};

// Reads back every visit with the given subject through the admin connection, turning the stored
// Dates and Times into QDate and QTime with data::Dialect::fromDatabase, whatever form the backend
// returns them in.
QList<StoredVisit> visitsNamed(TestDatabase &db, const QString &motif)
{
    QList<StoredVisit> visits;
    QSqlQuery q = db.admin().exec(u"SELECT \"Dates\", \"Times\", \"ClientName\", \"Principal\", \"RelationMode\", "
                                  "\"Remark\", \"Motif\", \"Personnel\" FROM \"ClientVisit\" WHERE \"Motif\" = :m"_s,
                                  {{u"m"_s, motif}});
    while (q.next()) {
        visits.append({data::Dialect::fromDatabase(q.value(0), data::ColumnType::Date).toDate(),
                       data::Dialect::fromDatabase(q.value(1), data::ColumnType::Time).toTime(),
                       q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                       q.value(6).toString(), q.value(7).toString()});
    }
    return visits;
}

} // namespace

// The appointment list and the appointment editor: the periods, saving with
// its checks, the conversion into a visit (all or nothing, once), and the
// client list's and the client editor's ways to the editor. The clock stands
// at Friday 2026-12-11 09:30.
class TestAppointments : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientsFixture> m_app;
    // Cleared in cleanup before the fixture goes; replaced whenever a test closes and reopens the
    // list.
    TBespeakForm *m_list = nullptr;
    // The global appointment editor; not owned, and shown modally by the list's Detail command and
    // by the client windows.
    TEditBespeakForm *m_editor = nullptr;

    // Runs the main window's command 53 and returns the form of the list sub-window, or nullptr
    // when none is open.
    TBespeakForm *openList()
    {
        m_app->app().main->ShowWindows(53);
        return appointmentListOf(m_app->app().main.get());
    }

    // Writes the value under key "Set" of the given section in the fixture's ini file; the periods
    // test does this before setPeriod so the filter uses it.
    void writeSetting(const QString &section, int value)
    {
        IniFile(m_app->iniPath()).writeInteger(section, u"Set"_s, value);
    }

    int appointmentNum(const QString &motif)
    {
        return m_app->db().scalar(u"SELECT \"Num\" FROM \"ClientBespeak\" WHERE \"Motif\" = :m"_s, {{u"m"_s, motif}}).toInt();
    }

private slots:
    // Runs the whole class once for each backend row that addBackendRows adds.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<ClientsFixture>(backend);
        // Ticks of the real timer would run the reminder at random moments.
        m_app->app().main->Timer1->stop();
        // 签约 of 北京华信 today at 10:00, with everything a visit takes over.
        m_app->db().exec(u"UPDATE \"ClientBespeak\" SET \"Times\" = :t, \"Principal\" = '王伟', \"RelationMode\" = '电话', "
                         "\"Remark\" = '带合同，两份' WHERE \"Motif\" = '签约'"_s,
                         {{u"t"_s, QTime(10, 0)}});
        // The UPDATE went straight to the database, so refreshAll and ShowCalendar re-read it into
        // the datasets and the agenda before the list opens.
        m_app->app().main->refreshAll();
        m_app->app().main->ShowCalendar();
        m_list = openList();
        QVERIFY(m_list);
        // EditBespeakForm is the global instance that the list and the client windows show; later
        // tests drive its fields inside modal handlers.
        m_editor = EditBespeakForm;
        QVERIFY(m_editor);
        m_app->prompt.clear();
    }
    void cleanup()
    {
        // Dropped before reset, because the fixture owns the main window and, with it, the list.
        m_list = nullptr;
        m_app.reset();
    }

    // Checks the title, the context menu written as text plus shortcut with "-" for separators,
    // the six period buttons in order, the default of all appointments, and reopening the list
    // after it is deleted.
    void windowMenuAndPeriods()
    {
        QCOMPARE(m_list->windowTitle(), u"客户预约记录"_s);
        QStringList menu;
        for (QAction *a : m_list->menu->actions())
            menu << (a->isSeparator() ? u"-"_s
                                      : a->text() + (a->shortcut().isEmpty() ? u""_s : u" "_s + a->shortcut().toString()));
        QCOMPARE(menu, (QStringList{u"查看详情 Alt+A"_s, u"-"_s, u"过滤显示"_s, u"刷新 F5"_s, u"-"_s, u"复位"_s, u"-"_s,
                                    u"打印记录"_s, u"-"_s, u"导出为iCalendar日历..."_s}));
        QStringList periods;
        for (QAbstractButton *b : m_list->periods->buttons())
            periods << b->text();
        QCOMPARE(periods, (QStringList{u"今日要事"_s, u"明日行程"_s, u"本周安排"_s, u"近期安排"_s, u"过期记录"_s, u"全部显示"_s}));
        QCOMPARE(m_list->period(), int(PeriodAll));
        QCOMPARE(motifsOf(DM1->ADODataSet9), (QStringList{u"拜访"_s, u"签约"_s}));
        // Report 4 prints what the list holds.
        m_list->runCommand(ListWindow::Print);
        QVERIFY(m_app->app().main->reportPrinter()->preview());
        QCOMPARE(m_app->prompt.count(), 0);
        // The command of tag 53 opens a closed list again, on all appointments.
        m_list->setPeriod(PeriodTomorrow);
        // Deleting the sub-window closes the list; triggering the Bespeak action must reopen it on
        // all appointments, even though Tomorrow was chosen before.
        delete m_app->app().main->childWindowOf(&TBespeakForm::staticMetaObject);
        m_app->app().main->Actions->Bespeak->trigger();
        QVERIFY(m_app->app().main->childWindowOf(&TBespeakForm::staticMetaObject));
        m_list = openList();
        QVERIFY(m_list);
        QCOMPARE(m_list->period(), int(PeriodAll));
        QCOMPARE(motifsOf(DM1->ADODataSet9), (QStringList{u"拜访"_s, u"签约"_s}));
        // The appointment editor is there for the client list's codes 17 and 18.
        TClientListForm *clients = m_app->openClientList();
        // Only the actions whose data is 17 or 18 are checked; the action's text names any one
        // that fails.
        for (QAction *a : clients->bespeakMenu->actions()) {
            if (a->data().toInt() == 17 || a->data().toInt() == 18)
                QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        }
    }

    // Each period lists its days, both ends included; the week starts on
    // Sunday or Monday as set, the coming days reach as far as set.
    void periods_data()
    {
        // Today is Friday 2026-12-11. Besides the seeded 签约 today and 拜访 tomorrow, periods inserts
        // rows on Dec 6, 10, 13, 14, 18 and 19.
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("weekStart");
        QTest::addColumn<int>("comingDays");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("今日要事") << int(PeriodToday) << 0 << 7 << QStringList{u"签约"_s};
        QTest::newRow("明日行程") << int(PeriodTomorrow) << 0 << 7 << QStringList{u"拜访"_s};
        // With Sunday first the week runs from Dec 6 to Dec 12, so 周日 and 拜访 fall inside it and
        // 周日次 on Dec 13 does not.
        QTest::newRow("本周安排, Sunday first") << int(PeriodThisWeek) << 0 << 7
                                                << QStringList{u"周日"_s, u"拜访"_s, u"昨天"_s, u"签约"_s};
        // With Monday first the week runs from Dec 7 to Dec 13, which drops 周日 on Dec 6 and takes
        // in 周日次.
        QTest::newRow("本周安排, Monday first") << int(PeriodThisWeek) << 1 << 7
                                                << QStringList{u"拜访"_s, u"昨天"_s, u"签约"_s, u"周日次"_s};
        // Seven coming days reach from Dec 11 to Dec 18, so 七天后 on the last day is listed while
        // 八天后 on Dec 19 and all past days are not.
        QTest::newRow("近期安排, 7 days") << int(PeriodComing) << 0 << 7
                                          << QStringList{u"七天后"_s, u"周一"_s, u"周日次"_s, u"拜访"_s, u"签约"_s};
        // With 0 coming days the period shrinks to today alone.
        QTest::newRow("近期安排, 0 days") << int(PeriodComing) << 0 << 0 << QStringList{u"签约"_s};
        // Overdue means strictly before today: Dec 6 and Dec 10, but not today's 签约.
        QTest::newRow("过期记录") << int(PeriodOverdue) << 0 << 7 << QStringList{u"周日"_s, u"昨天"_s};
    }
    void periods()
    {
        QFETCH(int, period);
        QFETCH(int, weekStart);
        QFETCH(int, comingDays);
        QFETCH(QStringList, listed);
        const QDate today(2026, 12, 11);
        m_app->db().exec(u"INSERT INTO \"ClientBespeak\" (\"ClientName\", \"Motif\", \"Dates\") VALUES "
                         "(:c, '周日', :sun), (:c, '昨天', :yesterday), (:c, '周日次', :nextSun), (:c, '周一', :mon), "
                         "(:c, '七天后', :seven), (:c, '八天后', :eight)"_s,
                         {{u"c"_s, ClientsFixture::A}, {u"sun"_s, QDate(2026, 12, 6)}, {u"yesterday"_s, today.addDays(-1)},
                          {u"nextSun"_s, QDate(2026, 12, 13)}, {u"mon"_s, QDate(2026, 12, 14)},
                          {u"seven"_s, today.addDays(7)}, {u"eight"_s, today.addDays(8)}});
        writeSetting(u"SetWeek"_s, weekStart);
        writeSetting(u"TermSet"_s, comingDays);
        // motifsOf sorts its result, so the expected list is sorted the same way.
        listed.sort();
        m_list->setPeriod(period);
        QCOMPARE(m_list->period(), period);
        QCOMPARE(motifsOf(DM1->ADODataSet9), listed);
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // "刷新" after midnight lists the new day, and keeps the current appointment.
    void refreshFollowsTheCalendar()
    {
        m_list->setPeriod(PeriodToday);
        QCOMPARE(motifsOf(DM1->ADODataSet9), QStringList{u"签约"_s});
        // Five seconds past midnight on Saturday: Refresh must recompute Today, so 签约 leaves the
        // list and 拜访 comes in.
        m_app->clock.set(QDateTime(QDate(2026, 12, 12), QTime(0, 0, 5)));
        m_list->runCommand(ListWindow::Refresh);
        QCOMPARE(motifsOf(DM1->ADODataSet9), QStringList{u"拜访"_s});

        m_list->setPeriod(PeriodAll);
        // With all appointments listed, the current row must survive Refresh.
        QVERIFY(DM1->ADODataSet9->locate(u"Motif"_s, u"签约"_s));
        m_list->runCommand(ListWindow::Refresh);
        QCOMPARE(DM1->ADODataSet9->fieldByName(u"Motif"_s).asString(), u"签约"_s);
    }

    // "复位" while "全部显示" is chosen reads nothing again; from another
    // period it lists them all.
    void resetChoosesAll()
    {
        // This row is written behind the list's back, so it shows only once the list actually
        // reads again.
        m_app->db().exec(u"INSERT INTO \"ClientBespeak\" (\"ClientName\", \"Motif\") VALUES (:c, '新加的')"_s,
                         {{u"c"_s, ClientsFixture::B}});
        // Reset while all appointments are listed leaves the dataset as it was, so 新加的 stays
        // hidden.
        m_list->runCommand(TBespeakForm::Reset);
        QCOMPARE(motifsOf(DM1->ADODataSet9), (QStringList{u"拜访"_s, u"签约"_s}));
        m_list->setPeriod(PeriodTomorrow);
        // From Tomorrow, Reset chooses all appointments and re-reads them, which brings in 新加的.
        m_list->runCommand(TBespeakForm::Reset);
        QCOMPARE(m_list->period(), int(PeriodAll));
        QCOMPARE(motifsOf(DM1->ADODataSet9), (QStringList{u"拜访"_s, u"新加的"_s, u"签约"_s}));
    }

    // The search puts its rows into the list and opens it: they stay, and no
    // period is marked; "刷新" reads them again, "复位" lists all.
    void aSearchKeepsItsRows()
    {
        // The list is closed first, so the form opened afterwards finds ADODataSet9 already open
        // on the search's own command and parameter.
        delete m_app->app().main->childWindowOf(&TBespeakForm::staticMetaObject);
        Dataset *appointments = DM1->ADODataSet9;
        appointments->close();
        appointments->setCommandText(u"Select * from \"ClientBespeak\" where \"Motif\" = :V1"_s);
        appointments->setParameter(u"V1"_s, u"拜访"_s);
        appointments->open();
        m_list = openList();
        // -1 means no period button is marked for search results.
        QCOMPARE(m_list->period(), -1);
        QCOMPARE(motifsOf(appointments), QStringList{u"拜访"_s});
        // Refresh re-runs the search's command rather than a period's filter, so 签约 stays out.
        m_list->runCommand(ListWindow::Refresh);
        QCOMPARE(motifsOf(appointments), QStringList{u"拜访"_s});
        m_list->runCommand(TBespeakForm::Reset);
        QCOMPARE(m_list->period(), int(PeriodAll));
        QCOMPARE(motifsOf(appointments), (QStringList{u"拜访"_s, u"签约"_s}));
    }

    // A new appointment needs its subject, its date and its time; a saved one
    // is in the list and in the agenda at once.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("motif");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<Message>("refusal");
        QTest::newRow("no subject") << u""_s << u"2026-12-11"_s << u"15:00"_s << kSubjectOrDate;
        QTest::newRow("no date") << u"续约"_s << u""_s << u"15:00"_s << kSubjectOrDate;
        QTest::newRow("no time") << u"续约"_s << u"2026-12-11"_s << u""_s << kNoTime;
        QTest::newRow("all three") << u"续约"_s << u"2026-12-11"_s << u"15:00"_s << Message{};
    }
    void saveChecks()
    {
        QFETCH(QString, motif);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(Message, refusal);
        const bool written = refusal == Message{};
        // The editor is reached from client B's list, so a saved appointment belongs to B.
        TClientListForm *clients = m_app->openClientList(ClientsFixture::B);
        const int before = m_app->db().count(u"ClientBespeak"_s);
        bool stillOpen = false;
        // Runs once the editor opens from EditClient(17) below. It fills only the given fields,
        // Return commits each typed value, and RzBitBtn2 saves.
        m_app->modals.expect([&](QDialog *) {
            m_editor->remark->setFocus();
            if (!motif.isEmpty())
                m_editor->motif->setValue(motif);
            if (!date.isEmpty()) {
                QTest::keyClicks(m_editor->dates, date);
                QTest::keyClick(m_editor->dates, Qt::Key_Return);
            }
            if (!time.isEmpty()) {
                QTest::keyClicks(m_editor->times, time);
                QTest::keyClick(m_editor->times, Qt::Key_Return);
            }
            m_editor->RzDBComboBox1->setValue(u"上门"_s);
            QTest::mouseClick(m_editor->RzBitBtn2, Qt::LeftButton);
            // Read before reject: a successful save closes the editor, and a refused one leaves it
            // open.
            stillOpen = m_editor->isVisible();
            // Queued for the close question, if rejecting an editor with unsaved input asks it.
            m_app->prompt.answer(MessageButton::Yes);
            m_editor->reject();
        });
        clients->EditClient(17);
        QCOMPARE(stillOpen, !written);
        QCOMPARE(m_app->db().count(u"ClientBespeak"_s), before + (written ? 1 : 0));
        if (!written) {
            // A refusal leaves the input unsaved, so closing afterwards asks kCloseQuestion.
            QCOMPARE(m_app->prompt.shown(), (QList<Message>{refusal, kCloseQuestion}));
            return;
        }
        QCOMPARE(m_app->prompt.count(), 0);
        QCOMPARE(m_app->db()
                     .scalar(u"SELECT \"ClientName\" FROM \"ClientBespeak\" WHERE \"Motif\" = '续约'"_s)
                     .toString(),
                 ClientsFixture::B);
        // The saved appointment is already in the list's dataset, time included, without a
        // refresh.
        QVERIFY(DM1->ADODataSet9->locate(u"Motif"_s, u"续约"_s));
        QCOMPARE(DM1->ADODataSet9->fieldByName(u"Times"_s).asTime(), QTime(15, 0));
        // Today's agenda now counts two clients: A from the seeded 签约 and B from 续约.
        QCOMPARE(captions(m_app->app().main->RzGroup6),
                 (QStringList{u"今天有 2 个联系客户"_s, u"1、"_s + ClientsFixture::A, u"2、"_s + ClientsFixture::B}));
    }

    // A date or a time typed wrongly is refused with its box when it is
    // left; the appointment keeps what it had and nothing is written.
    void wrongFormatIsRefused_data()
    {
        QTest::addColumn<bool>("isDate");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a month 13") << true << u"2026-13-45"_s << u"“2026-13-45”不是“日期”的有效日期。"_s;
        QTest::newRow("a time 25:61") << false << u"25:61"_s << u"“25:61”不是“时间”的有效时间。"_s;
    }
    void wrongFormatIsRefused()
    {
        QFETCH(bool, isDate);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QVERIFY(DM1->ADODataSet9->locate(u"Motif"_s, u"签约"_s));
        DBEdit *box = isDate ? static_cast<DBEdit *>(m_editor->dates) : static_cast<DBEdit *>(m_editor->times);
        QString shownAfter;
        // Selecting all first replaces the stored value, and Return leaves the box, which is when
        // the value is checked.
        m_app->modals.expect([&](QDialog *) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, Qt::Key_Return);
            // Read right after the refusal: the box must show the stored value again, 2026-12-11
            // or 10:00.
            shownAfter = box->text();
            m_app->prompt.answer(MessageButton::Yes);
            m_editor->reject();
        });
        m_list->runCommand(ListWindow::Detail);
        // The refusal comes first, titled with the application title and shown with an error icon;
        // the close question may follow it.
        QCOMPARE(m_app->prompt.shown().value(0), (Message{applicationTitle(), refusal, MessageIcon::Error}));
        QCOMPARE(shownAfter, isDate ? u"2026-12-11"_s : u"10:00"_s);
        // The 签约 row still has its date and time, so nothing was written.
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"ClientBespeak\" WHERE \"Dates\" = :d AND \"Times\" = :t"_s,
                                    {{u"d"_s, QDate(2026, 12, 11)}, {u"t"_s, QTime(10, 0)}})
                     .toInt(),
                 1);
    }

    // The appointment was deleted on another workstation while the editor
    // was open: the save-error box, nothing written, the editor stays open.
    void saveOfAnAppointmentGoneElsewhere()
    {
        QVERIFY(DM1->ADODataSet9->locate(u"Motif"_s, u"签约"_s));
        bool stillOpen = false;
        m_app->modals.expect([&](QDialog *) {
            // A separate connection stands for the other workstation; the delete happens after the
            // editor has opened on 签约.
            m_app->db().connect()->exec(u"DELETE FROM \"ClientBespeak\" WHERE \"Motif\" = '签约'"_s).finish();
            m_editor->motif->setValue(u"改签"_s);
            QTest::mouseClick(m_editor->RzBitBtn2, Qt::LeftButton);
            stillOpen = m_editor->isVisible();
            m_editor->reject();
        });
        m_list->runCommand(ListWindow::Detail);
        QVERIFY(stillOpen);
        QCOMPARE(m_app->prompt.count(), 1);
        QVERIFY(m_app->prompt.shown().first().text.startsWith(u"您在对数据进行保存操作时，发生了如下错误："_s));
        // Only the seeded 拜访 remains; 改签 was not written as a new row.
        QCOMPARE(m_app->db().count(u"ClientBespeak"_s), 1);
        // ADODataSet8 has left editing and is back in Browse after the failed save.
        QCOMPARE(DM1->ADODataSet8->state(), data::DatasetState::Browse);
    }

    // The client list's "编辑" and the client editor's "增加预约记录" open the
    // appointment editor: on the current appointment, and on a new one of the client.
    void clientWindowsOpenTheEditor()
    {
        // EditClient(18) opens the editor on the current appointment, 签约 of client A.
        TClientListForm *clients = m_app->openClientList(ClientsFixture::A);
        QString shownMotif;
        m_app->modals.expect([&](QDialog *dialog) {
            shownMotif = m_editor->motif->text();
            dialog->reject();
        });
        clients->EditClient(18);
        QCOMPARE(shownMotif, u"签约"_s);

        QString newFor;
        data::DatasetState state = data::DatasetState::Inactive;
        // The expectations are nested: the outer handler catches the client editor that
        // EditClient(2) opens, and the inner one, registered there, catches the appointment editor
        // that RzBitBtn5 opens.
        m_app->modals.expect([&](QDialog *) {
            m_app->modals.expect([&](QDialog *dialog) {
                newFor = m_editor->clientName->text();
                state = DM1->ADODataSet8->state();
                // Queued for the close question when the new appointment is rejected.
                m_app->prompt.answer(MessageButton::Yes);
                dialog->reject();
            });
            QTest::mouseClick(EditClientForm->RzBitBtn5, Qt::LeftButton);
            EditClientForm->reject();
        });
        clients->EditClient(2);
        // First the editor from EditClient(18), then the client editor and the appointment editor
        // it opened.
        QCOMPARE(m_app->modals.shown, (QStringList{u"EditBespeakForm"_s, u"EditClientForm"_s, u"EditBespeakForm"_s}));
        QCOMPARE(newFor, ClientsFixture::A);
        // The editor held a new row in Insert for client A; rejecting it left both seeded
        // appointments as they were.
        QCOMPARE(state, data::DatasetState::Insert);
        QCOMPARE(m_app->db().count(u"ClientBespeak"_s), 2);
    }

    // The conversion writes one visit with the appointment's values, deletes
    // the appointment, and opens the visit editor on the new visit; the
    // appointment leaves the list and the agenda.
    void conversionWritesOneVisit()
    {
        // Before the conversion, today's agenda lists client A once, for 签约.
        QCOMPARE(captions(m_app->app().main->RzGroup6), (QStringList{u"今天有 1 个联系客户"_s, u"1、"_s + ClientsFixture::A}));
        QVERIFY(DM1->ADODataSet9->locate(u"Motif"_s, u"签约"_s));
        const int visitsBefore = m_app->db().count(u"ClientVisit"_s);
        QString editedVisit;
        // Queued for kConvertQuestion. The handlers then run in order: first in the appointment
        // editor, whose RzBitBtn1 converts, then in CallatForm, opened on the new visit, whose
        // RzBitBtn1 saves it with the personnel set.
        m_app->prompt.answer(MessageButton::Yes);
        m_app->modals.expect([&](QDialog *) { QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton); });
        m_app->modals.expect([&](QDialog *) {
            editedVisit = CallatForm->motif->text();
            CallatForm->personnel->setValue(u"小陈"_s);
            QTest::mouseClick(CallatForm->RzBitBtn1, Qt::LeftButton);
        });
        m_list->runCommand(ListWindow::Detail);
        QCOMPARE(m_app->modals.shown, (QStringList{u"EditBespeakForm"_s, u"CallatForm"_s}));
        QCOMPARE(m_app->prompt.shown(), QList<Message>{kConvertQuestion});
        QCOMPARE(editedVisit, u"签约"_s);
        QCOMPARE(m_app->db().count(u"ClientVisit"_s), visitsBefore + 1);
        // Every column the conversion fills is checked against the values init put on 签约; the
        // personnel comes from CallatForm.
        const QList<StoredVisit> visits = visitsNamed(m_app->db(), u"签约"_s);
        QCOMPARE(visits.size(), 1);
        const StoredVisit &v = visits.first();
        QCOMPARE(v.date, QDate(2026, 12, 11));
        QCOMPARE(v.time, QTime(10, 0));
        QCOMPARE(v.client, ClientsFixture::A);
        QCOMPARE(v.principal, u"王伟"_s);
        QCOMPARE(v.relationMode, u"电话"_s);
        QCOMPARE(v.remark, u"带合同，两份"_s);
        QCOMPARE(v.personnel, u"小陈"_s);
        // The appointment itself is gone from both the table and the list, and ADODataSet10 now
        // holds the visit.
        QCOMPARE(m_app->db().count(u"ClientBespeak"_s), 1);
        QCOMPARE(motifsOf(DM1->ADODataSet9), QStringList{u"拜访"_s});
        QVERIFY(DM1->ADODataSet10->locate(u"Motif"_s, u"签约"_s));
        // With 签约 gone nothing remains for today, so the agenda shows its empty caption.
        QCOMPARE(captions(m_app->app().main->RzGroup6), QStringList{u"今天没有事务安排"_s});
    }

    // What is refused before anything is written: a row being edited, a way
    // of contact longer than a visit holds, and "否" to the question.
    void conversionRefused_data()
    {
        // relationMode is stored on 签约 first; editing leaves an unsaved change in the editor
        // before the conversion.
        QTest::addColumn<QString>("relationMode");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<MessageButton>("answer");
        QTest::addColumn<QList<Message>>("boxes");
        QTest::newRow("being edited") << u"电话"_s << true << MessageButton::Yes << QList<Message>{kCannotConvert};
        // 51 characters is one more than the 50 a visit holds; the box must state the actual
        // length.
        const QString longMode = QString(51, u'访');
        QTest::newRow("51 characters of contact")
            << longMode << false << MessageButton::Yes
            << QList<Message>{{u"提示"_s,
                               u"这条预约的联系方式有 51 个字符，会面记录的联系方式最多只能有 50 个字符，不能转化。"
                               "请先在预约中把联系方式改短并保存，然后再转化。"_s,
                               MessageIcon::Warning}};
        QTest::newRow("150 characters of contact")
            << QString(150, u'访') << false << MessageButton::Yes
            << QList<Message>{{u"提示"_s,
                               u"这条预约的联系方式有 150 个字符，会面记录的联系方式最多只能有 50 个字符，不能转化。"
                               "请先在预约中把联系方式改短并保存，然后再转化。"_s,
                               MessageIcon::Warning}};
        // Answering 否 shows only the question and writes nothing.
        QTest::newRow("answered 否") << u"电话"_s << false << MessageButton::No << QList<Message>{kConvertQuestion};
    }
    void conversionRefused()
    {
        QFETCH(QString, relationMode);
        QFETCH(bool, editing);
        QFETCH(MessageButton, answer);
        QFETCH(QList<Message>, boxes);
        // Written directly, then refreshed so the list and the editor see the new way of contact.
        m_app->db().exec(u"UPDATE \"ClientBespeak\" SET \"RelationMode\" = :r WHERE \"Motif\" = '签约'"_s,
                         {{u"r"_s, relationMode}});
        m_list->runCommand(ListWindow::Refresh);
        QVERIFY(DM1->ADODataSet9->locate(u"Motif"_s, u"签约"_s));
        const int visitsBefore = m_app->db().count(u"ClientVisit"_s);
        bool stillOpen = false;
        m_app->modals.expect([&](QDialog *) {
            // Changing a field puts the row into editing, which the conversion refuses.
            if (editing)
                m_editor->remark->setValue(u"还没保存"_s);
            // The first answer is for the conversion question, where one is asked; the second is
            // for the close question after reject.
            m_app->prompt.answer(answer);
            QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton);
            stillOpen = m_editor->isVisible();
            m_app->prompt.answer(MessageButton::Yes);
            m_editor->reject();
        });
        m_list->runCommand(ListWindow::Detail);
        QVERIFY(stillOpen);
        // Only the leading boxes are compared, since the close question may follow them.
        QCOMPARE(m_app->prompt.shown().mid(0, boxes.size()), boxes);
        QCOMPARE(m_app->modals.shown, QStringList{u"EditBespeakForm"_s});
        QCOMPARE(m_app->db().count(u"ClientVisit"_s), visitsBefore);
        QCOMPARE(m_app->db().count(u"ClientBespeak"_s), 2);
        // The way of contact is neither cut nor widened.
        QCOMPARE(m_app->db().scalar(u"SELECT \"RelationMode\" FROM \"ClientBespeak\" WHERE \"Motif\" = '签约'"_s).toString(),
                 relationMode);
    }

    // Another workstation converted, changed or deleted the appointment while
    // the editor was open: nothing is written here, the user is told, and the
    // appointment is as the other workstation left it.
    void conversionAfterAnotherWorkstation_data()
    {
        // elsewhere picks what the other connection does to 签约 after the editor opens; visitsAdded
        // counts the visit that only a conversion there writes.
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QStringList>("appointmentsAfter");
        QTest::addColumn<int>("visitsAdded");
        QTest::newRow("converted there") << u"convert"_s << QStringList{u"拜访"_s} << 1;
        QTest::newRow("subject changed there") << u"change"_s << QStringList{u"拜访"_s, u"改签"_s} << 0;
        QTest::newRow("deleted there") << u"delete"_s << QStringList{u"拜访"_s} << 0;
    }
    void conversionAfterAnotherWorkstation()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QStringList, appointmentsAfter);
        QFETCH(int, visitsAdded);
        QVERIFY(DM1->ADODataSet9->locate(u"Motif"_s, u"签约"_s));
        const int visitsBefore = m_app->db().count(u"ClientVisit"_s);
        const int num = appointmentNum(u"签约"_s);
        // A second connection standing for the other workstation, opened before the editor.
        std::unique_ptr<data::Connection> other = m_app->db().connect();
        bool closed = false;
        m_app->modals.expect([&](QDialog *) {
            if (elsewhere == u"convert"_s) {
                // The other workstation converts with convertToVisit on its own datasets, which
                // exist only inside this branch.
                Dataset theirAppointments(other.get());
                theirAppointments.setCommandText(u"select * from \"ClientBespeak\""_s);
                theirAppointments.open();
                QVERIFY(theirAppointments.locate(u"Num"_s, num));
                Dataset theirVisits(other.get());
                theirVisits.setCommandText(u"select * from \"ClientVisit\""_s);
                theirVisits.open();
                convertToVisit(theirAppointments, theirVisits);
            } else if (elsewhere == u"change"_s) {
                other->exec(u"UPDATE \"ClientBespeak\" SET \"Motif\" = '改签' WHERE \"Num\" = :n"_s, {{u"n"_s, num}}).finish();
            } else {
                other->exec(u"DELETE FROM \"ClientBespeak\" WHERE \"Num\" = :n"_s, {{u"n"_s, num}}).finish();
            }
            // Answered Yes, so this side attempts the conversion and must find the row changed.
            m_app->prompt.answer(MessageButton::Yes);
            QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton);
            closed = !m_editor->isVisible();
        });
        m_list->runCommand(ListWindow::Detail);
        QVERIFY(closed);
        QCOMPARE(m_app->prompt.shown(), (QList<Message>{kConvertQuestion, kChangedElsewhere}));
        QCOMPARE(m_app->modals.shown, QStringList{u"EditBespeakForm"_s});
        QCOMPARE(m_app->db().count(u"ClientVisit"_s), visitsBefore + visitsAdded);
        QStringList stored;
        // Read through the admin connection rather than the list, to see what is really stored.
        QSqlQuery q = m_app->db().admin().exec(u"SELECT \"Motif\" FROM \"ClientBespeak\" ORDER BY \"Motif\""_s);
        while (q.next())
            stored << q.value(0).toString();
        q.finish();
        appointmentsAfter.sort();
        stored.sort();
        QCOMPARE(stored, appointmentsAfter);
        // The list shows it as it is now; the visit written and undone here
        // does not linger among the client's visits.
        QCOMPARE(motifsOf(DM1->ADODataSet9), appointmentsAfter);
        QVERIFY(!motifsOf(DM1->ADODataSet4).contains(u"签约"_s));
        QCOMPARE(DM1->ADODataSet4->state(), data::DatasetState::Browse);
    }

    // The same appointment converted on two connections, one after the other:
    // one visit; the second conversion writes nothing and keeps no visit in
    // its dataset.
    void secondConversionWritesNothing()
    {
        // Two connections each open the appointments and locate 签约 before either converts, so both
        // hold the same row.
        const int num = appointmentNum(u"签约"_s);
        std::vector<std::unique_ptr<data::Connection>> stations;
        std::vector<std::unique_ptr<Dataset>> appointments, visits;
        for (int i = 0; i < 2; ++i) {
            stations.push_back(m_app->db().connect());
            appointments.push_back(std::make_unique<Dataset>(stations.back().get()));
            appointments.back()->setCommandText(u"select * from \"ClientBespeak\""_s);
            appointments.back()->open();
            QVERIFY(appointments.back()->locate(u"Num"_s, num));
            visits.push_back(std::make_unique<Dataset>(stations.back().get()));
            visits.back()->setCommandText(u"select * from \"ClientVisit\""_s);
            visits.back()->open();
        }
        const int visitsBefore = m_app->db().count(u"ClientVisit"_s);
        // The first conversion returns the new visit's number, which is above 0.
        const int visit = convertToVisit(*appointments[0], *visits[0]);
        QVERIFY(visit > 0);
        // The second finds its row changed and throws data::RowChanged.
        QVERIFY_THROWS_EXCEPTION(data::RowChanged, convertToVisit(*appointments[1], *visits[1]));
        QCOMPARE(m_app->db().count(u"ClientVisit"_s), visitsBefore + 1);
        QCOMPARE(m_app->db().count(u"ClientBespeak"_s), 1);
        // Its visits dataset holds only the rows it read when opened, so no half-written visit
        // stays in it.
        QCOMPARE(visits[1]->recordCount(), visitsBefore);
        QCOMPARE(visits[1]->state(), data::DatasetState::Browse);
        // Its appointments dataset still has the row it read, though the table no longer does.
        QVERIFY(appointments[1]->locate(u"Num"_s, num));
    }

    // Saves pictures of the list and the editor, but only when CRM_SNAPSHOT_DIR is set; two more
    // appointments fill the week view.
    void snapshots()
    {
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the pictures");
        m_app->db().exec(u"INSERT INTO \"ClientBespeak\" (\"ClientName\", \"Motif\", \"Dates\", \"Times\", \"RelationMode\", "
                         "\"Principal\") VALUES (:b, '送样品', :d, :t, '上门', '张敏'), (:a, '电话回访', :d2, :t2, '电话', '李娜')"_s,
                         {{u"a"_s, ClientsFixture::A}, {u"b"_s, ClientsFixture::B}, {u"d"_s, QDate(2026, 12, 11)},
                          {u"t"_s, QTime(14, 30)}, {u"d2"_s, QDate(2026, 12, 15)}, {u"t2"_s, QTime(9, 0)}});
        m_app->app().main->refreshAll();
        m_app->app().main->ShowCalendar();
        m_app->app().main->resize(1100, 700);
        m_app->expectLogin(u"admin"_s, {u""_s});
        m_app->app().main->show();
        // Lets the shown window lay out and paint before the picture is taken.
        QApplication::processEvents();
        m_list->setPeriod(PeriodThisWeek);
        QVERIFY(!saveSnapshot(m_app->app().main.get(), u"appointment-list"_s).isEmpty());
        QVERIFY(DM1->ADODataSet9->locate(u"Motif"_s, u"签约"_s));
        // Pictures the editor as it opens on 签约, then rejects it unchanged.
        m_app->modals.expect([](QDialog *dialog) {
            QVERIFY(!saveSnapshot(dialog, u"appointment-editor"_s).isEmpty());
            dialog->reject();
        });
        m_list->runCommand(ListWindow::Detail);
    }
};

// Registers the class with the test main; the moc include below is needed because Q_OBJECT is
// declared in this .cpp file.
LUMORA_TEST_CLASS(TestAppointments)

#include "tst_appointments.moc"
