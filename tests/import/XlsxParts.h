#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes a workbook part by part, for the cases the program's own writer
// never makes: several sheets, merged cells, formulas, shared rich text.
// `sheets` are the worksheet XML bodies (inside <sheetData>…), each with an
// optional tail after </sheetData> (merged cells).
struct HandMadeSheet
{
    QString name;
    QByteArray rows;
    QByteArray tail = {};
};
void writeHandMadeXlsx(const QString &path, const QList<HandMadeSheet> &sheets, const QByteArray &sharedStrings,
                       const QByteArray &styles = {});
