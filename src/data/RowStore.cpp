/*
 * Keeps a dataset's cells as one kind byte and one 64-bit payload per cell, in arrays that grow by
 * m_columns cells per appended row. Booleans, integers, doubles, Julian days, times and local
 * date-times live in the payload itself. Texts are copied into shared chunks as Latin-1 or UTF-16,
 * and the payload packs where they sit; any other value goes into m_others, and the payload holds
 * its index. A kNull bit on the kind marks a null that keeps its type. value() rebuilds QVariants,
 * while the comparison, equality and sort-key methods read texts and numbers in place where the
 * kinds allow.
 */
#include "RowStore.h"

#include "DatasetInternal.h"

#include <QDateTime>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace data::detail {

namespace {

// Small texts share chunks that grow from 4 KB to 128 KB; a text that does
// not fit that gets a chunk of its own.
constexpr size_t kFirstChunk = 4096;
// Packed text references use 22 bits for the chunk, 17 for the offset and 24 for the size in
// characters, which these three limits match.
constexpr size_t kLargestChunk = size_t(1) << 17; // offsets have 17 bits
constexpr size_t kMaxTextSize = (size_t(1) << 24) - 1;
constexpr size_t kMaxChunks = size_t(1) << 22;

// Bit 0 is the Latin-1 flag, bits 1 to 24 the size, 25 to 41 the offset and 42 to 63 the chunk:
// chunk 3, offset 100 and size 5 in Latin-1 pack as (3 << 42) | (100 << 25) | (5 << 1) | 1.
quint64 packText(quint32 chunk, quint32 offset, quint32 size, bool latin1)
{
    return (quint64(chunk) << 42) | (quint64(offset) << 25) | (quint64(size) << 1) | quint64(latin1);
}

// Such a text takes one byte per character instead of two; "é" (U+00E9) still qualifies.
bool fitsLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// Makes the unsigned order of the bits follow the numeric order: 1.0 (0x3FF0…) becomes 0xBFF0…,
// above every negative, -1.0 (0xBFF0…) becomes 0x400F…, and -2.0 becomes 0x3FFF…, below it.
quint64 orderedBits(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Negative numbers flip whole, positive ones only their sign.
    return (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
}

bool isNullValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Nulls sort before every value and equal each other; numeric and Boolean types compare as
// doubles, the rest by their text in UTF-16 code-unit order.
int compareVariants(const QVariant &a, const QVariant &b, ColumnType type)
{
    const bool aNull = isNullValue(a);
    const bool bNull = isNullValue(b);
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::AutoNumber:
    case ColumnType::Decimal:
    case ColumnType::Boolean: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case ColumnType::Date:
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    case ColumnType::Time:
        return a.toTime() < b.toTime() ? -1 : (b.toTime() < a.toTime() ? 1 : 0);
    case ColumnType::DateTime:
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    default:
        return a.toString().compare(b.toString());
    }
}

int sign(int compared)
{
    return compared < 0 ? -1 : (compared > 0 ? 1 : 0);
}

template<typename T>
int compareNumbers(T x, T y)
{
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace

// Swapping with empty vectors gives back their memory, which clear() alone would keep; an
// m_current of size_t(-1) means no chunk takes small texts yet.
void RowStore::reset(int columns)
{
    m_columns = columns;
    m_rows = 0;
    m_kinds.clear();
    m_payloads.clear();
    std::vector<QVariant>().swap(m_others);
    std::vector<std::unique_ptr<char[]>>().swap(m_chunks);
    std::vector<size_t>().swap(m_chunkSizes);
    m_current = size_t(-1);
    m_currentUsed = 0;
}

void RowStore::reserve(size_t rows)
{
    m_kinds.reserve(rows * size_t(m_columns));
    m_payloads.reserve(rows * size_t(m_columns));
}

void RowStore::squeeze()
{
    m_kinds.squeeze();
    m_payloads.squeeze();
    m_others.shrink_to_fit();
}

// The new cells are Invalid with payload 0, so they read as an invalid QVariant until set; the
// return is the new row's index.
size_t RowStore::appendRow()
{
    m_kinds.resize(m_kinds.size() + size_t(m_columns), quint8(Invalid));
    m_payloads.resize(m_payloads.size() + size_t(m_columns), 0);
    return m_rows++;
}

// Only the row's Other values are released; its text bytes stay in their chunks and its m_others
// slots stay until reset.
void RowStore::removeLastRow()
{
    if (m_rows == 0)
        return;
    for (int c = 0; c < m_columns; ++c)
        releaseOther(cell(m_rows - 1, c));
    --m_rows;
    m_kinds.resize(m_rows * size_t(m_columns), quint8(Invalid));
    m_payloads.resize(m_rows * size_t(m_columns), 0);
}

void RowStore::releaseOther(size_t at)
{
    // The slot stays (others point past it); only its value goes.
    if ((m_kinds[at] & ~kNull) == Other)
        m_others[m_payloads[at]] = QVariant();
}

// A replaced Other value is released here; the bytes of a replaced text stay in their chunk.
void RowStore::setCell(size_t at, quint8 kind, quint64 payload)
{
    releaseOther(at);
    m_kinds[at] = kind;
    m_payloads[at] = payload;
}

// Takes bytes from the current chunk, starting at the next multiple of alignment (used 5,
// alignment 2: start 6), and records chunk and offset in ref. Otherwise it returns nullptr once
// the chunk count would reach kMaxChunks, or opens a chunk: allocations over 32 KB get one of
// their own, while smaller ones get a new current chunk twice the size of the last, from 4 KB up
// to 128 KB, leaving the old chunk's tail unused.
char *RowStore::allocate(size_t bytes, size_t alignment, TextRef &ref)
{
    if (m_current != size_t(-1)) {
        const size_t start = (m_currentUsed + alignment - 1) / alignment * alignment;
        if (start + bytes <= m_chunkSizes[m_current]) {
            m_currentUsed = start + bytes;
            ref.chunk = quint32(m_current);
            ref.offset = quint32(start);
            return m_chunks[m_current].get() + start;
        }
    }
    if (m_chunks.size() + 1 >= kMaxChunks)
        return nullptr;
    if (bytes > kLargestChunk / 4) {
        // A long text: a chunk of its own, and small texts keep their chunk.
        m_chunks.push_back(std::make_unique_for_overwrite<char[]>(bytes));
        m_chunkSizes.push_back(bytes);
        ref.chunk = quint32(m_chunks.size() - 1);
        ref.offset = 0;
        return m_chunks.back().get();
    }
    const size_t previous = m_current == size_t(-1) ? 0 : m_chunkSizes[m_current];
    const size_t size = std::clamp(previous * 2, kFirstChunk, kLargestChunk);
    m_chunks.push_back(std::make_unique_for_overwrite<char[]>(size));
    m_chunkSizes.push_back(size);
    m_current = m_chunks.size() - 1;
    m_currentUsed = bytes;
    ref.chunk = quint32(m_current);
    ref.offset = 0;
    return m_chunks[m_current].get();
}

// Gives back the unused tail only when the allocation lies in the current chunk; a text in a chunk
// of its own keeps its whole chunk.
void RowStore::shrinkLastAllocation(const TextRef &ref, size_t usedBytes)
{
    if (ref.chunk == m_current)
        m_currentUsed = ref.offset + usedBytes;
}

void RowStore::storeText(size_t at, const TextRef &ref)
{
    setCell(at, Text, packText(ref.chunk, ref.offset, ref.size, ref.latin1));
}

void RowStore::setText(size_t row, int column, QStringView text)
{
    const size_t at = cell(row, column);
    if (size_t(text.size()) > kMaxTextSize) {
        setValue(row, column, QVariant(text.toString()));
        return;
    }
    // One byte per character when all fit Latin-1, else two bytes aligned to 2 for UTF-16: "abc"
    // takes 3 bytes, "中文" takes 4.
    TextRef ref{0, 0, quint32(text.size()), fitsLatin1(text)};
    const size_t bytes = ref.latin1 ? size_t(text.size()) : size_t(text.size()) * 2;
    char *target = allocate(bytes, ref.latin1 ? 1 : 2, ref);
    // With no chunk left, the text is kept as a QString in m_others.
    if (!target) {
        setCell(at, Other, m_others.size());
        m_others.emplace_back(text.toString());
        return;
    }
    if (ref.latin1) {
        for (qsizetype i = 0; i < text.size(); ++i)
            target[i] = char(text[i].unicode());
    } else {
        std::memcpy(target, text.utf16(), bytes);
    }
    storeText(at, ref);
}

void RowStore::setUtf8(size_t row, int column, const char *utf8, qsizetype size)
{
    // ASCII is also Latin-1, so such input is copied byte for byte.
    const bool ascii = std::all_of(utf8, utf8 + size, [](char c) { return uchar(c) < 0x80; });
    if (ascii && size_t(size) <= kMaxTextSize) {
        TextRef ref{0, 0, quint32(size), true};
        if (char *target = allocate(size_t(size), 1, ref)) {
            std::memcpy(target, utf8, size_t(size));
            storeText(cell(row, column), ref);
            return;
        }
    }
    if (!ascii && size_t(size) <= kMaxTextSize) {
        // At most one UTF-16 unit per byte; what is not used is given back.
        TextRef ref{0, 0, 0, false};
        // UTF-8 never needs fewer bytes than the UTF-16 units it decodes to, so size * 2 bytes is
        // room enough: "中" is 3 bytes, reserves 6, uses 2 and gives back 4. Non-ASCII input is
        // kept as UTF-16 even when Latin-1 would fit.
        if (char *target = allocate(size_t(size) * 2, 2, ref)) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
            auto *begin = reinterpret_cast<QChar *>(target);
            QChar *end = decoder.appendToBuffer(begin, QByteArrayView(utf8, size));
            ref.size = quint32(end - begin);
            shrinkLastAllocation(ref, size_t(ref.size) * 2);
            storeText(cell(row, column), ref);
            return;
        }
    }
    // Longer texts, or texts no chunk can take, go through a QString.
    setValue(row, column, QVariant(QString::fromUtf8(utf8, size)));
}

RowStore::TextSpan RowStore::span(size_t at) const
{
    // Unpacks the fields laid out by packText; the masks are 17 and 24 bits wide.
    const quint64 p = m_payloads[at];
    return {m_chunks[size_t(p >> 42)].get() + ((p >> 25) & 0x1ffff), qsizetype((p >> 1) & 0xffffff),
            bool(p & 1)};
}

QAnyStringView RowStore::text(size_t at) const
{
    // A view straight into the chunk, with no copy; it stays valid until reset frees the chunks.
    const TextSpan s = span(at);
    if (s.latin1)
        return QLatin1StringView(s.data, s.size);
    return QStringView(reinterpret_cast<const char16_t *>(s.data), s.size);
}

void RowStore::setValue(size_t row, int column, const QVariant &value)
{
    const size_t at = cell(row, column);
    if (!value.isValid()) {
        setCell(at, Invalid, 0);
        return;
    }
    // A null variant keeps its type: its kind gains kNull and its payload is 0, so value() returns
    // a null of the same type.
    const bool null = value.isNull();
    quint8 kind = Other;
    quint64 payload = 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
        kind = Bool;
        payload = value.toBool();
        break;
    case QMetaType::Int:
        kind = Int;
        // Stored sign-extended, so Int and LongLong payloads compare alike as signed 64-bit
        // numbers.
        payload = quint64(qint64(value.toInt()));
        break;
    case QMetaType::UInt:
        kind = UInt;
        payload = value.toUInt();
        break;
    case QMetaType::LongLong:
        kind = LongLong;
        payload = quint64(value.toLongLong());
        break;
    case QMetaType::ULongLong:
        kind = ULongLong;
        payload = value.toULongLong();
        break;
    case QMetaType::Double: {
        kind = Double;
        const double d = value.toDouble();
        std::memcpy(&payload, &d, sizeof payload);
        break;
    }
    case QMetaType::QString: {
        const QString *s = static_cast<const QString *>(value.constData());
        if (null) {
            kind = Text;
        } else if (!s->isNull()) {
            setText(row, column, *s);
            return;
        }
        break; // a null QString in a valid variant stays as it is
    }
    case QMetaType::QDate:
        kind = Date;
        payload = quint64(value.toDate().toJulianDay());
        break;
    case QMetaType::QTime:
        // An invalid, non-null time has no millisecond count and is kept whole in m_others.
        if (null || value.toTime().isValid()) {
            kind = Time;
            payload = quint64(value.toTime().msecsSinceStartOfDay());
        }
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Only local date-times are packed, because value() rebuilds them with fromMSecsSinceEpoch
        // in local time; a UTC or offset date-time goes to m_others so that its time spec
        // survives.
        if (null || (dt.isValid() && dt.timeSpec() == Qt::LocalTime)) {
            kind = DateTime;
            payload = null ? 0 : quint64(dt.toMSecsSinceEpoch());
        }
        break;
    }
    default:
        break;
    }
    if (kind == Other) {
        setCell(at, Other, m_others.size());
        m_others.push_back(value);
        return;
    }
    setCell(at, null ? quint8(kind | kNull) : kind, null ? 0 : payload);
}

QVariant RowStore::value(size_t row, int column) const
{
    const size_t at = cell(row, column);
    const quint8 kind = m_kinds[at];
    const quint64 p = m_payloads[at];
    if (kind & kNull) {
        switch (kind & ~kNull) {
        case Bool: return QVariant(QMetaType::fromType<bool>());
        case Int: return QVariant(QMetaType::fromType<int>());
        case UInt: return QVariant(QMetaType::fromType<uint>());
        case LongLong: return QVariant(QMetaType::fromType<qlonglong>());
        case ULongLong: return QVariant(QMetaType::fromType<qulonglong>());
        case Double: return QVariant(QMetaType::fromType<double>());
        case Text: return QVariant(QMetaType::fromType<QString>());
        case Date: return QVariant(QMetaType::fromType<QDate>());
        case Time: return QVariant(QMetaType::fromType<QTime>());
        case DateTime: return QVariant(QMetaType::fromType<QDateTime>());
        default: return m_others[p];
        }
    }
    switch (kind) {
    case Invalid: return QVariant();
    case Bool: return QVariant(p != 0);
    case Int: return QVariant(int(qint64(p)));
    case UInt: return QVariant(uint(p));
    case LongLong: return QVariant(qlonglong(p));
    case ULongLong: return QVariant(qulonglong(p));
    case Double: {
        double d;
        std::memcpy(&d, &p, sizeof d);
        return QVariant(d);
    }
    // A text cell is copied into a new QString on every read.
    case Text: return QVariant(text(at).toString());
    case Date: return QVariant(QDate::fromJulianDay(qint64(p)));
    case Time: return QVariant(QTime::fromMSecsSinceStartOfDay(int(p)));
    case DateTime: return QVariant(QDateTime::fromMSecsSinceEpoch(qint64(p)));
    default: return m_others[p];
    }
}

std::vector<QVariant> RowStore::row(size_t row) const
{
    std::vector<QVariant> values;
    values.reserve(size_t(m_columns));
    for (int c = 0; c < m_columns; ++c)
        values.push_back(value(row, c));
    return values;
}

void RowStore::setRow(size_t row, const QVariant *values)
{
    for (int c = 0; c < m_columns; ++c)
        setValue(row, c, values[c]);
}

bool RowStore::isNull(size_t row, int column) const
{
    const size_t at = cell(row, column);
    const quint8 kind = m_kinds[at];
    // Null means no value set, a typed null, or an Other value that is invalid or null.
    if (kind == Invalid || (kind & kNull))
        return true;
    return kind == Other && isNullValue(m_others[m_payloads[at]]);
}

bool RowStore::isBlank(size_t row, int column) const
{
    if (isNull(row, column))
        return true;
    const size_t at = cell(row, column);
    // An empty text counts as blank whether it sits in a chunk or as a QString in m_others.
    if (holdsText(at))
        return span(at).size == 0;
    return m_kinds[at] == Other && m_others[m_payloads[at]].typeId() == QMetaType::QString
        && m_others[m_payloads[at]].toString().isEmpty();
}

bool RowStore::sameCells(size_t a, size_t b, int column) const
{
    const size_t x = cell(a, column);
    const size_t y = cell(b, column);
    // Two chunk texts compare directly, even when one is Latin-1 and the other UTF-16.
    if (holdsText(x) && holdsText(y))
        return QAnyStringView::equal(text(x), text(y));
    return sameValue(value(a, column), value(b, column));
}

bool RowStore::equals(size_t row, int column, const QVariant &value) const
{
    const size_t at = cell(row, column);
    // Spares copying the stored text into a QString when comparing with a non-null string.
    if (holdsText(at) && value.typeId() == QMetaType::QString && !value.isNull())
        return QAnyStringView::equal(text(at), *static_cast<const QString *>(value.constData()));
    return sameValue(this->value(row, column), value);
}

int RowStore::compare(size_t a, size_t b, int column, ColumnType type) const
{
    const size_t x = cell(a, column);
    const size_t y = cell(b, column);
    const quint8 kx = m_kinds[x];
    const quint8 ky = m_kinds[y];
    // The fast path needs both cells of the same kind and a column type that orders that kind as
    // stored; typed nulls, doubles, Booleans, date-times and mixed kinds fall to compareVariants,
    // where nulls sort first.
    if (kx == ky) {
        // The common cases read in place: a sort makes millions of comparisons.
        const quint64 px = m_payloads[x];
        const quint64 py = m_payloads[y];
        switch (kx) {
        case Text:
            // Text in a numeric, temporal or Boolean column is not compared as text: "10" and "9"
            // go through compareVariants and compare as 10 > 9, not "10" < "9".
            if (!isNumericType(type) && !isTemporalType(type) && type != ColumnType::Boolean)
                return sign(QAnyStringView::compare(text(x), text(y)));
            break;
        case Int:
        case LongLong:
            if (isNumericType(type) || type == ColumnType::Boolean)
                return compareNumbers(qint64(px), qint64(py));
            break;
        case Date:
            if (type == ColumnType::Date)
                return compareNumbers(qint64(px), qint64(py));
            break;
        case Time:
            if (type == ColumnType::Time)
                return compareNumbers(px, py);
            break;
        default:
            break;
        }
    }
    return sign(compareVariants(value(a, column), value(b, column), type));
}

// A 128-bit prefix key, high half first, for ordering by a column of `type`. Numbers, dates and
// date-times map to ordered double bits, and times to their milliseconds. Other types map to their
// first eight UTF-16 units, four per half at 16 bits each, padded with 0, so "ab" gives high
// 0x0061006200000000 and low 0. Texts alike in their first eight units get equal keys.
RowStore::OrderKey RowStore::orderKey(size_t row, int column, ColumnType type) const
{
    const size_t at = cell(row, column);
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::AutoNumber:
    case ColumnType::Decimal:
    case ColumnType::Boolean:
        return {orderedBits(value(row, column).toDouble()), 0};
    case ColumnType::Date:
        // Read straight from the payload when stored as a Date, else through the value's
        // conversion.
        return {orderedBits(double(m_kinds[at] == Date ? qint64(m_payloads[at])
                                                       : value(row, column).toDate().toJulianDay())),
                0};
    case ColumnType::Time:
        return {m_kinds[at] == Time ? m_payloads[at] : quint64(value(row, column).toTime().msecsSinceStartOfDay()),
                0};
    case ColumnType::DateTime:
        return {orderedBits(double(value(row, column).toDateTime().toMSecsSinceEpoch())), 0};
    default:
        break;
    }
    OrderKey key;
    const auto add = [&key](qsizetype i, char16_t unit) {
        quint64 &half = i < 4 ? key.high : key.low;
        half = (half << 16) | unit;
    };
    if (holdsText(at)) {
        const TextSpan s = span(at);
        for (qsizetype i = 0; i < 8; ++i) {
            char16_t unit = 0;
            if (i < s.size && s.latin1)
                unit = uchar(s.data[i]);
            else if (i < s.size)
                std::memcpy(&unit, s.data + 2 * i, sizeof unit);
            add(i, unit);
        }
        return key;
    }
    // Values not held as chunk text are keyed by their QString form.
    const QString text = value(row, column).toString();
    for (qsizetype i = 0; i < 8; ++i)
        add(i, i < text.size() ? text.at(i).unicode() : 0);
    return key;
}

} // namespace data::detail
