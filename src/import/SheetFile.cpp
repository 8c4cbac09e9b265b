#include "SheetFile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

SheetFile readSheetFile(const QString &path, const SheetReadOptions &options)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        SheetFile file;
        file.error = QStringLiteral("文件“%1”不存在。").arg(QDir::toNativeSeparators(path));
        return file;
    }
    if (info.size() == 0) {
        SheetFile file;
        file.error = QStringLiteral("文件“%1”是空的。").arg(info.fileName());
        return file;
    }
    if (info.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return readXlsxFile(path, options.sheet);
    return readCsvFile(path, options.encoding);
}

QDate excelSerialDate(const QString &text)
{
    bool ok = false;
    const double serial = text.trimmed().toDouble(&ok);
    // 1 is 1900-01-01; the day count starts at 1899-12-30 because Excel
    // counts a 29 February 1900 that never was. Sheets before March 1900 do
    // not hold client birthdays.
    if (!ok || serial < 61 || serial > 2958465)
        return QDate();
    return QDate(1899, 12, 30).addDays(qint64(serial));
}
