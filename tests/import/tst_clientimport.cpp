/*
 * Tests ClientImport end to end on each database backend listed by initTestCase_data. Sheets are
 * written as xlsx through SpreadsheetWriter, or as CSV files, into a temporary directory, opened
 * with fromFile, then checked and run; results are read back by SQL and by counting rows in five
 * tables. init builds a fresh ClientsFixture for each test and cleanup drops it, so every test
 * starts from the same data. Several tests pass run a progress callback that receives done and
 * total and returns false to cancel or throws, then check that the counts are unchanged.
 */
#include "ClientImport.h"
#include "ClientsFixture.h"
#include "DM.h"
#include "Error.h"
#include "SheetFile.h"
#include "SpreadsheetWriter.h"
#include "TestMain.h"

#include <QFile>
#include <QStringEncoder>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString A = ClientsFixture::A; // K2, 华北, with contacts 王伟 and 李娜
const QString B = ClientsFixture::B; // K1, 华东, with contact 张敏

// Row counts of the five tables read by counts(), compared as a whole through the defaulted
// equality.
struct Counts
{
    int clients, contacts, sorts, regions, areas;
    friend bool operator==(const Counts &, const Counts &) = default;
};

} // namespace

// QTest prints a failed QCOMPARE of ImportProblem lists through this overload; the string comes
// from qstrdup, and QTest frees it.
char *toString(const ImportProblem &p)
{
    return qstrdup(QStringLiteral("%1: %2").arg(p.row).arg(p.reason).toUtf8().constData());
}

namespace {

// Printer for Counts, so a failed comparison shows all five numbers.
char *toString(const Counts &c)
{
    return qstrdup(QStringLiteral("clients %1 contacts %2 sorts %3 regions %4 areas %5")
                       .arg(c.clients).arg(c.contacts).arg(c.sorts).arg(c.regions).arg(c.areas).toUtf8().constData());
}

} // namespace

// Clients and their contacts imported from sheets on each database: the
// duplicate modes, the rows refused with their reasons, categories and areas
// filed as the editors file them, and an import that is written whole or not
// at all, whether the user cancels, the database fails or another
// workstation adds the same company meanwhile.
class TestClientImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientsFixture> m_app;
    // Holds the sheets each test writes. The file names are fixed, so a second xlsx call in one
    // test overwrites the first file.
    QTemporaryDir m_dir;

    TestDatabase &db() { return m_app->db(); }

    // The first row is the header. The writer is closed before the path is returned, so the file
    // is complete when it is read.
    QString xlsx(const QList<QVariantList> &rows)
    {
        const QString path = m_dir.filePath(u"客户.xlsx"_s);
        SpreadsheetWriter writer(path, u"客户资料"_s);
        for (const QVariantList &row : rows)
            writer.writeRow(row);
        writer.close();
        return path;
    }

    // Reads the file once first and stops the whole run with qFatal if it cannot be read, so a
    // broken test sheet is never taken for an import result. ClientImport itself receives only the
    // path.
    static ClientImport fromFile(const QString &path)
    {
        const SheetFile file = readSheetFile(path);
        if (!file.error.isEmpty())
            qFatal("%s", qPrintable(file.error));
        return ClientImport(SheetSource{path});
    }

    QVariant clientValue(const QString &name, const QString &column)
    {
        // The column name is spliced into the SQL in double quotes, while the company name is
        // bound as a parameter.
        return db().scalar(u"SELECT \"%1\" FROM \"ClientData\" WHERE \"CoName\" = :n"_s.arg(column), {{u"n"_s, name}});
    }

    QStringList contactsOf(const QString &client)
    {
        // Ordered by Num; the tests expect that order to put existing contacts first and imported
        // ones after them, in sheet order.
        QSqlQuery q = db().admin().exec(u"SELECT \"LinkManID\" FROM \"LinkMan\" WHERE \"ClientName\" = :c ORDER BY \"Num\""_s,
                                        {{u"c"_s, client}});
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    Counts counts()
    {
        // The fields are in Counts order: clients, contacts, sorts, regions, areas.
        return {db().count(u"ClientData"_s), db().count(u"LinkMan"_s), db().count(u"Sort"_s), db().count(u"所在区域"_s),
                db().count(u"销售区域"_s)};
    }

    // 250 new companies with a contact each: enough for the progress to be
    // called in the middle.
    QString manyCompanies()
    {
        QList<QVariantList> rows = {{u"公司名称"_s, u"客户类型"_s, u"所属区域"_s, u"地区"_s, u"联系人"_s}};
        // Names are padded to three digits, 新客户000 to 新客户249, and
        // anotherWorkstationAddsTheSameCompany relies on those exact names. Every row shares one
        // client type and one region and area.
        for (int i = 0; i < 250; ++i)
            rows.append({u"新客户%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"代理商"_s, u"西南"_s, u"成都"_s, u"联系人%1"_s.arg(i)});
        return xlsx(rows);
    }

private slots:
    // Global data, so every test runs once for each backend that addBackendRows adds.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<ClientsFixture>(backend);
        // Clears A's client type and sets its postal code to 100080. With these values, FillEmpty
        // keeps 100080 and Overwrite replaces it with the sheet's 100081.
        db().exec(u"UPDATE \"ClientData\" SET \"ClientTypes\" = NULL, \"Postalcode\" = 100080 WHERE \"CoName\" = :a"_s,
                  {{u"a"_s, A}});
    }
    void cleanup() { m_app.reset(); }

    void duplicateModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("updated");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("contactsSkipped");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QVariant>("postalCode");
        QTest::addColumn<QStringList>("contactsOfA");
        const QString oldWeb = u"http://www.huaxin.com.cn"_s;
        const QStringList before = {u"王伟"_s, u"李娜"_s};
        // Skipped: the row's contacts 王伟 (there already) and 孙丽 with it.
        QTest::addRow("skip") << int(DuplicateMode::Skip) << 0 << 1 << 2 << QString() << oldWeb << QVariant(100080)
                              << before;
        QTest::addRow("fill empty fields") << int(DuplicateMode::FillEmpty) << 1 << 0 << 1 << u"010-62345678"_s
                                           << oldWeb << QVariant(100080) << before + QStringList{u"孙丽"_s};
        QTest::addRow("overwrite") << int(DuplicateMode::Overwrite) << 1 << 0 << 1 << u"010-62345678"_s
                                   << u"http://huaxin.cn"_s << QVariant(100081) << before + QStringList{u"孙丽"_s};
    }
    void duplicateModes()
    {
        QFETCH(int, mode);
        QFETCH(int, updated);
        QFETCH(int, skipped);
        QFETCH(int, contactsSkipped);
        QFETCH(QString, tel);
        QFETCH(QString, web);
        QFETCH(QVariant, postalCode);
        QFETCH(QStringList, contactsOfA);
        // A appears on two rows, the second carrying only a further contact, and a new company
        // does the same. The new company's postal code is an integer and its mobile number a
        // double, so numbers in cells are stored as text without a decimal part.
        ClientImport import = fromFile(xlsx({
            {u"代号"_s, u"公司名称"_s, u"联系电话"_s, u"主页"_s, u"邮编"_s, u"联系人"_s, u"手机"_s},
            {u"K2"_s, A, u"010-62345678"_s, u"http://huaxin.cn"_s, u"100081"_s, u"王伟"_s, u"13900000000"_s},
            {QString(), A, QString(), QString(), QString(), u"孙丽"_s, QString()},
            {u"K9"_s, u"广州新元"_s, u"020-1"_s, QString(), 510000, u"赵六"_s, 13800138000.0},
            {QString(), u"广州新元"_s, QString(), QString(), QString(), u"钱七"_s, QString()},
        }));
        import.duplicates = DuplicateMode(mode);
        QCOMPARE(import.check(), QList<ImportProblem>());
        const ImportSummary summary = import.run();
        QCOMPARE(summary.clientsAdded, 1);
        QCOMPARE(summary.clientsUpdated, updated);
        QCOMPARE(summary.clientsSkipped, skipped);
        // Two contacts for the new company plus those added to A beyond its original two: 2 + 2 -
        // 2 = 2 for Skip, 2 + 3 - 2 = 3 otherwise.
        QCOMPARE(summary.contactsAdded, 2 + contactsOfA.size() - 2);
        QCOMPARE(summary.contactsSkipped, contactsSkipped);
        QCOMPARE(clientValue(A, u"TEL"_s).toString(), tel);
        QCOMPARE(clientValue(A, u"WEBs"_s).toString(), web);
        QCOMPARE(clientValue(A, u"Postalcode"_s).toInt(), postalCode.toInt());
        // A keeps its code K2 in every mode.
        QCOMPARE(clientValue(A, u"ID"_s).toString(), u"K2"_s);
        QCOMPARE(contactsOf(A), contactsOfA);
        QCOMPARE(contactsOf(u"广州新元"_s), (QStringList{u"赵六"_s, u"钱七"_s}));
        QCOMPARE(db().scalar(u"SELECT \"MobileTEL\" FROM \"LinkMan\" WHERE \"LinkManID\" = '赵六'"_s).toString(), u"13800138000"_s);
        QCOMPARE(clientValue(u"广州新元"_s, u"Postalcode"_s).toInt(), 510000);
        QCOMPARE(contactsOf(B), QStringList{u"张敏"_s});
    }

    // Every refused row is named with its reasons; the good rows are imported
    // and hostile text goes in literally.
    void problemList()
    {
        // 51 characters, one over the limit the problem message names.
        const QString longName = QString(51, QChar(u'长'));
        // Quotes, an SQL comment, LIKE wildcards and a character outside the BMP; this text must
        // be stored exactly as given.
        const QString hostile = u"O'Neil'); DROP TABLE \"ClientData\"; -- 100%_😀"_s;
        ClientImport import = fromFile(xlsx({
            {u"代号"_s, u"公司名称"_s, u"邮编"_s, u"所属区域"_s, u"地区"_s, u"联系人"_s, u"职务"_s, u"生日"_s, u"主联系人"_s},
            {QString(), QString(), QString(), QString(), QString(), u"无名"_s, QString(), QString(), QString()},
            {QString(), longName, QString(), QString(), QString(), QString(), QString(), QString(), QString()},
            {QString(), u"甲公司"_s, u"12345"_s, QString(), QString(), QString(), QString(), QString(), QString()},
            {QString(), u"乙公司"_s, QString(), u"华北"_s, u"天津"_s, QString(), QString(), QString(), QString()},
            {QString(), u"丙公司"_s, QString(), QString(), u"火星"_s, QString(), QString(), QString(), QString()},
            {u"K1"_s, u"丁公司"_s, QString(), QString(), QString(), QString(), QString(), QString(), QString()},
            {QString(), u"戊公司"_s, QString(), QString(), QString(), QString(), u"经理"_s, QString(), QString()},
            {QString(), u"己公司"_s, QString(), QString(), QString(), u"周八"_s, QString(), u"明年"_s, u"也许"_s},
            {QString(), hostile, u"010020"_s, u"华北"_s, u"北京"_s, hostile.left(20), QString(), QDate(1990, 5, 6), u"是"_s},
            {},
        }));
        import.createMissingAreas = false;
        // Problem rows count the header as row 1, so the first data row is 2. One row's several
        // reasons are joined into a single entry, and the empty last row gives no problem.
        const QList<ImportProblem> expected = {
            {2, u"公司名称为空"_s},
            {3, u"公司名称超过 50 个字符"_s},
            {4, u"邮编“12345”不是六位数字"_s},
            {5, u"地区“天津”不在所属区域“华北”中"_s},
            {6, u"地区“火星”不存在，也没有所属区域可以归入"_s},
            {7, u"代号“K1”已属于客户“%1”"_s.arg(B)},
            {8, u"有联系人资料但没有联系人姓名"_s},
            {9, u"生日“明年”不是日期；主联系人“也许”应为“是”或“否”"_s},
        };
        QCOMPARE(import.check(), expected);
        const Counts before = counts();
        const ImportSummary summary = import.run();
        QCOMPARE(summary.problems, expected);
        QCOMPARE(summary.clientsAdded, 1);
        QCOMPARE(summary.contactsAdded, 1);
        QCOMPARE(counts(), (Counts{before.clients + 1, before.contacts + 1, before.sorts, before.regions, before.areas}));
        // The postal code text 010020 is stored as the integer 10020, losing its leading zero.
        QCOMPARE(clientValue(hostile, u"Postalcode"_s).toInt(), 10020);
        QCOMPARE(contactsOf(hostile), QStringList{hostile.left(20)});
        QCOMPARE(db().scalar(u"SELECT \"Birthday\" FROM \"LinkMan\" WHERE \"ClientName\" = :c"_s, {{u"c"_s, hostile}}).toDate(),
                 QDate(1990, 5, 6));
        QCOMPARE(db().scalar(u"SELECT \"MostlyLinkMan\" FROM \"LinkMan\" WHERE \"ClientName\" = :c"_s, {{u"c"_s, hostile}}).toBool(),
                 true);
    }

    // Rows of one company far apart in a long sheet, the writing holding
    // only some hundred rows at a time: a contact already filed from an
    // earlier row is still known, and a client there before is updated from
    // its first row wherever that is.
    void companyRowsFarApart()
    {
        QList<QVariantList> rows = {{u"公司名称"_s, u"联系电话"_s, u"联系人"_s}};
        rows.append({u"远方公司"_s, u"020-1"_s, u"甲"_s});
        // 900 new companies, with a row of A after the 601st. The first company has rows at both
        // ends of the sheet, and A has a row far from the one where it first appears.
        for (int i = 0; i < 900; ++i) {
            rows.append({u"新客户%1"_s.arg(i, 3, 10, QLatin1Char('0')), QString(), u"联系人%1"_s.arg(i)});
            if (i == 600)
                rows.append({A, u"010-62345678"_s, u"孙丽"_s});
        }
        rows.append({u"远方公司"_s, u"020-2"_s, u"甲"_s});
        rows.append({A, QString(), u"王伟"_s});
        rows.append({u"远方公司"_s, QString(), u"乙"_s});
        ClientImport import = fromFile(xlsx(rows));
        import.duplicates = DuplicateMode::FillEmpty;
        const Counts before = counts();
        QList<int> calls;
        // total counts companies, not rows: 901 new plus A gives 902. The callback cancels on any
        // other total, so a wrong total fails the test. Progress comes at 0, at every hundred and
        // at the end.
        const ImportSummary summary = import.run([&](int done, int total) {
            calls << done;
            return total == 902;
        });
        QCOMPARE(calls, (QList<int>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 902}));
        QCOMPARE(summary.clientsAdded, 901);
        QCOMPARE(summary.clientsUpdated, 1);
        // 900 contacts, the first company's two and A's new one; the repeated contact of the first
        // company and A's existing contact are the 2 skipped.
        QCOMPARE(summary.contactsAdded, 900 + 3);
        QCOMPARE(summary.contactsSkipped, 2);
        QCOMPARE(counts().clients, before.clients + 901);
        QCOMPARE(counts().contacts, before.contacts + 903);
        // The first company keeps the telephone of its first row, and A takes its telephone from
        // its first row in the sheet, since its later row leaves the field empty.
        QCOMPARE(clientValue(u"远方公司"_s, u"TEL"_s).toString(), u"020-1"_s);
        QCOMPARE(clientValue(A, u"TEL"_s).toString(), u"010-62345678"_s);
        QCOMPARE(contactsOf(u"远方公司"_s), (QStringList{u"甲"_s, u"乙"_s}));
        QCOMPARE(contactsOf(A), (QStringList{u"王伟"_s, u"李娜"_s, u"孙丽"_s}));
    }

    // The rows are read from the file at each pass: a file that changed
    // since it was shown and can no longer be read stops the import, with
    // nothing written.
    void fileUnreadableAtImport()
    {
        const QString path = m_dir.filePath(u"客户.csv"_s);
        const auto writeFile = [&](const QByteArray &bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        };
        // A valid CSV is written first, so the import can be built before the file changes.
        writeFile("公司名称,联系人\r\n甲公司,张三\r\n");
        ClientImport import = fromFile(path);
        // The rewrite adds a zero byte, after which the file is no longer read as a spreadsheet,
        // and run must throw before writing anything.
        writeFile(QByteArray("公司名称,联系人\r\n甲公司").append('\0').append(",张三\r\n"));
        const Counts before = counts();
        try {
            import.run();
            QFAIL("the import ran");
        } catch (const data::Error &e) {
            QCOMPARE(e.message(), u"文件“客户.csv”不是电子表格：请选择 Excel 工作簿（.xlsx）或 CSV 文本文件。"_s);
        }
        QCOMPARE(counts(), before);
    }

    void withoutCompanyNameColumn()
    {
        ClientImport import = fromFile(xlsx({{u"名称"_s, u"联系人"_s}, {u"甲"_s, u"乙"_s}}));
        // Without a company name column the header itself, row 1, is the only problem.
        QCOMPARE(import.check(), (QList<ImportProblem>{{1, u"没有对应“公司名称”的列"_s}}));
    }

    // New client types, job titles, departments, regions and areas are filed
    // once each, and the editors' drop-downs offer them; a CSV in GB18030.
    void categoriesAndAreas()
    {
        // The third row has no contact and reuses an existing client type and area, so it adds a
        // client only. The file is written in GB18030, not UTF-8, so the reader must detect that
        // encoding.
        const QString text = u"公司名称,客户类型,所属区域,地区,联系人,职务,部门\r\n"
                             "蓉城商贸,代理商,西南,成都,何九,采购经理,采购部\r\n"
                             "渝州实业,代理商,西南,重庆,冯十,采购经理,\r\n"
                             "京华文具,重要客户,华北,北京,,,\r\n"_s;
        const QString path = m_dir.filePath(u"客户.csv"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringEncoder("GB18030").encode(text));
        file.close();
        ClientImport import = fromFile(path);
        const Counts before = counts();
        const ImportSummary summary = import.run();
        // The data module's lists are reloaded before the drop-downs are checked.
        ClientImport::refreshDataModule();
        QCOMPARE(summary.clientsAdded, 3);
        // A repeated type or title is filed once, and the existing client type does not appear.
        // These three entries match sorts + 3, and one new region with two areas match regions + 1
        // and areas + 2.
        QCOMPARE(summary.categoriesAdded, (QStringList{u"客户类型：代理商"_s, u"职务设置：采购经理"_s, u"部门设置：采购部"_s}));
        QCOMPARE(summary.areasAdded, (QStringList{u"西南"_s, u"西南 / 成都"_s, u"西南 / 重庆"_s}));
        QCOMPARE(counts(), (Counts{before.clients + 3, before.contacts + 2, before.sorts + 3, before.regions + 1, before.areas + 2}));
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM \"销售区域\" WHERE \"所属区域\" = '西南'"_s).toInt(), 2);
        QVERIFY(DM1->ClientTypeItems->stringList().contains(u"代理商"_s));
        QVERIFY(DM1->DutyItems->stringList().contains(u"采购经理"_s));
        QVERIFY(DM1->BranchItems->stringList().contains(u"采购部"_s));
        QCOMPARE(contactsOf(u"渝州实业"_s), QStringList{u"冯十"_s});
        QCOMPARE(clientValue(u"蓉城商贸"_s, u"Region"_s).toString(), u"成都"_s);
        QVERIFY(DM1->ADODataSet1->locate(u"CoName"_s, u"京华文具"_s)); // the client list shows the new clients
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<int>("at");
        // 250 is the call made after the last company, so even a cancel at that point must write
        // nothing.
        QTest::addRow("before the first client") << 0;
        QTest::addRow("in the middle") << 200;
        QTest::addRow("after the last") << 250;
    }
    void cancelWritesNothing()
    {
        QFETCH(int, at);
        ClientImport import = fromFile(manyCompanies());
        const Counts before = counts();
        QList<int> calls;
        try {
            import.run([&](int done, int total) {
                calls << done;
                return !(done == at && total == 250);
            });
            QFAIL("the import was not cancelled");
        } catch (const ImportCancelled &) {
        }
        QCOMPARE(calls.last(), at);
        ClientImport::refreshDataModule();
        QCOMPARE(counts(), before);
        // The client type the sheet would have added is rolled back too, so the reloaded drop-down
        // does not offer it.
        QVERIFY(!DM1->ClientTypeItems->stringList().contains(u"代理商"_s));
    }

    // A failure after half the rows leaves the database as it was.
    void failureInTheMiddleRollsBack()
    {
        ClientImport import = fromFile(manyCompanies());
        const Counts before = counts();
        try {
            import.run([](int done, int) {
                if (done == 100)
                    throw data::Error(u"磁盘已满"_s);
                return true;
            });
            QFAIL("no failure");
        } catch (const data::Error &e) {
            QCOMPARE(e.message(), u"磁盘已满"_s);
        }
        QCOMPARE(counts(), before);
    }

    // Another workstation adds a company of the sheet. Before the import
    // starts, the company is a duplicate like any other; while it runs (a
    // server database lets the other workstation write), its unique name
    // makes the whole import fail and roll back.
    void anotherWorkstationAddsTheSameCompany()
    {
        // A second connection stands in for the other workstation; finish releases its statement
        // after each insert.
        auto other = db().connect();
        const auto addElsewhere = [&](const QString &name) {
            other->exec(u"INSERT INTO \"ClientData\" (\"CoName\") VALUES (:n)"_s, {{u"n"_s, name}}).finish();
        };
        {
            ClientImport import = fromFile(manyCompanies());
            // Added after the import is built but before it runs, so run sees this company as an
            // existing duplicate: 249 are added and 1 is skipped.
            addElsewhere(u"新客户000"_s);
            const ImportSummary summary = import.run();
            QCOMPARE(summary.clientsAdded, 249);
            QCOMPARE(summary.clientsSkipped, 1);
        }
        if (db().backend() == TestDatabase::Backend::Sqlite)
            return; // the file is locked for the other writer while the import runs
        // The first block's companies and contacts are deleted so the second run starts from the
        // same sheet with none of them present.
        db().exec(u"DELETE FROM \"ClientData\" WHERE \"CoName\" LIKE '新客户%'"_s);
        db().exec(u"DELETE FROM \"LinkMan\" WHERE \"ClientName\" LIKE '新客户%'"_s);
        ClientImport import = fromFile(manyCompanies());
        const Counts before = counts();
        // At the hundredth company the other connection adds a company the run has not reached
        // yet. When the run gets there, the unique name makes it throw, and only the other
        // connection's row remains, as clients + 1 shows.
        QVERIFY_THROWS_EXCEPTION(data::Error, import.run([&](int done, int) {
            if (done == 100)
                addElsewhere(u"新客户200"_s);
            return true;
        }));
        QCOMPARE(counts(), (Counts{before.clients + 1, before.contacts, before.sorts, before.regions, before.areas}));
    }
};

LUMORA_TEST_CLASS(TestClientImport)

#include "tst_clientimport.moc"
