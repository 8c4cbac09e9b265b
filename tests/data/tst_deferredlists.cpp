#include "DM.h"
#include "RecordingHost.h"
#include "ScriptedPrompt.h"
#include "TestDatabase.h"

#include "TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;
using data::Dataset;

// The data module's lists of every record wait for their first use: the
// creation reads the client list with its details and the small tables, and
// a reopen of the database (after a restore or a compaction) reads again only
// the lists that had been read.
class TestDeferredLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    RecordingHost m_host;

    void addContact(const QString &name)
    {
        m_db->exec(u"INSERT INTO \"LinkMan\" (\"ClientName\", \"LinkManID\") VALUES ('北京华信科技有限公司', :n)"_s,
                   {{u"n"_s, name}});
    }
    QStringList unread(const TDM1 &dm)
    {
        QStringList names;
        for (Dataset *d : dm.sharedDatasets()) {
            if (!d->isActive())
                names << d->objectName() + u" closed"_s;
            else if (!d->isFetched())
                names << d->objectName();
        }
        return names;
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_db = std::make_unique<TestDatabase>(backend);
        m_prompt = std::make_unique<ScriptedPrompt>();
        m_db->exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES ('K1', '北京华信科技有限公司')"_s);
        addContact(u"王伟"_s);
    }
    void cleanup()
    {
        m_prompt.reset();
        m_db.reset();
    }

    void creationLeavesTheListsUnread()
    {
        TDM1 dm(&m_host, m_db->workingDirectory());
        QCOMPARE(m_prompt->count(), 0);
        const QStringList lists = {u"ADODataSet9"_s, u"ADODataSet10"_s, u"LinkManList"_s, u"SellList"_s,
                                   u"LogData"_s};
        QCOMPARE(unread(dm), lists);
        QCOMPARE(dm.LogData->sort(), u"Degree ASC"_s);
        // What another workstation adds before the first use is read with the rest.
        addContact(u"李娜"_s);
        QCOMPARE(dm.LinkManList->recordCount(), 2);
        QVERIFY(dm.LinkManList->isFetched());
    }

    void reopenReadsWhatHadBeenRead_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addRow("read before") << true;
        QTest::addRow("never read") << false;
    }
    void reopenReadsWhatHadBeenRead()
    {
        QFETCH(bool, read);
        TDM1 dm(&m_host, m_db->workingDirectory());
        if (read)
            QCOMPARE(dm.LinkManList->recordCount(), 1);
        dm.ADOConnection1->close();
        QVERIFY(!dm.LinkManList->isActive());
        addContact(u"李娜"_s);
        dm.openDatabase();
        QVERIFY(dm.LinkManList->isActive());
        QCOMPARE(dm.LinkManList->isFetched(), read);
        QCOMPARE(unread(dm).size(), read ? 4 : 5);
        QCOMPARE(dm.LinkManList->recordCount(), 2);
        QCOMPARE(m_prompt->count(), 0);
    }
};

LUMORA_TEST_CLASS(TestDeferredLists)
#include "tst_deferredlists.moc"
