/*
 * Checks import rows against the database and against the rows accepted before them, and builds an
 * ImportPlan for the writing pass. The constructor loads the clients, regions, areas and category
 * items, and check() must then be called once per row in sheet order, with takePlan() after the
 * last row. A rejected row becomes one problem with all its reasons joined. An accepted row adds
 * its new regions, areas, categories and codes to the plan and to the in-memory sets, so later
 * rows treat them as existing and nothing is planned twice.
 */
#include "ImportCheck.h"

#include "Connection.h"
#include "ImportRow.h"

#include <QSqlQuery>

ImportCheck::ImportCheck(data::Connection &connection, DuplicateMode duplicates, bool createMissingAreas)
    : m_duplicates(duplicates)
    , m_createMissingAreas(createMissingAreas)
{
    // A code goes into m_clientOfId only when it is not empty, so rows without a code never clash.
    // A company name stored twice keeps the Num of the last record read.
    QSqlQuery q = connection.exec(QStringLiteral("SELECT \"Num\", \"ID\", \"CoName\" FROM \"ClientData\""));
    while (q.next()) {
        const QString name = q.value(2).toString();
        if (const QString id = q.value(1).toString(); !id.isEmpty())
            m_clientOfId.insert(id, name);
        m_plan.existingClients.insert(name, q.value(0).toInt());
    }
    q = connection.exec(QStringLiteral("SELECT \"所属区域\" FROM \"所在区域\""));
    while (q.next())
        m_regions.insert(q.value(0).toString());
    // m_areas holds each (region, area) pair. m_areaNames holds the area names alone, for rows
    // that give no region.
    q = connection.exec(QStringLiteral("SELECT \"所属区域\", \"地区名称\" FROM \"销售区域\""));
    while (q.next()) {
        m_areas.insert({q.value(0).toString(), q.value(1).toString()});
        m_areaNames.insert(q.value(1).toString());
    }
    q = connection.exec(QStringLiteral("SELECT \"Sorts\", \"Items\" FROM \"Sort\""));
    while (q.next())
        m_categoryItems.insert({q.value(0).toString(), q.value(1).toString()});
}

void ImportCheck::check(int rowNumber, const ImportRow &row)
{
    if (row.empty)
        return;
    // Reasons the row brought with it come first, with a missing company name put at the very
    // front.
    QStringList reasons = row.reasons;
    if (!row.named)
        reasons.prepend(QStringLiteral("公司名称为空"));
    if (row.hasContactData && row.contact.name.isEmpty())
        reasons << QStringLiteral("有联系人资料但没有联系人姓名");

    const QString &region = row.region;
    const QString &area = row.area;
    std::pair<QString, QString> regionToAdd, areaToAdd;
    if (!region.isEmpty() && !m_regions.contains(region)) {
        if (m_createMissingAreas)
            regionToAdd = {region, QString()};
        else
            reasons << QStringLiteral("所属区域“%1”不存在").arg(region);
    }
    if (!area.isEmpty()) {
        // With a region, the area must be listed under that region; without one, the name only has
        // to exist under some region. Example: region "华东" is unknown and area "上海" is given, with
        // creation on. The region is planned, and since the pair ("华东", "上海") cannot be known
        // either, the area is planned too.
        const bool known = region.isEmpty() ? m_areaNames.contains(area) : m_areas.contains({region, area});
        if (!known && region.isEmpty())
            reasons << QStringLiteral("地区“%1”不存在，也没有所属区域可以归入").arg(area);
        else if (!known && !m_createMissingAreas)
            reasons << QStringLiteral("地区“%1”不在所属区域“%2”中").arg(area, region);
        else if (!known)
            areaToAdd = {region, area};
    }

    const QString &name = row.company;
    const QString &id = row.id;
    if (!id.isEmpty() && !name.isEmpty()) {
        // A code the database already gives to this same company name is accepted. A code used
        // earlier in the sheet is accepted only when that earlier row named this same company,
        // which the two m_companies indexes compare.
        if (const auto owner = m_clientOfId.constFind(id); owner != m_clientOfId.constEnd() && *owner != name)
            reasons << QStringLiteral("代号“%1”已属于客户“%2”").arg(id, *owner);
        else if (const auto earlier = m_idsInSheet.constFind(id);
                 earlier != m_idsInSheet.constEnd() && earlier->company != m_companies.value(name, -1))
            reasons << QStringLiteral("代号“%1”与第 %2 行重复").arg(id).arg(earlier->row);
    }

    // A rejected row records nothing, so a later row naming the same missing region, area or
    // category still plans it, once.
    if (!reasons.isEmpty()) {
        m_plan.problems.append({rowNumber, reasons.join(QStringLiteral("；"))});
        return;
    }
    // The company gets its index before the skip test, so m_plan.companies also counts existing
    // clients that are skipped.
    auto company = m_companies.constFind(name);
    if (company == m_companies.constEnd())
        company = m_companies.insert(name, m_plan.companies++);
    // A client left out files none of its values anywhere.
    if (m_duplicates == DuplicateMode::Skip && m_plan.existingClients.contains(name))
        return;
    // The planned region and area are applied to the sets only here, after the row has passed and
    // was not skipped.
    if (!regionToAdd.first.isEmpty()) {
        m_regions.insert(region);
        m_plan.newAreas.append(regionToAdd);
    }
    if (!areaToAdd.second.isEmpty()) {
        m_areas.insert(areaToAdd);
        m_areaNames.insert(area);
        m_plan.newAreas.append(areaToAdd);
    }
    if (!id.isEmpty())
        m_idsInSheet.insert(id, {*company, rowNumber});
    noteCategory(ImportCategories::clientTypes, row.clientType);
    noteCategory(ImportCategories::duties, row.contact.title);
    noteCategory(ImportCategories::branches, row.contact.department);
}

void ImportCheck::noteCategory(const QString &category, const QString &item)
{
    // The lookup covers items in the database and items already planned, so each new item is
    // appended to newCategories only once.
    if (!item.isEmpty() && !m_categoryItems.contains({category, item})) {
        m_categoryItems.insert({category, item});
        m_plan.newCategories.append({category, item});
    }
}
