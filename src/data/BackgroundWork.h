#pragma once

// Work on another thread that the user waits for (a backup, a restore, a
// compaction). While it runs nothing else may query the database from the
// user-interface thread: the appointment reminder and the other timers ask
// here first and skip their turn.
class BackgroundWork
{
public:
    // Marks the work as running for the scope's life.
    BackgroundWork();
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork &) = delete;
    BackgroundWork &operator=(const BackgroundWork &) = delete;

    static bool isRunning();
};
