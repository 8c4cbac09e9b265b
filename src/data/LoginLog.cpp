#include "LoginLog.h"

#include "Connection.h"
#include "Dataset.h"
#include "Error.h"
#include "LoginSession.h"

#include <QSqlQuery>

#include <algorithm>

namespace data {

namespace {

// A row that cannot be written is dropped rather than left pending in the
// dataset, where the next write of the login log would take it along.
void writeOrDrop(Dataset &log)
{
    try {
        log.updateBatch();
    } catch (...) {
        if (log.isEditing())
            log.cancel();
        throw;
    }
}

} // namespace

void writeLoginRow(Dataset &log, LoginSessionState &session, const QDateTime &now)
{
    log.append();
    log.fieldByName(QStringLiteral("LoadDate")).setValue(now);
    log.fieldByName(QStringLiteral("UserName")).setValue(session.userName);
    session.loginTime = now;
    writeOrDrop(log);
    session.logRowNumber = log.fieldByName(QStringLiteral("Degree")).asInteger();
    log.requery();
}

void writeLogOffTime(Dataset &log, const LoginSessionState &session, const QDateTime &now)
{
    if (log.locate(QStringLiteral("Degree"), session.logRowNumber)) {
        log.edit();
        log.fieldByName(QStringLiteral("OutDate")).setValue(now);
        try {
            writeOrDrop(log);
            return;
        } catch (const RowChanged &) {
            // Deleted meanwhile on another workstation: written whole below.
        }
    }
    log.append();
    log.fieldByName(QStringLiteral("LoadDate")).setValue(session.loginTime);
    log.fieldByName(QStringLiteral("UserName")).setValue(session.userName);
    log.fieldByName(QStringLiteral("OutDate")).setValue(now);
    writeOrDrop(log);
}

int deleteLogRows(Connection &connection, const QList<int> &degrees)
{
    // One statement per 500 rows: a database binds only so many values in one.
    constexpr int chunk = 500;
    int rows = 0;
    Transaction transaction(connection);
    for (int first = 0; first < degrees.size(); first += chunk) {
        QStringList placeholders;
        NamedValues values;
        for (int i = first; i < std::min<int>(first + chunk, degrees.size()); ++i) {
            const QString name = QStringLiteral("d%1").arg(i - first);
            placeholders << QLatin1Char(':') + name;
            values.append({name, degrees.at(i)});
        }
        QSqlQuery query = connection.exec(QStringLiteral("DELETE FROM \"Log\" WHERE \"Degree\" IN (%1)")
                                              .arg(placeholders.join(QLatin1String(", "))),
                                          values);
        rows += query.numRowsAffected();
        query.finish();
    }
    transaction.commit();
    return rows;
}

} // namespace data
