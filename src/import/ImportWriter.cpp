#include "ImportWriter.h"

#include "ContactCards.h"
#include "Connection.h"
#include "Dialect.h"
#include "Error.h"
#include "ImportCheck.h"

#include <QSqlError>
#include <QSqlQuery>

using data::Dialect;

namespace {

// Rows held before they are written: enough for a few queries to serve
// hundreds of rows, few enough for their memory not to matter.
constexpr qsizetype kHeldRows = 400;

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
        if (!values.at(i).isValid() || columns.at(i) == QLatin1String("CoName"))
            continue;
        const QVariant old = existing.value(i);
        const bool write = mode == DuplicateMode::Overwrite ? old != values.at(i) : isEmptyValue(old);
        if (write)
            changed << columns.at(i);
    }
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
        bound.append({column, values.at(columns.indexOf(column))});
    }
    connection
        .exec(QStringLiteral("UPDATE \"ClientData\" SET %1 WHERE \"Num\" = :num").arg(assignments.join(QLatin1Char(','))),
              bound)
        .finish();
}

} // namespace

// New clients through one prepared INSERT of every mapped column.
class ClientInserter
{
public:
    ClientInserter(data::Connection &connection, const QStringList &columns)
        : m_connection(connection)
        , m_insert(connection.database())
    {
        QStringList quoted;
        for (const QString &column : columns)
            quoted << Dialect::quote(column);
        if (!m_insert.prepare(QStringLiteral("INSERT INTO \"ClientData\" (%1) VALUES (%2)")
                                  .arg(quoted.join(QLatin1Char(',')),
                                       QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')))))
            throw data::Error(connection.errorMessage(m_insert.lastError()));
    }

    // `values` by column, as given to the constructor.
    void insert(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_insert.bindValue(i, m_connection.dialect().toDatabase(values.at(i)));
        // Another workstation's client of the same name fails here, on the unique index.
        if (!m_insert.exec())
            throw data::Error(m_connection.errorMessage(m_insert.lastError()));
    }

private:
    data::Connection &m_connection;
    QSqlQuery m_insert;
};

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
    , m_inserter(std::make_unique<ClientInserter>(connection, columns.clientColumns()))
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
    // A filer of the rows held: it reads the contact names their clients
    // have, inside the transaction, so the contacts written before count.
    ContactFiler contacts(m_connection);
    QSet<QString> withContacts;
    for (const ImportRow &row : std::as_const(m_held)) {
        const bool skipped = m_duplicates == DuplicateMode::Skip && m_existingClients.contains(row.company);
        if (!skipped && !row.contact.name.isEmpty())
            withContacts.insert(row.company);
    }
    contacts.readNames(withContacts.values());
    const QHash<int, QVariantList> existingValues = valuesOfClientsToUpdate();

    for (const ImportRow &row : std::as_const(m_held)) {
        if (!m_written.contains(row.company)) {
            m_written.insert(row.company);
            writeClient(row, existingValues);
        }
        if (row.contact.name.isEmpty())
            continue;
        if (m_duplicates == DuplicateMode::Skip && m_existingClients.contains(row.company)) {
            ++m_summary.contactsSkipped;
            continue;
        }
        const ContactImport filed = contacts.file(row.company, {row.contact});
        m_summary.contactsAdded += filed.added;
        m_summary.contactsSkipped += int(filed.skipped.size());
    }
    m_held.clear();
}

void ImportWriter::writeClient(const ImportRow &row, const QHash<int, QVariantList> &existingValues)
{
    const int done = int(m_written.size()) - 1;
    if (m_progress && done % 100 == 0 && !m_progress(done, m_companies))
        throw ImportCancelled();
    const auto existing = m_existingClients.constFind(row.company);
    if (existing == m_existingClients.constEnd()) {
        m_inserter->insert(row.client);
        ++m_summary.clientsAdded;
        return;
    }
    if (m_duplicates == DuplicateMode::Skip) {
        ++m_summary.clientsSkipped;
        return;
    }
    const QStringList &columns = m_columns.clientColumns();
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
    if (m_duplicates == DuplicateMode::Skip)
        return values;
    data::NamedValues numbers;
    QStringList placeholders;
    for (const ImportRow &row : m_held) {
        const auto existing = m_existingClients.constFind(row.company);
        if (existing == m_existingClients.constEnd() || m_written.contains(row.company) || values.contains(*existing))
            continue;
        values.insert(*existing, {});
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
        QVariantList &client = values[q.value(0).toInt()];
        for (int i = 1; i < select.size(); ++i)
            client << q.value(i);
    }
    return values;
}
