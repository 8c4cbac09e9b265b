#pragma once

#include "SheetReader.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <limits>

// The first rows of a spreadsheet, and how many it has: what the import
// window shows before anything is imported.
struct SheetFile
{
    QStringList sheetNames;  // .xlsx: every worksheet; .csv: none
    QList<QStringList> rows; // the first rows of the chosen sheet; rows may be shorter than others
    qsizetype rowCount = 0;  // the rows of the chosen sheet, those not kept included
    TextEncoding encoding = TextEncoding::Detect; // .csv: the encoding used
    QString error;           // why nothing could be read, in Chinese; empty on success
};

// Reads `path` by its suffix (.xlsx, or .csv / .txt) to its end, keeping the
// first `keptRows` rows. Never throws: a file that is missing, empty or not a
// spreadsheet, or that fails anywhere, gives no rows and an error.
SheetFile readSheetFile(const QString &path, const SheetReadOptions &options = {},
                        qsizetype keptRows = std::numeric_limits<qsizetype>::max());

// A CSV field list of text: fields separated by commas, quoted fields may hold
// commas, doubled quotes and line breaks. Exposed for the reader's tests.
QList<QStringList> parseCsvText(const QString &text);

// An Excel serial day number ("45291", "45291.5") as a date; invalid when it is none.
QDate excelSerialDate(const QString &text);
