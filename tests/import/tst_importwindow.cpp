/*
 * Drives the import window through the real main form. withWindow registers a handler with the
 * fixture's modal double, triggers the ImportClients action, runs the test's script inside the
 * open dialog and then rejects it. Checks on message boxes and on the database therefore run after
 * the dialog has closed. File dialogs are answered from ScriptedFileChooser::answers. Message
 * boxes are answered from the fixture's prompt double, whose answers are queued before the window
 * opens and whose shown() list records each box as a Message, in order. init builds a fresh
 * fixture for each backend row, and cleanup drops the chooser before the fixture.
 */
#include "ClientsFixture.h"
#include "DM.h"
#include "GuiDoubles.h"
#include "ImportClientsForm.h"
#include "ImportFields.h"
#include "Main.h"
#include "MainCommands.h"
#include "NavigationBar.h"
#include "SpreadsheetWriter.h"
#include "TestMain.h"
#include "XlsxParts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QProgressBar>

using namespace Qt::StringLiterals;

// The import window on real widgets: the command that opens it, a file
// chosen, mapped, checked and imported, the boxes it shows and what is then
// in the database; cancelling through its button; the template.
class TestImportWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientsFixture> m_app;
    // The paths that the window receives from its file dialogs. Each test sets them before the
    // click that opens a dialog.
    std::unique_ptr<ScriptedFileChooser> m_files;
    // Created once for the test object and shared by every test in it. Tests that reuse a file
    // name overwrite the earlier file.
    QTemporaryDir m_dir;

    TMainForm *main() { return m_app->app().main.get(); }

    // The heading row mixes captions that match fields with one phone heading that matches none.
    // The data rows give a new company and ClientsFixture::A, a row with no company name (sheet
    // row 4) and a row with a four-digit postcode (sheet row 5). The last two are the two problem
    // rows that importThroughTheWindow expects.
    QString sheet()
    {
        const QString path = m_dir.filePath(u"客户名单.xlsx"_s);
        SpreadsheetWriter writer(path, u"名单"_s);
        writer.writeRow({u"公司名称"_s, u"电话号码"_s, u"客户类型"_s, u"联系人"_s, u"邮编"_s});
        writer.writeRow({u"蓉城商贸有限公司"_s, u"028-1234567"_s, u"代理商"_s, u"何九"_s, u"610000"_s});
        writer.writeRow({ClientsFixture::A, u"010-62345678"_s, QString(), u"孙丽"_s, QString()});
        writer.writeRow({QString(), u"021-1"_s, QString(), u"无名"_s, QString()});
        writer.writeRow({u"渝州实业"_s, QString(), QString(), QString(), u"4000"_s});
        writer.close();
        return path;
    }

    // Opens the window through its command and runs `script` on it.
    void withWindow(const std::function<void(TImportClientsForm *)> &script)
    {
        // A QVERIFY that fails inside the handler only returns from the lambda. In that case ran
        // stays false, and the check after trigger() fails the test. The same happens when no
        // dialog opens at all.
        bool ran = false;
        m_app->modals.expect([&](QDialog *dialog) {
            auto *form = qobject_cast<TImportClientsForm *>(dialog);
            QVERIFY(form);
            script(form);
            ran = true;
            // Rejecting ends the modal loop, so trigger() returns to the test.
            dialog->reject();
        });
        main()->Actions->ImportClients->trigger();
        QVERIFY(ran);
    }

    // The mapping grid has one row per sheet column, with the field combo box in grid column 1.
    // The cast assumes that this widget is a QComboBox.
    static QComboBox *fieldBox(TImportClientsForm *form, int column)
    {
        return static_cast<QComboBox *>(form->mappingGrid->cellWidget(column, 1));
    }

    // The arguments follow the order in which the prompt double records a box. The defaults
    // describe a plain OK box.
    static Message box(const QString &caption, const QString &text, MessageIcon icon,
                       MessageButtons buttons = MessageButton::Ok, MessageButton defaultButton = MessageButton::NoButton)
    {
        return {caption, text, icon, buttons, defaultButton};
    }

private slots:
    // Every test slot runs once for each backend row added here.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<ClientsFixture>(backend);
        m_files = std::make_unique<ScriptedFileChooser>();
        // Starts the test with no recorded boxes.
        m_app->prompt.clear();
    }
    void cleanup()
    {
        m_files.reset();
        m_app.reset();
    }

    void commandInMenuAndNavigationBar()
    {
        // The first menu bar entry must hold the very same action object that the navigation bar
        // button triggers.
        QMenu *system = main()->menuBar()->actions().at(0)->menu();
        QVERIFY(system->actions().contains(main()->Actions->ImportClients));
        bool inGroup = false;
        for (QPushButton *entry : main()->navigationBar()->group(u"客户资料"_s)->findChildren<QPushButton *>())
            inGroup = inGroup || entry->text() == u"导入客户资料"_s;
        QVERIFY(inGroup);
        withWindow([](TImportClientsForm *form) { QCOMPARE(form->windowTitle(), u"导入客户资料"_s); });
        QCOMPARE(m_app->modals.shown, QStringList{u"TImportClientsForm"_s});
    }

    // Mapped by caption, one column mapped by hand, the rows with problems
    // listed and left out after the question, the rest imported; the mapping
    // is offered again at the next import.
    void importThroughTheWindow()
    {
        // The Yes answers the question about skipping problem rows. The Ok answers the completion
        // box.
        m_files->answers = {sheet()};
        m_app->prompt.answer(MessageButton::Yes);
        m_app->prompt.answer(MessageButton::Ok);
        withWindow([&](TImportClientsForm *form) {
            QTest::mouseClick(form->chooseFile, Qt::LeftButton);
            // Four rows, because the heading row of sheet() does not appear in the preview.
            QCOMPARE(form->preview->rowCount(), 4);
            QCOMPARE(form->preview->item(0, 0)->text(), u"蓉城商贸有限公司"_s);
            QCOMPARE(fieldBox(form, 0)->currentText(), u"公司名称"_s);
            // The phone heading matches no caption, so it starts out unmapped. setCurrentText
            // emits no activated signal, so the test emits it as a user's pick would.
            QCOMPARE(fieldBox(form, 1)->currentText(), u"（不导入）"_s);
            QCOMPARE(fieldBox(form, 3)->currentText(), u"联系人"_s);
            fieldBox(form, 1)->setCurrentText(u"联系电话"_s);
            emit fieldBox(form, 1)->activated(fieldBox(form, 1)->currentIndex());
            // FillEmpty lets the row for the existing company A fill only its empty fields. The
            // phone value checked below comes from that row.
            form->duplicateMode->button(int(DuplicateMode::FillEmpty))->click();
            // Problem rows are numbered as in the sheet, with the heading as row 1. The missing
            // company name is therefore row 4, and the short postcode is row 5.
            QTest::mouseClick(form->checkButton, Qt::LeftButton);
            QCOMPARE(form->problems->rowCount(), 2);
            QCOMPARE(form->problems->item(0, 0)->text(), u"4"_s);
            QCOMPARE(form->problems->item(0, 1)->text(), u"公司名称为空"_s);
            QCOMPARE(form->problems->item(1, 1)->text(), u"邮编“4000”不是六位数字"_s);
            saveSnapshot(form, u"import-problems"_s);
            QTest::mouseClick(form->importButton, Qt::LeftButton);
        });
        // The counts follow from sheet(): one new client, one update (A), two contacts and two
        // rows left out. The unseen client type adds a new category.
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{box(u"询问"_s, u"有 2 行不能导入（见“不能导入的行”）。\n是否只导入其余的行？"_s, MessageIcon::Question,
                                     MessageButton::Yes | MessageButton::No, MessageButton::No),
                                 box(u"导入完成"_s,
                                     u"客户：新增 1 个，更新 1 个，跳过 0 个。\n联系人：新增 2 个，跳过 0 个。\n有问题未导入的行：2 行。\n"
                                     "新增类别：客户类型：代理商"_s,
                                     MessageIcon::Information)}));
        TestDatabase &db = m_app->db();
        // FillEmpty wrote the phone number into the existing client.
        QCOMPARE(db.scalar(u"SELECT \"TEL\" FROM \"ClientData\" WHERE \"CoName\" = :n"_s, {{u"n"_s, ClientsFixture::A}}).toString(),
                 u"010-62345678"_s);
        QCOMPARE(db.scalar(u"SELECT \"ClientName\" FROM \"LinkMan\" WHERE \"LinkManID\" = '何九'"_s).toString(),
                 u"蓉城商贸有限公司"_s);
        // The row with the bad postcode was left out, so its company does not exist.
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM \"ClientData\" WHERE \"CoName\" = '渝州实业'"_s).toInt(), 0);
        // The data module's data set and its client type list see the import without being
        // reopened.
        QVERIFY(DM1->ADODataSet1->locate(u"CoName"_s, u"蓉城商贸有限公司"_s));
        QVERIFY(DM1->ClientTypeItems->stringList().contains(u"代理商"_s));

        // The second open rewrites the same file and queues no prompt answers. The window is
        // rejected before any import, and the hand-made phone mapping must come back from the
        // remembered mapping.
        m_files->answers = {sheet()};
        withWindow([&](TImportClientsForm *form) {
            QTest::mouseClick(form->chooseFile, Qt::LeftButton);
            QCOMPARE(fieldBox(form, 1)->currentText(), u"联系电话"_s);
            saveSnapshot(form, u"import-mapping"_s);
        });
    }

    // The file starts like a zip archive but is not one. The window shows one error box, leaves
    // the preview empty and keeps import disabled.
    void unreadableFile()
    {
        const QString path = m_dir.filePath(u"坏.xlsx"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PK not really a zip");
        file.close();
        m_files->answers = {path};
        withWindow([&](TImportClientsForm *form) {
            QTest::mouseClick(form->chooseFile, Qt::LeftButton);
            QCOMPARE(form->preview->rowCount(), 0);
            QVERIFY(!form->importButton->isEnabled());
        });
        QCOMPARE(m_app->prompt.shown(),
                 QList<Message>{box(u"错误"_s, u"文件“坏.xlsx”不是 Excel 工作簿（.xlsx），或者已经损坏。"_s, MessageIcon::Error)});
    }

    // A workbook of several sheets shows the first and offers the others;
    // a sheet without a column for the company name is not imported.
    void severalSheets()
    {
        // The first sheet holds a single inline string. The second sheet refers to shared strings
        // 0 and 1.
        const QString path = m_dir.filePath(u"两页.xlsx"_s);
        writeHandMadeXlsx(path,
                          {{u"说明"_s, "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>请看第二页</t></is></c></row>"},
                           {u"客户"_s, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                                       "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row>"}},
                          "<si><t>公司名称</t></si><si><t>蓉城商贸</t></si>");
        m_files->answers = {path};
        withWindow([&](TImportClientsForm *form) {
            QTest::mouseClick(form->chooseFile, Qt::LeftButton);
            QVERIFY(form->sheet->isEnabled());
            QCOMPARE(form->sheet->count(), 2);
            // The first sheet's only heading matches nothing, so the company field has no column.
            // Import then stops with a hint box before any writing.
            QCOMPARE(fieldBox(form, 0)->currentText(), u"（不导入）"_s);
            QVERIFY(form->status->text().contains(u"工作簿有 2 个工作表"_s));
            QTest::mouseClick(form->importButton, Qt::LeftButton);
            QCOMPARE(m_app->prompt.shown(),
                     QList<Message>{box(u"提示"_s, u"请在“导入到”中为“公司名称”选择表格中的一列！"_s, MessageIcon::Information)});
            // Cleared so that the final count covers only what happens after the sheet switch.
            m_app->prompt.clear();
            // setCurrentIndex emits no activated signal, so the test emits it. The window then
            // reads the chosen sheet and maps its headings again.
            form->sheet->setCurrentIndex(1);
            emit form->sheet->activated(1);
            QCOMPARE(form->preview->item(0, 0)->text(), u"蓉城商贸"_s);
            QCOMPARE(fieldBox(form, 0)->currentText(), u"公司名称"_s);
        });
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // The cancel button, pressed while the rows are written, ends the import
    // with nothing in the database.
    void cancelButton()
    {
        m_files->answers = {sheet()};
        // Only the problem-row question is answered, because cancelling skips the completion
        // summary.
        m_app->prompt.answer(MessageButton::Yes);
        // The counts taken before the import, to compare with the counts after the cancel.
        const int clients = m_app->db().count(u"ClientData"_s);
        const int contacts = m_app->db().count(u"LinkMan"_s);
        withWindow([&](TImportClientsForm *form) {
            QTest::mouseClick(form->chooseFile, Qt::LeftButton);
            // The progress bar learns the number of clients as the writing starts.
            connect(
                form->progress, &QProgressBar::valueChanged, form,
                [form] {
                    QCOMPARE(form->closeButton->text(), u"取消"_s);
                    QVERIFY(!form->importButton->isEnabled());
                    QTest::mouseClick(form->closeButton, Qt::LeftButton);
                },
                Qt::SingleShotConnection);
            QTest::mouseClick(form->importButton, Qt::LeftButton);
            // Once the import has returned, the button has reverted to its closing text.
            QCOMPARE(form->closeButton->text(), u"关闭"_s);
        });
        QCOMPARE(m_app->prompt.shown().last(),
                 box(u"提示"_s, u"导入已取消，没有写入任何数据。"_s, MessageIcon::Information));
        // Both counts are unchanged, and the new client type never reached the list, so none of
        // the writing was kept.
        QCOMPARE(m_app->db().count(u"ClientData"_s), clients);
        QCOMPARE(m_app->db().count(u"LinkMan"_s), contacts);
        QVERIFY(!DM1->ClientTypeItems->stringList().contains(u"代理商"_s));
    }

    // The queued path answers the save dialog. The file written there has one heading row of every
    // caption, in importFields() order.
    void exportTemplate()
    {
        const QString path = m_dir.filePath(u"模板.xlsx"_s);
        m_files->answers = {path};
        withWindow([](TImportClientsForm *form) { QTest::mouseClick(form->templateButton, Qt::LeftButton); });
        QCOMPARE(m_app->prompt.shown(),
                 QList<Message>{box(u"提示"_s, u"模板已保存到“%1”。"_s.arg(QDir::toNativeSeparators(path)),
                                    MessageIcon::Information)});
        const SheetFile file = readSheetFile(path);
        QCOMPARE(file.rows.size(), 1);
        QStringList captions;
        for (const ImportField &f : importFields())
            captions << f.caption;
        QCOMPARE(file.rows.first(), captions);
        // The template maps itself completely.
        QVERIFY(!mapHeadings(file.rows.first()).contains(-1));
    }
};

LUMORA_TEST_CLASS(TestImportWindow)

#include "tst_importwindow.moc"
