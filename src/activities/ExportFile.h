#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

// The save of a list's export (vCard, iCalendar): asks where, adds `suffix`
// (".vcf") to a name chosen without it, and writes what `contents` makes,
// whole or not at all. Returns the path written; an empty string when the
// user cancelled, or when the file could not be written (said in a box).
QString saveExportFile(QWidget *parent, const QString &caption, const QString &suggestedName, const QString &filter,
                       const QString &suffix, const std::function<QByteArray()> &contents);
