#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// A spreadsheet as rows of text, the way its user sees the cells: what the
// importer reads. Nothing here knows the database or any widget.

enum class TextEncoding { Detect, Utf8, Gb18030 };

struct SheetReadOptions
{
    int sheet = 0;                             // .xlsx: which worksheet, in workbook order
    TextEncoding encoding = TextEncoding::Detect; // .csv
};

struct SheetFile
{
    QStringList sheetNames;  // .xlsx: every worksheet; .csv: none
    QList<QStringList> rows; // the chosen sheet; rows may be shorter than others
    TextEncoding encoding = TextEncoding::Detect; // .csv: the encoding used
    QString error;           // why nothing could be read, in Chinese; empty on success
};

// Reads `path` by its suffix (.xlsx, or .csv / .txt). Never throws: a file
// that is missing, empty or not a spreadsheet gives no rows and an error.
SheetFile readSheetFile(const QString &path, const SheetReadOptions &options = {});

SheetFile readXlsxFile(const QString &path, int sheet);
SheetFile readCsvFile(const QString &path, TextEncoding encoding);

// A CSV field list of text: fields separated by commas, quoted fields may hold
// commas, doubled quotes and line breaks. Exposed for the reader's tests.
QList<QStringList> parseCsvText(const QString &text);

// An Excel serial day number ("45291", "45291.5") as a date; invalid when it is none.
QDate excelSerialDate(const QString &text);
