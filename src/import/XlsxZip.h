#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct archive;

// The parts of an .xlsx workbook, which is a zip file, read through libarchive
// as they are inflated: no part needs to be whole in memory.

// Calls `consume` with the data of the entries that `wanted` accepts, block
// by block; false when the file is no zip or is damaged.
bool readZipEntries(const QString &path, const std::function<bool(const QString &)> &wanted,
                    const std::function<void(const QString &, QByteArrayView)> &consume);

// One entry of a zip file, read block by block.
class ZipEntryReader
{
public:
    enum class Status { Reading, NoZip, NoEntry, AtEnd, Damaged };

    ZipEntryReader(const QString &path, const QString &entry);
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader &) = delete;
    ZipEntryReader &operator=(const ZipEntryReader &) = delete;

    // The next block of the entry, valid until the next call; false at its
    // end, and when it cannot be read (status() says which).
    bool read(QByteArrayView &block);
    Status status() const { return m_status; }

private:
    std::unique_ptr<archive, int (*)(archive *)> m_archive;
    QByteArray m_buffer;
    Status m_status = Status::Reading;
};
