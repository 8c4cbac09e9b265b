/*
 * Reads the file a block at a time and returns each block cut just after its last byte below 0x30,
 * carrying the remainder into the next piece.
 */
#include "TextPieces.h"

TextPieces::TextPieces(QFile &file, qsizetype blockSize)
    : m_file(file)
    , m_blockSize(blockSize)
{
}

bool TextPieces::next(QByteArray &piece)
{
    while (!m_failed) {
        QByteArray block = m_file.read(m_blockSize);
        if (block.isEmpty()) {
            m_failed = m_file.error() != QFileDevice::NoError;
            piece = std::exchange(m_rest, QByteArray());
            return !m_failed && !piece.isEmpty();
        }
        qsizetype end = block.size();
        // Example: the block "ab,cd" gives the piece "ab," and keeps "cd". A block with no such
        // byte is kept whole and the next one is appended.
        while (end > 0 && uchar(block.at(end - 1)) >= 0x30)
            --end;
        if (end == 0) {
            m_rest += block;
            continue;
        }
        piece = m_rest + block.first(end);
        m_rest = block.mid(end);
        return true;
    }
    return false;
}
