/*
 * Writes client data through DM1's datasets and connection. It deletes rows of a checked table,
 * checks company names against other clients, deletes a client with its detail rows, and renames a
 * client in the tables that refer to it by name. Names travel as bound values. Table and column
 * names come from the schema check or a fixed list before they are quoted into statements.
 * installClientRename hooks two callbacks on ADODataSet1 that share one pending list: beforeWrite
 * fills it with the datasets whose tables were renamed, and afterPost empties it and requeries
 * them.
 */
#include "ClientRecords.h"

#include "DM.h"
#include "MainWindowServices.h"
#include "Prompt.h"
#include "SalesTotals.h"
#include "Schema.h"

#include <QSqlQuery>

#include <memory>
#include <utility>

using data::Dataset;
using data::Dialect;

namespace {

// Looks the column up in the schema, so only names it knows reach a statement; an unknown table or
// column throws data::Error.
const data::Column *checkedColumn(const QString &table, const QString &column)
{
    const data::Table *t = data::Schema::table(table);
    const data::Column *c = t ? t->column(column) : nullptr;
    if (!c)
        throw data::Error(QStringLiteral("表“%1”中没有列“%2”。").arg(table, column));
    return c;
}

void requery(std::initializer_list<Dataset *> datasets)
{
    // Requeries only the open datasets among those given; closed ones stay closed.
    for (Dataset *d : datasets) {
        if (d->isActive())
            d->requery();
    }
}

} // namespace

void showAllClients()
{
    try {
        Dataset *clients = DM1->ADODataSet1;
        // Closed before the command text changes; the open then runs the unfiltered select over
        // ClientData.
        clients->close();
        clients->setCommandText(QStringLiteral("Select * from \"ClientData\""));
        clients->open();
    } catch (const std::exception &) {
        // A reset that fails shows what it can.
    }
}

bool ClearData(const QString &table, const QString &column, const QVariant &value)
{
    try {
        const data::Column *c = checkedColumn(table, column);
        Dataset *query = DM1->ADOQuery1;
        query->close();
        // Schema names are quoted and the value is bound as :PM. For example, ClearData("销售区域",
        // "所属区域", region) deletes every area of that region.
        query->setCommandText(QStringLiteral("Delete From %1 Where %2=:PM")
                                  .arg(Dialect::quote(data::Schema::table(table)->name), Dialect::quote(c->name)));
        query->setParameter(QStringLiteral("PM"), value);
        query->execSQL();
        return true;
    } catch (const std::exception &) {
        showMessage(QStringLiteral("错误"), QStringLiteral("内容删除失败！在此之前，可能记录已经被删除！"),
                    MessageIcon::Error);
        return false;
    }
}

const QStringList &clientDetailTables()
{
    static const QStringList tables = {QStringLiteral("LinkMan"), QStringLiteral("ClientVisit"),
                                       QStringLiteral("ProductSell"), QStringLiteral("ClientBespeak"),
                                       QStringLiteral("SellDetail")};
    return tables;
}

namespace {

// Another client than the one numbered `ownNumber` has the name, as the database compares.
bool otherClientNamed(const QString &name, int ownNumber)
{
    data::NamedValues values = {{QStringLiteral("name"), name}};
    QString sql = QStringLiteral("SELECT COUNT(*) FROM \"ClientData\" WHERE \"CoName\" = :name");
    // An ownNumber of 0 or below counts every client with the name. A positive number leaves that
    // client out, so an edited client does not find itself.
    if (ownNumber > 0) {
        sql += QStringLiteral(" AND \"Num\" <> :num");
        values.append({QStringLiteral("num"), ownNumber});
    }
    QSqlQuery query = DM1->ADOConnection1->exec(sql, values);
    // True only when a row came back with a count above zero.
    const bool found = query.next() && query.value(0).toInt() > 0;
    query.finish();
    return found;
}

} // namespace

QString companyNameProblem(const QString &name, int ownNumber)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("公司名称不能为空！");
    if (otherClientNamed(name, ownNumber))
        return QStringLiteral("该公司名称已存在，请重新输入！");
    return QString();
}

QString clientNameProblemOfRow(Dataset &clients)
{
    const QString name = clients.fieldByName(QStringLiteral("CoName")).asString();
    // Only Insert and Edit rows are checked; any other state reports no problem.
    switch (clients.state()) {
    case data::DatasetState::Insert:
        // A new row has no number yet, so 0 makes the count include every client.
        return companyNameProblem(name, 0);
    case data::DatasetState::Edit:
        // A client that keeps its name keeps it, even one that an older
        // database gave another client too.
        if (name == DM1->OldCoName)
            return QString();
        return companyNameProblem(name, clients.fieldByName(QStringLiteral("Num")).asInteger());
    default:
        return QString();
    }
}

ClientDelete deleteClientWithDetails(const QString &clientName)
{
    data::Connection &connection = *DM1->ADOConnection1;
    Dataset *clients = DM1->ADODataSet1;
    // Kept unless another client turns up with the same name.
    ClientDelete outcome = ClientDelete::WithRelatedRows;
    {
        data::Transaction transaction(connection);
        const int number = clients->fieldByName(QStringLiteral("Num")).asInteger();
        // The current client's own number is left out of the count. If another client shares the
        // name, its detail rows could belong to either client, so none are deleted.
        if (otherClientNamed(clientName, number))
            outcome = ClientDelete::RelatedRowsKept;
        if (outcome == ClientDelete::WithRelatedRows) {
            // Read before the detail rows go, for recountProducts below.
            const QStringList products = productsOfClient(connection, clientName);
            for (const QString &table : clientDetailTables())
                connection
                    .exec(QStringLiteral("DELETE FROM %1 WHERE \"ClientName\" = :name").arg(Dialect::quote(table)),
                          {{QStringLiteral("name"), clientName}})
                    .finish();
            // The units sold of the client's products lose its lines.
            recountProducts(connection, products);
        }
        // Fails, undoing the deletes above, when the client is no longer the
        // one read: renamed meanwhile, its rows would otherwise be orphaned.
        clients->deleteRow();
        // A throw anywhere above skips this commit.
        transaction.commit();
    }
    // Reached only after the transaction's scope ends without a throw, so the open detail datasets
    // reread the committed state.
    requery({DM1->ADODataSet2, DM1->ADODataSet4, DM1->ADODataSet6, DM1->ADODataSet8, DM1->ADODataSet7});
    return outcome;
}

void deleteOrderWithLines()
{
    deleteCurrentOrder(*DM1);
}

bool ChangeClientName(const QString &table, const QString &oldName, const QString &newName)
{
    // Called only for its throw: a table without a ClientName column is refused before any
    // statement runs.
    checkedColumn(table, QStringLiteral("ClientName"));
    const int rows = DM1->ADOConnection1
                         ->exec(QStringLiteral("UPDATE %1 SET \"ClientName\" = :new WHERE \"ClientName\" = :old")
                                    .arg(Dialect::quote(table)),
                                {{QStringLiteral("new"), newName}, {QStringLiteral("old"), oldName}})
                         .numRowsAffected();
    // Zero affected rows, as for a table with no rows under the old name, gives false.
    return rows > 0;
}

QList<Dataset *> renameClientInRelatedTables(const QString &oldName, const QString &newName)
{
    struct Step
    {
        const char *table;
        QList<Dataset *> datasets;
    };
    // Each table is listed with the datasets that show its rows. A table with renamed rows adds
    // its datasets to the result; if only LinkMan matched, the result is ADODataSet2 and
    // LinkManList.
    const Step steps[] = {
        {"ProductSell", {DM1->ADODataSet6, DM1->SellList}},
        {"SellDetail", {DM1->ADODataSet7}},
        {"LinkMan", {DM1->ADODataSet2, DM1->LinkManList}},
        {"ClientVisit", {DM1->ADODataSet4, DM1->ADODataSet10}},
        {"ClientBespeak", {DM1->ADODataSet8, DM1->ADODataSet9}},
    };
    QList<Dataset *> renamed;
    for (const Step &step : steps) {
        if (ChangeClientName(QString::fromLatin1(step.table), oldName, newName))
            renamed << step.datasets;
    }
    return renamed;
}

void installClientRename()
{
    // Filled inside the row's transaction, shown once it is committed.
    auto pending = std::make_shared<QList<Dataset *>>();
    DM1->ADODataSet1->beforeWrite = [pending](Dataset &clients) {
        // Cleared first, so a write refused earlier leaves no datasets from its attempt.
        pending->clear();
        // Checked again here, inside the write's transaction, for every way a
        // row is written (the navigator too) and against other workstations.
        if (const QString problem = clientNameProblemOfRow(clients); !problem.isEmpty())
            throw data::Error(problem);
        // An inserted row returns after the name check; only an edited row can be a rename.
        if (clients.state() != data::DatasetState::Edit)
            return;
        const QString newName = clients.fieldByName(QStringLiteral("CoName")).asString();
        // The comparison counts letter case: "abc" renamed "ABC" is a rename.
        if (newName != DM1->OldCoName)
            *pending = renameClientInRelatedTables(DM1->OldCoName, newName);
    };
    DM1->ADODataSet1->afterPost = [pending](Dataset &) {
        // Takes the list and leaves it empty, so each rename requeries its datasets once.
        const QList<Dataset *> datasets = std::exchange(*pending, {});
        for (Dataset *d : datasets) {
            if (d->isActive())
                d->requery();
        }
        // The agenda names clients: a renamed one with appointments shows its new name.
        if (datasets.contains(DM1->ADODataSet9)) {
            if (MainWindowServices *main = MainWindowServices::instance())
                main->ShowCalendar();
        }
    };
}
