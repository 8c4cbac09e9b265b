/*
 * Picks the path of Help.pdf: the working directory first, then the data folder relative to the
 * executable, and otherwise the working-directory path.
 */
#include "HelpDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString helpDocument()
{
    const QString name = QStringLiteral("Help.pdf");
    const QString local = QDir::current().filePath(name);
    if (QFileInfo::exists(local))
        return local;
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral(LUMORA_DATA_FROM_BIN "/") + name);
    if (QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
    return local;
}
