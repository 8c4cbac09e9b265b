#include "LoginLog.h"

#include "Dataset.h"
#include "Error.h"
#include "LoginSession.h"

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

} // namespace data
