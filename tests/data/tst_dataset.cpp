/*
 * Exercises the data::Dataset class end to end through Qt Test, once for each database backend
 * that addBackendRows lists. For every test, init builds a fresh TestDatabase, opens the shared
 * connection and seeds three clients and four contacts. Teardown drops both again, so no test sees
 * another's writes. Each test builds datasets on that connection through the helpers, drives the
 * cursor, edits, filters and master links, and then checks the stored result with direct queries
 * on m_db rather than through a dataset. Tests that play a second workstation open a second
 * connection from the same TestDatabase, and the sort test uses a dataset with no connection, fed
 * rows in memory.
 */
#include "Dataset.h"
#include "Error.h"
#include "RowReading.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include "TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;
using data::Dataset;
using data::DatasetState;

// The dataset on both databases: the cursor, writes and their conflicts with
// another workstation, master-detail, tables without a key, order and filter.
class TestDataset : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Opened by init from m_db and reset before it in cleanup, so the connection never outlives
    // the database it came from.
    std::unique_ptr<data::Connection> m_connection;

    // Seeds one client row. An empty telephone is stored as NULL rather than as empty text, so
    // tests can tell a missing value from a blank one.
    void addClient(const QString &id, const QString &name, const QString &tel = QString())
    {
        // Values are bound as named parameters, so names holding quotes or percent signs reach the
        // table unchanged.
        m_db->exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\", \"TEL\") VALUES (:i, :n, :t)"_s,
                   {{u"i"_s, id}, {u"n"_s, name}, {u"t"_s, tel.isEmpty() ? QVariant() : QVariant(tel)}});
    }
    // Seeds one contact, filed under the client's company name, which is the column the
    // master-detail links join on.
    void addContact(const QString &client, const QString &name)
    {
        m_db->exec(u"INSERT INTO \"LinkMan\" (\"ClientName\", \"LinkManID\") VALUES (:c, :n)"_s,
                   {{u"c"_s, client}, {u"n"_s, name}});
    }
    // Builds an unopened dataset over the given statement, on the shared connection unless a
    // second one is passed to act as another workstation. The caller owns it and must still open
    // it.
    std::unique_ptr<Dataset> dataset(const QString &sql, data::Connection *connection = nullptr)
    {
        auto d = std::make_unique<Dataset>(connection ? connection : m_connection.get(), u"test"_s);
        d->setCommandText(sql);
        return d;
    }
    // Collects one column as text for every row the dataset currently exposes, so it reflects any
    // sort, filter or master link in force. Lists compare in the dataset's order, not the table's.
    QStringList column(Dataset &d, const QString &name)
    {
        QStringList values;
        for (int r = 0; r < d.recordCount(); ++r)
            values << d.valueAt(r, d.columnIndex(name)).toString();
        return values;
    }

private slots:
    // Qt Test runs every test once per global data row, which makes each test run on every
    // backend.
    void initTestCase_data() { addBackendRows(); }
    // Reads the backend of the current global row into backend before building the database on it.
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_db = std::make_unique<TestDatabase>(backend);
        m_connection = m_db->connect();
        // Clients are inserted out of ID order (C02, C01, C03), so any test that expects ID order
        // shows that a sort really ran.
        addClient(u"C02"_s, u"北京华信科技有限公司"_s, u"010-1"_s);
        addClient(u"C01"_s, u"上海博远贸易有限公司"_s, u"021-1"_s);
        // The third client has no telephone, and its name holds a quote, an ampersand and a
        // percent sign.
        addClient(u"C03"_s, u"O'Neil & 100% Co"_s);
        // Two contacts go to the first client and one to each other client, giving four contacts
        // in total and a detail list of length two or one depending on the master row.
        addContact(u"北京华信科技有限公司"_s, u"王伟"_s);
        addContact(u"北京华信科技有限公司"_s, u"李娜"_s);
        addContact(u"上海博远贸易有限公司"_s, u"张敏"_s);
        addContact(u"O'Neil & 100% Co"_s, u"Sean"_s);
    }
    // The connection is released before the database because it was opened from it.
    void cleanup()
    {
        m_connection.reset();
        m_db.reset();
    }

    void cursorMovesAndLocates()
    {
        auto d = dataset(u"select * from \"ClientData\""_s);
        // Opening reads every row into memory and fixes the cursor on the first.
        d->open();
        QCOMPARE(d->recordCount(), 3);
        QCOMPARE(d->tableName(), u"ClientData"_s);
        QStringList names;
        // The loop leaves the cursor on the last row with eof set; recNo counts from zero, so
        // three rows end at 2.
        for (d->first(); !d->eof(); d->next())
            names << d->fieldByName(u"CoName"_s).asString();
        QCOMPARE(names.size(), 3);
        QVERIFY(d->eof());
        QCOMPARE(d->recNo(), 2);

        // locate needs an exact value match and moves the cursor only on success.
        QVERIFY(d->locate(u"CoName"_s, u"O'Neil & 100% Co"_s));
        QCOMPARE(d->fieldByName(u"ID"_s).asString(), u"C03"_s);
        // Exact match: letter case and a part of the name do not count.
        QVERIFY(!d->locate(u"CoName"_s, u"o'neil & 100% co"_s));
        // A failed locate leaves the current row where it was, so the ID is still C03 afterwards.
        QVERIFY(!d->locate(u"CoName"_s, u"北京"_s));
        QCOMPARE(d->fieldByName(u"ID"_s).asString(), u"C03"_s);
        QVERIFY_THROWS_EXCEPTION(data::Error, d->fieldByName(u"NoSuchColumn"_s));
    }

    void editPostAndCancel()
    {
        auto d = dataset(u"select * from \"ClientData\""_s);
        d->open();
        QVERIFY(d->locate(u"ID"_s, u"C01"_s));
        // Setting a field in browse state throws; a change needs edit first.
        QVERIFY_THROWS_EXCEPTION(data::Error, d->fieldByName(u"TEL"_s).setValue(u"x"_s));
        d->edit();
        d->fieldByName(u"TEL"_s).setValue(u"021-9999"_s);
        QCOMPARE(d->state(), DatasetState::Edit);
        QVERIFY(d->isModified());
        // cancel restores the values read from the database, so the telephone returns to its
        // seeded value.
        d->cancel();
        QCOMPARE(d->fieldByName(u"TEL"_s).asString(), u"021-1"_s);

        d->edit();
        d->fieldByName(u"TEL"_s).setValue(u"021-9999"_s);
        // A numeric column accepts text; it is read back from the database as the number 200001.
        d->fieldByName(u"Postalcode"_s).setValue(u"200001"_s);
        // post writes the change and returns the dataset to browse state.
        d->post();
        QCOMPARE(d->state(), DatasetState::Browse);
        QCOMPARE(m_db->scalar(u"SELECT \"TEL\" FROM \"ClientData\" WHERE \"ID\" = 'C01'"_s).toString(), u"021-9999"_s);
        QCOMPARE(m_db->scalar(u"SELECT \"Postalcode\" FROM \"ClientData\" WHERE \"ID\" = 'C01'"_s).toInt(), 200001);
    }

    void appendAssignsKeyAndDropsUntouchedRows()
    {
        auto d = dataset(u"select * from \"ClientData\""_s);
        d->open();
        // append adds a row in memory at once, so recordCount grows to 4 before anything is
        // written.
        d->append();
        QCOMPARE(d->recordCount(), 4);
        // A new row with no field set is discarded by post, bringing the count back to 3 in memory
        // and in the table.
        d->post(); // nothing was set: dropped, not written
        QCOMPARE(d->recordCount(), 3);
        QCOMPARE(m_db->count(u"ClientData"_s), 3);

        d->append();
        d->fieldByName(u"CoName"_s).setValue(u"深圳新科电子有限公司"_s);
        d->post();
        // The key column Num is filled from the database by post, so the new row has a positive
        // number afterwards.
        QVERIFY(d->fieldByName(u"Num"_s).asInteger() > 0);
        QCOMPARE(m_db->count(u"ClientData"_s), 4);
        // The assigned key cannot be changed through the dataset; the test only checks that the
        // edit-and-set sequence throws.
        QVERIFY_THROWS_EXCEPTION(data::Error, (d->edit(), d->fieldByName(u"Num"_s).setValue(99)));
    }

    // Moving with a pending change writes it; an untouched new row is dropped.
    void movingChecksBrowseMode()
    {
        auto d = dataset(u"select * from \"ClientData\""_s);
        d->open();
        // Sorting by ID puts C01 first, so first() lands on the row whose FAX the query checks.
        d->setSort(u"ID ASC"_s);
        d->first();
        d->edit();
        d->fieldByName(u"FAX"_s).setValue(u"021-2"_s);
        // Moving with a pending edit posts it before the move, which leaves the state at Browse.
        d->next();
        QCOMPARE(d->state(), DatasetState::Browse);
        QCOMPARE(m_db->scalar(u"SELECT \"FAX\" FROM \"ClientData\" WHERE \"ID\" = 'C01'"_s).toString(), u"021-2"_s);
        // An untouched appended row is dropped on the next move, leaving three rows both in memory
        // and in the table.
        d->append();
        d->first();
        QCOMPARE(d->recordCount(), 3);
        QCOMPARE(m_db->count(u"ClientData"_s), 3);
    }

    void eventsFireForExistingRowsOnly()
    {
        auto d = dataset(u"select * from \"ClientData\""_s);
        int beforeEdit = 0;
        int afterPost = 0;
        int afterScroll = 0;
        // Callbacks are plain members assigned before open, so the scroll fired by open is
        // counted.
        d->beforeEdit = [&](Dataset &) { ++beforeEdit; };
        d->afterPost = [&](Dataset &) { ++afterPost; };
        d->afterScroll = [&](Dataset &) { ++afterScroll; };
        d->open();
        // open counts as one scroll and each move adds one more.
        QCOMPARE(afterScroll, 1);
        d->next();
        QCOMPARE(afterScroll, 2);
        d->edit();
        // A second edit while already editing does not fire beforeEdit again.
        d->edit(); // already editing
        QCOMPARE(beforeEdit, 1);
        d->cancel();
        // append puts a new row into edit mode without firing beforeEdit, which belongs to
        // existing rows only.
        d->append();
        QCOMPARE(beforeEdit, 1);
        d->fieldByName(u"CoName"_s).setValue(u"新客户"_s);
        // afterPost fires for a new row once it is written.
        d->post();
        QCOMPARE(afterPost, 1);
    }

    void masterDetailFollowsOnOneColumn()
    {
        auto clients = dataset(u"select * from \"ClientData\""_s);
        auto contacts = dataset(u"select * from \"LinkMan\""_s);
        // Links the contacts to the clients through one column pair: the master's CoName must
        // equal the detail's ClientName. Set before either dataset opens.
        contacts->setMasterLink(clients.get(), {u"CoName"_s}, {u"ClientName"_s});
        clients->open();
        contacts->open();
        // A sort with no direction is accepted here; its order is not checked, only that the
        // detail list follows the located master.
        clients->setSort(u"ID"_s);
        QVERIFY(clients->locate(u"ID"_s, u"C02"_s));
        // The detail shows only the contacts of the located client, in insertion order.
        QCOMPARE(column(*contacts, u"LinkManID"_s), (QStringList{u"王伟"_s, u"李娜"_s}));
        QVERIFY(clients->locate(u"ID"_s, u"C03"_s));
        QCOMPARE(column(*contacts, u"LinkManID"_s), QStringList{u"Sean"_s});

        // An appended detail row starts with the link column set.
        contacts->append();
        // The detail's ClientName is filled from the master's current CoName, which here holds
        // quote and percent characters.
        QCOMPARE(contacts->fieldByName(u"ClientName"_s).asString(), u"O'Neil & 100% Co"_s);
        contacts->fieldByName(u"LinkManID"_s).setValue(u"Mary"_s);
        contacts->post();
        // The new contact joins the seeded one for the third client, making two.
        QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM \"LinkMan\" WHERE \"ClientName\" = :c"_s,
                              {{u"c"_s, u"O'Neil & 100% Co"_s}})
                     .toInt(),
                 2);

        // A new master row has no details; cancelling it brings them back.
        clients->append();
        // An unsaved new master row has an empty CoName, so no detail matches it.
        QCOMPARE(contacts->recordCount(), 0);
        clients->cancel();
        // Cancelling returns the master to the third client, showing its two contacts, the seeded
        // one and the one just added.
        QCOMPARE(contacts->recordCount(), 2);
    }

    void masterDetailFollowsOnTwoColumns()
    {
        // Orders XS1 and XS2 belong to client A and XS3 to client B.
        m_db->exec(u"INSERT INTO \"ProductSell\" (\"OrderFormID\", \"ClientName\") VALUES ('XS1', 'A'), "
                   "('XS2', 'A'), ('XS3', 'B')"_s);
        // The stray line carries the number of A's first order under another client.
        m_db->exec(u"INSERT INTO \"SellDetail\" (\"OrderFormID\", \"ClientName\", \"ProductName\") VALUES "
                   "('XS1', 'A', 'p1'), ('XS1', 'A', 'p2'), ('XS2', 'A', 'p3'), ('XS3', 'B', 'p4'), "
                   "('XS1', 'B', 'stray')"_s);
        auto orders = dataset(u"select * from \"ProductSell\""_s);
        auto lines = dataset(u"select * from \"SellDetail\""_s);
        const QStringList link = {u"OrderFormID"_s, u"ClientName"_s};
        // Both columns must match, so the stray line that shares XS1's number but not its client
        // never appears under XS1.
        lines->setMasterLink(orders.get(), link, link);
        orders->open();
        lines->open();
        // Sorting by client and then order gives XS1, XS2, XS3, which the three checks below walk
        // in turn.
        orders->setSort(u"ClientName, OrderFormID"_s);
        orders->first();
        QCOMPARE(column(*lines, u"ProductName"_s), (QStringList{u"p1"_s, u"p2"_s}));
        orders->next();
        QCOMPARE(column(*lines, u"ProductName"_s), QStringList{u"p3"_s});
        orders->next();
        QCOMPARE(column(*lines, u"ProductName"_s), QStringList{u"p4"_s});
        // An appended line takes both link values from the current master, XS3 of client B.
        lines->append();
        QCOMPARE(lines->fieldByName(u"OrderFormID"_s).asString(), u"XS3"_s);
        QCOMPARE(lines->fieldByName(u"ClientName"_s).asString(), u"B"_s);
    }

    // A pending detail change is written before the master moves away from it.
    void detailChangesWrittenBeforeMasterMoves()
    {
        auto clients = dataset(u"select * from \"ClientData\""_s);
        auto contacts = dataset(u"select * from \"LinkMan\""_s);
        contacts->setMasterLink(clients.get(), {u"CoName"_s}, {u"ClientName"_s});
        clients->open();
        contacts->open();
        // C01's detail list holds exactly one contact, the one the query later looks up by name.
        QVERIFY(clients->locate(u"ID"_s, u"C01"_s));
        contacts->edit();
        contacts->fieldByName(u"Duty"_s).setValue(u"总经理"_s);
        // Moving the master posts the pending detail edit first, so the new duty is already
        // stored.
        QVERIFY(clients->locate(u"ID"_s, u"C02"_s));
        QCOMPARE(m_db->scalar(u"SELECT \"Duty\" FROM \"LinkMan\" WHERE \"LinkManID\" = :n"_s, {{u"n"_s, u"张敏"_s}})
                     .toString(),
                 u"总经理"_s);
    }

    // Another workstation wrote the row between our read and our write: an
    // update fails when it changed what we change, a delete whatever it changed.
    void concurrentWrite_data()
    {
        // theirColumn is the column the other workstation changes; ourDelete chooses between our
        // delete and our update of TEL.
        QTest::addColumn<QString>("theirColumn");
        QTest::addColumn<bool>("ourDelete");
        QTest::addColumn<bool>("conflict");
        // The table reads as follows. Their change to TEL clashes with our change to TEL, while
        // their change to FAX does not. Any change at all blocks our delete.
        QTest::newRow("update, same column") << "TEL" << false << true;
        QTest::newRow("update, other column") << "FAX" << false << false;
        QTest::newRow("delete after their edit") << "TEL" << true << true;
        // C01's FAX starts as NULL, so this row checks that a NULL changed to a value still counts
        // as a change.
        QTest::newRow("delete after their edit of an empty value") << "FAX" << true << true;
    }
    void concurrentWrite()
    {
        QFETCH(QString, theirColumn);
        QFETCH(bool, ourDelete);
        QFETCH(bool, conflict);
        auto ours = dataset(u"select * from \"ClientData\""_s);
        ours->open();
        // Our copy of C01 is read before the other workstation writes.
        QVERIFY(ours->locate(u"ID"_s, u"C01"_s));

        auto theirConnection = m_db->connect();
        // The other side reads and writes C01 through its own connection, as a separate
        // workstation would.
        auto theirs = dataset(u"select * from \"ClientData\" where \"ID\" = 'C01'"_s, theirConnection.get());
        theirs->open();
        theirs->edit();
        theirs->fieldByName(theirColumn).setValue(u"theirs"_s);
        theirs->post();

        // Reads one column of C01 straight from the database, quoting the column name with the
        // dialect.
        const auto stored = [this](const char *column) {
            return m_db->scalar(u"SELECT %1 FROM \"ClientData\" WHERE \"ID\" = 'C01'"_s
                                    .arg(data::Dialect::quote(QString::fromLatin1(column))))
                .toString();
        };
        if (ourDelete) {
            // A refused delete keeps the row in memory and leaves the other side's value in place.
            QVERIFY_THROWS_EXCEPTION(data::Error, ours->deleteRow());
            QCOMPARE(ours->recordCount(), 3);
            QCOMPARE(stored(theirColumn.toLatin1().constData()), u"theirs"_s);
            return;
        }
        ours->edit();
        ours->fieldByName(u"TEL"_s).setValue(u"ours"_s);
        if (conflict) {
            // A refused update stays in edit state with our value, so the user can still cancel or
            // retry.
            QVERIFY_THROWS_EXCEPTION(data::Error, ours->post());
            QCOMPARE(ours->state(), DatasetState::Edit); // nothing lost: the user may still cancel
            QCOMPARE(stored("TEL"), u"theirs"_s);
        } else {
            // Our change is written beside theirs: TEL is ours and FAX keeps their value.
            ours->post();
            QCOMPARE(stored("TEL"), u"ours"_s);
            QCOMPARE(stored("FAX"), u"theirs"_s);
        }
    }

    // Another program may spell a time "09:30" where this one writes "09:30:00":
    // the row is still the one that was read.
    void writesFindRowsWhateverTheSpellingOfTheirDates()
    {
        // The first visit's time is stored in the short spelling with no seconds.
        m_db->exec(u"INSERT INTO \"ClientVisit\" (\"ClientName\", \"Dates\", \"Times\") VALUES "
                   "('甲', '2026-12-11', '09:30'), ('乙', '2026-12-11', '10:00')"_s);
        auto d = dataset(u"select * from \"ClientVisit\""_s);
        d->open();
        QVERIFY(d->locate(u"ClientName"_s, u"甲"_s));
        d->edit();
        // The edit must find the row whose stored time is the short spelling and replace it with
        // the new time.
        d->fieldByName(u"Times"_s).setValue(QTime(9, 45));
        d->post();
        QVERIFY(d->locate(u"ClientName"_s, u"乙"_s));
        // The second delete must find its row too, leaving one visit, whose time is the one just
        // written.
        d->deleteRow();
        QCOMPARE(m_db->count(u"ClientVisit"_s), 1);
        QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM \"ClientVisit\" WHERE \"Times\" = :t"_s,
                              {{u"t"_s, QTime(9, 45)}}).toInt(),
                 1);
    }

    // The drivers keep, drop or add a leading byte-order mark on their own, so
    // text loses the invisible format characters at its ends on the way in:
    // what is stored, read back and looked up is one value on both databases.
    void invisibleCharactersAtTheEndsAreNotStored_data()
    {
        // typed is what the user enters; stored is what the dataset and the table must hold
        // afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("byte-order mark") << u"\uFEFFBOM"_s << u"BOM"_s;
        QTest::newRow("zero-width space after") << u"华信\u200B"_s << u"华信"_s;
        QTest::newRow("direction marks around") << u"\u200E华信\u200F"_s << u"华信"_s;
        // Only the ends are trimmed: a joiner between letters is kept.
        QTest::newRow("joiner inside kept") << u"A\u200DB"_s << u"A\u200DB"_s;
    }
    void invisibleCharactersAtTheEndsAreNotStored()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto clients = dataset(u"select * from \"ClientData\""_s);
        clients->open();
        clients->append();
        clients->fieldByName(u"ID"_s).setValue(u"C09"_s);
        clients->fieldByName(u"CoName"_s).setValue(typed);
        // The value read back in memory after post equals the trimmed value, not the typed one.
        clients->post();
        QCOMPARE(clients->fieldByName(u"CoName"_s).asString(), stored);
        QCOMPARE(m_db->scalar(u"SELECT \"CoName\" FROM \"ClientData\" WHERE \"ID\" = 'C09'"_s).toString(), stored);

        // A contact added under the client is filed under the name stored.
        auto contacts = dataset(u"select * from \"LinkMan\""_s);
        // The link is set after the master is already open, and the detail is opened after it.
        contacts->setMasterLink(clients.get(), {u"CoName"_s}, {u"ClientName"_s});
        contacts->open();
        contacts->append();
        contacts->fieldByName(u"LinkManID"_s).setValue(u"赵强"_s);
        // The new contact's ClientName comes from the master's stored, trimmed name.
        contacts->post();
        // After a requery the client is located again; its single contact shows that the link
        // values match.
        clients->requery();
        QVERIFY(clients->locate(u"ID"_s, u"C09"_s));
        QCOMPARE(contacts->recordCount(), 1);

        // Looked up by what was typed, the client is found.
        auto found = dataset(u"select * from \"ClientData\" where \"CoName\" = :name"_s);
        // The test expects the untrimmed typed text, bound as a parameter, to find the one stored
        // row.
        found->setParameter(u"name"_s, typed);
        found->open();
        QCOMPARE(found->recordCount(), 1);
    }

    // Fixed-length text keeps its padding as a value, but is shown (and so
    // printed and exported) as the user gave it.
    void fixedLengthTextShowsWithoutPadding()
    {
        auto log = dataset(u"select * from \"Log\""_s);
        log->open();
        log->append();
        log->fieldByName(u"UserName"_s).setValue(u"管理员 A"_s);
        log->post();
        // The requery reads the row back from the database, so the value includes the padding the
        // column added.
        log->requery();
        const QVariant stored = log->fieldByName(u"UserName"_s).value();
        // The stored value is padded out to 50 characters.
        QCOMPARE(stored.toString().size(), 50);
        // Both field display text and grid display text drop the padding.
        QCOMPARE(log->fieldByName(u"UserName"_s).displayText(), u"管理员 A"_s);
        QCOMPARE(log->displayTextAt(0, log->columnIndex(u"UserName"_s)), u"管理员 A"_s);
    }

    // One row written elsewhere is read again alone, through the dataset's own
    // statement: changed in place, moved to its place in the order, added,
    // or gone when it no longer belongs to the rows; the current row stays current.
    void refreshRecordPutsOneRowInPlace_data()
    {
        QTest::addColumn<QString>("theirStatement");
        // row names the contact whose key is refreshed; current is located beforehand, rows is the
        // expected list afterwards, and currentAfter is the expected current row.
        QTest::addColumn<QString>("row"); // the LinkManID of the row refreshed, after their statement
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("currentAfter");
        // With ascending sort, the contacts read Bob, Dan, Fay before each statement runs.
        QTest::newRow("changed in place") << u"UPDATE \"LinkMan\" SET \"Duty\" = '经理' WHERE \"LinkManID\" = 'Dan'"_s
                                          << u"Dan"_s << u"Dan"_s << QStringList{u"Bob"_s, u"Dan"_s, u"Fay"_s}
                                          << u"Dan"_s;
        // Renaming Fay to Abe moves that row from the end to the front, while Dan stays current.
        QTest::newRow("moved by the order") << u"UPDATE \"LinkMan\" SET \"LinkManID\" = 'Abe' WHERE \"LinkManID\" = 'Fay'"_s
                                            << u"Abe"_s << u"Dan"_s << QStringList{u"Abe"_s, u"Bob"_s, u"Dan"_s}
                                            << u"Dan"_s;
        QTest::newRow("added") << u"INSERT INTO \"LinkMan\" (\"ClientName\", \"LinkManID\") VALUES ('甲', 'Cat')"_s
                               << u"Cat"_s << u"Fay"_s << QStringList{u"Bob"_s, u"Cat"_s, u"Dan"_s, u"Fay"_s} << u"Fay"_s;
        // Moving Bob to another client takes the row out of the statement's result, so
        // refreshRecord reports it as not listed.
        QTest::newRow("no longer one of the rows")
            << u"UPDATE \"LinkMan\" SET \"ClientName\" = '乙' WHERE \"LinkManID\" = 'Bob'"_s << u"Bob"_s << u"Fay"_s
            << QStringList{u"Dan"_s, u"Fay"_s} << u"Fay"_s;
        // When the current row is deleted, the row after it, Fay, becomes current.
        QTest::newRow("deleted while current") << u"DELETE FROM \"LinkMan\" WHERE \"LinkManID\" = 'Dan'"_s << u"Dan"_s
                                               << u"Dan"_s << QStringList{u"Bob"_s, u"Fay"_s} << u"Fay"_s;
    }
    void refreshRecordPutsOneRowInPlace()
    {
        QFETCH(QString, theirStatement);
        QFETCH(QString, row);
        QFETCH(QString, current);
        QFETCH(QStringList, rows);
        QFETCH(QString, currentAfter);
        // The three contacts are added under a client name that no seeded contact uses, so only
        // they match the statement.
        for (const char *name : {"Fay", "Bob", "Dan"})
            addContact(u"甲"_s, QString::fromLatin1(name));
        auto contacts = dataset(u"select * from \"LinkMan\" where \"ClientName\" = :c"_s);
        contacts->setParameter(u"c"_s, u"甲"_s);
        contacts->open();
        contacts->setSort(u"LinkManID ASC"_s);
        QVERIFY(contacts->locate(u"LinkManID"_s, current));
        const auto numberOf = [this](const QString &name) {
            return m_db->scalar(u"SELECT \"Num\" FROM \"LinkMan\" WHERE \"LinkManID\" = :n"_s, {{u"n"_s, name}});
        };
        // The key is read before their statement so a row that is later deleted or moved can still
        // be named. For an added row, or a renamed one such as Abe, no row had that name before,
        // and the key is read after instead.
        QVariant key = numberOf(row);
        m_db->exec(theirStatement);
        if (!key.isValid())
            key = numberOf(row);
        // Counts resets from here on only, excluding the one that open emitted.
        QSignalSpy resets(contacts.get(), &Dataset::reset);

        // Re-reads the one row with key Num through the dataset's own statement and parameters,
        // and returns whether the row is still among its rows.
        const bool listed = contacts->refreshRecord(u"Num"_s, key);
        QCOMPARE(listed, rows.contains(row));
        QCOMPARE(column(*contacts, u"LinkManID"_s), rows);
        QCOMPARE(contacts->fieldByName(u"LinkManID"_s).asString(), currentAfter);
        if (QTest::currentDataTag() == QLatin1String("changed in place")) {
            QCOMPARE(contacts->fieldByName(u"Duty"_s).asString(), u"经理"_s);
            // A change in place keeps the order, so no reset is emitted.
            QCOMPARE(resets.count(), 0); // no other row moved: the views repaint one row
        }
        // The same rows as a full requery would give.
        contacts->requery();
        // Each outcome must agree with a full requery.
        QCOMPARE(column(*contacts, u"LinkManID"_s), rows);
    }

    // The rows a dataset reads are the values the driver gives, typed as the
    // dataset's columns: whatever the database file holds in a column
    // (SQLite keeps any value in any column), NULLs included.
    void readsValuesAsTheDriverGivesThem_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("a table") << u"select * from \"ClientData\""_s;
        // Expressions give columns with no table behind them, including a concatenation, a product
        // with a fraction and a literal NULL.
        QTest::newRow("expressions") << u"select \"Num\", \"CoName\" || 'x' AS t, \"Postalcode\" * 1.5 AS r, "
                                        "NULL AS n, \"TEL\" AS tel from \"ClientData\""_s;
    }
    void readsValuesAsTheDriverGivesThem()
    {
        QFETCH(QString, sql);
        // C04 carries mixed-script text, a 70000-character remark, a numeric postal code and an
        // empty email.
        m_db->exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\", \"Postalcode\", \"Remark\", \"EMail\") "
                   "VALUES ('C04', :n, 100080, :r, '')"_s,
                   {{u"n"_s, u"Müller Café 客户😀"_s}, {u"r"_s, QString(70000, u'长')}});
        // Only SQLite stores values whose type differs from the column's, so these rows are added
        // there alone.
        if (m_db->backend() == TestDatabase::Backend::Sqlite) {
            // Values of another type than their column's, as another program may leave them.
            m_db->exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\", \"Postalcode\", \"TEL\") "
                       "VALUES (42, 'numbers', '010020', 3.5)"_s);
            m_db->exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\", \"Postalcode\", \"TEL\") "
                       "VALUES ('C06', X'E5AEA2', 'abc', X'00FF')"_s);
        }
        auto d = dataset(sql);
        d->open();
        // A plain query with the same statement yields the driver's own values to compare against.
        QSqlQuery plain(m_connection->database());
        QVERIFY(plain.exec(sql));
        int row = 0;
        while (plain.next()) {
            QVERIFY(row < d->recordCount());
            for (int c = 0; c < d->columnCount(); ++c) {
                // The expected value is the driver's value converted to the dataset column's type
                // by storedValue; the dataset's value must match it in type, nullness and content.
                const QVariant expected = data::detail::storedValue(plain.value(c), d->column(c).type);
                const QVariant actual = d->valueAt(row, c);
                const QString where = u"row %1, column %2"_s.arg(row).arg(d->column(c).name);
                QVERIFY2(actual.metaType() == expected.metaType(), qPrintable(where));
                QVERIFY2(actual.isNull() == expected.isNull(), qPrintable(where));
                QVERIFY2(actual == expected, qPrintable(where + u": "_s + actual.toString().left(20)));
            }
            ++row;
        }
        QCOMPARE(d->recordCount(), row);
        // At least the three seeded clients and C04; SQLite adds two more.
        QVERIFY(row >= 4);
    }

    // A read that meets a damaged page half-way fails, as a whole: the list
    // never shows the rows before the damage as if they were all there.
    void aReadStoppedHalfWayFails()
    {
        if (m_db->backend() != TestDatabase::Backend::Sqlite)
            QSKIP("pages of a database file are SQLite's");
        {
            // The 3000 inserts go in one transaction, so they commit together.
            data::Transaction transaction(m_db->admin());
            for (int i = 0; i < 3000; ++i)
                m_db->exec(u"INSERT INTO \"LinkMan\" (\"ClientName\", \"LinkManID\", \"Remark\") VALUES ('甲', :n, :r)"_s,
                           {{u"n"_s, u"联系人%1"_s.arg(i)}, {u"r"_s, QString(120, u'备')}});
            transaction.commit();
        }
        auto contacts = dataset(u"select * from \"LinkMan\""_s);
        contacts->open();
        // 3000 new contacts plus the 4 seeded ones.
        QCOMPARE(contacts->recordCount(), 3004);

        // The page size is read while the database is still open; it lets the test turn page
        // numbers into file offsets.
        const int pageSize = m_db->scalar(u"PRAGMA page_size"_s).toInt();
        const QString file = QDir(m_db->workingDirectory()).filePath(m_db->link().dataSource);
        // Both connections close before the file is opened directly, so none of them holds the
        // file open while it is overwritten.
        m_connection->close();
        m_db->admin().close();
        QFile database(file);
        QVERIFY(database.open(QIODevice::ReadWrite));
        const qint64 pages = database.size() / pageSize;
        // Pages in the middle of the file: leaves of the contact table, read after many rows.
        for (qint64 page = pages / 2; page < pages * 3 / 5; ++page) {
            QVERIFY(database.seek(page * pageSize));
            database.write(QByteArray(pageSize, '\xFF'));
        }
        database.close();

        // Reopening meets the damaged pages mid-read and throws; the dataset ends inactive with no
        // rows, not with the rows it read before the damage.
        QVERIFY_THROWS_EXCEPTION(data::Error, contacts->open());
        QVERIFY(!contacts->isActive());
        QCOMPARE(contacts->recordCount(), 0);
    }

    void deleteOfRowAlreadyDeleted()
    {
        auto ours = dataset(u"select * from \"ClientData\""_s);
        ours->open();
        QVERIFY(ours->locate(u"ID"_s, u"C02"_s));
        // C02 is deleted behind the dataset's back while the dataset still shows it.
        m_db->exec(u"DELETE FROM \"ClientData\" WHERE \"ID\" = 'C02'"_s);
        try {
            ours->deleteRow();
            QFAIL("deleted");
        } catch (const data::Error &error) {
            // The error must carry the wording about another user, and the message is shown if it
            // does not.
            QVERIFY2(error.message().contains(u"其他用户"_s), qPrintable(error.message()));
        }
        // The failed delete keeps all three rows in memory.
        QCOMPARE(ours->recordCount(), 3);
        QVERIFY(ours->locate(u"ID"_s, u"C01"_s));
        ours->deleteRow();
        QCOMPARE(ours->recordCount(), 2);
        // Two rows remain in memory, while the table holds one, since C02 was deleted directly and
        // C01 through the dataset.
        QCOMPARE(m_db->count(u"ClientData"_s), 1);
    }

    void deleteOnEmptyDatasetFails()
    {
        auto d = dataset(u"select * from \"ProductInfo\""_s);
        d->open();
        QVERIFY(d->isEmpty());
        // Deleting with no current row throws.
        QVERIFY_THROWS_EXCEPTION(data::Error, d->deleteRow());
    }

    // Rows of a table without a key are found by all their values, one at a time.
    void keylessTableUpdateAndDelete()
    {
        // The first two rows are identical, so only their values can pick one out.
        m_db->exec(u"INSERT INTO \"Sort\" (\"Sorts\", \"Items\") VALUES ('客户类型', '重要客户'), "
                   "('客户类型', '重要客户'), ('职务设置', '经理')"_s);
        auto d = dataset(u"select * from \"Sort\""_s);
        d->open();
        QVERIFY(d->tableName() == u"Sort"_s);
        QVERIFY(d->locate(u"Items"_s, u"重要客户"_s));
        d->edit();
        d->fieldByName(u"Items"_s).setValue(u"VIP客户"_s);
        // Only one of the two identical rows changes, leaving one of each value.
        d->post();
        QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM \"Sort\" WHERE \"Items\" = '重要客户'"_s).toInt(), 1);
        QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM \"Sort\" WHERE \"Items\" = 'VIP客户'"_s).toInt(), 1);

        QVERIFY(d->locate(u"Items"_s, u"重要客户"_s));
        // The remaining duplicate is deleted, leaving two rows.
        d->deleteRow();
        QCOMPARE(m_db->count(u"Sort"_s), 2);
        QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM \"Sort\" WHERE \"Items\" = '重要客户'"_s).toInt(), 0);

        // A keyless row changed by someone else is not found any more.
        QVERIFY(d->locate(u"Items"_s, u"经理"_s));
        // After the direct change the values the dataset holds match no row, so the delete cannot
        // find its row.
        m_db->exec(u"UPDATE \"Sort\" SET \"Items\" = '总经理' WHERE \"Items\" = '经理'"_s);
        QVERIFY_THROWS_EXCEPTION(data::Error, d->deleteRow());
    }

    void postErrorHandlerDecides()
    {
        auto d = dataset(u"select * from \"ClientData\""_s);
        QString reported;
        // The handler sees the error, cancels the edit and returns Abort, which makes post throw
        // data::Abort instead of the original error.
        d->onPostError = [&](Dataset &dataset, const data::Error &error) {
            reported = error.message();
            dataset.cancel();
            return data::PostErrorAction::Abort;
        };
        d->open();
        QVERIFY(d->locate(u"ID"_s, u"C01"_s));
        d->edit();
        // A 51-character name makes the write fail and brings the handler in.
        d->fieldByName(u"CoName"_s).setValue(QString(51, u'长'));
        QVERIFY_THROWS_EXCEPTION(data::Abort, d->post());
        QVERIFY(!reported.isEmpty());
        // After the handler's cancel, the dataset is back in browse state with the old name in
        // memory and in the table.
        QCOMPARE(d->state(), DatasetState::Browse);
        QCOMPARE(d->fieldByName(u"CoName"_s).asString(), u"上海博远贸易有限公司"_s);
        QCOMPARE(m_db->scalar(u"SELECT \"CoName\" FROM \"ClientData\" WHERE \"ID\" = 'C01'"_s).toString(),
                 u"上海博远贸易有限公司"_s);
    }

    // What beforeWrite writes stands or falls with the row.
    void writesBeforeTheRowShareItsTransaction_data()
    {
        // written says whether the row's own write is expected to succeed.
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("written");
        QTest::newRow("row accepted") << "上海博远集团" << true;
        // A 51-character name makes the row's write fail.
        QTest::newRow("row refused") << QString(51, u'长') << false;
    }
    void writesBeforeTheRowShareItsTransaction()
    {
        QFETCH(QString, newName);
        QFETCH(bool, written);
        auto d = dataset(u"select * from \"ClientData\""_s);
        // beforeWrite runs on the same connection just before the row is written, renaming the
        // contacts of C01's client to the new name.
        d->beforeWrite = [&](Dataset &) {
            m_connection->exec(u"UPDATE \"LinkMan\" SET \"ClientName\" = :n WHERE \"ClientName\" = :o"_s,
                               {{u"n"_s, newName}, {u"o"_s, u"上海博远贸易有限公司"_s}}).finish();
        };
        d->open();
        QVERIFY(d->locate(u"ID"_s, u"C01"_s));
        d->edit();
        d->fieldByName(u"CoName"_s).setValue(newName);
        if (written)
            d->post();
        else
            QVERIFY_THROWS_EXCEPTION(data::Error, d->post());
        const QString contactsClient = m_db->scalar(u"SELECT \"ClientName\" FROM \"LinkMan\" WHERE \"LinkManID\" = :n"_s,
                                                    {{u"n"_s, u"张敏"_s}}).toString();
        QCOMPARE(contactsClient, written ? newName : u"上海博远贸易有限公司"_s);
        // No transaction is left open after either outcome.
        QVERIFY(!m_connection->inTransaction());
    }

    void namedParametersAreBound()
    {
        auto d = dataset(u"select * from \"ClientData\" where \"CoName\" = :PM or \"ID\" = :pm2"_s);
        // parameterNames lists the names in order, spelled as they appear in the statement.
        QCOMPARE(d->parameterNames(), (QStringList{u"PM"_s, u"pm2"_s}));
        d->setParameter(u"PM"_s, u"O'Neil & 100% Co"_s);
        // Parameter names match without regard to case, so PM2 sets :pm2. The value is bound as
        // text and matches no ID, so only C03 is found, by its name.
        d->setParameter(u"PM2"_s, u"' or '1'='1"_s);
        d->open();
        QCOMPARE(d->recordCount(), 1);
        QCOMPARE(d->fieldByName(u"ID"_s).asString(), u"C03"_s);
        // A requery keeps the values; new text clears them.
        d->requery();
        QCOMPARE(d->recordCount(), 1);
        d->close();
        // New command text drops earlier parameter values.
        d->setCommandText(u"select * from \"ClientData\" where \"ID\" = :PM"_s);
        QVERIFY(!d->parameter(u"PM"_s).isValid());
        // Changing the text while the dataset is open throws.
        QVERIFY_THROWS_EXCEPTION(data::Error, (d->open(), d->setCommandText(u"select 1"_s)));
    }

    void typedParametersCompareAsValues()
    {
        m_db->exec(u"INSERT INTO \"ClientBespeak\" (\"ClientName\", \"Dates\", \"Times\") VALUES "
                   "('A', '2008-01-01', '14:30:00'), ('B', '2008-01-02', '09:00:00')"_s);
        auto d = dataset(u"select * from \"ClientBespeak\" where \"Dates\" = :Date and \"Times\" = :Time"_s);
        d->setParameter(u"Date"_s, QDate(2008, 1, 1));
        // A QTime without seconds still matches the stored time, which includes seconds.
        d->setParameter(u"Time"_s, QTime(14, 30));
        d->open();
        QCOMPARE(column(*d, u"ClientName"_s), QStringList{u"A"_s});
        d->close();
        d->setCommandText(u"select * from \"ClientBespeak\" where \"Dates\" < :PM"_s);
        // Dates compare as dates, so only the earlier booking is before the parameter.
        d->setParameter(u"PM"_s, QDate(2008, 1, 2));
        d->open();
        QCOMPARE(column(*d, u"ClientName"_s), QStringList{u"A"_s});
    }

    void sortsInMemoryKeepingTheCurrentRow()
    {
        auto d = dataset(u"select * from \"ClientData\""_s);
        d->open();
        // The cursor sits on C03 before sorting, so the check after each sort shows it was kept.
        QVERIFY(d->locate(u"ID"_s, u"C03"_s));
        d->setSort(u"ID ASC"_s);
        QCOMPARE(column(*d, u"ID"_s), (QStringList{u"C01"_s, u"C02"_s, u"C03"_s}));
        QCOMPARE(d->fieldByName(u"ID"_s).asString(), u"C03"_s);
        d->setSort(u"ID DESC"_s);
        QCOMPARE(column(*d, u"ID"_s), (QStringList{u"C03"_s, u"C02"_s, u"C01"_s}));
        // Sorting on an unknown column throws.
        QVERIFY_THROWS_EXCEPTION(data::Error, d->setSort(u"Nothing ASC"_s));
        // The order stays through a requery.
        d->requery();
        QCOMPARE(column(*d, u"ID"_s), (QStringList{u"C03"_s, u"C02"_s, u"C01"_s}));
    }

    // The order is the values' order, however alike their beginnings: texts
    // that share their first characters, empty values first, negative numbers
    // and fractions; a second column decides between equal first values.
    void sortOrdersAsTheValuesCompare_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("sort");
        // order lists the values' original indexes in sorted order, read back from column N.
        QTest::addColumn<QList<int>>("order"); // of the values' indexes
        const QVariant null;
        // NULL comes first, then the empty text, then the Latin letter, then the shared-prefix
        // texts from shortest to longest.
        QTest::newRow("texts alike at the start")
            << int(data::ColumnType::Text)
            << QVariantList{u"北京华信科技"_s, u"北京华信"_s, null, u"北京华信科技A"_s, u""_s, u"北京华"_s, u"Z"_s}
            << u"V ASC"_s << QList<int>{2, 4, 6, 5, 1, 0, 3};
        // Descending puts abcd2, abcd1 and abc in that order and NULL last.
        QTest::newRow("texts descending") << int(data::ColumnType::Text)
                                          << QVariantList{u"abcd1"_s, null, u"abcd2"_s, u"abc"_s} << u"V DESC"_s
                                          << QList<int>{2, 0, 3, 1};
        // NULL, then -7, -1.25, 0, 2.25 and 2.5, which are the indexes 2, 4, 1, 3, 5, 0.
        QTest::newRow("numbers") << int(data::ColumnType::Decimal)
                                 << QVariantList{2.5, -1.25, null, 0.0, -7.0, 2.25} << u"V ASC"_s
                                 << QList<int>{2, 4, 1, 3, 5, 0};
        QTest::newRow("dates") << int(data::ColumnType::Date)
                               << QVariantList{QDate(2026, 1, 2), QDate(1999, 12, 31), null, QDate(2026, 1, 1)}
                               << u"V ASC"_s << QList<int>{2, 1, 3, 0};
        // The one different value sorts first; the three equal ones follow by N descending: 3, 2,
        // 0.
        QTest::newRow("equal first values, second column") << int(data::ColumnType::Text)
                                                           << QVariantList{u"甲"_s, u"乙"_s, u"甲"_s, u"甲"_s}
                                                           << u"V ASC, N DESC"_s << QList<int>{1, 3, 2, 0};
    }
    void sortOrdersAsTheValuesCompare()
    {
        QFETCH(int, type);
        QFETCH(QVariantList, values);
        QFETCH(QString, sort);
        QFETCH(QList<int>, order);
        data::DatasetColumn v;
        v.name = u"V"_s;
        v.type = data::ColumnType(type);
        data::DatasetColumn n;
        n.name = u"N"_s;
        n.type = data::ColumnType::Integer;
        QList<QVariantList> rows;
        // Each row holds its value and its own index, so the order can be read back from column N
        // after sorting.
        for (int i = 0; i < values.size(); ++i)
            rows << QVariantList{values.at(i), i};
        // A dataset with no connection is filled directly from the rows.
        Dataset d(nullptr, u"memory"_s);
        d.loadRecords({v, n}, rows);
        d.setSort(sort);
        QList<int> sorted;
        for (int r = 0; r < d.recordCount(); ++r)
            sorted << d.valueAt(r, 1).toInt();
        QCOMPARE(sorted, order);
    }

    void filtersInMemory()
    {
        auto d = dataset(u"select * from \"LinkMan\""_s);
        d->open();
        // A column filter is only stored until setFiltered turns it on, so all four contacts still
        // show.
        d->setFilter({{u"ClientName"_s, u"北京华信科技有限公司"_s}});
        QCOMPARE(d->recordCount(), 4);
        d->setFiltered(true);
        QCOMPARE(column(*d, u"LinkManID"_s), (QStringList{u"王伟"_s, u"李娜"_s}));
        // Filter pairs all apply at once, each narrowing the rows further.
        d->setFilter({{u"ClientName"_s, u"北京华信科技有限公司"_s}, {u"LinkManID"_s, u"李娜"_s}});
        QCOMPARE(column(*d, u"LinkManID"_s), QStringList{u"李娜"_s});
        d->setFiltered(false);
        QCOMPARE(d->recordCount(), 4);

        // A row test narrows further, with or without the column filter.
        const int name = d->columnIndex(u"LinkManID"_s);
        // The row test applies whether or not filtering is on: three rows without the column
        // filter, and one with it.
        d->setRowFilter([name](const Dataset &, const QVariant *row) { return row[name].toString() != u"Sean"_s; });
        QCOMPARE(d->recordCount(), 3);
        d->setFiltered(true);
        QCOMPARE(d->recordCount(), 1);
        d->setFiltered(false);
        d->setRowFilter({});
        QCOMPARE(d->recordCount(), 4);
    }

    void viewsHearAboutChanges()
    {
        auto d = dataset(u"select * from \"ClientData\""_s);
        // Each spy is attached before open, so the reset that open emits is counted.
        QSignalSpy resets(d.get(), &Dataset::reset);
        QSignalSpy moves(d.get(), &Dataset::currentChanged);
        QSignalSpy changes(d.get(), &Dataset::rowChanged);
        d->open();
        QCOMPARE(resets.count(), 1);
        d->next();
        // currentChanged carries the new row index, 1 after one move.
        QCOMPARE(moves.last().at(0).toInt(), 1);
        d->edit();
        d->fieldByName(u"TEL"_s).setValue(u"1"_s);
        QVERIFY(!changes.isEmpty());
        d->cancel();
        // While controls are disabled, moves emit nothing; enableControls then emits a single
        // currentChanged.
        d->disableControls();
        const int before = int(moves.count());
        d->next();
        QCOMPARE(moves.count(), before);
        d->enableControls();
        QCOMPARE(moves.count(), before + 1);
    }

    void execSqlReportsRowsAffected()
    {
        auto d = dataset(u"Delete From \"LinkMan\" Where \"ClientName\"=:PM"_s);
        d->setParameter(u"PM"_s, u"北京华信科技有限公司"_s);
        // execSQL runs a statement that returns no rows and reports how many rows it changed: the
        // first client's two contacts.
        QCOMPARE(d->execSQL(), 2);
        QCOMPARE(m_db->count(u"LinkMan"_s), 2);
    }

    void readOnlyStatementsRefuseWrites()
    {
        auto d = dataset(u"select \"ClientName\", count(*) as n from \"LinkMan\" group by \"ClientName\""_s);
        d->open();
        // A grouped statement has no single table to write to, so tableName is empty and both edit
        // and append throw.
        QVERIFY(d->tableName().isEmpty());
        // One row for each of the three clients that have contacts.
        QCOMPARE(d->recordCount(), 3);
        QVERIFY_THROWS_EXCEPTION(data::Error, d->edit());
        QVERIFY_THROWS_EXCEPTION(data::Error, d->append());
    }
};

LUMORA_TEST_CLASS(TestDataset)

#include "tst_dataset.moc"
