/*
 * Attaches the product and order-line rules to the beforePost, beforeWrite and afterWrite
 * callbacks of ADODataSet5 and ADODataSet7. The product checks compare against DM1->OldProductID
 * and DM1->OldProductName, so a row that keeps its code or name is not reported as clashing with
 * itself. A refusal the user has already been told about throws data::Abort; a line whose order
 * head is gone throws data::RowChanged.
 */
#include "ProductRules.h"

#include "DM.h"
#include "Prompt.h"
#include "SalesTotals.h"

#include <QSqlQuery>

using data::Dataset;
using data::DatasetState;

namespace {

int countOf(data::Connection &connection, const QString &sql, const data::NamedValues &values)
{
    QSqlQuery query = connection.exec(sql, values);
    // Reads the first column as an integer, or 0 when the query returns no row.
    const int count = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return count;
}

// The product's name before this edit: the row as it was read.
QString storedName(Dataset &products)
{
    // Only an edited row has a previous name; an inserted one gets an empty string.
    return products.state() == DatasetState::Edit ? DM1->OldProductName : QString();
}

bool renamed(Dataset &products)
{
    return products.state() == DatasetState::Edit
        && products.fieldByName(QStringLiteral("ProductName")).asString() != storedName(products);
}

int linesNamed(data::Connection &connection, const QString &name)
{
    return countOf(connection, QStringLiteral("SELECT COUNT(*) FROM \"SellDetail\" WHERE \"ProductName\" = :name"),
                   {{QStringLiteral("name"), name}});
}

// Before a product row is written: its code and name, and a rename.
void checkProduct(Dataset &products)
{
    // An unmodified row skips every check and every query.
    if (!products.isModified())
        return;
    // The code is checked before the name, so when both clash only the code is reported.
    if (const QString column = takenProductColumn(products); !column.isEmpty()) {
        showMessage(QStringLiteral("错误"), productTakenMessage(column), MessageIcon::Error);
        // Thrown after the message, so the post stops and the row stays in edit to be corrected.
        throw data::Abort();
    }
    if (!renamed(products))
        return;
    const QString oldName = storedName(products);
    const int lines = linesNamed(*products.connection(), oldName);
    // A product that no line names yet is renamed without a question.
    if (lines == 0)
        return;
    const QString newName = products.fieldByName(QStringLiteral("ProductName")).asString();
    // No is the default button; if the old name has 3 lines, answering anything but Yes throws
    // Abort and leaves the row in edit.
    if (showMessage(QStringLiteral("询问"),
                    QStringLiteral("产品“%1”已有 %2 条销售明细。销售明细按名称记录产品，改名后这些明细仍使用原来的名称，"
                                   "不再计入本产品的销量。您确定要将它改名为“%3”吗？")
                        .arg(oldName)
                        .arg(lines)
                        .arg(newName),
                    MessageIcon::Question, MessageButton::Yes | MessageButton::No, MessageButton::No)
        != MessageButton::Yes)
        throw data::Abort();
}

// In the product row's transaction: a new or renamed product counts the
// lines its name has.
void countLinesOfNewName(Dataset &products)
{
    // Only an inserted or renamed product has its count recomputed.
    if (products.state() != DatasetState::Insert && !renamed(products))
        return;
    data::Field name = products.fieldByName(QStringLiteral("ProductName"));
    // A null name counts 0; otherwise the quantities of all lines carrying that name are summed,
    // so lines of 2 and 5 give SellNumber 7.
    const int sold = name.isNull() ? 0
                                   : countOf(*products.connection(),
                                             QStringLiteral("SELECT COALESCE(SUM(\"Number\"), 0) FROM \"SellDetail\" "
                                                            "WHERE \"ProductName\" = :name"),
                                             {{QStringLiteral("name"), name.asString()}});
    products.fieldByName(QStringLiteral("SellNumber")).setValue(sold);
}

// In the line's transaction, before it is written: its order is still there.
void requireOrder(Dataset &lines)
{
    // The head must match both the order number and the client name of the line.
    const int heads = countOf(*lines.connection(),
                              QStringLiteral("SELECT COUNT(*) FROM \"ProductSell\" WHERE \"OrderFormID\" = :order "
                                             "AND \"ClientName\" = :client"),
                              {{QStringLiteral("order"), lines.fieldByName(QStringLiteral("OrderFormID")).value()},
                               {QStringLiteral("client"), lines.fieldByName(QStringLiteral("ClientName")).value()}});
    if (heads == 0)
        throw data::RowChanged(QStringLiteral("这张订单已经被其他用户删除，不能再为它保存销售明细。请关闭订单后刷新数据。"));
}

} // namespace

bool productValueTaken(Dataset &products, const QString &column)
{
    const DatasetState state = products.state();
    // Rows that are neither inserted nor edited are never reported as taken.
    if (state != DatasetState::Insert && state != DatasetState::Edit)
        return false;
    data::Field field = products.fieldByName(column);
    // "ID" is compared with the previous code; every other column with the previous name.
    const QString kept = column == QLatin1String("ID") ? DM1->OldProductID : DM1->OldProductName;
    // A null value is never reported; an edit that keeps the code, for example, is not checked at
    // all.
    if (field.isNull() || (state == DatasetState::Edit && field.asString() == kept))
        return false;
    // The column name is quoted by the dialect and the value is bound, not spliced into the SQL.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM \"ProductInfo\" WHERE %1 = :value").arg(data::Dialect::quote(column));
    data::NamedValues values = {{QStringLiteral("value"), field.value()}};
    if (state == DatasetState::Edit) {
        // While editing, the row's own Num is left out so it does not count against itself.
        sql += QStringLiteral(" AND \"Num\" <> :num");
        values.append({QStringLiteral("num"), products.fieldByName(QStringLiteral("Num")).value()});
    }
    return countOf(*products.connection(), sql, values) > 0;
}

QString takenProductColumn(Dataset &products)
{
    for (const QString &column : {QStringLiteral("ID"), QStringLiteral("ProductName")}) {
        if (productValueTaken(products, column))
            return column;
    }
    return QString();
}

QString productTakenMessage(const QString &column)
{
    return QStringLiteral("您输入的“") + column + QStringLiteral("”已存在，请重新输入！");
}

void installSalesRules(TDM1 &dm)
{
    dm.ADODataSet5->beforePost = [](Dataset &products) { checkProduct(products); };
    dm.ADODataSet5->beforeWrite = [](Dataset &products) { countLinesOfNewName(products); };
    dm.ADODataSet7->beforeWrite = [](Dataset &lines) { requireOrder(lines); };
    dm.ADODataSet7->afterWrite = [](Dataset &lines) {
        // Recounted after the line is written, for the product the line names.
        recountProducts(*lines.connection(), {lines.fieldByName(QStringLiteral("ProductName")).asString()});
    };
}
