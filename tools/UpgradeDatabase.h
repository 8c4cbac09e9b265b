#pragma once

#include "CommandLine.h"

#include <QString>
#include <QStringList>

namespace initdb {

struct UpgradeResult
{
    // Done, or nothing to do: the one line for standard output.
    QString summary;
    // Not done: the lines for standard error, one per company name that
    // several clients share and a last one that says what to do.
    QStringList refusal;
};

// Brings a database made by an older version up to date: the unique index on
// the company name (ClientData.CoName). Creates and drops no table, writes no
// data-link file, and changes nothing when duplicate names stand in the way.
// Throws data::Error, with a sentence that says what failed.
UpgradeResult upgradeDatabase(const InitOptions &options);

} // namespace initdb
