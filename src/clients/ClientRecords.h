#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace data {
class Dataset;
}

// The routines of the client windows that write to the database: the deletes
// of the client list, the rename of a client in its related tables, and the
// category lists fed by typed values. Values are always bound and table and
// column names checked against the schema.

// Every client in ADODataSet1 again, after a search narrowed it; a failure
// is not reported (the list shows what it can).
void showAllClients();

// Deletes the rows of `table` whose `column` equals `value`. A failure shows
// "内容删除失败！在此之前，可能记录已经被删除！" and returns false.
bool ClearData(const QString &table, const QString &column, const QVariant &value);

// The five tables that refer to a client by its name, in the order their rows
// are deleted with the client.
const QStringList &clientDetailTables();

// Why `name` cannot be the company name of the client numbered `ownNumber`
// (0 for a client not yet written): "公司名称不能为空！" or
// "该公司名称已存在，请重新输入！" when another client has it, as the database
// compares names. Empty when the name will do. Throws data::Error.
QString companyNameProblem(const QString &name, int ownNumber);

// The same for the client row being inserted or edited in `clients`
// (ADODataSet1); a row whose name did not change has no problem.
QString clientNameProblemOfRow(data::Dataset &clients);

enum class ClientDelete { WithRelatedRows, RelatedRowsKept };

// Deletes the current client of ADODataSet1 and its rows in the five related
// tables, all in one transaction: on any failure nothing is deleted and the
// error is thrown (data::RowChanged when another workstation changed or
// deleted the client since it was read). When another client still has the
// same name (a database from before names were unique), the related rows are
// that client's too and are kept.
ClientDelete deleteClientWithDetails(const QString &clientName);

// Deletes the current order of ADODataSet6 with its lines (the SellDetail rows
// of its OrderFormID and ClientName) in one transaction, which recounts the
// units sold of their products too; throws data::Error.
void deleteOrderWithLines();

// Rewrites ClientName from `oldName` to `newName` in one related table; true
// when the table had rows under the old name. Throws data::Error.
bool ChangeClientName(const QString &table, const QString &oldName, const QString &newName);

// Renames the client in the related tables; returns the datasets over the
// tables that had rows, to be requeried once the rename is committed.
QList<data::Dataset *> renameClientInRelatedTables(const QString &oldName, const QString &newName);

// Makes every write of a changed client name in ADODataSet1 rename the
// client's related rows with it, whether the editor saves or the navigator
// moves on.
void installClientRename();
