/*
 * Drives the main window through a fresh AppFixture per test and per backend row: init builds the
 * fixture and resets the static counter, and cleanup destroys the fixture. Most tests call start()
 * and then inspect main(): its menus, navigation groups, child windows opened by tag, refresh,
 * shell requests and the agenda. The placement tests write or check the ini file around that
 * start. Dialogs, message boxes and shell requests are observed through the fixture's modals,
 * prompt and shell members. A test primes them with expect calls before the triggering action and
 * reads what was recorded afterwards.
 */
#include "AppFixture.h"
#include "BackgroundMdiArea.h"
#include "DM.h"
#include "IniFile.h"
#include "Load.h"
#include "LoginSession.h"
#include "Main.h"
#include "MainCommands.h"
#include "MainStatusBar.h"
#include "NavigationBar.h"
#include "SizeBarSplitter.h"
#include "TestMain.h"
#include "TransformData.h"
#include "Welcome.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Stands for a list window in the tests of the window commands.
class SampleListWindow : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Counts factory calls, so a test can tell a reused window from a newly built one; being
    // static, it is set back to zero in init before each test.
    static int created;
};
int SampleListWindow::created = 0;

// Collects the button texts of a navigation group in order, so the agenda groups can be compared
// as plain string lists.
QStringList captions(NavigationGroup *group)
{
    QStringList texts;
    for (QPushButton *e : group->entries())
        texts << e->text();
    return texts;
}

// Lists a menu's item texts in order and writes each separator as "-", so the expected lists show
// where a menu is divided.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? u"-"_s : a->text());
    return texts;
}

} // namespace

// The frame: commands and menus, placement in CRM.ini, child windows by tag,
// refresh, help, mail, the agenda, the database kind.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // Reaches the main form through the fixture, so it always points into whichever fixture init
    // made for the current test.
    TMainForm *main() { return m_app->app().main.get(); }

private slots:
    // Adds one data row per database backend; every test then runs once per row, and init reads
    // that row's backend.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        // Brings the current row's backend into the local name backend used on the next line.
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<AppFixture>(backend);
        SampleListWindow::created = 0;
    }
    // Resetting the pointer destroys the fixture, so the next init starts from a new one.
    void cleanup() { m_app.reset(); }

    void menusInOrder()
    {
        m_app->start();
        const QList<QAction *> top = main()->menuBar()->actions();
        QStringList titles;
        for (QAction *a : top)
            titles << a->text();
        // Titles keep their & mnemonics, so the comparison checks the accelerator letters as well
        // as the order.
        QCOMPARE(titles, (QStringList{u"系统管理(&S)"_s, u"功能模块(&O)"_s, u"打印报表(&P)"_s, u"窗口(&W)"_s, u"帮助(&H)"_s}));
        QCOMPARE(menuTexts(top.at(0)->menu()), (QStringList{u"注销用户"_s, u"-"_s, u"修改密码"_s, u"-"_s, u"导入客户资料"_s, u"-"_s, u"退出"_s}));
        QCOMPARE(menuTexts(top.at(1)->menu()),
                 (QStringList{u"全部客户列表"_s, u"客户拜访记录"_s, u"客户预约记录"_s, u"联系人列表"_s, u"产品销售列表"_s, u"-"_s,
                              u"产品目录"_s, u"销售统计"_s, u"-"_s, u"权限管理"_s, u"修改密码"_s, u"-"_s, u"系统日志"_s, u"区域设置"_s, u"-"_s,
                              u"导出数据至Excel..."_s, u"-"_s, u"数据库类别维护"_s, u"压缩修复数据库"_s, u"备份还原数据库"_s,
                              u"-"_s, u"系统设置"_s}));
        QCOMPARE(menuTexts(top.at(2)->menu()),
                 (QStringList{u"客户资料"_s, u"联系人列表"_s, u"客户拜访记录"_s, u"客户预约记录"_s, u"-"_s, u"产品目录"_s,
                              u"产品销售记录"_s, u"-"_s, u"系统日志"_s}));
        QCOMPARE(menuTexts(top.at(3)->menu()), (QStringList{u"层叠窗口(&C)"_s, u"纵向平铺窗口(&V)"_s,
                                                           u"横向平铺窗口(&H)"_s, u"全部最小化(&M)"_s}));
        QCOMPARE(menuTexts(top.at(4)->menu()), (QStringList{u"帮助文档(&H)"_s, u"-"_s, u"与作者联系(&E)"_s, u"-"_s,
                                                           u"关于(&A)..."_s}));
        // Window commands carry their tags, report commands their numbers.
        QList<int> tags;
        // Tags 51 to 64 are the same numbers ShowWindows accepts; tagsOutsideTheRangeDoNothing
        // probes just outside this range from both sides.
        for (QAction *a : main()->Actions->windowCommands())
            tags << MainCommands::tagOf(a);
        QCOMPARE(tags, (QList<int>{51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64}));
        // A report command keeps its report number in the same tag slot, here 7 for the log
        // report.
        QCOMPARE(MainCommands::tagOf(main()->Actions->LogReport), 7);
        QCOMPARE(main()->Actions->ClientList->statusTip(), u"显示全部客户列表"_s);
        // The exports work; the right to export opens or closes their submenu as a whole.
        tags.clear();
        // Each export action must be enabled on its own, and their tags must run 81 to 85 in
        // order.
        for (QAction *a : main()->Actions->exportCommands()) {
            QVERIFY(a->isEnabled());
            tags << MainCommands::tagOf(a);
        }
        QCOMPARE(tags, (QList<int>{81, 82, 83, 84, 85}));
    }

    void navigationBarGroups()
    {
        m_app->start();
        QStringList captions;
        // A trailing + marks a group that starts opened; only the two agenda groups are expected
        // to.
        for (NavigationGroup *g : main()->navigationBar()->groups())
            captions << g->caption() + (g->isOpen() ? u"+"_s : u""_s);
        QCOMPARE(captions, (QStringList{u"今日要事+"_s, u"近期安排+"_s, u"客户资料"_s, u"行动管理"_s, u"产品管理"_s,
                                        u"用户管理"_s, u"系统设置"_s, u"系统维护"_s}));
        // Shown first, so the panel width is measured on a laid-out window and must come out
        // positive.
        main()->show();
        const int width = main()->sizeBar()->panelWidth();
        QVERIFY(width > 0);
        // Triggering navigation twice collapses the side bar and then restores it to the width it
        // had before.
        main()->Actions->navigation->trigger();
        QVERIFY(main()->sizeBar()->isCollapsed());
        main()->Actions->navigation->trigger();
        QCOMPARE(main()->sizeBar()->panelWidth(), width);
        // Showing the window raises the login; the fixture is told to cancel it, and processEvents
        // lets that run before cleanup.
        m_app->expectCancelledLogin(); // the show activates the login; cancel it
        QApplication::processEvents();
    }

    void databaseKindDecidesTheMaintenanceCommands()
    {
        m_app->start();
        // Only the Sqlite backend counts as a file database: it gets the compress command, and the
        // other backend gets Option instead.
        const bool file = m_app->db().backend() == TestDatabase::Backend::Sqlite;
        QCOMPARE(main()->Actions->Compress->isVisible(), file);
        QCOMPARE(main()->Actions->Option->isVisible(), !file);
        // Both kinds of database are backed up and restored.
        QCOMPARE(main()->Actions->BackUpdata->isVisible(), true);
        // The navigation entries of hidden commands are hidden too.
        const NavigationGroup *maintenance = main()->navigationBar()->group(u"系统维护"_s);
        // Checks only the button whose text is the compress entry; if no button has that text, the
        // loop passes without a check.
        const QList<QPushButton *> buttons = maintenance->findChildren<QPushButton *>();
        for (QPushButton *b : buttons) {
            if (b->text() == u"压缩修复数据库"_s)
                QCOMPARE(!b->isHidden(), file);
        }
    }

    void firstStartWithoutIniIsCentredAtDesignSize()
    {
        // The fixture must start without an ini file, otherwise a stored placement would be
        // applied instead of the design size.
        QVERIFY(!QFile::exists(m_app->iniPath()));
        m_app->start();
        QCOMPARE(main()->size(), QSize(TMainForm::designWidth, TMainForm::designHeight));
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // Allows two pixels between the window centre and the centre of the available screen area,
        // e.g. for an odd leftover width split in half.
        QVERIFY((main()->geometry().center() - centre).manhattanLength() <= 2);
        // With no ini the setting reads -1, distinct from the 0 and 1 that the Max key holds in
        // storedPlacement.
        QCOMPARE(main()->maximisedSetting(), -1);
        // Resetting the application writes the placement out, so the ini read next holds Max 0 and
        // the design size.
        m_app->app().reset();
        QSettings ini(m_app->iniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value(u"MaxWindow/Max"_s).toInt(), 0);
        QCOMPARE(ini.value(u"WindowsState/Width"_s).toInt(), TMainForm::designWidth);
        QCOMPARE(ini.value(u"WindowsState/Height"_s).toInt(), TMainForm::designHeight);
    }

    void storedPlacement_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QRect>("bounds"); // empty: centred at the design size
        // Max=0 with a full rectangle restores exactly 40,30 at 900x600.
        QTest::newRow("placed") << QByteArray("[MaxWindow]\nMax=0\n[WindowsState]\nLeft=40\nTop=30\nWidth=900\nHeight=600\n")
                                << false << QRect(40, 30, 900, 600);
        // Max=1 ignores the stored rectangle: the window starts at the design size and is
        // maximised only once activated.
        QTest::newRow("maximised") << QByteArray("[MaxWindow]\nMax=1\n[WindowsState]\nLeft=40\nTop=30\nWidth=900\nHeight=600\n")
                                   << true << QRect();
        // A non-numeric Max and no WindowsState section fall back to the design size, not
        // maximised.
        QTest::newRow("not a number") << QByteArray("[MaxWindow]\nMax=ja\n") << false << QRect();
        // Bytes that do not parse as ini give the same fallback as having no file at all.
        QTest::newRow("not an ini file") << QByteArray("\x01\x02\xff binary garbage [[[") << false << QRect();
    }
    void storedPlacement()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, maximised);
        QFETCH(QRect, bounds);
        // Written before start(), so the main form finds this file when it reads its placement.
        QFile file(m_app->iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
        file.close();
        m_app->start();
        // An empty expected rectangle checks only the size, since the centred position depends on
        // the screen.
        if (bounds.isEmpty())
            QCOMPARE(main()->size(), QSize(TMainForm::designWidth, TMainForm::designHeight));
        else
            QCOMPARE(main()->geometry(), bounds);
        // Maximised on the first activation only, and only for "Max" = 1.
        m_app->expectCancelledLogin();
        // Called by hand; the activation also raises the login, which the fixture was just told to
        // cancel.
        main()->FormActivate();
        QCOMPARE(main()->isMaximized(), maximised);
    }

    void listWindowIsOneInstance()
    {
        m_app->start();
        // Puts a counting factory behind tag 51; the meta-object is the key that childWindowOf
        // later finds the window by.
        main()->registerChildWindow(51, &SampleListWindow::staticMetaObject, [](QWidget *) {
            ++SampleListWindow::created;
            return new SampleListWindow;
        });
        main()->ShowWindows(51);
        // A second request for the same tag must reuse the open window, leaving one factory call
        // and one sub-window.
        main()->ShowWindows(51);
        QCOMPARE(SampleListWindow::created, 1);
        QCOMPARE(main()->mdiArea()->subWindowList().size(), 1);
        QMdiSubWindow *window = main()->childWindowOf(&SampleListWindow::staticMetaObject);
        QVERIFY(window->isMaximized());
        window->showMinimized();
        // The ClientList action reaches the same tag, and it must restore the minimised window
        // rather than build another.
        main()->Actions->ClientList->trigger();
        QVERIFY(!window->isMinimized());
        QCOMPARE(SampleListWindow::created, 1);
        // Closed, it is freed; the next request creates a fresh one.
        window->close();
        // Lets the close finish before the sub-window list is counted; only then does a new
        // request build a fresh window.
        QApplication::processEvents();
        QCOMPARE(main()->mdiArea()->subWindowList().size(), 0);
        main()->ShowWindows(51);
        QCOMPARE(SampleListWindow::created, 2);
    }

    void tagsOutsideTheRangeDoNothing_data()
    {
        QTest::addColumn<int>("tag");
        // 0, 50 and 65 sit just outside 51..64 on both sides; 211 is a report number, not a window
        // tag.
        QTest::newRow("0") << 0;
        QTest::newRow("50") << 50;
        QTest::newRow("65") << 65;
        QTest::newRow("report number") << 211;
    }
    void tagsOutsideTheRangeDoNothing()
    {
        QFETCH(int, tag);
        m_app->start();
        main()->ShowWindows(tag);
        QCOMPARE(main()->mdiArea()->subWindowList().size(), 0);
        // Nothing at all may open: no child window, no modal and no message box.
        QVERIFY(m_app->modals.shown.isEmpty());
        QCOMPARE(m_app->prompt.count(), 0);
    }

    void refreshFailureIsReported()
    {
        m_app->start();
        // A first refresh on an intact database reports nothing.
        main()->refreshAll();
        QCOMPARE(m_app->prompt.count(), 0);
        // Dropping a table the refresh reads makes the next refresh fail, and that failure must
        // show exactly one error box.
        m_app->db().exec(u"DROP TABLE \"ClientVisit\""_s);
        main()->refreshAll();
        QCOMPARE(m_app->prompt.count(), 1);
        QCOMPARE(m_app->prompt.shown().first().caption, u"错误"_s);
        QCOMPARE(m_app->prompt.shown().first().text, u"数据库刷新失败!"_s);
        QCOMPARE(m_app->prompt.shown().first().icon, MessageIcon::Error);
    }

    void refreshShowsOtherWorkstationsRows()
    {
        m_app->start();
        QCOMPARE(m_app->app().dataModule->ADODataSet1->recordCount(), 0);
        // Inserted straight into the database as another workstation would; the data set shows the
        // row only after the refresh command.
        m_app->db().exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES ('K1', '新客户')"_s);
        main()->Actions->refresh->trigger();
        QCOMPARE(m_app->app().dataModule->ADODataSet1->recordCount(), 1);
    }

    void helpAndMailGoThroughTheShell()
    {
        m_app->start();
        // With the shell set to fail, Help still asks once for the PDF and then shows its error
        // text.
        m_app->shell.succeed = false;
        main()->Actions->Help->trigger();
        QCOMPARE(m_app->shell.opened.size(), 1);
        QVERIFY(m_app->shell.opened.first().endsWith(u"/Help.pdf"_s));
        QCOMPARE(m_app->prompt.count(), 1);
        QCOMPARE(m_app->prompt.shown().first().text, u"无法打开帮助文档，请检查Adobe Reader 6.0 或更高版本是否安装"_s);
        m_app->shell.succeed = true;
        main()->Actions->EMail->trigger();
        QVERIFY(m_app->shell.opened.last().startsWith(u"mailto:"_s));
        // The mailto link is percent-encoded, so it is decoded before its subject is compared.
        QVERIFY(QUrl::fromPercentEncoding(m_app->shell.opened.last().toUtf8())
                    .endsWith(u"?subject=关于“Lumora客户关系管理系统(免费)”"_s));
    }

    void aboutBoxClosesOnALeftClick()
    {
        m_app->start();
        m_app->expectLogin(u"admin"_s, {u""_s});
        main()->show();
        QApplication::processEvents();
        bool closedByRight = true;
        // The handler runs while the about box is modal: a right click must leave it visible, and
        // the left click that follows closes it.
        m_app->modals.expect([&](QDialog *dialog) {
            QTest::mouseClick(dialog, Qt::RightButton);
            closedByRight = !dialog->isVisible();
            QTest::mouseClick(dialog, Qt::LeftButton);
        });
        main()->Actions->HelpAbout1->trigger();
        QVERIFY(!closedByRight);
        // The about box is the welcome form; it is the last modal recorded, and after the left
        // click its result is Accepted.
        QCOMPARE(m_app->modals.shown.last(), u"WelcomeForm"_s);
        QCOMPARE(m_app->app().welcome->result(), int(QDialog::Accepted));
    }

    void agendaListsTodayAndTheComingDays()
    {
        const QDate today = m_app->clock.now().date();
        // Five appointments: two today, one 7 days ahead, one 8 days ahead and one yesterday. The
        // recent group lists the first three, and today's group only the two dated today.
        m_app->db().exec(u"INSERT INTO \"ClientBespeak\" (\"ClientName\", \"Dates\") VALUES ('甲公司', :t), ('乙公司', :t), "
                         "('丙公司', :n), ('丁公司', :far), ('戊公司', :past)"_s,
                         {{u"t"_s, today}, {u"n"_s, today.addDays(7)}, {u"far"_s, today.addDays(8)},
                          {u"past"_s, today.addDays(-1)}});
        m_app->start();
        // Behind the login dialog the agenda names nobody; the login fills it.
        QCOMPARE(captions(main()->RzGroup6), QStringList{u"今天没有事务安排"_s});
        QCOMPARE(captions(main()->Tomorrow), QStringList{u"近期没有事务安排"_s});
        m_app->expectLogin(u"admin"_s, {u""_s});
        main()->show();
        QApplication::processEvents();
        // Waits until the login form is recorded as shown; by then the login has filled both
        // agenda groups.
        QTRY_COMPARE(m_app->modals.shown, QStringList{u"LoadForm"_s});
        QCOMPARE(captions(main()->RzGroup6), (QStringList{u"今天有 2 个联系客户"_s, u"1、甲公司"_s, u"2、乙公司"_s}));
        QCOMPARE(captions(main()->Tomorrow), (QStringList{u"近期有 3 个联系客户"_s, u"1、甲公司"_s, u"2、乙公司"_s, u"3、丙公司"_s}));
        // After the table is emptied, calling ShowCalendar directly rebuilds both groups with
        // their empty captions.
        m_app->db().exec(u"DELETE FROM \"ClientBespeak\""_s);
        main()->ShowCalendar();
        QCOMPARE(captions(main()->RzGroup6), QStringList{u"今天没有事务安排"_s});
        QCOMPARE(captions(main()->Tomorrow), QStringList{u"近期没有事务安排"_s});
    }

    void statusBarPanes()
    {
        m_app->start();
        // The format is year, zero-padded month and day, weekday, then hh:mm:ss; 1 May 2008 was a
        // Thursday.
        QCOMPARE(MainStatusBar::clockText(QDateTime(QDate(2008, 5, 1), QTime(14, 3, 22))),
                 u"2008年05月01日 星期四 14:03:22"_s);
        // Calling tick() directly must set the pane to clockText of the fixture clock's current
        // time.
        main()->mainStatusBar()->tick();
        QCOMPARE(main()->mainStatusBar()->clockPane()->text(), MainStatusBar::clockText(m_app->clock.now()));
        // A status tip event sent to the main window must land in the hint pane.
        QStatusTipEvent tip(u"显示全部客户列表"_s);
        QApplication::sendEvent(main(), &tip);
        QCOMPARE(main()->mainStatusBar()->hintPane()->text(), u"显示全部客户列表"_s);
    }

    // A working folder that cannot hold the cache of the search captions:
    // no box, and every start step after the cache is still done.
    void startsWhereTheCacheCannotBeWritten()
    {
        // One appointment today and one item per category, so that each list loaded after the
        // cache step can be checked.
        m_app->db().exec(u"INSERT INTO \"ClientBespeak\" (\"ClientName\", \"Dates\") VALUES ('甲公司', :t)"_s,
                         {{u"t"_s, m_app->clock.now().date()}});
        m_app->db().exec(u"INSERT INTO \"Sort\" (\"Sorts\", \"Items\") VALUES ('客户类型', '重要客户'), "
                         "('职务设置', '经理'), ('部门设置', '销售部'), ('联系方式', '电话')"_s);
        // Writes fail here for every user, root included.
        QVERIFY(QDir(m_app->db().workingDirectory()).mkdir(u"CRM.pfADTG"_s));
        // Start-up must log a warning starting with this text; if the warning is missing, the test
        // fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^搜索字段缓存未保存"_s));
        m_app->start();
        // The failed cache shows no message box.
        QCOMPARE(m_app->prompt.shown(), QList<Message>());
        // The transform table and its lookup still load after the failure.
        QCOMPARE(DM1->TransformTable->recordCount(), m_app->db().count(u"Transforms"_s));
        QCOMPARE(TransformData(u"LinkMan"_s, u"家庭住址"_s), u"HomeAddress"_s);
        QCOMPARE(DM1->ClientTypeItems->stringList(), QStringList{u"重要客户"_s});
        QCOMPARE(DM1->DutyItems->stringList(), QStringList{u"经理"_s});
        QCOMPARE(DM1->BranchItems->stringList(), QStringList{u"销售部"_s});
        QCOMPARE(DM1->BespeakRelationModeItems->stringList(), QStringList{u"电话"_s});
        QCOMPARE(DM1->VisitRelationModeItems->stringList(), QStringList{u"电话"_s});
        m_app->expectLogin(u"admin"_s, {u""_s});
        main()->show();
        QTRY_COMPARE(m_app->modals.shown, QStringList{u"LoadForm"_s});
        QCOMPARE(captions(main()->RzGroup6), (QStringList{u"今天有 1 个联系客户"_s, u"1、甲公司"_s}));
    }

    // Without Connect.udl the error box appears and the login still comes, with an empty list.
    void startsWithoutTheDataLinkFile()
    {
        // Removing the data link file before start makes start-up show one message that names the
        // file.
        QFile::remove(m_app->db().workingDirectory() + u"/Connect.udl"_s);
        m_app->start();
        QCOMPARE(m_app->prompt.count(), 1);
        QVERIFY(m_app->prompt.shown().first().text.contains(u"Connect.udl"_s));
        int names = -1;
        // Reads how many user names the login offers, then rejects the dialog.
        m_app->modals.expect([&](QDialog *dialog) {
            names = qobject_cast<TLoadForm *>(dialog)->cbbUserName->count();
            dialog->reject();
        });
        main()->FormActivate();
        QCOMPARE(names, 0);
        // Rejecting the login leaves the main form terminated.
        QVERIFY(main()->terminated());
    }
};

LUMORA_TEST_CLASS(TestMainWindow)

#include "tst_mainwindow.moc"
