#pragma once

#include "Error.h"
#include "Prompt.h"

#include <QList>
#include <QString>

class TDM1;

namespace data {

class Connection;
class Dataset;

// The rules of the users table 用户, kept where its rows are written so that
// no way of writing (an editor, the navigator, another workstation) gets past
// them:
// - user names are never empty and unique without regard to letter case, as
//   the table's unique index compares them;
// - there is always a user of the type "系统管理员";
// - there is always a user with the right 权限管理, or nobody could mend the table.
// Both counts are taken inside the write's transaction, with the table locked
// against the other workstations' rule checks, so that two of them demoting
// or deleting the last two administrators at once cannot both succeed.

// A write the rules refuse. `box` is what the user is told.
class UserRefused : public Error
{
public:
    explicit UserRefused(Message box);
    const Message &box() const { return m_box; }

private:
    Message m_box;
};

// "系统管理员", "超级用户", "普通用户".
const QStringList &userTypes();

// The message for `name` as the name of a user, or empty when it will do.
// `ownName` is the row's 用户名 as it was read (empty for a new user), so that
// a user may keep the name or change only its letter case.
QString userNameProblem(Connection &connection, const QString &name, const QString &ownName);

// The rows whose 用户类型 is "系统管理员", as the database holds them now.
int administratorCount(Connection &connection);

// TestAdministrators: the current row of `users` is an administrator and the
// table holds no other.
bool isLastAdministrator(Dataset &users);

// Makes every write of `users` (a dataset over 用户) keep the rules: a row
// that breaks one is not written and UserRefused is thrown into the post.
void enforceUserRules(Dataset &users);

// Makes a refusal show its box instead of the dataset's save-error box, and
// keeps the row being edited, so that the user can mend it.
void reportUserRefusals(Dataset &users);

// Both of the above for the data module's users dataset, ADODataSet11.
void installUserRules(TDM1 &dm);

// Deletes the current row of `users` in one transaction with the check of the
// rules. Throws UserRefused, or data::RowChanged when another workstation
// changed or deleted the row since it was read.
void deleteUser(Dataset &users);

// The 用户类型 of a user; empty when there is no such user.
QString userType(Connection &connection, const QString &name);

// Whether the user has a password (not an empty one).
bool userHasPassword(Connection &connection, const QString &name);

enum class PasswordChange { Changed, WrongOldPassword, UserGone };

// Changes the password of the user `name` from `oldPassword` to
// `newPassword`, which is stored hashed. The row is written only when it is
// still the one whose password was checked: a user renamed, deleted or given
// another password meanwhile is left alone (UserGone). Throws data::Error
// when the database fails.
PasswordChange changeOwnPassword(Connection &connection, const QString &name,
                                 const QString &oldPassword, const QString &newPassword);

} // namespace data
