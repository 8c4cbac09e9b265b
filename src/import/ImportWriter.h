#pragma once

#include "ClientImport.h"
#include "ImportRow.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>

namespace data {
class BatchInsert;
class Connection;
}
class ContactFiler;
struct ImportPlan;

// The writing pass: the rows the check let through, filed as clients with
// their contacts in the caller's transaction, in the sheet's order. A client
// is written at its first row, its contacts at theirs. A few hundred rows are
// held at a time, so that what they need from the database (the contacts
// their clients have, the values of clients already there) comes in a few
// queries, and they are written many rows a statement, not one by one.
class ImportWriter
{
public:
    // `progress` as ClientImport::run() takes it, called for every hundredth
    // client; the counts go to `summary`.
    ImportWriter(data::Connection &connection, const ImportColumns &columns, DuplicateMode duplicates,
                 const ImportPlan &plan, const std::function<bool(int, int)> &progress, ImportSummary &summary);
    ~ImportWriter();
    ImportWriter(const ImportWriter &) = delete;
    ImportWriter &operator=(const ImportWriter &) = delete;

    // A row without problems and not empty.
    void add(ImportRow row);
    // Writes the rows still held.
    void finish();

private:
    void writeHeld();
    // Num -> the mapped client columns, of the clients there before that the
    // rows held update.
    QHash<int, QVariantList> valuesOfClientsToUpdate() const;
    void writeClient(const ImportRow &row, const QHash<int, QVariantList> &existingValues);

    data::Connection &m_connection;
    const ImportColumns &m_columns;
    DuplicateMode m_duplicates;
    const QHash<QString, int> &m_existingClients;
    int m_companies;
    const std::function<bool(int, int)> &m_progress;
    ImportSummary &m_summary;
    std::unique_ptr<data::BatchInsert> m_newClients;
    std::unique_ptr<ContactFiler> m_contacts;
    QList<ImportRow> m_held;
    QSet<QString> m_written; // the companies whose first row has been written
};
