#pragma once

#include <QString>

#include <optional>

// "--help" (-h) and "--version" of lumora-crm, answered before the
// application object exists, so that they need no display: the text to print
// on standard output, or nothing when the arguments ask for neither.
std::optional<QString> commandLineInfo(int argc, char **argv);

// "--paths": where this installation keeps CRM.ini and the backups, and the
// manual the help command opens, one "name=path" line each, for the
// administrator and for scripts. Needs the application object.
bool wantsFileLocations(int argc, char **argv);
QString fileLocations();
