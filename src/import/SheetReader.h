#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// One sheet of a spreadsheet file, handed out row by row from its start, the
// way its user sees the cells. Only the row being read is held (and, for a
// workbook, its shared strings), so a sheet of any length costs the same
// memory. Nothing here knows the database or any widget.

enum class TextEncoding { Detect, Utf8, Gb18030 };

struct SheetReadOptions
{
    int sheet = 0;                                // .xlsx: which worksheet, in workbook order
    TextEncoding encoding = TextEncoding::Detect; // .csv
};

// A sheet to read, as often as needed: each reader starts at its first row.
struct SheetSource
{
    QString path;
    SheetReadOptions options = {};
};

class SheetReader
{
public:
    virtual ~SheetReader() = default;

    // The next row; rows may be shorter than others, and an empty row between
    // filled ones comes as an empty list. False at the end of the sheet, and
    // when the file cannot be read on: then error() says why.
    bool next(QStringList &row);

    // Why the sheet cannot be read, in Chinese; a sheet without any row is
    // one. Empty while all is well.
    const QString &error() const { return m_error; }
    // .xlsx: the names of every worksheet; .csv: none.
    const QStringList &sheetNames() const { return m_sheetNames; }
    // .csv: the encoding the text is read in (the one detected, if asked to).
    TextEncoding encoding() const { return m_encoding; }

protected:
    virtual bool readRow(QStringList &row) = 0;
    // The error of a sheet that ended without a single row.
    virtual QString nothingInIt() const = 0;

    // Records why reading stops; returns false for the caller to pass on.
    bool fail(const QString &error);

    QStringList m_sheetNames;
    TextEncoding m_encoding = TextEncoding::Detect;

private:
    QString m_error;
    bool m_gaveRows = false;
};

// Opens the sheet by the file's suffix (.xlsx, or .csv / .txt). Never throws
// and never gives null: a file that is missing, empty or no spreadsheet gives
// a reader without rows whose error() says so.
std::unique_ptr<SheetReader> openSheet(const SheetSource &source);

std::unique_ptr<SheetReader> openXlsxSheet(const QString &path, int sheet);
std::unique_ptr<SheetReader> openCsvSheet(const QString &path, TextEncoding encoding);
