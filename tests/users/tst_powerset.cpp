/*
 * Tests the user administration list and its editor on each backend, starting from the seeded
 * admin and 张三. edit() opens the list through withPowerSet and from it the editor, either on a
 * named user or on a new one. deleteUser() answers the delete question, and discard() leaves the
 * editor agreeing to drop changes. The tests cover the list's grouping and columns, the refusals
 * that keep one 系统管理员 and one user with 权限管理, both in the editor's lock and where a row is
 * written, the name checks on leaving the box and at 保存, and the first password only an
 * administrator may give. Results are read back with stored(), userNames() and administrators().
 */
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBNavigator.h"
#include "DM.h"
#include "DataGrid.h"
#include "DataGridFixture.h"
#include "EditPower.h"
#include "Load.h"
#include "LoginSession.h"
#include "Main.h"
#include "PasswordHash.h"
#include "PowerSet.h"
#include "SeedData.h"
#include "TestMain.h"
#include "UsersFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kLockedNote = u"说明：系统管理员拥有最高权限，无需更改。"_s;
const QString kOpenNote = u"说明：您可以分配、管理各用户权限。"_s;
const QString kDeleteQuestion = u"您确定要删除这个用户记录吗？"_s;
const QString kLastAdminDeleted = u"系统要求必须有一个“系统管理员”！删除操作被拒绝！"_s;
const QString kLastAdminChanged = u"系统要求必须有一个“系统管理员”！修改操作被拒绝！"_s;
const QString kLastManagerDeleted =
    u"系统要求必须有一个拥有“权限管理”权限的用户！删除操作被拒绝！"_s;
const QString kLastManagerChanged =
    u"系统要求必须有一个拥有“权限管理”权限的用户！修改操作被拒绝！"_s;
const QString kEmptyName = u"对不起，用户名不能为空！"_s;
const QString kTakenName = u"您输入的用户名已存在，请选择其他的用户名！"_s;

void select(const QString &name)
{
    // Moves the shared dataset to the user, and btnEdit and btnDelete act on that row. A missing
    // name fails the test and reports the name.
    QVERIFY2(DM1->ADODataSet11->locate(u"用户名"_s, name), qPrintable(name));
}

DBCheckBox *rightBox(TEditPowerForm *editor, const QString &right)
{
    // A right's box is found by its text, which is the rights column name; callers use the result
    // without checking it for nullptr.
    for (DBCheckBox *box : editor->rights) {
        if (box->text() == right)
            return box;
    }
    return nullptr;
}

} // namespace

// User administration: the list, the editor, and the rules that keep a
// system administrator and someone who may administer users.
class TestPowerSet : public QObject
{
    Q_OBJECT

    std::unique_ptr<UsersFixture> m_app;

    void save(TEditPowerForm *editor) { QTest::mouseClick(editor->btnSave, Qt::LeftButton); }

    // Opens the editor from the list, on user `name` or, when it is empty, on a new user.
    void edit(const QString &name, const std::function<void(TEditPowerForm *)> &script)
    {
        // The list script only opens the editor; `script` is queued as the second dialog and runs
        // once the editor is up.
        m_app->withPowerSet(
            [&](TPowerSetForm *form) {
                if (name.isEmpty()) {
                    QTest::mouseClick(form->btnNew, Qt::LeftButton);
                } else {
                    select(name);
                    QTest::mouseClick(form->btnEdit, Qt::LeftButton);
                }
            },
            script);
        // A pending script here means the editor never opened.
        QCOMPARE(m_app->modals.pending(), 0);
    }

    // Answers "删除" for user `name` with `answer`.
    void deleteUser(const QString &name, MessageButton answer = MessageButton::Yes)
    {
        m_app->withPowerSet([&](TPowerSetForm *form) {
            select(name);
            // The answer is queued before the click that asks the question.
            m_app->prompt.answer(answer);
            QTest::mouseClick(form->btnDelete, Qt::LeftButton);
        });
    }

    // Leaves the editor without saving, agreeing to drop what changed.
    void discard(TEditPowerForm *editor)
    {
        // Queued before reject, because leaving the editor with changes asks whether to drop them,
        // as leavingWithChangesAsks shows.
        m_app->prompt.answer(MessageButton::Yes);
        editor->reject();
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<UsersFixture>(backend);
    }
    void cleanup() { m_app.reset(); }

    void listGroupsTheUsersByType()
    {
        // A third type, so that the list shows three groups.
        m_app->addAccount(u"李四"_s, u"超级用户"_s, QVariant(), {u"打印报表"_s});
        QStringList captions;
        QList<QStringList> groups;
        m_app->withPowerSet([&](TPowerSetForm *form) {
            QCOMPARE(form->windowTitle(), u"权限设置"_s);
            QCOMPARE(form->RzGroupBox1->title(), u"用户权限分配"_s);
            DataGrid *grid = form->grid;
            QVERIFY(grid->isReadOnly());
            QCOMPARE(grid->groupField(), u"用户类型"_s);
            QCOMPARE(grid->groupOrder(), Qt::DescendingOrder);
            for (int c = 0; c < grid->columnCount(); ++c) {
                captions << grid->column(c).caption();
                // Column 0 is the user name; each later column is a right, shown as a check mark
                // 60 wide.
                if (c > 0) {
                    QCOMPARE(grid->column(c).displayKind(), GridColumn::CheckMark);
                    QCOMPARE(grid->column(c).width(), 60);
                }
            }
            for (int g = 0; g < grid->model()->groupCount(); ++g)
                groups << gridtest::groupValues(*grid, g, u"用户名"_s);
        });
        QCOMPARE(captions, (QStringList{u"用户名"_s, u"查看日志"_s, u"打印报表"_s, u"导出数据"_s,
                                        u"权限管理"_s, u"修改密码"_s, u"备份还原"_s}));
        // Descending by the type's text: 超级用户, 系统管理员, 普通用户.
        QCOMPARE(groups, (QList<QStringList>{{u"李四"_s}, {u"admin"_s}, {u"张三"_s}}));
        // Closed, the shared dataset is in its own order again: the login lists from it.
        QCOMPARE(DM1->ADODataSet11->sort(), QString());
    }

    // "删除" asks once; the last administrator and the last user who may
    // administer users stay. Deleting one's own row is allowed and the
    // running login goes on to write its log-off time.
    void deleteUser_data()
    {
        QTest::addColumn<QString>("secondAdministratorRights"); // empty: no second administrator
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("refused"); // the box after the question, if any
        const int yes = int(MessageButton::Yes);
        QTest::newRow("the only administrator") << u""_s << u"admin"_s << yes << kLastAdminDeleted;
        // 李四 is a second administrator and holds 权限管理, so admin may delete its own row without
        // breaking either rule.
        QTest::newRow("one of two administrators, oneself")
            << u"权限管理"_s << u"admin"_s << yes << u""_s;
        // 李四 is a second administrator without 权限管理, so deleting admin is refused by the manager
        // rule, not the administrator rule.
        QTest::newRow("the last who may administer users")
            << u"打印报表"_s << u"admin"_s << yes << kLastManagerDeleted;
        QTest::newRow("an ordinary user") << u""_s << u"张三"_s << yes << u""_s;
        QTest::newRow("answered No") << u""_s << u"张三"_s << int(MessageButton::No) << u""_s;
    }
    void deleteUser()
    {
        QFETCH(QString, secondAdministratorRights);
        QFETCH(QString, user);
        QFETCH(int, answer);
        QFETCH(QString, refused);
        if (!secondAdministratorRights.isEmpty())
            m_app->addAccount(u"李四"_s, u"系统管理员"_s, QVariant(), {secondAdministratorRights});
        const QStringList before = m_app->userNames();

        deleteUser(user, MessageButton(answer));

        // The question always comes first, even when the delete is then refused.
        QList<Message> expected{question(kDeleteQuestion)};
        if (!refused.isEmpty())
            expected << refusal(refused);
        QCOMPARE(m_app->prompt.shown(), expected);
        // For example "answered No" keeps every name, and "an ordinary user" with Yes removes 张三.
        const bool gone = answer == int(MessageButton::Yes) && refused.isEmpty();
        QStringList after = before;
        if (gone)
            after.removeOne(user);
        QCOMPARE(m_app->userNames(), after);
        // The program's user dataset must agree with the table.
        QCOMPARE(DM1->ADODataSet11->recordCount(), after.size());

        QVERIFY(LoginSession.loggedIn);
        // Even after admin deleted its own row, logging off still writes the leaving time into
        // admin's single log row, one minute after the login.
        m_app->clock.advance(60);
        LoadForm->UserExitDate();
        const QList<LogRow> log = logRows(m_app->db());
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().user, u"admin"_s);
        QCOMPARE(log.first().left, m_app->clock.now());
    }

    void editorLocksTheLastAdministrator_data()
    {
        QTest::addColumn<bool>("twoAdministrators");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("locked");
        QTest::newRow("the only administrator") << false << u"admin"_s << true;
        QTest::newRow("one of two administrators") << true << u"admin"_s << false;
        QTest::newRow("an ordinary user") << false << u"张三"_s << false;
    }
    void editorLocksTheLastAdministrator()
    {
        QFETCH(bool, twoAdministrators);
        QFETCH(QString, user);
        QFETCH(bool, locked);
        if (twoAdministrators)
            m_app->addAccount(u"李四"_s, u"系统管理员"_s, QVariant(), {u"权限管理"_s});
        edit(user, [&](TEditPowerForm *editor) {
            QCOMPARE(editor->windowTitle(), u"编辑权限"_s);
            QCOMPARE(editor->RzDBEdit1->text(), user);
            QCOMPARE(editor->note->text(), locked ? kLockedNote : kOpenNote);
            // The type box and every right are read-only exactly when the row is locked; the name
            // box stays editable either way.
            QCOMPARE(editor->userType->isReadOnly(), locked);
            QCOMPARE(editor->userType->items(),
                     (QStringList{u"系统管理员"_s, u"超级用户"_s, u"普通用户"_s}));
            for (DBCheckBox *right : editor->rights)
                QCOMPARE(right->isReadOnly(), locked);
            QVERIFY(!editor->RzDBEdit1->isReadOnly());
            // A click on a locked right changes nothing.
            DBCheckBox *print = rightBox(editor, u"打印报表"_s);
            const bool was = print->isChecked();
            QTest::mouseClick(print, Qt::LeftButton);
            // Locked, the click changes nothing; unlocked, it flips the box.
            QCOMPARE(print->isChecked(), locked ? was : !was);
            // The editor may hold a change here, so it is left through discard.
            discard(editor);
        });
    }

    // Either of two administrators may go, by type or by delete; the other is
    // then the last one, locked in the editor and kept by "删除".
    void eitherOfTwoAdministratorsMayGo_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("demote"); // otherwise delete
        QTest::newRow("admin demoted") << u"admin"_s << true;
        QTest::newRow("李四 demoted") << u"李四"_s << true;
        QTest::newRow("李四 deleted") << u"李四"_s << false;
    }
    void eitherOfTwoAdministratorsMayGo()
    {
        QFETCH(QString, first);
        QFETCH(bool, demote);
        // 李四 is an administrator with every right, so losing either one breaks neither rule.
        m_app->addAccount(u"李四"_s, u"系统管理员"_s, QVariant(), data::rightsColumns());
        const QString other = first == u"admin"_s ? u"李四"_s : u"admin"_s;
        if (demote) {
            edit(first, [this](TEditPowerForm *editor) {
                QVERIFY(editor->userType->setValue(u"普通用户"_s));
                save(editor);
            });
            QCOMPARE(m_app->stored(first, u"用户类型"_s).toString(), u"普通用户"_s);
        } else {
            deleteUser(first);
            QVERIFY(!m_app->userNames().contains(first));
        }
        // Demoting or deleting one leaves exactly one administrator, which then gets both checks
        // below.
        QCOMPARE(m_app->administrators(), 1);

        bool locked = false;
        edit(other, [&](TEditPowerForm *editor) {
            // The other administrator is locked in the editor, and its delete is refused after the
            // question.
            locked = editor->isLocked();
            editor->reject();
        });
        QVERIFY(locked);
        m_app->prompt.clear();
        deleteUser(other);
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{question(kDeleteQuestion), refusal(kLastAdminDeleted)}));
        QCOMPARE(m_app->administrators(), 1);
    }

    // The lock follows the row the navigator reaches; and a change that gets
    // past it is still refused where the row is written.
    void navigatorRouteToTheLastAdministrator()
    {
        QString noteThere;
        bool lockedThere = false;
        bool stillEditing = false;
        edit(u"张三"_s, [&](TEditPowerForm *editor) {
            QVERIFY(!editor->isLocked());
            // First reaches admin, and the lock follows it there although the editor was opened on
            // 张三.
            editor->navigator->move(DBNavigator::Button::First);
            QCOMPARE(editor->RzDBEdit1->text(), u"admin"_s);
            noteThere = editor->note->text();
            lockedThere = editor->userType->isReadOnly();
            // As a program would set it, past the lock.
            QVERIFY(editor->userType->setValue(u"普通用户"_s));
            // Leaving the changed row writes it, and the write is refused, so the dataset is still
            // editing admin instead of moving to the last row.
            editor->navigator->move(DBNavigator::Button::Last);
            stillEditing =
                DM1->ADODataSet11->isEditing() && editor->RzDBEdit1->text() == u"admin"_s;
            discard(editor);
        });
        QCOMPARE(noteThere, kLockedNote);
        QVERIFY(lockedThere);
        QVERIFY(stillEditing);
        // The refusal uses the "修改" text, since the row was being changed, not deleted.
        QCOMPARE(m_app->prompt.shown().first(), refusal(kLastAdminChanged));
        QCOMPARE(m_app->stored(u"admin"_s, u"用户类型"_s).toString(), u"系统管理员"_s);
    }

    void lastManagerKeepsTheRight()
    {
        // A second administrator, but nobody else who may administer users.
        m_app->addAccount(u"李四"_s, u"系统管理员"_s, QVariant(), {u"打印报表"_s});
        bool stillOpen = false;
        edit(u"admin"_s, [&](TEditPowerForm *editor) {
            QVERIFY(!editor->isLocked());
            // The click clears admin's 权限管理, leaving nobody who may administer users.
            QTest::mouseClick(rightBox(editor, u"权限管理"_s), Qt::LeftButton);
            save(editor);
            // A refused save keeps the editor open; discard then drops the change.
            stillOpen = editor->isVisible();
            discard(editor);
        });
        QVERIFY(stillOpen);
        QCOMPARE(m_app->prompt.shown().first(), refusal(kLastManagerChanged));
        // The right is still set in the table.
        QCOMPARE(m_app->stored(u"admin"_s, u"权限管理"_s).toBool(), true);
    }

    // Names are never empty and never another user's in any letter case, on
    // leaving the box (the change is undone) and at "保存" (Enter reaches it
    // without leaving the box).
    void nameRefused_data()
    {
        QTest::addColumn<QString>("user"); // empty: a new user
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("atSave");
        QTest::addColumn<QString>("message");
        QTest::newRow("new user, no name, leaving") << u""_s << u""_s << false << kEmptyName;
        // A name of blanks only is refused as empty.
        QTest::newRow("new user, blanks, save") << u""_s << u"  "_s << true << kEmptyName;
        QTest::newRow("new user, another's name in capitals, save")
            << u""_s << u"ADMIN"_s << true << kTakenName;
        QTest::newRow("renamed to another's name in capitals, leaving")
            << u"张三"_s << u"Admin"_s << false << kTakenName;
        QTest::newRow("renamed to another's name in capitals, save")
            << u"张三"_s << u"aDMIN"_s << true << kTakenName;
        QTest::newRow("renamed to nothing, save") << u"张三"_s << u""_s << true << kEmptyName;
    }
    void nameRefused()
    {
        QFETCH(QString, user);
        QFETCH(QString, name);
        QFETCH(bool, atSave);
        QFETCH(QString, message);
        const QStringList before = m_app->userNames();
        bool stillOpen = false;
        QString shownAfter;
        edit(user, [&](TEditPowerForm *editor) {
            // A right as well, so that the new row is not dropped as untouched.
            QVERIFY(rightBox(editor, u"查看日志"_s)->setValue(true));
            editor->RzDBEdit1->setValue(name);
            if (atSave)
                save(editor);
            else
                editor->RzDBEdit1Exit();
            stillOpen = editor->isVisible();
            shownAfter = editor->RzDBEdit1->text();
            discard(editor);
        });
        QCOMPARE(m_app->prompt.shown().first(), warning(message));
        QVERIFY(stillOpen);
        // Leaving undoes the typed name; "保存" keeps it to be mended.
        QCOMPARE(shownAfter, atSave ? name : user);
        // No refused name was written.
        QCOMPARE(m_app->userNames(), before);
    }

    void nameAccepted_data()
    {
        QTest::addColumn<QString>("user"); // empty: a new user
        QTest::addColumn<QString>("name");
        // A user's own name in other letter case does not count as taken.
        QTest::newRow("own name in other letters") << u"admin"_s << u"Admin"_s;
        QTest::newRow("quote and percent, new") << u""_s << u"O'Neil 100%"_s;
        // The name is matched literally, so 张% does not clash with 张三.
        QTest::newRow("a wildcard that would match 张三, new") << u""_s << u"张%"_s;
    }
    void nameAccepted()
    {
        QFETCH(QString, user);
        QFETCH(QString, name);
        edit(user, [&](TEditPowerForm *editor) {
            editor->RzDBEdit1->setValue(name);
            editor->RzDBEdit1Exit();
            save(editor);
            QVERIFY(!editor->isVisible());
        });
        QCOMPARE(m_app->prompt.count(), 0);
        QVERIFY(m_app->userNames().contains(name));
        if (user.isEmpty()) {
            // A new user has no right and no password.
            for (const QString &right : data::rightsColumns())
                QVERIFY2(!m_app->stored(name, right).toBool(), qPrintable(right));
            QCOMPARE(m_app->stored(name, u"密码"_s).toString(), QString());
            // The new user was added beside admin and 张三.
            QCOMPARE(m_app->userNames().size(), 3);
        } else {
            QVERIFY(!m_app->userNames().contains(user));
        }
    }

    void tooLongNameShowsTheSaveErrorBox()
    {
        bool stillOpen = false;
        edit(u"张三"_s, [&](TEditPowerForm *editor) {
            // The name is saved, and the database's error comes back in the save error box.
            editor->RzDBEdit1->setValue(QString(51, u'长'));
            save(editor);
            stillOpen = editor->isVisible();
            discard(editor);
        });
        QVERIFY(stillOpen);
        QCOMPARE(m_app->prompt.shown().first().caption, u"错误"_s);
        QVERIFY(m_app->prompt.shown().first().text.startsWith(
            u"您在对数据进行保存操作时，发生了如下错误："_s));
        // Nothing was written.
        QCOMPARE(m_app->userNames(), (QStringList{u"admin"_s, u"张三"_s}));
    }

    void newThenSaveWritesNothing()
    {
        edit(QString(), [this](TEditPowerForm *editor) {
            // A new row with nothing entered is dropped at 保存, without a box, and the dataset goes
            // back to browsing.
            save(editor);
            QVERIFY(!editor->isVisible());
        });
        QCOMPARE(m_app->prompt.count(), 0);
        QCOMPARE(m_app->userNames(), (QStringList{u"admin"_s, u"张三"_s}));
        QCOMPARE(DM1->ADODataSet11->state(), data::DatasetState::Browse);
    }

    void leavingWithChangesAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(MessageButton::Yes);
        QTest::newRow("no") << int(MessageButton::No);
    }
    void leavingWithChangesAsks()
    {
        QFETCH(int, answer);
        bool openAfter = false;
        edit(u"张三"_s, [&](TEditPowerForm *editor) {
            // Clicking the right makes a change, so leaving asks first.
            QTest::mouseClick(rightBox(editor, u"导出数据"_s), Qt::LeftButton);
            m_app->prompt.answer(MessageButton(answer));
            QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
            openAfter = editor->isVisible();
            if (openAfter)
                discard(editor);
        });
        QCOMPARE(m_app->prompt.shown().first(),
                 (Message{u"询问"_s, u"您确定要放弃对用户权限的修改吗？"_s, MessageIcon::Warning,
                          MessageButton::Yes | MessageButton::No, MessageButton::No}));
        // Yes closes the editor and No keeps it open; either way, nothing is saved.
        QCOMPARE(openAfter, answer == int(MessageButton::No));
        QCOMPARE(m_app->stored(u"张三"_s, u"导出数据"_s).toBool(), false);
        QCOMPARE(DM1->ADODataSet11->state(), data::DatasetState::Browse);
    }

    // A system administrator gives a user without a password a first one,
    // stored hashed; a user who has one keeps it, and only an administrator may.
    void initialPassword_data()
    {
        QTest::addColumn<QString>("loggedIn");
        QTest::addColumn<QString>("user"); // empty: a new user
        QTest::addColumn<bool>("offered");
        QTest::newRow("administrator, new user") << u"admin"_s << u""_s << true;
        QTest::newRow("administrator, user with a password") << u"admin"_s << u"张三"_s << false;
        QTest::newRow("super user, new user") << u"李四"_s << u""_s << false;
    }
    void initialPassword()
    {
        QFETCH(QString, loggedIn);
        QFETCH(QString, user);
        QFETCH(bool, offered);
        // 李四 is a super user with a password and 权限管理, so after logging in 李四 can open user
        // administration but may not give passwords.
        m_app->addAccount(u"李四"_s, u"超级用户"_s, data::hashPassword(u"Li-4"_s), {u"权限管理"_s});
        if (loggedIn != u"admin"_s)
            m_app->relogin(loggedIn, u"Li-4"_s);
        // A new user is named 王五 so its row can be read back afterwards.
        const QString name = user.isEmpty() ? u"王五"_s : user;
        // A missing row or NULL password gives an empty string here.
        const QString before = m_app->stored(name, u"密码"_s).toString();
        bool enabled = false;
        edit(user, [&](TEditPowerForm *editor) {
            enabled = editor->initialPassword->isEnabled();
            QCOMPARE(editor->initialPassword->echoMode(), QLineEdit::Password);
            if (user.isEmpty())
                editor->RzDBEdit1->setValue(name);
            // The password is typed only when its box is enabled, so a disabled box must leave the
            // stored value unchanged.
            if (enabled)
                QTest::keyClicks(editor->initialPassword, u"Start-1"_s);
            save(editor);
        });
        QCOMPARE(enabled, offered);
        QCOMPARE(m_app->prompt.count(), 0);
        const QString stored = m_app->stored(name, u"密码"_s).toString();
        if (offered) {
            // The first password is stored as a hash of what was typed.
            QVERIFY(data::isPasswordHash(stored));
            QVERIFY(data::verifyPassword(u"Start-1"_s, stored));
        } else {
            QCOMPARE(stored, before);
        }
    }

    void snapshot()
    {
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the pictures");
        m_app->addAccount(u"李四"_s, u"超级用户"_s, QVariant(), {u"打印报表"_s, u"导出数据"_s});
        m_app->withPowerSet(
            [](TPowerSetForm *form) {
                // The list is saved as a picture before the editor is opened from it on admin.
                QVERIFY(!saveSnapshot(form, u"user-administration"_s).isEmpty());
                select(u"admin"_s);
                QTest::mouseClick(form->btnEdit, Qt::LeftButton);
            },
            [](TEditPowerForm *editor) {
                QVERIFY(!saveSnapshot(editor, u"user-editor"_s).isEmpty());
                editor->reject();
            });
    }
};

LUMORA_TEST_CLASS(TestPowerSet)

#include "tst_powerset.moc"
