/*
 * Keeps the two region tables in step through DM1. The current region of ADOTable1 is deleted
 * together with its rows in 销售区域, a renamed region's rows there follow its new name, and
 * fileRegionArea adds a row to either table. In installRegionRename, beforeEdit saves the name as
 * read into a shared string, which beforeWrite compares with the name being written.
 */
#include "RegionRecords.h"

#include "ClientRecords.h"
#include "DM.h"

#include <memory>

using data::Dataset;

namespace {

const QString kRegions = QStringLiteral("所在区域");
const QString kAreas = QStringLiteral("销售区域");
const QString kRegion = QStringLiteral("所属区域");

} // namespace

bool deleteCurrentRegion()
{
    Dataset *regions = DM1->ADOTable1;
    // A row being inserted is only cancelled, since no area row has been filed under it.
    if (regions->state() == data::DatasetState::Insert) {
        regions->cancel();
        return true;
    }
    // For example, a region edited from A to B but not saved has A's areas deleted, not B's.
    regions->cancel();
    const QString region = regions->fieldByName(kRegion).asString();
    data::Transaction transaction(*DM1->ADOConnection1);
    // ClearData has already reported its failure; returning here skips the commit.
    if (!ClearData(kAreas, kRegion, region))
        return false;
    regions->deleteRow();
    transaction.commit();
    return true;
}

void installRegionRename()
{
    // The name as it was read, kept when the row starts being edited.
    auto oldName = std::make_shared<QString>();
    DM1->ADOTable1->beforeEdit = [oldName](Dataset &regions) {
        *oldName = regions.fieldByName(kRegion).asString();
    };
    DM1->ADOTable1->beforeWrite = [oldName](Dataset &regions) {
        if (regions.state() != data::DatasetState::Edit)
            return;
        const QString newName = regions.fieldByName(kRegion).asString();
        // An unchanged name, or a write that is not an edit, changes nothing in 销售区域.
        if (newName == *oldName)
            return;
        DM1->ADOConnection1
            ->exec(QStringLiteral("UPDATE %1 SET %2 = :new WHERE %2 = :old")
                       .arg(data::Dialect::quote(kAreas), data::Dialect::quote(kRegion)),
                   {{QStringLiteral("new"), newName}, {QStringLiteral("old"), *oldName}})
            .finish();
    };
}

void fileRegionArea(data::Connection &connection, const QString &region, const QString &area)
{
    // An empty area means a region row alone, in 所在区域.
    if (area.isEmpty()) {
        connection
            .exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (:region)")
                      .arg(data::Dialect::quote(kRegions), data::Dialect::quote(kRegion)),
                  {{QStringLiteral("region"), region}})
            .finish();
        return;
    }
    connection
        .exec(QStringLiteral("INSERT INTO %1 (%2, \"地区名称\") VALUES (:region, :area)")
                  .arg(data::Dialect::quote(kAreas), data::Dialect::quote(kRegion)),
              {{QStringLiteral("region"), region}, {QStringLiteral("area"), area}})
        .finish();
}
