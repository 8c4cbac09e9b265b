#pragma once

#include "Connection.h"
#include "TestDatabase.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// What a database holds, table by table: the number of rows and a checksum
// over them that does not depend on their order (a compaction may renumber
// the rows of tables without a key of their own).
struct TableFingerprint
{
    int rows = 0;
    QByteArray checksum;
    bool operator==(const TableFingerprint &) const = default;
};
using DatabaseFingerprint = QMap<QString, TableFingerprint>;

DatabaseFingerprint fingerprint(data::Connection &connection);
// The same through the fixture's connection opened anew: a restore ended its
// session, or the file it had open was replaced under it.
DatabaseFingerprint fingerprintAnew(TestDatabase &db);
char *toString(const TableFingerprint &table);
