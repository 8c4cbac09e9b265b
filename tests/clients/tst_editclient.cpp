/*
 * Exercises the client editor dialog, opened modally from the client list by EditClient code 2 for
 * the current client or code 1 for a new one. Because the dialog is modal, each test hands a
 * script to modals.expect before the command; the script works the dialog while it is open and
 * ends by saving or rejecting, which lets EditClient return. Results are then checked against the
 * recorded prompts, the database and the DM1 datasets. A fresh ClientsFixture per test, with its
 * prompts cleared, keeps prompts and rows from carrying over, and each test runs once per backend
 * row.
 */
#include "ClientList.h"
#include "ClientsFixture.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBLookupComboBox.h"
#include "DBNavigator.h"
#include "DM.h"
#include "DataGrid.h"
#include "Main.h"
#include "NavigationBar.h"
#include "EditClient.h"
#include "TestMain.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using data::Dataset;

namespace {

// Target name of the rename tests, different from A's name.
const QString kRenamed = u"北京华信科技集团有限公司"_s;

} // namespace

// The client editor: saving, the rename of a client in its related tables,
// the code check, new areas and client types, and leaving without saving.
class TestEditClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientsFixture> m_app;
    // The application's editor instance, the same object each modal run shows, so its widgets can
    // still be checked after EditClient returns.
    TEditClientForm *m_editor = nullptr;

    // Opens the editor on the current client and runs `script` while it is open.
    void edit(const std::function<void(TEditClientForm *)> &script)
    {
        // The lambda copies script, so the caller's function object need not outlive this call.
        m_app->modals.expect([script](QDialog *dialog) { script(qobject_cast<TEditClientForm *>(dialog)); });
        ClientListForm->EditClient(2);
    }
    // Clicks RzBitBtn1 with the mouse, so saving goes through the button's own signal as a user's
    // click would.
    void save(TEditClientForm *editor) { QTest::mouseClick(editor->RzBitBtn1, Qt::LeftButton); }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<ClientsFixture>(backend);
        QVERIFY(m_app->openClientList());
        // Taken from the application after the list is open, since the editor is not reached
        // through the list.
        m_editor = m_app->app().editClient.get();
        m_app->prompt.clear();
    }
    void cleanup()
    {
        m_editor = nullptr;
        m_app.reset();
    }

    void showsTheCurrentClient()
    {
        edit([](TEditClientForm *editor) {
            QCOMPARE(editor->windowTitle(), u"编辑客户资料"_s);
            // K2 is A, the client current when the list opens.
            QCOMPARE(editor->RzDBEdit1->text(), u"K2"_s);
            QCOMPARE(editor->coName->text(), ClientsFixture::A);
            QCOMPARE(editor->area->currentText(), u"华北"_s);
            // The area list is the areas of the region shown.
            QCOMPARE(DM1->ClientAreaItems->stringList(), QStringList{u"北京"_s});
            // Tiers run from five stars down to one.
            QCOMPARE(editor->tier->items(),
                     (QStringList{u"★★★★★"_s, u"★★★★"_s, u"★★★"_s, u"★★"_s, u"★"_s}));
            QCOMPARE(editor->RzBitBtn3->toolTip(), u"增加该公司联系人"_s);
            editor->reject();
        });
        QCOMPARE(m_app->prompt.count(), 0);
    }

    void savingNothingWritesNothing()
    {
        edit([this](TEditClientForm *editor) {
            save(editor);
            // A save with nothing changed still closes the dialog, shows no prompt and leaves the
            // dataset in Browse.
            QVERIFY(!editor->isVisible());
        });
        QCOMPARE(m_app->prompt.count(), 0);
        QCOMPARE(DM1->ADODataSet1->state(), data::DatasetState::Browse);
    }

    // A rename reaches every related table and the detail grids follow.
    void renameRewritesTheRelatedTables_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::newRow("another name") << kRenamed;
        // The quote, ampersand and percent must survive the rewrite of every related table.
        QTest::newRow("with an apostrophe") << u"O'Neil & 100% Co"_s;
    }
    void renameRewritesTheRelatedTables()
    {
        QFETCH(QString, newName);
        const QList<int> before = m_app->relatedCounts(ClientsFixture::A);
        edit([this, newName](TEditClientForm *editor) {
            editor->coName->setValue(newName);
            save(editor);
        });
        QCOMPARE(m_app->prompt.count(), 0);
        // Each related table holds under the new name exactly what A had, and nothing is left
        // under A.
        QCOMPARE(m_app->relatedCounts(newName), before);
        QCOMPARE(m_app->relatedCounts(ClientsFixture::A), (QList<int>{0, 0, 0, 0, 0}));
        // The detail datasets show the renamed rows at once: two contacts and two ADODataSet6 rows
        // for K2.
        QCOMPARE(DM1->ADODataSet2->recordCount(), 2);
        QCOMPARE(DM1->ADODataSet6->recordCount(), 2);
        QCOMPARE(DM1->ADODataSet2->fieldByName(u"ClientName"_s).asString(), newName);
    }

    void letterCaseCountsAsARename()
    {
        // K2 and its contacts are renamed to lower-case abc behind the list; refreshAll and locate
        // then make K2 current again.
        m_app->db().exec(u"UPDATE \"ClientData\" SET \"CoName\" = 'abc' WHERE \"ID\" = 'K2'"_s);
        m_app->db().exec(u"UPDATE \"LinkMan\" SET \"ClientName\" = 'abc' WHERE \"ClientName\" = :a"_s,
                         {{u"a"_s, ClientsFixture::A}});
        m_app->app().main->refreshAll();
        QVERIFY(DM1->ADODataSet1->locate(u"ID"_s, u"K2"_s));
        edit([this](TEditClientForm *editor) {
            editor->coName->setValue(u"ABC"_s);
            save(editor);
        });
        // A count of 2 under ABC holds only if the change of case alone was carried to the related
        // rows.
        QCOMPARE(m_app->relatedCounts(u"ABC"_s).first(), 2);
    }

    // Changed and changed back is no rename: the related datasets are not even read again.
    void changedAndBackIsNoRename()
    {
        // The contact list reads its rows at its first use: read them now, so
        // that a second read would show the other workstation's contact.
        QCOMPARE(DM1->LinkManList->recordCount(), 3);
        // A second connection adds a contact for another client while the editor is open, so a
        // re-read of the contact list would count four.
        auto other = m_app->db().connect();
        edit([&](TEditClientForm *editor) {
            editor->coName->setValue(kRenamed);
            // The name is set back to A before saving, so only the phone differs from the stored
            // row.
            editor->coName->setValue(ClientsFixture::A);
            editor->tel->setValue(u"010-8888"_s);
            other->exec(u"INSERT INTO \"LinkMan\" (\"ClientName\", \"LinkManID\") VALUES ('别的客户', '赵强')"_s).finish();
            save(editor);
        });
        QCOMPARE(m_app->db().scalar(u"SELECT \"TEL\" FROM \"ClientData\" WHERE \"ID\" = 'K2'"_s).toString(), u"010-8888"_s);
        // Still three: the contact list was not read again.
        QCOMPARE(DM1->LinkManList->recordCount(), 3);
    }

    // A client row the database refuses renames nothing.
    void refusedRenameRenamesNothing()
    {
        const QList<int> before = m_app->relatedCounts(ClientsFixture::A);
        bool stillOpen = false;
        edit([&](TEditClientForm *editor) {
            // A name of 51 characters is one the database refuses.
            editor->coName->setValue(QString(51, u'长'));
            save(editor);
            // A refused save keeps the editor open, so it is rejected here.
            stillOpen = editor->isVisible();
            editor->reject();
        });
        QVERIFY(stillOpen);
        QCOMPARE(m_app->prompt.count(), 1);
        QCOMPARE(m_app->prompt.shown().first().caption, u"错误"_s);
        // One error box whose text starts with the save-error lead-in followed by the database's
        // message.
        QVERIFY(m_app->prompt.shown().first().text.startsWith(u"您在对数据进行保存操作时，发生了如下错误："_s));
        // Neither the client row nor any related row changed.
        QCOMPARE(m_app->relatedCounts(ClientsFixture::A), before);
        QCOMPARE(m_app->db().scalar(u"SELECT \"CoName\" FROM \"ClientData\" WHERE \"ID\" = 'K2'"_s).toString(),
                 ClientsFixture::A);
    }

    // Moving on with the navigator writes the changed name with its rename.
    void navigatorMoveRenamesToo()
    {
        const QList<int> before = m_app->relatedCounts(ClientsFixture::A);
        edit([](TEditClientForm *editor) {
            editor->coName->setValue(kRenamed);
            // Moving to the first row writes the edited row, so the rename runs without the save
            // button.
            editor->navigator->move(DBNavigator::Button::First);
            editor->reject();
        });
        QCOMPARE(m_app->relatedCounts(kRenamed), before);
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // Related rows know a client by its name alone: no client gets an empty
    // name or another client's, new or renamed, at "保存" or on leaving the box.
    void companyNameRefused_data()
    {
        QTest::addColumn<bool>("newClient");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("atSave"); // otherwise on leaving the box
        QTest::addColumn<QString>("message");
        const QString taken = u"该公司名称已存在，请重新输入！"_s;
        const QString empty = u"公司名称不能为空！"_s;
        QTest::newRow("new client, another's name, save") << true << ClientsFixture::B << true << taken;
        QTest::newRow("new client, another's name, leaving") << true << ClientsFixture::B << false << taken;
        QTest::newRow("new client, no name, save") << true << u""_s << true << empty;
        QTest::newRow("rename onto another's name, save") << false << ClientsFixture::B << true << taken;
        QTest::newRow("rename onto another's name, leaving") << false << ClientsFixture::B << false << taken;
        QTest::newRow("rename to blanks, save") << false << u"  "_s << true << empty;
        QTest::newRow("rename to nothing, leaving") << false << u""_s << false << empty;
    }
    void companyNameRefused()
    {
        QFETCH(bool, newClient);
        QFETCH(QString, name);
        QFETCH(bool, atSave);
        QFETCH(QString, message);
        const QList<int> before = m_app->relatedCounts(ClientsFixture::A);
        bool stillOpen = false;
        QString nameAfter;
        // Set up directly instead of through edit(), since a new client is opened with code 1.
        m_app->modals.expect([&](QDialog *dialog) {
            auto *editor = qobject_cast<TEditClientForm *>(dialog);
            if (newClient)
                editor->RzDBEdit1->setValue(u"K3"_s);
            editor->coName->setValue(name);
            if (atSave)
                save(editor);
            else
                editor->coNameExit();
            stillOpen = editor->isVisible();
            nameAfter = editor->coName->text();
            // Yes is set before rejecting, so a question about dropping the changes on closing is
            // answered.
            m_app->prompt.answer(MessageButton::Yes);
            editor->reject();
        });
        ClientListForm->EditClient(newClient ? 1 : 2);
        // Only the first prompt, the refusal, is checked; a later question on closing is not.
        QCOMPARE(m_app->prompt.shown().first(), (Message{u"错误"_s, message, MessageIcon::Error}));
        QVERIFY(stillOpen);
        // Leaving the box undoes the change, as the code check does; "保存" keeps it to be mended.
        QCOMPARE(nameAfter, atSave ? name : (newClient ? QString() : ClientsFixture::A));
        // No new row was written and K2 keeps A's name.
        QCOMPARE(m_app->db().count(u"ClientData"_s), 2);
        QCOMPARE(m_app->db().scalar(u"SELECT \"CoName\" FROM \"ClientData\" WHERE \"ID\" = 'K2'"_s).toString(),
                 ClientsFixture::A);
        QCOMPARE(m_app->relatedCounts(ClientsFixture::A), before);
    }

    // The navigator writes the row as it moves on: the name is checked there too.
    void navigatorMoveOntoAnotherClientsNameWritesNothing()
    {
        const QList<int> before = m_app->relatedCounts(ClientsFixture::A);
        edit([](TEditClientForm *editor) {
            editor->coName->setValue(ClientsFixture::B);
            editor->navigator->move(DBNavigator::Button::First);
            editor->reject();
        });
        // One prompt whose text ends with the taken-name message, so other text may come before
        // it.
        QCOMPARE(m_app->prompt.count(), 1);
        QVERIFY(m_app->prompt.shown().first().text.endsWith(u"该公司名称已存在，请重新输入！"_s));
        QCOMPARE(m_app->relatedCounts(ClientsFixture::A), before);
        // B still has one row in each related table, so none of A's rows were moved onto B.
        QCOMPARE(m_app->relatedCounts(ClientsFixture::B), (QList<int>{1, 1, 1, 1, 1}));
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"ClientData\" WHERE \"CoName\" = :b"_s,
                                    {{u"b"_s, ClientsFixture::B}}).toInt(),
                 1);
    }

    // The agenda names clients: a renamed one shows its new name at once.
    void agendaFollowsARename()
    {
        // The agenda is built first, so the rename itself has to refresh it.
        m_app->app().main->ShowCalendar();
        edit([this](TEditClientForm *editor) {
            editor->coName->setValue(kRenamed);
            save(editor);
        });
        QCOMPARE(m_app->app().main->RzGroup6->entries().value(1)->text(), u"1、"_s + kRenamed);
        // A long name shows whole in the entry's tooltip.
        QCOMPARE(m_app->app().main->RzGroup6->entries().value(1)->toolTip(), u"1、"_s + kRenamed);
    }

    // The boxes are visited row by row as they are laid out, and typing
    // starts in the first however the editor is opened.
    void tabOrderAndFirstFocus_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("new client") << 1;
        QTest::newRow("edit") << 2;
    }
    void tabOrderAndFirstFocus()
    {
        QFETCH(int, code);
        QStringList order;
        QWidget *focused = nullptr;
        m_app->modals.expect([&](QDialog *dialog) {
            auto *editor = qobject_cast<TEditClientForm *>(dialog);
            // The focus widget is read as soon as the dialog opens, before any typing.
            focused = editor->focusWidget();
            // The named boxes in the order Tab reaches them (a drop-down's own line edit follows it unnamed).
            QWidget *w = editor->RzDBEdit1;
            // Walks the focus chain from the code box, keeping each named focusable widget once,
            // until 13 names are found or the chain wraps back to the start.
            while (order.size() < 13) {
                if (!w->objectName().isEmpty() && !order.contains(w->objectName()) && w->focusPolicy() != Qt::NoFocus)
                    order << w->objectName();
                w = w->nextInFocusChain();
                if (w == editor->RzDBEdit1)
                    break;
            }
            m_app->prompt.answer(MessageButton::Yes);
            editor->reject();
        });
        ClientListForm->EditClient(code);
        // m_editor is the dialog just shown, so its code box must have had the first focus.
        QCOMPARE(focused, m_editor->RzDBEdit1);
        QCOMPARE(order, (QStringList{u"ID"_s, u"CoName"_s, u"ClientTypes"_s, u"ClientTier"_s, u"Area"_s, u"Region"_s,
                                     u"Address"_s, u"TEL"_s, u"FAX"_s, u"Postalcode"_s, u"WEBs"_s, u"EMail"_s,
                                     u"Remark"_s}));
    }

    // A refused code is undone alone: what was typed into the other boxes,
    // before the code or after the refusal, stays and is saved.
    void refusedCodeKeepsTheOtherBoxes_data()
    {
        QTest::addColumn<bool>("nameFirst");
        QTest::newRow("name typed before the code") << true;
        QTest::newRow("name typed after the refusal") << false;
    }
    void refusedCodeKeepsTheOtherBoxes()
    {
        QFETCH(bool, nameFirst);
        const QString typed = u"Hengtong Electronics"_s;
        QString shown;
        m_app->modals.expect([&](QDialog *dialog) {
            auto *editor = qobject_cast<TEditClientForm *>(dialog);
            // Gives the name box the focus before typing, as a user would.
            const auto typeName = [&] {
                editor->coName->setFocus();
                QTest::keyClicks(editor->coName, typed);
            };
            if (nameFirst)
                typeName();
            editor->RzDBEdit1->setFocus();
            // K1 is taken: the Tab press and the direct RzDBEdit1Exit call both run the leave
            // check, and the code is refused and undone.
            QTest::keyClicks(editor->RzDBEdit1, u"K1"_s);
            QTest::keyClick(editor->RzDBEdit1, Qt::Key_Tab);
            editor->RzDBEdit1Exit();
            if (!nameFirst)
                typeName();
            editor->RzDBEdit1->setFocus();
            // K7 is free, so this code is kept and the row is saved with it.
            QTest::keyClicks(editor->RzDBEdit1, u"K7"_s);
            QTest::keyClick(editor->RzDBEdit1, Qt::Key_Tab);
            shown = editor->coName->text();
            save(editor);
        });
        ClientListForm->EditClient(1);
        // The name box still shows the typed name, whether it was typed before the code or after
        // the refusal.
        QCOMPARE(shown, typed);
        QCOMPARE(m_app->prompt.shown().first().text, u"您输入的编号已存在，请重新输入！"_s);
        QCOMPARE(m_app->db().scalar(u"SELECT \"CoName\" FROM \"ClientData\" WHERE \"ID\" = 'K7'"_s).toString(), typed);
    }

    void codeCheck_data()
    {
        QTest::addColumn<bool>("newClient");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("taken");
        QTest::newRow("own code while editing") << false << "K2" << false;
        QTest::newRow("other's code while editing") << false << "K1" << true;
        QTest::newRow("free code while editing") << false << "K9" << false;
        QTest::newRow("code in use for a new client") << true << "K1" << true;
        // Quote, space and percent in a free code must not break the lookup of taken codes.
        QTest::newRow("free code for a new client") << true << "O'K 100%" << false;
    }
    void codeCheck()
    {
        QFETCH(bool, newClient);
        QFETCH(QString, code);
        QFETCH(bool, taken);
        QString shownAfter;
        m_app->modals.expect([&](QDialog *dialog) {
            auto *editor = qobject_cast<TEditClientForm *>(dialog);
            editor->RzDBEdit1->setValue(code);
            editor->RzDBEdit1Exit();
            shownAfter = editor->RzDBEdit1->text();
            m_app->prompt.answer(MessageButton::Yes);
            editor->reject();
        });
        ClientListForm->EditClient(newClient ? 1 : 2);
        const QList<Message> shown = m_app->prompt.shown();
        if (taken) {
            QCOMPARE(shown.first().caption, u"错误"_s);
            QCOMPARE(shown.first().text, u"您输入的编号已存在，请重新输入！"_s);
            QCOMPARE(shown.first().icon, MessageIcon::Error);
            // The typed change was undone.
            QCOMPARE(shownAfter, newClient ? QString() : u"K2"_s);
        } else {
            // A free code shows no error; the only prompt allowed is a question, such as the one
            // on closing with changes.
            QVERIFY(shown.isEmpty() || shown.first().caption == u"询问"_s);
            QCOMPARE(shownAfter, code);
        }
    }

    void newAreaIsFiledUnderTheRegionShown()
    {
        edit([this](TEditClientForm *editor) {
            editor->DBComboBox2->setValue(u"天津"_s);
            // DBComboBox2Exit, the handler for leaving the region box, files 天津 as a new area; the
            // second call must find it and add nothing.
            editor->DBComboBox2Exit();
            editor->DBComboBox2Exit(); // a second time adds nothing
            save(editor);
        });
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"销售区域\" WHERE \"地区名称\" = '天津'"_s).toInt(), 1);
        // The new area is filed under 华北, the region the editor shows for K2.
        QCOMPARE(m_app->db().scalar(u"SELECT \"所属区域\" FROM \"销售区域\" WHERE \"地区名称\" = '天津'"_s).toString(),
                 u"华北"_s);
        // The drop-down list gains 天津 after 北京 without a reload.
        QCOMPARE(DM1->ClientAreaItems->stringList(), (QStringList{u"北京"_s, u"天津"_s}));
        QCOMPARE(m_app->db().scalar(u"SELECT \"Region\" FROM \"ClientData\" WHERE \"ID\" = 'K2'"_s).toString(),
                 u"天津"_s);
    }

    // A client type typed twice is stored once, as text however it reads.
    void typedClientTypeIsStoredOnce()
    {
        // The quote and percent must be stored as plain text.
        const QString type = u"O'Brien 100%"_s;
        edit([&](TEditClientForm *editor) {
            editor->RzDBComboBox1->setValue(type);
            editor->RzDBComboBox1Exit();
            editor->RzDBComboBox1Exit();
            save(editor);
        });
        // One Sort row for the type under 客户类型, though its exit handler ran twice.
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"Sort\" WHERE \"Sorts\" = '客户类型' AND \"Items\" = :t"_s,
                                    {{u"t"_s, type}}).toInt(),
                 1);
        // The type list gains the typed entry after the existing 重要客户.
        QCOMPARE(DM1->ClientTypeItems->stringList(), (QStringList{u"重要客户"_s, type}));
        QCOMPARE(DM1->ADOSort->recordCount(), 2);
    }

    void leavingWithChangesAsks_data()
    {
        QTest::addColumn<bool>("newClient");
        QTest::addColumn<int>("answer");
        QTest::newRow("changed client, yes") << false << int(MessageButton::Yes);
        QTest::newRow("changed client, no") << false << int(MessageButton::No);
        QTest::newRow("new client, yes") << true << int(MessageButton::Yes);
    }
    void leavingWithChangesAsks()
    {
        QFETCH(bool, newClient);
        QFETCH(int, answer);
        bool openAfterQuit = false;
        m_app->modals.expect([&](QDialog *dialog) {
            auto *editor = qobject_cast<TEditClientForm *>(dialog);
            editor->coName->setValue(u"新名称"_s);
            // The answer to the quit question is set before RzBitBtn2 is clicked.
            m_app->prompt.answer(MessageButton(answer));
            QTest::mouseClick(editor->RzBitBtn2, Qt::LeftButton);
            // After No the editor is still open and is closed here, with Yes for the same
            // question.
            openAfterQuit = editor->isVisible();
            if (openAfterQuit) {
                m_app->prompt.answer(MessageButton::Yes);
                editor->reject();
            }
        });
        ClientListForm->EditClient(newClient ? 1 : 2);
        QCOMPARE(m_app->prompt.shown().first().text, u"该客户资料已经修改过，您确定要放弃保存并退出吗？"_s);
        QCOMPARE(m_app->prompt.shown().first().caption, u"询问"_s);
        // Whatever the answer, the change is never written: the dataset ends in Browse and no row
        // carries the new name.
        QCOMPARE(openAfterQuit, answer == int(MessageButton::No));
        QCOMPARE(DM1->ADODataSet1->state(), data::DatasetState::Browse);
        QCOMPARE(m_app->db().count(u"ClientData"_s), 2);
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"ClientData\" WHERE \"CoName\" = '新名称'"_s).toInt(), 0);
    }

    void newClientIsWritten()
    {
        m_app->modals.expect([this](QDialog *dialog) {
            auto *editor = qobject_cast<TEditClientForm *>(dialog);
            editor->RzDBEdit1->setValue(u"K3"_s);
            editor->coName->setValue(u"广州恒通电子有限公司"_s);
            // The postal code is set as a number, the form the column keeps.
            editor->postalCode->setValue(510000);
            save(editor);
        });
        ClientListForm->EditClient(1);
        QCOMPARE(m_app->prompt.count(), 0);
        QCOMPARE(m_app->db().scalar(u"SELECT \"Postalcode\" FROM \"ClientData\" WHERE \"ID\" = 'K3'"_s).toInt(), 510000);
    }

    // A postal code keeps its leading zero in the box and the grid, though it is
    // kept as a number; what is not digits is refused naming the box.
    void postalCodeIsSixDigits()
    {
        QString shown;
        edit([&](TEditClientForm *editor) {
            editor->postalCode->clear();
            // The code is typed with its leading zero; the column stores the number 10020, and the
            // display puts the zero back.
            QTest::keyClicks(editor->postalCode, u"010020"_s);
            QTest::keyClick(editor->postalCode, Qt::Key_Return);
            save(editor);
        });
        QCOMPARE(m_app->prompt.count(), 0);
        QCOMPARE(m_app->db().scalar(u"SELECT \"Postalcode\" FROM \"ClientData\" WHERE \"ID\" = 'K2'"_s).toInt(), 10020);
        const int column = DM1->ADODataSet1->columnIndex(u"Postalcode"_s);
        // Both the dataset's display text and the grid cell show the six digits.
        QCOMPARE(DM1->ADODataSet1->displayTextAt(DM1->ADODataSet1->recNo(), column), u"010020"_s);
        const QModelIndex cell = ClientListForm->clientGrid->indexOfPosition(DM1->ADODataSet1->recNo(), u"Postalcode"_s);
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), u"010020"_s);

        edit([&](TEditClientForm *editor) {
            shown = editor->postalCode->text();
            editor->postalCode->clear();
            // Letters are refused with an error naming what was typed, and the stored code stays
            // 10020.
            QTest::keyClicks(editor->postalCode, u"ZIPTAB"_s);
            QTest::keyClick(editor->postalCode, Qt::Key_Return);
            // Yes answers the question on closing the changed editor.
            m_app->prompt.answer(MessageButton::Yes);
            editor->reject();
        });
        QCOMPARE(shown, u"010020"_s);
        QCOMPARE(m_app->prompt.shown().first(),
                 (Message{applicationTitle(), u"“ZIPTAB”不是有效的邮政编码：邮政编码只能由数字组成。"_s, MessageIcon::Error}));
        QCOMPARE(m_app->db().scalar(u"SELECT \"Postalcode\" FROM \"ClientData\" WHERE \"ID\" = 'K2'"_s).toInt(), 10020);
    }

    void snapshot()
    {
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the pictures");
        // Saves a picture of the editor on the current client, then closes it unchanged.
        edit([](TEditClientForm *editor) {
            QVERIFY(!saveSnapshot(editor, u"client-editor"_s).isEmpty());
            editor->reject();
        });
    }
};

LUMORA_TEST_CLASS(TestEditClient)

#include "tst_editclient.moc"
