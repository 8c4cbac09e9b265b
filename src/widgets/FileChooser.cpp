#include "FileChooser.h"

#include "IniFile.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The file dialogs open where the user last saved or opened a file, at first
// the documents folder: never the program's or the database's folder.
class StandardFileChooser final : public FileChooser
{
public:
    QString saveFile(QWidget *parent, const QString &caption, const QString &suggestedPath,
                     const QString &filter) override
    {
        const QString start = QFileInfo(suggestedPath).isAbsolute() ? suggestedPath
                                                                     : QDir(startFolder()).filePath(suggestedPath);
        return remembered(QFileDialog::getSaveFileName(parent, caption, start, filter));
    }

    QString openFile(QWidget *parent, const QString &caption, const QString &filter) override
    {
        return remembered(QFileDialog::getOpenFileName(parent, caption, startFolder(), filter));
    }
};

FileChooser *installedChooser = nullptr;

} // namespace

QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString last = IniFile(ProgramFolder::settingsFile())
                             .readString(QStringLiteral("Folders"), QStringLiteral("Last"), QString());
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : documents;
}

QString remembered(const QString &chosen)
{
    if (!chosen.isEmpty()) {
        try {
            IniFile(ProgramFolder::settingsFile())
                .writeString(QStringLiteral("Folders"), QStringLiteral("Last"), QFileInfo(chosen).absolutePath());
        } catch (const std::exception &) {
            // A folder not remembered costs the user a click next time, nothing more.
        }
    }
    return chosen;
}

FileChooser &FileChooser::current()
{
    static StandardFileChooser standard;
    return installedChooser ? *installedChooser : standard;
}

void FileChooser::install(FileChooser *chooser)
{
    installedChooser = chooser;
}
