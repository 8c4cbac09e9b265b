#pragma once

#include <QString>

// The program's folder: the folder of the executable. Tests point it
// elsewhere, so that they never touch the real files.
class ProgramFolder
{
public:
    static QString path();
    static QString filePath(const QString &name);
    static void setPath(const QString &folder); // empty: the executable's folder again

    // CRM.ini and the backup folder, wherever this installation keeps them.
    static QString settingsFile();
    static QString backupFolder();
};

// Where the files the program writes live. A program run from a folder it
// may write into (a portable copy, the build folder) keeps them beside
// itself; an installed one (/usr/bin) keeps them in the user's own
// configuration and data folders (~/.config/Lumora/CRM.ini,
// ~/.local/share/Lumora/BackUp), whose parent folders this creates.
struct WritableFiles
{
    QString settingsFile;
    QString backupFolder;
};
WritableFiles writableFiles(const QString &programFolder, bool programFolderWritable);
