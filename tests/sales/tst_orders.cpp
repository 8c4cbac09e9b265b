/*
 * Drives the sales order editor and its product picker from the client list, and checks both the
 * widgets and what is written to the database. Each test runs once per backend row and gets a new
 * SalesFixture in init, which opens the client list for ClientsFixture::A; the editor and picker
 * are taken from their global form pointers. The dialogs are modal, so the steps inside them are
 * set up beforehand as m_app->modals.expect handlers that receive the opened QDialog. Values seen
 * inside a handler are kept in locals and compared only after the EditClient call returns. Stored
 * rows are read back with SQL through m_app->db(), and units sold are checked by comparing
 * storedTotals with countedTotals.
 */
#include "ClientList.h"
#include "DBEdit.h"
#include "DBLabel.h"
#include "DBMemo.h"
#include "DM.h"
#include "DataGrid.h"
#include "DataGridFixture.h"
#include "Editsell.h"
#include "GridView.h"
#include "Main.h"
#include "SalesFixture.h"
#include "TestMain.h"
#include "productForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;
using data::Dataset;
using data::DatasetState;

namespace {

// Warning text expected when the picked product's name is already on the order;
// productOncePerOrder compares the whole message against it.
const QString kAlreadyInOrder = u"本次订单中已经包含这一产品，请选择其他产品！"_s;
// Expected as the second error box in the "deleted" row of orderChangedOrDeletedElsewhere, when a
// line is added to an order another connection has removed.
const QString kAddFailed = u"将产品信息添加到销售出现意外失败！"_s;

// Builds the error message the line editor shows for a refused value: the application title as
// caption and the Error icon, with no buttons given.
Message standardError(const QString &text)
{
    return Message{applicationTitle(), text, MessageIcon::Error};
}

} // namespace

// Orders: new orders and their numbers from the client list, lines added
// through the product picker once per product, amounts to the cent, values
// the lines refuse, an order left unsaved, the units sold true after every
// write, other workstations' deletes and changes, and the picker's search.
class TestOrders : public QObject
{
    Q_OBJECT

    std::unique_ptr<SalesFixture> m_app;
    // Set in init from openClientList and cleared in cleanup before the fixture is destroyed;
    // every test starts its dialogs through EditClient on this form.
    TClientListForm *m_clients = nullptr;
    // Taken from the global EditSellForm in init, so it is the same editor that EditClient opens
    // as a modal dialog.
    TEditSellForm *m_editor = nullptr;
    // Taken from the global ProductListForm; the picker's rows are read through DM1->ADODataSet5,
    // which the tests locate in and count.
    TProductListForm *m_picker = nullptr;

    // Dereferences the editor's grid, so it is only valid while m_editor points at a live form.
    DataGrid &lines() { return *m_editor->lines; }

    // Scripts the picker to choose `product` and press "选择"; `then` runs
    // after that, while the picker is still up if it stayed open.
    void expectPick(const QString &product, std::function<void()> then = {})
    {
        // The handler is registered before the caller triggers N1Click; it receives the picker
        // once that dialog opens.
        m_app->modals.expect([this, product, then](QDialog *) {
            // Moving ADODataSet5 to the product is what makes the click below choose it.
            QVERIFY(DM1->ADODataSet5->locate(u"ProductName"_s, product));
            QTest::mouseClick(m_picker->RzBitBtn1, Qt::LeftButton);
            if (then)
                then();
            // Closes a picker that stayed open after refusing a pick, so the modal call in the
            // editor can return and the outer handler can go on.
            if (m_picker->isVisible())
                m_picker->reject();
        });
    }
    // Types into the cell of the current line's `field` and presses Enter.
    void typeInto(const QString &field, const QString &text)
    {
        // Clicks the cell of `field` on the row the line dataset is positioned at, which opens the
        // delegate editor for that cell.
        gridtest::clickRow(lines(), DM1->ADODataSet7->recNo(), field);
        QWidget *editor = lines().view()->indexWidget(lines().view()->currentIndex());
        // Fails with the field name when the clicked cell produced no editor widget.
        QVERIFY2(editor, qPrintable(field));
        editor->setFocus();
        // Selecting the current text first makes the typed keys replace the value instead of being
        // appended to it, whichever editor kind the column uses.
        if (auto *spin = qobject_cast<QSpinBox *>(editor))
            spin->selectAll();
        else if (auto *box = qobject_cast<QComboBox *>(editor))
            box->lineEdit()->selectAll();
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
        QTest::keyClicks(editor, text);
        // Return commits the edit to the line; whether it also writes to the database is up to the
        // form, and the tests check that separately.
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Reads one column of the stored line for an order and product; the column name is quoted by
    // the dialect and both values are bound. Callers treat an invalid QVariant as "no such line".
    QVariant storedLine(const QString &column, const QString &order, const QString &product)
    {
        return m_app->db().scalar(u"SELECT %1 FROM \"SellDetail\" WHERE \"OrderFormID\" = :o AND \"ProductName\" = :p"_s
                                      .arg(data::Dialect::quote(column)),
                                  {{u"o"_s, order}, {u"p"_s, product}});
    }
    // storedTotals are the units sold kept in the database and countedTotals are summed from the
    // lines; `when` names the step in the failure message.
    void verifyTotalsTrue(const char *when)
    {
        QVERIFY2(m_app->storedTotals() == m_app->countedTotals(), when);
    }

private slots:
    // One row per backend, so every test in the class runs against each database backend.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        // Declares `backend` from the current global data row, which the fixture is built on.
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<SalesFixture>(backend);
        m_clients = m_app->openClientList(ClientsFixture::A);
        QVERIFY(m_clients);
        m_editor = EditSellForm;
        m_picker = ProductListForm;
        // Drops any messages raised while opening the client list, so each test counts only its
        // own prompts.
        m_app->prompt.clear();
    }
    void cleanup()
    {
        m_clients = nullptr;
        // Destroying the fixture ends this test's application state; init builds a new one before
        // the next test.
        m_app.reset();
    }

    // "新增" makes the day's next order and opens it; a product picked is a
    // line at its sales price, quantity 0 and full price; 3 × 100.00 at 9.5
    // is 285.00; "保存" writes the operator's name.
    void newOrderWithALine()
    {
        // Order 007 of the same day, written for client B, shows that the next number follows the
        // day's highest number whatever the client: 007 makes the new order XS20261211008.
        m_app->db().exec(u"INSERT INTO \"ProductSell\" (\"OrderFormID\", \"ClientName\") VALUES ('XS20261211007', :b)"_s,
                         {{u"b"_s, ClientsFixture::B}});
        QString number;
        bool newOrder = false;
        QStringList firstLine;
        QString money;
        // Everything inside runs while the editor is open; it is read into locals because QCOMPARE
        // failing here would only leave the handler.
        m_app->modals.expect([&](QDialog *) {
            number = m_editor->orderNumber->text();
            newOrder = m_editor->property("NewOrder").toBool();
            QCOMPARE(m_editor->windowTitle(), u"编辑销售记录"_s);
            QCOMPARE(m_editor->clientName->text(), ClientsFixture::A);
            QCOMPARE(DM1->ADODataSet6->state(), DatasetState::Edit);
            expectPick(u"打印机"_s);
            // expectPick was queued first because N1Click opens the picker as a modal dialog.
            m_editor->N1Click();
            // Reads the new line right after the pick, before any typing, to check what the
            // product supplies by itself.
            for (const char *field : {"ID", "ProductName", "Spec", "Unit", "UnitPrice", "Number", "Agio", "Money"})
                firstLine << DM1->ADODataSet7->fieldByName(QString::fromLatin1(field)).displayText();
            typeInto(u"Number"_s, u"3"_s);
            typeInto(u"UnitPrice"_s, u"100"_s);
            typeInto(u"Agio"_s, u"9.5"_s);
            const int column = lines().model()->columnOfField(u"Money"_s);
            // Reads the Money cell as the grid shows it after the three edits: 3 × 100 × 9.5 / 10
            // gives 285.00, with the discount rate read on the 0 to 10 scale that the refusal
            // messages state.
            money = lines().model()->index(lines().currentPosition(), column).data().toString();
            // Clicking the editor's first button saves and closes the order, which ends the modal
            // call.
            QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton);
        });
        m_clients->EditClient(13);
        // The dialogs that opened, in order: the editor, and then the picker from within it.
        QCOMPARE(m_app->modals.shown, (QStringList{u"EditSellForm"_s, u"ProductListForm"_s}));
        QCOMPARE(number, u"XS20261211008"_s);
        QVERIFY(newOrder);
        QCOMPARE(firstLine, (QStringList{u"P01"_s, u"打印机"_s, u"A4 激光"_s, u"台"_s, u"1500.00"_s, u"0"_s, u"10.00"_s,
                                         u"0.00"_s}));
        QCOMPARE(money, u"285.00"_s);
        QCOMPARE(m_app->db().scalar(u"SELECT \"Operator\" FROM \"ProductSell\" WHERE \"OrderFormID\" = :o"_s,
                                    {{u"o"_s, number}})
                     .toString(),
                 u"admin"_s);
        QCOMPARE(storedLine(u"Number"_s, number, u"打印机"_s).toInt(), 3);
        QCOMPARE(storedLine(u"UnitPrice"_s, number, u"打印机"_s).toDouble(), 100.0);
        QCOMPARE(storedLine(u"Agio"_s, number, u"打印机"_s).toDouble(), 9.5);
        verifyTotalsTrue("after the save");
        // The saved order also shows up in the sales list dataset without a manual requery.
        QVERIFY(DM1->SellList->locate(u"OrderFormID"_s, number));
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // A product the order has (by name) is refused and the picker stays
    // open; the same code under another name is another product.
    void productOncePerOrder()
    {
        QVERIFY(DM1->ADODataSet6->locate(u"OrderFormID"_s, u"XS20261201001"_s));
        // Gives the order's 扫描仪 line the code P05, which the product 碳粉 also has, so the second
        // pick below tests whether codes or names are compared.
        m_app->db().exec(u"UPDATE \"SellDetail\" SET \"ID\" = 'P05' WHERE \"ProductName\" = '扫描仪'"_s);
        bool pickerOpen = false;
        m_app->modals.expect([&](QDialog *) {
            // The first pick is 打印机, which order XS20261201001 already has; the follow-up runs
            // while the picker is still open after the refusal.
            expectPick(u"打印机"_s, [&] {
                pickerOpen = m_picker->isVisible();
                // The refused pick must leave the line dataset browsing and not in an insert.
                QCOMPARE(DM1->ADODataSet7->state(), DatasetState::Browse);
                QVERIFY(DM1->ADODataSet5->locate(u"ProductName"_s, u"碳粉"_s)); // P05 too
                QTest::mouseClick(m_picker->RzBitBtn1, Qt::LeftButton);
            });
            m_editor->N1Click();
            QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton);
        });
        m_clients->EditClient(14);
        QVERIFY(pickerOpen);
        QCOMPARE(m_app->prompt.shown(), (QList<Message>{Message{u"提示"_s, kAlreadyInOrder, MessageIcon::Warning}}));
        // Two lines already existed, 打印机 and 扫描仪; the accepted 碳粉 makes three, and the refused 打印机
        // adds nothing.
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"SellDetail\" WHERE \"OrderFormID\" = 'XS20261201001'"_s)
                     .toInt(),
                 3);
        QCOMPARE(storedLine(u"ID"_s, u"XS20261201001"_s, u"碳粉"_s).toString(), u"P05"_s);
        QCOMPARE(storedLine(u"ID"_s, u"XS20261201001"_s, u"扫描仪"_s).toString(), u"P05"_s);
    }

    // A new order left without "保存" goes with the lines added to it; the
    // units sold lose them again.
    void abandonedNewOrder()
    {
        // Recounts the stored units sold first, so the totals checked inside the editor start from
        // a correct state.
        m_app->app().main->StatProductSell();
        const QStringList before = m_app->orderNumbers();
        const int lineCount = m_app->db().count(u"SellDetail"_s);
        QString number;
        m_app->modals.expect([&](QDialog *) {
            number = m_editor->orderNumber->text();
            expectPick(u"复印纸"_s);
            m_editor->N1Click();
            typeInto(u"Number"_s, u"40"_s);
            expectPick(u"碳粉"_s);
            m_editor->N1Click();
            typeInto(u"Number"_s, u"2"_s);
            // Written as they were entered, and counted.
            QCOMPARE(m_app->db().count(u"SellDetail"_s), lineCount + 2);
            // 40 typed plus the 3 units of 复印纸 already stored gives 43; after the order is left
            // the total falls back to 3.
            QCOMPARE(m_app->storedTotals().value(u"复印纸"_s), 43);
            // The editor's second button leaves the order without saving it.
            QTest::mouseClick(m_editor->RzBitBtn2, Qt::LeftButton);
        });
        m_clients->EditClient(13);
        // No order exists yet for the day in the fixture, so the first new order gets sequence
        // 001.
        QCOMPARE(number, u"XS20261211001"_s);
        QCOMPARE(m_app->orderNumbers(), before);
        QCOMPARE(m_app->db().count(u"SellDetail"_s), lineCount);
        verifyTotalsTrue("after the order was left");
        QCOMPARE(m_app->storedTotals().value(u"复印纸"_s), 3);
        // Neither the editor's order dataset nor the sales list may keep the abandoned number.
        QVERIFY(!DM1->ADODataSet6->locate(u"OrderFormID"_s, number));
        QVERIFY(!DM1->SellList->locate(u"OrderFormID"_s, number));
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // The units sold stay true after each write: a line chosen, a quantity
    // changed and the line left, a line deleted, an order deleted, a client
    // deleted; each checked before anything else recounts.
    void unitsSoldAfterEveryWrite()
    {
        m_app->app().main->StatProductSell();
        verifyTotalsTrue("at the start");
        QVERIFY(DM1->ADODataSet6->locate(u"OrderFormID"_s, u"XS20261201001"_s));
        m_app->modals.expect([&](QDialog *) {
            expectPick(u"碳粉"_s);
            m_editor->N1Click();
            verifyTotalsTrue("after a line was chosen");
            typeInto(u"Number"_s, u"6"_s);
            // The order has no 碳粉 before this, so the stored total becomes exactly the 6 just
            // typed.
            QCOMPARE(m_app->storedTotals().value(u"碳粉"_s), 6);
            // Another line's quantity, written when the line is left for another.
            QVERIFY(DM1->ADODataSet7->locate(u"ProductName"_s, u"打印机"_s));
            gridtest::clickRow(lines(), DM1->ADODataSet7->recNo(), u"Number"_s);
            QWidget *cell = lines().view()->indexWidget(lines().view()->currentIndex());
            QVERIFY(cell);
            cell->setFocus();
            qobject_cast<QSpinBox *>(cell)->selectAll();
            // Only typed, with no Return, so the change is still pending in the dataset, as the
            // Edit state checked next shows.
            QTest::keyClicks(cell, u"7"_s);
            QCOMPARE(DM1->ADODataSet7->state(), DatasetState::Edit);
            const int scanner = gridtest::positionOf(*DM1->ADODataSet7, u"ProductName"_s, u"扫描仪"_s);
            // Moving to another row is what posts the pending quantity; the stored value is
            // checked right afterwards.
            gridtest::clickRow(lines(), scanner, u"Number"_s);
            QCOMPARE(storedLine(u"Number"_s, u"XS20261201001"_s, u"打印机"_s).toInt(), 7);
            // The other orders hold 4 units of 打印机, so 7 on this line makes 11; deleting client A
            // later leaves 4 again.
            QCOMPARE(m_app->storedTotals().value(u"打印机"_s), 11);
            verifyTotalsTrue("after a line was left");
            // The delete below asks for confirmation; the prompt is answered Yes before the call
            // that shows it.
            m_app->prompt.answer(MessageButton::Yes);
            m_editor->N3Click();
            QVERIFY(!storedLine(u"Num"_s, u"XS20261201001"_s, u"扫描仪"_s).isValid());
            QCOMPARE(m_app->storedTotals().value(u"扫描仪"_s), 0);
            verifyTotalsTrue("after a line was deleted");
            m_editor->reject();
        });
        m_clients->EditClient(14);
        // The first prompt raised is the confirmation for the deleted line, with Yes and No
        // buttons.
        QCOMPARE(m_app->prompt.shown().first(),
                 (Message{u"询问"_s, u"您确定要删除这条记录吗？"_s, MessageIcon::Question,
                          MessageButton::Yes | MessageButton::No}));

        // All 3 stored units of 复印纸 are on order XS20261201002, so deleting that order brings its
        // total to 0.
        QVERIFY(DM1->ADODataSet6->locate(u"OrderFormID"_s, u"XS20261201002"_s));
        m_app->prompt.answer(MessageButton::Yes);
        m_clients->EditClient(15);
        QCOMPARE(m_app->storedTotals().value(u"复印纸"_s), 0);
        verifyTotalsTrue("after an order was deleted");

        m_app->prompt.answer(MessageButton::Yes);
        // Deleting client A also removes its orders and lines; relatedCounts lists what still
        // refers to the client, and every entry must be 0.
        m_clients->EditClient(3);
        QCOMPARE(m_app->relatedCounts(ClientsFixture::A), (QList<int>{0, 0, 0, 0, 0}));
        QCOMPARE(m_app->storedTotals().value(u"打印机"_s), 4);
        verifyTotalsTrue("after a client was deleted");
    }

    // What a line cannot hold is refused with a message, and the line stays
    // as it is stored.
    void valuesALineRefuses_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // Each refused value must leave the cell showing the stored value and raise exactly the
        // listed message.
        QTest::addColumn<QString>("message"); // empty: no box, the keys are not taken
        QTest::newRow("price as text") << u"UnitPrice"_s << u"abc"_s << u"“abc”不是“单价”的有效金额。"_s;
        QTest::newRow("negative price") << u"UnitPrice"_s << u"-5"_s << u"“-5”不是“单价”的有效值：单价不能小于 0。"_s;
        QTest::newRow("negative quantity") << u"Number"_s << u"-2"_s << u"“-2”不是“数量”的有效值：数量不能小于 0。"_s;
        QTest::newRow("quantity as text") << u"Number"_s << u"abc"_s << u""_s;
        QTest::newRow("discount above 10") << u"Agio"_s << u"11"_s
                                           << u"“11”不是“折扣率”的有效值：折扣率应在 0 到 10 之间。"_s;
        QTest::newRow("negative discount") << u"Agio"_s << u"-1"_s
                                           << u"“-1”不是“折扣率”的有效值：折扣率应在 0 到 10 之间。"_s;
    }
    void valuesALineRefuses()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Sets a known price and discount rate on the line, so both the displayed and the stored
        // values are predictable; the requery makes the editor load them.
        m_app->db().exec(u"UPDATE \"SellDetail\" SET \"UnitPrice\" = 1500, \"Agio\" = 9 WHERE \"ProductName\" = '打印机'"_s);
        DM1->ADODataSet6->requery();
        QVERIFY(DM1->ADODataSet6->locate(u"OrderFormID"_s, u"XS20261201001"_s));
        QString shown;
        m_app->modals.expect([&](QDialog *) {
            QVERIFY(DM1->ADODataSet7->locate(u"ProductName"_s, u"打印机"_s));
            typeInto(field, typed);
            const int column = lines().model()->columnOfField(field);
            // Read after Return, so it is what the cell shows once the typed value has been
            // refused.
            shown = lines().model()->index(lines().currentPosition(), column).data().toString();
            QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton);
        });
        m_clients->EditClient(14);
        // An empty message means the editor did not accept the keys at all, so no box is expected.
        const QList<Message> expected = message.isEmpty() ? QList<Message>{} : QList<Message>{standardError(message)};
        QCOMPARE(m_app->prompt.shown(), expected);
        // The value the cell must still show for the edited field, in display form, with a group
        // separator on the price.
        QCOMPARE(shown, (QMap<QString, QString>{{u"UnitPrice"_s, u"1,500.00"_s}, {u"Number"_s, u"1"_s},
                                                {u"Agio"_s, u"9.00"_s}})
                            .value(field));
        // All three stored values must stay as they were set above, whichever field was edited.
        QCOMPARE(storedLine(u"UnitPrice"_s, u"XS20261201001"_s, u"打印机"_s).toDouble(), 1500.0);
        QCOMPARE(storedLine(u"Number"_s, u"XS20261201001"_s, u"打印机"_s).toInt(), 1);
        QCOMPARE(storedLine(u"Agio"_s, u"XS20261201001"_s, u"打印机"_s).toDouble(), 9.0);
    }

    // A product that another workstation deleted while the picker showed it
    // is said so; no line is made and the list shows it gone.
    void productDeletedWhilePicked()
    {
        QVERIFY(DM1->ADODataSet6->locate(u"OrderFormID"_s, u"XS20261201001"_s));
        bool pickerOpen = false;
        m_app->modals.expect([&](QDialog *) {
            // The inner handler runs on the picker, which N1Click opens from inside the editor's
            // handler.
            m_app->modals.expect([&](QDialog *) {
                // A separate connection plays the other workstation; finish() completes the
                // statement before the pick is made.
                m_app->db().connect()->exec(u"DELETE FROM \"ProductInfo\" WHERE \"ProductName\" = '碳粉'"_s).finish();
                // The picker's rows were loaded before the delete, so the product is still listed
                // when it is chosen.
                QVERIFY(DM1->ADODataSet5->locate(u"ProductName"_s, u"碳粉"_s));
                QTest::mouseClick(m_picker->RzBitBtn1, Qt::LeftButton);
                pickerOpen = m_picker->isVisible();
                // After the refused pick the picker's list has been reloaded, and the deleted
                // product is gone from it.
                QVERIFY(!DM1->ADODataSet5->locate(u"ProductName"_s, u"碳粉"_s));
                m_picker->reject();
            });
            m_editor->N1Click();
            m_editor->reject();
        });
        m_clients->EditClient(14);
        QVERIFY(pickerOpen);
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{Message{u"提示"_s, u"该产品已经被其他用户删除，请重新选择！"_s, MessageIcon::Warning}}));
        // The line table keeps the fixture's 4 lines, so the refused pick wrote nothing.
        QCOMPARE(m_app->db().count(u"SellDetail"_s), 4);
    }

    // The order changed or deleted on another workstation while its editor
    // is open: the save-error box, and the editor stays open; nothing is
    // written under an order that is gone.
    void orderChangedOrDeletedElsewhere_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("changed") << false;
        QTest::newRow("deleted") << true;
    }
    void orderChangedOrDeletedElsewhere()
    {
        QFETCH(bool, deleted);
        QVERIFY(DM1->ADODataSet6->locate(u"OrderFormID"_s, u"XS20261201002"_s));
        bool stillOpen = false;
        m_app->modals.expect([&](QDialog *) {
            // A second connection changes or deletes the order while this editor has it open.
            auto other = m_app->db().connect();
            if (deleted) {
                other->exec(u"DELETE FROM \"SellDetail\" WHERE \"OrderFormID\" = 'XS20261201002'"_s).finish();
                other->exec(u"DELETE FROM \"ProductSell\" WHERE \"OrderFormID\" = 'XS20261201002'"_s).finish();
                // In the "deleted" row a line is picked for the order that is already gone, which
                // raises two of the three error boxes before the save.
                expectPick(u"碳粉"_s);
                m_editor->N1Click();
            }
            m_editor->remark->setValue(u"加急"_s);
            if (!deleted)
                other->exec(u"UPDATE \"ProductSell\" SET \"Remark\" = '另一台' WHERE \"OrderFormID\" = 'XS20261201002'"_s)
                    .finish();
            QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton);
            // The editor must still be open after a failed save; it is then closed by hand so the
            // modal call returns.
            stillOpen = m_editor->isVisible();
            m_editor->reject();
        });
        m_clients->EditClient(14);
        QVERIFY(stillOpen);
        QStringList captions;
        for (const Message &m : m_app->prompt.shown())
            captions << m.caption;
        // "deleted" raises three error boxes and "changed" raises one, all captioned 错误.
        QCOMPARE(captions, QStringList(deleted ? 3 : 1, u"错误"_s));
        QVERIFY(m_app->prompt.shown().first().text.startsWith(u"您在对数据进行保存操作时，发生了如下错误："_s));
        if (deleted) {
            QCOMPARE(m_app->prompt.shown().at(1).text, kAddFailed);
            QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"SellDetail\" WHERE \"OrderFormID\" = 'XS20261201002'"_s)
                         .toInt(),
                     0);
        } else {
            // The other connection's remark is kept, so the failed save overwrote nothing.
            QCOMPARE(m_app->db().scalar(u"SELECT \"Remark\" FROM \"ProductSell\" WHERE \"OrderFormID\" = 'XS20261201002'"_s)
                         .toString(),
                     u"另一台"_s);
        }
    }

    // No number left for the day: said so, and no order or editor.
    void noOrderWithoutANumber()
    {
        // With sequence 999 used on the day, the next number would need four digits, so no new
        // order can be numbered.
        m_app->db().exec(u"INSERT INTO \"ProductSell\" (\"OrderFormID\", \"ClientName\") VALUES ('XS20261211999', :b)"_s,
                         {{u"b"_s, ClientsFixture::B}});
        const QStringList before = m_app->orderNumbers();
        m_clients->EditClient(13);
        QCOMPARE(m_app->modals.shown, QStringList{});
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{Message{u"提示"_s, u"2026-12-11 的 999 个订单编号已经用完，今天不能再新增订单！"_s,
                                         MessageIcon::Warning}}));
        QCOMPARE(m_app->orderNumbers(), before);

        // "编辑" without orders opens nothing either.
        m_app->prompt.clear();
        m_app->db().exec(u"DELETE FROM \"ProductSell\" WHERE \"ClientName\" = :a"_s, {{u"a"_s, ClientsFixture::A}});
        // The requery makes the editor's order dataset see that client A now has no orders.
        DM1->ADODataSet6->requery();
        m_clients->EditClient(14);
        QCOMPARE(m_app->modals.shown, QStringList{});
        const Message nothingToEdit{u"提示"_s, u"没有任何可编辑的销售记录，请增加记录!"_s, MessageIcon::Information};
        QCOMPARE(m_app->prompt.shown(), QList<Message>{nothingToEdit});
    }

    // The picker's search: prices compared as numbers, the keyword bound,
    // and its messages.
    void pickerSearch_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("found"); // empty: every product
        QTest::addColumn<QString>("message");
        QTest::newRow("price at least 100") << u"销售价"_s << u"≥"_s << u"100"_s
                                            << QStringList{u"扫描仪"_s, u"打印机"_s, u"碳粉"_s} << u""_s;
        QTest::newRow("9 is below 100.5") << u"销售价"_s << u"＜"_s << u"100.5"_s
                                          << QStringList{SalesFixture::Quoted, u"复印纸"_s} << u""_s;
        QTest::newRow("name with a quote") << u"产品名称"_s << u"＝"_s << SalesFixture::Quoted
                                           << QStringList{SalesFixture::Quoted} << u""_s;
        QTest::newRow("percent found as itself") << u"产品名称"_s << u"近似于"_s << u"100%"_s
                                                 << QStringList{SalesFixture::Quoted} << u""_s;
        QTest::newRow("price not a number") << u"销售价"_s << u"≥"_s << u"一百"_s << QStringList{}
                                            << u"错误|搜索产品失败，请检查所输入的关键词是否正确！"_s;
        QTest::newRow("nothing found") << u"产品代码"_s << u"＝"_s << u"P99"_s << QStringList{}
                                       << u"信息|没有找到任何关于“P99”的产品记录，请点击确定返回！"_s;
        QTest::newRow("no field") << u""_s << u"＝"_s << u"P01"_s << QStringList{}
                                  << u"提示|请输入完整的搜索信息后再试！"_s;
    }
    void pickerSearch()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, keyword);
        QFETCH(QStringList, found);
        QFETCH(QString, message);
        // An empty field name is not in the list, so findText returns -1 and the field box is left
        // with no selection, which gives the "no field" message.
        m_picker->KeyList->setCurrentIndex(m_picker->KeyList->findText(field));
        m_picker->List->setCurrentIndex(m_picker->List->findText(op));
        m_picker->Key->setText(keyword);
        // The picker's third button runs the search; it is clicked directly, without opening the
        // editor.
        QTest::mouseClick(m_picker->RzBitBtn3, Qt::LeftButton);
        QStringList shown;
        for (const Message &m : m_app->prompt.shown())
            shown << m.caption + u"|"_s + m.text;
        // Messages are joined as caption|text lines, so an empty expected string means no box was
        // shown.
        QCOMPARE(shown.join(u"\n"_s), message);
        QStringList names;
        Dataset *products = DM1->ADODataSet5;
        for (int r = 0; r < products->recordCount(); ++r)
            names << products->valueAt(r, products->columnIndex(u"ProductName"_s)).toString();
        names.sort();
        if (found.isEmpty())
            QCOMPARE(names.size(), 5);
        else {
            found.sort();
            QCOMPARE(names, found);
        }
    }

    void snapshot()
    {
        // Only writes pictures when the directory variable is set; otherwise the test is skipped.
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the pictures");
        // Fills the displayed lines and order with fixed values, so the saved pictures look the
        // same on every run.
        m_app->db().exec(u"UPDATE \"SellDetail\" SET \"UnitPrice\" = 1500, \"Agio\" = 9.5, \"ID\" = 'P01', "
                         "\"Spec\" = 'A4 激光', \"Unit\" = '台' WHERE \"ProductName\" = '打印机'"_s);
        m_app->db().exec(u"UPDATE \"SellDetail\" SET \"UnitPrice\" = 800.5, \"Agio\" = 10, \"ID\" = 'P02' "
                         "WHERE \"ProductName\" = '扫描仪'"_s);
        m_app->db().exec(u"UPDATE \"ProductSell\" SET \"SellDate\" = '2026-12-01', \"Remark\" = '月底前送货' "
                         "WHERE \"OrderFormID\" = 'XS20261201001'"_s);
        DM1->ADODataSet6->requery();
        QVERIFY(DM1->ADODataSet6->locate(u"OrderFormID"_s, u"XS20261201001"_s));
        m_app->modals.expect([&](QDialog *dialog) {
            QVERIFY(!saveSnapshot(dialog, u"order-editor"_s).isEmpty());
            // The picker's handler saves its picture and closes it, after which the editor's
            // handler closes the editor.
            m_app->modals.expect([](QDialog *picker) {
                QVERIFY(!saveSnapshot(picker, u"product-picker"_s).isEmpty());
                picker->reject();
            });
            m_editor->N1Click();
            dialog->reject();
        });
        m_clients->EditClient(14);
    }
};

// The include of tst_orders.moc at the end supplies the meta-object code for the Q_OBJECT class
// declared in this file.
LUMORA_TEST_CLASS(TestOrders)

#include "tst_orders.moc"
