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
    // several clients share (and product code or name that several products
    // share), then what to do.
    QStringList refusal;
};

// Brings a database made by an older version up to date: the unique indexes
// on the company name (ClientData.CoName) and on the product code and name
// (ProductInfo.ID, ProductName). Creates and drops no table, writes no
// data-link file, and changes nothing when duplicate values stand in the way.
// Throws data::Error, with a sentence that says what failed.
UpgradeResult upgradeDatabase(const InitOptions &options);

} // namespace initdb
