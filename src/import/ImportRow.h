#pragma once

#include "VCard.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace data {
struct Column;
}
struct ImportField;

// A data row of the sheet as the import reads it: the client values and the
// contact card its mapped cells give, and what is wrong with them.
struct ImportRow
{
    bool empty = true;  // no cell of a sheet column has text
    bool named = false; // the company name's cell has text, valid or not
    QVariantList client; // by ImportColumns::clientColumns(); invalid where the cell is empty
    ContactCard contact;
    bool hasContactData = false;
    QStringList reasons; // the cells that cannot be converted, in the sheet's order
    // The client values the checks look at; empty when the cell is.
    QString company, id, region, area, clientType;
};

// The sheet's columns as the mapping imports them, resolved once for all rows.
class ImportColumns
{
public:
    // Per sheet column, the index into importFields(), or -1 (not imported).
    explicit ImportColumns(const QList<int> &mapping);

    // The mapped columns of ClientData, in the order of the sheet's columns.
    const QStringList &clientColumns() const { return m_clientColumns; }
    bool hasCompanyName() const;

    ImportRow convert(const QStringList &cells) const;

private:
    struct Mapped
    {
        const ImportField *field = nullptr; // null: not imported
        const data::Column *column = nullptr;
        int clientIndex = -1; // into clientColumns(); -1 for a contact's column
    };
    QList<Mapped> m_columns; // per sheet column
    QStringList m_clientColumns;
};
