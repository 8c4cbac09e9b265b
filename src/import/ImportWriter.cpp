/*
 * Files checked import rows into the database in batches. add() holds rows until 400 are waiting,
 * then writeHeld() reads what the batch needs in a few queries: the contact names of its clients
 * and the stored values of existing clients it may update. It then walks the rows in order; each
 * company's first row inserts or updates the client, and each row with a contact name yields a
 * card. New clients are flushed before the cards are filed, and m_written carries the companies
 * already written from one batch to the next.
 */
#include "ImportWriter.h"

#include "BatchInsert.h"
#include "ContactCards.h"
#include "Connection.h"
#include "Dialect.h"
#include "Error.h"
#include "ImportCheck.h"

#include <QSqlQuery>

using data::Dialect;

namespace {

// Rows held before they are written: enough for a few queries to serve
// hundreds of rows, few enough for their memory not to matter.
constexpr qsizetype kHeldRows = 400;

// A null value or one whose text is empty counts as empty, for modes other than Overwrite.
bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty();
}

// The columns of `values` to write over `existing` in the given mode.
QStringList columnsToUpdate(DuplicateMode mode, const QStringList &columns, const QVariantList &values,
                            const QVariantList &existing)
{
    QStringList changed;
    for (int i = 0; i < columns.size(); ++i) {
        // An empty cell (an invalid value) never clears a stored value. CoName, the key rows are
        // matched by, is never rewritten.
        if (!values.at(i).isValid() || columns.at(i) == QLatin1String("CoName"))
            continue;
        const QVariant old = existing.value(i);
        // Overwrite writes each value that differs from the stored one, while any other mode
        // writes only where the stored value is empty. Example: stored "" and new "A" is written
        // in both; stored "B" and new "A" is written only under Overwrite.
        const bool write = mode == DuplicateMode::Overwrite ? old != values.at(i) : isEmptyValue(old);
        if (write)
            changed << columns.at(i);
    }
    // Sorted, so the statement's column order does not follow the sheet's column order.
    changed.sort();
    return changed;
}

void updateClient(data::Connection &connection, int number, const QStringList &changed, const QStringList &columns,
                  const QVariantList &values)
{
    QStringList assignments;
    data::NamedValues bound = {{QStringLiteral("num"), number}};
    for (const QString &column : changed) {
        assignments << QStringLiteral("%1 = :%2").arg(Dialect::quote(column), column);
        // Each column binds under its own name, with its value found by the column's position in
        // columns.
        bound.append({column, values.at(columns.indexOf(column))});
    }
    connection
        .exec(QStringLiteral("UPDATE \"ClientData\" SET %1 WHERE \"Num\" = :num").arg(assignments.join(QLatin1Char(','))),
              bound)
        .finish();
}

} // namespace

ImportWriter::ImportWriter(data::Connection &connection, const ImportColumns &columns, DuplicateMode duplicates,
                           const ImportPlan &plan, const std::function<bool(int, int)> &progress,
                           ImportSummary &summary)
    : m_connection(connection)
    , m_columns(columns)
    , m_duplicates(duplicates)
    , m_existingClients(plan.existingClients)
    , m_companies(plan.companies)
    , m_progress(progress)
    , m_summary(summary)
    , m_newClients(std::make_unique<data::BatchInsert>(connection, QStringLiteral("ClientData"), columns.clientColumns()))
    , m_contacts(std::make_unique<ContactFiler>(connection))
{
    m_held.reserve(kHeldRows);
}

ImportWriter::~ImportWriter() = default;

void ImportWriter::add(ImportRow row)
{
    m_held.append(std::move(row));
    if (m_held.size() == kHeldRows)
        writeHeld();
}

void ImportWriter::finish()
{
    writeHeld();
}

void ImportWriter::writeHeld()
{
    // The contact names of the clients of the rows held, read inside the
    // transaction, so that the contacts written before count.
    m_contacts->forgetNames();
    // Only companies whose contacts will be filed need their names read. In Skip mode, a company
    // already in the database files none.
    QSet<QString> withContacts;
    for (const ImportRow &row : std::as_const(m_held)) {
        const bool skipped = m_duplicates == DuplicateMode::Skip && m_existingClients.contains(row.company);
        if (!skipped && !row.contact.name.isEmpty())
            withContacts.insert(row.company);
    }
    m_contacts->readNames(withContacts.values());
    const QHash<int, QVariantList> existingValues = valuesOfClientsToUpdate();

    QList<ClientContact> cards;
    for (const ImportRow &row : std::as_const(m_held)) {
        // A company's later rows only add contacts. Its client values come from its first row
        // alone, even across batches.
        if (!m_written.contains(row.company)) {
            m_written.insert(row.company);
            writeClient(row, existingValues);
        }
        if (row.contact.name.isEmpty())
            continue;
        // Contacts of a skipped existing client are counted as skipped, not filed.
        if (m_duplicates == DuplicateMode::Skip && m_existingClients.contains(row.company))
            ++m_summary.contactsSkipped;
        else
            cards.append({row.company, row.contact});
    }
    m_held.clear();
    m_newClients->flush(); // before their contacts
    const ContactImport filed = m_contacts->file(cards);
    m_summary.contactsAdded += filed.added;
    m_summary.contactsSkipped += int(filed.skipped.size());
}

void ImportWriter::writeClient(const ImportRow &row, const QHash<int, QVariantList> &existingValues)
{
    // m_written already holds this company, so done counts the clients before it. Progress is
    // therefore called at 0, 100, 200 and so on, and a false answer throws ImportCancelled.
    const int done = int(m_written.size()) - 1;
    if (m_progress && done % 100 == 0 && !m_progress(done, m_companies))
        throw ImportCancelled();
    const auto existing = m_existingClients.constFind(row.company);
    if (existing == m_existingClients.constEnd()) {
        // Another workstation's client of the same name fails as the rows
        // go in, on the unique index.
        QVariantList values;
        for (const QVariant &value : row.client)
            values << m_connection.dialect().toDatabase(value);
        m_newClients->add(std::move(values));
        ++m_summary.clientsAdded;
        return;
    }
    if (m_duplicates == DuplicateMode::Skip) {
        ++m_summary.clientsSkipped;
        return;
    }
    const QStringList &columns = m_columns.clientColumns();
    // existingValues lists the stored values in clientColumns() order, so index i lines up with
    // row.client.
    const QStringList changed = columnsToUpdate(m_duplicates, columns, row.client, existingValues.value(*existing));
    if (changed.isEmpty()) {
        ++m_summary.clientsSkipped; // nothing to change
        return;
    }
    updateClient(m_connection, *existing, changed, columns, row.client);
    ++m_summary.clientsUpdated;
}

QHash<int, QVariantList> ImportWriter::valuesOfClientsToUpdate() const
{
    QHash<int, QVariantList> values;
    // Skip mode updates nothing, so no query is needed.
    if (m_duplicates == DuplicateMode::Skip)
        return values;
    data::NamedValues numbers;
    QStringList placeholders;
    for (const ImportRow &row : m_held) {
        const auto existing = m_existingClients.constFind(row.company);
        // Left out are rows of new clients, of companies written in an earlier batch and of Nums
        // already listed. The empty entry inserted below marks a Num as listed.
        if (existing == m_existingClients.constEnd() || m_written.contains(row.company) || values.contains(*existing))
            continue;
        values.insert(*existing, {});
        // Placeholders run :n0, :n1 and so on, one per Num.
        placeholders << QStringLiteral(":n%1").arg(numbers.size());
        numbers.append({QStringLiteral("n%1").arg(numbers.size()), *existing});
    }
    if (numbers.isEmpty())
        return values;
    QStringList select = {QStringLiteral("\"Num\"")};
    for (const QString &column : m_columns.clientColumns())
        select << Dialect::quote(column);
    QSqlQuery q = m_connection.exec(QStringLiteral("SELECT %1 FROM \"ClientData\" WHERE \"Num\" IN (%2)")
                                        .arg(select.join(QLatin1Char(',')), placeholders.join(QLatin1Char(','))),
                                    numbers);
    while (q.next()) {
        // Column 0 is Num, and the rest follow clientColumns().
        QVariantList &client = values[q.value(0).toInt()];
        for (int i = 1; i < select.size(); ++i)
            client << q.value(i);
    }
    return values;
}
