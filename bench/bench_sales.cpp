// The units sold and the sales windows on a large database: the per-product
// recount (three statements per product, as the first version counted)
// against the set-based recount of every product, the recount that follows
// saving one order of 20 lines, opening the sales list on 100 000 orders and
// the sales charts on 200 000 order lines. The database is made once, in
// ./bench-sales-data (SQLite), unless --db names a folder with a Connect.udl
// of its own (a PostgreSQL database made the same way, say).
//
//   QT_QPA_PLATFORM=offscreen bench_sales [--db DIR] [--products N] [--orders M] [--lines L]

#include "DM.h"
#include "DatabaseSetup.h"
#include "ProductRules.h"
#include "ProgramFolder.h"
#include "SalesChart.h"
#include "SalesFigures.h"
#include "SalesTotals.h"
#include "SellList.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

namespace {

// Lap timer: returns the time since the last restart and restarts, so consecutive calls measure
// consecutive steps.
double elapsedMs(QElapsedTimer &timer)
{
    const double ms = timer.nsecsElapsed() / 1e6;
    timer.restart();
    return ms;
}

void run(QSqlQuery &query)
{
    // Any failed insert prints the driver's error and exits before the transaction is committed
    // and before Connect.udl is written, so the next run makes the database again.
    if (!query.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        std::exit(1);
    }
}

// Products, clients, orders spread over the last twelve months and their
// lines, written with prepared statements in one transaction.
void makeDatabase(const QString &folder, int products, int orders, int lines)
{
    // The file is truncated to empty so that a database left half-made by an earlier run starts
    // from nothing.
    const QString file = QDir(folder).filePath(QStringLiteral("sales.db"));
    QDir().mkpath(folder);
    QFile empty(file); // the connection opens no missing file
    empty.open(QIODevice::WriteOnly | QIODevice::Truncate);
    empty.close();
    std::printf("creating %d products, %d orders, %d lines ...\n", products, orders, lines);
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    data::Connection connection;
    connection.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + QFileInfo(file).absoluteFilePath());
    connection.open();
    data::createTables(connection);
    data::insertStartRows(connection, QStringLiteral("admin"), QString());
    // The fixed seed gives the same data on every build for the same counts.
    std::mt19937 random(20261211);
    constexpr int clients = 2000;
    // Client c takes type c % 4, so a quarter of the clients have an empty type.
    const QStringList types = {QStringLiteral("重要客户"), QStringLiteral("普通客户"), QStringLiteral("代理商"), QString()};
    data::Transaction transaction(connection);
    QSqlQuery query(connection.database());
    query.prepare(QStringLiteral("INSERT INTO \"ClientData\" (\"ID\", \"CoName\", \"ClientTypes\") VALUES (?, ?, ?)"));
    // Client IDs run from K0 to K1999, and names from 客户0 to 客户1999; orders name their client by
    // name.
    for (int c = 0; c < clients; ++c) {
        query.addBindValue(QStringLiteral("K%1").arg(c));
        query.addBindValue(QStringLiteral("客户%1").arg(c));
        query.addBindValue(types.at(c % types.size()));
        run(query);
    }
    query.prepare(QStringLiteral("INSERT INTO \"ProductInfo\" (\"ID\", \"ProductName\", \"Price\", \"SellNumber\") "
                                 "VALUES (?, ?, ?, 0)"));
    for (int p = 0; p < products; ++p) {
        // The ID is zero-padded to five digits, for example P00042. The price is 1 + r % 100000
        // divided by 100, which is 0.01 to 1000.00.
        query.addBindValue(QStringLiteral("P%1").arg(p, 5, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("产品%1").arg(p));
        query.addBindValue(double(1 + random() % 100000) / 100.0);
        run(query);
    }
    const QDate today = QDate::currentDate();
    // Each order's number and client are kept so that its lines can repeat both.
    QList<std::pair<QString, QString>> heads;
    query.prepare(QStringLiteral("INSERT INTO \"ProductSell\" (\"OrderFormID\", \"ClientName\", \"SellDate\", "
                                 "\"Operator\") VALUES (?, ?, ?, 'admin')"));
    for (int o = 0; o < orders; ++o) {
        // The sale date falls on today or on one of the 364 days before it.
        const QDate day = today.addDays(-int(random() % 365));
        // The order number is XS, the sale date as yyyyMMdd, then the order index padded to six
        // digits. The index alone keeps the numbers unique.
        const QString number = QStringLiteral("XS%1%2").arg(day.toString(QStringLiteral("yyyyMMdd"))).arg(o, 6, 10, QLatin1Char('0'));
        const QString client = QStringLiteral("客户%1").arg(random() % clients);
        query.addBindValue(number);
        query.addBindValue(client);
        query.addBindValue(day.toString(QStringLiteral("yyyy-MM-dd")));
        run(query);
        heads.append({number, client});
    }
    query.prepare(QStringLiteral("INSERT INTO \"SellDetail\" (\"OrderFormID\", \"ClientName\", \"ID\", \"ProductName\", "
                                 "\"UnitPrice\", \"Number\", \"Agio\") VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int l = 0; l < lines; ++l) {
        // Each line goes to a random order, so orders get uneven numbers of lines and some get
        // none.
        const auto &[number, client] = heads.at(random() % heads.size());
        // The line's ProductName matches the product row's name, which is the key both recounts
        // sum by.
        const int p = int(random() % products);
        query.addBindValue(number);
        query.addBindValue(client);
        query.addBindValue(QStringLiteral("P%1").arg(p, 5, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("产品%1").arg(p));
        query.addBindValue(double(1 + random() % 100000) / 100.0);
        // The line has a quantity from 1 to 20 and one of five Agio values.
        query.addBindValue(int(1 + random() % 20));
        query.addBindValue(QList<double>{10, 9.5, 9, 8.8, 8}.at(random() % 5));
        run(query);
    }
    // The prepared statement is released before the commit.
    query.finish();
    transaction.commit();
    // Last, so that a database made only half-way is made again next time.
    QFile udl(QDir(folder).filePath(QStringLiteral("Connect.udl")));
    udl.open(QIODevice::WriteOnly | QIODevice::Truncate);
    udl.write("[oledb]\nProvider=SQLite;Data Source=sales.db\n");
    udl.close();
    // Wall time of the whole build, in seconds.
    std::printf("  made in %.1f s\n", timer.elapsed() / 1000.0);
}

// As the first version counted: for each product, its lines summed, its
// row read again, its total written.
void recountProductByProduct(data::Connection &connection)
{
    // All product names are read first, then each one costs a SUM query, a reopen of its row and a
    // post: three statements per product.
    data::Dataset products(&connection);
    products.setCommandText(QStringLiteral("select * from \"ProductInfo\""));
    products.open();
    QStringList names;
    for (int r = 0; r < products.recordCount(); ++r)
        names << products.valueAt(r, products.columnIndex(QStringLiteral("ProductName"))).toString();
    data::Dataset sum(&connection);
    data::Dataset one(&connection);
    for (const QString &name : std::as_const(names)) {
        sum.close();
        sum.setCommandText(QStringLiteral("Select SUM(\"Number\") as \"PAM\" from \"SellDetail\" where \"ProductName\"=:N"));
        sum.setParameter(QStringLiteral("N"), name);
        sum.open();
        // The summed quantity is written back over the product's SellNumber with edit and post.
        const int sold = sum.fieldByName(QStringLiteral("PAM")).asInteger();
        one.close();
        one.setCommandText(QStringLiteral("Select * from \"ProductInfo\" where \"ProductName\"=:N"));
        one.setParameter(QStringLiteral("N"), name);
        one.open();
        one.edit();
        one.fieldByName(QStringLiteral("SellNumber")).setValue(sold);
        one.post();
    }
}

// Returns -1 when the query yields no row. The two recounts are checked against each other with
// this total.
int sellNumberTotal(data::Connection &connection)
{
    QSqlQuery q = connection.exec(QStringLiteral("SELECT SUM(\"SellNumber\") FROM \"ProductInfo\""));
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("db"), QStringLiteral("folder of the database (made when it has none)"),
                      QStringLiteral("DIR"), QDir::current().filePath(QStringLiteral("bench-sales-data"))});
    parser.addOption({QStringLiteral("products"), QStringLiteral("products"), QStringLiteral("N"), QStringLiteral("10000")});
    parser.addOption({QStringLiteral("orders"), QStringLiteral("orders"), QStringLiteral("M"), QStringLiteral("100000")});
    parser.addOption({QStringLiteral("lines"), QStringLiteral("order lines"), QStringLiteral("L"), QStringLiteral("200000")});
    parser.process(app);
    const QString folder = parser.value(QStringLiteral("db"));
    // Connect.udl is written last by makeDatabase, so its presence means a complete database, or
    // one supplied by the user.
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Connect.udl"))))
        makeDatabase(folder, parser.value(QStringLiteral("products")).toInt(),
                     parser.value(QStringLiteral("orders")).toInt(), parser.value(QStringLiteral("lines")).toInt());
    QTemporaryDir program;
    ProgramFolder::setPath(program.path());

    QElapsedTimer timer;
    timer.start();
    TDM1 dm(nullptr, folder);
    const double created = elapsedMs(timer);
    // The sales rules are installed before any recount or order line is written, so the 20
    // appended lines below go through them.
    installSalesRules(dm);
    data::Connection &connection = *dm.ADOConnection1;

    // Stale totals first, so that both ways have all the work to do.
    connection.exec(QStringLiteral("UPDATE \"ProductInfo\" SET \"SellNumber\" = 0")).finish();
    // The restart keeps the reset UPDATE out of the timed span.
    timer.restart();
    recountProductByProduct(connection);
    const double oneByOne = elapsedMs(timer);
    const int totalOneByOne = sellNumberTotal(connection);

    connection.exec(QStringLiteral("UPDATE \"ProductInfo\" SET \"SellNumber\" = 0")).finish();
    timer.restart();
    // Same starting point as the baseline: every SellNumber is 0.
    recountProductsOf(*dm.ADODataSet5);
    const double setBased = elapsedMs(timer);
    const int totalSetBased = sellNumberTotal(connection);

    // One order of 20 lines, each line written with its product recounted in
    // its transaction, then the order's products recounted together.
    dm.SellList->last();
    // The last order of the sales list is made current. Its client and then its order (by Num) are
    // located, so the lines appended to ADODataSet7 fall under that order.
    dm.ADODataSet1->locate(QStringLiteral("CoName"), dm.SellList->fieldByName(QStringLiteral("ClientName")).value());
    dm.ADODataSet6->locate(QStringLiteral("Num"), dm.SellList->fieldByName(QStringLiteral("Num")).value());
    const QString order = dm.ADODataSet6->fieldByName(QStringLiteral("OrderFormID")).asString();
    QStringList orderProducts;
    timer.restart();
    for (int i = 0; i < 20; ++i) {
        // i * 487 % count spreads the 20 products. With 10 000 products they are 产品0, 产品487 and so
        // on up to 产品9253, all distinct because 487 and 10 000 share no factor.
        const QString product = QStringLiteral("产品%1").arg(i * 487 % dm.ADODataSet5->recordCount());
        orderProducts << product;
        dm.ADODataSet7->append();
        dm.ADODataSet7->fieldByName(QStringLiteral("ProductName")).setValue(product);
        dm.ADODataSet7->fieldByName(QStringLiteral("UnitPrice")).setValue(12.5);
        // Quantities run from 1 to 20, 210 units in all.
        dm.ADODataSet7->fieldByName(QStringLiteral("Number")).setValue(i + 1);
        dm.ADODataSet7->fieldByName(QStringLiteral("Agio")).setValue(9.5);
        dm.ADODataSet7->post();
    }
    const double twentyLines = elapsedMs(timer);
    // The order's 20 products are recounted together and timed apart from writing the lines.
    recountProducts(connection, orderProducts);
    const double orderRecount = elapsedMs(timer);

    // The sales list, as the main window opens it (SellList was read with the data module).
    auto *list = new TSellListForm;
    list->resize(1200, 800);
    list->show();
    QApplication::processEvents();
    const double listOpened = elapsedMs(timer);
    // Measures reading the list again with the window already shown.
    dm.SellList->requery();
    QApplication::processEvents();
    const double listRequery = elapsedMs(timer);
    delete list;

    // Best of three, and the processor time it took: other work on the
    // machine stretches the wall time, not the work done.
    double chartsOpened = 1e300, chartsCpu = 0;
    for (int run = 0; run < 3; ++run) {
        // std::clock measures processor time used by this process, not wall time.
        const std::clock_t cpu = std::clock();
        timer.restart();
        auto *charts = new TSalesChartForm;
        charts->resize(1200, 800);
        charts->show();
        QApplication::processEvents();
        const double wall = elapsedMs(timer);
        if (wall < chartsOpened) {
            chartsOpened = wall;
            chartsCpu = 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC;
        }
        delete charts;
    }
    double figures = 1e300;
    for (int run = 0; run < 3; ++run) {
        timer.restart();
        // The results are discarded; only the time of the three queries together is kept, best of
        // three.
        monthlyAmounts(connection, QDate::currentDate());
        bestSellingProducts(connection);
        amountsByClientType(connection, QStringLiteral("未分类"));
        figures = std::min(figures, elapsedMs(timer));
    }

    // One statement returns all three row counts as columns 0 to 2.
    QSqlQuery counts = connection.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM \"ProductInfo\"), "
                                                      "(SELECT COUNT(*) FROM \"ProductSell\"), "
                                                      "(SELECT COUNT(*) FROM \"SellDetail\")"));
    counts.next();
    std::printf("%-62s %s\n", "database", qPrintable(connection.databaseDescription()));
    std::printf("%-62s %d / %d / %d\n", "products / orders / order lines", counts.value(0).toInt(),
                counts.value(1).toInt(), counts.value(2).toInt());
    counts.finish();
    std::printf("%-62s %8.0f ms\n", "data module created (every shared dataset read)", created);
    std::printf("%-62s %8.0f ms  (units sold %d)\n", "recount product by product, 3 statements each (baseline)",
                oneByOne, totalOneByOne);
    std::printf("%-62s %8.1f ms  (units sold %d)\n", "recount of every product, one set-based statement", setBased,
                totalSetBased);
    // For example, 9000 ms against 30 ms prints 300 x.
    std::printf("%-62s %8.0f x\n", "  faster than the baseline", oneByOne / setBased);
    std::printf("%-62s %8.1f ms\n", "20 lines written, each with its product recounted", twentyLines);
    std::printf("%-62s %8.1f ms\n", "recount of the 20 products of one order", orderRecount);
    std::printf("%-62s %8.0f ms\n", "sales list opened and shown (sorted by order number)", listOpened);
    std::printf("%-62s %8.0f ms\n", "  the sales list read again (刷新)", listRequery);
    std::printf("%-62s %8.0f ms  (processor %.0f ms)\n", "sales charts opened and shown, best of 3", chartsOpened,
                chartsCpu);
    std::printf("%-62s %8.0f ms\n", "  of which the three aggregate queries", figures);
    // An empty order number means no order was located for the 20 lines.
    if (order.isEmpty())
        std::printf("(no order found for the 20 lines: they were written under none)\n");
    // Exit code 2 signals that the two recounts reached different totals of units sold.
    return totalOneByOne == totalSetBased ? 0 : 2;
}
