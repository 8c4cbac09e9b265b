/*
 * Checks that a dataset opened with openDeferred matches one opened with open, then covers what
 * only the deferred one does. behavesAsOpened runs each data row's Preparation and Operation twice
 * through run, once opened at once and once deferred, each time on a freshly filled database of
 * the current backend, and requires the two lists of what was seen to be equal. The other tests
 * use m_db, built in init, and fill it themselves. They check that nothing is read before the
 * first use, that reset fires only at the open, that an error at the first use closes the dataset,
 * and that a write meets the row as it is at the first use.
 */
#include "Dataset.h"
#include "Error.h"
#include "ScriptedPrompt.h"
#include "TestDatabase.h"

#include <QSignalSpy>
#include "TestMain.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using data::Dataset;

namespace {

// Statement for the contacts when no Preparation replaces it; run and
// writeAfterAnotherWorkstationsChange set it before opening.
const QString kContacts = u"select * from \"LinkMan\""_s;

// The contacts under test and what they may be asked along with: the client
// list (their master in the master-detail cases) and the database.
struct Scene
{
    // References, not copies: run builds the datasets and database on its own stack, so a Scene
    // must not outlive the run call that made it.
    Dataset &contacts;
    Dataset &clients;
    TestDatabase &db;
};

// Does something to the contacts and says what it saw; the rows shown
// afterwards are added to what it says.
using Operation = std::function<QStringList(Scene &)>;

// Sets the statement and parameters of the contacts before they are opened.
using Preparation = std::function<void(Dataset &)>;

// Folds a list into one string with '|', so a whole list compares as a single entry of what was
// seen; an empty list gives an empty string.
QString joined(const QStringList &values)
{
    return values.join(u'|');
}

// Reads each row by its index with valueAt instead of moving the cursor; for a deferred dataset
// still waiting, this is its first use.
QStringList contactNames(Dataset &d)
{
    QStringList names;
    for (int r = 0; r < d.recordCount(); ++r)
        names << d.valueAt(r, d.columnIndex(u"LinkManID"_s)).toString();
    return names;
}

// Packs the cursor's position and its bof, eof and empty flags into one line, so a difference in
// any of them between the two openings fails the comparison.
QString flags(Dataset &d)
{
    return u"recNo %1 bof %2 eof %3 empty %4"_s.arg(d.recNo()).arg(d.bof()).arg(d.eof()).arg(d.isEmpty());
}

} // namespace

// Registering the two function types lets QTest carry them as data columns and QFETCH read them
// back.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Preparation)

// A dataset whose rows wait for their first use against the same dataset
// opened at once, on both databases: every operation the windows, the search
// and the reports use sees the same rows, the same current row and writes
// the same to the database. Then what only the waiting one does: it reads the
// database of its first use, with the parameters of its open, and an error met
// then closes it.
class TestDeferredDataset : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Three clients and four contacts; a contact belongs to a client when its ClientName equals
    // the client's CoName. Client IDs go in out of order, C02 before C01, so the ID sort in run
    // differs from the insertion order.
    void fill(TestDatabase &db)
    {
        db.exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES ('C02', '北京华信科技有限公司'), "
                "('C01', '上海博远贸易有限公司'), ('C03', 'O''Neil & Co')"_s);
        // Sean's Duty is NULL.
        db.exec(u"INSERT INTO \"LinkMan\" (\"ClientName\", \"LinkManID\", \"Duty\") VALUES "
                "('北京华信科技有限公司', '王伟', '经理'), ('北京华信科技有限公司', '李娜', '会计'), "
                "('上海博远贸易有限公司', '张敏', '经理'), ('O''Neil & Co', 'Sean', NULL)"_s);
    }

    // Runs the operation on a database of its own, the contacts opened at once or deferred.
    QStringList run(bool deferred, const Preparation &prepare, bool detail, const Operation &operation)
    {
        // Each call gets a fresh database of m_db's backend, so a write made in the opened run
        // cannot leak into the deferred run that follows.
        TestDatabase db(m_db->backend());
        fill(db);
        auto connection = db.connect();
        Dataset clients(connection.get(), u"clients"_s);
        clients.setCommandText(u"select * from \"ClientData\""_s);
        clients.open();
        clients.setSort(u"ID ASC"_s);
        Dataset contacts(connection.get(), u"contacts"_s);
        contacts.setCommandText(kContacts);
        // The preparation runs before the master link and the open, so its statement and
        // parameters are what either open uses.
        if (prepare)
            prepare(contacts);
        if (detail)
            contacts.setMasterLink(&clients, {u"CoName"_s}, {u"ClientName"_s});
        // Right after openDeferred the contacts must be active and browsing yet unfetched;
        // otherwise a marker line is returned that cannot equal the opened run's list.
        if (deferred) {
            contacts.openDeferred();
            if (!contacts.isActive() || contacts.isFetched() || contacts.state() != data::DatasetState::Browse)
                return {u"not open and waiting"_s};
        } else {
            contacts.open();
        }
        Scene scene{contacts, clients, db};
        QStringList seen;
        // An Error becomes a line of what was seen, so both openings must throw alike with the
        // same message, and the rows and flags are still recorded after it.
        try {
            seen = operation(scene);
        } catch (const data::Error &error) {
            seen << u"error: "_s + error.message();
        }
        seen << joined(contactNames(contacts)) << flags(contacts)
             << u"fetched %1 state %2"_s.arg(contacts.isFetched()).arg(int(contacts.state()));
        return seen;
    }

private slots:
    // Global data rows: every test runs once for each row addBackendRows adds.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_db = std::make_unique<TestDatabase>(backend);
    }
    void cleanup() { m_db.reset(); }

    void behavesAsOpened_data()
    {
        QTest::addColumn<Preparation>("prepare");
        QTest::addColumn<bool>("detail");
        QTest::addColumn<Operation>("operation");

        // An empty std::function: run skips it and kContacts stays the statement.
        const Preparation plain;
        QTest::addRow("record count") << plain << false << Operation([](Scene &s) {
            return QStringList{QString::number(s.contacts.recordCount())};
        });
        QTest::addRow("cursor flags before any move") << plain << false << Operation([](Scene &s) {
            return QStringList{flags(s.contacts)};
        });
        QTest::addRow("current row's field") << plain << false << Operation([](Scene &s) {
            return QStringList{s.contacts.fieldByName(u"LinkManID"_s).asString()};
        });
        // prior after the loop steps back from eof, so the flags show whether leaving eof behaves
        // alike in both openings.
        QTest::addRow("walk first to eof") << plain << false << Operation([](Scene &s) {
            QStringList names;
            for (s.contacts.first(); !s.contacts.eof(); s.contacts.next())
                names << s.contacts.fieldByName(u"LinkManID"_s).asString();
            s.contacts.prior();
            return QStringList{joined(names), flags(s.contacts)};
        });
        QTest::addRow("last and move") << plain << false << Operation([](Scene &s) {
            s.contacts.last();
            const QString last = flags(s.contacts);
            s.contacts.moveTo(1);
            return QStringList{last, s.contacts.fieldByName(u"LinkManID"_s).asString()};
        });
        QTest::addRow("values and columns by position") << plain << false << Operation([](Scene &s) {
            // The name is given in lower case, so both openings must resolve it the same way.
            const int c = s.contacts.columnIndex(u"linkmanid"_s);
            return QStringList{s.contacts.valueAt(2, c).toString(), s.contacts.displayTextAt(2, c),
                               joined(s.contacts.columnNames()), QString::number(s.contacts.columnCount())};
        });
        QTest::addRow("locate found") << plain << false << Operation([](Scene &s) {
            const bool found = s.contacts.locate(u"LinkManID"_s, u"张敏"_s);
            return QStringList{QString::number(found), s.contacts.fieldByName(u"ClientName"_s).asString()};
        });
        QTest::addRow("locate missing") << plain << false << Operation([](Scene &s) {
            return QStringList{QString::number(s.contacts.locate(u"LinkManID"_s, u"没有此人"_s))};
        });
        QTest::addRow("filter") << plain << false << Operation([](Scene &s) {
            // Duty 经理 matches 王伟 and 张敏 in fill's rows; the shown rows appended by run are
            // compared afterwards.
            s.contacts.setFilter({{u"Duty"_s, u"经理"_s}});
            s.contacts.setFiltered(true);
            return QStringList{QString::number(s.contacts.isFiltered())};
        });
        QTest::addRow("filter taken off again") << plain << false << Operation([](Scene &s) {
            s.contacts.setFilter({{u"Duty"_s, u"经理"_s}});
            s.contacts.setFiltered(true);
            s.contacts.setFiltered(false);
            return QStringList{};
        });
        QTest::addRow("row filter of a grid") << plain << false << Operation([](Scene &s) {
            // The row filter gets each row as an array indexed by column, so c is looked up once
            // outside the lambda.
            const int c = s.contacts.columnIndex(u"ClientName"_s);
            s.contacts.setRowFilter([c](const Dataset &, const QVariant *row) {
                return row[c].toString().startsWith(u"北京"_s);
            });
            return QStringList{};
        });
        QTest::addRow("sort") << plain << false << Operation([](Scene &s) {
            s.contacts.setSort(u"ClientName DESC, LinkManID"_s);
            return QStringList{s.contacts.sort()};
        });
        // The first setSort succeeds so that, when the unknown column is refused, sort() shows
        // whether the earlier order was kept; if it is accepted, a marker line is compared
        // instead.
        QTest::addRow("sort by an unknown column refused") << plain << false << Operation([](Scene &s) {
            s.contacts.setSort(u"LinkManID DESC"_s);
            try {
                s.contacts.setSort(u"NoSuchColumn"_s);
            } catch (const data::Error &error) {
                return QStringList{error.message(), s.contacts.sort()};
            }
            return QStringList{u"accepted"_s};
        });
        QTest::addRow("requery sees another workstation's row") << plain << false << Operation([](Scene &s) {
            // The row goes straight into db, not through contacts. For the deferred dataset,
            // requery is not a first use (see rowsWaitForTheirFirstUse), so Mary is read at its
            // later first read.
            s.db.exec(u"INSERT INTO \"LinkMan\" (\"ClientName\", \"LinkManID\") VALUES ('O''Neil & Co', 'Mary')"_s);
            s.contacts.requery();
            return QStringList{};
        });
        QTest::addRow("master-detail follows the client") << plain << true << Operation([](Scene &s) {
            const QString first = joined(contactNames(s.contacts));
            s.clients.locate(u"ID"_s, u"C02"_s);
            const QString second = joined(contactNames(s.contacts));
            s.clients.locate(u"ID"_s, u"C03"_s);
            return QStringList{first, second};
        });
        // The master moves before the deferred contacts have read anything, so their first read
        // must follow the client current then, not the one at the open.
        QTest::addRow("master moved before the first use") << plain << true << Operation([](Scene &s) {
            s.clients.locate(u"ID"_s, u"C02"_s);
            return QStringList{};
        });
        QTest::addRow("detail row appended with its link") << plain << true << Operation([](Scene &s) {
            s.clients.locate(u"ID"_s, u"C03"_s);
            // Only LinkManID is set by hand; the returned ClientName shows whether the link filled
            // it from C03, and the count shows whether the post wrote a fifth row.
            s.contacts.append();
            s.contacts.fieldByName(u"LinkManID"_s).setValue(u"Mary"_s);
            s.contacts.post();
            return QStringList{s.contacts.fieldByName(u"ClientName"_s).asString(),
                               QString::number(s.db.count(u"LinkMan"_s))};
        });
        // Replaces the statement with one parameter PM and a narrowing text, as the search does.
        const Preparation narrowed = [](Dataset &d) {
            d.setCommandText(u"select * from \"LinkMan\" where \"ClientName\" = :PM"_s);
            d.setParameter(u"PM"_s, u"北京华信科技有限公司"_s);
            d.setNarrowing(u"公司名称 等于 北京华信科技有限公司"_s);
        };
        QTest::addRow("search narrowing") << narrowed << false << Operation([](Scene &s) {
            return QStringList{s.contacts.narrowing(), s.contacts.tableName()};
        });
        QTest::addRow("search parameter changed, then requery") << narrowed << false << Operation([](Scene &s) {
            s.contacts.setParameter(u"PM"_s, u"O'Neil & Co"_s);
            // For the deferred dataset this is the first use, which reads with the parameter of
            // its open, so before matches the opened run; only the requery uses the new value.
            const QString before = joined(contactNames(s.contacts));
            s.contacts.requery();
            return QStringList{before};
        });
        QTest::addRow("edit and post") << plain << false << Operation([](Scene &s) {
            s.contacts.locate(u"LinkManID"_s, u"Sean"_s);
            s.contacts.edit();
            s.contacts.fieldByName(u"Duty"_s).setValue(u"董事"_s);
            s.contacts.post();
            // Read from db, not from the dataset, so it checks what post wrote.
            return QStringList{s.db.scalar(u"SELECT \"Duty\" FROM \"LinkMan\" WHERE \"LinkManID\" = 'Sean'"_s).toString()};
        });
        QTest::addRow("edit as the first use") << plain << false << Operation([](Scene &s) {
            // With no move first, the edit hits the row the cursor starts on; counting 董事 compares
            // how many rows the post changed.
            s.contacts.edit();
            s.contacts.fieldByName(u"Duty"_s).setValue(u"董事"_s);
            s.contacts.post();
            return QStringList{s.db.scalar(u"SELECT COUNT(*) FROM \"LinkMan\" WHERE \"Duty\" = '董事'"_s).toString()};
        });
        QTest::addRow("append and post") << plain << false << Operation([](Scene &s) {
            // ClientName is set by hand because the contacts have no master here.
            s.contacts.append();
            s.contacts.fieldByName(u"ClientName"_s).setValue(u"上海博远贸易有限公司"_s);
            s.contacts.fieldByName(u"LinkManID"_s).setValue(u"刘洋"_s);
            s.contacts.post();
            return QStringList{QString::number(s.db.count(u"LinkMan"_s))};
        });
        QTest::addRow("delete") << plain << false << Operation([](Scene &s) {
            s.contacts.locate(u"LinkManID"_s, u"李娜"_s);
            s.contacts.deleteRow();
            return QStringList{QString::number(s.db.count(u"LinkMan"_s))};
        });
        QTest::addRow("close") << plain << false << Operation([](Scene &s) {
            // run still reads names, flags and state from the closed dataset afterwards, and both
            // openings must give the same.
            s.contacts.close();
            return QStringList{QString::number(s.contacts.isActive())};
        });
    }

    void behavesAsOpened()
    {
        QFETCH(Preparation, prepare);
        QFETCH(bool, detail);
        QFETCH(Operation, operation);
        const QStringList opened = run(false, prepare, detail, operation);
        QCOMPARE(run(true, prepare, detail, operation), opened);
    }

    // Nothing is read at the open, and the views hear of it once, at the open.
    void rowsWaitForTheirFirstUse()
    {
        fill(*m_db);
        auto connection = m_db->connect();
        Dataset contacts(connection.get(), u"contacts"_s);
        contacts.setCommandText(u"select * from \"LinkMan\" where \"ClientName\" = :PM"_s);
        contacts.setParameter(u"PM"_s, u"北京华信科技有限公司"_s);
        // The spy exists before openDeferred, so the reset the open sends is counted.
        QSignalSpy resets(&contacts, &Dataset::reset);
        contacts.openDeferred();
        QCOMPARE(resets.count(), 1);
        contacts.setSort(u"LinkManID"_s);
        contacts.setFilter({{u"Duty"_s, u"经理"_s}});
        contacts.setFiltered(true);
        contacts.requery();
        // Sort, filter and requery while waiting must not read.
        QVERIFY(!contacts.isFetched());

        // Another workstation adds a row before the first use; the parameter
        // changes without a requery, which an open dataset would not follow either.
        m_db->exec(u"INSERT INTO \"LinkMan\" (\"ClientName\", \"LinkManID\", \"Duty\") VALUES "
                   "('北京华信科技有限公司', '陈静', '经理')"_s);
        contacts.setParameter(u"PM"_s, u"O'Neil & Co"_s);
        // The first use reads 陈静, added after the open, but with the parameter of the open, sorted
        // and filtered to the managers; 李娜 is filtered out.
        QCOMPARE(contactNames(contacts), (QStringList{u"王伟"_s, u"陈静"_s}));
        QVERIFY(contacts.isFetched());
        // The read at the first use sends no second reset.
        QCOMPARE(resets.count(), 1);
    }

    // The first use meets an error: a command hears it, a reader that cannot
    // (a view counting rows) sees no rows and the box follows; either way the
    // dataset closes.
    void errorAtTheFirstUseClosesTheDataset_data()
    {
        QTest::addColumn<bool>("command");
        QTest::addRow("command") << true;
        QTest::addRow("reader") << false;
    }
    void errorAtTheFirstUseClosesTheDataset()
    {
        QFETCH(bool, command);
        ScriptedPrompt prompt;
        auto connection = m_db->connect();
        Dataset broken(connection.get(), u"broken"_s);
        broken.setCommandText(u"select * from \"NoSuchTable\""_s);
        broken.openDeferred();
        if (command) {
            // first() is a command: the error reaches the caller, the dataset is already closed,
            // and after events are processed no box has been shown.
            QVERIFY_THROWS_EXCEPTION(data::Error, broken.first());
            QVERIFY(!broken.isActive());
            QCoreApplication::processEvents();
            QCOMPARE(prompt.count(), 0);
        } else {
            // recordCount answers 0 instead of throwing; the close comes later, so QTRY_VERIFY
            // polls for it, and the error is shown once in a box.
            QCOMPARE(broken.recordCount(), 0);
            QTRY_VERIFY(!broken.isActive());
            QCOMPARE(prompt.count(), 1);
        }
    }

    // Another workstation's change made before the first use of a record it
    // writes: the write meets the row as it is now, not as it was at the open.
    void writeAfterAnotherWorkstationsChange()
    {
        fill(*m_db);
        auto connection = m_db->connect();
        Dataset contacts(connection.get(), u"contacts"_s);
        contacts.setCommandText(kContacts);
        contacts.openDeferred();
        // The update lands after openDeferred but before any read, so locate is the first use and
        // sees 总监.
        m_db->exec(u"UPDATE \"LinkMan\" SET \"Duty\" = '总监' WHERE \"LinkManID\" = '张敏'"_s);
        QVERIFY(contacts.locate(u"LinkManID"_s, u"张敏"_s));
        QCOMPARE(contacts.fieldByName(u"Duty"_s).asString(), u"总监"_s);
        contacts.edit();
        // Only MobileTEL changes; the check below shows the post kept Duty as it was at the first
        // use, not at the open.
        contacts.fieldByName(u"MobileTEL"_s).setValue(u"13900000000"_s);
        contacts.post();
        QCOMPARE(m_db->scalar(u"SELECT \"Duty\" FROM \"LinkMan\" WHERE \"LinkManID\" = '张敏'"_s).toString(),
                 u"总监"_s);
    }
};

LUMORA_TEST_CLASS(TestDeferredDataset)
#include "tst_deferreddataset.moc"
