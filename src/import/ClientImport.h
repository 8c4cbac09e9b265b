#pragma once

#include "SheetReader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace data {
class Connection;
}
struct ImportPlan;

// Duplicates are clients of the same company name, as the database compares
// names (its unique index decides).
enum class DuplicateMode {
    Skip,      // the row and its contact are left out
    FillEmpty, // fields the client has empty are filled; its contact is added
    Overwrite, // every mapped field with a value replaces the client's; its contact is added
};

struct ImportProblem
{
    int row; // the sheet's row number, from 1
    QString reason;

    friend bool operator==(const ImportProblem &, const ImportProblem &) = default;
};

struct ImportSummary
{
    int clientsAdded = 0;
    int clientsUpdated = 0;
    int clientsSkipped = 0; // duplicates left out, and clients of rows with problems
    int contactsAdded = 0;
    int contactsSkipped = 0; // already there under the client, of a skipped row, or of a row with problems
    QStringList categoriesAdded; // "客户类型：代理商"
    QStringList areasAdded;      // "华北 / 北京"
    QList<ImportProblem> problems;
};

// The user cancelled the import; nothing was written.
class ImportCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "import cancelled"; }
};

// Files the rows of a sheet as clients with their contact persons. Row
// `headingRow` holds the headings, the rows after it the data; a row whose
// company name came before in the sheet adds its contact to that client.
// The rows are read from the file at each check and import, one at a time,
// never all at once. Works on the data module's connection; no widget involved.
class ClientImport
{
public:
    // Reads the headings of the sheet; one that cannot be read has none.
    explicit ClientImport(SheetSource sheet, int headingRow = 0);

    QStringList headings() const { return m_headings; }

    // Per sheet column, the index into importFields(), or -1 (not imported).
    QList<int> mapping;
    DuplicateMode duplicates = DuplicateMode::Skip;
    // Regions and areas the database lacks are added; otherwise a row that
    // names one is a problem.
    bool createMissingAreas = true;

    // The rows that cannot be imported as things stand, and why. Reads the
    // database and the file; throws data::Error (a file that can no longer
    // be read included).
    QList<ImportProblem> check() const;

    // Imports every row without a problem, in one transaction, and fills the
    // category lists and regions as the editors do. `progress` (clients done,
    // clients in all) is called now and then; returning false cancels:
    // ImportCancelled is thrown and nothing is written. Any failure rolls the
    // whole import back and throws data::Error (a company that another
    // workstation added meanwhile included).
    ImportSummary run(const std::function<bool(int, int)> &progress = {});

    // Refills what shows clients, contacts, regions and categories after an import.
    static void refreshDataModule();

private:
    // The checking pass over every data row.
    ImportPlan plan(data::Connection &connection) const;

    SheetSource m_sheet;
    int m_headingRow;
    QStringList m_headings;
};
