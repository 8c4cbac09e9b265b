/*
 * Checks the sales rules on each backend database without opening any windows. It covers the order
 * numbers issued by createOrderHead, the recount of units sold, line amounts in cents, the three
 * sales figure queries, and the unique product indexes on an older schema. init builds a fresh
 * TestDatabase for every test row and cleanup drops it, so rows written by one test never reach
 * the next. The helpers insert straight into ProductSell, SellDetail and ProductInfo with named
 * parameters. The code under test then runs on the admin connection or on a new connection, and
 * the test reads the tables back to compare.
 */
#include "Dataset.h"
#include "DatabaseSetup.h"
#include "Error.h"
#include "Money.h"
#include "OrderNumbers.h"
#include "SalesFigures.h"
#include "SalesTotals.h"
#include "Startup.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The fixed "today" passed to createOrderHead and monthlyAmounts. The 20261211 inside the expected
// order numbers and the twelve-month window ending at 2026-12 both follow from it, not from the
// clock.
const QDate kToday(2026, 12, 11);

} // namespace

// The rules of products and orders without windows, on each database: order
// numbers (also from two workstations at once), units sold counted by
// set-based statements, amounts to the cent, the sales figures, and the
// unique product codes and names of an older database.
class TestSalesRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Inserts only an order head. A null QVariant date is bound as NULL, which salesFigures uses
    // for an order without a date.
    void addOrder(const QString &number, const QString &client = u"甲公司"_s, const QVariant &date = QVariant())
    {
        m_db->exec(u"INSERT INTO \"ProductSell\" (\"OrderFormID\", \"ClientName\", \"SellDate\") VALUES (:o, :c, :d)"_s,
                   {{u"o"_s, number}, {u"c"_s, client}, {u"d"_s, date}});
    }
    // Price and agio default to null, so lines added only to count units carry no amount. A null
    // number stores a line without a quantity, as the 碳粉 line in unitsSoldCounted does.
    void addLine(const QString &order, const QString &product, const QVariant &number,
                 const QVariant &price = QVariant(), const QVariant &agio = QVariant(), const QString &client = u"甲公司"_s)
    {
        m_db->exec(u"INSERT INTO \"SellDetail\" (\"OrderFormID\", \"ClientName\", \"ProductName\", \"Number\", "
                   "\"UnitPrice\", \"Agio\") VALUES (:o, :c, :p, :n, :u, :a)"_s,
                   {{u"o"_s, order}, {u"c"_s, client}, {u"p"_s, product}, {u"n"_s, number}, {u"u"_s, price},
                    {u"a"_s, agio}});
    }
    // SellNumber defaults to 99. A product that a recount leaves alone keeps 99, which sets it
    // apart from one recounted to 0.
    void addProduct(const QString &id, const QString &name, int stale = 99)
    {
        m_db->exec(u"INSERT INTO \"ProductInfo\" (\"ID\", \"ProductName\", \"SellNumber\") VALUES (:i, :n, :s)"_s,
                   {{u"i"_s, id}, {u"n"_s, name}, {u"s"_s, stale}});
    }
    // Keys are product names. Two rows sharing a name would leave one entry, because QMap::insert
    // overwrites.
    QMap<QString, int> sellNumbers()
    {
        QMap<QString, int> totals;
        QSqlQuery q = m_db->admin().exec(u"SELECT \"ProductName\", \"SellNumber\" FROM \"ProductInfo\""_s);
        while (q.next())
            totals.insert(q.value(0).toString(), q.value(1).toInt());
        return totals;
    }
    // Derives the name the schema gives ProductInfo's index on this column with this uniqueness,
    // then runs the dialect's existence query. An invalid scalar means no such index exists.
    bool hasIndex(const QString &column, bool unique)
    {
        const data::Table &products = *data::Schema::table(u"ProductInfo"_s);
        return m_db->scalar(m_db->admin().dialect().indexExistsQuery(),
                            {{u"name"_s, data::Dialect::indexName(products, {{column}, unique, false})}})
            .isValid();
    }

private slots:
    // Every test function runs once per backend row added here, and init reads that row's backend.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        // A new database per row keeps each test's inserted rows and counts independent.
        m_db = std::make_unique<TestDatabase>(backend);
    }
    void cleanup() { m_db.reset(); }

    // The next number is the day's largest stored number plus one, whichever
    // order was made last; a day without room, or whose largest number has no
    // three-digit sequence, gets no order and a sentence why.
    void orderNumbers_data()
    {
        QTest::addColumn<QStringList>("stored");  // in the order they were made
        QTest::addColumn<QString>("deleted");     // afterwards, if any
        QTest::addColumn<QString>("expected");    // empty: refused
        QTest::addColumn<QString>("problem");
        // The only stored number is from the day before, so today's sequence starts at 001.
        QTest::newRow("first of the day") << QStringList{u"XS20261210005"_s} << u""_s << u"XS20261211001"_s << u""_s;
        QTest::newRow("009 then 010") << QStringList{u"XS20261211008"_s, u"XS20261211009"_s} << u""_s
                                      << u"XS20261211010"_s << u""_s;
        // The order dated the day before is made last, yet today's largest number decides: 002 + 1
        // gives 003.
        QTest::newRow("earlier-dated order made last")
            << QStringList{u"XS20261211001"_s, u"XS20261211002"_s, u"XS20261210007"_s} << u""_s << u"XS20261211003"_s
            << u""_s;
        // Once 002 is deleted, 001 is the day's largest, so 002 is issued again.
        QTest::newRow("last order deleted") << QStringList{u"XS20261211001"_s, u"XS20261211002"_s}
                                            << u"XS20261211002"_s << u"XS20261211002"_s << u""_s;
        // 999 is already the largest, so the day has no room; the message names the day and the
        // 999.
        QTest::newRow("999 taken") << QStringList{u"XS20261211998"_s, u"XS20261211999"_s} << u""_s << u""_s
                                   << u"2026-12-11 的 999 个订单编号已经用完，今天不能再新增订单！"_s;
        // As a string "XS2026121100A" sorts after "XS20261211004", so it is the day's largest, and
        // its last three characters are not digits.
        QTest::newRow("sequence not digits")
            << QStringList{u"XS20261211004"_s, u"XS2026121100A"_s} << u""_s << u""_s
            << u"订单编号“XS2026121100A”的序号不是三位数字，无法生成新的订单编号。请先更正这张订单的编号！"_s;
    }
    void orderNumbers()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, deleted);
        QFETCH(QString, expected);
        QFETCH(QString, problem);
        for (const QString &number : stored)
            addOrder(number);
        if (!deleted.isEmpty())
            m_db->exec(u"DELETE FROM \"ProductSell\" WHERE \"OrderFormID\" = :o"_s, {{u"o"_s, deleted}});
        // Counting the heads first lets both branches prove exactly one head was added, or none.
        const int before = m_db->count(u"ProductSell"_s);
        auto connection = m_db->connect();
        try {
            // createOrderHead both picks the number and writes the head for 乙公司. A refusal throws
            // OrderNumberProblem, which the catch compares with the expected sentence.
            const OrderHead head = createOrderHead(*connection, u"乙公司"_s, kToday);
            // If a refusal was expected, getting here fails the row and shows the number that was
            // issued anyway.
            QVERIFY2(problem.isEmpty(), qPrintable(head.orderFormID));
            QCOMPARE(head.orderFormID, expected);
            // The head's Num finds the row just written, which proves the stored number is the one
            // returned.
            QCOMPARE(m_db->scalar(u"SELECT \"OrderFormID\" FROM \"ProductSell\" WHERE \"Num\" = :n"_s,
                                  {{u"n"_s, head.num}})
                         .toString(),
                     expected);
            QCOMPARE(m_db->count(u"ProductSell"_s), before + 1);
        } catch (const OrderNumberProblem &error) {
            QCOMPARE(error.message(), problem);
            // A refused order must leave no head behind.
            QCOMPARE(m_db->count(u"ProductSell"_s), before);
        }
    }

    // Two workstations making orders at the same moment: every order is
    // written, each with a number of its own.
    void twoWorkstationsAtOnce()
    {
        // Only the Postgres backend runs this test; every other backend skips it.
        if (m_db->backend() != TestDatabase::Backend::Postgres)
            QSKIP("several workstations share a server database");
        // Each workstation alternates the two days with i % 2, 250 orders per day each. That makes
        // 500 per day, well inside the 999 a day allows.
        const QList<QDate> days = {kToday, kToday.addDays(1)}; // 999 numbers a day
        constexpr int perWorkstation = 500;
        QStringList made[2];
        QString failure[2];
        // Each thread opens its own connection and catches its own exceptions into failure[w]. An
        // exception leaving a std::thread function would call std::terminate instead of failing
        // the test.
        const auto workstation = [&](int w) {
            try {
                auto connection = m_db->connect();
                for (int i = 0; i < perWorkstation; ++i)
                    made[w] << createOrderHead(*connection, u"客户%1"_s.arg(w), days.at(i % 2)).orderFormID;
            } catch (const std::exception &error) {
                failure[w] = QString::fromUtf8(error.what());
            }
        };
        std::thread first(workstation, 0);
        std::thread second(workstation, 1);
        // Both threads are joined before any check, so made and failure are read only after both
        // have finished writing.
        first.join();
        second.join();
        QCOMPARE(failure[0], QString());
        QCOMPARE(failure[1], QString());
        QCOMPARE(m_db->count(u"ProductSell"_s), 2 * perWorkstation);
        QStringList all = made[0] + made[1];
        // The set is as large as the list only if no number was handed out twice.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 2 * perWorkstation);
        QSqlQuery q = m_db->admin().exec(u"SELECT \"OrderFormID\", \"ClientName\" FROM \"ProductSell\""_s);
        QStringList stored;
        while (q.next()) {
            const QString number = q.value(0).toString();
            stored << number;
            // The client name tells which workstation wrote the row: 客户1 means workstation 1, and
            // any other name means workstation 0.
            QVERIFY(made[q.value(1).toString() == u"客户1"_s ? 1 : 0].contains(number));
        }
        stored.sort();
        all.sort();
        QCOMPARE(stored, all);
        // Each day's numbers run 001 to 500 without a gap.
        QCOMPARE(stored.first(), u"XS20261211001"_s);
        // After sorting, day 11's 500 numbers come first. Index 0 being 001 and index 499 being
        // 500, with all 500 distinct, leaves no room for a gap.
        QCOMPARE(stored.at(499), u"XS20261211500"_s);
        QCOMPARE(stored.last(), u"XS20261212500"_s);
    }

    // Units sold equal the lines' quantities, whatever the name holds; a name
    // without a product row gets none; the catalogue's narrowing decides
    // which products its recount touches.
    void unitsSoldCounted()
    {
        // The name holds a quote, a percent sign and an underscore, all special in SQL literals or
        // LIKE patterns. The expected count of 7 shows the name is matched as written.
        const QString quoted = u"O'Brien 100%_纸"_s;
        for (const auto &[id, name] : {std::pair{u"P1"_s, u"打印机"_s}, std::pair{u"P2"_s, quoted},
                                       std::pair{u"P3"_s, u"碳粉"_s}, std::pair{u"P4"_s, u"墨盒"_s}})
            addProduct(id, name);
        // 打印机 appears on two orders for two clients, 2 + 3 = 5. 扫描仪 has a line but no product row,
        // and 碳粉's line has no quantity.
        addLine(u"XS1"_s, u"打印机"_s, 2);
        addLine(u"XS2"_s, u"打印机"_s, 3, QVariant(), QVariant(), u"乙公司"_s);
        addLine(u"XS2"_s, quoted, 7);
        addLine(u"XS3"_s, u"扫描仪"_s, 5); // no such product
        addLine(u"XS3"_s, u"碳粉"_s, QVariant());

        // 打印机 is named twice yet counted once (5, not 10). 扫描仪 adds no product row, and 碳粉 and 墨盒
        // are not named, so they keep 99.
        recountProducts(m_db->admin(), {u"打印机"_s, quoted, u"扫描仪"_s, u"打印机"_s});
        QCOMPARE(sellNumbers(), (QMap<QString, int>{{u"打印机"_s, 5}, {quoted, 7}, {u"碳粉"_s, 99}, {u"墨盒"_s, 99}}));
        QCOMPARE(m_db->count(u"ProductInfo"_s), 4);

        // The catalogue narrowed to the names with "粉" or "墨": only those.
        data::Dataset catalogue(&m_db->admin());
        // The dataset is only prepared here, not opened. recountProductsOf takes its narrowing
        // from the command text and parameters.
        catalogue.setCommandText(u"select * from \"ProductInfo\" where \"ProductName\" = :a or \"ProductName\" = :b"_s);
        catalogue.setParameter(u"a"_s, u"碳粉"_s);
        catalogue.setParameter(u"b"_s, u"墨盒"_s);
        // Resetting every product to 99 shows which ones this second recount touches.
        m_db->exec(u"UPDATE \"ProductInfo\" SET \"SellNumber\" = 99"_s);
        recountProductsOf(catalogue);
        // 碳粉's only line has a null quantity and 墨盒 has no line, so both recount to 0, while the
        // products outside the narrowing stay at 99.
        QCOMPARE(sellNumbers(), (QMap<QString, int>{{u"打印机"_s, 99}, {quoted, 99}, {u"碳粉"_s, 0}, {u"墨盒"_s, 0}}));
        // XS2 has lines for both 乙公司 and 甲公司, so only the 乙公司 line's product comes back.
        QCOMPARE(productsOfOrder(m_db->admin(), u"XS2"_s, u"乙公司"_s), QStringList{u"打印机"_s});
        // Every product on 甲公司's lines is listed, including 扫描仪, which has no product row. The
        // list is sorted because no order is asserted.
        QStringList ofClient = productsOfClient(m_db->admin(), u"甲公司"_s);
        ofClient.sort();
        QCOMPARE(ofClient, (QStringList{quoted, u"打印机"_s, u"扫描仪"_s, u"碳粉"_s}));
    }

    // A line's amount to the cent, rounded half away from zero, in C++ and in
    // the database's sums alike.
    void lineAmounts_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("number");
        QTest::addColumn<double>("agio");
        QTest::addColumn<qint64>("cents");
        // 100.00 × 3 = 300.00, times 9.5 ÷ 10 gives 285.00, which is 28500 cents.
        QTest::newRow("3 × 100.00 × 9.5 ÷ 10") << 100.0 << 3 << 9.5 << qint64(28500);
        QTest::newRow("full price") << 12.5 << 4 << 10.0 << qint64(5000);
        // 0.05 × 1 × 9 ÷ 10 = 0.045, and half a cent rounds away from zero to 0.05, which is 5
        // cents.
        QTest::newRow("half a cent up") << 0.05 << 1 << 9.0 << qint64(5);      // 0.045
        QTest::newRow("below half a cent") << 1.11 << 1 << 9.5 << qint64(105); // 1.0545
        // In doubles 0.1 × 3 is slightly above 0.3, and the result must still be exactly 30 cents.
        QTest::newRow("binary fractions") << 0.1 << 3 << 10.0 << qint64(30);  // 0.1 × 3 is no 0.3 in doubles
        QTest::newRow("nothing sold") << 800.5 << 0 << 8.8 << qint64(0);
        // 99999.99 × 1000 × 0.999 = 99,899,990.01, which is 9,989,999,001 cents. That is beyond a
        // 32-bit int, hence qint64.
        QTest::newRow("large") << 99999.99 << 1000 << 9.99 << qint64(9989999001);
    }
    void lineAmounts()
    {
        QFETCH(double, price);
        QFETCH(int, number);
        QFETCH(double, agio);
        QFETCH(qint64, cents);
        // The integer cents and the double amount must agree with each other and with the expected
        // cents.
        QCOMPARE(data::lineAmountCents(price, number, agio), cents);
        QCOMPARE(data::lineAmount(price, number, agio), double(cents) / 100.0);
        // With one line in SellDetail, bestSellingProducts returns a single sum, so the database's
        // rounding is checked against the same cents.
        addLine(u"XS1"_s, u"样品"_s, number, price, agio);
        const QList<AmountOf> sums = bestSellingProducts(m_db->admin());
        QCOMPARE(sums.size(), 1);
        QCOMPARE(sums.first().cents, cents);
    }

    // Each figure from its one query: twelve months to this one, orders
    // without a date in none; the ten best products; shares by client type.
    void salesFigures()
    {
        // 乙公司's type is an empty string and 丁公司 has no client row. amountsByClientType puts both
        // under the label passed in.
        m_db->exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\", \"ClientTypes\") VALUES "
                   "('K1', '甲公司', '重要客户'), ('K2', '乙公司', ''), ('K3', '丙公司', '代理商')"_s);
        addOrder(u"XS20261201001"_s, u"甲公司"_s, QDate(2026, 12, 1));
        addOrder(u"XS20251231001"_s, u"甲公司"_s, QDate(2025, 12, 31)); // thirteen months ago
        addOrder(u"XS20260105001"_s, u"乙公司"_s, QDate(2026, 1, 5));
        addOrder(u"XS20261115001"_s, u"丙公司"_s, QVariant());          // no date
        addOrder(u"XS20261116001"_s, u"丁公司"_s, QDate(2026, 11, 16)); // a client no longer stored
        addLine(u"XS20261201001"_s, u"打印机"_s, 3, 100.0, 9.5);           // 285.00
        addLine(u"XS20261201001"_s, u"复印纸"_s, 3, 0.1, 10.0);            // 0.30
        addLine(u"XS20251231001"_s, u"打印机"_s, 1, 1000.0, 10.0);
        addLine(u"XS20260105001"_s, u"扫描仪"_s, 2, 800.5, 10.0, u"乙公司"_s); // 1601.00
        addLine(u"XS20261115001"_s, u"碳粉"_s, 1, 50.0, 10.0, u"丙公司"_s);
        addLine(u"XS20261116001"_s, u"碳粉"_s, 2, 50.0, 8.0, u"丁公司"_s);     // 80.00
        // Eleven accessories 配件00 to 配件10 priced 1.00 to 11.00 at full price sum to 66.00, which
        // is 6600 cents. Only those priced 5.00 and up reach the ten best.
        for (int i = 0; i < 11; ++i)
            addLine(u"XS20261201001"_s, u"配件%1"_s.arg(i, 2, 10, QLatin1Char('0')), 1, 1.0 + i, 10.0);
        // A line without a product name: sold, but no product of the ten.
        m_db->exec(u"INSERT INTO \"SellDetail\" (\"OrderFormID\", \"ClientName\", \"Number\", \"UnitPrice\", \"Agio\") "
                   "VALUES ('XS20261201001', '甲公司', 1, 5000, 10)"_s);

        // The window runs from 2026-01 to 2026-12. The 2025-12-31 order and the undated order fall
        // in no month, while the nameless 5000.00 line still counts in December.
        const QList<AmountOf> months = monthlyAmounts(m_db->admin(), kToday);
        QCOMPARE(months.size(), 12);
        QCOMPARE(months.first().label, u"2026-01"_s);
        QCOMPARE(months.first().cents, qint64(160100));
        QCOMPARE(months.at(10).label, u"2026-11"_s);
        QCOMPARE(months.at(10).cents, qint64(8000));
        QCOMPARE(months.last().label, u"2026-12"_s);
        QCOMPARE(months.last().cents, qint64(28500 + 30 + 6600 + 500000));
        // The month total leaves out the 1000.00 from 2025-12 and the undated 50.00.
        qint64 monthsTotal = 0;
        for (const AmountOf &m : months)
            monthsTotal += m.cents;
        QCOMPARE(monthsTotal, qint64(160100 + 8000 + 28500 + 30 + 6600 + 500000));

        // The best products take no date window: 打印机 = 285.00 + 1000.00 = 1285.00, and 碳粉 = 50.00
        // + 80.00. After 扫描仪, 打印机 and 碳粉 come 配件10 down to 配件04, so 复印纸 and the nameless line fall
        // outside the ten.
        const QList<AmountOf> best = bestSellingProducts(m_db->admin());
        QCOMPARE(best.size(), 10);
        QCOMPARE(best.at(0).label, u"扫描仪"_s);
        QCOMPARE(best.at(1).label, u"打印机"_s);
        QCOMPARE(best.at(1).cents, qint64(128500));
        QCOMPARE(best.at(2).label, u"碳粉"_s);
        QCOMPARE(best.at(2).cents, qint64(13000));
        QCOMPARE(best.last().label, u"配件04"_s);

        // The type shares take no date window either. 重要客户 includes the 2025 1000.00, 代理商 the
        // undated 50.00, and 未分类 gathers the empty type (1601.00) and the client without a row
        // (80.00).
        const QList<AmountOf> types = amountsByClientType(m_db->admin(), u"未分类"_s);
        const QMap<QString, qint64> expected = {{u"重要客户"_s, 128500 + 30 + 6600 + 500000},
                                                {u"未分类"_s, 160100 + 8000},
                                                {u"代理商"_s, 5000}};
        QMap<QString, qint64> got;
        for (const AmountOf &t : types)
            got.insert(t.label, t.cents);
        QCOMPARE(got, expected);
        // The largest share comes first.
        QCOMPARE(types.first().label, u"重要客户"_s);
    }

    // An older database: unique codes and names once no two products share one.
    void olderDatabaseGetsUniqueProducts()
    {
        const data::Table &products = *data::Schema::table(u"ProductInfo"_s);
        // Each unique index is replaced by a plain one, as on an older schema, so duplicate codes
        // and names can be inserted.
        for (const QString &column : {u"ID"_s, u"ProductName"_s}) {
            m_db->exec(u"DROP INDEX "_s + data::Dialect::quote(data::Dialect::indexName(products, {{column}, true, false})));
            m_db->exec(data::Dialect::createIndexStatement(products, {{column}, false, false}));
        }
        // Code P1 appears twice and the name 扫描仪 three times, matching the two counts in the
        // expected messages.
        addProduct(u"P1"_s, u"打印机"_s);
        addProduct(u"P1"_s, u"扫描仪"_s);
        addProduct(u"P2"_s, u"扫描仪"_s);
        addProduct(u"P3"_s, u"扫描仪"_s);

        // What start-up writes to standard error, one line each.
        QCOMPARE(checkProductIndexes(m_db->admin()),
                 (QStringList{u"产品代码“P1”有 2 个产品"_s, u"产品名称“扫描仪”有 3 个产品"_s,
                              u"订单明细按名称记录产品；请在产品目录中为这些产品改用不同的代码和名称。"_s}));
        // While duplicates remain, neither unique index is created.
        QVERIFY(!hasIndex(u"ID"_s, true));
        QVERIFY(!hasIndex(u"ProductName"_s, true));

        // Renaming 打印机's row to P9/复印机 leaves P1 on one row only.
        m_db->exec(u"UPDATE \"ProductInfo\" SET \"ID\" = 'P9', \"ProductName\" = '复印机' WHERE \"ProductName\" = '打印机'"_s);
        // Every row except P2 becomes its code followed by 型扫描仪, which leaves all names distinct.
        m_db->exec(u"UPDATE \"ProductInfo\" SET \"ProductName\" = \"ID\" || '型扫描仪' WHERE \"ID\" <> 'P2'"_s);
        // With no duplicates left, ensureUniqueProducts reports nothing.
        QCOMPARE(data::ensureUniqueProducts(m_db->admin()).size(), 0);
        QVERIFY(hasIndex(u"ID"_s, true) && hasIndex(u"ProductName"_s, true));
        // The plain indexes made above are gone once the unique ones exist.
        QVERIFY(!hasIndex(u"ID"_s, false) && !hasIndex(u"ProductName"_s, false));
        // A second P2 is now refused by the database, and the refusal surfaces as data::Error.
        QVERIFY_THROWS_EXCEPTION(data::Error, addProduct(u"P2"_s, u"新产品"_s));
    }
};

LUMORA_TEST_CLASS(TestSalesRules)

#include "tst_salesrules.moc"
