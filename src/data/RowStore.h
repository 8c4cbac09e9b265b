#pragma once

#include "PodArray.h"
#include "Schema.h"

#include <QAnyStringView>
#include <QVariant>

#include <memory>
#include <vector>

namespace data::detail {

// The rows a dataset holds, packed: a list of 400 000 contacts must not cost
// a QVariant (32 bytes and often a heap block) per cell. Each cell is a kind
// byte and eight bytes of value; texts live in shared chunks, one byte per
// character when every character fits in Latin-1 and two otherwise. A value
// comes back as the QVariant that was stored: same type, same null-ness.
//
// Rows are addressed by their index in the store, columns by their index;
// rows are only appended or, the last one, removed.
class RowStore
{
public:
    RowStore() = default;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;
    RowStore(RowStore &&) noexcept = default;
    RowStore &operator=(RowStore &&) noexcept = default;

    // No rows, `columns` columns; the memory of earlier rows is given back.
    void reset(int columns);
    int columnCount() const { return m_columns; }
    size_t rowCount() const { return m_rows; }
    // Room for so many rows without growing; squeeze() gives spare room back.
    void reserve(size_t rows);
    void squeeze();

    size_t appendRow(); // its cells hold invalid values
    void removeLastRow();

    QVariant value(size_t row, int column) const;
    void setValue(size_t row, int column, const QVariant &value);
    // A text cell from UTF-8 or UTF-16, without a QString in between.
    void setUtf8(size_t row, int column, const char *utf8, qsizetype size);
    void setText(size_t row, int column, QStringView text);

    std::vector<QVariant> row(size_t row) const;
    void setRow(size_t row, const QVariant *values); // columnCount() values

    bool isNull(size_t row, int column) const; // invalid or null
    bool isBlank(size_t row, int column) const; // invalid, null or an empty text
    // Two cells of a column equal as values compare (two NULLs are equal).
    bool sameCells(size_t a, size_t b, int column) const;
    // Equal as two values compare in the dataset (two NULLs are equal).
    bool equals(size_t row, int column, const QVariant &value) const;
    // Order of two cells of a column as the column's type orders them; NULL first.
    int compare(size_t a, size_t b, int column, ColumnType type) const;
    // 128 bits whose order is the cell's order (a text by its first eight
    // characters, enough for codes such as "KH000001" that share a prefix):
    // equal keys tell nothing, different keys decide.
    struct OrderKey
    {
        quint64 high = 0;
        quint64 low = 0;
        friend auto operator<=>(const OrderKey &, const OrderKey &) = default;
    };
    OrderKey orderKey(size_t row, int column, ColumnType type) const;

private:
    enum Kind : quint8 {
        Invalid,
        Bool,
        Int,
        UInt,
        LongLong,
        ULongLong,
        Double,
        Text,
        Date,
        Time,
        DateTime,
        Other, // kept as a QVariant aside
    };
    static constexpr quint8 kNull = 0x80; // a typed NULL of the kind

    struct TextRef
    {
        quint32 chunk;
        quint32 offset; // in bytes
        quint32 size;   // in characters
        bool latin1;
    };

    struct TextSpan
    {
        const char *data;
        qsizetype size; // in characters
        bool latin1;
    };

    size_t cell(size_t row, int column) const { return row * size_t(m_columns) + size_t(column); }
    void setCell(size_t at, quint8 kind, quint64 payload);
    void releaseOther(size_t at);
    TextSpan span(size_t at) const;
    QAnyStringView text(size_t at) const;
    bool holdsText(size_t at) const { return m_kinds[at] == Text; }
    // Room for `bytes` bytes aligned to `alignment`; where it is goes to `ref`.
    char *allocate(size_t bytes, size_t alignment, TextRef &ref);
    void storeText(size_t at, const TextRef &ref);
    void shrinkLastAllocation(const TextRef &ref, size_t usedBytes);

    int m_columns = 0;
    size_t m_rows = 0;
    PodArray<quint8> m_kinds;     // row-major
    PodArray<quint64> m_payloads; // row-major
    std::vector<QVariant> m_others;

    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::vector<size_t> m_chunkSizes;
    size_t m_current = size_t(-1); // the chunk small texts go to
    size_t m_currentUsed = 0;
};

} // namespace data::detail
