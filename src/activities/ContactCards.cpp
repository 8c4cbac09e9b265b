/*
 * Turns LinkMan rows into ContactCard values and files cards back into LinkMan as new rows.
 * kTextMembers ties each text column to its card member and fixes the column order that
 * contactCardsOf, insertedColumns and ContactFiler::file all use, so those three must stay in
 * step. For each client, ContactFiler tracks the contact names already in the table or added by
 * it, reading them on demand. It skips duplicates and over-long texts before queueing rows in one
 * BatchInsert, which each file call flushes. importContactCards wraps one filing in a transaction.
 */
#include "ContactCards.h"

#include "BatchInsert.h"
#include "Connection.h"
#include "Dataset.h"
#include "Error.h"
#include "Schema.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The LinkMan column of each text member, for reading rows and writing cards.
struct TextMember
{
    const char *column;
    QString ContactCard::*member;
};

const TextMember kTextMembers[] = {
    {"LinkManID", &ContactCard::name},        {"ClientName", &ContactCard::organisation},
    {"Duty", &ContactCard::title},            {"Branch", &ContactCard::department},
    {"Email", &ContactCard::email},           {"OfficeTEL", &ContactCard::officePhone},
    {"MobileTEL", &ContactCard::mobilePhone}, {"HomeTEL", &ContactCard::homePhone},
    {"FAX", &ContactCard::fax},               {"HomeAddress", &ContactCard::homeAddress},
    {"Remark", &ContactCard::note},
};

// What does not fit: "姓名超过 50 个字符", or nothing.
QString tooLong(const ContactCard &card)
{
    // The table and its columns are used without a null check, so every column named in
    // kTextMembers must exist in the LinkMan schema.
    const data::Table &table = *data::Schema::table(QStringLiteral("LinkMan"));
    for (const TextMember &m : kTextMembers) {
        const data::Column &column = *table.column(QString::fromLatin1(m.column));
        // Only text columns are checked. The first member longer than its column ends the search,
        // so a card with two problems reports only one.
        if (column.type == data::ColumnType::Text && (card.*m.member).size() > column.length)
            return QStringLiteral("%1超过 %2 个字符").arg(column.label()).arg(column.length);
    }
    return QString();
}

} // namespace

QList<ContactCard> contactCardsOf(data::Dataset &contacts)
{
    QList<ContactCard> cards;
    QList<int> columns;
    for (const TextMember &m : kTextMembers)
        columns << contacts.columnIndex(QString::fromLatin1(m.column));
    const int birthday = contacts.columnIndex(QStringLiteral("Birthday"));
    const int main = contacts.columnIndex(QStringLiteral("MostlyLinkMan"));
    for (int row = 0; row < contacts.recordCount(); ++row) {
        ContactCard card;
        for (int i = 0; i < columns.size(); ++i)
            card.*kTextMembers[i].member = contacts.valueAt(row, columns.at(i)).toString();
        card.birthday = contacts.valueAt(row, birthday).toDate();
        card.mainContact = contacts.valueAt(row, main).toBool();
        cards << card;
    }
    return cards;
}

struct ContactFiler::Private
{
    // A reference, so the filer must not outlive the connection it was given.
    data::Connection &connection;
    data::BatchInsert insert;
    // An entry, even an empty one, means the client's names were read. The set also gains each
    // name filed since then.
    QHash<QString, QSet<QString>> names; // of the clients read
};

namespace {

QStringList insertedColumns()
{
    QStringList columns;
    for (const TextMember &m : kTextMembers)
        columns << QString::fromLatin1(m.column);
    columns << QStringLiteral("Birthday") << QStringLiteral("MostlyLinkMan");
    return columns;
}

} // namespace

ContactFiler::ContactFiler(data::Connection &connection)
    : d(std::make_unique<Private>(
          Private{connection, data::BatchInsert(connection, QStringLiteral("LinkMan"), insertedColumns()), {}}))
{
}

ContactFiler::~ContactFiler() = default;

void ContactFiler::readNames(const QStringList &clients)
{
    // A few hundred values a statement keeps within every database's limit of parameters.
    constexpr qsizetype chunk = 400;
    // For example, 1000 clients give statements of 400, 400 and 200 values, with placeholders
    // numbered from :c0 again in each.
    for (qsizetype from = 0; from < clients.size(); from += chunk) {
        const QStringList part = clients.mid(from, chunk);
        data::NamedValues values;
        QStringList placeholders;
        for (qsizetype i = 0; i < part.size(); ++i) {
            values.append({QStringLiteral("c%1").arg(i), part.at(i)});
            placeholders << QStringLiteral(":c%1").arg(i);
            // Creates an empty entry for every client asked about, so a client with no contacts is
            // not queried again.
            d->names[part.at(i)];
        }
        QSqlQuery query = d->connection.exec(
            QStringLiteral("SELECT \"ClientName\", \"LinkManID\" FROM \"LinkMan\" WHERE \"ClientName\" IN (%1)")
                .arg(placeholders.join(QLatin1Char(','))),
            values);
        while (query.next())
            d->names[query.value(0).toString()].insert(query.value(1).toString());
    }
}

void ContactFiler::forgetNames()
{
    // After this call, the next file reads each client's names from the table again.
    d->names.clear();
}

ContactImport ContactFiler::file(const QString &client, const QList<ContactCard> &cards)
{
    QList<ClientContact> contacts;
    contacts.reserve(cards.size());
    for (const ContactCard &card : cards)
        contacts.append({client, card});
    return file(contacts);
}

ContactImport ContactFiler::file(const QList<ClientContact> &contacts)
{
    const data::Dialect &dialect = d->connection.dialect();
    ContactImport result;
    for (int i = 0; i < contacts.size(); ++i) {
        const QString &client = contacts.at(i).client;
        // A client not read before is queried on its own here; calling readNames first with all
        // the clients replaces those single queries.
        if (!d->names.contains(client))
            readNames({client});
        QSet<QString> &names = d->names[client];
        ContactCard card = contacts.at(i).card;
        // The card's own organisation is replaced by the client it is filed under.
        card.organisation = client;
        const auto skip = [&](const QString &why) {
            // i + 1 numbers the card by its position in `contacts`.
            result.skipped << QStringLiteral("第 %1 张名片（%2）：%3").arg(i + 1).arg(card.name, why);
        };
        // Matches exact names, including names added earlier in this same call, so the second of
        // two same-named cards, even unnamed ones, is skipped.
        if (names.contains(card.name)) {
            skip(QStringLiteral("该客户已有同名联系人。"));
            continue;
        }
        if (const QString problem = tooLong(card); !problem.isEmpty()) {
            skip(problem + QStringLiteral("。"));
            continue;
        }
        QVariantList values;
        for (const TextMember &m : kTextMembers) {
            const QString &text = card.*m.member;
            // Empty text is stored as NULL. Values follow kTextMembers and then Birthday and
            // MostlyLinkMan, which is the order of insertedColumns.
            values << (text.isEmpty() ? QVariant() : dialect.toDatabase(text));
        }
        values << (card.birthday.isValid() ? dialect.toDatabase(card.birthday) : QVariant())
               << dialect.toDatabase(card.mainContact);
        d->insert.add(std::move(values));
        // The name is recorded at once so that later cards in this call see it, even while its row
        // may still be waiting in the batch.
        names.insert(card.name);
        ++result.added;
    }
    // Sends any rows still queued before the counts are returned.
    d->insert.flush();
    return result;
}

ContactImport importContactCards(data::Connection &connection, const QString &client, const QList<ContactCard> &cards)
{
    // A fresh ContactFiler reads the names anew. Its inserts and the commit share this
    // transaction.
    data::Transaction transaction(connection);
    ContactImport result = ContactFiler(connection).file(client, cards);
    transaction.commit();
    return result;
}
