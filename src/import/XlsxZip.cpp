/*
 * Reads zip entries through libarchive in two ways: readZipEntries() walks every header once and
 * streams the entries a filter accepts to a callback, while ZipEntryReader opens its own handle,
 * stops at one named entry and then hands out its data block by block from one reused buffer. Both
 * open through openZip(), which gives a null handle when the file cannot be opened as a zip.
 */
#include "XlsxZip.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

namespace {

constexpr int kBlockSize = 1 << 16;

using Archive = std::unique_ptr<archive, int (*)(archive *)>;

Archive openZip(const QString &path)
{
    // archive_read_free is the deleter, so the handle is freed on every return, the failed open
    // included.
    Archive a(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), kBlockSize) != ARCHIVE_OK)
        return Archive(nullptr, archive_read_free);
    return a;
}

} // namespace

bool readZipEntries(const QString &path, const std::function<bool(const QString &)> &wanted,
                    const std::function<void(const QString &, QByteArrayView)> &consume)
{
    const Archive a = openZip(path);
    if (!a)
        return false;
    archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    QByteArray buffer(kBlockSize, Qt::Uninitialized);
    while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        if (!wanted(name))
            continue;
        la_ssize_t n = 0;
        while ((n = archive_read_data(a.get(), buffer.data(), size_t(buffer.size()))) > 0)
            consume(name, QByteArrayView(buffer.constData(), n));
        if (n < 0)
            return false;
    }
    // Only ARCHIVE_EOF after the last header means the whole zip was read; any other status counts
    // as damage.
    return status == ARCHIVE_EOF;
}

ZipEntryReader::ZipEntryReader(const QString &path, const QString &entry)
    : m_archive(openZip(path))
    , m_buffer(kBlockSize, Qt::Uninitialized)
{
    if (!m_archive) {
        m_status = Status::NoZip;
        return;
    }
    archive_entry *header = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(m_archive.get(), &header)) == ARCHIVE_OK) {
        if (QString::fromUtf8(archive_entry_pathname(header)) == entry)
            return;
    }
    m_status = status == ARCHIVE_EOF ? Status::NoEntry : Status::Damaged;
}

ZipEntryReader::~ZipEntryReader() = default;

bool ZipEntryReader::read(QByteArrayView &block)
{
    if (m_status != Status::Reading)
        return false;
    const la_ssize_t n = archive_read_data(m_archive.get(), m_buffer.data(), size_t(m_buffer.size()));
    if (n > 0) {
        block = QByteArrayView(m_buffer.constData(), n);
        return true;
    }
    // Zero bytes is the entry's end, a negative count damage; either way the status leaves
    // Reading, so later calls return false at once.
    m_status = n == 0 ? Status::AtEnd : Status::Damaged;
    return false;
}
