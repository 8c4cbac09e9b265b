#include "SheetFile.h"

#include <QDate>

SheetFile readSheetFile(const QString &path, const SheetReadOptions &options, qsizetype keptRows)
{
    SheetFile file;
    const std::unique_ptr<SheetReader> reader = openSheet({path, options});
    QStringList row;
    while (reader->next(row)) {
        if (file.rows.size() < keptRows)
            file.rows.append(row);
        ++file.rowCount;
    }
    file.sheetNames = reader->sheetNames();
    file.encoding = reader->encoding();
    file.error = reader->error();
    if (!file.error.isEmpty()) {
        file.rows.clear();
        file.rowCount = 0;
    }
    return file;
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
