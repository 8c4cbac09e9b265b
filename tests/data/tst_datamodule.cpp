/*
 * Tests the data module TDM1 on each backend that addBackendRows supplies. init builds a fresh
 * TestDatabase fixture and a ScriptedPrompt whose shown() list the cases read for the boxes
 * raised. create() builds a module over the fixture's working folder with a reset RecordingHost
 * that counts host calls. Cases seed tables through the fixture, start a module, then inspect its
 * datasets, kept key values, drop-down lists and boxes. Each start-up failure case (missing link
 * file, unreachable server, missing tables, damaged file) expects exactly one error box and
 * inactive datasets. The damage helper rewrites the SQLite file on disk, so the cases that use it
 * skip other backends.
 */
#include "DM.h"
#include "LoginSession.h"
#include "RecordingHost.h"
#include "ScriptedPrompt.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include "TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;
using data::Dataset;

// What is done to the fixture's database file before the data module starts on it.
enum class FileDamage { TextFile, Pdf, Empty, AfterHeader, ClientTable };
// Registered so that FileDamage can be a QTest data column.
Q_DECLARE_METATYPE(FileDamage)

namespace {

// The save-error box starts with this text and the database's own message follows it, so the cases
// check startsWith and a longer length instead of the whole text.
const QString kSaveErrorPrefix = u"您在对数据进行保存操作时，发生了如下错误：\r\n-----------------------------------------\r\r"_s;

// %1 is the database file path; unusableDatabaseFile compares whole boxes against these texts.
const QString kNotADatabase = u"数据库文件“%1”不是 SQLite 数据库。\n（file is not a database）"_s;
const QString kDamaged = u"数据库文件“%1”已损坏，无法读取；请换用备份的数据库文件。\n（database disk image is malformed）"_s;

} // namespace

// The data module on both databases: creation, the cache of the search
// captions, the kept key values, the save-error box and the shared routines.
class TestDataModule : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Recreated in init for each test, so its count starts at zero for every case.
    std::unique_ptr<ScriptedPrompt> m_prompt;
    // Passed by address to every module; create() replaces it with a fresh value, so its counts
    // cover only the latest module's start.
    RecordingHost m_host;

    // The host is reset before the module is built, because the constructor already calls into it
    // during start-up.
    std::unique_ptr<TDM1> create()
    {
        m_host = RecordingHost();
        return std::make_unique<TDM1>(&m_host, m_db->workingDirectory());
    }
    // IDs go in as K2, K1, K3 so that ordering can be checked. The apostrophe in O'Neil & Co
    // (doubled in the SQL) tests detail matching by name. One sales line has a NULL Agio.
    void fillClients()
    {
        m_db->exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES ('K2', '北京华信科技有限公司'), "
                   "('K1', '上海博远贸易有限公司'), ('K3', 'O''Neil & Co')"_s);
        m_db->exec(u"INSERT INTO \"LinkMan\" (\"ClientName\", \"LinkManID\") VALUES ('北京华信科技有限公司', '王伟'), "
                   "('上海博远贸易有限公司', '张敏'), ('O''Neil & Co', 'Sean')"_s);
        m_db->exec(u"INSERT INTO \"ClientVisit\" (\"ClientName\", \"Motif\") VALUES ('北京华信科技有限公司', '回访')"_s);
        m_db->exec(u"INSERT INTO \"ClientBespeak\" (\"ClientName\", \"Motif\") VALUES ('上海博远贸易有限公司', '洽谈')"_s);
        m_db->exec(u"INSERT INTO \"ProductSell\" (\"OrderFormID\", \"ClientName\") VALUES "
                   "('XS20080101001', '北京华信科技有限公司'), ('XS20080101002', '上海博远贸易有限公司')"_s);
        m_db->exec(u"INSERT INTO \"SellDetail\" (\"OrderFormID\", \"ClientName\", \"ProductName\", \"UnitPrice\", "
                   "\"Number\", \"Agio\") VALUES ('XS20080101001', '北京华信科技有限公司', '打印机', 100, 3, 9), "
                   "('XS20080101002', '上海博远贸易有限公司', '扫描仪', 100, 3, NULL)"_s);
    }
    // The link's data source is resolved against the working folder; QDir::filePath returns an
    // absolute data source unchanged.
    QString databaseFile() const { return QDir(m_db->workingDirectory()).filePath(m_db->link().dataSource); }
    // How the start-up messages name the fixture's database.
    QString described() const
    {
        const data::DataLink link = m_db->link();
        // SQLite databases are named by file. A server is named by host, an optional ":port" and
        // the catalog, e.g. db.example, 5433 and CRMS give 数据库服务器“db.example:5433”上的数据库“CRMS”.
        if (m_db->backend() == TestDatabase::Backend::Sqlite)
            return u"数据库文件“%1”"_s.arg(databaseFile());
        return u"数据库服务器“%1%2”上的数据库“%3”"_s.arg(link.dataSource, link.port.isEmpty() ? QString() : u":"_s + link.port,
                                                         link.initialCatalog);
    }
    // Reads the page size and the clients table's root page while the admin connection is open,
    // closes that connection so the file can be rewritten, then replaces the whole file content.
    void damage(FileDamage kind)
    {
        const int pageSize = m_db->scalar(u"PRAGMA page_size"_s).toInt();
        const int clientPage = m_db->scalar(u"SELECT rootpage FROM sqlite_master WHERE name = 'ClientData'"_s).toInt();
        // A root page above 1 means the clients table does not share page 1 with the header and
        // schema.
        QVERIFY(pageSize > 0 && clientPage > 1);
        m_db->admin().close();
        QFile file(databaseFile());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        switch (kind) {
        case FileDamage::TextFile:
            bytes = "[oledb]\r\nProvider=SQLite;Data Source=crm.db\r\n";
            break;
        case FileDamage::Pdf:
            bytes = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
            break;
        case FileDamage::Empty:
            bytes.clear();
            break;
        // The SQLite file header is the first 100 bytes, so everything from byte 100 on, including
        // the rest of page 1, becomes 0xFF.
        case FileDamage::AfterHeader:
            // The header still says SQLite; the schema page behind it is garbage.
            bytes.replace(100, bytes.size() - 100, QByteArray(bytes.size() - 100, '\xFF'));
            break;
        case FileDamage::ClientTable:
            // The schema reads well; only the first statement on the clients meets the damage.
            bytes.replace(qsizetype(clientPage - 1) * pageSize, pageSize, QByteArray(pageSize, '\xFF'));
            break;
        }
        // Truncate before writing, so that shorter content (text, PDF, empty) leaves none of the
        // old bytes behind.
        QVERIFY(file.resize(0));
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // Returns one column's values as strings in the dataset's row order.
    QStringList values(Dataset *d, const QString &column)
    {
        QStringList list;
        for (int r = 0; r < d->recordCount(); ++r)
            list << d->valueAt(r, d->columnIndex(column)).toString();
        return list;
    }

private slots:
    // Every test slot runs once for each backend row.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_db = std::make_unique<TestDatabase>(backend);
        m_prompt = std::make_unique<ScriptedPrompt>();
    }
    void cleanup()
    {
        // The prompt is released before the fixture, in reverse order of creation.
        m_prompt.reset();
        m_db.reset();
    }

    void createsAndOpensEverything_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("calendarFills");
        // The agenda names clients: behind the login dialog it stays empty.
        QTest::newRow("before the login") << false << 0;
        QTest::newRow("with a session") << true << 1;
    }
    void createsAndOpensEverything()
    {
        QFETCH(bool, loggedIn);
        QFETCH(int, calendarFills);
        // LoginSession is global; the guard puts back the saved state so the changed flag does not
        // leak into later tests.
        const LoginSessionState before = LoginSession;
        const auto restore = qScopeGuard([&] { LoginSession = before; });
        LoginSession.loggedIn = loggedIn;
        fillClients();
        auto dm = create();
        // A normal start shows no box.
        QCOMPARE(m_prompt->count(), 0);
        // The global DM1 points at the module just built.
        QCOMPARE(DM1, dm.get());
        // All listed datasets must be open; the object name identifies a failing one in the
        // message.
        for (Dataset *d : {dm->ADODataSet1, dm->ADODataSet2, dm->ADODataSet3, dm->ADODataSet4, dm->ADODataSet5,
                           dm->ADODataSet6, dm->ADODataSet7, dm->ADODataSet8, dm->ADODataSet9, dm->ADODataSet10,
                           dm->ADODataSet11, dm->ADOTable1, dm->LogData, dm->LinkManList, dm->SellList, dm->ADOSort,
                           dm->TransformTable})
            QVERIFY2(d->isActive(), qPrintable(d->objectName()));
        // Rows inserted as K2, K1, K3 come back as K1, K2, K3, so ADODataSet1 is ordered by ID.
        QCOMPARE(values(dm->ADODataSet1, u"ID"_s), (QStringList{u"K1"_s, u"K2"_s, u"K3"_s}));
        QCOMPARE(dm->LinkManList->recordCount(), 3);
        const bool file = m_db->backend() == TestDatabase::Backend::Sqlite;
        QCOMPARE(dm->isFileDatabase(), file);
        // The host's file-database hook runs once on SQLite and not at all on a server.
        QCOMPARE(m_host.fileDatabaseCommands, file ? 1 : 0);
        QCOMPARE(m_host.calendarFills, calendarFills);
        QCOMPARE(dm->DataSource10->dataset(), dm->ADODataSet9);
        QCOMPARE(dm->SortData->dataset(), dm->ADOSort);
    }

    void clientDetailsFollow()
    {
        fillClients();
        auto dm = create();
        // Locating a client refilters the detail datasets to that client's rows: one contact, one
        // sales line (打印机), and 1 and 0 rows in ADODataSet4 and ADODataSet8.
        QVERIFY(dm->ADODataSet1->locate(u"CoName"_s, u"北京华信科技有限公司"_s));
        QCOMPARE(values(dm->ADODataSet2, u"LinkManID"_s), QStringList{u"王伟"_s});
        QCOMPARE(dm->ADODataSet4->recordCount(), 1);
        QCOMPARE(dm->ADODataSet8->recordCount(), 0);
        QCOMPARE(values(dm->ADODataSet7, u"ProductName"_s), QStringList{u"打印机"_s});
        // A name with an apostrophe must still match its detail rows.
        QVERIFY(dm->ADODataSet1->locate(u"CoName"_s, u"O'Neil & Co"_s));
        QCOMPARE(values(dm->ADODataSet2, u"LinkManID"_s), QStringList{u"Sean"_s});
        QCOMPARE(dm->ADODataSet7->recordCount(), 0);
        // A row appended to ADODataSet8 gets the current client's name filled in.
        dm->ADODataSet8->append();
        QCOMPARE(dm->ADODataSet8->fieldByName(u"ClientName"_s).asString(), u"O'Neil & Co"_s);
    }

    void lineAmount_data()
    {
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QVariant>("agio");
        QTest::addColumn<double>("money");
        // Money is price × number × agio / 10: 100 × 3 × 9 / 10 = 270, and 12.5 × 4 × 10 / 10 =
        // 50.
        QTest::newRow("90 %") << QVariant(100) << QVariant(3) << QVariant(9) << 270.0;
        QTest::newRow("full price") << QVariant(12.5) << QVariant(4) << QVariant(10) << 50.0;
        // A NULL discount or quantity gives 0, not an error.
        QTest::newRow("no discount given") << QVariant(100) << QVariant(3) << QVariant() << 0.0;
        QTest::newRow("no quantity") << QVariant(100) << QVariant() << QVariant(9) << 0.0;
    }
    void lineAmount()
    {
        QFETCH(QVariant, price);
        QFETCH(QVariant, number);
        QFETCH(QVariant, agio);
        QFETCH(double, money);
        m_db->exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES ('K1', 'A')"_s);
        m_db->exec(u"INSERT INTO \"ProductSell\" (\"OrderFormID\", \"ClientName\") VALUES ('XS1', 'A')"_s);
        // Values are bound as parameters, so an empty QVariant stores NULL.
        m_db->exec(u"INSERT INTO \"SellDetail\" (\"OrderFormID\", \"ClientName\", \"UnitPrice\", \"Number\", \"Agio\") "
                   "VALUES ('XS1', 'A', :p, :n, :a)"_s,
                   {{u"p"_s, price}, {u"n"_s, number}, {u"a"_s, agio}});
        auto dm = create();
        QCOMPARE(dm->ADODataSet7->recordCount(), 1);
        QCOMPARE(dm->ADODataSet7->fieldByName(u"Money"_s).asFloat(), money);
        // The amount follows a change of the line while it is edited.
        dm->ADODataSet7->edit();
        dm->ADODataSet7->fieldByName(u"Number"_s).setValue(6);
        dm->ADODataSet7->fieldByName(u"Agio"_s).setValue(5);
        // After the change, 100 × 6 × 5 / 10 = 300 and 12.5 × 6 × 5 / 10 = 37.5; the NULL rows get
        // amounts from the new values too.
        QCOMPARE(dm->ADODataSet7->fieldByName(u"Money"_s).asFloat(), price.toDouble() * 6 * 5 / 10);
    }

    // The key values before an edit stay kept through post and cancel, until the next edit.
    void keptValuesSurvivePostAndCancel()
    {
        fillClients();
        m_db->exec(u"INSERT INTO \"ProductInfo\" (\"ID\", \"ProductName\") VALUES ('CP001', '打印机')"_s);
        auto dm = create();
        QVERIFY(dm->ADODataSet1->locate(u"ID"_s, u"K1"_s));
        dm->ADODataSet1->edit();
        // Setting fields does not move the kept value: OldCoName still holds what the row had when
        // the edit began.
        dm->ADODataSet1->fieldByName(u"CoName"_s).setValue(u"上海博远集团"_s);
        dm->ADODataSet1->fieldByName(u"ID"_s).setValue(u"K9"_s);
        QCOMPARE(dm->OldCoName, u"上海博远贸易有限公司"_s);
        dm->ADODataSet1->post();
        QCOMPARE(dm->OldCoName, u"上海博远贸易有限公司"_s);
        QCOMPARE(dm->OldClientID, u"K1"_s);
        dm->ADODataSet1->edit();
        // A new edit takes the posted value as the kept one.
        QCOMPARE(dm->OldCoName, u"上海博远集团"_s);
        dm->ADODataSet1->cancel();
        QCOMPARE(dm->OldCoName, u"上海博远集团"_s);
        // A new row does not touch them.
        dm->ADODataSet1->append();
        // OldClientID is K9 from the last edit's start; append leaves it alone.
        QCOMPARE(dm->OldClientID, u"K9"_s);
        dm->ADODataSet1->cancel();

        // Starting an edit on the product dataset takes its ID and name, and cancel keeps them.
        dm->ADODataSet5->edit();
        dm->ADODataSet5->fieldByName(u"ProductName"_s).setValue(u"激光打印机"_s);
        dm->ADODataSet5->cancel();
        QCOMPARE(dm->OldProductID, u"CP001"_s);
        QCOMPARE(dm->OldProductName, u"打印机"_s);
        dm->ADODataSet11->edit();
        // The admin user comes from the fixture, not from fillClients.
        QCOMPARE(dm->OldUserName, u"admin"_s);
        dm->ADODataSet11->cancel();
    }

    // A value too long for its column: the box with the database's message, the row as stored.
    void saveErrorShowsTheDatabaseMessage()
    {
        fillClients();
        auto dm = create();
        QVERIFY(dm->ADODataSet1->locate(u"ID"_s, u"K1"_s));
        dm->ADODataSet1->edit();
        // 51 characters are more than the column takes, so the database refuses the row on post.
        dm->ADODataSet1->fieldByName(u"CoName"_s).setValue(QString(51, u'名'));
        // post shows the box and then throws data::Abort.
        QVERIFY_THROWS_EXCEPTION(data::Abort, dm->ADODataSet1->post());
        QCOMPARE(m_prompt->count(), 1);
        const Message box = m_prompt->shown().first();
        QCOMPARE(box.caption, u"错误"_s);
        QCOMPARE(box.icon, MessageIcon::Warning);
        QCOMPARE(box.buttons, MessageButtons(MessageButton::Ok));
        QVERIFY2(box.text.startsWith(kSaveErrorPrefix), qPrintable(box.text));
        QVERIFY(box.text.size() > kSaveErrorPrefix.size());
        // After the failure, the dataset is back in Browse and shows the stored value, which the
        // table still holds.
        QCOMPARE(dm->ADODataSet1->state(), data::DatasetState::Browse);
        QCOMPARE(dm->ADODataSet1->fieldByName(u"CoName"_s).asString(), u"上海博远贸易有限公司"_s);
        QCOMPARE(m_db->scalar(u"SELECT \"CoName\" FROM \"ClientData\" WHERE \"ID\" = 'K1'"_s).toString(),
                 u"上海博远贸易有限公司"_s);
    }

    void saveErrorWhenAnotherWorkstationChangedTheRow()
    {
        fillClients();
        auto dm = create();
        // The contact rows are loaded before the other connection changes one; otherwise the
        // module would read the new value and no conflict would arise.
        QVERIFY(dm->ADODataSet2->isActive());
        QVERIFY(dm->ADODataSet1->locate(u"ID"_s, u"K2"_s));
        auto other = m_db->connect();
        other->exec(u"UPDATE \"LinkMan\" SET \"Duty\" = '经理' WHERE \"LinkManID\" = '王伟'"_s).finish();

        dm->ADODataSet2->edit();
        dm->ADODataSet2->fieldByName(u"Duty"_s).setValue(u"总经理"_s);
        QVERIFY_THROWS_EXCEPTION(data::Abort, dm->ADODataSet2->post());
        QCOMPARE(m_prompt->count(), 1);
        QVERIFY(m_prompt->shown().first().text.startsWith(kSaveErrorPrefix));
        // The message for a row changed elsewhere mentions other users (其他用户), and the other
        // connection's value stays stored.
        QVERIFY(m_prompt->shown().first().text.contains(u"其他用户"_s));
        QCOMPARE(m_db->scalar(u"SELECT \"Duty\" FROM \"LinkMan\" WHERE \"LinkManID\" = '王伟'"_s).toString(), u"经理"_s);
    }

    void missingDataLinkFile()
    {
        // Without the link file, start-up shows one error box naming its path, opens no dataset
        // and calls no host hook.
        QFile::remove(m_db->workingDirectory() + u"/Connect.udl"_s);
        auto dm = create();
        QCOMPARE(m_prompt->count(), 1);
        const Message box = m_prompt->shown().first();
        QCOMPARE(box.caption, applicationTitle());
        QCOMPARE(box.icon, MessageIcon::Error);
        QVERIFY2(box.text.contains(m_db->workingDirectory() + u"/Connect.udl"_s), qPrintable(box.text));
        QVERIFY(!dm->ADODataSet1->isActive());
        QVERIFY(!dm->LogData->isActive());
        QCOMPARE(m_host.calendarFills, 0);
        QCOMPARE(m_host.fileDatabaseCommands, 0);
    }

    void unreachableServer()
    {
        data::DataLink link;
        link.provider = u"PostgreSQL"_s;
        link.dataSource = u"127.0.0.1"_s;
        // Port 1 on the loopback address serves as a server that cannot be reached; the message
        // must start with host:port.
        link.port = u"1"_s;
        link.userId = u"crm"_s;
        link.writeFile(m_db->workingDirectory() + u"/Connect.udl"_s);
        auto dm = create();
        QCOMPARE(m_prompt->count(), 1);
        QVERIFY2(m_prompt->shown().first().text.startsWith(u"无法连接数据库服务器“127.0.0.1:1”"_s),
                 qPrintable(m_prompt->shown().first().text));
        QVERIFY(!dm->ADODataSet1->isActive());
    }

    // Start-up names the database and the tables it lacks, before any dataset reads one.
    void databaseWithoutTables_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("expected"); // %1: the database as messages name it
        QStringList all;
        // Dropping every table listed by data::Schema gives the "not our database" message rather
        // than a list of missing tables.
        for (const data::Table &table : data::Schema::tables())
            all << table.name;
        QTest::newRow("none of them")
            << all << u"%1中没有本程序的数据表（如 ClientData），不是本程序的数据库；请用 lumora-crm-initdb 创建数据库。"_s;
        // Log and Sort are dropped in the other order, so the order in the message comes from the
        // module, not from the drop.
        QTest::newRow("two of them") << QStringList{u"Log"_s, u"Sort"_s} << u"%1中缺少本程序的数据表：Sort、Log。"_s;
    }
    void databaseWithoutTables()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QString, expected);
        for (const QString &table : dropped)
            m_db->exec(u"DROP TABLE "_s + data::Dialect::quote(table));
        // Another program's table does not make the database ours. The server's
        // test database outlives the test, so the table goes with it.
        m_db->exec(u"DROP TABLE IF EXISTS \"Notes\""_s);
        // A table the program does not know must not make the database count as the program's own.
        m_db->exec(u"CREATE TABLE \"Notes\" (\"Text\" VARCHAR(50))"_s);
        const auto dropNotes = qScopeGuard([this] { m_db->exec(u"DROP TABLE IF EXISTS \"Notes\""_s); });
        auto dm = create();
        // The whole box is compared, so exactly one box with this text, icon and button is
        // allowed.
        QCOMPARE(m_prompt->shown(), (QList<Message>{{applicationTitle(), expected.arg(described()), MessageIcon::Error,
                                                      MessageButton::Ok}}));
        QVERIFY(!dm->ADODataSet1->isActive());
        QCOMPARE(m_host.calendarFills, 0);
    }

    // A file that is no SQLite database, or a damaged one, is named with what is wrong with it.
    void unusableDatabaseFile_data()
    {
        QTest::addColumn<FileDamage>("kind");
        QTest::addColumn<QString>("expected"); // %1: the database file
        QTest::newRow("text file") << FileDamage::TextFile << kNotADatabase;
        QTest::newRow("PDF") << FileDamage::Pdf << kNotADatabase;
        QTest::newRow("damaged after the header") << FileDamage::AfterHeader << kDamaged;
        QTest::newRow("damaged client table") << FileDamage::ClientTable << kDamaged;
        // An empty file gets its own message, which points at the init tool.
        QTest::newRow("empty file") << FileDamage::Empty
                                    << u"数据库文件“%1”是空文件，没有本程序的数据表；请用 lumora-crm-initdb 创建数据库。"_s;
    }
    void unusableDatabaseFile()
    {
        // Rewriting a file on disk only applies to SQLite.
        if (m_db->backend() != TestDatabase::Backend::Sqlite)
            QSKIP("a database file is SQLite's");
        QFETCH(FileDamage, kind);
        QFETCH(QString, expected);
        damage(kind);
        auto dm = create();
        QCOMPARE(m_prompt->shown(), (QList<Message>{{applicationTitle(), expected.arg(databaseFile()),
                                                      MessageIcon::Error, MessageButton::Ok}}));
        QVERIFY(!dm->ADODataSet1->isActive());
        QCOMPARE(m_host.calendarFills, 0);
    }

    // Statements after a good open meet the damage with the same sentence,
    // whether the statement is prepared or not.
    void damageMetByALaterStatement()
    {
        if (m_db->backend() != TestDatabase::Backend::Sqlite)
            QSKIP("a database file is SQLite's");
        damage(FileDamage::ClientTable);
        auto connection = m_db->connect();
        connection->open();
        // The Sort table lies on undamaged pages and still reads, so the connection opens and
        // fails only on the clients.
        QCOMPARE(connection->exec(u"SELECT count(*) FROM \"Sort\""_s).isActive(), true);
        const QString expected = kDamaged.arg(databaseFile());
        // The address has no index to answer in the table's place.
        for (const data::NamedValues &values : {data::NamedValues{}, data::NamedValues{{u"a"_s, u"北京"_s}}}) {
            const QString sql = values.isEmpty() ? u"SELECT * FROM \"ClientData\""_s
                                                 : u"SELECT * FROM \"ClientData\" WHERE \"Address\" = :a"_s;
            try {
                connection->exec(sql, values);
                QFAIL("no error");
            } catch (const data::Error &error) {
                // The error's whole message is compared, not just a part of it.
                QCOMPARE(error.message(), expected);
            }
        }
    }

    // First start writes the cache; later starts read it even when the table changed.
    void transformCache()
    {
        const int rows = m_db->count(u"Transforms"_s);
        {
            auto dm = create();
            QVERIFY(QFile::exists(dm->transformCachePath()));
            QCOMPARE(dm->TransformTable->recordCount(), rows);
        }
        // Rows deleted from the table still show, because the second start reads the cache file.
        m_db->exec(u"DELETE FROM \"Transforms\" WHERE \"Tables\" = 'ClientData'"_s);
        auto dm = create();
        QCOMPARE(dm->TransformTable->recordCount(), rows);
        // Filtering on table and caption finds the real column: 家庭住址 in LinkMan is HomeAddress.
        dm->TransformTable->setFilter({{u"Tables"_s, u"LinkMan"_s}, {u"TransformFields"_s, u"家庭住址"_s}});
        dm->TransformTable->setFiltered(true);
        QCOMPARE(dm->TransformTable->fieldByName(u"Fields"_s).asString(), u"HomeAddress"_s);
    }

    void unreadableCacheIsRebuilt_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Empty, non-JSON, truncated JSON, wrong columns and a row shorter than the column list;
        // each row must be rebuilt from the table.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("ADTG\x01\x02 binary");
        QTest::newRow("truncated") << QByteArray("{\"format\":\"lumora-recordset\",\"version\":1,\"columns\":[{\"na");
        QTest::newRow("wrong columns")
            << QByteArray("{\"format\":\"lumora-recordset\",\"version\":1,\"columns\":[{\"name\":\"A\",\"type\":\"text\"}],\"rows\":[]}");
        QTest::newRow("short row")
            << QByteArray("{\"format\":\"lumora-recordset\",\"version\":1,\"columns\":[{\"name\":\"Tables\",\"type\":\"text\"},"
                          "{\"name\":\"TransformFields\",\"type\":\"text\"},{\"name\":\"Fields\",\"type\":\"text\"}],\"rows\":[[\"x\"]]}");
    }
    void unreadableCacheIsRebuilt()
    {
        QFETCH(QByteArray, content);
        // The cache lives in the working folder under this name.
        QFile file(m_db->workingDirectory() + u"/CRM.pfADTG"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        auto dm = create();
        // An unreadable cache shows no box: its rows come from the table and the file is rewritten
        // as JSON with a rows key.
        QCOMPARE(m_prompt->count(), 0);
        QCOMPARE(dm->TransformTable->recordCount(), m_db->count(u"Transforms"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QJsonDocument::fromJson(file.readAll()).object().contains(u"rows"_s));
    }

    // The cache cannot be written: the captions come from the table, nobody is
    // asked, and every later start step is done.
    void unwritableCacheIsDoneWithout_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("a folder in its place") << false;
        QTest::newRow("read-only working folder") << true;
    }
    void unwritableCacheIsDoneWithout()
    {
        QFETCH(bool, readOnlyFolder);
        m_db->exec(u"INSERT INTO \"Sort\" (\"Sorts\", \"Items\") VALUES ('客户类型', '重要客户')"_s);
        const QString folder = m_db->workingDirectory();
        const QString cache = folder + u"/CRM.pfADTG"_s;
        const QFileDevice::Permissions permissions = QFile::permissions(folder);
        const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, permissions); });
        if (readOnlyFolder) {
            // The folder keeps only owner read and execute. The probe detects users who can still
            // write into it, for whom this row cannot fail the write.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            QFile probe(folder + u"/probe"_s);
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QSKIP("this user writes into read-only folders; the other row fails the write for everyone");
            }
        } else {
            // A folder with the cache's name blocks the file whatever the permissions.
            QVERIFY(QDir(folder).mkdir(u"CRM.pfADTG"_s));
        }
        // Only a warning naming the cache path is logged; QTest fails the case if that message
        // never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^搜索字段缓存未保存，本次使用 Transforms 表：.*"_s
                                                              + QRegularExpression::escape(cache)));
        // With a session the agenda is the last step: it still comes after the cache failed.
        const LoginSessionState before = LoginSession;
        const auto session = qScopeGuard([&] { LoginSession = before; });
        LoginSession.loggedIn = true;
        auto dm = create();
        QCOMPARE(m_prompt->count(), 0);
        const int rows = m_db->count(u"Transforms"_s);
        QVERIFY(rows > 0);
        QCOMPARE(dm->TransformTable->recordCount(), rows);
        QVERIFY(!QFileInfo(cache).isFile());
        // The drop-down filled from Sort shows that the steps after the cache still ran.
        QCOMPARE(dm->ClientTypeItems->stringList(), QStringList{u"重要客户"_s});
        QCOMPARE(m_host.calendarFills, 1);
    }

    void goToDataSet()
    {
        fillClients();
        auto dm = create();
        QVERIFY(dm->LinkManList->locate(u"LinkManID"_s, u"张敏"_s));
        // GoToDataSet moves the master dataset to the list row's client and the detail dataset to
        // the matching contact.
        dm->GoToDataSet(dm->LinkManList, dm->ADODataSet2);
        QCOMPARE(dm->ADODataSet1->fieldByName(u"CoName"_s).asString(), u"上海博远贸易有限公司"_s);
        QCOMPARE(dm->ADODataSet2->fieldByName(u"LinkManID"_s).asString(), u"张敏"_s);

        // The list row's client is gone: the client stays, the detail stays within its rows.
        m_db->exec(u"INSERT INTO \"LinkMan\" (\"ClientName\", \"LinkManID\") VALUES ('已删除的客户', '赵强')"_s);
        dm->LinkManList->requery();
        QVERIFY(dm->LinkManList->locate(u"LinkManID"_s, u"赵强"_s));
        // Nothing moves and no box is shown: the master keeps its client and the detail keeps its
        // contact.
        dm->GoToDataSet(dm->LinkManList, dm->ADODataSet2);
        QCOMPARE(dm->ADODataSet1->fieldByName(u"CoName"_s).asString(), u"上海博远贸易有限公司"_s);
        QCOMPARE(dm->ADODataSet2->fieldByName(u"LinkManID"_s).asString(), u"张敏"_s);
        QCOMPARE(m_prompt->count(), 0);
    }

    void areaListFollowsTheRegion()
    {
        m_db->exec(u"INSERT INTO \"所在区域\" (\"所属区域\") VALUES ('华北'), ('华东'), ('西北')"_s);
        m_db->exec(u"INSERT INTO \"销售区域\" (\"所属区域\", \"地区名称\") VALUES ('华北', '北京'), ('华北', '天津'), "
                   "('华东', '上海')"_s);
        auto dm = create();
        // AreaList and ClientAreaItems hold the areas of the current region; a region with no
        // areas empties both.
        QVERIFY(dm->ADOTable1->locate(u"所属区域"_s, u"华北"_s));
        QCOMPARE(dm->AreaList, (QStringList{u"北京"_s, u"天津"_s}));
        QCOMPARE(dm->ClientAreaItems->stringList(), dm->AreaList);
        QCOMPARE(values(dm->ADODataSet3, u"地区名称"_s), (QStringList{u"北京"_s, u"天津"_s}));
        QVERIFY(dm->ADOTable1->locate(u"所属区域"_s, u"西北"_s));
        QVERIFY(dm->AreaList.isEmpty());
        QVERIFY(dm->ClientAreaItems->stringList().isEmpty());
        // An area appended under the region shown is stored under it.
        QVERIFY(dm->ADOTable1->locate(u"所属区域"_s, u"华东"_s));
        // An area appended while 华东 is current is stored with 所属区域 set to 华东.
        dm->ADODataSet3->append();
        dm->ADODataSet3->fieldByName(u"地区名称"_s).setValue(u"杭州"_s);
        dm->ADODataSet3->post();
        QCOMPARE(m_db->scalar(u"SELECT \"所属区域\" FROM \"销售区域\" WHERE \"地区名称\" = '杭州'"_s).toString(), u"华东"_s);
        // UpdateAreaList is called explicitly before the list is checked.
        dm->UpdateAreaList();
        QCOMPARE(dm->AreaList, (QStringList{u"上海"_s, u"杭州"_s}));
    }

    void categoryListsFillTheDropDowns()
    {
        // Each category in Sort fills its own list; 联系方式 feeds both the visit and bespeak
        // relation-mode lists.
        m_db->exec(u"INSERT INTO \"Sort\" (\"Sorts\", \"Items\") VALUES ('客户类型', '重要客户'), ('客户类型', 'O''Brien''s'), "
                   "('职务设置', '经理'), ('部门设置', '销售部'), ('联系方式', '电话')"_s);
        auto dm = create();
        QCOMPARE(dm->ClientTypeItems->stringList(), (QStringList{u"重要客户"_s, u"O'Brien's"_s}));
        QCOMPARE(dm->DutyItems->stringList(), QStringList{u"经理"_s});
        QCOMPARE(dm->BranchItems->stringList(), QStringList{u"销售部"_s});
        QCOMPARE(dm->BespeakRelationModeItems->stringList(), QStringList{u"电话"_s});
        QCOMPARE(dm->VisitRelationModeItems->stringList(), QStringList{u"电话"_s});
        // A category value with an apostrophe is matched as text, not spliced into SQL.
        m_db->exec(u"INSERT INTO \"Sort\" (\"Sorts\", \"Items\") VALUES ('O''Brien', 'x')"_s);
        // AddClientTypeList replaces the list with the items whose given column equals the value,
        // so 经理 gives way to x.
        dm->AddClientTypeList(u"Sorts"_s, u"O'Brien"_s, dm->DutyItems);
        QCOMPARE(dm->DutyItems->stringList(), QStringList{u"x"_s});
        // A column that the table does not have leaves the list as it was.
        dm->AddClientTypeList(u"Sorts\" OR 1=1 --"_s, u"x"_s, dm->DutyItems);
        QCOMPARE(dm->DutyItems->stringList(), QStringList{u"x"_s});
    }
};

LUMORA_TEST_CLASS(TestDataModule)

#include "tst_datamodule.moc"
