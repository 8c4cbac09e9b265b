#include "SheetReader.h"
#include "XlsxCells.h"
#include "XlsxMerges.h"
#include "XlsxWorksheet.h"
#include "XlsxZip.h"

#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

// An .xlsx workbook is a zip of XML parts: the workbook names its sheets and
// points at their parts through its relations; cells hold numbers, indexes
// into the shared strings, or inline text; styles say which numbers are dates.

namespace {

const QString kSharedStrings = QStringLiteral("xl/sharedStrings.xml");

struct SheetRef
{
    QString name;
    QString part;
};

QList<SheetRef> sheetsOf(const QByteArray &workbookXml, const QByteArray &relationsXml)
{
    QHash<QString, QString> targets;
    QXmlStreamReader rels(relationsXml);
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")) {
            QString target = rels.attributes().value(QLatin1String("Target")).toString();
            target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(), target);
        }
    }
    QList<SheetRef> sheets;
    QXmlStreamReader workbook(workbookXml);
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

// Whether a worksheet part lists merged cells. The list follows every row, so
// the part is inflated to its end, but not parsed.
bool hasMergedCells(const QString &path, const QString &part)
{
    static const QByteArray mark = QByteArrayLiteral("mergeCell");
    ZipEntryReader entry(path, part);
    QByteArray text; // a block, after the end of the one before, where a mark may begin
    QByteArrayView block;
    while (entry.read(block)) {
        text.append(block);
        if (text.contains(mark))
            return true;
        text = text.right(mark.size() - 1);
    }
    return false;
}

// One worksheet of a workbook, its rows handed out as they are parsed; rows
// may come split into several elements, and empty ones may be left out.
class XlsxSheetReader final : public SheetReader
{
public:
    XlsxSheetReader(const QString &path, int sheet)
        : m_fileName(QFileInfo(path).fileName())
    {
        QHash<QString, QByteArray> parts;
        const bool unzipped = readZipEntries(
            path,
            // The worksheets, which hold the bulk, are read when one is.
            [](const QString &name) {
                return !name.startsWith(QLatin1String("xl/worksheets/"))
                       && (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels")));
            },
            [&](const QString &name, QByteArrayView block) {
                if (name == kSharedStrings)
                    m_strings.feed(block);
                else
                    parts[name].append(block);
            });
        m_strings.finish();
        if (!unzipped || !parts.contains(QStringLiteral("xl/workbook.xml"))) {
            fail(QStringLiteral("文件“%1”不是 Excel 工作簿（.xlsx），或者已经损坏。").arg(m_fileName));
            return;
        }
        const QList<SheetRef> sheets = sheetsOf(parts.value(QStringLiteral("xl/workbook.xml")),
                                                parts.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
        for (const SheetRef &s : sheets)
            m_sheetNames << s.name;
        if (sheet < 0 || sheet >= sheets.size()) {
            failNoSheet();
            return;
        }
        m_sheetName = sheets.at(sheet).name;
        m_styles = styleKinds(parts.value(QStringLiteral("xl/styles.xml")));
        const QString part = sheets.at(sheet).part;
        if (hasMergedCells(path, part) && !readMerges(path, part))
            return;
        m_rows.emplace(path, part, m_strings, m_styles);
        if (!m_rows->found())
            failNoSheet();
    }

protected:
    bool readRow(QStringList &row) override
    {
        while (!m_ready) {
            if (!m_rows || !parseOn())
                return false;
        }
        if (m_handedOut < m_readyIndex) {
            row.clear(); // an empty row before the next with a value
        } else {
            row = std::move(m_readyCells);
            m_ready = false;
        }
        m_merged.fill(m_handedOut++, row);
        return true;
    }

    QString nothingInIt() const override { return QStringLiteral("工作表“%1”中没有任何内容。").arg(m_sheetName); }

private:
    void failNoSheet() { fail(QStringLiteral("工作簿“%1”中没有可读取的工作表。").arg(m_fileName)); }
    bool failUnreadable(const QString &problem)
    {
        return fail(QStringLiteral("工作表“%1”无法读取：%2").arg(m_sheetName, problem));
    }

    // The merged ranges and the widest row, which filling the ranges needs
    // before the first row is handed out: one pass over the part.
    bool readMerges(const QString &path, const QString &part)
    {
        WorksheetRows rows(path, part, m_strings, m_styles);
        int index = 0;
        int columns = 0;
        QStringList cells;
        while (rows.next(index, cells))
            columns = std::max(columns, int(cells.size()));
        if (!rows.problem().isEmpty())
            return failUnreadable(rows.problem());
        m_merged = MergedCells(rows.merges(), columns);
        return true;
    }

    // Parses on to the end of the next row element; a row with a value
    // becomes ready once the element after it shows it is complete.
    bool parseOn()
    {
        int index = 0;
        if (m_rows->next(index, m_parsing)) {
            if (index < 0)
                return true; // an invalid row number, its cells left out
            if (m_current && index == m_currentIndex) {
                for (int c = 0; c < m_parsing.size(); ++c) {
                    if (!m_parsing.at(c).isEmpty()) {
                        while (m_currentCells.size() <= c)
                            m_currentCells.append(QString());
                        m_currentCells[c] = m_parsing.at(c);
                    }
                }
                return true;
            }
            if (m_current && index < m_currentIndex)
                return failUnreadable(QStringLiteral("第 %1 行排在第 %2 行之后").arg(index + 1).arg(m_currentIndex + 1));
            completeCurrent();
            m_current = true;
            m_currentIndex = index;
            m_currentCells = std::move(m_parsing);
            return true;
        }
        if (!m_rows->problem().isEmpty())
            return failUnreadable(m_rows->problem());
        completeCurrent();
        m_rows.reset();
        return true;
    }

    void completeCurrent()
    {
        if (m_current && !m_currentCells.isEmpty()) {
            m_ready = true;
            m_readyIndex = m_currentIndex;
            m_readyCells = std::move(m_currentCells);
        }
        m_current = false;
        m_currentCells.clear();
    }

    QString m_fileName;
    QString m_sheetName;
    SharedStrings m_strings;
    QList<NumberKind> m_styles;
    MergedCells m_merged;
    std::optional<WorksheetRows> m_rows; // none before the part is found and after its end
    QStringList m_parsing;               // the row element being parsed
    bool m_current = false;              // a row element that more of the same row may follow
    int m_currentIndex = 0;
    QStringList m_currentCells;
    bool m_ready = false; // a complete row with a value, to be handed out
    int m_readyIndex = 0;
    QStringList m_readyCells;
    int m_handedOut = 0; // the rows handed out so far
};

} // namespace

std::unique_ptr<SheetReader> openXlsxSheet(const QString &path, int sheet)
{
    return std::make_unique<XlsxSheetReader>(path, sheet);
}
