/*
 * Packs one plain backup file into a single-entry zip with libarchive and extracts one named entry
 * back to disk. moveIntoArchive writes to a ".part" file and syncs it. It then reads it back and
 * compares the size and SHA-256 with what was written, moves it to the archive name, and only then
 * deletes the plain file. extractEntry scans every entry, refuses the archive if any name could
 * leave the folder, and writes only the first regular entry with the wanted name, through
 * libarchive's disk writer with secure flags. Every failure throws data::Error with a user-facing
 * message, and the partial or target file is removed first. The unique_ptr deleters free the
 * libarchive handles on every exit path.
 */
#include "BackupArchive.h"

#include "Error.h"
#include "FileSafety.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace maintenance {

namespace {

// 1 MiB: the read and write buffer size and the block size given to the readers.
constexpr qint64 kChunk = 1 << 20;

struct ReadDeleter
{
    void operator()(archive *a) const { archive_read_free(a); }
};
struct WriteDeleter
{
    void operator()(archive *a) const { archive_write_free(a); }
};
struct EntryDeleter
{
    void operator()(archive_entry *e) const { archive_entry_free(e); }
};
using ReadArchive = std::unique_ptr<archive, ReadDeleter>;
using WriteArchive = std::unique_ptr<archive, WriteDeleter>;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString archiveError(archive *a)
{
    const char *text = archive_error_string(a);
    // Used when libarchive has no error text of its own.
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("未知错误");
}

QString entryName(archive_entry *entry)
{
    // The UTF-8 name is preferred, then the raw name in the local encoding, then an empty string.
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    const char *raw = archive_entry_pathname(entry);
    return raw ? QString::fromLocal8Bit(raw) : QString();
}

// A name that would write outside the folder it is unpacked into.
bool escapesFolder(const QString &name)
{
    // Both separators are checked. For example, "C:x", "/x" and "a\\..\\b" escape, while "a/..b"
    // does not, because "..b" is not "..".
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        drive.match(name).hasMatch())
        return true;
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return parts.contains(QStringLiteral(".."));
}

struct PackedEntry
{
    qint64 size = 0;
    QByteArray checksum;
};

// Writes the archive with `plain` as its one entry; returns what went in.
PackedEntry writeArchive(const QString &plain, const QString &target, int level)
{
    QFile source(plain);
    if (!source.open(QIODevice::ReadOnly))
        throw data::Error(
            QStringLiteral("无法读取备份文件“%1”：%2").arg(shown(plain), source.errorString()));

    WriteArchive out(archive_write_new());
    archive_write_set_format_zip(out.get());
    const int deflate = deflateLevel(level);
    int set = archive_write_set_format_option(out.get(), "zip", "compression",
                                              deflate == 0 ? "store" : "deflate");
    if (set == ARCHIVE_OK && deflate > 0)
        set = archive_write_set_format_option(out.get(), "zip", "compression-level",
                                              QByteArray::number(deflate).constData());
    if (set != ARCHIVE_OK)
        throw data::Error(QStringLiteral("无法设置压缩方式：%1").arg(archiveError(out.get())));
    if (archive_write_open_filename(out.get(), QFile::encodeName(target).constData()) != ARCHIVE_OK)
        throw data::Error(
            QStringLiteral("无法建立压缩文件“%1”：%2").arg(shown(target), archiveError(out.get())));

    const QFileInfo info(plain);
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), info.fileName().toUtf8().constData());
    // The entry's size is taken from the file before it is read, and the header goes in first.
    archive_entry_set_size(entry.get(), info.size());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_mtime(entry.get(), info.lastModified().toSecsSinceEpoch(), 0);
    if (archive_write_header(out.get(), entry.get()) != ARCHIVE_OK)
        throw data::Error(
            QStringLiteral("无法写入压缩文件“%1”：%2").arg(shown(target), archiveError(out.get())));

    PackedEntry packed;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The buffer is left uninitialised; only the bytes actually read are hashed and written.
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(buffer.data(), kChunk);
        if (read < 0)
            throw data::Error(
                QStringLiteral("无法读取备份文件“%1”：%2").arg(shown(plain), source.errorString()));
        if (read == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), read));
        packed.size += read;
        // A short write counts as a failure, just like a negative one.
        if (archive_write_data(out.get(), buffer.constData(), size_t(read)) != read)
            throw data::Error(QStringLiteral("无法写入压缩文件“%1”：%2")
                                  .arg(shown(target), archiveError(out.get())));
    }
    // Closing writes the rest and the directory; a full disk shows here at the latest.
    if (archive_write_close(out.get()) != ARCHIVE_OK)
        throw data::Error(
            QStringLiteral("无法写入压缩文件“%1”：%2").arg(shown(target), archiveError(out.get())));
    // The checksum covers exactly the bytes that went into the entry.
    packed.checksum = hash.result();
    return packed;
}

// Reads the archive as a restore would and compares its one entry with what went in.
void verifyArchive(const QString &path, const QString &name, const PackedEntry &expected)
{
    ReadArchive in(archive_read_new());
    archive_read_support_format_zip(in.get());
    if (archive_read_open_filename(in.get(), QFile::encodeName(path).constData(), kChunk) !=
        ARCHIVE_OK)
        throw data::Error(
            QStringLiteral("无法读回压缩文件“%1”：%2").arg(shown(path), archiveError(in.get())));
    archive_entry *entry = nullptr;
    // The first entry must exist and carry the plain file's name, without its folder.
    if (archive_read_next_header(in.get(), &entry) != ARCHIVE_OK || entryName(entry) != name)
        throw data::Error(QStringLiteral("压缩文件“%1”读回时不含“%2”。").arg(shown(path), name));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 size = 0;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const la_ssize_t read = archive_read_data(in.get(), buffer.data(), size_t(buffer.size()));
        if (read < 0)
            throw data::Error(QStringLiteral("压缩文件“%1”读回出错：%2")
                                  .arg(shown(path), archiveError(in.get())));
        if (read == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), read));
        size += read;
    }
    // Both the byte count and the SHA-256 must match what writeArchive recorded.
    if (size != expected.size || hash.result() != expected.checksum)
        throw data::Error(
            QStringLiteral("压缩文件“%1”读回的内容与备份文件不符。").arg(shown(path)));
    // Anything other than end of archive after the one entry means extra content.
    if (archive_read_next_header(in.get(), &entry) != ARCHIVE_EOF)
        throw data::Error(QStringLiteral("压缩文件“%1”读回时多出了内容。").arg(shown(path)));
}

} // namespace

int deflateLevel(int level)
{
    // Settings level to deflate level, after clamping to 0-5. For example, 2 gives 3, 7 becomes 5
    // and gives 9, and -1 becomes 0 and gives store.
    static constexpr int levels[] = {0, 1, 3, 6, 8, 9};
    return levels[qBound(0, level, 5)];
}

void moveIntoArchive(const QString &plain, const QString &archive, int level)
{
    // The archive name is reached only through replaceFile, after the read-back has passed.
    const QString partial = archive + QStringLiteral(".part");
    try {
        const PackedEntry packed = writeArchive(plain, partial, level);
        syncFile(partial);
        verifyArchive(partial, QFileInfo(plain).fileName(), packed);
        replaceFile(partial, archive);
    } catch (...) {
        // Any exception removes the partial file and is rethrown unchanged.
        removeQuietly(partial);
        throw;
    }
    // At this point the archive is in place, so a failed delete leaves both files and throws.
    if (!QFile::remove(plain))
        throw data::Error(QStringLiteral("备份已压缩为“%1”，但无法删除未压缩的“%2”。")
                              .arg(shown(archive), shown(plain)));
}

void extractEntry(const QString &archivePath, const QString &wanted, const QString &target)
{
    ReadArchive in(archive_read_new());
    archive_read_support_format_zip(in.get());
    if (archive_read_open_filename(in.get(), QFile::encodeName(archivePath).constData(), kChunk) !=
        ARCHIVE_OK)
        throw data::Error(QStringLiteral("无法打开备份压缩文件“%1”：%2")
                              .arg(shown(archivePath), archiveError(in.get())));

    WriteArchive disk(archive_write_disk_new());
    // The target is a path of our own making; the flags keep the writer from
    // following a planted link or climbing out of it all the same.
    archive_write_disk_set_options(disk.get(), ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                   ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                   ARCHIVE_EXTRACT_UNLINK);
    // Written through the folder's real path: the secure flags refuse any link
    // on the way, also a harmless one above the program's folder.
    const QString folder = QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath();
    // canonicalFilePath is empty when the folder does not exist.
    if (folder.isEmpty())
        throw data::Error(
            QStringLiteral("找不到文件夹“%1”。").arg(shown(QFileInfo(target).absolutePath())));
    // diskTarget is used only for writing; messages and the cleanup use the target as given.
    const QString diskTarget = folder + QLatin1Char('/') + QFileInfo(target).fileName();
    bool found = false;
    try {
        for (;;) {
            archive_entry *entry = nullptr;
            const int status = archive_read_next_header(in.get(), &entry);
            if (status == ARCHIVE_EOF)
                break;
            // ARCHIVE_WARN and above are let through; only failed or fatal header reads throw.
            if (status < ARCHIVE_WARN)
                throw data::Error(QStringLiteral("备份压缩文件“%1”已损坏：%2")
                                      .arg(shown(archivePath), archiveError(in.get())));
            const QString name = entryName(entry);
            // The check runs on every entry before matching, so a bad name after the wanted entry
            // still refuses the archive, and the catch then removes the target.
            if (escapesFolder(name))
                throw data::Error(
                    QStringLiteral("备份压缩文件“%1”含有指向备份文件夹以外的路径“%2”，已拒绝解压。")
                        .arg(shown(archivePath), name));
            // Later duplicates of the wanted name, other names and non-regular entries are
            // skipped, but their names are still checked.
            if (found || name != wanted || archive_entry_filetype(entry) != AE_IFREG)
                continue;
            found = true;
            std::unique_ptr<archive_entry, EntryDeleter> out(archive_entry_clone(entry));
            // The stored path is replaced by the disk target, and the file is written with
            // permissions 0600.
            archive_entry_set_pathname(out.get(), QFile::encodeName(diskTarget).constData());
            archive_entry_set_perm(out.get(), 0600);
            if (archive_write_header(disk.get(), out.get()) != ARCHIVE_OK)
                throw data::Error(QStringLiteral("无法写入“%1”：%2")
                                      .arg(shown(target), archiveError(disk.get())));
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            qint64 written = 0;
            for (;;) {
                const int read = archive_read_data_block(in.get(), &block, &size, &offset);
                if (read == ARCHIVE_EOF)
                    break;
                // A wrong checksum is only a warning to libarchive; for a backup it is damage.
                if (read != ARCHIVE_OK)
                    throw data::Error(QStringLiteral("备份压缩文件“%1”已损坏：%2")
                                          .arg(shown(archivePath), archiveError(in.get())));
                // Write warnings are tolerated; only failed or fatal results throw.
                if (archive_write_data_block(disk.get(), block, size, offset) < ARCHIVE_WARN)
                    throw data::Error(QStringLiteral("无法写入“%1”：%2")
                                          .arg(shown(target), archiveError(disk.get())));
                written += qint64(size);
            }
            if (archive_write_finish_entry(disk.get()) < ARCHIVE_WARN)
                throw data::Error(QStringLiteral("无法写入“%1”：%2")
                                      .arg(shown(target), archiveError(disk.get())));
            // The length check applies only when the header records a size.
            if (archive_entry_size_is_set(entry) && written != archive_entry_size(entry))
                throw data::Error(QStringLiteral("备份压缩文件“%1”中的“%2”不完整。")
                                      .arg(shown(archivePath), name));
        }
        if (!found)
            throw data::Error(QStringLiteral("备份压缩文件“%1”中没有备份文件“%2”。")
                                  .arg(shown(archivePath), wanted));
        if (archive_write_close(disk.get()) != ARCHIVE_OK)
            throw data::Error(
                QStringLiteral("无法写入“%1”：%2").arg(shown(target), archiveError(disk.get())));
    } catch (...) {
        // Freeing the disk writer first releases the file it holds, then the target is removed and
        // the exception rethrown.
        disk.reset();
        removeQuietly(target);
        throw;
    }
}

} // namespace maintenance
