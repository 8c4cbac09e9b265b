/*
 * Wraps the POSIX calls that make a file change last, an fsync of a file or folder and an atomic
 * rename, and turns each failure into a data::Error naming the path and the system's reason.
 */
#include "FileSafety.h"

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace maintenance {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void syncDescriptorOf(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw data::Error(
            QStringLiteral("无法打开“%1”：%2").arg(QDir::toNativeSeparators(path), systemError()));
    const int synced = ::fsync(fd);
    // The message is taken before close, because close may change errno.
    const QString error = synced == 0 ? QString() : systemError();
    ::close(fd);
    if (synced != 0)
        throw data::Error(
            QStringLiteral("无法将“%1”写入磁盘：%2").arg(QDir::toNativeSeparators(path), error));
}

} // namespace

void syncFile(const QString &path)
{
    syncDescriptorOf(path, O_RDONLY);
}

void replaceFile(const QString &from, const QString &to)
{
    // QFile::rename refuses an existing target; rename(2) replaces it atomically.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw data::Error(
            QStringLiteral("无法将“%1”改名为“%2”：%3")
                .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), systemError()));
    // O_DIRECTORY opens the folder itself, so the fsync flushes its entries, the new name
    // included.
    syncDescriptorOf(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
}

void removeQuietly(const QString &path)
{
    QFile::remove(path);
}

} // namespace maintenance
