/*
 * Tests the contact list window and the contact editor against the rows ClientsFixture seeds, once
 * for each backend row. init adds contacts with awkward names and titles, opens the list window
 * and clears the recorded boxes. Each test then drives the widgets as a user would and checks
 * three things: the boxes recorded by prompt, the database through db(), and the datasets under
 * DM1. Dialog behaviour is scripted with modals.expect callbacks, which run while the modal dialog
 * is open. Box answers and file answers are queued before the action that needs them, so
 * expectations must be set before the command runs.
 */
#include "ClientList.h"
#include "ClientsFixture.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBNavigator.h"
#include "DM.h"
#include "DataGrid.h"
#include "EditClient.h"
#include "EditLinkmanForm1.h"
#include "GridView.h"
#include "GroupingModel.h"
#include "GuiDoubles.h"
#include "LinkManlist.h"
#include "ListStatus.h"
#include "Main.h"
#include "TestMain.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using data::Dataset;

namespace {

// Exact texts of the boxes that several tests compare against prompt.shown(). A different wording
// in the application makes those comparisons fail.
const QString kNothingChosen = u"请输入完整的搜索信息后再试！"_s;
const QString kBadDate = u"您输入的日期格式不正确，请按照“2008-01-01”的格式重新输入！"_s;
const QString kSearchFailed = u"搜索联系人记录失败，请检查所输入的关键词是否正确！"_s;
const QString kCloseQuestion = u"您确定要放弃对联系人资料的修改吗？"_s;

// Reads LinkManID from every record and sorts the result, so comparisons do not depend on the
// dataset's order. An empty dataset gives an empty list.
QStringList namesOf(Dataset *d)
{
    QStringList names;
    for (int r = 0; r < d->recordCount(); ++r)
        names << d->valueAt(r, d->columnIndex(u"LinkManID"_s)).toString();
    names.sort();
    return names;
}

} // namespace

// The contact list and the contact editor: the keyword search, the detail
// command, saving, the close question, the job titles kept in Sort, the
// client list's and the client editor's ways to the editor, and vCard files.
class TestContacts : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientsFixture> m_app;
    // Set in init to the list form inside the MDI subwindow. It is reassigned whenever the window
    // is reopened.
    TLinkManForm *m_list = nullptr;
    // The shared EditLinkmanForm instance. Tests change its widgets from inside modals.expect
    // callbacks while it is shown modally.
    TEditLinkmanForm *m_editor = nullptr;

    // The six contacts after init, written in the order QStringList::sort gives (by code point:
    // the ASCII name first, then 刘 < 张 < 李 < 王 < 赵). This lets the list compare directly with
    // namesOf.
    QStringList allContacts() const
    {
        return {u"O'Neil 100%_\\"_s, u"刘　洋"_s, u"张敏"_s, u"李娜"_s, u"王伟"_s, u"赵强"_s};
    }

    // Chooses field and operator as the user does and runs the search.
    void search(const QString &field, const QString &op, const QString &keyword)
    {
        // Each setCurrentIndex is followed by a direct call to the change handler, as a user's
        // choice would trigger. findText gives -1 when no item matches, so an empty op leaves the
        // operator box with nothing chosen.
        KeywordSearchBar *bar = m_list->searchBar;
        bar->KeyList->setCurrentIndex(bar->KeyList->findText(field));
        bar->KeyListChange();
        bar->List->setCurrentIndex(bar->List->findText(op));
        bar->ListChange();
        bar->Key->setText(keyword);
        QTest::mouseClick(bar->RzBitBtn1, Qt::LeftButton);
    }

    void selectContact(const QString &name)
    {
        // Makes the named contact the current record of LinkManList, which the list's commands act
        // on.
        QVERIFY(DM1->LinkManList->locate(u"LinkManID"_s, name));
    }

private slots:
    // Adds global data rows through addBackendRows, so Qt runs every test below once per row.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<ClientsFixture>(backend);
        TestDatabase &d = m_app->db();
        // 王伟 becomes the only contact with a department and the birthday 2008-01-01. The
        // department and birthday rows of keywordSearch depend on this.
        d.exec(u"UPDATE \"LinkMan\" SET \"Duty\" = '经理', \"Branch\" = '销售部', \"Birthday\" = :b WHERE \"LinkManID\" = '王伟'"_s,
               {{u"b"_s, QDate(2008, 1, 1)}});
        // Branch is set to an empty string, not NULL. The "empty department" row still expects 李娜
        // to be found by 是空.
        d.exec(u"UPDATE \"LinkMan\" SET \"Duty\" = '总经理', \"Branch\" = '' WHERE \"LinkManID\" = '李娜'"_s);
        // Adds three contacts under client B. 赵强's title contains 经理. The other two names hold a
        // quote, percent, underscore and backslash, or a full-width space. The awkward name is
        // bound as :q, so the statement needs no escaping.
        d.exec(u"INSERT INTO \"LinkMan\" (\"ClientName\", \"LinkManID\", \"Duty\", \"Birthday\") VALUES "
               "(:b, '赵强', '经理助理', :d), (:b, :q, NULL, NULL), (:b, '刘　洋', NULL, NULL)"_s,
               {{u"b"_s, ClientsFixture::B}, {u"d"_s, QDate(1990, 5, 6)}, {u"q"_s, u"O'Neil 100%_\\"_s}});
        // Re-reads the datasets so the window opened next shows the rows changed above.
        m_app->app().main->refreshAll();
        m_app->app().main->ShowWindows(62);
        // childWindowOf finds the MDI subwindow, and widget() gives the form inside it.
        // qobject_cast yields null if the type differs, which the next line rejects.
        m_list = qobject_cast<TLinkManForm *>(m_app->app().main->childWindowOf(&TLinkManForm::staticMetaObject)->widget());
        QVERIFY(m_list);
        m_editor = EditLinkmanForm;
        // Drops any boxes recorded while the app and window were set up, so tests see only their
        // own.
        m_app->prompt.clear();
    }
    void cleanup()
    {
        // m_list is cleared before the fixture is reset, because the window belongs to the app
        // being destroyed.
        m_list = nullptr;
        m_app.reset();
    }

    void windowAndGrid()
    {
        QCOMPARE(m_list->windowTitle(), u"联系人列表"_s);
        QVERIFY(m_app->app().main->childWindowOf(&TLinkManForm::staticMetaObject)->isMaximized());
        QStringList captions;
        for (int i = 0; i < m_list->grid->columnCount(); ++i) {
            if (m_list->grid->column(i).isVisible())
                captions << m_list->grid->column(i).caption();
        }
        QCOMPARE(captions, (QStringList{u"所属公司"_s, u"主联系人"_s, u"职务"_s, u"部门"_s, u"电子邮件"_s, u"家庭地址"_s,
                                        u"办公电话"_s, u"手机"_s, u"家庭电话"_s, u"传真"_s, u"生日"_s}));
        // The grid groups by LinkManID, so the six contacts give six groups.
        QCOMPARE(m_list->grid->groupField(), u"LinkManID"_s);
        // One group a contact, every group open, and the list's current row selected.
        const GroupingModel *model = m_list->grid->model();
        QCOMPARE(model->groupCount(), allContacts().size());
        for (int g = 0; g < model->groupCount(); ++g)
            QVERIFY(m_list->grid->view()->isExpanded(model->groupIndex(g)));
        QVERIFY(m_list->grid->currentPosition() >= 0);
        // The grid's current row follows the dataset cursor of LinkManList.
        QCOMPARE(m_list->grid->currentPosition(), DM1->LinkManList->recNo());
        QStringList menu;
        // Separators are recorded as "-", so the expected menu below shows where they fall.
        for (QAction *a : m_list->menu->actions())
            menu << (a->isSeparator() ? u"-"_s : a->text());
        // Only the first seven entries are checked. The default action is the detail command, as
        // the double-click test relies on.
        QCOMPARE(menu.mid(0, 7), (QStringList{u"显示详情"_s, u"-"_s, u"过滤显示"_s, u"-"_s, u"刷新"_s, u"-"_s,
                                              u"打印联系人列表"_s}));
        QCOMPARE(m_list->menu->defaultAction()->text(), u"显示详情"_s);
        // Both search combos start with nothing chosen (-1), so the user must pick a field and an
        // operator before searching.
        QCOMPARE(m_list->searchBar->KeyList->currentIndex(), -1);
        QCOMPARE(m_list->searchBar->List->currentIndex(), -1);
        QCOMPARE(namesOf(DM1->LinkManList), allContacts());
    }

    // The keyword search: its conditions, its messages, and keywords that hold
    // the statement's own characters, found literally.
    void keywordSearch_data()
    {
        // In each row, caption and message are empty when no box is expected. A non-empty caption
        // means the first box shown must have exactly that caption and text.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("found"); // empty: the list shows every contact afterwards
        QTest::addColumn<QString>("caption");   // of the box shown, if any
        QTest::addColumn<QString>("message");
        // 是空 treats NULL and '' alike. Every contact except 王伟 is found, including 李娜, whose
        // Branch is ''.
        QTest::newRow("empty department") << u"部门"_s << u"是空"_s << u""_s
                                          << QStringList{u"O'Neil 100%_\\"_s, u"刘　洋"_s, u"张敏"_s, u"李娜"_s, u"赵强"_s}
                                          << u""_s << u""_s;
        QTest::newRow("department given") << u"部门"_s << u"非空"_s << u""_s << QStringList{u"王伟"_s} << u""_s << u""_s;
        QTest::newRow("title equal") << u"职务"_s << u"等于"_s << u"经理"_s << QStringList{u"王伟"_s} << u""_s << u""_s;
        // 近似于 matches a substring. 经理 finds 经理 (王伟), 总经理 (李娜) and 经理助理 (赵强).
        QTest::newRow("title like") << u"职务"_s << u"近似于"_s << u"经理"_s
                                    << QStringList{u"李娜"_s, u"王伟"_s, u"赵强"_s} << u""_s << u""_s;
        // For a birthday, 近似于 still finds only the exact day, so the operator makes no difference
        // for dates.
        QTest::newRow("birthday, any operator") << u"生日"_s << u"近似于"_s << u"2008-01-01"_s << QStringList{u"王伟"_s}
                                                << u""_s << u""_s;
        // 2008-1-1 is read as the same date as 2008-01-01.
        QTest::newRow("birthday without zeros") << u"生日"_s << u"等于"_s << u"2008-1-1"_s << QStringList{u"王伟"_s}
                                                << u""_s << u""_s;
        // Month 13 cannot be read. The bad-date box is shown and the list keeps every contact.
        QTest::newRow("unreadable birthday") << u"生日"_s << u"等于"_s << u"2008-13-01"_s << QStringList{} << u"错误"_s
                                             << kBadDate;
        // 是空 on 生日 leaves the keyword empty. The date check refuses that with the same bad-date
        // box.
        QTest::newRow("birthday with the box off") << u"生日"_s << u"是空"_s << u""_s << QStringList{} << u"错误"_s
                                                   << kBadDate;
        QTest::newRow("nothing found") << u"联系人"_s << u"等于"_s << u"无名氏"_s << QStringList{} << u"信息"_s
                                       << u"没有找到任何关于“无名氏”的联系人记录，请点击确定返回！"_s;
        // The keyword begins with the quote and ends with the backslash. It finds the one contact
        // holding them, so neither character breaks the statement or acts as an escape.
        QTest::newRow("quote percent underscore backslash")
            << u"联系人"_s << u"近似于"_s << u"'Neil 100%_\\"_s << QStringList{u"O'Neil 100%_\\"_s} << u""_s << u""_s;
        // A lone % finds only the contact whose name holds a percent sign, not every row. The
        // wildcard is matched literally.
        QTest::newRow("percent alone") << u"联系人"_s << u"近似于"_s << u"%"_s << QStringList{u"O'Neil 100%_\\"_s}
                                       << u""_s << u""_s;
        QTest::newRow("full-width space") << u"联系人"_s << u"近似于"_s << u"　"_s << QStringList{u"刘　洋"_s} << u""_s
                                          << u""_s;
        // With no operator, or with no keyword, the search does not run and kNothingChosen is
        // shown.
        QTest::newRow("no operator") << u"联系人"_s << u""_s << u"王"_s << QStringList{} << u"提示"_s << kNothingChosen;
        QTest::newRow("no keyword") << u"联系人"_s << u"等于"_s << u""_s << QStringList{} << u"提示"_s << kNothingChosen;
    }
    // A failed or refused search leaves the list showing every contact. That is why an empty found
    // list in the data stands for allContacts().
    void keywordSearch()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, keyword);
        QFETCH(QStringList, found);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        search(field, op, keyword);
        if (caption.isEmpty())
            QCOMPARE(m_app->prompt.shown(), QList<Message>{});
        else
            QCOMPARE(m_app->prompt.shown().value(0).caption + m_app->prompt.shown().value(0).text, caption + message);
        QCOMPARE(namesOf(DM1->LinkManList), found.isEmpty() ? allContacts() : found);
    }

    // A caption without its Transforms row has no column: the search fails
    // with its box and the list shows every contact.
    void captionWithoutItsColumnFails()
    {
        // Rebuilds TransformTable from its own columns and rows, leaving out every row whose
        // column 1 is 传真. The caption 传真 then has no column to map to.
        QList<data::DatasetColumn> columns;
        for (int c = 0; c < DM1->TransformTable->columnCount(); ++c)
            columns << DM1->TransformTable->column(c);
        QList<QVariantList> rows;
        for (int r = 0; r < DM1->TransformTable->recordCount(); ++r) {
            if (DM1->TransformTable->valueAt(r, 1).toString() == u"传真"_s)
                continue;
            QVariantList row;
            for (int c = 0; c < columns.size(); ++c)
                row << DM1->TransformTable->valueAt(r, c);
            rows << row;
        }
        DM1->TransformTable->loadRecords(columns, rows);
        // A caption whose row remains still searches normally: 职务 等于 经理 finds 王伟 alone.
        search(u"职务"_s, u"等于"_s, u"经理"_s);
        QCOMPARE(DM1->LinkManList->recordCount(), 1);
        // Searching by the removed caption gives kSearchFailed. It also ends the earlier
        // narrowing, so all six contacts show again.
        search(u"传真"_s, u"等于"_s, u"010"_s);
        QCOMPARE(m_app->prompt.shown(), (QList<Message>{Message{u"错误"_s, kSearchFailed, MessageIcon::Error}}));
        QCOMPARE(namesOf(DM1->LinkManList), allContacts());
    }

    // Enter in the keyword box searches; the narrowing outlives the window,
    // "刷新" keeps it with fresh data, "复位" ends it.
    void searchStaysUntilReset()
    {
        // Here the combos are set without calling their handlers, and Return in the keyword box
        // starts the search.
        KeywordSearchBar *bar = m_list->searchBar;
        bar->KeyList->setCurrentIndex(bar->KeyList->findText(u"职务"_s));
        bar->List->setCurrentIndex(bar->List->findText(u"近似于"_s));
        bar->Key->setText(u"经理"_s);
        QTest::keyClick(bar->Key, Qt::Key_Return);
        QCOMPARE(namesOf(DM1->LinkManList), (QStringList{u"李娜"_s, u"王伟"_s, u"赵强"_s}));
        // The status bar names the condition and the count of the filtered list.
        QCOMPARE(m_list->status->text(), u"已筛选：职务 近似于 经理 — 3 条"_s);
        m_app->app().main->childWindowOf(&TLinkManForm::staticMetaObject)->close();
        // Lets the close finish before the window is opened again.
        QApplication::processEvents();
        // Gives 张敏 a title containing 经理 behind the app's back, so it only shows once the data is
        // re-read.
        m_app->db().exec(u"UPDATE \"LinkMan\" SET \"Duty\" = '副经理' WHERE \"LinkManID\" = '张敏'"_s);
        m_app->app().main->ShowWindows(62);
        m_list = qobject_cast<TLinkManForm *>(m_app->app().main->childWindowOf(&TLinkManForm::staticMetaObject)->widget());
        // The reopened window still has three rows. The filter survived, and the stale data was
        // not read again.
        QCOMPARE(namesOf(DM1->LinkManList).size(), 3);
        m_list->runCommand(ListWindow::Refresh);
        // Refresh re-reads the data but keeps the condition, so 张敏 now matches and the count is
        // four.
        QCOMPARE(namesOf(DM1->LinkManList), (QStringList{u"张敏"_s, u"李娜"_s, u"王伟"_s, u"赵强"_s}));
        QTest::mouseClick(m_list->status->resetButton(), Qt::LeftButton);
        QCOMPARE(namesOf(DM1->LinkManList), allContacts());
        // The reset button ends the filter, and the status returns to the plain total.
        QCOMPARE(m_list->status->text(), u"共 6 条"_s);
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // The detail command opens the editor on the contact chosen, without the
    // navigator; a change saved there shows in the list at once.
    void detailOpensTheEditorOnThatContact()
    {
        selectContact(u"张敏"_s);
        bool navigatorShown = true;
        QString shownName;
        // Runs while the editor is modal. The navigator's visibility and the shown name are taken
        // then, because both change after the dialog closes. The callback then sets a phone number
        // and saves with RzBitBtn2.
        m_app->modals.expect([&](QDialog *) {
            navigatorShown = m_editor->navigator->isVisible();
            shownName = m_editor->linkManId->text();
            m_editor->mobileTel->setValue(u"13900000000"_s);
            QTest::mouseClick(m_editor->RzBitBtn2, Qt::LeftButton);
        });
        // Emitting the grid's rowDoubleClicked signal with the current row runs the same path as a
        // double-click.
        emit m_list->grid->rowDoubleClicked(DM1->LinkManList->recNo());
        QCOMPARE(m_app->modals.shown, QStringList{u"EditLinkmanForm"_s});
        QVERIFY(!navigatorShown);
        QCOMPARE(shownName, u"张敏"_s);
        // After the dialog closes, the navigator is no longer explicitly hidden. Editors opened
        // from elsewhere still get it back.
        QVERIFY(!m_editor->navigator->isHidden());
        // The client dataset was moved to B, the client of the contact being edited.
        QCOMPARE(DM1->ADODataSet1->fieldByName(u"CoName"_s).asString(), ClientsFixture::B);
        QCOMPARE(m_app->db().scalar(u"SELECT \"MobileTEL\" FROM \"LinkMan\" WHERE \"LinkManID\" = '张敏'"_s).toString(),
                 u"13900000000"_s);
        // In the list without reading it again: the current row is the contact saved.
        QCOMPARE(DM1->LinkManList->fieldByName(u"LinkManID"_s).asString(), u"张敏"_s);
        QCOMPARE(DM1->LinkManList->fieldByName(u"MobileTEL"_s).asString(), u"13900000000"_s);
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // The editor never opens on another record than the one chosen.
    void detailOpensNothingWhenTheRecordIsNotFound_data()
    {
        // true deletes the contact through a second connection. false narrows the client dataset
        // to the other client, K2.
        QTest::addColumn<bool>("deletedElsewhere"); // else the client list is narrowed to the other client
        QTest::newRow("deleted on another workstation") << true;
        QTest::newRow("client not in the narrowed client list") << false;
    }
    void detailOpensNothingWhenTheRecordIsNotFound()
    {
        QFETCH(bool, deletedElsewhere);
        selectContact(u"张敏"_s);
        if (deletedElsewhere) {
            // A separate connection deletes the row, so the app's datasets do not learn of it.
            // finish() completes the statement before continuing.
            auto other = m_app->db().connect();
            other->exec(u"DELETE FROM \"LinkMan\" WHERE \"LinkManID\" = '张敏'"_s).finish();
            DM1->ADODataSet1->locate(u"CoName"_s, ClientsFixture::B);
            // The client's contact dataset is re-read without the row, while LinkManList still
            // holds 张敏 as current.
            DM1->ADODataSet2->requery();
        } else {
            Dataset *clients = DM1->ADODataSet1;
            // The client dataset is closed, given a statement for K2 only, and reopened. Client B,
            // which 张敏 belongs to, is then absent.
            clients->close();
            clients->setCommandText(u"select * from \"ClientData\" where \"ID\" = 'K2'"_s);
            clients->open();
        }
        // Detail must find the contact through the client datasets. When it cannot, it shows the
        // warning instead of opening the editor on another record.
        m_list->runCommand(ListWindow::Detail);
        QCOMPARE(m_app->modals.shown, QStringList{});
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{Message{u"提示"_s, u"记录已被删除或不在当前客户列表中，请刷新后再试。"_s,
                                         MessageIcon::Warning}}));
    }

    void detailOnAnEmptyListOpensNothing()
    {
        m_app->db().exec(u"DELETE FROM \"LinkMan\""_s);
        // After the refresh the list has no current record. Detail then does nothing and shows no
        // box.
        m_list->runCommand(ListWindow::Refresh);
        m_list->runCommand(ListWindow::Detail);
        QCOMPARE(m_app->modals.shown, QStringList{});
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // "保存" with nothing changed writes nothing and closes; a new contact on
    // which nothing was typed asks before it is dropped.
    void saveAndCloseWithoutChanges_data()
    {
        QTest::addColumn<int>("code"); // of the client list: 5 new, 6 edit
        QTest::addColumn<bool>("asked");
        QTest::newRow("saved contact") << 6 << false;
        QTest::newRow("new contact, nothing typed") << 5 << true;
    }
    void saveAndCloseWithoutChanges()
    {
        QFETCH(int, code);
        QFETCH(bool, asked);
        TClientListForm *clients = m_app->openClientList();
        const int before = m_app->db().count(u"LinkMan"_s);
        bool closed = false;
        // Yes is queued before the click, so the close question, when asked, is answered at once.
        // Visibility is read inside the callback, while the dialog would still be up had it stayed
        // open.
        m_app->modals.expect([&](QDialog *) {
            m_app->prompt.answer(MessageButton::Yes);
            QTest::mouseClick(m_editor->RzBitBtn2, Qt::LeftButton);
            closed = !m_editor->isVisible();
        });
        clients->EditClient(code);
        QVERIFY(closed);
        QList<Message> expected;
        if (asked)
            expected << Message{u"询问"_s, kCloseQuestion, MessageIcon::Question, MessageButton::Yes | MessageButton::No};
        QCOMPARE(m_app->prompt.shown(), expected);
        QCOMPARE(m_app->db().count(u"LinkMan"_s), before);
        // Browse state shows that no pending insert or edit was left on the contacts dataset.
        QCOMPARE(DM1->ADODataSet2->state(), data::DatasetState::Browse);
    }

    // The client list's "新增" files the contact under the selected client,
    // "编辑" opens the contact selected in its grid.
    void clientListOpensTheEditorOnTheRightRow()
    {
        TClientListForm *clients = m_app->openClientList(ClientsFixture::A);
        // Selects 李娜 among the contacts of client A, which the client list shows.
        QVERIFY(DM1->ADODataSet2->locate(u"LinkManID"_s, u"李娜"_s));
        QString edited;
        m_app->modals.expect([&](QDialog *) {
            edited = m_editor->linkManId->text();
            // reject() closes without saving. Only the name seen on opening matters here.
            m_editor->reject();
        });
        clients->EditClient(6);
        QCOMPARE(edited, u"李娜"_s);
        m_app->modals.expect([&](QDialog *) {
            m_editor->linkManId->setValue(u"孙丽"_s);
            QTest::mouseClick(m_editor->RzBitBtn2, Qt::LeftButton);
        });
        // Code 5 starts a new contact under the selected client A.
        clients->EditClient(5);
        QCOMPARE(m_app->db().scalar(u"SELECT \"ClientName\" FROM \"LinkMan\" WHERE \"LinkManID\" = '孙丽'"_s).toString(),
                 ClientsFixture::A);
        // The new contact is already in LinkManList, found without a refresh.
        QVERIFY(DM1->LinkManList->locate(u"LinkManID"_s, u"孙丽"_s));
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // A contact is never filed under a name no client has: a new client is
    // written before its first contact, and one that cannot be written gets none.
    void clientEditorWritesANewClientBeforeItsContact_data()
    {
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<bool>("written");
        QTest::newRow("new client") << u"广州恒通电子有限公司"_s << true;
        QTest::newRow("new client without a name") << u""_s << false;
    }
    void clientEditorWritesANewClientBeforeItsContact()
    {
        QFETCH(QString, clientName);
        QFETCH(bool, written);
        TClientListForm *clients = m_app->openClientList();
        const int contacts = m_app->db().count(u"LinkMan"_s);
        // Runs in the client editor. It sets the ID K3 and the name, then clicks RzBitBtn3. With a
        // name, that click opens the contact editor scripted by the next expectation; without one,
        // it only shows the error box.
        m_app->modals.expect([&](QDialog *dialog) {
            auto *editor = qobject_cast<TEditClientForm *>(dialog);
            editor->RzDBEdit1->setValue(u"K3"_s);
            editor->coName->setValue(clientName);
            QTest::mouseClick(editor->RzBitBtn3, Qt::LeftButton);
            m_app->prompt.answer(MessageButton::Yes);
            editor->reject();
        });
        if (written) {
            m_app->modals.expect([&](QDialog *) {
                m_editor->linkManId->setValue(u"周杰"_s);
                QTest::mouseClick(m_editor->RzBitBtn2, Qt::LeftButton);
            });
        }
        clients->EditClient(1);
        // The fixture starts with two clients. The third exists only when the name was accepted.
        QCOMPARE(m_app->db().count(u"ClientData"_s), written ? 3 : 2);
        QCOMPARE(m_app->db().count(u"LinkMan"_s), contacts + (written ? 1 : 0));
        if (written) {
            QCOMPARE(m_app->modals.shown, (QStringList{u"EditClientForm"_s, u"EditLinkmanForm"_s}));
            QCOMPARE(m_app->db().scalar(u"SELECT \"ClientName\" FROM \"LinkMan\" WHERE \"LinkManID\" = '周杰'"_s)
                         .toString(),
                     clientName);
        } else {
            QCOMPARE(m_app->modals.shown, QStringList{u"EditClientForm"_s});
            // The empty name is refused before any contact editor opens.
            QCOMPARE(m_app->prompt.shown().first(), (Message{u"错误"_s, u"公司名称不能为空！"_s, MessageIcon::Error}));
        }
    }

    // A job title or department typed in lands in its category once and is
    // offered from then on.
    void typedTitleLandsInSortOnce()
    {
        TClientListForm *clients = m_app->openClientList(ClientsFixture::A);
        m_app->modals.expect([&](QDialog *) {
            m_editor->RzDBComboBox1->setValue(u"技术总监"_s);
            // Leaving the title box a second time with the same text must not add a second Sort
            // row.
            m_editor->RzDBComboBox1Exit();
            m_editor->RzDBComboBox1Exit();
            m_editor->RzDBComboBox2->setValue(u"研发部"_s);
            m_editor->RzDBComboBox2Exit();
            QTest::mouseClick(m_editor->RzBitBtn2, Qt::LeftButton);
        });
        clients->EditClient(6);
        // Exactly one 职务设置 row holds the new title, despite the two exits.
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"Sort\" WHERE \"Sorts\" = '职务设置' AND \"Items\" = '技术总监'"_s)
                     .toInt(),
                 1);
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"Sort\" WHERE \"Sorts\" = '部门设置' AND \"Items\" = '研发部'"_s)
                     .toInt(),
                 1);
        // The new title is offered at once: DutyItems has it, and the department combo lists the
        // new department.
        QVERIFY(DM1->DutyItems->stringList().contains(u"技术总监"_s));
        QVERIFY(m_editor->RzDBComboBox2->items().contains(u"研发部"_s));
    }

    // A row the database refuses, or that another workstation changed, gives
    // the save-error box; the editor stays open on the stored values.
    void refusedSaveKeepsTheStoredRow_data()
    {
        QTest::addColumn<bool>("changedElsewhere"); // else a name too long for its column
        QTest::newRow("too long") << false;
        QTest::newRow("changed on another workstation") << true;
    }
    void refusedSaveKeepsTheStoredRow()
    {
        QFETCH(bool, changedElsewhere);
        TClientListForm *clients = m_app->openClientList(ClientsFixture::A);
        QVERIFY(DM1->ADODataSet2->locate(u"LinkManID"_s, u"王伟"_s));
        bool stillOpen = false;
        m_app->modals.expect([&](QDialog *) {
            if (changedElsewhere) {
                // While the editor is open, another connection changes the stored Duty. The editor
                // then saves its own title over a row that no longer matches what it read.
                m_app->db().connect()->exec(u"UPDATE \"LinkMan\" SET \"Duty\" = '董事' WHERE \"LinkManID\" = '王伟'"_s).finish();
                m_editor->RzDBComboBox1->setValue(u"顾问"_s);
            } else {
                // A 51-character name, which the database refuses.
                m_editor->linkManId->setValue(QString(51, u'长'));
            }
            QTest::mouseClick(m_editor->RzBitBtn2, Qt::LeftButton);
            // Visibility is read right after the save click. A refused save must leave the editor
            // open.
            stillOpen = m_editor->isVisible();
            m_editor->reject();
        });
        clients->EditClient(6);
        QVERIFY(stillOpen);
        QCOMPARE(m_app->prompt.count(), 1);
        QCOMPARE(m_app->prompt.shown().first().caption, u"错误"_s);
        QVERIFY(m_app->prompt.shown().first().text.startsWith(u"您在对数据进行保存操作时，发生了如下错误："_s));
        // The row is looked up by Num. It holds the other workstation's 董事 or the original 经理,
        // never the editor's values.
        QCOMPARE(m_app->db().scalar(u"SELECT \"Duty\" FROM \"LinkMan\" WHERE \"Num\" = :n"_s,
                                    {{u"n"_s, DM1->ADODataSet2->fieldByName(u"Num"_s).value()}})
                     .toString(),
                 changedElsewhere ? u"董事"_s : u"经理"_s);
        // A refused save never leaves a second copy of the row.
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"LinkMan\" WHERE \"LinkManID\" = '王伟'"_s).toInt(), 1);
    }

    // Contacts leave as a vCard file and come back into another client with
    // the same values; a name the client has already is skipped and said so.
    void vCardRoundTrip()
    {
        // A phone number, an address with a comma, a remark with a line break and a true flag.
        // Each of these must survive the vCard round trip unchanged.
        m_app->db().exec(u"UPDATE \"LinkMan\" SET \"MobileTEL\" = '13900000000', \"HomeAddress\" = '北京市海淀区, 1号', "
                         "\"Remark\" = '第一行\n第二行', \"MostlyLinkMan\" = :t WHERE \"LinkManID\" = '王伟'"_s,
                         {{u"t"_s, true}});
        m_list->runCommand(ListWindow::Refresh);
        // 非空 on 部门 narrows the list to 王伟 alone, so the export writes one card.
        search(u"部门"_s, u"非空"_s, u""_s); // 王伟 alone
        QCOMPARE(namesOf(DM1->LinkManList), QStringList{u"王伟"_s});
        QTemporaryDir folder;
        ScriptedFileChooser files;
        // The answer has no extension. The file written is the same path with .vcf added.
        files.answers << folder.filePath(u"联系人"_s);
        m_list->runCommand(TLinkManForm::ExportCards);
        const QString path = folder.filePath(u"联系人.vcf"_s);
        QVERIFY(QFile::exists(path));
        QCOMPARE(m_app->prompt.shown().last(),
                 (Message{u"提示"_s, u"已将 1 个联系人导出到“%1”。"_s.arg(path), MessageIcon::Information}));

        // Into 上海博远: the client of the contact chosen in the list.
        QTest::mouseClick(m_list->searchBar->RzBitBtn2, Qt::LeftButton);
        // 张敏 lies outside the 非空 filter, so the search bar's RzBitBtn2 must have restored the full
        // list for this locate to succeed. Import files cards under the client of the current
        // contact, B.
        selectContact(u"张敏"_s);
        m_app->prompt.clear();
        // Two answers are queued: one for this import and one for the second import below.
        files.answers << path << path;
        m_app->prompt.answer(MessageButton::Yes);
        m_list->runCommand(TLinkManForm::ImportCards);
        // The first box asks to confirm the count and the target client. The last box reports what
        // was imported and skipped.
        QCOMPARE(m_app->prompt.shown().first().text, u"将文件中的 1 个联系人导入到公司“%1”吗？"_s.arg(ClientsFixture::B));
        QCOMPARE(m_app->prompt.shown().last().text, u"已导入 1 个联系人，跳过 0 个。"_s);
        // Reads eight columns of 王伟 under the given client, each as a string. Column names are
        // quoted with the backend's dialect so the statement fits every backend.
        const auto row = [this](const QString &client) {
            QStringList values;
            for (const char *column : {"Duty", "Branch", "Email", "MobileTEL", "HomeAddress", "Remark", "Birthday", "MostlyLinkMan"})
                values << m_app->db()
                              .scalar(u"SELECT %1 FROM \"LinkMan\" WHERE \"LinkManID\" = '王伟' AND \"ClientName\" = :c"_s
                                          .arg(data::Dialect::quote(QString::fromLatin1(column))),
                                      {{u"c"_s, client}})
                              .toString();
            return values;
        };
        // The copy under B matches the original under A in all eight columns. Index 3 is
        // MobileTEL.
        QCOMPARE(row(ClientsFixture::B), row(ClientsFixture::A));
        QCOMPARE(row(ClientsFixture::B).at(3), u"13900000000"_s);
        QVERIFY(DM1->LinkManList->locate(u"ClientName"_s, ClientsFixture::B));

        // The same file again: the client has 王伟 now.
        m_app->prompt.clear();
        m_app->prompt.answer(MessageButton::Yes);
        selectContact(u"张敏"_s);
        m_list->runCommand(TLinkManForm::ImportCards);
        // A card whose name the client already has is skipped and listed by its number and name.
        QCOMPARE(m_app->prompt.shown().last().text,
                 u"已导入 0 个联系人，跳过 1 个。\n第 1 张名片（王伟）：该客户已有同名联系人。"_s);
        // Still two 王伟, one under each client, so the second import added nothing.
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"LinkMan\" WHERE \"LinkManID\" = '王伟'"_s).toInt(), 2);
    }

    void snapshot()
    {
        // Runs only when CRM_SNAPSHOT_DIR is set, and skips otherwise.
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the pictures");
        m_app->app().main->resize(1100, 700);
        // The login is answered ahead of show(), which appears to ask for it.
        m_app->expectLogin(u"admin"_s, {u""_s});
        m_app->app().main->show();
        QApplication::processEvents();
        QVERIFY(!saveSnapshot(m_app->app().main.get(), u"contact-list"_s).isEmpty());
        selectContact(u"王伟"_s);
        // The picture of the editor must be taken inside the callback, while the modal dialog is
        // up. reject() then closes it without saving.
        m_app->modals.expect([](QDialog *dialog) {
            QVERIFY(!saveSnapshot(dialog, u"contact-editor"_s).isEmpty());
            dialog->reject();
        });
        m_list->runCommand(ListWindow::Detail);
    }
};

LUMORA_TEST_CLASS(TestContacts)

#include "tst_contacts.moc"
