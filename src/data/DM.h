#pragma once

#include "Connection.h"
#include "DataModuleHost.h"
#include "Dataset.h"

#include <QDir>
#include <QObject>
#include <QStringList>
#include <QStringListModel>

// The data module: the one place where the program talks to its database. It
// owns the connection, every dataset that more than one window shows, the two
// general query objects and the local cache of the search field captions.
class TDM1 : public QObject
{
    Q_OBJECT
public:
    // Creates every component and runs the creation sequence. Errors during it
    // are shown in the standard error box and leave the rest of the datasets closed.
    explicit TDM1(DataModuleHost *host = nullptr,
                  const QString &workingDirectory = QDir::currentPath(), QObject *parent = nullptr);
    ~TDM1() override;

    data::Connection *ADOConnection1;

    data::Dataset *ADODataSet1;  // clients
    data::Dataset *ADODataSet2;  // contacts of the current client
    data::Dataset *ADODataSet3;  // areas of the current region
    data::Dataset *ADODataSet4;  // visits of the current client
    data::Dataset *ADODataSet5;  // products
    data::Dataset *ADODataSet6;  // orders of the current client
    data::Dataset *ADODataSet7;  // lines of the current order
    data::Dataset *ADODataSet8;  // appointments of the current client
    data::Dataset *ADODataSet9;  // all appointments (appointment list)
    data::Dataset *ADODataSet10; // all visits (visit list)
    data::Dataset *ADODataSet11; // users
    data::Dataset *ADOTable1;    // regions
    data::Dataset *LogData;
    data::Dataset *LinkManList;
    data::Dataset *SellList;
    data::Dataset *ADOSort;
    data::Dataset *TransformTable;
    data::Dataset *ADOQuery1;
    data::Dataset *TestRe;

    data::DataSource *DataSource1;
    data::DataSource *DataSource2;
    data::DataSource *DataSource3;
    data::DataSource *DataSource4;
    data::DataSource *DataSource5;
    data::DataSource *DataSource6;
    data::DataSource *DataSource7;
    data::DataSource *DataSource8;
    data::DataSource *DataSource9;
    data::DataSource *DataSource10;
    data::DataSource *DataSource11;
    data::DataSource *DataSource12;
    data::DataSource *DataSource14;
    data::DataSource *DataSource15;
    data::DataSource *DataSource16;
    data::DataSource *SortData;

    // Key values of the row being edited, as they were before the change.
    QString OldClientID;
    QString OldCoName;
    QString OldProductID;
    QString OldProductName;
    QString OldUserName;

    // The area names of the region current in ADOTable1.
    QStringList AreaList;

    // The item lists of the editors' drop-downs that the data module fills.
    QStringListModel *ClientAreaItems; // client editor, area (a copy of AreaList)
    QStringListModel *ClientTypeItems; // client editor, client type
    QStringListModel *DutyItems;       // contact editor, position
    QStringListModel *BranchItems;     // contact editor, department
    QStringListModel *BespeakRelationModeItems; // appointment editor, way of contact
    QStringListModel *VisitRelationModeItems;   // visit editor, way of contact

    // The shared datasets in the order they are opened (at creation and when
    // the database is opened again after a restore or a compaction).
    QList<data::Dataset *> sharedDatasets() const;
    // The shared lists of every record (contacts, visits, appointments, sales,
    // the login log): opened with the others, but their rows are read when a
    // window, a search, a report or a go-to first uses them.
    QList<data::Dataset *> deferredDatasets() const;
    // Opens the database named by Connect.udl and the shared datasets; then
    // the search captions and the category lists. A deferred list reads its
    // rows at once only when it had read them before the connection last
    // closed (a restore or a compaction reopens what was in use). Throws data::Error.
    void openDatabase();

    bool isFileDatabase() const { return ADOConnection1->isFileDatabase(); }
    data::DatabaseKind databaseKind() const;
    QString workingDirectory() const { return m_workingDirectory; }
    QString transformCachePath() const;

    // Moves ADODataSet1 to the client of the list dataset's current row and
    // the detail dataset to the record with the same Num. False when either
    // was not found (the client list narrowed by a search, the record deleted
    // meanwhile): the detail dataset then does not stand on that record.
    bool GoToDataSet(data::Dataset *list, data::Dataset *detail);
    void UpdateAreaList();
    void LoadSortData();
    // Replaces `target` with the Items of the Sort rows whose `column` equals `value`.
    void AddClientTypeList(const QString &column, const QString &value, QStringListModel *target);

    // The save-error handler of the editable shared datasets.
    data::PostErrorAction ADOTable1PostError(data::Dataset &dataset, const data::Error &error);
    void ADODataSet7CalcFields(data::Dataset &dataset);
    // Fills TransformTable from the cache file, or from the table (rewriting
    // the file) when there is no readable cache. A cache that cannot be
    // written is noted on stderr only; the table's rows serve this run.
    void loadTransformCache();

private:
    void createComponents();
    void DataModuleCreate();

    DataModuleHost *m_host;
    QString m_workingDirectory;
    QList<data::Dataset *> m_readBeforeClose;
};

// The one instance, while it exists.
extern TDM1 *DM1;
