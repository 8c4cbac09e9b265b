/*
 * Builds the data module: one Connection plus the shared datasets with their master links, display
 * formats, calculated field, edit and save-error handlers, data sources and drop-down models, and
 * then opens the database. The aboutToClose handler records which deferred lists had read rows,
 * and openDatabase reopens exactly those in full the next time it runs. After opening, the search
 * captions come from a cache file in the working directory or from the Transforms table. The
 * category and area drop-downs are filled through the general query ADOQuery1, which these methods
 * and TestDataType share and each closes before reuse.
 */
#include "DM.h"

#include "LoginSession.h"
#include "Money.h"
#include "Prompt.h"
#include "RecordsetFile.h"

#include <QDebug>
#include <QFileInfo>

#include <utility>

using namespace data;

// Set by the constructor and cleared by the destructor, but only while it still points at that
// instance.
TDM1 *DM1 = nullptr;

namespace {

QString selectAll(const QString &table)
{
    // Quoted by the dialect, so non-ASCII table names work unchanged.
    return QStringLiteral("select * from ") + Dialect::quote(table);
}

// Resolved against the working directory by transformCachePath.
const QString kTransformCacheFile = QStringLiteral("CRM.pfADTG");

} // namespace

TDM1::TDM1(DataModuleHost *host, const QString &workingDirectory, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_workingDirectory(workingDirectory)
{
    setObjectName(QStringLiteral("DM1"));
    // Set before any component is made, so code that reaches DM1 during creation finds this
    // instance.
    DM1 = this;
    createComponents();
    DataModuleCreate();
}

TDM1::~TDM1()
{
    // Datasets first, so that none outlives the connection it reads through;
    // the connection's last close then has no datasets to look at.
    disconnect(ADOConnection1, nullptr, this, nullptr);
    const QList<Dataset *> datasets = findChildren<Dataset *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(datasets);
    // Deleted here rather than with the other children, so that it goes strictly after every
    // dataset.
    delete ADOConnection1;
    if (DM1 == this)
        DM1 = nullptr;
}

void TDM1::createComponents()
{
    ADOConnection1 = new Connection(this);
    ADOConnection1->setObjectName(QStringLiteral("ADOConnection1"));
    ADOConnection1->setWorkingDirectory(m_workingDirectory);
    // Connected before any dataset's own handler, which closes it.
    connect(ADOConnection1, &Connection::aboutToClose, this, [this] {
        // Rebuilt on each close, so only lists read since the last open count.
        m_readBeforeClose.clear();
        for (Dataset *d : deferredDatasets()) {
            if (d->isFetched())
                m_readBeforeClose << d;
        }
    });

    // An empty statement leaves the command text unset, for datasets opened by table name or
    // filled later.
    const auto dataset = [this](const char *name, const QString &sql) {
        auto *d = new Dataset(ADOConnection1, QString::fromLatin1(name), this);
        if (!sql.isEmpty())
            d->setCommandText(sql);
        return d;
    };
    ADODataSet1 = dataset("ADODataSet1", selectAll(QStringLiteral("ClientData")));
    ADODataSet2 = dataset("ADODataSet2", selectAll(QStringLiteral("LinkMan")));
    ADODataSet3 = dataset("ADODataSet3", selectAll(QStringLiteral("销售区域")));
    ADODataSet4 = dataset("ADODataSet4", selectAll(QStringLiteral("ClientVisit")));
    ADODataSet5 = dataset("ADODataSet5", selectAll(QStringLiteral("ProductInfo")));
    ADODataSet6 = dataset("ADODataSet6", selectAll(QStringLiteral("ProductSell")));
    ADODataSet7 = dataset("ADODataSet7", selectAll(QStringLiteral("SellDetail")));
    ADODataSet8 = dataset("ADODataSet8", selectAll(QStringLiteral("ClientBespeak")));
    // Reads the same table as ADODataSet8 but gets no master link below; ADODataSet10 likewise
    // repeats ADODataSet4's table without a link.
    ADODataSet9 = dataset("ADODataSet9", selectAll(QStringLiteral("ClientBespeak")));
    ADODataSet10 = dataset("ADODataSet10", selectAll(QStringLiteral("ClientVisit")));
    ADODataSet11 = dataset("ADODataSet11", selectAll(QStringLiteral("用户")));
    ADOTable1 = dataset("ADOTable1", QString());
    // ADOTable1 is opened by table name rather than by a statement.
    ADOTable1->setTableName(QStringLiteral("所在区域"));
    LogData = dataset("LogData", selectAll(QStringLiteral("Log")));
    LinkManList = dataset("LinkManList", selectAll(QStringLiteral("LinkMan")));
    SellList = dataset("SellList", selectAll(QStringLiteral("ProductSell")));
    ADOSort = dataset("ADOSort", selectAll(QStringLiteral("Sort")));
    // These three get their statement or table when they are used.
    TransformTable = dataset("TransformTable", QString());
    ADOQuery1 = dataset("ADOQuery1", QString());
    TestRe = dataset("TestRe", QString());

    const QStringList client = {QStringLiteral("CoName")};
    const QStringList clientName = {QStringLiteral("ClientName")};
    // CoName of the current client pairs with ClientName in the detail, so the detail shows that
    // client's rows.
    ADODataSet2->setMasterLink(ADODataSet1, client, clientName);
    ADODataSet3->setMasterLink(ADOTable1, {QStringLiteral("所属区域")}, {QStringLiteral("所属区域")});
    ADODataSet4->setMasterLink(ADODataSet1, client, clientName);
    ADODataSet6->setMasterLink(ADODataSet1, client, clientName);
    const QStringList order = {QStringLiteral("OrderFormID"), QStringLiteral("ClientName")};
    // Order lines match on both OrderFormID and ClientName, so equal order numbers of two clients
    // stay apart.
    ADODataSet7->setMasterLink(ADODataSet6, order, order);
    ADODataSet8->setMasterLink(ADODataSet1, client, clientName);

    // Fixed presentations of dates, times and the main-contact flag.
    const QString date = QStringLiteral("yyyy-MM-dd");
    const QString time = QStringLiteral("HH:mm");
    ADODataSet2->setDisplayFormat(QStringLiteral("Birthday"), date);
    LinkManList->setDisplayFormat(QStringLiteral("Birthday"), date);
    LinkManList->setDisplayFormat(QStringLiteral("MostlyLinkMan"), QStringLiteral("是;"));
    for (Dataset *d : {ADODataSet4, ADODataSet10, ADODataSet8, ADODataSet9}) {
        d->setDisplayFormat(QStringLiteral("Dates"), date);
        d->setDisplayFormat(QStringLiteral("Times"), time);
    }
    ADODataSet6->setDisplayFormat(QStringLiteral("SellDate"), date);
    SellList->setDisplayFormat(QStringLiteral("SellDate"), date);

    // Money is a calculated field, filled by the handler set next.
    ADODataSet7->addCalculatedField(QStringLiteral("Money"), ColumnType::Decimal);
    ADODataSet7->onCalcFields = [this](Dataset &d) { ADODataSet7CalcFields(d); };

    // The Old* fields keep the key values a row had before editing, so those values stay readable
    // after the change is made.
    ADODataSet1->beforeEdit = [this](Dataset &d) {
        OldClientID = d.fieldByName(QStringLiteral("ID")).asString();
        OldCoName = d.fieldByName(QStringLiteral("CoName")).asString();
    };
    ADODataSet5->beforeEdit = [this](Dataset &d) {
        OldProductID = d.fieldByName(QStringLiteral("ID")).asString();
        OldProductName = d.fieldByName(QStringLiteral("ProductName")).asString();
    };
    ADODataSet11->beforeEdit = [this](Dataset &d) {
        OldUserName = d.fieldByName(QStringLiteral("用户名")).asString();
    };
    // Moving to another region, or saving one, refreshes its area list and ClientAreaItems.
    ADOTable1->afterScroll = [this](Dataset &) { UpdateAreaList(); };
    ADOTable1->afterPost = [this](Dataset &) { UpdateAreaList(); };

    const auto postError = [this](Dataset &d, const Error &e) { return ADOTable1PostError(d, e); };
    // ADODataSet9, the lists, ADOSort and the query objects are not given this handler.
    for (Dataset *d : {ADODataSet1, ADODataSet2, ADODataSet3, ADODataSet4, ADODataSet5,
                       ADODataSet6, ADODataSet7, ADODataSet8, ADODataSet10, ADODataSet11, ADOTable1})
        d->onPostError = postError;

    const auto source = [this](Dataset *d, const char *name) {
        return new DataSource(d, QString::fromLatin1(name), this);
    };
    DataSource1 = source(ADODataSet1, "DataSource1");
    DataSource2 = source(ADODataSet2, "DataSource2");
    DataSource3 = source(ADODataSet3, "DataSource3");
    DataSource4 = source(ADODataSet4, "DataSource4");
    DataSource5 = source(ADODataSet5, "DataSource5");
    DataSource6 = source(ADODataSet6, "DataSource6");
    DataSource7 = source(ADODataSet7, "DataSource7");
    DataSource8 = source(ADODataSet8, "DataSource8");
    // From here the numbering does not follow the datasets: DataSource9 shows ADOTable1, while 10
    // and 11 show ADODataSet9 and ADODataSet10.
    DataSource9 = source(ADOTable1, "DataSource9");
    DataSource10 = source(ADODataSet9, "DataSource10");
    DataSource11 = source(ADODataSet10, "DataSource11");
    DataSource12 = source(ADODataSet11, "DataSource12");
    DataSource14 = source(LogData, "DataSource14");
    DataSource15 = source(LinkManList, "DataSource15");
    DataSource16 = source(SellList, "DataSource16");
    SortData = source(ADOSort, "SortData");

    // These stay empty until LoadSortData and UpdateAreaList fill them.
    ClientAreaItems = new QStringListModel(this);
    ClientTypeItems = new QStringListModel(this);
    DutyItems = new QStringListModel(this);
    BranchItems = new QStringListModel(this);
    BespeakRelationModeItems = new QStringListModel(this);
    VisitRelationModeItems = new QStringListModel(this);
}

void TDM1::DataModuleCreate()
{
    try {
        // Cleared first, so a failed open leaves no area names from an earlier database.
        AreaList.clear();
        openDatabase();
        // File-database commands go to the host only when the provider's name contains SQLite.
        if (ADOConnection1->provider().contains(QLatin1String("SQLite")) && m_host)
            m_host->useFileDatabaseCommands();
        // The agenda names clients: it is filled at the login, not behind the
        // login dialog (with thousands of appointments that alone cost seconds).
        if (m_host && LoginSession.loggedIn)
            m_host->ShowCalendar();
    } catch (const Abort &) {
    } catch (const Error &error) {
        showStandardError(error.message());
        // A database file that cannot be opened may still be recovered or
        // restored from the maintenance windows, which need its commands.
        if (ADOConnection1->link().isFileDatabase() && m_host)
            m_host->useFileDatabaseCommands();
    }
}

QList<Dataset *> TDM1::sharedDatasets() const
{
    // TransformTable, ADOQuery1 and TestRe are not in this list; they are opened where they are
    // used.
    return {ADODataSet1, ADODataSet2, ADODataSet3, ADODataSet4, ADODataSet5, ADODataSet6,
            ADODataSet7, ADODataSet8, ADODataSet9, ADODataSet10, ADOTable1, LinkManList,
            SellList, ADODataSet11, LogData, ADOSort};
}

QList<Dataset *> TDM1::deferredDatasets() const
{
    return {ADODataSet9, ADODataSet10, LinkManList, SellList, LogData};
}

void TDM1::openDatabase()
{
    ADOConnection1->close();
    // close() above filled the list through the aboutToClose handler; exchange takes it and
    // empties it, so it never carries over to a later open.
    const QList<Dataset *> readNow = std::exchange(m_readBeforeClose, {});
    // Set on every open, so a reopen always reads Connect.udl from the working directory again.
    ADOConnection1->setConnectionString(QStringLiteral("FILE NAME=") + QStringLiteral("Connect.udl"));
    // A database without the program's tables says so by name, rather
    // than by the driver's words about the first table a dataset reads.
    QStringList tables;
    for (const Table &table : Schema::tables())
        tables << table.name;
    // requireTables opens the connection, and a missing table throws before any dataset opens.
    ADOConnection1->requireTables(tables);

    const QList<Dataset *> deferred = deferredDatasets();
    for (Dataset *d : sharedDatasets()) {
        // For example, LogData that was read before a restore opens in full now, while a
        // LinkManList never shown opens deferred.
        if (deferred.contains(d) && !readNow.contains(d))
            d->openDeferred();
        else
            d->open();
    }
    ADODataSet1->setSort(QStringLiteral("ID ASC"));
    LogData->setSort(QStringLiteral("Degree ASC"));

    // Both use the open connection; LoadSortData also reuses ADOQuery1.
    loadTransformCache();
    LoadSortData();
}

DatabaseKind TDM1::databaseKind() const
{
    return ADOConnection1->link().kind();
}

QString TDM1::transformCachePath() const
{
    return QDir(m_workingDirectory).absoluteFilePath(kTransformCacheFile);
}

void TDM1::loadTransformCache()
{
    const QString path = transformCachePath();
    // The cache keeps the columns that the schema gives for Transforms, in schema order.
    const Table *transforms = Schema::table(QStringLiteral("Transforms"));
    QStringList columns;
    for (const Column &c : transforms->columns)
        columns << c.name;
    // A cache that cannot be read is rebuilt: the search must not go without captions.
    if (QFileInfo::exists(path) && loadRecordset(*TransformTable, path, columns))
        return;
    // Reaching this point means there is no cache file or only an unreadable one, so the table
    // itself is read.
    TransformTable->close();
    TransformTable->setTableName(transforms->name);
    TransformTable->open();
    // The cache only spares later starts a query: a folder that cannot hold
    // it costs that query and nothing else, so nobody is asked about it.
    try {
        // Writes the rows just read, so the next start loads the file instead.
        saveRecordset(*TransformTable, path);
    } catch (const Error &error) {
        qWarning().noquote() << QStringLiteral("搜索字段缓存未保存，本次使用 Transforms 表：") + error.message();
    }
}

bool TDM1::GoToDataSet(Dataset *list, Dataset *detail)
{
    // An empty list has no current row to go to.
    if (list->isEmpty())
        return false;
    const QString clientName = list->fieldByName(QStringLiteral("ClientName")).asString();
    const int number = list->fieldByName(QStringLiteral("Num")).asInteger();
    // Locating the client first moves the master, so the detail holds that client's rows before
    // its Num is searched. For example, ClientName X with Num 7 finds record 7 among X's rows.
    const bool client = ADODataSet1->locate(QStringLiteral("CoName"), clientName);
    // The detail of the client found is searched, so a record is never
    // opened under another client than its own.
    return detail->locate(QStringLiteral("Num"), number) && client;
}

void TDM1::UpdateAreaList()
{
    AreaList.clear();
    try {
        if (!ADOTable1->isActive())
            ADOTable1->open();
        // ADOQuery1 is shared with the category loads and TestDataType, so it is closed before its
        // statement changes.
        ADOQuery1->close();
        ADOQuery1->setCommandText(QStringLiteral("Select * from \"销售区域\" where \"所属区域\"=:PM"));
        ADOQuery1->setParameter(QStringLiteral("PM"),
                                ADOTable1->fieldByName(QStringLiteral("所属区域")).asString());
        ADOQuery1->open();
        // Rows are walked by count from the first, and each step reads one area name.
        ADOQuery1->first();
        const int count = ADOQuery1->recordCount();
        for (int i = 0; i < count; ++i) {
            AreaList << ADOQuery1->fieldByName(QStringLiteral("地区名称")).asString();
            ADOQuery1->next();
        }
        ADOQuery1->close();
    } catch (const std::exception &) {
        // An area list that cannot be read stays empty; the editor offers nothing.
    }
    // This sits outside the try, so the model is replaced even when the read failed.
    ClientAreaItems->setStringList(AreaList);
}

void TDM1::LoadSortData()
{
    const QString column = QStringLiteral("Sorts");
    AddClientTypeList(column, QStringLiteral("客户类型"), ClientTypeItems);
    AddClientTypeList(column, QStringLiteral("职务设置"), DutyItems);
    AddClientTypeList(column, QStringLiteral("部门设置"), BranchItems);
    AddClientTypeList(column, QStringLiteral("联系方式"), BespeakRelationModeItems);
    // One category fills two models, so the appointment and visit editors get the same items in
    // lists of their own.
    AddClientTypeList(column, QStringLiteral("联系方式"), VisitRelationModeItems);
}

void TDM1::AddClientTypeList(const QString &column, const QString &value, QStringListModel *target)
{
    try {
        const Column *sortColumn = Schema::table(QStringLiteral("Sort"))->column(column);
        // Only a column known to the schema is put into the statement; an unknown one returns with
        // the target unchanged.
        if (!sortColumn)
            return;
        ADOQuery1->close();
        ADOQuery1->setCommandText(QStringLiteral("Select * from \"Sort\" where %1=:PM")
                                      .arg(Dialect::quote(sortColumn->name)));
        ADOQuery1->setParameter(QStringLiteral("PM"), value);
        ADOQuery1->open();
        QStringList items;
        ADOQuery1->first();
        const int count = ADOQuery1->recordCount();
        for (int i = 0; i < count; ++i) {
            items << ADOQuery1->fieldByName(QStringLiteral("Items")).asString();
            ADOQuery1->next();
        }
        // Replaces the whole list, so rows removed from Sort disappear from the drop-down.
        target->setStringList(items);
    } catch (const std::exception &) {
        // A category that cannot be read keeps the items it had.
    }
}

PostErrorAction TDM1::ADOTable1PostError(Dataset &dataset, const Error &error)
{
    // A rule of 41 dashes separates the heading from the database's message.
    showMessage(QStringLiteral("错误"),
                QStringLiteral("您在对数据进行保存操作时，发生了如下错误：") + QStringLiteral("\r\n")
                    + QString(41, QLatin1Char('-')) + QStringLiteral("\r\r") + error.message(),
                MessageIcon::Warning);
    // Cancelling drops the failed edit, so the row goes back to its values from before editing.
    dataset.cancel();
    return PostErrorAction::Abort;
}

void TDM1::ADODataSet7CalcFields(Dataset &dataset)
{
    const double price = dataset.fieldByName(QStringLiteral("UnitPrice")).asFloat();
    const int number = dataset.fieldByName(QStringLiteral("Number")).asInteger();
    const double agio = dataset.fieldByName(QStringLiteral("Agio")).asFloat();
    // To the cent, as the order's total and the sales figures count it.
    dataset.fieldByName(QStringLiteral("Money")).setValue(lineAmount(price, number, agio));
}
