/*
 * Counts live BackgroundWork objects in one atomic; isRunning is true while any exists.
 */
#include "BackgroundWork.h"

#include <atomic>

namespace {

std::atomic<int> running{0};

} // namespace

BackgroundWork::BackgroundWork()
{
    ++running;
}

BackgroundWork::~BackgroundWork()
{
    --running;
}

bool BackgroundWork::isRunning()
{
    return running.load() > 0;
}
