#include "SheetFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

// An .xlsx workbook is a zip of XML parts: the workbook names its sheets and
// points at their parts through its relations; cells hold numbers, indexes
// into the shared strings, or inline text; styles say which numbers are dates.

namespace {

using Parts = QHash<QString, QByteArray>;

using Archive = std::unique_ptr<archive, decltype(&archive_read_free)>;

Archive openZip(const QString &path)
{
    Archive a(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 1 << 16) != ARCHIVE_OK)
        return Archive(nullptr, archive_read_free);
    return a;
}

// Calls `consume` with the entries of the zip that `wanted` accepts, block by
// block; false when the file is no zip or is damaged.
bool readZip(const QString &path, const std::function<bool(const QString &)> &wanted,
             const std::function<void(const QString &, QByteArrayView)> &consume)
{
    const Archive a = openZip(path);
    if (!a)
        return false;
    archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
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
    return status == ARCHIVE_EOF;
}

// The small XML parts of the workbook; the worksheets, which hold the bulk,
// are streamed from the zip when one is read.
bool unzip(const QString &path, Parts &parts)
{
    return readZip(
        path,
        [](const QString &name) {
            return !name.startsWith(QLatin1String("xl/worksheets/"))
                && (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels")));
        },
        [&parts](const QString &name, QByteArrayView block) { parts[name].append(block); });
}

struct SheetRef
{
    QString name;
    QString part;
};

QList<SheetRef> sheetsOf(const Parts &parts)
{
    QHash<QString, QString> targets;
    QXmlStreamReader rels(parts.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")) {
            QString target = rels.attributes().value(QLatin1String("Target")).toString();
            target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(), target);
        }
    }
    QList<SheetRef> sheets;
    QXmlStreamReader workbook(parts.value(QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == QLatin1String("sheet")) {
            QString id;
            for (const QXmlStreamAttribute &attribute : workbook.attributes()) {
                if (attribute.name() == QLatin1String("id"))
                    id = attribute.value().toString();
            }
            sheets.append({workbook.attributes().value(QLatin1String("name")).toString(), targets.value(id)});
        }
    }
    return sheets;
}

QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    bool phonetic = false; // the reading aid of East Asian text is not the text
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("si"))
                current.clear();
            else if (reader.name() == QLatin1String("rPh"))
                phonetic = true;
            else if (reader.name() == QLatin1String("t") && !phonetic)
                current += reader.readElementText();
        } else if (reader.isEndElement()) {
            if (reader.name() == QLatin1String("si"))
                strings << current;
            else if (reader.name() == QLatin1String("rPh"))
                phonetic = false;
        }
    }
    return strings;
}

enum class NumberKind { Plain, Date, Time, DateTime };

NumberKind kindOfFormatCode(QString code)
{
    static const QRegularExpression quotedOrBracketed(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\."));
    code.remove(quotedOrBracketed);
    code = code.toLower();
    const bool date = code.contains(QLatin1Char('y')) || code.contains(QLatin1Char('d'));
    const bool time = code.contains(QLatin1Char('h')) || code.contains(QLatin1Char('s'));
    if (date && time)
        return NumberKind::DateTime;
    return date ? NumberKind::Date : time ? NumberKind::Time : NumberKind::Plain;
}

NumberKind kindOfBuiltInFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return NumberKind::Date;
    if (id == 22)
        return NumberKind::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return NumberKind::Time;
    return NumberKind::Plain;
}

// The kind of number of each cell style, by its index.
QList<NumberKind> styleKinds(const QByteArray &xml)
{
    QHash<int, NumberKind> custom;
    QList<NumberKind> kinds;
    QXmlStreamReader reader(xml);
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QXmlStreamAttributes a = reader.attributes();
            if (reader.name() == QLatin1String("numFmt"))
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                              kindOfFormatCode(a.value(QLatin1String("formatCode")).toString()));
            else if (reader.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && reader.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                kinds << custom.value(id, kindOfBuiltInFormat(id));
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return kinds;
}

// A number as a person would type it: no exponent for a phone number, no
// binary noise after the fifteenth digit.
QString numberText(const QString &raw)
{
    bool ok = false;
    const double value = raw.toDouble(&ok);
    if (!ok)
        return raw;
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString numberAs(NumberKind kind, const QString &raw)
{
    bool ok = false;
    const double value = raw.toDouble(&ok);
    if (!ok || kind == NumberKind::Plain)
        return numberText(raw);
    const QDateTime start(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime moment = start.addMSecs(qint64(std::llround(value * 86400000.0)));
    switch (kind) {
    case NumberKind::Date:
        return moment.date().toString(QStringLiteral("yyyy-MM-dd"));
    case NumberKind::Time:
        return moment.time().toString(QStringLiteral("HH:mm:ss"));
    default:
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
}

// "BC12" -> (row 11, column 54), both from 0; (-1, -1) when it is no reference.
std::pair<int, int> cellPosition(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i)
        column = column * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1);
    bool ok = false;
    const int row = reference.mid(i).toInt(&ok);
    if (i == 0 || !ok || row < 1)
        return {-1, -1};
    return {row - 1, column - 1};
}

void putCell(QList<QStringList> &rows, int row, int column, const QString &value)
{
    while (rows.size() <= row)
        rows.append(QStringList());
    QStringList &cells = rows[row];
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = value;
}

struct Merge
{
    std::pair<int, int> from, to;
};

// Reads the cells of a worksheet into `rows` as its XML comes in; a merged
// range shows its value in every cell it covers, as the user sees it.
class WorksheetReader
{
public:
    WorksheetReader(const QStringList &strings, const QList<NumberKind> &styles, QList<QStringList> &rows)
        : m_strings(strings)
        , m_styles(styles)
        , m_rows(rows)
    {
    }

    void feed(QByteArrayView block)
    {
        m_reader.addData(block.toByteArray());
        while (m_problem.isEmpty() && !m_reader.atEnd()) {
            m_reader.readNext();
            if (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                return; // the rest comes with the next block
            if (m_reader.hasError())
                m_problem = m_reader.errorString();
            else
                take();
        }
    }

    // Empty when the whole sheet was read.
    QString finish()
    {
        if (m_problem.isEmpty() && m_reader.hasError())
            m_problem = m_reader.errorString();
        if (m_problem.isEmpty())
            fillMerges();
        return m_problem;
    }

private:
    void take()
    {
        if (m_reader.isCharacters()) {
            if (m_collecting)
                m_value += m_reader.text();
        } else if (m_reader.isStartElement()) {
            start();
        } else if (m_reader.isEndElement()) {
            const QStringView name = m_reader.name();
            if (name == QLatin1String("v") || name == QLatin1String("t"))
                m_collecting = false;
            else if (name == QLatin1String("rPh"))
                m_phonetic = false;
            else if (name == QLatin1String("c"))
                endCell();
        }
    }

    void start()
    {
        const QStringView name = m_reader.name();
        const QXmlStreamAttributes a = m_reader.attributes();
        if (name == QLatin1String("row")) {
            m_row = a.hasAttribute(QLatin1String("r")) ? a.value(QLatin1String("r")).toInt() - 1 : m_nextRow;
            m_nextRow = m_row + 1;
            m_column = 0;
        } else if (name == QLatin1String("c")) {
            m_inCell = true;
            if (a.hasAttribute(QLatin1String("r"))) {
                const auto [r, c] = cellPosition(a.value(QLatin1String("r")));
                if (r < 0)
                    m_problem = QStringLiteral("单元格位置“%1”无效").arg(a.value(QLatin1String("r")));
                m_column = c;
            }
            m_type = a.value(QLatin1String("t")).toString();
            m_kind = m_styles.value(a.value(QLatin1String("s")).toInt(), NumberKind::Plain);
            m_value.clear();
        } else if (m_inCell && name == QLatin1String("v")) {
            m_value.clear(); // a formula's cached value, not its text
            m_collecting = true;
        } else if (m_inCell && name == QLatin1String("t")) {
            m_collecting = !m_phonetic; // inline text; its reading aid is not the text
        } else if (m_inCell && name == QLatin1String("rPh")) {
            m_phonetic = true;
        } else if (name == QLatin1String("mergeCell")) {
            const QStringList ends = a.value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
            if (ends.size() == 2)
                m_merges.append({cellPosition(ends.at(0)), cellPosition(ends.at(1))});
        }
    }

    void endCell()
    {
        QString text;
        if (m_type == QLatin1String("s"))
            text = m_strings.value(m_value.toInt());
        else if (m_type == QLatin1String("b"))
            text = m_value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        else if (m_type.isEmpty() || m_type == QLatin1String("n"))
            text = m_value.isEmpty() ? m_value : numberAs(m_kind, m_value);
        else
            text = m_value; // str (a formula's text), inlineStr, e (an error such as #N/A)
        if (!text.isEmpty() && m_row >= 0 && m_column >= 0)
            putCell(m_rows, m_row, m_column, text);
        ++m_column;
        m_inCell = false;
    }

    // A range is filled only where the sheet has cells: a merge of whole
    // columns must not make a million rows.
    void fillMerges()
    {
        int columns = 0;
        for (const QStringList &cells : m_rows)
            columns = std::max(columns, int(cells.size()));
        for (const Merge &m : m_merges) {
            if (m.from.first < 0 || m.to.first < m.from.first || m.to.second < m.from.second)
                continue;
            const QString text = m_rows.value(m.from.first).value(m.from.second);
            const int lastRow = std::min(m.to.first, int(m_rows.size()) - 1);
            const int lastColumn = std::min(m.to.second, columns - 1);
            for (int r = m.from.first; r <= lastRow; ++r) {
                for (int c = m.from.second; c <= lastColumn; ++c) {
                    if (r != m.from.first || c != m.from.second)
                        putCell(m_rows, r, c, text);
                }
            }
        }
    }

    const QStringList &m_strings;
    const QList<NumberKind> &m_styles;
    QList<QStringList> &m_rows;
    QXmlStreamReader m_reader;
    QList<Merge> m_merges;
    QString m_problem;
    int m_nextRow = 0;
    int m_row = 0;
    int m_column = 0;
    QString m_type;
    NumberKind m_kind = NumberKind::Plain;
    QString m_value;
    bool m_inCell = false;
    bool m_collecting = false;
    bool m_phonetic = false;
};

} // namespace

SheetFile readXlsxFile(const QString &path, int sheet)
{
    SheetFile file;
    const QString name = QFileInfo(path).fileName();
    Parts parts;
    if (!unzip(path, parts) || !parts.contains(QStringLiteral("xl/workbook.xml"))) {
        file.error = QStringLiteral("文件“%1”不是 Excel 工作簿（.xlsx），或者已经损坏。").arg(name);
        return file;
    }
    const QList<SheetRef> sheets = sheetsOf(parts);
    for (const SheetRef &s : sheets)
        file.sheetNames << s.name;
    if (sheets.isEmpty() || sheet < 0 || sheet >= sheets.size()) {
        file.error = QStringLiteral("工作簿“%1”中没有可读取的工作表。").arg(name);
        return file;
    }
    const QStringList strings = sharedStrings(parts.take(QStringLiteral("xl/sharedStrings.xml")));
    const QList<NumberKind> styles = styleKinds(parts.value(QStringLiteral("xl/styles.xml")));
    WorksheetReader worksheet(strings, styles, file.rows);
    const QString part = sheets.at(sheet).part;
    bool found = false;
    const bool read = readZip(
        path, [&part](const QString &name) { return name == part; },
        [&](const QString &, QByteArrayView block) {
            found = true;
            worksheet.feed(block);
        });
    if (!found) {
        file.error = QStringLiteral("工作簿“%1”中没有可读取的工作表。").arg(name);
        return file;
    }
    const QString problem = read ? worksheet.finish() : QStringLiteral("文件已经损坏");
    if (!problem.isEmpty()) {
        file.rows.clear();
        file.error = QStringLiteral("工作表“%1”无法读取：%2").arg(sheets.at(sheet).name, problem);
    } else if (file.rows.isEmpty()) {
        file.error = QStringLiteral("工作表“%1”中没有任何内容。").arg(sheets.at(sheet).name);
    }
    return file;
}
