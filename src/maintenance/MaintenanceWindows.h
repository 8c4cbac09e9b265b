#pragma once

#include <memory>

class QWidget;
class TBackUpForm;
class TCompressDataForm;
class TWaitForm;

// The maintenance windows, created once for the whole run: the progress
// window of the worker, the backup window and the compaction window.
struct MaintenanceWindows
{
    explicit MaintenanceWindows(QWidget *owner);
    ~MaintenanceWindows();

    std::unique_ptr<TWaitForm> wait;
    std::unique_ptr<TBackUpForm> backUp;
    std::unique_ptr<TCompressDataForm> compress;
};
