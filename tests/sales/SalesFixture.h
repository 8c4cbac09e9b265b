#pragma once

#include "ClientsFixture.h"

#include <QMap>

// The program on the clients' database with a catalogue: 打印机 (P01),
// 扫描仪 (P02), 复印纸 (P03), O'Brien 100% 纸 (P04) and 碳粉 (P05), their units
// sold stale (all 0) so that every recount shows. The clients' orders have
// lines of 打印机 (1 and 4), 扫描仪 (2) and 复印纸 (3). "admin" is logged in.
class SalesFixture : public ClientsFixture
{
public:
    static const QString Quoted; // O'Brien 100% 纸

    explicit SalesFixture(TestDatabase::Backend backend);

    // SellNumber of every product, by name.
    QMap<QString, int> storedTotals();
    // The same counted from scratch: the lines' quantities summed here, for
    // the names that have a product row.
    QMap<QString, int> countedTotals();
    // The order numbers stored, sorted.
    QStringList orderNumbers();
};
