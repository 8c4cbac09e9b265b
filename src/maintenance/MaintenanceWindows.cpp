/*
 * Creates the progress, backup and compaction windows with one owner; they live as long as this
 * holder.
 */
#include "MaintenanceWindows.h"

#include "BackUp.h"
#include "CompressData.h"
#include "progress.h"

MaintenanceWindows::MaintenanceWindows(QWidget *owner)
    : wait(std::make_unique<TWaitForm>(owner))
    , backUp(std::make_unique<TBackUpForm>(owner))
    , compress(std::make_unique<TCompressDataForm>(owner))
{}

MaintenanceWindows::~MaintenanceWindows() = default;
