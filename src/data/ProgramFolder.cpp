/*
 * Resolves the program's folder and, from it, where the settings file and the backup folder go.
 * The folder is the executable's own unless setPath stored a non-empty override in a
 * function-local static. settingsFile and backupFolder recompute the locations on each call, so
 * they follow a later setPath and whether the folder is writable at that moment.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString &overriddenFolder()
{
    static QString folder;
    return folder;
}

const QString settingsName = QStringLiteral("CRM.ini");
const QString backupName = QStringLiteral("BackUp");
// Fixed rather than the application's name, so that the program, its tools
// and its tests agree on one folder.
const QString userFolderName = QStringLiteral("Lumora");

QString userFolder(QStandardPaths::StandardLocation location)
{
    const QString folder = QDir(QStandardPaths::writableLocation(location)).filePath(userFolderName);
    QDir().mkpath(folder);
    return folder;
}

WritableFiles currentFiles()
{
    const QString folder = ProgramFolder::path();
    // Only the folder itself must be writable for the files to go beside the program; the files in
    // it are not checked.
    return writableFiles(folder, QFileInfo(folder).isWritable());
}

} // namespace

QString ProgramFolder::path()
{
    return overriddenFolder().isEmpty() ? QCoreApplication::applicationDirPath() : overriddenFolder();
}

QString ProgramFolder::filePath(const QString &name)
{
    return QDir(path()).filePath(name);
}

void ProgramFolder::setPath(const QString &folder)
{
    overriddenFolder() = folder;
}

QString ProgramFolder::settingsFile()
{
    return currentFiles().settingsFile;
}

QString ProgramFolder::backupFolder()
{
    return currentFiles().backupFolder;
}

WritableFiles writableFiles(const QString &programFolder, bool programFolderWritable)
{
    if (programFolderWritable) {
        const QDir beside(programFolder);
        return {beside.filePath(settingsName), beside.filePath(backupName)};
    }
    // Each goes in a Lumora subfolder of a different per-user location, both created first by
    // userFolder.
    return {QDir(userFolder(QStandardPaths::GenericConfigLocation)).filePath(settingsName),
            QDir(userFolder(QStandardPaths::GenericDataLocation)).filePath(backupName)};
}
