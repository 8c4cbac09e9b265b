#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The backup folder and the texts of its list: names by date and time, sizes
// and dates as the backup window shows them. No widgets, no database.
namespace maintenance {

// The two kinds of backup file, in the order the list shows them.
enum class BackupKind { Archive = 0, Plain = 1 };

inline const QString plainSuffix = QStringLiteral(".Zbk");
inline const QString archiveSuffix = QStringLiteral(".Jbk");

// "BackUp" where this installation keeps it (see ProgramFolder).
QString backupFolder();
// Creates the folder when it is missing; throws data::Error naming it when it
// cannot be made or is not a folder one can write into.
void ensureBackupFolder(const QString &folder);

// "2008-05-01-14-03-22" for 14:03:22 on 1 May 2008.
QString backupStamp(const QDateTime &when);
// Under 1 MiB whole KiB rounded down ("1023 KB"), from 1 MiB on two decimals ("1.00 MB").
QString backupSizeText(qint64 bytes);
// Local time to the even second below, "2008-05-01,14:03:22".
QString backupDateText(const QDateTime &lastWrite);
QString backupTypeText(BackupKind kind);

// `path` with its last suffix replaced by `suffix` (".Jbk" -> ".Zbk").
QString withSuffix(const QString &path, const QString &suffix);

struct BackupFileRow
{
    QString name;
    QString type;
    QString size;
    QString date;
};

// The files of `folder` that match `mask` ("*.Jbk"), shown as files of `kind`,
// in the order the folder lists them (hidden and read-only ones included).
QList<BackupFileRow> backupFiles(const QString &folder, const QString &mask, BackupKind kind);

} // namespace maintenance
