/*
 * Sends a report out of the program in two forms. The PDF form paints the pages already laid out
 * in a PreparedReport. The spreadsheet form is built from the ReportContent itself: a title row, a
 * heading row, then one row per record, each optionally followed by its line rows and a total row.
 * No page layout is involved in the spreadsheet, and its columns come from the report template
 * alone.
 */
#include "ReportExport.h"

#include "Error.h"
#include "PreparedReport.h"
#include "ReportContent.h"
#include "SpreadsheetWriter.h"

#include <QFileInfo>
#include <QPdfWriter>

namespace {

QString heading(const QString &label)
{
    // Trailing colons are chopped one at a time, full-width or ASCII, so "产品代码：" gives "产品代码" and
    // "a::" gives "a"; a label made only of colons gives an empty heading.
    QString h = label.trimmed();
    while (h.endsWith(QStringLiteral("：")) || h.endsWith(QLatin1Char(':')))
        h.chop(1);
    return h;
}

// Numbers and dates go in as themselves; everything else as it prints.
QVariant cellValue(const ReportCell &cell)
{
    // An invalid QVariant has no listed type id, so it falls to the default and the cell's printed
    // text is used.
    switch (cell.value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return cell.value;
    default:
        return cell.text;
    }
}

} // namespace

// The inner scope destroys the QPdfWriter, which finishes the file, before the error is thrown; a
// successful print returns from inside the scope.
void writeReportPdf(const PreparedReport &report, const QString &path)
{
    {
        QPdfWriter writer(path);
        writer.setPageLayout(report.pageLayout());
        // At 720 dots per inch one device unit is one decipoint, so the report's positions go onto
        // the PDF unscaled.
        writer.setResolution(int(PreparedReport::unitsPerInch));
        writer.setCreator(QStringLiteral("Lumora CRM"));
        // What a PDF reader shows as the document's name.
        writer.setTitle(report.title());
        if (report.print(&writer))
            return;
    }
    throw data::Error(QStringLiteral("无法写入文件“%1”。").arg(QFileInfo(path).absoluteFilePath()));
}

void writeReportSpreadsheet(const ReportContent &content, const QString &path)
{
    const ReportTemplate &t = content.layout;
    SpreadsheetWriter sheet(path, t.title);
    sheet.writeRow({t.title});
    QVariantList headings;
    // Numbered layouts lead with a number column that table layouts lack; each record row below
    // repeats the same choices, so its cells must come in field order.
    if (!t.isTable())
        headings << QStringLiteral("编号");
    if (!t.heading.column.isEmpty())
        headings << t.heading.label;
    for (const ReportField &f : t.isTable() ? t.table : t.fields)
        headings << heading(f.label);
    sheet.writeRow(headings);
    for (const ReportRecord &record : content.records) {
        QVariantList row;
        if (!t.isTable())
            row << record.number;
        if (!t.heading.column.isEmpty())
            row << record.heading;
        for (const ReportCell &cell : record.cells)
            row << cellValue(cell);
        sheet.writeRow(row);
        if (!t.hasLines)
            continue;
        // Line rows start with two blank cells to sit under the number and heading columns; this
        // heading row is written under every record whenever the template has lines, even one with
        // no lines of its own.
        QVariantList lineHeadings{QString(), t.lines.heading};
        for (const ReportField &f : t.lines.fields)
            lineHeadings << heading(f.label);
        sheet.writeRow(lineHeadings);
        for (const QList<ReportCell> &line : record.lines) {
            QVariantList r{QString(), QString()};
            for (const ReportCell &cell : line)
                r << cellValue(cell);
            sheet.writeRow(r);
        }
        // A total row is written only when the record's total has a label.
        if (!record.total.label.isEmpty())
            sheet.writeRow({QString(), heading(record.total.label), record.total.value});
    }
    sheet.close();
}
