#include "ExportFile.h"

#include "FileChooser.h"
#include "Prompt.h"

#include <QSaveFile>

// Asks for a path and adds `suffix` unless the name already ends with it, in any case: "a.VCF"
// stays as it is. QSaveFile replaces the target only on commit, and returns an empty path on
// cancel or failure.
QString saveExportFile(QWidget *parent, const QString &caption, const QString &suggestedName, const QString &filter,
                       const QString &suffix, const std::function<QByteArray()> &contents)
{
    QString path = chooseSaveFile(parent, caption, suggestedName, filter);
    if (path.isEmpty())
        return QString();
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents()) < 0 || !file.commit()) {
        showMessage(QStringLiteral("错误"), QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()),
                    MessageIcon::Error);
        return QString();
    }
    return path;
}
