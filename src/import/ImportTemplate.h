#pragma once

#include <QString>

// Writes an empty workbook whose headings are the captions the import
// recognises, one column per field; throws data::Error (no file is left).
void writeImportTemplate(const QString &path);
