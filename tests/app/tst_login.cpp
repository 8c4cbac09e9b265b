/*
 * Tests the login dialog and the session around it, each on a fresh AppFixture per backend row
 * holding the seeded admin and a second user, 张三, with a hashed password and no rights. Logins are
 * scripted through modals or expectLogin before FormActivate, logOff or show() raises the dialog,
 * and prompts are recorded in order by ScriptedPrompt. Results are read back from LoginSession,
 * the status bar, Log rows via logRows, the main window's commands and, through helpers that scan
 * visible widgets and item models, from what is on screen. The fixture's clock gives every Log
 * time, so times compare exactly.
 */
#include "AppFixture.h"
#include "BackgroundMdiArea.h"
#include "DM.h"
#include "Load.h"
#include "LoginSession.h"
#include "Main.h"
#include "MainCommands.h"
#include "MainStatusBar.h"
#include "NavigationBar.h"
#include "PasswordHash.h"
#include "ReportPrinter.h"
#include "TestMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the wrong-password warning with the tries left filled in; the first wrong try of three
// shows wrongPassword(2), the second wrongPassword(1).
Message wrongPassword(int left)
{
    Message m;
    m.caption = u"错误"_s;
    m.text = u"您输入的密码有误，您还有%1次机会重新输入！"_s.arg(left);
    m.icon = MessageIcon::Warning;
    return m;
}

// Appends the display text of every cell under parent, descending into children only from column
// 0, where tree models hang them.
void addModelTexts(const QAbstractItemModel *model, const QModelIndex &parent, QStringList &texts)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            texts << index.data().toString();
            if (column == 0 && model->hasChildren(index))
                addModelTexts(model, index, texts);
        }
    }
}

// The texts of `root` and of its visible descendants that hold `needle`:
// captions, typed texts, window titles and the cells of lists and grids.
QStringList shownTextsHolding(QWidget *root, const QString &needle)
{
    QStringList texts;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : std::as_const(widgets)) {
        // Hidden widgets are skipped, so a window closed but still alive does not count.
        if (!w->isVisible())
            continue;
        texts << w->windowTitle();
        // Properties are read by name, so any widget class that has one contributes it without a
        // cast; a widget lacking it gives an invalid QVariant that canConvert rejects.
        for (const char *property : {"text", "plainText", "currentText", "title"}) {
            const QVariant value = w->property(property);
            if (value.canConvert<QString>())
                texts << value.toString();
        }
        if (const auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model())
            addModelTexts(view->model(), QModelIndex(), texts);
    }
    // Keeps texts that contain the needle anywhere, so a caption with the name inside a longer
    // line counts.
    return texts.filter(needle);
}

// The captions of the group's entry buttons in order, e.g. a heading followed by one numbered line
// per client.
QStringList agenda(NavigationGroup *group)
{
    QStringList captions;
    for (QPushButton *entry : group->entries())
        captions << entry->text();
    return captions;
}

// A list window with a change it will not give up: it refuses to close.
class UnsavedListWindow : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    // Ignoring the close event keeps the window open, which is what makes logOff stop.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace

// Logging in and out: the three tries, the Log rows, the rights.
class TestLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;

    // The fixture's main window, valid until cleanup() destroys the fixture.
    TMainForm *main() { return m_app->app().main.get(); }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<AppFixture>(backend);
        // The second user is added before start(), so the login list offers it; prompts from
        // starting are then cleared.
        m_app->addUser(u"张三"_s, data::hashPassword(u"Secret9"_s), false);
        m_app->start();
        m_app->prompt.clear();
    }
    void cleanup() { m_app.reset(); }

    void firstUserIsPreselectedAndPasswordMasked()
    {
        m_app->modals.expect([](QDialog *dialog) {
            auto *login = qobject_cast<TLoadForm *>(dialog);
            QCOMPARE(login->windowTitle(), u"登陆"_s);
            // Two names: the seeded admin, preselected first, and 张三 from init().
            QCOMPARE(login->cbbUserName->count(), 2);
            QCOMPARE(login->cbbUserName->currentText(), u"admin"_s);
            QCOMPARE(login->edtUserPass->echoMode(), QLineEdit::Password);
            QVERIFY(!login->cbbUserName->isEditable());
            // A name is chosen already: the password is what is typed first.
            QCOMPARE(login->focusWidget(), login->edtUserPass);
            login->reject();
        });
        // FormActivate shows the login dialog modally, running the script; modals.shown records it
        // by object name.
        main()->FormActivate();
        QCOMPARE(m_app->modals.shown, QStringList{u"LoadForm"_s});
    }

    void wrongWrongRight()
    {
        // The second try differs from the stored password only in case, so both failures warn,
        // with 2 and then 1 tries left, before the third logs in.
        m_app->expectLogin(u"张三"_s, {u"x"_s, u"secret9"_s, u"Secret9"_s});
        main()->FormActivate();
        QCOMPARE(m_app->prompt.shown(), (QList<Message>{wrongPassword(2), wrongPassword(1)}));
        QVERIFY(LoginSession.loggedIn);
        QCOMPARE(LoginSession.userName, u"张三"_s);
        QCOMPARE(main()->mainStatusBar()->RzStatusPane2->text(), u"用户：张三"_s);
        const QList<LogRow> log = logRows(m_app->db());
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().user, u"张三"_s);
        // The Log row and the session take their time from the fixture's clock, so they equal
        // now() exactly.
        QCOMPARE(log.first().loaded, m_app->clock.now());
        QVERIFY(!log.first().left.isValid());
        QCOMPARE(LoginSession.loginTime, m_app->clock.now());
        QVERIFY(!main()->terminated());
    }

    // The comparison counts letter case; the third wrong try says why the program ends, and ends it.
    void threeWrongPasswordsEndTheProgram()
    {
        // Counts emissions of terminating, which the third wrong try must fire once.
        QSignalSpy ending(main(), &TMainForm::terminating);
        m_app->expectLogin(u"张三"_s, {u"secret9"_s, u"SECRET9"_s, u"Secret"_s});
        main()->FormActivate();
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{wrongPassword(2), wrongPassword(1),
                                 Message{u"错误"_s, u"您已连续三次输入错误的密码，系统将退出！"_s, MessageIcon::Warning}}));
        QCOMPARE(ending.count(), 1);
        QVERIFY(!LoginSession.loggedIn);
        QVERIFY(logRows(m_app->db()).isEmpty());
    }

    // After a wrong password the box holds it selected, so that typing replaces it.
    void wrongPasswordIsSelectedForRetyping()
    {
        QString selected;
        m_app->modals.expect([&](QDialog *dialog) {
            auto *login = qobject_cast<TLoadForm *>(dialog);
            login->cbbUserName->setCurrentText(u"张三"_s);
            login->edtUserPass->setText(u"wrong"_s);
            QTest::mouseClick(login->btnYES, Qt::LeftButton);
            // Read right after the failed try, while the dialog is still open.
            selected = login->edtUserPass->selectedText();
            login->reject();
        });
        main()->FormActivate();
        QCOMPARE(selected, u"wrong"_s);
    }

    void cancelledLoginEndsTheProgram()
    {
        // A cancelled login must end the program without a prompt or a Log row.
        QSignalSpy ending(main(), &TMainForm::terminating);
        m_app->expectCancelledLogin();
        main()->FormActivate();
        QCOMPARE(ending.count(), 1);
        QCOMPARE(m_app->prompt.count(), 0);
        QVERIFY(logRows(m_app->db()).isEmpty());
    }

    void emptyPasswordMatchesAnEmptyBox()
    {
        // An empty box matches admin's empty stored password without any warning.
        m_app->expectLogin(u"admin"_s, {u""_s});
        main()->FormActivate();
        QVERIFY(LoginSession.loggedIn);
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // A password kept as typed (before hashing) is accepted once and stored hashed.
    void clearPasswordIsRewrittenAsHash()
    {
        m_app->addUser(u"李四"_s, u"Old-Pass"_s, true);
        // The user was added after start(), so the user dataset is requeried for the login list to
        // offer it.
        m_app->app().dataModule->ADODataSet11->requery();
        // The first try differs only in case and must fail against the clear text too.
        m_app->expectLogin(u"李四"_s, {u"old-pass"_s, u"Old-Pass"_s});
        main()->FormActivate();
        QVERIFY(LoginSession.loggedIn);
        const QString stored = m_app->db().scalar(u"SELECT \"密码\" FROM \"用户\" WHERE \"用户名\" = '李四'"_s).toString();
        QVERIFY2(data::isPasswordHash(stored), qPrintable(stored));
        QVERIFY(data::verifyPassword(u"Old-Pass"_s, stored));
    }

    void logOffWritesOutDateAndLoginAddsARow()
    {
        m_app->expectLogin(u"admin"_s, {u""_s});
        main()->FormActivate();
        // The clock moves on, so admin's OutDate can be told from its LoadDate.
        m_app->clock.advance(600);
        m_app->expectLogin(u"张三"_s, {u"Secret9"_s});
        // logOff closes the session and shows the login again, which the script just queued
        // answers as 张三.
        main()->logOff();
        const QList<LogRow> log = logRows(m_app->db());
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.at(0).user, u"admin"_s);
        QCOMPARE(log.at(0).left, m_app->clock.now());
        QCOMPARE(log.at(1).user, u"张三"_s);
        QVERIFY(!log.at(1).left.isValid());
        QCOMPARE(main()->mainStatusBar()->RzStatusPane2->text(), u"用户：张三"_s);
    }

    // Behind the login dialog nobody's clients show, at start and after a
    // log-off: no list window, no preview, no name in the agenda; a login
    // brings the agenda back.
    void noClientOnScreenWhileNobodyIsLoggedIn()
    {
        const QString client = u"甲贸易公司"_s;
        // A client with a bespeak dated today by the fixture clock, so today's agenda lists it
        // once someone logs in.
        m_app->db().exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES ('K1', :c)"_s, {{u"c"_s, client}});
        m_app->db().exec(u"INSERT INTO \"ClientBespeak\" (\"ClientName\", \"Dates\") VALUES (:c, :d)"_s,
                         {{u"c"_s, client}, {u"d"_s, m_app->clock.now().date()}});
        // As the data module's creation does, before anyone logs in.
        main()->refreshAll();
        main()->ShowCalendar();
        QStringList shownAtStart{u"not run"_s};
        // The look is taken inside the login script, while nobody is logged in; its "not run"
        // default makes a script that never ran fail the comparison.
        m_app->expectLogin(u"admin"_s, {u""_s}, [&] { shownAtStart = shownTextsHolding(main(), client); });
        main()->show();
        QApplication::processEvents();
        QCOMPARE(shownAtStart, QStringList());
        QVERIFY(LoginSession.loggedIn);
        // Opens the client list and its report preview, so log-off has windows and a preview to
        // close.
        main()->Actions->ClientList->trigger();
        main()->Actions->ClientListReport->trigger();
        QVERIFY(main()->reportPrinter()->preview());
        // The same look finds the name while someone is logged in.
        QCOMPARE(agenda(main()->RzGroup6), (QStringList{u"今天有 1 个联系客户"_s, u"1、"_s + client}));
        QVERIFY(!shownTextsHolding(main()->mdiArea(), client).isEmpty());

        // Defaults that fail the checks below if the second login script never runs.
        int childWindows = -1;
        bool previewOpen = true;
        QStringList shownNames;
        QStringList otherWindows;
        m_app->expectLogin(u"admin"_s, {u""_s}, [&] {
            childWindows = int(main()->mdiArea()->findChildren<QMdiSubWindow *>().size());
            previewOpen = main()->reportPrinter()->preview() != nullptr;
            shownNames = shownTextsHolding(main(), client);
            // Any visible top-level window other than the main window and the login form counts as
            // left over.
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && window != main() && window != LoadForm)
                    otherWindows << window->objectName();
            }
        });
        main()->logOff();
        // Two login dialogs: the one raised by show() and the one after logOff.
        QCOMPARE(m_app->modals.shown, (QStringList{u"LoadForm"_s, u"LoadForm"_s}));
        QCOMPARE(childWindows, 0);
        QVERIFY(!previewOpen);
        QCOMPARE(shownNames, QStringList());
        QCOMPARE(otherWindows, QStringList());
        QVERIFY(LoginSession.loggedIn);
        QCOMPARE(agenda(main()->RzGroup6), (QStringList{u"今天有 1 个联系客户"_s, u"1、"_s + client}));
        QCOMPARE(agenda(main()->Tomorrow), (QStringList{u"近期有 1 个联系客户"_s, u"1、"_s + client}));
        // The client row itself stays; only what was on screen was cleared.
        QCOMPARE(m_app->db().count(u"ClientData"_s), 1);
    }

    // Log-off stops at a list window that keeps a change: the session goes on.
    void aWindowThatWillNotCloseKeepsTheSession()
    {
        // Registers, under tag 51, a factory for the window that refuses to close, then opens it
        // after logging in.
        main()->registerChildWindow(51, &UnsavedListWindow::staticMetaObject,
                                    [](QWidget *) { return new UnsavedListWindow; });
        m_app->expectLogin(u"admin"_s, {u""_s});
        main()->FormActivate();
        main()->ShowWindows(51);
        // logOff stops at the refusing window: no new login dialog, the same user, and the Log row
        // still without OutDate.
        main()->logOff();
        QCOMPARE(m_app->modals.shown, QStringList{u"LoadForm"_s});
        QVERIFY(LoginSession.loggedIn);
        QCOMPARE(main()->mainStatusBar()->RzStatusPane2->text(), u"用户：admin"_s);
        QVERIFY(main()->childWindowOf(&UnsavedListWindow::staticMetaObject));
        QVERIFY(!logRows(m_app->db()).first().left.isValid());
    }

    // The login's own Log row is gone when the user leaves: a complete row is written.
    void exitAfterTheLogRowWasDeleted()
    {
        m_app->expectLogin(u"张三"_s, {u"Secret9"_s});
        main()->FormActivate();
        const QDateTime loggedIn = m_app->clock.now();
        // The Log row is deleted after login, so at exit there is no row left to update.
        m_app->db().exec(u"DELETE FROM \"Log\""_s);
        m_app->clock.advance(3600);
        // Queues Yes for the exit question that close() asks.
        m_app->prompt.answer(MessageButton::Yes);
        QVERIFY(main()->close());
        const QList<LogRow> log = logRows(m_app->db());
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().user, u"张三"_s);
        QCOMPARE(log.first().loaded, loggedIn);
        QCOMPARE(log.first().left, m_app->clock.now());
    }

    void noToTheExitQuestionWritesNothing()
    {
        m_app->expectLogin(u"admin"_s, {u""_s});
        main()->FormActivate();
        m_app->prompt.clear();
        // No to the exit question keeps the window open and leaves the Log row's OutDate empty.
        m_app->prompt.answer(MessageButton::No);
        QVERIFY(!main()->close());
        Message question;
        question.caption = u"询问"_s;
        question.text = u"您确定要退出当前系统吗？"_s;
        question.icon = MessageIcon::Question;
        question.buttons = MessageButton::Yes | MessageButton::No;
        QCOMPARE(m_app->prompt.shown(), QList<Message>{question});
        QVERIFY(!logRows(m_app->db()).first().left.isValid());
    }

    // Commands governed by a right follow it; the others stay for every user.
    void rightsEnableTheirCommands_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("granted");
        // admin holds every right and logs in with an empty password; 张三 holds none.
        QTest::newRow("all rights") << "admin" << "" << true;
        QTest::newRow("no rights") << "张三" << "Secret9" << false;
    }
    void rightsEnableTheirCommands()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, granted);
        m_app->expectLogin(user, {password});
        main()->FormActivate();
        MainCommands *c = main()->Actions;
        // Each command tied to a right is enabled exactly when the user has the rights.
        for (QAction *governed : {c->PowerChange, c->ChangePassword, c->BackUpdata, c->Option, c->SystemLog,
                                  c->LogReport, c->EXCEL1->menuAction(), c->ImportClients}) {
            // A command hidden by the database kind is disabled as well.
            if (governed->isVisible())
                QVERIFY2(governed->isEnabled() == granted, qPrintable(governed->text()));
        }
        // Commands that open windows stay enabled for every user, rights or not.
        for (QAction *open : {c->ClientList, c->Visit, c->Bespeak, c->Reserve, c->Area, c->LinkManList,
                              c->SellList, c->Sort, c->ClientListReport, c->ProductReport})
            QVERIFY2(open->isEnabled(), qPrintable(open->text()));
        // The print right follows the same pattern in the session itself.
        QCOMPARE(LoginSession.hasRight(Right::PrintReport), granted);
    }

    void emptyUserTable()
    {
        // With no users the name box is empty: 确定 shows a hint and keeps the dialog open, and 取消
        // then ends the program.
        m_app->db().exec(u"DELETE FROM \"用户\""_s);
        m_app->app().dataModule->ADODataSet11->requery();
        m_app->modals.expect([](QDialog *dialog) {
            auto *login = qobject_cast<TLoadForm *>(dialog);
            QCOMPARE(login->cbbUserName->count(), 0);
            QTest::mouseClick(login->btnYES, Qt::LeftButton);
            QVERIFY(login->isVisible());
            QTest::mouseClick(login->btnNO, Qt::LeftButton);
        });
        main()->FormActivate();
        QCOMPARE(m_app->prompt.count(), 1);
        QCOMPARE(m_app->prompt.shown().first().text, u"请选择一个正确的用户名！"_s);
        QCOMPARE(m_app->prompt.shown().first().caption, u"提示"_s);
        QVERIFY(main()->terminated());
    }

    void userDeletedWhileTheDialogIsOpen()
    {
        // The chosen user is deleted and the dataset requeried before 确定, so the lookup fails;
        // that try still counts as one.
        m_app->modals.expect([this](QDialog *dialog) {
            auto *login = qobject_cast<TLoadForm *>(dialog);
            login->cbbUserName->setCurrentIndex(login->cbbUserName->findText(u"张三"_s));
            m_app->db().exec(u"DELETE FROM \"用户\" WHERE \"用户名\" = '张三'"_s);
            m_app->app().dataModule->ADODataSet11->requery();
            QTest::mouseClick(login->btnYES, Qt::LeftButton);
            QCOMPARE(login->tries(), 1);
            login->reject();
        });
        main()->FormActivate();
        QCOMPARE(m_app->prompt.shown().first().text,
                 u"找不到该用户名，请检查您选择的用户名是否正确或与管理员联系！"_s);
    }
};

LUMORA_TEST_CLASS(TestLogin)

#include "tst_login.moc"
