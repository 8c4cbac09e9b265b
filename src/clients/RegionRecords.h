#pragma once

#include <QString>

namespace data {
class Connection;
}

// The writes of the sales regions that touch both region tables: a region
// goes with its areas, and a renamed region keeps them.

// Deletes the current region of ADOTable1 with its areas, in one transaction.
// A new row not yet written is only dropped; a pending change of a stored row
// is dropped first, so that the areas deleted are those of the stored name.
// False, with nothing deleted, when the areas could not be deleted (ClearData
// has said so); a failed delete of the region row undoes the areas' delete
// and is thrown (data::Error).
bool deleteCurrentRegion();

// Makes every write of a renamed region in ADOTable1 file its areas under the
// new name, in the row's own transaction.
void installRegionRename();

// Files a new region (`area` empty) or a new area under `region`, as the
// region window would: a row of 所在区域 or of 销售区域. The caller knows
// that it is missing; throws data::Error.
void fileRegionArea(data::Connection &connection, const QString &region, const QString &area);
