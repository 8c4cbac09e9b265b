#pragma once

#include "DataLink.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace initdb {

struct InitOptions
{
    // Exactly one of the two: an SQLite file, or a PostgreSQL database.
    QString sqliteFile;
    std::optional<data::DataLink> postgres;

    // Bring an existing database up to date instead of creating one.
    bool upgrade = false;

    QString udlFile; // empty with upgrade: no data-link file is written
    QString adminName = QStringLiteral("admin");
    QString adminPassword;
    bool force = false;

    std::optional<int> demoClients;
    std::optional<int> demoContacts;
    std::uint64_t seed = 1;
    QDate today;
};

struct CommandLine
{
    InitOptions options;
    // --help or --version: print this on standard output and do nothing else.
    std::optional<QString> info;
    // Lines for standard error before the work starts.
    QStringList warnings;
};

// The variable that may hold the first user's password, out of sight of
// other local users (unlike a command-line argument).
inline constexpr const char *adminPasswordVariable = "LUMORA_ADMIN_PASSWORD";

// `arguments` includes the program name first. With --admin-password-stdin
// it reads the password's line from standard input. Throws UsageError.
CommandLine parseCommandLine(const QStringList &arguments);

} // namespace initdb
