/*
 * Computes, for every table of the schema, its row count and a SHA-256 checksum over its rows that
 * does not depend on row order, so tests can compare a database before and after a maintenance
 * step. fingerprintAnew closes and reopens the fixture's admin connection before computing it.
 * toString gives QCOMPARE a readable text when two table fingerprints differ.
 */
#include "DatabaseFingerprint.h"

#include "Dialect.h"
#include "Schema.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

DatabaseFingerprint fingerprint(data::Connection &connection)
{
    DatabaseFingerprint tables;
    for (const data::Table &table : data::Schema::tables()) {
        QStringList rows;
        QSqlQuery query =
            connection.exec(QStringLiteral("SELECT * FROM ") + data::Dialect::quote(table.name));
        while (query.next()) {
            QStringList values;
            for (int c = 0; c < query.record().count(); ++c)
                values << (query.isNull(c) ? QStringLiteral("<null>") : query.value(c).toString());
            rows << values.join(QChar(0x1f));
        }
        query.finish();
        // Sorting the row texts before joining and hashing them makes the checksum the same
        // whatever order the SELECT returns rows in.
        rows.sort();
        tables.insert(table.name,
                      {int(rows.size()), QCryptographicHash::hash(rows.join(QChar(0x1e)).toUtf8(),
                                                                  QCryptographicHash::Sha256)
                                             .toHex()});
    }
    return tables;
}

DatabaseFingerprint fingerprintAnew(TestDatabase &db)
{
    db.admin().close();
    db.admin().open();
    return fingerprint(db.admin());
}

char *toString(const TableFingerprint &table)
{
    return QTest::toString(QStringLiteral("%1 rows, %2")
                               .arg(table.rows)
                               .arg(QString::fromLatin1(table.checksum.left(12))));
}
