/*
 * Saves the record's pending batch, then refreshes that record's row in an active list by its Num.
 */
#include "SavedRecord.h"

#include "Dataset.h"

void saveAndShowInList(data::Dataset *record, data::Dataset *list)
{
    record->updateBatch();
    if (list->isActive())
        list->refreshRecord(QStringLiteral("Num"), record->fieldByName(QStringLiteral("Num")).value());
}
