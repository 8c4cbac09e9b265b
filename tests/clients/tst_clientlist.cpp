/*
 * Drives the client list window through its command entry points EditClient and SendEMailorWeb,
 * then checks the prompts the fixture recorded, the database rows and the DM1 datasets. Each test
 * gets a fresh ClientsFixture from init, which opens the list and clears the recorded prompts, so
 * every prompt a test sees comes from that test alone. The answer to a message box is set with
 * prompt.answer before the command that shows it runs, and the fixture's shell records in
 * shell.opened each link it was asked to open. The whole class runs once for each backend row
 * added in initTestCase_data.
 */
#include "ClientList.h"
#include "ClientsFixture.h"
#include "DM.h"
#include "DataGrid.h"
#include "Guard.h"
#include "Main.h"
#include "NavigationBar.h"
#include "TestMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Expected prompts, compared as whole Message values against what the fixture recorded, so every
// field given here, buttons included, must match.
const Message kClientDeleteQuestion{
    u"警告"_s, u"删除该客户记录将会使与该客户相关的所有基本资料都被删除，您确定要删除这些记录吗？删除后不可恢复！"_s,
    MessageIcon::Warning, MessageButton::Yes | MessageButton::No, MessageButton::No};
// Asked before one contact, visit or appointment row is deleted, as singleRowDeletes checks for
// each of them.
const Message kRecordDeleteQuestion{
    u"询问"_s, u"您确定要删除这条记录吗？"_s, MessageIcon::Question, MessageButton::Yes | MessageButton::No};
// Expected as the second prompt when the grid a delete works on has no row; deleteOnAnEmptyGrid
// pins down only this last prompt.
const Message kNothingToDelete{u"错误"_s, u"没有发现可删除的记录"_s, MessageIcon::Warning};

// Flattens a menu into one string per action so a whole menu can be compared at once: a separator
// becomes "-", a shortcut is appended after a space and the default action gets " *", so a default
// 编辑 with Ctrl+E reads "编辑 Ctrl+E *".
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions()) {
        QString text = a->isSeparator() ? u"-"_s : a->text();
        if (!a->shortcut().isEmpty())
            text += u" "_s + a->shortcut().toString();
        if (menu->defaultAction() == a)
            text += u" *"_s;
        texts << text;
    }
    return texts;
}

} // namespace

// The client list: its grids and menus, the deletes of clients and of their
// records, the home page and e-mail commands, and the reset of a search.
class TestClientList : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientsFixture> m_app;
    // Borrowed from the fixture that opened the window, so it is valid only while m_app lives and
    // is cleared before m_app is reset.
    TClientListForm *m_list = nullptr;

private slots:
    // Adds one global data row per backend, so every test below runs against each backend in turn.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<ClientsFixture>(backend);
        m_list = m_app->openClientList();
        QVERIFY(m_list);
        // Clearing the prompts here makes every prompt count in the tests start at zero, whatever
        // opening the list showed.
        m_app->prompt.clear();
    }
    void cleanup()
    {
        m_list = nullptr;
        m_app.reset();
    }

    void gridsAndMenus()
    {
        QCOMPARE(m_list->windowTitle(), u"客户列表"_s);
        // The list must open as a maximized child window of the main window.
        QVERIFY(m_app->app().main->childWindowOf(&TClientListForm::staticMetaObject)->isMaximized());
        QStringList captions;
        for (int i = 0; i < m_list->clientGrid->columnCount(); ++i)
            captions << m_list->clientGrid->column(i).caption();
        QCOMPARE(captions, (QStringList{u"代号"_s, u"公司名称"_s, u"客户等级"_s, u"客户类型"_s, u"联系地址"_s, u"邮编"_s,
                                        u"地区"_s, u"联系电话"_s, u"传真"_s, u"电子邮件"_s, u"主页"_s}));
        QVERIFY(m_list->clientGrid->isReadOnly());
        QCOMPARE(m_list->clientGrid->toolTip(), u"点击右键弹出编辑菜单"_s);
        QCOMPARE(menuTexts(m_list->clientMenu),
                 (QStringList{u"新增 Ctrl+A"_s, u"编辑 Ctrl+E *"_s, u"删除 Del"_s, u"-"_s, u"刷新 F5"_s, u"-"_s,
                              u"复位"_s, u"-"_s, u"公司主页"_s, u"发电子邮件"_s, u"-"_s, u"打印客户资料"_s}));
        QCOMPARE(menuTexts(m_list->contactMenu),
                 (QStringList{u"新增"_s, u"编辑 *"_s, u"删除"_s, u"-"_s, u"刷新"_s, u"-"_s, u"发电子邮件"_s, u"-"_s,
                              u"打印联系人资料"_s}));
        QStringList tabs;
        for (int i = 0; i < m_list->lowerPages->count(); ++i)
            tabs << m_list->lowerPages->tabText(i);
        QCOMPARE(tabs, (QStringList{u"联系人资料"_s, u"拜访记录"_s, u"销售记录"_s, u"预约"_s, u"客户公司概况"_s}));
        QCOMPARE(m_list->lowerPages->currentIndex(), 0);
        // Sorted by code, then name.
        QCOMPARE(DM1->ADODataSet1->fieldByName(u"ID"_s).asString(), u"K2"_s);
        DM1->ADODataSet1->first();
        QCOMPARE(DM1->ADODataSet1->fieldByName(u"ID"_s).asString(), u"K1"_s);
        // The detail grids follow the client.
        QCOMPARE(DM1->ADODataSet2->recordCount(), 1);
        DM1->ADODataSet1->next();
        // K2 has two contacts and two ADODataSet6 rows against K1's one contact, so these counts
        // change only if the details are re-read on moving.
        QCOMPARE(DM1->ADODataSet2->recordCount(), 2);
        QCOMPARE(DM1->ADODataSet6->recordCount(), 2);
    }

    void clientDeleteRemovesEverythingOfThatClient()
    {
        // B's counts are taken first to show that deleting A touches nothing of the other client.
        const QList<int> before = m_app->relatedCounts(ClientsFixture::B);
        m_app->prompt.answer(MessageButton::Yes);
        // Code 3 is the client delete, as the data rows of answeringNoChangesNothing label it; it
        // acts on the current client K2, which is A.
        m_list->EditClient(3);
        QCOMPARE(m_app->prompt.shown(), QList<Message>{kClientDeleteQuestion});
        QCOMPARE(m_app->relatedCounts(ClientsFixture::A), (QList<int>{0, 0, 0, 0, 0}));
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"ClientData\" WHERE \"CoName\" = :n"_s,
                                    {{u"n"_s, ClientsFixture::A}}).toInt(), 0);
        QCOMPARE(m_app->relatedCounts(ClientsFixture::B), before);
        // Only B is left, and the contact dataset now shows B's single contact.
        QCOMPARE(DM1->ADODataSet1->recordCount(), 1);
        QCOMPARE(DM1->ADODataSet1->fieldByName(u"CoName"_s).asString(), ClientsFixture::B);
        QCOMPARE(DM1->ADODataSet2->recordCount(), 1);
    }

    // Codes 3, 7, 11, 15 and 19 are the deletes of the client and of each detail grid, as the row
    // names say.
    void answeringNoChangesNothing_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("client") << 3;
        QTest::newRow("contact") << 7;
        QTest::newRow("visit") << 11;
        QTest::newRow("order") << 15;
        QTest::newRow("appointment") << 19;
    }
    void answeringNoChangesNothing()
    {
        QFETCH(int, code);
        const QList<int> before = m_app->relatedCounts(ClientsFixture::A);
        m_app->prompt.answer(MessageButton::No);
        m_list->EditClient(code);
        // Only the question is shown; answering No ends the command before any write or further
        // prompt.
        QCOMPARE(m_app->prompt.count(), 1);
        QCOMPARE(m_app->relatedCounts(ClientsFixture::A), before);
        // Both clients remain in the table.
        QCOMPARE(m_app->db().count(u"ClientData"_s), 2);
    }

    // Another workstation deleted or changed the client after this one read
    // it: the delete fails as a whole, with the dataset's text in the standard
    // box. Nothing of theirs is lost and no related row is left without its client.
    void staleClientDeleteFails_data()
    {
        QTest::addColumn<QStringList>("theirStatements");
        QTest::addColumn<QString>("theirName"); // the client's name afterwards, empty when deleted
        QTest::newRow("deleted") << QStringList{u"DELETE FROM \"ClientData\" WHERE \"ID\" = 'K2'"_s} << u""_s;
        QTest::newRow("phone changed")
            << QStringList{u"UPDATE \"ClientData\" SET \"TEL\" = '010-6666' WHERE \"ID\" = 'K2'"_s}
            << ClientsFixture::A;
        // Renames A to 华信集团 in the client table and in every table that refers to a client by
        // name, all in one committed transaction.
        QStringList rename;
        for (const char *table : {"ProductSell", "SellDetail", "LinkMan", "ClientVisit", "ClientBespeak", "ClientData"}) {
            // ClientData names its clients in CoName; the related tables point at them through
            // ClientName.
            const QString column = qstrcmp(table, "ClientData") == 0 ? u"CoName"_s : u"ClientName"_s;
            rename << u"UPDATE %1 SET %2 = '华信集团' WHERE %2 = '%3'"_s.arg(
                data::Dialect::quote(QString::fromLatin1(table)), data::Dialect::quote(column), ClientsFixture::A);
        }
        QTest::newRow("renamed with its records") << rename << u"华信集团"_s;
    }
    void staleClientDeleteFails()
    {
        QFETCH(QStringList, theirStatements);
        QFETCH(QString, theirName);
        const QList<int> before = m_app->relatedCounts(ClientsFixture::A);
        // A second connection acts as the other workstation; its change is committed before the
        // delete, so this window's datasets still hold the old row.
        auto other = m_app->db().connect();
        {
            data::Transaction transaction(*other);
            for (const QString &statement : theirStatements)
                other->exec(statement).finish();
            transaction.commit();
        }
        m_app->prompt.answer(MessageButton::Yes);
        guarded([this] { m_list->EditClient(3); });
        // The delete question, then the stale-row error titled with the application title, and
        // nothing after it.
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{kClientDeleteQuestion,
                                 Message{applicationTitle(), u"无法删除这条记录：它已经被其他用户修改或删除。请刷新数据后再试。"_s,
                                         MessageIcon::Error}}));
        // The failed delete leaves the list as it was, with both clients shown.
        QCOMPARE(DM1->ADODataSet1->recordCount(), 2);
        // When their change was a delete, only the related counts under A are compared, since no
        // client row of theirs remains.
        if (theirName.isEmpty()) {
            QCOMPARE(m_app->relatedCounts(ClientsFixture::A), before);
            return;
        }
        // Their related rows are now under theirName with the counts A had before, so the failed
        // delete removed none of them.
        QCOMPARE(m_app->relatedCounts(theirName), before);
        // In the phone row K2 must carry their new number; in the rename row no statement touches
        // TEL, so K2's phone keeps its empty value.
        QCOMPARE(m_app->db().scalar(u"SELECT \"TEL\" FROM \"ClientData\" WHERE \"ID\" = 'K2'"_s).toString(),
                 theirName == ClientsFixture::A ? u"010-6666"_s : QString());
        // Every related row still belongs to a client.
        for (const char *table : {"LinkMan", "ClientVisit", "ProductSell", "ClientBespeak", "SellDetail"})
            QCOMPARE(m_app->db()
                         .scalar(u"SELECT COUNT(*) FROM %1 WHERE \"ClientName\" NOT IN (SELECT \"CoName\" FROM \"ClientData\")"_s
                                     .arg(data::Dialect::quote(QString::fromLatin1(table))))
                         .toInt(),
                     0);
    }

    // A database from before names were unique may hold two clients of one
    // name, who share their related rows: deleting one keeps them for the other.
    void deletingOneOfTwoClientsOfOneNameKeepsTheirRecords()
    {
        // Dropping the unique index on CoName lets a second client K0 take A's name.
        m_app->db().exec(u"DROP INDEX \"ux_ClientData_CoName\""_s);
        m_app->db().exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES ('K0', :a)"_s,
                         {{u"a"_s, ClientsFixture::A}});
        // refreshAll reloads the list so it holds K0, which locate then makes current.
        m_app->app().main->refreshAll();
        QVERIFY(DM1->ADODataSet1->locate(u"ID"_s, u"K0"_s));
        const QList<int> before = m_app->relatedCounts(ClientsFixture::A);
        m_app->prompt.answer(MessageButton::Yes);
        // Deleting K0 asks, then explains with an information box that the rows shared by name
        // were kept.
        m_list->EditClient(3);
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{kClientDeleteQuestion,
                                 Message{u"提示"_s,
                                         u"该客户已删除。另一个客户也使用公司名称“北京华信科技有限公司”，与这个名称相关的联系人、"
                                         "拜访记录、销售记录和预约记录同时属于那个客户，因此都已保留。"_s,
                                         MessageIcon::Information}}));
        QCOMPARE(m_app->relatedCounts(ClientsFixture::A), before);
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"ClientData\" WHERE \"ID\" = 'K0'"_s).toInt(), 0);
        QCOMPARE(m_app->db().count(u"ClientData"_s), 2);
        // The other is now the only client of that name: its delete takes its records.
        QVERIFY(DM1->ADODataSet1->locate(u"ID"_s, u"K2"_s));
        // Clearing the prompts makes the count below cover the second delete alone.
        m_app->prompt.clear();
        m_app->prompt.answer(MessageButton::Yes);
        m_list->EditClient(3);
        // Only the question: with a single client of that name left, no note about shared rows is
        // shown.
        QCOMPARE(m_app->prompt.count(), 1);
        QCOMPARE(m_app->relatedCounts(ClientsFixture::A), (QList<int>{0, 0, 0, 0, 0}));
    }

    void deleteOnAnEmptyGrid_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::newRow("client") << 3 << "ClientData";
        QTest::newRow("contact") << 7 << "LinkMan";
        QTest::newRow("order") << 15 << "ProductSell";
    }
    void deleteOnAnEmptyGrid()
    {
        QFETCH(int, code);
        QFETCH(QString, table);
        // Empties the table behind the grid and reloads, so the command finds no row to delete.
        m_app->db().exec(u"DELETE FROM "_s + data::Dialect::quote(table));
        m_app->app().main->refreshAll();
        m_app->prompt.answer(MessageButton::Yes);
        m_list->EditClient(code);
        // Two prompts are expected, and only the last is pinned down as kNothingToDelete.
        QCOMPARE(m_app->prompt.count(), 2);
        QCOMPARE(m_app->prompt.shown().last(), kNothingToDelete);
    }

    void singleRowDeletes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        // Rows A keeps in that table afterwards: one row goes per delete, so A starts with two
        // contacts, one visit and one appointment.
        QTest::addColumn<int>("left");
        QTest::newRow("contact") << 7 << "LinkMan" << 1;
        QTest::newRow("visit") << 11 << "ClientVisit" << 0;
        QTest::newRow("appointment") << 19 << "ClientBespeak" << 0;
    }
    void singleRowDeletes()
    {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(int, left);
        m_app->prompt.answer(MessageButton::Yes);
        // Each code deletes the current row of its detail grid after kRecordDeleteQuestion.
        m_list->EditClient(code);
        QCOMPARE(m_app->prompt.shown(), QList<Message>{kRecordDeleteQuestion});
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM %1 WHERE \"ClientName\" = :n"_s.arg(data::Dialect::quote(table)),
                                    {{u"n"_s, ClientsFixture::A}}).toInt(),
                 left);
        // The list datasets of the other windows follow.
        if (code == 7)
            QCOMPARE(DM1->LinkManList->recordCount(), 2);
    }

    void singleRowDeleteOfARowAlreadyGone()
    {
        // The visits vanish from the database while the open dataset still shows them, so the
        // delete of the row shown finds nothing and warns as the second prompt.
        m_app->db().exec(u"DELETE FROM \"ClientVisit\""_s);
        m_app->prompt.answer(MessageButton::Yes);
        m_list->EditClient(11);
        QCOMPARE(m_app->prompt.count(), 2);
        QCOMPARE(m_app->prompt.shown().last(),
                 (Message{u"警告"_s, u"记录删除失败，可能在此之前已经被删除或更改过，请刷新数据库。"_s, MessageIcon::Warning}));
    }

    // An order goes with its lines; the client's other order keeps its own.
    void orderDeleteTakesItsLines()
    {
        // Makes order XS20261201001 current; the client's other order XS20261201002 has one line
        // that must survive.
        QVERIFY(DM1->ADODataSet6->locate(u"OrderFormID"_s, u"XS20261201001"_s));
        m_app->prompt.answer(MessageButton::Yes);
        m_list->EditClient(15);
        // The order delete asks with its own wording about its lines instead of
        // kRecordDeleteQuestion, and asks only once.
        QCOMPARE(m_app->prompt.shown().first().text,
                 u"删除本条销售记录将会使与之相关的具体销售信息被删除，您确定要这么做吗？"_s);
        QCOMPARE(m_app->prompt.count(), 1);
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"SellDetail\" WHERE \"OrderFormID\" = 'XS20261201001'"_s)
                     .toInt(),
                 0);
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"SellDetail\" WHERE \"OrderFormID\" = 'XS20261201002'"_s)
                     .toInt(),
                 1);
        QCOMPARE(m_app->db().count(u"ProductSell"_s), 2);
        // The order list dataset used by other windows is reloaded to the same two orders as the
        // table.
        QCOMPARE(DM1->SellList->recordCount(), 2);
    }

    void appointmentDeleteRefreshesTheAgenda()
    {
        // Moves every appointment to today by the fixture clock, so both count in the agenda.
        m_app->db().exec(u"UPDATE \"ClientBespeak\" SET \"Dates\" = :d"_s, {{u"d"_s, m_app->clock.now().date()}});
        // ShowCalendar builds the agenda entries in RzGroup6; the first entry holds the count of
        // today's contacts.
        m_app->app().main->ShowCalendar();
        QCOMPARE(m_app->app().main->RzGroup6->entries().first()->text(), u"今天有 2 个联系客户"_s);
        m_app->prompt.answer(MessageButton::Yes);
        m_list->EditClient(19);
        // The delete rebuilds the agenda by itself, without another ShowCalendar call.
        QCOMPARE(m_app->app().main->RzGroup6->entries().first()->text(), u"今天有 1 个联系客户"_s);
    }

    // The agenda names clients: a deleted one leaves it at once.
    void agendaLosesADeletedClient()
    {
        m_app->app().main->ShowCalendar();
        // The second entry lists A as the first client, numbered with 、.
        QCOMPARE(m_app->app().main->RzGroup6->entries().value(1)->text(), u"1、"_s + ClientsFixture::A);
        m_app->prompt.answer(MessageButton::Yes);
        m_list->EditClient(3);
        QStringList entries;
        for (QPushButton *entry : m_app->app().main->RzGroup6->entries())
            entries << entry->text();
        // With A gone no appointment of today remains, so the agenda holds only its empty-day
        // entry.
        QCOMPARE(entries, QStringList{u"今天没有事务安排"_s});
    }

    // When the desktop has no program for a link, a box says so and names it.
    void aLinkNothingOpensIsSaidSo()
    {
        // The fixture shell reports failure; the link is still recorded as asked for.
        m_app->shell.succeed = false;
        // Code 100 is the home page command, as homePageAndMail_data labels it.
        m_list->SendEMailorWeb(100);
        QCOMPARE(m_app->shell.opened, QStringList{u"http://www.huaxin.com.cn"_s});
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{Message{u"提示"_s, u"无法打开“http://www.huaxin.com.cn”：系统中没有可以打开它的程序。"_s,
                                         MessageIcon::Warning}}));
    }

    void homePageAndMail_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("message");
        QTest::newRow("home page") << ClientsFixture::A << 100 << "http://www.huaxin.com.cn" << "";
        QTest::newRow("no home page") << ClientsFixture::B << 100 << "" << "该公司没有主页信息！";
        QTest::newRow("client mail") << ClientsFixture::A << 101 << "mailto:sales@huaxin.com.cn" << "";
        QTest::newRow("no client mail") << ClientsFixture::B << 101 << "" << "没有该公司的电子邮件信息！";
        QTest::newRow("contact mail") << ClientsFixture::A << 102 << "mailto:wangwei@huaxin.com.cn" << "";
        QTest::newRow("no contact mail") << ClientsFixture::B << 102 << "" << "没有该联系人的电子邮件信息！";
    }
    void homePageAndMail()
    {
        QFETCH(QString, client);
        QFETCH(int, code);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        QVERIFY(DM1->ADODataSet1->locate(u"CoName"_s, client));
        // For A's contact mail the contact 王伟 is made current first, since code 102 works on the
        // current contact.
        if (code == 102 && client == ClientsFixture::A)
            QVERIFY(DM1->ADODataSet2->locate(u"LinkManID"_s, u"王伟"_s));
        m_list->SendEMailorWeb(code);
        // When nothing is opened the recorded list must be empty, not a list holding an empty
        // string.
        QCOMPARE(m_app->shell.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
        if (message.isEmpty())
            QCOMPARE(m_app->prompt.count(), 0);
        else
            QCOMPARE(m_app->prompt.shown(), (QList<Message>{Message{u"提示"_s, message, MessageIcon::Information}}));
    }

    // After a search narrowed the clients, "刷新" keeps the narrowing and "复位" ends it.
    void refreshKeepsASearchAndResetEndsIt()
    {
        data::Dataset *clients = DM1->ADODataSet1;
        // Reopening the clients dataset with a query for K1 alone gives it the narrowed state a
        // search leaves.
        clients->close();
        clients->setCommandText(u"select * from \"ClientData\" where \"ID\" = 'K1'"_s);
        clients->open();
        QCOMPARE(clients->recordCount(), 1);
        // Code 4 reloads and keeps the narrowed query, one row; code 32 brings back both clients;
        // neither shows a prompt.
        m_list->EditClient(4);
        QCOMPARE(clients->recordCount(), 1);
        m_list->EditClient(32);
        QCOMPARE(clients->recordCount(), 2);
        QCOMPARE(m_app->prompt.count(), 0);
    }

    void lowerPartTakesHalfTheHeightLessThirty()
    {
        m_app->expectLogin(u"admin"_s, {u""_s});
        m_app->app().main->resize(1100, 900);
        m_app->app().main->show();
        QApplication::processEvents();
        QMdiSubWindow *window = m_app->app().main->childWindowOf(&TClientListForm::staticMetaObject);
        window->showNormal();
        // The frame's extra height is added back so the list itself gets exactly 600 pixels.
        window->resize(800, 600 + (window->height() - m_list->height()));
        QApplication::processEvents();
        QCOMPARE(m_list->height(), 600);
        // Half of 600 less 30 gives 270 for the lower tab pages.
        QCOMPARE(m_list->lowerPages->height(), 270);
    }

    void editCommandsOpenTheClientEditor()
    {
        // Code 2 opens the editor on the current client; the dialog is rejected at once and
        // modals.shown records its name.
        m_app->modals.expect([](QDialog *dialog) { dialog->reject(); });
        m_list->EditClient(2);
        QCOMPARE(m_app->modals.shown, QStringList{u"EditClientForm"_s});
        // A new client's row is appended for the editor, and dropped when it closes untouched.
        m_app->modals.expect([](QDialog *dialog) {
            QCOMPARE(DM1->ADODataSet1->state(), data::DatasetState::Insert);
            dialog->reject();
        });
        // Code 1 is the new-client command: the appended row leaves the dataset in Insert while
        // the dialog is up, and rejecting it returns to Browse with still two clients in the
        // table.
        m_list->EditClient(1);
        QCOMPARE(DM1->ADODataSet1->state(), data::DatasetState::Browse);
        QCOMPARE(m_app->db().count(u"ClientData"_s), 2);
    }

    void snapshot()
    {
        // Runs only when CRM_SNAPSHOT_DIR is set; a non-empty result from saveSnapshot counts as a
        // saved picture.
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the pictures");
        m_app->app().main->resize(1100, 700);
        m_app->expectLogin(u"admin"_s, {u""_s});
        m_app->app().main->show();
        QApplication::processEvents();
        QVERIFY(!saveSnapshot(m_app->app().main.get(), u"client-list"_s).isEmpty());
        // Tab 2 is 销售记录 in the tab list checked by gridsAndMenus.
        m_list->lowerPages->setCurrentIndex(2);
        QVERIFY(!saveSnapshot(m_app->app().main.get(), u"client-list-orders"_s).isEmpty());
    }
};

LUMORA_TEST_CLASS(TestClientList)

#include "tst_clientlist.moc"
