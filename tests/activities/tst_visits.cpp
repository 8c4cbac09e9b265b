/*
 * Drives the visit list window and the visit editor on a fresh ClientsFixture for each backend
 * row, checking the list's menu and search fields, how the search bar locks its operator, keyword
 * searches, the editor's save rules and the refresh of the shared dataset DM1->ADODataSet10.
 * init() dates and assigns the '回访' visit, refreshes every dataset and opens the list, so each
 * test starts from the same two visits with m_list set. Editor steps run inside modals.expect
 * scripts, because the call after each expect (EditClient or runCommand) shows the editor modally
 * and returns only once the script has run. Prompts and modal dialogs are recorded by the fixture
 * and checked afterwards.
 */
#include "Areas.h"
#include "CallatForm1.h"
#include "ClientList.h"
#include "ClientsFixture.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBLookupComboBox.h"
#include "DBNavigator.h"
#include "DM.h"
#include "DataGrid.h"
#include "Main.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using data::Dataset;

namespace {

// The warning for a visit with neither subject nor date; caption, text and icon are compared whole
// against the first prompt shown.
const Message kSubjectOrDate{u"重要"_s, u"请输入主题或客户联系的日期！"_s, MessageIcon::Warning};
// The editor's own message after a failed save, expected as the last of the two prompts in
// failedSaveSaysSoAndCloses.
const Message kSaveFailed{u"错误"_s,
                          u"资料保存失败，可能在此之前，已经有用户对这条记录进行了修改！请刷新数据显示后再试。"_s,
                          MessageIcon::Warning};

// Collects the Motif value of every record and sorts it, so comparisons do not depend on the
// dataset's row order; an empty dataset gives an empty list.
QStringList motifsOf(Dataset *d)
{
    QStringList motifs;
    for (int r = 0; r < d->recordCount(); ++r)
        motifs << d->valueAt(r, d->columnIndex(u"Motif"_s)).toString();
    motifs.sort();
    return motifs;
}

} // namespace

// The visit list and the visit editor: the date field of the search, the
// subject-or-date rule, the failed save, the contact persons offered, and
// the client list's way to the editor.
class TestVisits : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientsFixture> m_app;
    // Set in init() from the opened list window and cleared in cleanup() before the fixture that
    // owns that window is destroyed.
    TVisitForm *m_list = nullptr;
    // The global CallatForm editor, captured once per test; the modal scripts fill and press it
    // while it is shown.
    TCallatForm *m_editor = nullptr;

private slots:
    // Every test runs once per row that addBackendRows adds; init() reads the current row's
    // backend through LUMORA_INIT_BACKEND.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<ClientsFixture>(backend);
        // Gives the '回访' visit the date and principal that the date and contact-person search rows
        // look for, before refreshAll loads the datasets the list shows.
        m_app->db().exec(u"UPDATE \"ClientVisit\" SET \"Dates\" = :d, \"Principal\" = '王伟' WHERE \"Motif\" = '回访'"_s,
                         {{u"d"_s, QDate(2026, 12, 1)}});
        m_app->app().main->refreshAll();
        m_app->app().main->ShowWindows(52);
        // The sub-window is found by the form's meta-object; QVERIFY fails the test here if no
        // TVisitForm came up.
        m_list = qobject_cast<TVisitForm *>(m_app->app().main->childWindowOf(&TVisitForm::staticMetaObject)->widget());
        QVERIFY(m_list);
        m_editor = CallatForm;
        // Drops prompts shown while starting, so each test counts only its own.
        m_app->prompt.clear();
    }
    void cleanup()
    {
        m_list = nullptr;
        // The fixture goes last because m_list points into its windows.
        m_app.reset();
    }

    void windowAndMenu()
    {
        QCOMPARE(m_list->windowTitle(), u"客户拜访记录"_s);
        QStringList menu;
        // Each action becomes its text, plus a space and the shortcut when it has one, and a
        // separator becomes "-"; e.g. the refresh action gives "刷新 F5".
        for (QAction *a : m_list->menu->actions())
            menu << (a->isSeparator() ? u"-"_s : a->text() + (a->shortcut().isEmpty() ? u""_s : u" "_s + a->shortcut().toString()));
        QCOMPARE(menu, (QStringList{u"查看详情 Alt+A"_s, u"-"_s, u"过滤显示"_s, u"刷新 F5"_s, u"-"_s, u"打印记录"_s}));
        QStringList fields;
        for (int i = 0; i < m_list->searchBar->KeyList->count(); ++i)
            fields << m_list->searchBar->KeyList->itemText(i);
        QCOMPARE(fields, (QStringList{u"日期"_s, u"主题"_s, u"客户名称"_s, u"联系方式"_s, u"我方人员"_s, u"负责人"_s}));
        // The seeded visits are exactly two, one per motif, which the search rows below narrow
        // down to one.
        QCOMPARE(motifsOf(DM1->ADODataSet10), (QStringList{u"回访"_s, u"洽谈"_s}));
    }

    // The date field takes "等于" and locks it; another field unlocks it with
    // "等于" still chosen; the keyword box keeps the state "是空" gave it.
    void dateFieldLocksTheOperator()
    {
        KeywordSearchBar *bar = m_list->searchBar;
        // "是空" needs no keyword, so ListChange disables the keyword box before the date field is
        // chosen.
        bar->List->setCurrentIndex(bar->List->findText(u"是空"_s));
        bar->ListChange();
        QVERIFY(!bar->Key->isEnabled());
        bar->KeyList->setCurrentIndex(bar->KeyList->findText(u"日期"_s));
        bar->KeyListChange();
        QCOMPARE(bar->List->currentText(), u"等于"_s);
        QVERIFY(!bar->List->isEnabled());
        QVERIFY(!bar->Key->isEnabled());
        // Going back to a text field re-enables the operator list but keeps the operator the date
        // field forced.
        bar->KeyList->setCurrentIndex(bar->KeyList->findText(u"主题"_s));
        bar->KeyListChange();
        QVERIFY(bar->List->isEnabled());
        QCOMPARE(bar->List->currentText(), u"等于"_s);
    }

    void searchByDateAndByContactPerson_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("found");
        // The keyword matches the date set in init() in yyyy-MM-dd form; the client row finds only
        // the visit filed under ClientsFixture::B.
        QTest::newRow("a day") << u"日期"_s << u"2026-12-01"_s << QStringList{u"回访"_s};
        QTest::newRow("the contact person") << u"负责人"_s << u"王伟"_s << QStringList{u"回访"_s};
        QTest::newRow("the client") << u"客户名称"_s << ClientsFixture::B << QStringList{u"洽谈"_s};
    }
    void searchByDateAndByContactPerson()
    {
        QFETCH(QString, field);
        QFETCH(QString, keyword);
        QFETCH(QStringList, found);
        KeywordSearchBar *bar = m_list->searchBar;
        // The field is chosen before the operator, since choosing the date field would otherwise
        // override the chosen operator.
        bar->KeyList->setCurrentIndex(bar->KeyList->findText(field));
        bar->KeyListChange();
        bar->List->setCurrentIndex(bar->List->findText(u"等于"_s));
        bar->ListChange();
        bar->Key->setText(keyword);
        // RzBitBtn1Click runs the search; no prompt means the keyword was accepted, and the result
        // is read from the shared dataset.
        bar->RzBitBtn1Click();
        QCOMPARE(m_app->prompt.count(), 0);
        QCOMPARE(motifsOf(DM1->ADODataSet10), found);
    }

    // A visit needs a subject or a date; either one will do.
    void subjectOrDate_data()
    {
        QTest::addColumn<QString>("motif");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("written");
        QTest::newRow("subject only") << u"电话回访"_s << u""_s << true;
        QTest::newRow("date only") << u""_s << u"2026-12-11"_s << true;
        QTest::newRow("neither") << u""_s << u""_s << false;
    }
    void subjectOrDate()
    {
        QFETCH(QString, motif);
        QFETCH(QString, date);
        QFETCH(bool, written);
        // The editor opened from this list files its visit under client A, as checked below.
        TClientListForm *clients = m_app->openClientList(ClientsFixture::A);
        // Row count before the editor opens; a successful save adds exactly one.
        const int before = m_app->db().count(u"ClientVisit"_s);
        bool stillOpen = false;
        // While the editor is modal, the script fills the staff field, then the subject and a
        // typed date when given, presses save and records whether the editor stayed open, which
        // means the save was refused.
        m_app->modals.expect([&](QDialog *) {
            m_editor->personnel->setValue(u"小陈"_s);
            if (!motif.isEmpty())
                m_editor->motif->setValue(motif);
            if (!date.isEmpty()) {
                // The date is typed key by key and confirmed with Return, as a user would commit
                // it in the date edit.
                QTest::keyClicks(m_editor->dates, date);
                QTest::keyClick(m_editor->dates, Qt::Key_Return);
            }
            QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton);
            stillOpen = m_editor->isVisible();
            // Queues Yes for the next question the prompt is asked, then closes the editor if the
            // save left it open.
            m_app->prompt.answer(MessageButton::Yes);
            m_editor->reject();
        });
        // Opens the editor modally, which runs the script above; the checks below read what it
        // recorded.
        clients->EditClient(9);
        QCOMPARE(stillOpen, !written);
        QCOMPARE(m_app->db().count(u"ClientVisit"_s), before + (written ? 1 : 0));
        // value(0) gives a default Message when nothing was shown, so a written visit is checked
        // as "no prompt at all".
        QCOMPARE(m_app->prompt.shown().value(0), written ? Message{} : kSubjectOrDate);
        if (written) {
            // Filed under the client, and in the visit list at once.
            QCOMPARE(m_app->db().scalar(u"SELECT \"ClientName\" FROM \"ClientVisit\" WHERE \"Personnel\" = '小陈'"_s)
                         .toString(),
                     ClientsFixture::A);
            // locate finds the new row only if the shared dataset was refreshed after the save.
            QVERIFY(DM1->ADODataSet10->locate(u"Personnel"_s, u"小陈"_s));
        }
    }

    // A visit deleted on another workstation: the save-error box, then the
    // editor's own message, and the editor closes.
    void failedSaveSaysSoAndCloses()
    {
        // Makes the first visit current so the detail command opens the editor on it.
        DM1->ADODataSet10->first();
        bool closed = false;
        m_app->modals.expect([&](QDialog *) {
            // Deletes every visit through a separate connection while the editor is open, so the
            // save targets a row that is gone.
            m_app->db().connect()->exec(u"DELETE FROM \"ClientVisit\""_s).finish();
            m_editor->motif->setValue(u"改过的主题"_s);
            QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton);
            closed = !m_editor->isVisible();
        });
        // Detail shows the editor modally and returns after the script has pressed save.
        m_list->runCommand(ListWindow::Detail);
        QVERIFY(closed);
        QCOMPARE(m_app->prompt.count(), 2);
        QVERIFY(m_app->prompt.shown().first().text.startsWith(u"您在对数据进行保存操作时，发生了如下错误："_s));
        QCOMPARE(m_app->prompt.shown().last(), kSaveFailed);
        QCOMPARE(m_app->db().count(u"ClientVisit"_s), 0);
        // The dataset behind the editor must be back in browse state rather than left editing
        // after the failure.
        QCOMPARE(DM1->ADODataSet4->state(), data::DatasetState::Browse);
    }

    // The contact persons offered are those of the visit's own client; a new
    // way of contact is kept in its category once.
    void contactPersonsAndWaysOfContact()
    {
        TClientListForm *clients = m_app->openClientList(ClientsFixture::A);
        QStringList offered;
        m_app->modals.expect([&](QDialog *) {
            // Reads every entry of the principal box while the editor is up.
            for (int i = 0; i < m_editor->principal->count(); ++i)
                offered << m_editor->principal->itemText(i);
            // The new way of contact is entered and the exit handler run twice, so a second run
            // must not add a second category row.
            m_editor->RzDBComboBox1->setValue(u"视频会议"_s);
            m_editor->RzDBComboBox1Exit();
            m_editor->RzDBComboBox1Exit();
            QTest::mouseClick(m_editor->RzBitBtn1, Qt::LeftButton);
        });
        clients->EditClient(10);
        // Blank entries are dropped and the rest sorted, so an empty first item or the box's order
        // does not matter.
        offered.removeAll(QString());
        offered.sort();
        QCOMPARE(offered, (QStringList{u"李娜"_s, u"王伟"_s}));
        QCOMPARE(m_app->db().scalar(u"SELECT COUNT(*) FROM \"Sort\" WHERE \"Sorts\" = '联系方式' AND \"Items\" = '视频会议'"_s)
                     .toInt(),
                 1);
        // The shared item list the editors offer is updated too, not only the table.
        QVERIFY(DM1->VisitRelationModeItems->stringList().contains(u"视频会议"_s));
        // The save wrote the new way into the visit that was edited, the '回访' one.
        QCOMPARE(m_app->db().scalar(u"SELECT \"RelationMode\" FROM \"ClientVisit\" WHERE \"Motif\" = '回访'"_s).toString(),
                 u"视频会议"_s);
    }

    void detailOnAnEmptyListDoesNothing()
    {
        // With all visits deleted and the list refreshed, Detail finds no current record and must
        // open nothing and say nothing.
        m_app->db().exec(u"DELETE FROM \"ClientVisit\""_s);
        m_list->runCommand(ListWindow::Refresh);
        m_list->runCommand(ListWindow::Detail);
        QCOMPARE(m_app->modals.shown, QStringList{});
        QCOMPARE(m_app->prompt.count(), 0);
    }

    void snapshot()
    {
        // Pictures are saved only when the folder variable is set; otherwise the test is skipped.
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the pictures");
        m_app->app().main->resize(1100, 700);
        // Showing the main window raises the login dialog, so an admin login with an empty
        // password is scripted first.
        m_app->expectLogin(u"admin"_s, {u""_s});
        m_app->app().main->show();
        QApplication::processEvents();
        QVERIFY(!saveSnapshot(m_app->app().main.get(), u"visit-list"_s).isEmpty());
        // The editor is photographed from inside its modal script, then rejected so runCommand
        // returns.
        m_app->modals.expect([](QDialog *dialog) {
            QVERIFY(!saveSnapshot(dialog, u"visit-editor"_s).isEmpty());
            dialog->reject();
        });
        m_list->runCommand(ListWindow::Detail);
    }
};

LUMORA_TEST_CLASS(TestVisits)

#include "tst_visits.moc"
