#include "ContactCards.h"

#include "Connection.h"
#include "Dataset.h"
#include "Schema.h"

#include <QSet>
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

ContactImport importContactCards(data::Connection &connection, const QString &client, const QList<ContactCard> &cards)
{
    ContactImport result;
    data::Transaction transaction(connection);
    QSet<QString> names;
    QSqlQuery existing = connection.exec(QStringLiteral("SELECT \"LinkManID\" FROM \"LinkMan\" WHERE \"ClientName\" = :c"),
                                         {{QStringLiteral("c"), client}});
    while (existing.next())
        names.insert(existing.value(0).toString());
    existing.finish();

    QStringList columns;
    QStringList placeholders;
    for (const TextMember &m : kTextMembers) {
        columns << data::Dialect::quote(QString::fromLatin1(m.column));
        placeholders << QLatin1Char(':') + QString::fromLatin1(m.column);
    }
    columns << QStringLiteral("\"Birthday\"") << QStringLiteral("\"MostlyLinkMan\"");
    placeholders << QStringLiteral(":Birthday") << QStringLiteral(":MostlyLinkMan");
    const QString insert = QStringLiteral("INSERT INTO \"LinkMan\" (%1) VALUES (%2)")
                               .arg(columns.join(QLatin1String(", ")), placeholders.join(QLatin1String(", ")));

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
        data::NamedValues values;
        for (const TextMember &m : kTextMembers) {
            const QString &text = card.*m.member;
            values.append({QString::fromLatin1(m.column), text.isEmpty() ? QVariant() : QVariant(text)});
        }
        values.append({QStringLiteral("Birthday"), card.birthday.isValid() ? QVariant(card.birthday) : QVariant()});
        values.append({QStringLiteral("MostlyLinkMan"), card.mainContact});
        connection.exec(insert, values).finish();
        names.insert(card.name);
        ++result.added;
    }
    transaction.commit();
    return result;
}
