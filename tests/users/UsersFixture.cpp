/*
 * Builds the users test fixture on top of AppFixture: the constructor seeds a second account,
 * starts the program, logs in as admin and activates the main window, then empties the prompt and
 * dialog records so each test sees only its own boxes and windows. The helpers write user rows
 * straight into the 用户 table, queue scripts for the user administration dialogs before the action
 * that opens them, and read the table back for assertions. The free functions build the exact
 * Message values the users windows are expected to show.
 */
#include "UsersFixture.h"

#include "DM.h"
#include "EditPower.h"
#include "Main.h"
#include "MainCommands.h"
#include "PasswordHash.h"
#include "PowerSet.h"
#include "SeedData.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

UsersFixture::UsersFixture(TestDatabase::Backend backend)
    : AppFixture(backend)
{
    // The account is written before start(), so it is already in the table when the program first
    // reads its users.
    addAccount(QStringLiteral("张三"), QStringLiteral("普通用户"),
               data::hashPassword(QStringLiteral("Secret9")),
               {QStringLiteral("修改密码"), QStringLiteral("查看日志")});
    start();
    // The login answer is queued before the call that brings up the login, as relogin also does;
    // the empty password matches the seeded admin, which has none.
    expectLogin(QStringLiteral("admin"), {QString()});
    main()->FormActivate();
    // Whatever the startup showed is dropped here, so a test's prompt.shown() and modals.shown
    // list only what that test caused.
    prompt.clear();
    modals.shown.clear();
}

TMainForm *UsersFixture::main()
{
    return app().main.get();
}

void UsersFixture::addAccount(const QString &name, const QString &type, const QVariant &password,
                              const QStringList &rights)
{
    QStringList columns = {QStringLiteral("\"用户名\""), QStringLiteral("\"密码\""),
                           QStringLiteral("\"用户类型\"")};
    QStringList placeholders = {QStringLiteral(":n"), QStringLiteral(":p"), QStringLiteral(":t")};
    data::NamedValues values = {
        {QStringLiteral("n"), name}, {QStringLiteral("p"), password}, {QStringLiteral("t"), type}};
    // One column and placeholder per rights column, bound to true only when `rights` names it.
    // With rights {修改密码}, the 修改密码 column gets true and every other rights column gets false;
    // names in `rights` that are not rights columns are ignored.
    for (int i = 0; i < data::rightsColumns().size(); ++i) {
        const QString right = data::rightsColumns().at(i);
        columns << data::Dialect::quote(right);
        placeholders << QStringLiteral(":r%1").arg(i);
        values.append({QStringLiteral("r%1").arg(i), rights.contains(right)});
    }
    db().exec(QStringLiteral("INSERT INTO \"用户\" (%1) VALUES (%2)")
                  .arg(columns.join(QLatin1String(", ")), placeholders.join(QLatin1String(", "))),
              values);
    // DM1 is tested because this also runs before start(). Once it exists, the requery makes the
    // program's open user dataset see the row written behind its back.
    if (DM1)
        DM1->ADODataSet11->requery();
}

void UsersFixture::relogin(const QString &name, const QString &password)
{
    // Queued before logOff, because logging off is what brings up the login that consumes it.
    expectLogin(name, {password});
    main()->logOff();
}

void UsersFixture::withPowerSet(const std::function<void(TPowerSetForm *)> &script,
                                const std::function<void(TEditPowerForm *)> &editor)
{
    // Both scripts are queued before the trigger, in the order the dialogs open: the list first,
    // then the editor opened from inside it.
    expectDialog(script);
    if (editor)
        expectDialog(editor);
    main()->Actions->PowerChange->trigger();
}

QVariant UsersFixture::stored(const QString &name, const QString &column)
{
    // The column name is quoted into the SQL and the user name is bound. Tests call isValid() on
    // the result to tell whether a row with that name still exists.
    return db().scalar(QStringLiteral("SELECT %1 FROM \"用户\" WHERE \"用户名\" = :n")
                           .arg(data::Dialect::quote(column)),
                       {{QStringLiteral("n"), name}});
}

QStringList UsersFixture::userNames()
{
    QStringList names;
    QSqlQuery query = db().admin().exec(QStringLiteral("SELECT \"用户名\" FROM \"用户\""));
    while (query.next())
        names << query.value(0).toString();
    // Sorted, so tests can compare against a copy with names removed, whatever order the database
    // returns rows in.
    names.sort();
    return names;
}

int UsersFixture::administrators()
{
    // Counts only rows whose type is exactly 系统管理员.
    return db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户\" WHERE \"用户类型\" = '系统管理员'"))
        .toInt();
}

Message question(const QString &text)
{
    // The only builder with Yes and No buttons; tests queue the answer through prompt.answer
    // before the click that asks.
    return Message{QStringLiteral("询问"), text, MessageIcon::Question,
                   MessageButton::Yes | MessageButton::No};
}

Message warning(const QString &text)
{
    return Message{QStringLiteral("警告"), text, MessageIcon::Warning};
}

Message refusal(const QString &text)
{
    // Same caption as warning() but with the Error icon, so a refused delete or change is told
    // apart from a warning about what was typed.
    return Message{QStringLiteral("警告"), text, MessageIcon::Error};
}
