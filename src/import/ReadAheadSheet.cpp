/*
 * Reads a sheet on its own thread and hands its rows to the caller's thread. The reading thread
 * fills batches of 256 rows and queues them under m_mutex, waiting while four are queued.
 * readRow() takes a whole batch at once and hands out its rows without the lock, and m_changed
 * wakes either side when the queue or m_stop changes.
 */
#include "ReadAheadSheet.h"

namespace {

constexpr qsizetype kBatchRows = 256;
constexpr std::size_t kWaitingBatches = 4;

} // namespace

ReadAheadSheet::ReadAheadSheet(SheetSource source)
    : m_thread([this, source = std::move(source)] { readAhead(source); })
{
}

ReadAheadSheet::~ReadAheadSheet()
{
    {
        const std::lock_guard lock(m_mutex);
        // The reading thread sees m_stop at its next wait, after the batch it is filling, and
        // returns.
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ReadAheadSheet::readAhead(const SheetSource &source)
{
    const std::unique_ptr<SheetReader> reader = openSheet(source);
    QList<QStringList> batch;
    batch.reserve(kBatchRows);
    QStringList row;
    bool more = true;
    while (more) {
        more = reader->next(row);
        if (more)
            batch.append(std::move(row));
        if (more && batch.size() < kBatchRows)
            continue;
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stop || m_batches.size() < kWaitingBatches; });
        if (m_stop)
            return;
        if (!batch.isEmpty())
            m_batches.push_back(std::exchange(batch, {}));
        if (!more) {
            // A short last batch is queued before m_ended is set, so readRow() reports the end
            // only once the queue is empty.
            m_ended = true;
            m_endError = reader->error();
        }
        lock.unlock();
        m_changed.notify_all();
        batch.reserve(kBatchRows);
    }
}

bool ReadAheadSheet::readRow(QStringList &row)
{
    if (m_next == m_handingOut.size()) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_batches.empty() || m_ended; });
        // The inner reader's error becomes this reader's through fail(), and a clean end returns
        // false.
        if (m_batches.empty())
            return m_endError.isEmpty() ? false : fail(m_endError);
        m_handingOut = std::move(m_batches.front());
        m_batches.pop_front();
        m_next = 0;
        lock.unlock();
        m_changed.notify_all();
    }
    row = std::move(m_handingOut[m_next++]);
    return true;
}
