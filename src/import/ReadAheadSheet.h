#pragma once

#include "SheetReader.h"

#include <QList>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// A sheet read in a thread of its own, some hundred rows ahead of the row
// handed out: inflating and parsing a large workbook takes about as long as
// checking or filing its rows, so the two overlap. Only a bounded number of
// rows wait, so the memory stays what it is for any length of sheet.
class ReadAheadSheet final : public SheetReader
{
public:
    // Opens and reads the sheet in the thread.
    explicit ReadAheadSheet(SheetSource source);
    // Stops the reading where it is.
    ~ReadAheadSheet() override;
    ReadAheadSheet(const ReadAheadSheet &) = delete;
    ReadAheadSheet &operator=(const ReadAheadSheet &) = delete;

protected:
    bool readRow(QStringList &row) override;
    // The sheet's own reader says it, as its error.
    QString nothingInIt() const override { return {}; }

private:
    void readAhead(const SheetSource &source);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QList<QStringList>> m_batches; // read, waiting to be handed out
    bool m_ended = false;                     // all of the sheet that can be read is in m_batches
    QString m_endError;
    bool m_stop = false;
    QList<QStringList> m_handingOut; // taken from m_batches, by the reading thread no more
    qsizetype m_next = 0;
    std::thread m_thread; // last: it starts once the members it uses are there
};
