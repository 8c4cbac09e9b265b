#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBNavigator.h"
#include "DM.h"
#include "DataGrid.h"
#include "Editproduct.h"
#include "GridFooter.h"
#include "GroupingModel.h"
#include "Main.h"
#include "Reserve.h"
#include "SalesFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using data::Dataset;
using data::DatasetState;

namespace {

Message taken(const QString &column)
{
    return Message{u"错误"_s, u"您输入的“%1”已存在，请重新输入！"_s.arg(column), MessageIcon::Error};
}

QStringList namesOf(Dataset *d)
{
    QStringList names;
    for (int r = 0; r < d->recordCount(); ++r)
        names << d->valueAt(r, d->columnIndex(u"ProductName"_s)).toString();
    names.sort();
    return names;
}

} // namespace

// The product catalogue and the product editor: the window, its commands,
// codes and names that another product has (when a box is left and at
// "保存"), the rename of a product that order lines name, and the units sold
// shown in the catalogue.
class TestCatalogue : public QObject
{
    Q_OBJECT

    std::unique_ptr<SalesFixture> m_app;
    TProducts *m_window = nullptr;
    TEditProductForm *m_editor = nullptr;

    QVariant stored(const QString &column, const QString &id)
    {
        return m_app->db().scalar(u"SELECT %1 FROM \"ProductInfo\" WHERE \"ID\" = :i"_s.arg(data::Dialect::quote(column)),
                                  {{u"i"_s, id}});
    }
    void select(const QString &name) { QVERIFY(DM1->ADODataSet5->locate(u"ProductName"_s, name)); }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<SalesFixture>(backend);
        m_app->app().main->ShowWindows(54);
        QMdiSubWindow *child = m_app->app().main->childWindowOf(&TProducts::staticMetaObject);
        QVERIFY(child);
        m_window = qobject_cast<TProducts *>(child->widget());
        m_editor = EditProductForm;
        m_app->prompt.clear();
    }
    void cleanup()
    {
        m_window = nullptr;
        m_app.reset();
    }

    // The window, its grid, its menu, and the units sold summed under them.
    void windowGridAndFooter()
    {
        QCOMPARE(m_window->windowTitle(), u"产品目录"_s);
        QVERIFY(m_app->app().main->childWindowOf(&TProducts::staticMetaObject)->isMaximized());
        QCOMPARE(m_window->pages->tabText(0), u"产品目录"_s);
        QStringList captions;
        for (int i = 0; i < m_window->grid->columnCount(); ++i)
            captions << m_window->grid->column(i).caption();
        QCOMPARE(captions, (QStringList{u"产品代码"_s, u"产品名称"_s, u"规格"_s, u"单位"_s, u"销售价"_s, u"成本价"_s,
                                        u"销量"_s, u"备注"_s}));
        QStringList menu;
        for (QAction *a : m_window->menu->actions())
            menu << (a->isSeparator() ? u"-"_s : a->text() + u"|"_s + a->statusTip());
        QCOMPARE(menu, (QStringList{u"新增|新增一条产品记录"_s, u"编辑|编辑当前产品记录"_s, u"删除|删除一条产品记录"_s, u"-"_s,
                                    u"过滤显示|过滤数据表显示的内容"_s, u"复位|复位搜索后的数据库"_s, u"刷新|"_s, u"-"_s,
                                    u"打印产品目录|"_s}));
        QCOMPARE(m_window->menu->defaultAction()->text(), u"编辑"_s);
        // The sums are stale until counted; then the footer shows them.
        QCOMPARE(m_window->grid->footerText(u"SellNumber"_s), u"总销量："_s);
        m_app->app().main->StatProductSell();
        QCOMPARE(m_app->storedTotals(), m_app->countedTotals());
        QCOMPARE(m_app->storedTotals().value(u"打印机"_s), 5);
        QCOMPARE(m_window->grid->footerText(u"SellNumber"_s), u"总销量：10"_s);
        // A price shows as money; an empty one asks for an amount.
        const int price = m_window->grid->model()->columnOfField(u"Price"_s);
        select(u"扫描仪"_s);
        QCOMPARE(m_window->grid->model()->index(m_window->grid->currentPosition(), price).data().toString(),
                 u"￥800.50"_s);
    }

    // "新增" and "编辑" open the editor on the row; "删除" deletes at once.
    void addEditAndDelete()
    {
        m_app->modals.expect([&](QDialog *) {
            m_editor->RzDBEdit1->setValue(u"P06"_s);
            m_editor->RzDBEdit2->setValue(u"墨盒"_s);
            m_editor->price->setValue(u"88.8"_s);
            m_editor->unit->setValue(u"个"_s);
            QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton);
        });
        m_window->EidtProducts(TProducts::Add);
        QCOMPARE(stored(u"ProductName"_s, u"P06"_s).toString(), u"墨盒"_s);
        QCOMPARE(stored(u"Price"_s, u"P06"_s).toDouble(), 88.8);
        QCOMPARE(stored(u"SellNumber"_s, u"P06"_s).toInt(), 0);

        select(u"复印纸"_s);
        m_app->modals.expect([&](QDialog *) {
            QCOMPARE(m_editor->RzDBEdit2->text(), u"复印纸"_s);
            m_editor->price->setValue(u"26"_s);
            QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton);
        });
        emit m_window->grid->rowDoubleClicked(DM1->ADODataSet5->recNo());
        QCOMPARE(stored(u"Price"_s, u"P03"_s).toDouble(), 26.0);

        select(u"碳粉"_s);
        m_window->EidtProducts(TProducts::Delete);
        QVERIFY(!stored(u"ID"_s, u"P05"_s).isValid());
        QCOMPARE(m_app->prompt.count(), 0);
        QCOMPARE(m_app->modals.shown, (QStringList{u"EditProductForm"_s, u"EditProductForm"_s}));
    }

    // A code or name that another product has is refused, as the box is left
    // (its change undone) and again at "保存" (the editor stays open with
    // it); the product's own unchanged code and name are no duplicates.
    void takenCodeOrName_data()
    {
        QTest::addColumn<bool>("newProduct");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("leaveBox"); // else straight to "保存"
        for (const bool newProduct : {true, false}) {
            for (const QString &column : {u"ID"_s, u"ProductName"_s}) {
                for (const bool leave : {true, false})
                    QTest::addRow("%s %s %s", newProduct ? "new" : "edited", qPrintable(column), leave ? "left" : "saved")
                        << newProduct << column << leave;
            }
        }
    }
    void takenCodeOrName()
    {
        QFETCH(bool, newProduct);
        QFETCH(QString, column);
        QFETCH(bool, leaveBox);
        const QString value = column == u"ID"_s ? u"P02"_s : u"扫描仪"_s;
        select(u"复印纸"_s);
        bool stillOpen = false;
        QString shown;
        m_app->modals.expect([&](QDialog *) {
            if (newProduct) {
                m_editor->RzDBEdit1->setValue(u"P09"_s);
                m_editor->RzDBEdit2->setValue(u"新品"_s);
            } else {
                m_editor->price->setValue(u"30"_s);
                // Leaving its own unchanged code and name says nothing.
                m_editor->TestProduct(1);
                m_editor->TestProduct(2);
                QCOMPARE(m_app->prompt.count(), 0);
            }
            DBEdit *box = column == u"ID"_s ? m_editor->RzDBEdit1 : m_editor->RzDBEdit2;
            // Typed into the box, then the box left for another, or "保存"
            // pressed straight away (the save's own check then speaks, once).
            box->setFocus();
            box->setValue(value);
            if (leaveBox) {
                m_editor->TestProduct(column == u"ID"_s ? 1 : 2);
                shown = box->text();
            } else {
                QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton);
                shown = box->text();
            }
            stillOpen = m_editor->isVisible();
            m_app->prompt.answer(MessageButton::Yes); // drop the changes
            m_editor->reject();
        });
        m_window->EidtProducts(newProduct ? TProducts::Add : TProducts::Edit);
        QVERIFY(stillOpen);
        QCOMPARE(m_app->prompt.shown().first(), taken(column));
        // Left: the box is back to its value before; saved: it keeps the value to be corrected.
        const QString before = newProduct ? (column == u"ID"_s ? u"P09"_s : u"新品"_s)
                                          : (column == u"ID"_s ? u"P03"_s : u"复印纸"_s);
        QCOMPARE(shown, leaveBox ? before : value);
        QCOMPARE(m_app->db().count(u"ProductInfo"_s), 5);
        QCOMPARE(stored(u"ProductName"_s, u"P03"_s).toString(), u"复印纸"_s);
        QCOMPARE(stored(u"Price"_s, u"P03"_s).toDouble(), 25.0);
    }

    // The navigator's move writes the row too: the same check, the row kept
    // in edit to be corrected.
    void takenNameOnTheNavigatorsMove()
    {
        select(u"复印纸"_s);
        m_app->modals.expect([&](QDialog *) {
            m_editor->RzDBEdit2->setValue(u"打印机"_s);
            m_editor->navigator->move(DBNavigator::Button::First);
            QCOMPARE(DM1->ADODataSet5->state(), DatasetState::Edit);
            QCOMPARE(DM1->ADODataSet5->fieldByName(u"ProductName"_s).asString(), u"打印机"_s);
            m_app->prompt.answer(MessageButton::Yes);
            m_editor->reject();
        });
        m_window->EidtProducts(TProducts::Edit);
        QCOMPARE(m_app->prompt.shown().first(), taken(u"ProductName"_s));
        QCOMPARE(stored(u"ProductName"_s, u"P03"_s).toString(), u"复印纸"_s);
    }

    // Order lines name their product: a rename asks first, the lines keep
    // the old name, and the renamed product counts the lines of its new name.
    void renamingAProductWithLines_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void renamingAProductWithLines()
    {
        QFETCH(bool, agree);
        const MessageButton answer = agree ? MessageButton::Yes : MessageButton::No;
        m_app->app().main->StatProductSell();
        select(u"打印机"_s);
        bool stillOpen = false;
        m_app->modals.expect([&](QDialog *) {
            m_editor->RzDBEdit2->setValue(u"激光打印机"_s);
            m_app->prompt.answer(answer);
            QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton);
            stillOpen = m_editor->isVisible();
            if (stillOpen) {
                m_app->prompt.answer(MessageButton::Yes);
                m_editor->reject();
            }
        });
        m_window->EidtProducts(TProducts::Edit);
        QCOMPARE(m_app->prompt.shown().first(),
                 (Message{u"询问"_s,
                          u"产品“打印机”已有 2 条销售明细。销售明细按名称记录产品，改名后这些明细仍使用原来的名称，"
                          "不再计入本产品的销量。您确定要将它改名为“激光打印机”吗？"_s,
                          MessageIcon::Question, MessageButton::Yes | MessageButton::No, MessageButton::No}));
        QCOMPARE(stillOpen, answer == MessageButton::No);
        QCOMPARE(stored(u"ProductName"_s, u"P01"_s).toString(), answer == MessageButton::Yes ? u"激光打印机"_s : u"打印机"_s);
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"SellDetail\" WHERE \"ProductName\" = '打印机'"_s).toInt(), 2);
        QCOMPARE(m_app->storedTotals(), m_app->countedTotals());
        QCOMPARE(DM1->ADODataSet5->fieldByName(u"SellNumber"_s).asInteger(), answer == MessageButton::Yes ? 0 : 5);
    }

    // "复位" ends a search's narrowing, "刷新" keeps it; the sales totals
    // recount only the products listed and keep the narrowing.
    void narrowingResetRefreshAndTotals()
    {
        Dataset *products = DM1->ADODataSet5;
        products->close();
        products->setCommandText(u"Select * from \"ProductInfo\" where \"Unit\" = :u"_s);
        products->setParameter(u"u"_s, u"包"_s);
        products->open();
        QCOMPARE(namesOf(products), (QStringList{SalesFixture::Quoted, u"复印纸"_s}));
        m_app->db().exec(u"UPDATE \"ProductInfo\" SET \"Spec\" = '80克' WHERE \"ID\" = 'P03'"_s);
        m_window->EidtProducts(TProducts::Refresh);
        QCOMPARE(namesOf(products).size(), 2);
        QVERIFY(products->locate(u"Spec"_s, u"80克"_s));

        m_app->app().main->StatProductSell();
        QCOMPARE(namesOf(products).size(), 2);
        const QMap<QString, int> totals = m_app->storedTotals();
        QCOMPARE(totals.value(u"复印纸"_s), 3);
        QCOMPARE(totals.value(u"打印机"_s), 0); // not listed: not recounted
        QCOMPARE(m_window->grid->footerText(u"SellNumber"_s), u"总销量：3"_s);

        m_window->EidtProducts(TProducts::Reset);
        QCOMPARE(namesOf(products).size(), 5);
        QCOMPARE(m_app->prompt.count(), 0);
    }

    void snapshot()
    {
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the pictures");
        m_app->app().main->StatProductSell();
        m_app->app().main->resize(1000, 600);
        m_app->app().main->show();
        QApplication::processEvents();
        QVERIFY(!saveSnapshot(m_app->app().main.get(), u"product-catalogue"_s).isEmpty());
        select(u"扫描仪"_s);
        m_app->modals.expect([](QDialog *dialog) {
            QVERIFY(!saveSnapshot(dialog, u"product-editor"_s).isEmpty());
            dialog->reject();
        });
        m_window->EidtProducts(TProducts::Edit);
    }
};

LUMORA_TEST_CLASS(TestCatalogue)

#include "tst_catalogue.moc"
