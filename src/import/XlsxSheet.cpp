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
#include <memory>

// An .xlsx workbook is a zip of XML parts: the workbook names its sheets and
// points at their parts through its relations; cells hold numbers, indexes
// into the shared strings, or inline text; styles say which numbers are dates.

namespace {

using Parts = QHash<QString, QByteArray>;

// The XML parts of the workbook; false when the file is no zip.
bool unzip(const QString &path, Parts &parts)
{
    std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 1 << 16) != ARCHIVE_OK)
        return false;
    archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels")))
            continue;
        QByteArray data;
        char buffer[1 << 16];
        la_ssize_t n = 0;
        while ((n = archive_read_data(a.get(), buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        if (n < 0)
            return false;
        parts.insert(name, data);
    }
    return status == ARCHIVE_EOF;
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

// Reads the cells of a worksheet part into `rows`; a merged range shows its
// value in every cell it covers, as the user sees it in the sheet.
QString readWorksheet(const QByteArray &xml, const QStringList &strings, const QList<NumberKind> &styles,
                      QList<QStringList> &rows)
{
    QXmlStreamReader reader(xml);
    QList<Merge> merges;
    int nextRow = 0;
    int row = 0;
    int column = 0;
    QString type;
    NumberKind kind = NumberKind::Plain;
    QString value;
    bool inCell = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            const QXmlStreamAttributes a = reader.attributes();
            if (name == QLatin1String("row")) {
                row = a.hasAttribute(QLatin1String("r")) ? a.value(QLatin1String("r")).toInt() - 1 : nextRow;
                nextRow = row + 1;
                column = 0;
            } else if (name == QLatin1String("c")) {
                inCell = true;
                if (a.hasAttribute(QLatin1String("r"))) {
                    const auto [r, c] = cellPosition(a.value(QLatin1String("r")));
                    if (r < 0)
                        return QStringLiteral("单元格位置“%1”无效").arg(a.value(QLatin1String("r")));
                    column = c;
                }
                type = a.value(QLatin1String("t")).toString();
                kind = styles.value(a.value(QLatin1String("s")).toInt(), NumberKind::Plain);
                value.clear();
            } else if (inCell && name == QLatin1String("v")) {
                value = reader.readElementText();
            } else if (inCell && name == QLatin1String("t")) {
                value += reader.readElementText(); // inline string
            } else if (name == QLatin1String("mergeCell")) {
                const QStringList ends = a.value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
                if (ends.size() == 2)
                    merges.append({cellPosition(ends.at(0)), cellPosition(ends.at(1))});
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("c")) {
            QString text;
            if (type == QLatin1String("s"))
                text = strings.value(value.toInt());
            else if (type == QLatin1String("b"))
                text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else if (type.isEmpty() || type == QLatin1String("n"))
                text = value.isEmpty() ? value : numberAs(kind, value);
            else
                text = value; // str (a formula's text), inlineStr, e (an error such as #N/A)
            if (!text.isEmpty())
                putCell(rows, row, column, text);
            ++column;
            inCell = false;
        }
    }
    if (reader.hasError())
        return reader.errorString();
    // A range is filled only where the sheet has cells: a merge of whole
    // columns must not make a million rows.
    int columns = 0;
    for (const QStringList &cells : rows)
        columns = std::max(columns, int(cells.size()));
    for (const Merge &m : merges) {
        if (m.from.first < 0 || m.to.first < m.from.first || m.to.second < m.from.second)
            continue;
        const QString text = rows.value(m.from.first).value(m.from.second);
        const int lastRow = std::min(m.to.first, int(rows.size()) - 1);
        const int lastColumn = std::min(m.to.second, columns - 1);
        for (int r = m.from.first; r <= lastRow; ++r) {
            for (int c = m.from.second; c <= lastColumn; ++c) {
                if (r != m.from.first || c != m.from.second)
                    putCell(rows, r, c, text);
            }
        }
    }
    return QString();
}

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
    if (sheets.isEmpty() || sheet < 0 || sheet >= sheets.size() || !parts.contains(sheets.at(sheet).part)) {
        file.error = QStringLiteral("工作簿“%1”中没有可读取的工作表。").arg(name);
        return file;
    }
    const QString problem =
        readWorksheet(parts.value(sheets.at(sheet).part), sharedStrings(parts.value(QStringLiteral("xl/sharedStrings.xml"))),
                      styleKinds(parts.value(QStringLiteral("xl/styles.xml"))), file.rows);
    if (!problem.isEmpty()) {
        file.rows.clear();
        file.error = QStringLiteral("工作表“%1”无法读取：%2").arg(sheets.at(sheet).name, problem);
    } else if (file.rows.isEmpty()) {
        file.error = QStringLiteral("工作表“%1”中没有任何内容。").arg(sheets.at(sheet).name);
    }
    return file;
}
