#pragma once

#include <QString>

// Backups packed one file to a zip archive with libarchive, in process.
namespace maintenance {

// The compression level of the settings (0 store ... 5 best) as a deflate
// level; 0 means the file is stored as it is.
int deflateLevel(int level);

// Packs `plain` into the new archive `archive` as its one entry (named as the
// file, without folder), then reads the archive back and compares the entry's
// size and checksum with the file. Only then is `plain` removed. Any failure
// leaves `plain` where it was, no archive behind, and throws data::Error.
void moveIntoArchive(const QString &plain, const QString &archive, int level);

// Writes the entry `entryName` of `archive` to the file `target` (replacing
// it), nothing else and nowhere else. An archive holding an entry with an
// absolute path or ".." is refused as a whole; an archive without the entry,
// or one that is damaged, throws data::Error and leaves no `target`.
void extractEntry(const QString &archive, const QString &entryName, const QString &target);

} // namespace maintenance
