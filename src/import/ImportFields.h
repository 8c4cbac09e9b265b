#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What a sheet column can be imported into: a column of the client row or of
// the contact person the row names. Columns are matched by the captions the
// program itself shows for them (its exports, lists and editors), so that a
// sheet the program exported, or the template, maps without a click.
struct ImportField
{
    enum Target { Client, Contact };
    Target target;
    QString column;   // of ClientData or LinkMan
    QString caption;  // shown in the mapping and written as the template's heading
    QStringList aliases; // other headings that mean the same
};

const QList<ImportField> &importFields();
// The index of the field with `caption` (as importFields() lists it), or -1.
int importFieldOfCaption(const QString &caption);

// For each heading, the index of the field it names, or -1; each field is
// given to the first heading that names it. `remembered` (heading -> field
// caption, an empty caption for a column the user left out) wins over the
// captions.
QList<int> mapHeadings(const QStringList &headings, const QHash<QString, QString> &remembered = {});

// The mapping as the user left it, to be offered at the next import.
QHash<QString, QString> mappingToRemember(const QStringList &headings, const QList<int> &mapping);
QString encodeRememberedMapping(const QHash<QString, QString> &mapping);
QHash<QString, QString> decodeRememberedMapping(const QString &text);
