/*
 * Reads this process's memory lines from the Linux /proc files and restarts the kernel's peak
 * counter. Neither function throws: each returns a neutral value when the file cannot be used.
 */
#include "BenchMemory.h"

#include <QByteArray>
#include <QFile>
#include <QList>

double residentMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A matching line reads like "VmRSS:   12345 kB"; the first word after the key is in
        // kibibytes, so 12345 becomes about 12.1.
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
