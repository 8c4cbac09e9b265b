#pragma once

#include <QDateTime>
#include <QList>

struct LoginSessionState;

namespace data {

class Dataset;

// The Log row of a login, written the same way by the login dialog and by
// command-line printing. `log` is the dataset of the Log table (LogData).

// Appends and writes the row of a login by session.userName at `now`, then
// keeps its login time and the Degree the database gave it in `session`.
// The dataset is read again afterwards, so that it lists the new row.
// Throws data::Error when the row cannot be written.
void writeLoginRow(Dataset &log, LoginSessionState &session, const QDateTime &now);

// Sets the OutDate of the session's row to `now`. A row that is gone (deleted
// in the login log, here or on another workstation) is written whole again,
// with the session's login time and user name. Throws data::Error when
// neither can be written.
void writeLogOffTime(Dataset &log, const LoginSessionState &session, const QDateTime &now);

class Connection;

// Deletes the Log rows numbered `degrees` in one transaction: all of them or,
// when the database refuses, none. Rows deleted meanwhile elsewhere are
// simply not there to delete. Returns the rows deleted.
int deleteLogRows(Connection &connection, const QList<int> &degrees);

} // namespace data
