/*
 * Builds a minimal xlsx package with libarchive. It writes one worksheet part per sheet, then the
 * workbook listing the sheets, the workbook relationships and the shared strings, and a styles
 * part only when styles is not empty, all into one zip at path. Sheet i, counting from 0, gets
 * sheetId, r:id and file number i + 1, so each workbook entry, its relationship and its worksheet
 * file agree. Any libarchive failure throws std::runtime_error with the archive's message, and the
 * unique_ptr holders free the entry and archive handles on the way out.
 */
#include "XlsxParts.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>

namespace {

// Adds one regular file entry holding data. The size is set before the header because libarchive
// writes at most the entry's declared size of data.
void add(archive *zip, const QString &name, const QByteArray &data)
{
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(entry.get(), name.toUtf8().constData());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), data.size());
    // A failed header or a short data write throws at once, so no later entry is written after a
    // broken one.
    if (archive_write_header(zip, entry.get()) != ARCHIVE_OK
        || archive_write_data(zip, data.constData(), size_t(data.size())) != data.size())
        throw std::runtime_error(archive_error_string(zip));
}

} // namespace

void writeHandMadeXlsx(const QString &path, const QList<HandMadeSheet> &sheets, const QByteArray &sharedStrings,
                       const QByteArray &styles)
{
    std::unique_ptr<archive, decltype(&archive_write_free)> zip(archive_write_new(), archive_write_free);
    archive_write_set_format_zip(zip.get());
    // QFile::encodeName gives the path in the local file-name encoding that libarchive expects.
    if (archive_write_open_filename(zip.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(zip.get()));
    // Carries the SpreadsheetML default namespace and the r prefix that r:id in the workbook
    // needs. The leading space lets it follow an element name directly.
    const QByteArray ns = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    QByteArray workbook = "<?xml version=\"1.0\"?><workbook" + ns + "><sheets>";
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        workbook += "<sheet name=\"" + sheets.at(i).name.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        add(zip.get(), QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
            "<?xml version=\"1.0\"?><worksheet" + ns + "><sheetData>" + sheets.at(i).rows + "</sheetData>"
                + sheets.at(i).tail + "</worksheet>");
    }
    // The workbook and its relationships are written after the loop, once every sheet has been
    // appended to them.
    add(zip.get(), QStringLiteral("xl/workbook.xml"), workbook + "</sheets></workbook>");
    add(zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>");
    add(zip.get(), QStringLiteral("xl/sharedStrings.xml"), "<?xml version=\"1.0\"?><sst" + ns + ">" + sharedStrings + "</sst>");
    if (!styles.isEmpty())
        add(zip.get(), QStringLiteral("xl/styles.xml"), "<?xml version=\"1.0\"?><styleSheet" + ns + ">" + styles + "</styleSheet>");
    if (archive_write_close(zip.get()) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(zip.get()));
}
