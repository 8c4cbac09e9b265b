#pragma once

#include "ClientImport.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace data {
class Connection;
}
struct ImportRow;

// The categories of Sort that imported rows add to.
namespace ImportCategories {
inline const QString clientTypes = QStringLiteral("客户类型");
inline const QString duties = QStringLiteral("职务设置");
inline const QString branches = QStringLiteral("部门设置");
}

// What the checking pass leaves to the writing pass: besides the problems and
// what is to be added, a number per client there before.
struct ImportPlan
{
    QList<ImportProblem> problems; // by row
    QList<std::pair<QString, QString>> newAreas;      // region, area (empty area: the region alone)
    QList<std::pair<QString, QString>> newCategories; // category, item
    int companies = 0; // the clients the rows without problems name, each counted once
    QHash<QString, int> existingClients; // company name -> Num
};

// Checks the data rows one after the other, in the sheet's order, against
// what the database holds and against the rows before them. Of the rows it
// keeps only the companies and the codes seen.
class ImportCheck
{
public:
    // Reads the clients, regions, areas and categories there are now; throws
    // data::Error.
    ImportCheck(data::Connection &connection, DuplicateMode duplicates, bool createMissingAreas);

    void check(int rowNumber, const ImportRow &row);

    ImportPlan takePlan() { return std::move(m_plan); }

private:
    void noteCategory(const QString &category, const QString &item);

    struct IdUse
    {
        int company; // index in m_companies
        int row;     // the last row that gave it
    };

    DuplicateMode m_duplicates;
    bool m_createMissingAreas;
    ImportPlan m_plan;
    QHash<QString, QString> m_clientOfId; // of the clients there
    QSet<QString> m_regions;
    QSet<std::pair<QString, QString>> m_areas;
    QSet<QString> m_areaNames;
    QSet<std::pair<QString, QString>> m_categoryItems;
    QHash<QString, int> m_companies; // company name -> index, in the order of their first row
    QHash<QString, IdUse> m_idsInSheet;
};
