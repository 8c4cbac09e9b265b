/*
 * Writes one heading row, each import field's caption in importFields() order, to a worksheet
 * named as given.
 */
#include "ImportTemplate.h"

#include "ImportFields.h"
#include "SpreadsheetWriter.h"

void writeImportTemplate(const QString &path)
{
    QVariantList headings;
    for (const ImportField &field : importFields())
        headings << field.caption;
    SpreadsheetWriter writer(path, QStringLiteral("客户资料"));
    writer.writeRow(headings);
    writer.close();
}
