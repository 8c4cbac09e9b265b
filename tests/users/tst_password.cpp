/*
 * Tests the change-password window on each backend while 张三 is logged in; init logs off admin,
 * logs in 张三 and clears the records. change() opens the window through the ChangePassword action
 * and type() fills the old, new and repeat boxes. Each test checks the boxes shown, whether the
 * window stayed open and the stored 密码 value. Refused changes leave a hash that still verifies
 * "Secret9". A change stores a new hash that the next login needs. A user renamed or deleted since
 * the login gets nothing written. With askAfterLogin set, a user without a password is asked for
 * one after logging in.
 */
#include "ChangePassword.h"
#include "DM.h"
#include "LoginSession.h"
#include "Main.h"
#include "MainCommands.h"
#include "PasswordHash.h"
#include "TestMain.h"
#include "UsersFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Message error(const QString &text)
{
    // Caption 错误 with the Warning icon, unlike the fixture's warning(), which has the caption 警告.
    return Message{u"错误"_s, text, MessageIcon::Warning};
}

const QString kMismatch = u"您两次输入的新密码不一致，请重新输入！"_s;
const QString kWrongOld = u"您输入的旧密码有误，请重新输入！"_s;
const QString kUserGone = u"您的用户记录已被改名、删除或修改过，密码没有修改！请重新登陆后再试。"_s;
const Message kChanged{u"信息"_s, u"密码修改成功！"_s, MessageIcon::Information};

// keyClicks appends to what a box holds, so this relies on the boxes starting empty, which
// showsTheUserMaskedAndEmpty checks.
void type(TPasswordForm *form, const QString &oldPassword, const QString &newPassword,
          const QString &repeat)
{
    QTest::keyClicks(form->OldPas, oldPassword);
    QTest::keyClicks(form->NewPas, newPassword);
    QTest::keyClicks(form->NewPass, repeat);
}

} // namespace

// Changing one's password: the checks, the hash, and only one's own row.
class TestPassword : public QObject
{
    Q_OBJECT

    std::unique_ptr<UsersFixture> m_app;

    // Opens the password window by the command (tag 56) and runs `script` while it is open.
    void change(const std::function<void(TPasswordForm *)> &script)
    {
        m_app->withDialog(m_app->main()->Actions->ChangePassword, script);
    }

    QString storedPassword(const QString &user)
    {
        return m_app->stored(user, u"密码"_s).toString();
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<UsersFixture>(backend);
        // 张三's seeded password is "Secret9"; the boxes and dialogs of this login are cleared next
        // so tests see only their own.
        m_app->relogin(u"张三"_s, u"Secret9"_s);
        m_app->prompt.clear();
        m_app->modals.shown.clear();
    }
    void cleanup() { m_app.reset(); }

    // The window shows who changes the password, masks all three boxes and
    // starts empty every time; the tool bar's "密码" opens it too.
    void showsTheUserMaskedAndEmpty()
    {
        change([](TPasswordForm *form) {
            QCOMPARE(form->windowTitle(), u"更改用户密码"_s);
            QCOMPARE(form->userName->text(), u"张三"_s);
            QVERIFY(!form->userName->isEnabled());
            for (QLineEdit *box : {form->OldPas, form->NewPas, form->NewPass})
                QCOMPARE(box->echoMode(), QLineEdit::Password);
            QVERIFY(!form->reason->isVisible());
            // Something is typed so that the second opening shows whether the boxes were emptied.
            type(form, u"a"_s, u"b"_s, u"c"_s);
        });
        // A single "not run" entry makes the compare fail if the second script never runs.
        QStringList texts{u"not run"_s};
        m_app->withDialog<TPasswordForm>(
            m_app->main()->Actions->passwordButton, [&](TPasswordForm *form) {
                texts = {form->OldPas->text(), form->NewPas->text(), form->NewPass->text()};
            });
        QCOMPARE(texts, (QStringList{QString(), QString(), QString()}));
        // Both openings, by the command and by the tool bar button, are recorded under the same
        // object name.
        QCOMPARE(m_app->modals.shown, (QStringList{u"PasswordForm"_s, u"PasswordForm"_s}));
        QCOMPARE(m_app->prompt.count(), 0);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<bool>("leaveTheRepeatBox"); // otherwise "确定"
        QTest::addColumn<QString>("message");
        // The wrong old password differs from "Secret9" only in the case of its first letter.
        QTest::newRow("wrong old password") << u"secret9"_s << u"Neu-2026"_s << false << kWrongOld;
        QTest::newRow("different new passwords at 确定")
            << u"Secret9"_s << u"Neu-2027"_s << false << kMismatch;
        QTest::newRow("different new passwords leaving the box")
            << u"Secret9"_s << u"Neu-2027"_s << true << kMismatch;
    }
    void refused()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, repeat);
        QFETCH(bool, leaveTheRepeatBox);
        QFETCH(QString, message);
        bool stillOpen = false;
        change([&](TPasswordForm *form) {
            type(form, oldPassword, u"Neu-2026"_s, repeat);
            if (leaveTheRepeatBox) {
                // The window must be active for the focus change to count as leaving the repeat
                // box.
                form->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(form));
                form->NewPass->setFocus(Qt::TabFocusReason);
                form->OldPas->setFocus(Qt::TabFocusReason);
                // Focus is still on the repeat box after being moved to the old-password box, so
                // leaving it with different new passwords was refused.
                QCOMPARE(QApplication::focusWidget(), form->NewPass);
            } else {
                QTest::mouseClick(form->btnYES, Qt::LeftButton);
            }
            stillOpen = form->isVisible();
        });
        QCOMPARE(m_app->prompt.shown(), QList<Message>{error(message)});
        QVERIFY(stillOpen);
        // Whichever way the change was refused, the stored password still verifies the old one.
        QVERIFY(data::verifyPassword(u"Secret9"_s, storedPassword(u"张三"_s)));
    }

    // A stored clear password (from before passwords were hashed) is still
    // accepted once; the new one is stored as a hash that the login accepts.
    void changedPasswordIsHashedAndLogsIn_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("oldPassword");
        QTest::newRow("hashed") << data::hashPassword(u"Secret9"_s) << u"Secret9"_s;
        QTest::newRow("clear, from an older version") << u"Old-Pass"_s << u"Old-Pass"_s;
    }
    void changedPasswordIsHashedAndLogsIn()
    {
        QFETCH(QString, stored);
        QFETCH(QString, oldPassword);
        // Overwrites 张三's row with either a hash or, in the "clear" row, the plain text itself.
        m_app->db().exec(u"UPDATE \"用户\" SET \"密码\" = :p WHERE \"用户名\" = '张三'"_s,
                         {{u"p"_s, stored}});
        // Kept to prove that only the logged-in user's row is written.
        const QVariant adminBefore = m_app->stored(u"admin"_s, u"密码"_s);
        change([&](TPasswordForm *form) {
            type(form, oldPassword, u"Neu-2026"_s, u"Neu-2026"_s);
            // Enter in the repeat box presses "确定", the default button.
            QTest::keyClick(form->NewPass, Qt::Key_Return);
            QVERIFY(!form->isVisible());
        });
        QCOMPARE(m_app->prompt.shown(), QList<Message>{kChanged});
        const QString now = storedPassword(u"张三"_s);
        QVERIFY2(data::isPasswordHash(now), qPrintable(now));
        QVERIFY(data::verifyPassword(u"Neu-2026"_s, now));
        QCOMPARE(m_app->stored(u"admin"_s, u"密码"_s), adminBefore);

        // The next login wants the new password, and refuses the old one.
        m_app->prompt.clear();
        // Two login attempts are queued: the old password, which must be refused, then the new
        // one.
        m_app->expectLogin(u"张三"_s, {oldPassword, u"Neu-2026"_s});
        m_app->main()->logOff();
        QCOMPARE(m_app->prompt.count(), 1);
        // Exactly one box: the wrong-password message after the first attempt, saying two tries
        // remain.
        QCOMPARE(m_app->prompt.shown().first().text,
                 u"您输入的密码有误，您还有2次机会重新输入！"_s);
        QVERIFY(LoginSession.loggedIn);
        QCOMPARE(LoginSession.userName, u"张三"_s);
    }

    // The user was renamed or deleted since the login: no row is written,
    // least of all another user's.
    void userGoneMeanwhileWritesNothing_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("renamed")
            << u"UPDATE \"用户\" SET \"用户名\" = '张三丰' WHERE \"用户名\" = '张三'"_s;
        QTest::newRow("deleted") << u"DELETE FROM \"用户\" WHERE \"用户名\" = '张三'"_s;
    }
    void userGoneMeanwhileWritesNothing()
    {
        QFETCH(QString, meanwhile);
        // A second connection changes the row after the window opens, as another workstation
        // would.
        auto otherWorkstation = m_app->db().connect();
        const QVariant adminBefore = m_app->stored(u"admin"_s, u"密码"_s);
        bool stillOpen = false;
        change([&](TPasswordForm *form) {
            otherWorkstation->exec(meanwhile).finish();
            type(form, u"Secret9"_s, u"Neu-2026"_s, u"Neu-2026"_s);
            QTest::mouseClick(form->btnYES, Qt::LeftButton);
            stillOpen = form->isVisible();
        });
        QCOMPARE(m_app->prompt.shown(), QList<Message>{error(kUserGone)});
        QVERIFY(stillOpen);
        QCOMPARE(m_app->stored(u"admin"_s, u"密码"_s), adminBefore);
        // In the "renamed" row the renamed user must still have the old password; in the "deleted"
        // row nothing is found and the check is skipped.
        const QVariant renamed = m_app->stored(u"张三丰"_s, u"密码"_s);
        if (renamed.isValid())
            QVERIFY(data::verifyPassword(u"Secret9"_s, renamed.toString()));
    }

    // A user without a password is asked for one right after logging in,
    // with the reason, until one is set; "放弃" is allowed.
    void firstPasswordIsAskedAfterLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("asked");
        // An empty password is typed at the login for users stored without one.
        QTest::newRow("no password") << u"admin"_s << u""_s << true;
        QTest::newRow("a password") << u"张三"_s << u"Secret9"_s << false;
        QTest::newRow("no password, and no right to change it") << u"王五"_s << u""_s << false;
    }
    void firstPasswordIsAskedAfterLogin()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, asked);
        // 王五 has no password and only 查看日志, without 修改密码; the "no right to change it" row expects
        // no password window for this user.
        m_app->addAccount(u"王五"_s, u"普通用户"_s, QVariant(), {u"查看日志"_s});
        m_app->app().password->askAfterLogin = true;
        QString reason;
        // The script is queued only when a password window is expected; otherwise any window
        // opened would show up in modals.shown and fail the compare. setPassword is copied because
        // the script runs later, during logOff.
        const auto scriptIfAsked = [&](bool setPassword) {
            if (!asked)
                return;
            m_app->expectDialog<TPasswordForm>([&, setPassword](TPasswordForm *form) {
                reason = form->reason->isVisible() ? form->reason->text() : QString();
                if (setPassword) {
                    // The old-password box stays empty, since the user has no password yet.
                    type(form, QString(), u"Neu-2026"_s, u"Neu-2026"_s);
                    QTest::mouseClick(form->btnYES, Qt::LeftButton);
                } else {
                    QTest::mouseClick(form->btnNO, Qt::LeftButton);
                }
            });
        };

        // Given up the first time: asked again at the next login, and then set.
        for (bool setPassword : {false, true}) {
            m_app->modals.shown.clear();
            m_app->expectLogin(user, {password});
            scriptIfAsked(setPassword);
            m_app->main()->logOff();
            QVERIFY(LoginSession.loggedIn);
            const QStringList shown =
                asked ? QStringList{u"LoadForm"_s, u"PasswordForm"_s} : QStringList{u"LoadForm"_s};
            QCOMPARE(m_app->modals.shown, shown);
            if (asked)
                QVERIFY2(reason.contains(u"还没有密码"_s), qPrintable(reason));
        }
        if (!asked)
            return;
        // Only the second pass stored a password, as a hash of the one typed.
        QVERIFY(data::verifyPassword(u"Neu-2026"_s, storedPassword(user)));
        // Set: the next login asks no more.
        m_app->modals.shown.clear();
        m_app->relogin(user, u"Neu-2026"_s);
        QCOMPARE(m_app->modals.shown, QStringList{u"LoadForm"_s});
        // Asked by itself or not, the window opened by the command says no reason.
        change([&](TPasswordForm *form) {
            // A reason that is visible is recorded as "shown", so any visible reason fails the
            // compare.
            reason = form->reason->isVisible() ? u"shown"_s : QString();
        });
        QCOMPARE(reason, QString());
    }

    void snapshot()
    {
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the pictures");
        // admin has no password, so after a relogin with an empty one, askIfPasswordMissing below
        // opens the window with its reason.
        m_app->relogin(u"admin"_s, u""_s);
        m_app->app().password->askAfterLogin = true;
        m_app->expectDialog<TPasswordForm>([](TPasswordForm *form) {
            type(form, QString(), u"Neu-2026"_s, u"Neu-2026"_s);
            // The script leaves the window open, and expectDialog then closes it as by Esc.
            QVERIFY(!saveSnapshot(form, u"password"_s).isEmpty());
        });
        // Called directly instead of through a login.
        m_app->app().password->askIfPasswordMissing();
    }
};

LUMORA_TEST_CLASS(TestPassword)

#include "tst_password.moc"
