/*
 * Helpers for the backup folder and the rows of the backup list. They locate the folder, create it
 * and prove it writable, and build time-stamped file names. They also format the size, date and
 * type texts, swap a file's suffix, and list the folder's files that match a mask as display rows.
 */
#include "BackupFiles.h"

#include "Error.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace maintenance {

QString backupFolder()
{
    return ProgramFolder::backupFolder();
}

void ensureBackupFolder(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    // An existing path that is not a directory is rejected before mkpath is tried.
    if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
        throw data::Error(QStringLiteral("备份文件夹“%1”不是文件夹。").arg(shown));
    if (!QDir().mkpath(folder))
        throw data::Error(QStringLiteral("无法建立备份文件夹“%1”。").arg(shown));
    // Permission bits say nothing for root or on some mounts; a file made and
    // removed again is the answer that holds everywhere.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".probe-XXXXXX")));
    // QTemporaryFile removes the probe file when it goes out of scope.
    if (!probe.open())
        throw data::Error(
            QStringLiteral("备份文件夹“%1”不可写入：%2").arg(shown, probe.errorString()));
}

QString backupStamp(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
}

QString backupSizeText(qint64 bytes)
{
    constexpr qint64 mebibyte = 1048576;
    // For example, 1572864 bytes gives "1.50 MB", 524288 gives "512 KB", and 1023 gives "0 KB".
    if (bytes >= mebibyte)
        return QString::number(double(bytes) / mebibyte, 'f', 2) + QStringLiteral(" MB");
    return QString::number(bytes / 1024) + QStringLiteral(" KB");
}

QString backupDateText(const QDateTime &lastWrite)
{
    QDateTime local = lastWrite.toLocalTime();
    // The list has always shown file times as the old file systems kept them.
    const QTime t = local.time();
    // Seconds are rounded down to an even number: 13 becomes 12, and 12 stays 12.
    local.setTime(QTime(t.hour(), t.minute(), t.second() - t.second() % 2));
    return local.toString(QStringLiteral("yyyy-MM-dd,HH:mm:ss"));
}

QString backupTypeText(BackupKind kind)
{
    return kind == BackupKind::Archive ? QStringLiteral("压缩文档") : QStringLiteral("备份文档");
}

QString withSuffix(const QString &path, const QString &suffix)
{
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    // Only a dot after the last '/' counts. For example, "dir/x.bak" gives "dir/x" plus the
    // suffix, and "a.b/c" gets the suffix appended whole.
    return (dot > slash ? path.left(dot) : path) + suffix;
}

QList<BackupFileRow> backupFiles(const QString &folder, const QString &mask, BackupKind kind)
{
    // The files are unsorted, hidden and system files are included, and the mask matches
    // case-sensitively.
    const QDir dir(folder, mask, QDir::NoSort,
                   QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    QList<BackupFileRow> rows;
    for (const QFileInfo &file : dir.entryInfoList()) {
        rows.append({file.fileName(), backupTypeText(kind), backupSizeText(file.size()),
                     backupDateText(file.lastModified())});
    }
    return rows;
}

} // namespace maintenance
