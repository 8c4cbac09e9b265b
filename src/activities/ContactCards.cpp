#include "ContactCards.h"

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
    const data::Table &table = *data::Schema::table(QStringLiteral("LinkMan"));
    for (const TextMember &m : kTextMembers) {
        const data::Column &column = *table.column(QString::fromLatin1(m.column));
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
    data::Connection &connection;
    QSqlQuery insert;
    QHash<QString, QSet<QString>> names; // of the clients read
};

ContactFiler::ContactFiler(data::Connection &connection)
    : d(std::make_unique<Private>(Private{connection, QSqlQuery(connection.database()), {}}))
{
    QStringList columns;
    for (const TextMember &m : kTextMembers)
        columns << data::Dialect::quote(QString::fromLatin1(m.column));
    columns << QStringLiteral("\"Birthday\"") << QStringLiteral("\"MostlyLinkMan\"");
    const QString placeholders = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", "));
    if (!d->insert.prepare(QStringLiteral("INSERT INTO \"LinkMan\" (%1) VALUES (%2)")
                               .arg(columns.join(QLatin1String(", ")), placeholders)))
        throw data::Error(connection.errorMessage(d->insert.lastError()));
}

ContactFiler::~ContactFiler() = default;

void ContactFiler::readNames(const QStringList &clients)
{
    // A few hundred values a statement keeps within every database's limit of parameters.
    constexpr qsizetype chunk = 400;
    for (qsizetype from = 0; from < clients.size(); from += chunk) {
        const QStringList part = clients.mid(from, chunk);
        data::NamedValues values;
        QStringList placeholders;
        for (qsizetype i = 0; i < part.size(); ++i) {
            values.append({QStringLiteral("c%1").arg(i), part.at(i)});
            placeholders << QStringLiteral(":c%1").arg(i);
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

ContactImport ContactFiler::file(const QString &client, const QList<ContactCard> &cards)
{
    if (!d->names.contains(client))
        readNames({client});
    QSet<QString> &names = d->names[client];
    const data::Dialect &dialect = d->connection.dialect();
    ContactImport result;
    for (int i = 0; i < cards.size(); ++i) {
        ContactCard card = cards.at(i);
        card.organisation = client;
        const QString which = QStringLiteral("第 %1 张名片（%2）").arg(i + 1).arg(card.name);
        if (names.contains(card.name)) {
            result.skipped << which + QStringLiteral("：该客户已有同名联系人。");
            continue;
        }
        if (const QString problem = tooLong(card); !problem.isEmpty()) {
            result.skipped << which + QStringLiteral("：") + problem + QStringLiteral("。");
            continue;
        }
        int position = 0;
        for (const TextMember &m : kTextMembers) {
            const QString &text = card.*m.member;
            d->insert.bindValue(position++, text.isEmpty() ? QVariant() : dialect.toDatabase(text));
        }
        d->insert.bindValue(position++, card.birthday.isValid() ? dialect.toDatabase(card.birthday) : QVariant());
        d->insert.bindValue(position, dialect.toDatabase(card.mainContact));
        if (!d->insert.exec())
            throw data::Error(d->connection.errorMessage(d->insert.lastError()));
        names.insert(card.name);
        ++result.added;
    }
    return result;
}

ContactImport importContactCards(data::Connection &connection, const QString &client, const QList<ContactCard> &cards)
{
    data::Transaction transaction(connection);
    ContactImport result = ContactFiler(connection).file(client, cards);
    transaction.commit();
    return result;
}
