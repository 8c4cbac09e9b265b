/*
 * Builds and runs the main window. The constructor assembles the menus, the tool bar, the
 * navigation bar with its two agenda groups, the MDI area and the status bar, starts a one-second
 * timer and restores the window's placement from CRM.ini. Commands reach windows by integer tag: a
 * tag registered with registerChildWindow opens one MDI child per class, and a tag registered with
 * registerDialog opens a modal dialog. Each show or activation queues FormActivate, which shows
 * the login dialog while LoginSession.loggedIn is false. After a login it loads the rights, fills
 * the agenda and checks overdue appointments; a failed login ends the program.
 */
#include "Main.h"

#include "Appointments.h"
#include "BackgroundMdiArea.h"
#include "Bespeak.h"
#include "ChangePassword.h"
#include "ClientRecords.h"
#include "Clock.h"
#include "DM.h"
#include "Guard.h"
#include "HelpDocument.h"
#include "IniFile.h"
#include "Load.h"
#include "LoginSession.h"
#include "MainCommands.h"
#include "MainStatusBar.h"
#include "Modal.h"
#include "NavigationBar.h"
#include "ProgramFolder.h"
#include "Prompt.h"
#include "Reminder.h"
#include "ReportPreview.h"
#include "ReportPrinter.h"
#include "SalesTotals.h"
#include "Shell.h"
#include "SizeBarSplitter.h"
#include "TableExportCommand.h"
#include "Welcome.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QPushButton>
#include <QUrl>

using data::Dataset;

// Points to the live main window. It is set by the constructor and cleared only by the destructor
// of that same window.
TMainForm *MainForm = nullptr;

namespace {

const QString kSupportAddress = QStringLiteral("support@lumora-crm.example");

} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent)
    , Actions(new MainCommands(this))
    , Timer1(new QTimer(this))
    , m_navigation(new NavigationBar(this))
    , m_splitter(new SizeBarSplitter(this))
    , m_mdi(new BackgroundMdiArea(this))
    , m_status(new MainStatusBar(this))
    , m_reports(new ReportPrinter(this))
    , m_reminder(new Reminder(this))
{
    // Set first, so anything reaching the window through MainForm or MainWindowServices while it
    // is being built already finds it.
    MainForm = this;
    MainWindowServices::install(this);
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(applicationTitle());

    Actions->buildMenus(menuBar());
    auto *tools = addToolBar(QStringLiteral("工具栏"));
    tools->setObjectName(QStringLiteral("toolBar"));
    Actions->buildToolBar(tools);
    buildNavigation();
    m_splitter->addWidget(m_navigation);
    m_splitter->addWidget(m_mdi);
    m_splitter->setStretchFactor(1, 1);
    // The navigation pane starts 192 pixels wide and the MDI area takes the rest of the design
    // width. Stretch factor 1 on index 1 gives any extra width to the MDI area alone.
    m_splitter->setSizes({192, designWidth - 192});
    setCentralWidget(m_splitter);
    setStatusBar(m_status);
    connectCommands();

    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    FormCreate();
}

TMainForm::~TMainForm()
{
    // Saves the placement first. The window then unregisters itself only if it is still the
    // registered one, so a newer window's registration is kept.
    FormDestroy();
    if (MainWindowServices::instance() == this)
        MainWindowServices::install(nullptr);
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::FormCreate()
{
    m_ini = std::make_unique<IniFile>(ProgramFolder::settingsFile());
    // Defaults to -1 when the key is missing, and -1 counts as non-zero below. A first run
    // therefore gets the 746x494 design size, centred, instead of a 0x0 window at the origin.
    m_maxSetting = m_ini->readInteger(QStringLiteral("MaxWindow"), QStringLiteral("Max"), -1);
    const int left = m_ini->readInteger(QStringLiteral("WindowsState"), QStringLiteral("Left"), 0);
    const int top = m_ini->readInteger(QStringLiteral("WindowsState"), QStringLiteral("Top"), 0);
    const int width = m_ini->readInteger(QStringLiteral("WindowsState"), QStringLiteral("Width"), 0);
    const int height = m_ini->readInteger(QStringLiteral("WindowsState"), QStringLiteral("Height"), 0);
    // Any non-zero value (1 for maximised, -1 for no setting) centres the design size by moving
    // its centre to the screen's centre, an offset of (373, 247). Only 0 restores the saved
    // rectangle. Maximising itself is left to the first FormActivate.
    if (m_maxSetting != 0) {
        resize(designWidth, designHeight);
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(designWidth / 2, designHeight / 2));
    } else {
        move(left, top);
        resize(width, height);
    }
    // The background image is looked up in the working directory, not beside the program. A
    // missing file leaves the default background.
    const QString background = QDir::current().filePath(QStringLiteral("MainGroup.bmp"));
    if (QFileInfo::exists(background))
        m_mdi->loadBackground(background);
    LoginSession.loggedIn = false;
}

void TMainForm::FormDestroy()
{
    // m_ini is reset at the end, so a second call returns here and saves nothing twice.
    if (!m_ini)
        return;
    guarded([this] {
        // When the window is maximised its normal geometry is saved. The next run restores the
        // unmaximised rectangle and maximises from the Max flag.
        const QRect bounds = isMaximized() ? normalGeometry() : geometry();
        m_ini->writeInteger(QStringLiteral("WindowsState"), QStringLiteral("Left"), bounds.left());
        m_ini->writeInteger(QStringLiteral("WindowsState"), QStringLiteral("Top"), bounds.top());
        m_ini->writeInteger(QStringLiteral("WindowsState"), QStringLiteral("Width"), bounds.width());
        m_ini->writeInteger(QStringLiteral("WindowsState"), QStringLiteral("Height"), bounds.height());
        m_ini->writeInteger(QStringLiteral("MaxWindow"), QStringLiteral("Max"), isMaximized() ? 1 : 0);
    });
    m_ini.reset();
}

void TMainForm::buildNavigation()
{
    m_navigation->setMinimumWidth(0);
    // The two agenda groups come first, each with a placeholder entry of tag 0. ShowCalendar
    // replaces their entries after a login.
    RzGroup6 = m_navigation->addGroup(QStringLiteral("今日要事"), true, true);
    Tomorrow = m_navigation->addGroup(QStringLiteral("近期安排"), true);
    RzGroup6->addEntry(QStringLiteral("今天没有事务安排"), 0);
    Tomorrow->addEntry(QStringLiteral("近期没有事务安排"), 0);
    const auto group = [this](const QString &caption, const QList<QAction *> &commands) {
        NavigationGroup *g = m_navigation->addGroup(caption, false);
        for (QAction *c : commands)
            g->addCommand(c);
    };
    group(QStringLiteral("客户资料"), {Actions->ClientList, Actions->LinkManList, Actions->ImportClients});
    group(QStringLiteral("行动管理"), {Actions->Bespeak, Actions->Visit});
    group(QStringLiteral("产品管理"), {Actions->Reserve, Actions->SellList, Actions->SalesChart});
    group(QStringLiteral("用户管理"), {Actions->PowerChange, Actions->ChangePassword});
    group(QStringLiteral("系统设置"), {Actions->SystemLog, Actions->Area, Actions->Option});
    group(QStringLiteral("系统维护"), {Actions->Sort, Actions->Compress, Actions->BackUpdata});
    // Only agenda entries are routed to OClickSort, and each click runs through guarded.
    for (NavigationGroup *agenda : {RzGroup6, Tomorrow})
        connect(agenda, &NavigationGroup::entryClicked, this,
                [this](QPushButton *entry) { guarded([this, entry] { OClickSort(entry); }); });
}

void TMainForm::connectCommands()
{
    // Each action carries its tag, read with MainCommands::tagOf, so one handler serves every
    // action of a group: window commands open by tag, report commands print that report number,
    // and export commands export by tag.
    for (QAction *command : Actions->windowCommands())
        connect(command, &QAction::triggered, this,
                [this, command] { guarded([this, command] { ClientListExecute(MainCommands::tagOf(command)); }); });
    for (QAction *command : Actions->reportCommands())
        connect(command, &QAction::triggered, this,
                [this, command] { guarded([this, command] { ClientListReportExecute(MainCommands::tagOf(command)); }); });
    for (QAction *command : Actions->exportCommands())
        connect(command, &QAction::triggered, this,
                [this, command] { guarded([this, command] { runTableExport(MainCommands::tagOf(command), this); }); });
    // Binds an action to a member function without arguments, wrapped in guarded like the tag
    // handlers.
    const auto on = [this](QAction *action, void (TMainForm::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(Actions->logOff, &TMainForm::logOff);
    on(Actions->navigation, &TMainForm::toggleNavigation);
    on(Actions->refresh, &TMainForm::refreshAll);
    connect(Actions->search, &QAction::triggered, this, [this] {
        // m_search is a QPointer: until setSearchDialog has run, or after the dialog is deleted,
        // it is null and the command does nothing.
        if (m_search)
            showModal(m_search);
    });
    on(Actions->Help, &TMainForm::openHelp);
    on(Actions->EMail, &TMainForm::sendMail);
    on(Actions->HelpAbout1, &TMainForm::showAbout);
    connect(Actions->FileExit1, &QAction::triggered, this, &QWidget::close);
    connect(Actions->WindowCascade1, &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    // Qt tiles in a grid; one above the other and side by side are laid out here.
    const auto tile = [this](bool horizontal) {
        const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
        if (windows.isEmpty())
            return;
        // Each of n windows gets an equal strip of the viewport. For example, a 601-pixel-high
        // viewport with 3 windows tiled horizontally gives strips at y 0, 200 and 400, each 200
        // high; integer division leaves the last pixel unused.
        const QSize area = m_mdi->viewport()->size();
        const int n = int(windows.size());
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow *w = windows.at(i);
            // Restored to normal first, so the geometry set next applies to an unmaximised window.
            w->showNormal();
            if (horizontal)
                w->setGeometry(0, i * area.height() / n, area.width(), area.height() / n);
            else
                w->setGeometry(i * area.width() / n, 0, area.width() / n, area.height());
        }
    };
    connect(Actions->WindowTileHorizontal1, &QAction::triggered, this, [tile] { tile(true); });
    connect(Actions->WindowTileVertical1, &QAction::triggered, this, [tile] { tile(false); });
    connect(Actions->WindowMinimizeAll1, &QAction::triggered, this, [this] {
        for (QMdiSubWindow *w : m_mdi->subWindowList())
            w->showMinimized();
    });
}

// --- windows by tag -------------------------------------------------------------------

void TMainForm::registerChildWindow(int tag, const QMetaObject *windowClass, ChildFactory create)
{
    // QHash::insert replaces any earlier registration for the same tag.
    m_children.insert(tag, {windowClass, std::move(create)});
}

void TMainForm::registerDialog(int tag, QDialog *dialog)
{
    // Stored as a QPointer, so a deleted dialog becomes null and ShowWindows passes over it.
    m_dialogs.insert(tag, dialog);
}

void TMainForm::setSearchDialog(QDialog *dialog)
{
    m_search = dialog;
}

void TMainForm::ClientListExecute(int tag)
{
    // "全部客户列表" from the menu means every client, also after a search.
    if (tag == 51 && DM1 && !DM1->ADODataSet1->narrowing().isEmpty())
        showAllClients();
    ShowWindows(tag);
}

void TMainForm::ShowWindows(int tag)
{
    // Child windows are tried before dialogs, so a tag registered as both opens the child window.
    if (const auto child = m_children.constFind(tag); child != m_children.constEnd()) {
        ShowChildForm(child->windowClass, child->create);
        return;
    }
    if (const auto dialog = m_dialogs.constFind(tag); dialog != m_dialogs.constEnd() && *dialog) {
        showModal(*dialog);
        return;
    }
    // A command's window not in the program yet: the click is answered, never ignored.
    if (tag >= 51 && tag <= 64)
        showMessage(QStringLiteral("提示"), QStringLiteral("此功能尚未提供。"), MessageIcon::Information);
}

QMdiSubWindow *TMainForm::childWindowOf(const QMetaObject *windowClass) const
{
    // Matches the exact class through metaObject identity, not subclasses, and returns the first
    // such window in the MDI area's list.
    for (QMdiSubWindow *window : m_mdi->subWindowList()) {
        if (window->widget() && window->widget()->metaObject() == windowClass)
            return window;
    }
    return nullptr;
}

void TMainForm::closeChildWindows()
{
    // Deletes the windows immediately rather than closing them, so no close handling runs and
    // nothing waits for a deferred delete.
    qDeleteAll(m_mdi->subWindowList());
}

QWidget *TMainForm::ShowChildForm(const QMetaObject *windowClass, const ChildFactory &create)
{
    // One window per class: an existing window is restored if minimised, activated and focused,
    // and create is not called.
    if (QMdiSubWindow *window = childWindowOf(windowClass)) {
        if (window->isMinimized())
            window->showNormal();
        else
            window->show();
        m_mdi->setActiveSubWindow(window);
        window->raise();
        window->widget()->setFocus();
        return window->widget();
    }
    QWidget *widget = create(this);
    // WA_DeleteOnClose on both the widget and its frame frees them when the user closes the
    // window. childWindowOf then finds nothing, and the next call creates a fresh one.
    widget->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *window = m_mdi->addSubWindow(widget);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    m_mdi->setActiveSubWindow(window);
    return widget;
}

// --- services ----------------------------------------------------------------------------

void TMainForm::ClientListReportExecute(int number)
{
    PrintReport(number);
}

void TMainForm::PrintReport(int number)
{
    m_reports->PrintReport(number);
}

void TMainForm::StatProductSell()
{
    if (DM1)
        recountCatalogue(*DM1);
}

void TMainForm::setUserPaneText(const QString &text)
{
    m_status->RzStatusPane2->setText(text);
}

void TMainForm::useFileDatabaseCommands()
{
    // A database file is backed up and restored as a server database is.
    Actions->Option->setVisible(false);
    Actions->Compress->setVisible(true);
}

void TMainForm::fillAgendaGroup(NavigationGroup *group, const QString &sql,
                                const QList<std::pair<QString, QVariant>> &values, int tag, const QString &none,
                                const QString &some)
{
    // Requires DM1, which ShowCalendar checks. It uses the shared ADOQuery1 and leaves it closed
    // with an empty command text, so the next user of the query starts without leftovers.
    Dataset *query = DM1->ADOQuery1;
    query->close();
    query->setCommandText(sql);
    for (const auto &[name, value] : values)
        query->setParameter(name, value);
    query->open();
    group->clearEntries();
    const int count = query->recordCount();
    // The first entry is a header with tag 0: the none text when there are no rows, otherwise some
    // with the count filled in. For example, 3 rows give "今天有 3 个联系客户".
    group->addEntry(count == 0 ? none : some.arg(count), 0);
    query->first();
    for (int k = 1; k <= count; ++k) {
        // Captions are "k、ClientName" with k counted from 1. OClickSort later takes the client's
        // name back as the text after the first 、.
        QPushButton *entry = group->addEntry(QString::number(k) + QStringLiteral("、")
                                                 + query->fieldByName(QStringLiteral("ClientName")).asString(),
                                             tag);
        // The click opens the list on this very appointment.
        entry->setProperty("Num", query->fieldByName(QStringLiteral("Num")).value());
        query->next();
    }
    query->close();
    query->setCommandText(QString());
}

void TMainForm::ShowCalendar()
{
    if (!DM1)
        return;
    try {
        const QDate today = currentDate();
        fillAgendaGroup(RzGroup6, QStringLiteral("Select * From \"ClientBespeak\" where \"Dates\" =:PM"),
                        {{QStringLiteral("PM"), today}}, 100, QStringLiteral("今天没有事务安排"),
                        QStringLiteral("今天有 %1 个联系客户"));
        // The number of days ahead comes from TermSet/Set in CRM.ini, 7 when missing. From day D
        // with 7 the range runs D to D+7; BETWEEN includes both ends, so today's appointments
        // appear in both groups. Tag 100 marks today's group and 200 the coming one.
        const int days = m_ini->readInteger(QStringLiteral("TermSet"), QStringLiteral("Set"), 7);
        fillAgendaGroup(Tomorrow,
                        QStringLiteral("Select * From \"ClientBespeak\" where \"Dates\" between :PMA and :PMB"),
                        {{QStringLiteral("PMA"), today}, {QStringLiteral("PMB"), today.addDays(days)}}, 200,
                        QStringLiteral("近期没有事务安排"), QStringLiteral("近期有 %1 个联系客户"));
    } catch (const std::exception &) {
        // The agenda keeps the entries built before the error.
    }
}

void TMainForm::OClickSort(QPushButton *entry)
{
    const QString caption = entry->text();
    // indexOf gives -1 when there is no 、, as in a header entry, so mid(0) keeps the whole
    // caption.
    const QString client = caption.mid(caption.indexOf(QStringLiteral("、")) + 1);
    // Opens or raises the window of tag 53, then looks for its TBespeakForm child; without one the
    // click stops here.
    ShowWindows(53);
    QMdiSubWindow *window = childWindowOf(&TBespeakForm::staticMetaObject);
    auto *list = window ? qobject_cast<TBespeakForm *>(window->widget()) : nullptr;
    if (!list)
        return;
    // The entry's tag property chooses the period: 100 (today's group) selects PeriodToday, and
    // anything else, including a header's 0, selects PeriodComing.
    list->setPeriod(entry->property("tag").toInt() == 100 ? PeriodToday : PeriodComing);
    // The entry's own appointment, whether or not the period changed.
    const QVariant num = entry->property("Num");
    // Falls back to locating by client name when the entry has no Num, as headers have none, or
    // when that appointment is not in the list.
    if (!num.isValid() || !list->showAppointment(num.toInt()))
        list->list()->locate(QStringLiteral("ClientName"), client);
}

void TMainForm::Timer1Timer()
{
    m_status->tick();
    guarded([this] { m_reminder->Timer1Timer(); });
}

void TMainForm::TestOverdueData()
{
    m_reminder->TestOverdueData();
}

// --- the session ------------------------------------------------------------------------

bool TMainForm::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        // Hints go to their own pane, not over the other panes.
        m_status->showHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    case QEvent::Show:
        // Before the first paint: nobody is logged in yet, so no client's name.
        if (!LoginSession.loggedIn)
            clearAgenda();
        [[fallthrough]];
    case QEvent::WindowActivate:
        // After the activation has been handled, so that the login shows over a
        // settled window. Showing counts too: without a window manager nothing activates.
        QTimer::singleShot(0, this, [this] { guarded([this] { FormActivate(); }); });
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TMainForm::FormActivate()
{
    // The login dialog's own event loop delivers the activations queued in event(). m_activating
    // stops them from opening a second login, and m_terminated stops any after a failed login.
    if (m_activating || m_terminated)
        return;
    // The maximised setting from CRM.ini is applied once per run, on the first activation.
    if (!m_maxApplied) {
        m_maxApplied = true;
        if (m_maxSetting == 1)
            showMaximized();
    }
    if (LoginSession.loggedIn || !LoadForm)
        return;
    m_activating = true;
    clearAgenda();
    // The password field is emptied so a previous user's password is never prefilled.
    LoadForm->edtUserPass->clear();
    showModal(LoadForm);
    m_activating = false;
    if (LoginSession.loggedIn) {
        LoadPower();
        ShowCalendar();
        if (PasswordForm)
            PasswordForm->askIfPasswordMissing();
        TestOverdueData();
    } else {
        // A cancelled or failed login ends the program.
        terminate();
    }
}

void TMainForm::terminate()
{
    // Set before close() so closeEvent accepts without asking; the exit code is 0 even after a
    // failed login.
    m_terminated = true;
    emit terminating();
    close();
    QCoreApplication::exit(0);
}

void TMainForm::LoadPower()
{
    const auto rights = [](Right r) { return LoginSession.hasRight(r); };
    Actions->PowerChange->setEnabled(rights(Right::PowerManage));
    Actions->ChangePassword->setEnabled(rights(Right::ChangePassword));
    // EXCEL1 is the only action checked for null before its right is applied.
    if (Actions->EXCEL1)
        Actions->EXCEL1->setEnabled(rights(Right::ExportData));
    // Spreadsheets in and out go with one right: who may take the client
    // list out may bring one in (and write its template).
    Actions->ImportClients->setEnabled(rights(Right::ExportData));
    Actions->BackUpdata->setEnabled(rights(Right::BackupRestore));
    Actions->Option->setEnabled(rights(Right::BackupRestore));
    Actions->SystemLog->setEnabled(rights(Right::ViewLog));
    Actions->LogReport->setEnabled(rights(Right::ViewLog));
}

void TMainForm::clearAgenda()
{
    RzGroup6->clearEntries();
    Tomorrow->clearEntries();
}

bool TMainForm::closeSessionWindows()
{
    // The preview goes first, then each sub-window in list order. The first that refuses to close
    // stops the step and leaves the later ones open.
    if (ReportPreview *preview = m_reports->preview()) {
        if (!preview->close())
            return false;
        // Deleted at once, for the same reason as the sub-windows below.
        delete preview;
    }
    for (QMdiSubWindow *window : m_mdi->subWindowList()) {
        if (!window->close())
            return false;
        // Freed now: a deferred delete would wait for the end of the login
        // dialog's own event loop.
        delete window;
    }
    return true;
}

void TMainForm::logOff()
{
    // A window that will not close (it keeps a change) keeps the session too.
    if (!closeSessionWindows())
        return;
    // The log-off time is written for the session being ended before the flag is cleared.
    if (LoadForm)
        LoadForm->UserExitDate();
    LoginSession.loggedIn = false;
    m_status->RzStatusPane2->clear();
    // Called directly, so the login dialog comes up at once instead of waiting for an activation.
    FormActivate();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // After a failed login the window closes without asking and writes no log-off time.
    if (m_terminated) {
        event->accept();
        return;
    }
    if (showMessage(QStringLiteral("询问"), QStringLiteral("您确定要退出当前系统吗？"), MessageIcon::Question,
                    MessageButton::Yes | MessageButton::No)
        != MessageButton::Yes) {
        event->ignore();
        return;
    }
    // Only a logged-in session gets its log-off time written; the question above comes first, so
    // "No" leaves the session running.
    if (LoginSession.loggedIn && LoadForm)
        LoadForm->UserExitDate();
    event->accept();
}

void TMainForm::refreshAll()
{
    if (!DM1)
        return;
    try {
        // Datasets are requeried in this order. The first exception skips the rest, and the agenda
        // is then not refreshed.
        for (Dataset *d : {DM1->ADODataSet1, DM1->ADODataSet2, DM1->ADODataSet3, DM1->ADODataSet4,
                           DM1->ADODataSet5, DM1->ADODataSet6, DM1->ADODataSet7, DM1->ADODataSet8,
                           DM1->ADODataSet9, DM1->ADODataSet10, DM1->ADOTable1, DM1->LinkManList,
                           DM1->SellList, DM1->ADODataSet11, DM1->LogData})
            d->requery();
    } catch (const std::exception &) {
        showMessage(QStringLiteral("错误"), QStringLiteral("数据库刷新失败!"), MessageIcon::Error);
        return;
    }
    // What other workstations changed shows in the agenda too.
    ShowCalendar();
}

void TMainForm::toggleNavigation()
{
    m_splitter->toggle();
}

void TMainForm::openHelp()
{
    // shellOpen returning false is the only failure reported. A path from helpDocument that does
    // not exist ends up here too.
    if (!shellOpen(helpDocument()))
        showMessage(QStringLiteral("错误"),
                    QStringLiteral("无法打开帮助文档，请检查Adobe Reader 6.0 或更高版本是否安装"),
                    MessageIcon::Warning);
}

void TMainForm::sendMail()
{
    const QString subject = QStringLiteral("关于“") + applicationTitle() + QStringLiteral("”");
    // The subject is percent-encoded so the Chinese title and its quotation marks survive inside
    // the mailto URL.
    openOrSay(QStringLiteral("mailto:") + kSupportAddress + QStringLiteral("?subject=")
              + QString::fromLatin1(QUrl::toPercentEncoding(subject)));
}

void TMainForm::setWelcomeForm(TWelcomeForm *welcome)
{
    m_welcome = welcome;
}

void TMainForm::showAbout()
{
    // m_welcome is a QPointer, so an about box that has been deleted makes the command do nothing.
    if (!m_welcome)
        return;
    m_welcome->setClickCloses(isVisible());
    showModal(m_welcome);
}
