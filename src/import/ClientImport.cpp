#include "ClientImport.h"

#include "Categories.h"
#include "ContactCards.h"
#include "DM.h"
#include "ImportFields.h"
#include "RegionRecords.h"
#include "Schema.h"
#include "SheetFile.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

using data::Dialect;

namespace {

const QString kClientTypes = QStringLiteral("客户类型");
const QString kDuties = QStringLiteral("职务设置");
const QString kBranches = QStringLiteral("部门设置");

struct ExistingClient
{
    int number = 0;
    QHash<QString, QVariant> values; // the mapped columns
};

// A row's cell, converted for its column; the reason when it cannot be.
struct Converted
{
    QVariant value;
    QString problem;
};

std::optional<bool> yesOrNo(const QString &text)
{
    static const QStringList yes = {QStringLiteral("是"), QStringLiteral("√"), QStringLiteral("1"),
                                    QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("y")};
    static const QStringList no = {QStringLiteral("否"), QStringLiteral("×"), QStringLiteral("0"),
                                   QStringLiteral("false"), QStringLiteral("no"), QStringLiteral("n")};
    if (yes.contains(text, Qt::CaseInsensitive))
        return true;
    if (no.contains(text, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

QDate dateOf(const QString &text)
{
    if (const QDate serial = excelSerialDate(text); serial.isValid())
        return serial;
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})[-/.年](\\d{1,2})[-/.月](\\d{1,2})日?(?:[ T].*)?$"));
    const QRegularExpressionMatch m = ymd.match(text);
    return m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
}

Converted convert(const ImportField &field, const data::Column &column, const QString &text)
{
    switch (column.type) {
    case data::ColumnType::Text:
        if (text.size() > column.length)
            return {{}, QStringLiteral("%1超过 %2 个字符").arg(field.caption).arg(column.length)};
        return {text, {}};
    case data::ColumnType::Integer: {
        // The postal code, the one number a client row has: six digits.
        static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
        if (!sixDigits.match(text).hasMatch())
            return {{}, QStringLiteral("%1“%2”不是六位数字").arg(field.caption, text.left(20))};
        return {text.toInt(), {}};
    }
    case data::ColumnType::Date:
        if (const QDate date = dateOf(text); date.isValid())
            return {date, {}};
        return {{}, QStringLiteral("%1“%2”不是日期").arg(field.caption, text.left(20))};
    case data::ColumnType::Boolean:
        if (const std::optional<bool> flag = yesOrNo(text))
            return {*flag, {}};
        return {{}, QStringLiteral("%1“%2”应为“是”或“否”").arg(field.caption, text.left(20))};
    default:
        return {text, {}};
    }
}

// The contact card's member for a LinkMan column.
void setContactValue(ContactCard &card, const QString &column, const QVariant &value)
{
    static const QHash<QString, QString ContactCard::*> members = {
        {QStringLiteral("LinkManID"), &ContactCard::name},       {QStringLiteral("Duty"), &ContactCard::title},
        {QStringLiteral("Branch"), &ContactCard::department},   {QStringLiteral("Email"), &ContactCard::email},
        {QStringLiteral("OfficeTEL"), &ContactCard::officePhone}, {QStringLiteral("MobileTEL"), &ContactCard::mobilePhone},
        {QStringLiteral("HomeTEL"), &ContactCard::homePhone},   {QStringLiteral("FAX"), &ContactCard::fax},
        {QStringLiteral("HomeAddress"), &ContactCard::homeAddress}, {QStringLiteral("Remark"), &ContactCard::note},
    };
    if (column == QLatin1String("Birthday"))
        card.birthday = value.toDate();
    else if (column == QLatin1String("MostlyLinkMan"))
        card.mainContact = value.toBool();
    else
        card.*members.value(column) = value.toString();
}

bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty();
}

} // namespace

struct ClientImport::Plan
{
    struct Company
    {
        QString name;
        QHash<QString, QVariant> values; // the client columns the first row gave
        std::optional<ExistingClient> existing;
        QList<ContactCard> contacts;
    };
    QStringList clientColumns; // the mapped ones, in the order of the sheet's columns
    QList<Company> companies;
    QList<ImportProblem> problems;
    QList<std::pair<QString, QString>> newAreas; // region, area (empty area: the region alone)
    QList<std::pair<QString, QString>> newCategories; // category, item
};

ClientImport::ClientImport(QList<QStringList> rows, int headingRow)
    : m_headings(rows.value(headingRow))
    , m_rows(rows.mid(headingRow + 1))
    , m_firstRowNumber(headingRow + 2)
{
    mapping = mapHeadings(m_headings);
}

int ClientImport::dataRowCount() const
{
    return int(m_rows.size());
}

QList<ImportProblem> ClientImport::check() const
{
    return plan(*DM1->ADOConnection1).problems;
}

ClientImport::Plan ClientImport::plan(data::Connection &connection) const
{
    const QList<ImportField> &fields = importFields();
    const data::Table &clientTable = *data::Schema::table(QStringLiteral("ClientData"));
    const data::Table &contactTable = *data::Schema::table(QStringLiteral("LinkMan"));
    QStringList clientColumns;
    for (int field : mapping) {
        if (field >= 0 && fields.at(field).target == ImportField::Client)
            clientColumns << fields.at(field).column;
    }
    Plan plan;
    plan.clientColumns = clientColumns;
    if (!clientColumns.contains(QLatin1String("CoName"))) {
        plan.problems.append({m_firstRowNumber - 1, QStringLiteral("没有对应“公司名称”的列")});
        return plan;
    }

    // What the database holds now.
    QHash<QString, ExistingClient> clients;
    QHash<QString, QString> clientOfId;
    {
        QStringList select = {QStringLiteral("\"Num\""), QStringLiteral("\"ID\"")};
        for (const QString &c : clientColumns)
            select << Dialect::quote(c);
        QSqlQuery q = connection.exec(QStringLiteral("SELECT %1 FROM \"ClientData\"").arg(select.join(QLatin1Char(','))));
        while (q.next()) {
            ExistingClient client{q.value(0).toInt(), {}};
            for (int i = 0; i < clientColumns.size(); ++i)
                client.values.insert(clientColumns.at(i), q.value(i + 2));
            const QString name = client.values.value(QStringLiteral("CoName")).toString();
            if (const QString id = q.value(1).toString(); !id.isEmpty())
                clientOfId.insert(id, name);
            clients.insert(name, client);
        }
    }
    QSet<QString> regions;
    QSet<std::pair<QString, QString>> areas;
    QSet<QString> areaNames;
    {
        QSqlQuery q = connection.exec(QStringLiteral("SELECT \"所属区域\" FROM \"所在区域\""));
        while (q.next())
            regions.insert(q.value(0).toString());
        q = connection.exec(QStringLiteral("SELECT \"所属区域\", \"地区名称\" FROM \"销售区域\""));
        while (q.next()) {
            areas.insert({q.value(0).toString(), q.value(1).toString()});
            areaNames.insert(q.value(1).toString());
        }
    }
    QSet<std::pair<QString, QString>> categoryItems;
    {
        QSqlQuery q = connection.exec(QStringLiteral("SELECT \"Sorts\", \"Items\" FROM \"Sort\""));
        while (q.next())
            categoryItems.insert({q.value(0).toString(), q.value(1).toString()});
    }

    QHash<QString, int> companyIndex;
    QHash<QString, std::pair<QString, int>> idInSheet; // ID -> company, row
    const auto noteCategory = [&](const QString &category, const QString &item) {
        if (!item.isEmpty() && !categoryItems.contains({category, item})) {
            categoryItems.insert({category, item});
            plan.newCategories.append({category, item});
        }
    };

    for (int r = 0; r < m_rows.size(); ++r) {
        const QStringList &cells = m_rows.at(r);
        const int rowNumber = m_firstRowNumber + r;
        QHash<QString, QVariant> client;
        ContactCard contact;
        bool hasContactData = false;
        bool empty = true;
        bool named = false;
        QStringList reasons;
        for (int c = 0; c < mapping.size(); ++c) {
            const int field = mapping.at(c);
            const QString text = cells.value(c).trimmed();
            if (!text.isEmpty())
                empty = false;
            if (field < 0 || text.isEmpty())
                continue;
            const ImportField &f = fields.at(field);
            const bool toClient = f.target == ImportField::Client;
            if (toClient && f.column == QLatin1String("CoName"))
                named = true; // too long, perhaps, but not empty
            const Converted value = convert(f, *(toClient ? clientTable : contactTable).column(f.column), text);
            if (!value.problem.isEmpty()) {
                reasons << value.problem;
                continue;
            }
            if (toClient) {
                client.insert(f.column, value.value);
            } else {
                setContactValue(contact, f.column, value.value);
                hasContactData = true;
            }
        }
        if (empty)
            continue;
        const QString name = client.value(QStringLiteral("CoName")).toString();
        if (!named)
            reasons.prepend(QStringLiteral("公司名称为空"));
        if (hasContactData && contact.name.isEmpty())
            reasons << QStringLiteral("有联系人资料但没有联系人姓名");

        const QString region = client.value(QStringLiteral("Area")).toString();
        const QString area = client.value(QStringLiteral("Region")).toString();
        std::pair<QString, QString> regionToAdd, areaToAdd;
        if (!region.isEmpty() && !regions.contains(region)) {
            if (createMissingAreas)
                regionToAdd = {region, QString()};
            else
                reasons << QStringLiteral("所属区域“%1”不存在").arg(region);
        }
        if (!area.isEmpty()) {
            const bool known = region.isEmpty() ? areaNames.contains(area) : areas.contains({region, area});
            if (!known && region.isEmpty())
                reasons << QStringLiteral("地区“%1”不存在，也没有所属区域可以归入").arg(area);
            else if (!known && !createMissingAreas)
                reasons << QStringLiteral("地区“%1”不在所属区域“%2”中").arg(area, region);
            else if (!known)
                areaToAdd = {region, area};
        }

        const QString id = client.value(QStringLiteral("ID")).toString();
        if (!id.isEmpty() && !name.isEmpty()) {
            if (const auto owner = clientOfId.constFind(id); owner != clientOfId.constEnd() && *owner != name)
                reasons << QStringLiteral("代号“%1”已属于客户“%2”").arg(id, *owner);
            else if (const auto earlier = idInSheet.constFind(id); earlier != idInSheet.constEnd() && earlier->first != name)
                reasons << QStringLiteral("代号“%1”与第 %2 行重复").arg(id).arg(earlier->second);
        }

        if (!reasons.isEmpty()) {
            plan.problems.append({rowNumber, reasons.join(QStringLiteral("；"))});
            continue;
        }
        auto index = companyIndex.constFind(name);
        if (index == companyIndex.constEnd()) {
            Plan::Company company{name, client, {}, {}};
            if (const auto found = clients.constFind(name); found != clients.constEnd())
                company.existing = *found;
            index = companyIndex.insert(name, int(plan.companies.size()));
            plan.companies.append(company);
        }
        if (!contact.name.isEmpty())
            plan.companies[*index].contacts.append(contact);
        // A client left out files none of its values anywhere.
        if (plan.companies.at(*index).existing && duplicates == DuplicateMode::Skip)
            continue;
        if (!regionToAdd.first.isEmpty()) {
            regions.insert(region);
            plan.newAreas.append(regionToAdd);
        }
        if (!areaToAdd.second.isEmpty()) {
            areas.insert(areaToAdd);
            areaNames.insert(area);
            plan.newAreas.append(areaToAdd);
        }
        if (!id.isEmpty())
            idInSheet.insert(id, {name, rowNumber});
        noteCategory(kClientTypes, client.value(QStringLiteral("ClientTypes")).toString());
        noteCategory(kDuties, contact.title);
        noteCategory(kBranches, contact.department);
    }
    return plan;
}

namespace {

// The columns of `values` to write over `existing` in the given mode.
QStringList columnsToUpdate(DuplicateMode mode, const QHash<QString, QVariant> &values, const ExistingClient &existing)
{
    QStringList columns;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.key() == QLatin1String("CoName"))
            continue;
        const QVariant old = existing.values.value(it.key());
        const bool write = mode == DuplicateMode::Overwrite ? old != it.value() : isEmptyValue(old);
        if (write)
            columns << it.key();
    }
    columns.sort();
    return columns;
}

// New clients through one prepared INSERT of every mapped column.
class ClientInserter
{
public:
    ClientInserter(data::Connection &connection, QStringList columns)
        : m_connection(connection)
        , m_columns(std::move(columns))
        , m_insert(connection.database())
    {
        QStringList quoted;
        for (const QString &column : m_columns)
            quoted << Dialect::quote(column);
        if (!m_insert.prepare(QStringLiteral("INSERT INTO \"ClientData\" (%1) VALUES (%2)")
                                  .arg(quoted.join(QLatin1Char(',')),
                                       QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')))))
            throw data::Error(connection.errorMessage(m_insert.lastError()));
    }

    void insert(const QHash<QString, QVariant> &values)
    {
        for (int i = 0; i < m_columns.size(); ++i)
            m_insert.bindValue(i, m_connection.dialect().toDatabase(values.value(m_columns.at(i))));
        // Another workstation's client of the same name fails here, on the unique index.
        if (!m_insert.exec())
            throw data::Error(m_connection.errorMessage(m_insert.lastError()));
    }

private:
    data::Connection &m_connection;
    QStringList m_columns;
    QSqlQuery m_insert;
};

void updateClient(data::Connection &connection, int number, const QStringList &columns,
                  const QHash<QString, QVariant> &values)
{
    QStringList assignments;
    data::NamedValues bound = {{QStringLiteral("num"), number}};
    for (const QString &column : columns) {
        assignments << QStringLiteral("%1 = :%2").arg(Dialect::quote(column), column);
        bound.append({column, values.value(column)});
    }
    connection
        .exec(QStringLiteral("UPDATE \"ClientData\" SET %1 WHERE \"Num\" = :num").arg(assignments.join(QLatin1Char(','))),
              bound)
        .finish();
}

QStringListModel *categoryList(const QString &category)
{
    if (category == kClientTypes)
        return DM1->ClientTypeItems;
    return category == kDuties ? DM1->DutyItems : DM1->BranchItems;
}

} // namespace

ImportSummary ClientImport::run(const std::function<bool(int, int)> &progress)
{
    data::Connection &connection = *DM1->ADOConnection1;
    ImportSummary summary;
    data::Transaction transaction(connection);
    // Planned inside the transaction, so that duplicates are judged against
    // what is there now, not what was there when the user looked.
    const Plan p = plan(connection);
    summary.problems = p.problems;
    if (p.companies.isEmpty())
        return summary; // nothing to write, and no row to write it with
    for (const auto &[region, area] : p.newAreas) {
        fileRegionArea(connection, region, area);
        summary.areasAdded << (area.isEmpty() ? region : region + QStringLiteral(" / ") + area);
    }
    for (const auto &[category, item] : p.newCategories) {
        TestDataType(item, category, categoryList(category));
        summary.categoriesAdded << category + QStringLiteral("：") + item;
    }
    const int total = int(p.companies.size());
    ClientInserter clients(connection, p.clientColumns);
    ContactFiler contacts(connection);
    QStringList withContacts;
    for (const Plan::Company &company : p.companies) {
        if (!company.contacts.isEmpty())
            withContacts << company.name;
    }
    contacts.readNames(withContacts);
    for (int i = 0; i < total; ++i) {
        if (progress && i % 100 == 0 && !progress(i, total))
            throw ImportCancelled();
        const Plan::Company &company = p.companies.at(i);
        if (!company.existing) {
            clients.insert(company.values);
            ++summary.clientsAdded;
        } else if (duplicates == DuplicateMode::Skip) {
            ++summary.clientsSkipped;
            summary.contactsSkipped += int(company.contacts.size());
            continue;
        } else if (const QStringList columns = columnsToUpdate(duplicates, company.values, *company.existing);
                   !columns.isEmpty()) {
            updateClient(connection, company.existing->number, columns, company.values);
            ++summary.clientsUpdated;
        } else {
            ++summary.clientsSkipped; // nothing to change
        }
        if (!company.contacts.isEmpty()) {
            const ContactImport filed = contacts.file(company.name, company.contacts);
            summary.contactsAdded += filed.added;
            summary.contactsSkipped += int(filed.skipped.size());
        }
    }
    if (progress && !progress(total, total))
        throw ImportCancelled();
    transaction.commit();
    return summary;
}

void ClientImport::refreshDataModule()
{
    for (data::Dataset *d : {DM1->ADODataSet1, DM1->ADODataSet2, DM1->LinkManList, DM1->ADOTable1, DM1->ADODataSet3,
                             DM1->ADOSort}) {
        if (d->isActive())
            d->requery();
    }
    DM1->UpdateAreaList();
    DM1->LoadSortData();
}
