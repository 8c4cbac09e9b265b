/*
 * Drives the sales list window and the sales charts window through their widgets, once per
 * backend, on top of a SalesFixture's application and database. init shapes the fixture's orders
 * into four with known dates, operators and line prices, then opens the list window. Tests read
 * results from DM1's datasets, from the fixture's prompt recorder, which logs message boxes, and
 * from its modal script, which plays the user inside dialogs. The prompt is cleared at the end of
 * init, so each test sees only the messages it caused.
 */
#include "DBMemo.h"
#include "DM.h"
#include "DataGrid.h"
#include "Editsell.h"
#include "GuiDoubles.h"
#include "Main.h"
#include "MainCommands.h"
#include "ReportData.h"
#include "SalesChart.h"
#include "SalesFixture.h"
#include "SellList.h"
#include "TestMain.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPieSeries>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using data::Dataset;
using data::DatasetState;

namespace {

// Collects OrderFormID from each record in the dataset's current order.
QStringList ordersOf(Dataset *d)
{
    QStringList numbers;
    for (int r = 0; r < d->recordCount(); ++r)
        numbers << d->valueAt(r, d->columnIndex(u"OrderFormID"_s)).toString();
    return numbers;
}

// Reads the first bar set of the chart's first series. It returns an empty list when the chart has
// no series, the first series is not a bar series, or it has no sets.
QList<double> barValues(QChartView *view)
{
    QList<double> values;
    const QList<QAbstractSeries *> series = view->chart()->series();
    if (series.isEmpty())
        return values;
    auto *bars = qobject_cast<QAbstractBarSeries *>(series.first());
    if (!bars || bars->barSets().isEmpty())
        return values;
    QBarSet *set = bars->barSets().first();
    for (int i = 0; i < set->count(); ++i)
        values << set->at(i);
    return values;
}

} // namespace

// The sales list (keyword search, the order editor on the chosen order, the
// report of the orders listed) and the sales charts window.
class TestSellList : public QObject
{
    Q_OBJECT

    std::unique_ptr<SalesFixture> m_app;
    // Points into a window the main window holds, and is cleared before the fixture is destroyed.
    TSellListForm *m_list = nullptr;

    // The four orders sorted by number, which is what the list holds when nothing narrows it.
    const QStringList kAll = {u"XS20261201001"_s, u"XS20261201002"_s, u"XS20261201003"_s, u"XS20261205001"_s};

    // Sets the field and the comparison, calling the bar's matching change handler after each
    // choice, then types the keyword and clicks the search button.
    void search(const QString &field, const QString &op, const QString &keyword)
    {
        KeywordSearchBar *bar = m_list->searchBar;
        bar->KeyList->setCurrentIndex(bar->KeyList->findText(field));
        bar->KeyListChange();
        bar->List->setCurrentIndex(bar->List->findText(op));
        bar->ListChange();
        bar->Key->setText(keyword);
        QTest::mouseClick(bar->RzBitBtn1, Qt::LeftButton);
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<SalesFixture>(backend);
        TestDatabase &d = m_app->db();
        // A fourth order for client B on 2026-12-05 sits beside the fixture's three orders of
        // 2026-12-01.
        d.exec(u"INSERT INTO \"ProductSell\" (\"OrderFormID\", \"ClientName\", \"SellDate\", \"Operator\") VALUES "
               "('XS20261205001', :b, '2026-12-05', '张三')"_s,
               {{u"b"_s, ClientsFixture::B}});
        d.exec(u"UPDATE \"ProductSell\" SET \"SellDate\" = '2026-12-01', \"Operator\" = 'admin' "
               "WHERE \"OrderFormID\" LIKE 'XS20261201%'"_s);
        // XS20261201002 gets no operator, which the 是空 row finds.
        d.exec(u"UPDATE \"ProductSell\" SET \"Operator\" = NULL WHERE \"OrderFormID\" = 'XS20261201002'"_s);
        // 打印机 at 100.00 with agio 9.5 costs 95.00 each; every other line costs 0.10 at full price.
        d.exec(u"UPDATE \"SellDetail\" SET \"UnitPrice\" = 100, \"Agio\" = 9.5 WHERE \"ProductName\" = '打印机'"_s);
        d.exec(u"UPDATE \"SellDetail\" SET \"UnitPrice\" = 0.1, \"Agio\" = 10 WHERE \"ProductName\" <> '打印机'"_s);
        m_app->app().main->refreshAll();
        m_app->app().main->ShowWindows(63);
        // The list window must exist as an MDI child once ShowWindows has run.
        QMdiSubWindow *child = m_app->app().main->childWindowOf(&TSellListForm::staticMetaObject);
        QVERIFY(child);
        m_list = qobject_cast<TSellListForm *>(child->widget());
        m_app->prompt.clear();
    }
    void cleanup()
    {
        m_list = nullptr;
        m_app.reset();
    }

    void windowAndGrid()
    {
        QCOMPARE(m_list->windowTitle(), u"产品销售列表"_s);
        QVERIFY(m_app->app().main->childWindowOf(&TSellListForm::staticMetaObject)->isMaximized());
        QStringList columns;
        for (int i = 0; i < m_list->grid->columnCount(); ++i)
            columns << m_list->grid->column(i).caption() + u"/"_s + QString::number(m_list->grid->column(i).width());
        // Each entry is caption/width, so one comparison checks both.
        QCOMPARE(columns, (QStringList{u"订单号/125"_s, u"客户名称/180"_s, u"开单日期/110"_s, u"操作员/100"_s, u"备注/200"_s}));
        QCOMPARE(m_list->grid->column(0).headerAlignment(), Qt::Alignment(Qt::AlignCenter));
        QStringList menu;
        for (QAction *a : m_list->menu->actions())
            menu << (a->isSeparator() ? u"-"_s : a->text());
        QCOMPARE(menu, (QStringList{u"显示详情"_s, u"-"_s, u"过滤显示"_s, u"刷新"_s, u"-"_s, u"打印产品销售列表"_s}));
        QCOMPARE(m_list->menu->defaultAction()->text(), u"显示详情"_s);
        QStringList fields;
        for (int i = 0; i < m_list->searchBar->KeyList->count(); ++i)
            fields << m_list->searchBar->KeyList->itemText(i);
        QCOMPARE(fields, (QStringList{u"订单号"_s, u"客户名称"_s, u"开单日期"_s, u"操作员"_s}));
        // Sorted by order number.
        QCOMPARE(ordersOf(DM1->SellList), kAll);
    }

    void keywordSearch_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("keyword");
        // An empty found list stands for kAll: a refused or empty search leaves every order
        // listed.
        QTest::addColumn<QStringList>("found"); // empty: every order afterwards
        QTest::addColumn<QString>("message");
        // 近似于 with part of the number finds the three orders of 2026-12-01.
        QTest::newRow("a day's orders by their numbers")
            << u"订单号"_s << u"近似于"_s << u"20261201"_s
            << QStringList{u"XS20261201001"_s, u"XS20261201002"_s, u"XS20261201003"_s} << u""_s;
        QTest::newRow("a day's orders by their date")
            << u"开单日期"_s << u"等于"_s << u"2026-12-05"_s << QStringList{u"XS20261205001"_s} << u""_s;
        QTest::newRow("client") << u"客户名称"_s << u"等于"_s << ClientsFixture::B
                                << QStringList{u"XS20261201003"_s, u"XS20261205001"_s} << u""_s;
        // 是空 needs no keyword and finds the order whose operator init set to NULL.
        QTest::newRow("no operator") << u"操作员"_s << u"是空"_s << u""_s << QStringList{u"XS20261201002"_s} << u""_s;
        QTest::newRow("nothing found") << u"操作员"_s << u"等于"_s << u"李四"_s << QStringList{}
                                       << u"信息|没有找到任何关于“李四”的产品销售记录，请点击确定返回！"_s;
        // Month 13 does not read as a date, so the user gets the error and the list keeps all four
        // orders.
        QTest::newRow("unreadable date") << u"开单日期"_s << u"等于"_s << u"2026-13-01"_s << QStringList{}
                                         << u"错误|您输入的日期格式不正确，请按照“2008-01-01”的格式重新输入！"_s;
    }
    void keywordSearch()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, keyword);
        QFETCH(QStringList, found);
        QFETCH(QString, message);
        // Messages are joined as caption|text, one per line, so the comparison checks how many
        // were shown as well as what they said.
        search(field, op, keyword);
        QStringList shown;
        for (const Message &m : m_app->prompt.shown())
            shown << m.caption + u"|"_s + m.text;
        QCOMPARE(shown.join(u"\n"_s), message);
        QStringList listed = ordersOf(DM1->SellList);
        listed.sort();
        QCOMPARE(listed, found.isEmpty() ? kAll : found);
    }

    // The detail command opens the order as it is stored: a change left with
    // "退出" is dropped and the order stays; "保存" writes it with the
    // operator, and the list shows it at once.
    void detailOpensTheOrder_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("left") << false;
        QTest::newRow("saved") << true;
    }
    void detailOpensTheOrder()
    {
        QFETCH(bool, save);
        // The order without an operator is selected, so saving is seen to fill the operator in.
        QVERIFY(DM1->SellList->locate(u"OrderFormID"_s, u"XS20261201002"_s));
        bool newOrder = true;
        DatasetState headState = DatasetState::Inactive;
        QString client;
        // The script runs while the editor is modal. It records the editor's state at that moment,
        // changes the remark, and leaves through 保存 or 退出.
        m_app->modals.expect([&](QDialog *) {
            newOrder = EditSellForm->NewOrder;
            headState = DM1->ADODataSet6->state();
            client = DM1->ADODataSet1->fieldByName(u"CoName"_s).asString();
            EditSellForm->remark->setValue(u"加急"_s);
            QTest::mouseClick(save ? EditSellForm->RzBitBtn1 : EditSellForm->RzBitBtn2, Qt::LeftButton);
        });
        // A double click on the current row runs the detail command.
        emit m_list->grid->rowDoubleClicked(DM1->SellList->recNo());
        QCOMPARE(m_app->modals.shown, QStringList{u"EditSellForm"_s});
        // The editor must open the stored order, in browse state, with its client A located, not a
        // new order.
        QVERIFY(!newOrder);
        QCOMPARE(headState, DatasetState::Browse);
        QCOMPARE(client, ClientsFixture::A);
        const auto stored = [&](const char *column) {
            return m_app->db()
                .scalar(u"SELECT %1 FROM \"ProductSell\" WHERE \"OrderFormID\" = 'XS20261201002'"_s.arg(
                    data::Dialect::quote(QString::fromLatin1(column))))
                .toString();
        };
        // A NULL reads back as an empty string, so 退出 leaves both the remark and the operator
        // empty.
        QCOMPARE(stored("Remark"), save ? u"加急"_s : u""_s);
        QCOMPARE(stored("Operator"), save ? u"admin"_s : u""_s);
        QCOMPARE(DM1->SellList->fieldByName(u"OrderFormID"_s).asString(), u"XS20261201002"_s);
        // The list shows the saved operator without a manual refresh, still on the same order.
        QCOMPARE(DM1->SellList->fieldByName(u"Operator"_s).asString(), save ? u"admin"_s : u""_s);
        QCOMPARE(m_app->prompt.count(), 0);
    }

    void detailOnAnEmptyListOpensNothing()
    {
        // With every order deleted and the list refreshed, the detail command must open nothing
        // and show no message.
        m_app->db().exec(u"DELETE FROM \"ProductSell\""_s);
        m_list->runCommand(ListWindow::Refresh);
        m_list->runCommand(ListWindow::Detail);
        QCOMPARE(m_app->modals.shown, QStringList{});
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // The report prints the orders listed, each with its lines and its total to the cent.
    void reportOfTheOrdersListed()
    {
        // Narrowing to client A leaves two orders, and the report prints exactly those.
        search(u"客户名称"_s, u"等于"_s, ClientsFixture::A);
        const std::optional<ReportContent> report = captureNumberedReport(5);
        QVERIFY(report);
        QCOMPARE(report->records.size(), 2);
        // 打印机 1 × 100.00 at 9.5 and 扫描仪 2 × 0.10.
        QCOMPARE(report->records.first().lines.size(), 2);
        // 95.00 for the 打印机 plus 2 × 0.10 gives 95.20.
        QCOMPARE(report->records.first().total.text, u"￥95.20"_s);
        QCOMPARE(report->records.last().total.text, u"￥0.30"_s);
    }

    // Sales at a glance: the three figures, F5, the picture and the print.
    void salesCharts()
    {
        m_app->app().main->Actions->SalesChart->trigger();
        QMdiSubWindow *child = m_app->app().main->childWindowOf(&TSalesChartForm::staticMetaObject);
        QVERIFY(child);
        auto *charts = qobject_cast<TSalesChartForm *>(child->widget());
        QCOMPARE(charts->windowTitle(), u"销售统计"_s);
        QList<double> months = barValues(charts->monthView);
        QCOMPARE(months.size(), 12);
        // December 2026: 打印机 1 × 95 + 4 × 95, the rest 0.1 each × 5 pieces.
        QCOMPARE(months.last(), 95.0 + 380.0 + 0.5);
        // 复印纸-type lines at 0.10 give 0.2 and 0.3, while 打印机 is 5 × 95.00 = 475.00. The bars run
        // from the smallest up.
        QCOMPARE(barValues(charts->productView), (QList<double>{0.2, 0.3, 475.0})); // the largest on top
        auto *shares = qobject_cast<QPieSeries *>(charts->typeView->chart()->series().first());
        QVERIFY(shares);
        // With no client having a type, all sales fall in one 未分类 slice.
        QCOMPARE(shares->count(), 1); // neither client has a type
        QVERIFY(shares->slices().first()->label().startsWith(u"未分类"_s));

        // A new line counts after F5.
        m_app->db().exec(u"INSERT INTO \"SellDetail\" (\"OrderFormID\", \"ClientName\", \"ProductName\", \"Number\", "
                         "\"UnitPrice\", \"Agio\") VALUES ('XS20261205001', :b, '碳粉', 2, 100.5, 10)"_s,
                         {{u"b"_s, ClientsFixture::B}});
        QCOMPARE(charts->refreshKey->shortcut(), QKeySequence(Qt::Key_F5));
        charts->refreshKey->trigger();
        // The new 碳粉 line adds 2 × 100.50 = 201.00 to December.
        QCOMPARE(barValues(charts->monthView).last(), 95.0 + 380.0 + 0.5 + 201.0);

        QTemporaryDir folder;
        // The file chooser answers with a path without an extension. The picture is expected at
        // 统计.png, the same size as the panel's grab.
        ScriptedFileChooser files;
        files.answers << folder.filePath(u"统计"_s);
        QTest::mouseClick(charts->exportButton, Qt::LeftButton);
        const QImage picture(folder.filePath(u"统计.png"_s));
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), charts->panel->grab().size());

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(u"统计.pdf"_s));
        // Printing to a PDF file: the %PDF header and a size over 2000 bytes show something was
        // written.
        charts->printTo(printer);
        QFile pdf(folder.filePath(u"统计.pdf"_s));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(4) == "%PDF");
        QVERIFY(pdf.size() > 2000);
        QCOMPARE(m_app->prompt.count(), 0);
    }

    void snapshot()
    {
        // Pictures are saved only when the variable is set; otherwise the test is skipped.
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the pictures");
        m_app->app().main->resize(1000, 600);
        m_app->app().main->show();
        QApplication::processEvents();
        QVERIFY(!saveSnapshot(m_app->app().main.get(), u"sales-list"_s).isEmpty());
        // K2 gets a client type before the charts open for the second picture.
        m_app->db().exec(u"UPDATE \"ClientData\" SET \"ClientTypes\" = '重要客户' WHERE \"ID\" = 'K2'"_s);
        m_app->app().main->Actions->SalesChart->trigger();
        m_app->app().main->resize(1100, 750);
        QApplication::processEvents();
        QVERIFY(!saveSnapshot(m_app->app().main.get(), u"sales-charts"_s).isEmpty());
    }
};

LUMORA_TEST_CLASS(TestSellList)

#include "tst_selllist.moc"
