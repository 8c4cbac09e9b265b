#pragma once

#include <QByteArray>
#include <QFile>

// A text file read in pieces that each end between two characters, so that
// every piece decodes on its own, in UTF-8 as in GB18030: a byte below 0x30
// is never part of a longer character in either, and a piece ends after one.
// A line without such a byte stays in one piece, however long.
class TextPieces
{
public:
    // Reads `file` from where it stands.
    explicit TextPieces(QFile &file, qsizetype blockSize = 1 << 16);

    // The next piece; false at the end of the file or when it cannot be read
    // (failed() then).
    bool next(QByteArray &piece);
    bool failed() const { return m_failed; }

private:
    QFile &m_file;
    QByteArray m_rest; // read, but after the last safe end
    qsizetype m_blockSize;
    bool m_failed = false;
};
