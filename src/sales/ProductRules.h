#pragma once

#include <QString>

class TDM1;

namespace data {
class Dataset;
}

// The rules of products and order lines wherever their rows are written (an
// editor's "保存", a navigator's move, the grid of the order lines).

// Whether another product has already the value of `column` ("ID" or
// "ProductName") of the product row being inserted or edited in `products`,
// as the database compares it. A product that keeps its code or name keeps
// it (a database from before they were unique may have given another product
// the same). Throws data::Error.
bool productValueTaken(data::Dataset &products, const QString &column);
// The first of "ID" and "ProductName" whose value is taken; empty when none.
QString takenProductColumn(data::Dataset &products);
// "您输入的“ID”已存在，请重新输入！"
QString productTakenMessage(const QString &column);

// Installs the rules on the data module's datasets:
// - a product is written only with a code and a name no other product has
//   (said in the catalogue's box; the row stays in edit to be corrected);
// - renaming a product whose order lines carry its name asks first, since
//   those lines keep the old name; a new or renamed product then counts the
//   lines of its new name as its units sold;
// - an order line is written only while its order exists, and the units
//   sold of its product are recounted in the line's own transaction.
void installSalesRules(TDM1 &dm);
