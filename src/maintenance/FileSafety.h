#pragma once

#include <QString>

// Small file steps that must not lose data on the way: a file made under a
// temporary name becomes the real one in one rename, after it reached the disk.
namespace maintenance {

// Flushes a written file to the disk; throws data::Error naming it.
void syncFile(const QString &path);
// Renames `from` over `to` in one step (replacing `to`), then syncs the
// folder so that the new name survives a power cut. Throws data::Error.
void replaceFile(const QString &from, const QString &to);
// Removes a file of our own that did not come to be; a missing file is fine.
void removeQuietly(const QString &path);

} // namespace maintenance
