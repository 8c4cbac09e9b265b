/*
 * Keeps the users table's rules by hooking a Dataset's beforeEdit, beforeWrite and onPostError
 * handlers, and offers direct queries and a password change on a Connection. enforceUserRules
 * records the name as read when an edit starts. checkRowBeforeWrite then locks the table, checks
 * the name and, for an edit, compares the stored row with the new values through checkWhatIsLeft.
 * A broken rule is thrown as UserRefused, and reportUserRefusals catches it from the post to show
 * its message. deleteUser runs the same check in its own transaction before deleting.
 */
#include "UserAccounts.h"

#include "Connection.h"
#include "DM.h"
#include "Dataset.h"
#include "PasswordHash.h"
#include "SeedData.h"
#include "TextFormats.h"

#include <QSqlQuery>
#include <memory>
#include <optional>

namespace data {

namespace {

const QString kName = QStringLiteral("用户名");
const QString kType = QStringLiteral("用户类型");
const QString kPassword = QStringLiteral("密码");
const QString kManage = QStringLiteral("权限管理");

// Chooses only the wording of a refusal: delete or modify.
enum class Change { Save, Delete };

// Error icon by default. Name problems pass Warning instead.
UserRefused refusal(const QString &text, MessageIcon icon = MessageIcon::Error)
{
    return UserRefused(Message{QStringLiteral("警告"), text, icon});
}

UserRefused noAdministratorLeft(Change change)
{
    return refusal(change == Change::Delete
                       ? QStringLiteral("系统要求必须有一个“系统管理员”！删除操作被拒绝！")
                       : QStringLiteral("系统要求必须有一个“系统管理员”！修改操作被拒绝！"));
}

UserRefused noManagerLeft(Change change)
{
    return refusal(
        change == Change::Delete
            ? QStringLiteral("系统要求必须有一个拥有“权限管理”权限的用户！删除操作被拒绝！")
            : QStringLiteral("系统要求必须有一个拥有“权限管理”权限的用户！修改操作被拒绝！"));
}

int countOf(Connection &connection, const QString &sql, const NamedValues &values)
{
    QSqlQuery query = connection.exec(sql, values);
    // Reads the first column of the first row; with no row the count is 0.
    const int count = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return count;
}

// Held until the transaction ends. SQLite already serialises writers (its
// transactions begin IMMEDIATE); on the server the counts below must not be
// taken while another workstation's rule check is under way.
void lockUsers(Connection &connection)
{
    // SHARE ROW EXCLUSIVE conflicts with itself in PostgreSQL, so a second workstation taking it
    // waits until the first one's transaction ends. Other database kinds take no lock here.
    if (connection.dialect().kind() == DatabaseKind::Postgres)
        connection.exec(QStringLiteral("LOCK TABLE \"用户\" IN SHARE ROW EXCLUSIVE MODE")).finish();
}

struct StoredUser
{
    bool administrator = false;
    bool manager = false;
};

std::optional<StoredUser> storedUser(Connection &connection, const QString &name)
{
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT \"用户类型\", \"权限管理\" FROM \"用户\" WHERE \"用户名\" = :name"),
        {{QStringLiteral("name"), name}});
    if (!query.next())
        return std::nullopt;
    StoredUser user;
    // A user is an administrator only when its type text equals administratorType() exactly.
    user.administrator = query.value(0).toString() == administratorType();
    user.manager = Dialect::fromDatabase(query.value(1), ColumnType::Boolean).toBool();
    query.finish();
    return user;
}

int otherAdministrators(Connection &connection, const QString &name)
{
    // Leaves out the row named `name`, so the result is how many administrators would remain if
    // that row lost the type.
    return countOf(
        connection,
        QStringLiteral(
            "SELECT COUNT(*) FROM \"用户\" WHERE \"用户类型\" = :type AND \"用户名\" <> :name"),
        {{QStringLiteral("type"), administratorType()}, {QStringLiteral("name"), name}});
}

int otherManagers(Connection &connection, const QString &name)
{
    return countOf(
        connection,
        QStringLiteral(
            "SELECT COUNT(*) FROM \"用户\" WHERE \"权限管理\" = :yes AND \"用户名\" <> :name"),
        {{QStringLiteral("yes"), true}, {QStringLiteral("name"), name}});
}

// The stored row `name` loses what `after` no longer has; refused when no
// other user has it. Inside a transaction, after lockUsers().
void checkWhatIsLeft(Connection &connection, const QString &name, const StoredUser &after,
                     Change change)
{
    const std::optional<StoredUser> before = storedUser(connection, name);
    if (!before)
        return; // gone: the write itself fails as written by someone else
    // Refused only on a loss: the role was held before, is gone after, and no other row holds it.
    // A user who keeps the role, or never had it, always passes.
    if (before->administrator && !after.administrator && otherAdministrators(connection, name) == 0)
        throw noAdministratorLeft(change);
    if (before->manager && !after.manager && otherManagers(connection, name) == 0)
        throw noManagerLeft(change);
}

void checkRowBeforeWrite(Dataset &users, const QString &nameAsRead)
{
    Connection &connection = *users.connection();
    // The lock comes first, so the name check and the counts see a table that other checkers
    // cannot change before this write's transaction ends.
    lockUsers(connection);
    const bool editing = users.state() == DatasetState::Edit;
    const QString name = users.fieldByName(kName).asString();
    // A name that did not change stays, even one an older database shares.
    if (!editing || name != nameAsRead) {
        // For an edit, the row's own stored name is excluded, so renaming "Bob" to "bob" matches
        // only itself and passes. A new row passes an empty ownName, so every match counts.
        const QString problem = userNameProblem(connection, name, editing ? nameAsRead : QString());
        if (!problem.isEmpty())
            throw refusal(problem, MessageIcon::Warning);
    }
    // A new row takes no role from anyone, so the name check is enough.
    if (!editing)
        return;
    StoredUser after;
    after.administrator = users.fieldByName(kType).asString() == administratorType();
    after.manager = users.fieldByName(kManage).asBoolean();
    // The stored row is looked up by the name as read, since the new name is not yet written.
    checkWhatIsLeft(connection, nameAsRead, after, Change::Save);
}

} // namespace

UserRefused::UserRefused(Message box)
    : Error(box.text)
    , m_box(std::move(box))
{}

const QStringList &userTypes()
{
    static const QStringList types = {administratorType(), QStringLiteral("超级用户"),
                                      QStringLiteral("普通用户")};
    return types;
}

QString userNameProblem(Connection &connection, const QString &name, const QString &ownName)
{
    // A name made only of spaces or invisible format characters counts as empty. The query below
    // still uses the name as given.
    if (storedText(name).trimmed().isEmpty())
        return QStringLiteral("对不起，用户名不能为空！");
    // lower() on both sides, as the unique index of the names compares.
    QString sql =
        QStringLiteral("SELECT COUNT(*) FROM \"用户\" WHERE lower(\"用户名\") = lower(:name)");
    NamedValues values = {{QStringLiteral("name"), name}};
    if (!ownName.isEmpty()) {
        sql += QStringLiteral(" AND \"用户名\" <> :own");
        values.append({QStringLiteral("own"), ownName});
    }
    if (countOf(connection, sql, values) > 0)
        return QStringLiteral("您输入的用户名已存在，请选择其他的用户名！");
    return QString();
}

int administratorCount(Connection &connection)
{
    return countOf(connection,
                   QStringLiteral("SELECT COUNT(*) FROM \"用户\" WHERE \"用户类型\" = :type"),
                   {{QStringLiteral("type"), administratorType()}});
}

bool isLastAdministrator(Dataset &users)
{
    if (!users.isActive() || users.isEmpty())
        return false;
    // The count includes the current row, so 1 means it is the only one. 0 also returns true.
    return users.fieldByName(kType).asString() == administratorType() &&
           administratorCount(*users.connection()) <= 1;
}

void enforceUserRules(Dataset &users)
{
    // The key as read, whatever the row is renamed to before it is written.
    auto nameAsRead = std::make_shared<QString>();
    // Any handler already installed still runs before the name is recorded. beforeWrite below is
    // replaced, not chained.
    Dataset::Handler previous = users.beforeEdit;
    users.beforeEdit = [previous, nameAsRead](Dataset &d) {
        if (previous)
            previous(d);
        *nameAsRead = d.fieldByName(kName).asString();
    };
    // Both handlers share one string, so the write sees the name captured by the latest
    // beforeEdit.
    users.beforeWrite = [nameAsRead](Dataset &d) { checkRowBeforeWrite(d, *nameAsRead); };
}

void reportUserRefusals(Dataset &users)
{
    auto previous = users.onPostError;
    users.onPostError = [previous](Dataset &d, const Error &error) {
        // Only refusals are handled here. Any other error goes to the earlier handler, or fails
        // the post when there is none.
        if (const auto *refused = dynamic_cast<const UserRefused *>(&error)) {
            showMessage(refused->box());
            return PostErrorAction::Abort;
        }
        return previous ? previous(d, error) : PostErrorAction::Fail;
    };
}

void installUserRules(TDM1 &dm)
{
    enforceUserRules(*dm.ADODataSet11);
    reportUserRefusals(*dm.ADODataSet11);
}

void deleteUser(Dataset &users)
{
    Connection &connection = *users.connection();
    if (users.state() == DatasetState::Insert) {
        users.cancel(); // never written: nothing to delete
        return;
    }
    // Pending edits are dropped first, so the name below is the row's stored key and not a typed
    // new one.
    users.cancel();
    const QString name = users.fieldByName(kName).asString();
    Transaction transaction(connection);
    lockUsers(connection);
    // An empty StoredUser has neither role, so deleting the last administrator or the last manager
    // is refused.
    checkWhatIsLeft(connection, name, StoredUser{}, Change::Delete);
    // Reached only when neither check threw.
    users.deleteRow();
    transaction.commit();
}

QString userType(Connection &connection, const QString &name)
{
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT \"用户类型\" FROM \"用户\" WHERE \"用户名\" = :name"),
        {{QStringLiteral("name"), name}});
    const QString type = query.next() ? query.value(0).toString() : QString();
    query.finish();
    return type;
}

bool userHasPassword(Connection &connection, const QString &name)
{
    QSqlQuery query =
        connection.exec(QStringLiteral("SELECT \"密码\" FROM \"用户\" WHERE \"用户名\" = :name"),
                        {{QStringLiteral("name"), name}});
    // A missing user and an empty password both give false.
    const bool has = query.next() && !query.value(0).toString().isEmpty();
    query.finish();
    return has;
}

PasswordChange changeOwnPassword(Connection &connection, const QString &name,
                                 const QString &oldPassword, const QString &newPassword)
{
    QSqlQuery read =
        connection.exec(QStringLiteral("SELECT \"密码\" FROM \"用户\" WHERE \"用户名\" = :name"),
                        {{QStringLiteral("name"), name}});
    if (!read.next())
        return PasswordChange::UserGone;
    const QVariant stored = read.value(0);
    read.finish();
    // The old password is checked against the stored text before anything is written.
    if (!verifyPassword(oldPassword, stored.toString()))
        return PasswordChange::WrongOldPassword;

    // The row as checked, and no other: the name alone could meanwhile stand
    // for a renamed user's successor.
    const Dialect &dialect = connection.dialect();
    // The condition on the old stored value makes the update match no row once the password was
    // changed after it was read.
    const QString sql =
        QStringLiteral("UPDATE \"用户\" SET \"密码\" = :hash WHERE \"用户名\" = :name AND %1")
            .arg(dialect.nullSafeEquals(Dialect::quote(kPassword), QStringLiteral(":old")));
    QSqlQuery write = connection.exec(sql, {{QStringLiteral("hash"), hashPassword(newPassword)},
                                            {QStringLiteral("name"), name},
                                            {QStringLiteral("old"), stored}});
    const int rows = write.numRowsAffected();
    write.finish();
    // Any count other than one, including zero for a renamed or deleted user, is reported as
    // UserGone.
    return rows == 1 ? PasswordChange::Changed : PasswordChange::UserGone;
}

} // namespace data
