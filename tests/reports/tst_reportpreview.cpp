/*
 * Exercises the commands of the report preview window: saving to PDF or to the report's own file,
 * exporting a worksheet, printing through the print dialog, page setup, finding text, and loading
 * a saved file back. init builds a fresh ClientsFixture, a scripted file chooser and a temporary
 * directory, then prints report 1, so each test starts with the client list in m_preview and no
 * message recorded. The chooser returns m_files->answers in order, and modal dialogs are driven by
 * m_app->modals.expect callbacks. Written files are read back with pdftotext, pdfinfo or readXlsx,
 * and a check that needs a missing tool is skipped.
 */
#include "ClientsFixture.h"
#include "DM.h"
#include "LoginSession.h"
#include "Main.h"
#include "PreparedReport.h"
#include "ReportPreview.h"
#include "ReportPrinter.h"
#include "ReportTexts.h"
#include "SpreadsheetReader.h"
#include "TestMain.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QStatusBar>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The text of a PDF as pdftotext reads it; a null string when the tool is missing.
QString pdfText(const QString &path)
{
    // A null string, rather than an empty one, says the tool is missing, so callers can tell a
    // skip apart from a PDF with no text.
    const QString tool = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (tool.isEmpty())
        return QString();
    QProcess p;
    // -layout keeps the page's columns in place, and "-" sends the text to standard output instead
    // of to a file.
    p.start(tool, {u"-layout"_s, path, u"-"_s});
    // A timeout or a nonzero exit returns a non-null error text. The caller's contains checks then
    // fail and show pdftotext's error instead of skipping.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return u"(pdftotext failed: %1)"_s.arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool isPdf(const QString &path)
{
    QFile f(path);
    // Checks only the five-byte header that a PDF starts with; a missing or shorter file gives
    // false.
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

} // namespace

// The preview window's commands: saving a PDF, exporting a worksheet,
// printing, page setup and finding text.
class TestReportPreview : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientsFixture> m_app;
    // Gives each file chooser the preview opens the next queued name, and records every chooser's
    // caption. With no name queued, the tests treat the choice as cancelled.
    std::unique_ptr<ScriptedFileChooser> m_files;
    // Every file a test writes goes in here; the directory is removed with its contents when reset
    // in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The preview opened by init. A test that prints again must read preview() once more, because
    // the new print replaces this window.
    ReportPreview *m_preview = nullptr;

    ReportPreview *preview() const { return m_app->app().main->reportPrinter()->preview(); }
    // A full path inside the temporary directory, for names the chooser returns and for files the
    // tests check.
    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<ClientsFixture>(backend);
        m_files = std::make_unique<ScriptedFileChooser>();
        m_dir = std::make_unique<QTemporaryDir>();
        // Report 1, the client list, is the report most tests here act on and compare against.
        m_app->app().main->PrintReport(1);
        m_preview = preview();
        QVERIFY(m_preview);
        // Cleared after the print, so each test counts only the messages its own steps raise.
        m_app->prompt.clear();
    }
    void cleanup()
    {
        // Nulled first, since the window it points to goes away with the fixture reset last.
        m_preview = nullptr;
        m_files.reset();
        m_dir.reset();
        m_app.reset();
    }

    void savesThePagesAsPdf()
    {
        // Given without an extension; the save adds .pdf, which is why the file checked is
        // clients.pdf.
        m_files->answers << path(u"clients"_s);
        m_preview->saveAction->trigger();
        QCOMPARE(m_files->captions, QStringList{u"保存报表"_s});
        const QString file = path(u"clients.pdf"_s);
        QVERIFY2(isPdf(file), qPrintable(file));
        const QString text = pdfText(file);
        if (text.isNull())
            QSKIP("pdftotext is not installed");
        // On failure, the whole extracted text is shown with the missing piece, because the layout
        // pdftotext produces is hard to predict.
        for (const QString &expected : {u"客户资料列表"_s, ClientsFixture::A, ClientsFixture::B, u"第1页，共1页"_s,
                                        u"打印日期：2026-12-11"_s, u"sales@huaxin.com.cn"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" not in:\n"_s + text));
        QCOMPARE(m_app->prompt.count(), 0);
    }

    // Where a saved or exported file went is said in the window; a PDF
    // carries the report's title as its own.
    void savedFilesSayWhereTheyWent()
    {
        // The first name has no extension and gets .pdf added; the second already names the
        // worksheet file.
        m_files->answers << path(u"clients"_s) << path(u"clients.xlsx"_s);
        m_preview->saveAction->trigger();
        // The status bar message quotes the full path the file was written to, including the added
        // extension.
        QCOMPARE(m_preview->statusBar()->currentMessage(), u"报表已保存到“%1”。"_s.arg(path(u"clients.pdf"_s)));
        m_preview->spreadsheetAction->trigger();
        QCOMPARE(m_preview->statusBar()->currentMessage(), u"报表已导出到“%1”。"_s.arg(path(u"clients.xlsx"_s)));
        // pdfinfo prints the document's Title field, so finding the report title in its output
        // shows the PDF's metadata carries it.
        const QString pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo is not installed");
        QProcess p;
        p.start(pdfinfo, {path(u"clients.pdf"_s)});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(QString::fromUtf8(p.readAllStandardOutput()).contains(u"客户资料列表"_s), "no title in the PDF");
    }

    // The preview is titled by its report, pages by buttons, shows its zoom,
    // and Esc closes it.
    void pagesZoomTitleAndEscape()
    {
        // Enough clients for three pages.
        for (int i = 0; i < 40; ++i)
            m_app->db().exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\", \"Address\") VALUES (:i, :n, :a)"_s,
                             {{u"i"_s, u"P%1"_s.arg(i, 2, 10, QLatin1Char('0'))}, {u"n"_s, u"第%1公司"_s.arg(i)},
                              {u"a"_s, QString(100, u'路')}});
        // Requeried so the 40 new rows reach the dataset. Their 100-character addresses make the
        // list run to three pages or more.
        DM1->ADODataSet1->requery();
        // Printing again replaces init's preview, so m_preview is read afresh.
        m_app->app().main->PrintReport(1);
        m_preview = preview();
        QCOMPARE(m_preview->windowTitle(), u"Lumora客户关系管理系统(免费) - 客户资料列表"_s);
        QVERIFY(m_preview->isMaximized());
        const int pages = m_preview->view()->pageCount();
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        // From the last page, prior then next twice goes pages−1 → pages−2 → pages−1 → pages−1.
        // This shows that next stops at the end rather than wrapping.
        m_preview->lastPageAction->trigger();
        QCOMPARE(m_preview->currentPage(), pages - 1);
        m_preview->priorPageAction->trigger();
        QCOMPARE(m_preview->currentPage(), pages - 2);
        m_preview->nextPageAction->trigger();
        m_preview->nextPageAction->trigger();
        QCOMPARE(m_preview->currentPage(), pages - 1);
        m_preview->firstPageAction->trigger();
        QCOMPARE(m_preview->currentPage(), 0);
        // currentPage counts from 0, but the label counts from 1, so page 0 reads as page 1.
        QCOMPARE(m_preview->pageLabel->text(), u"第 1 页，共 %1 页"_s.arg(pages));
        QVERIFY(m_preview->zoomLabel->text().endsWith(u'%'));
        // Watched through a QPointer because Esc may delete the window as well as hide it; either
        // outcome passes.
        QPointer<ReportPreview> open = m_preview;
        m_preview->activateWindow();
        // The key press only reaches the window once it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(m_preview));
        QTest::keyClick(m_preview, Qt::Key_Escape);
        QApplication::processEvents();
        // QTRY_VERIFY keeps checking until the close has gone through or its timeout runs out.
        QTRY_VERIFY(!open || !open->isVisible());
    }

    void aCancelledSaveWritesNothing()
    {
        // No names are queued, so both choosers give nothing back. Two captions show that both
        // choosers were asked, while nothing was written, opened or shown.
        m_preview->saveAction->trigger();
        m_preview->spreadsheetAction->trigger();
        QCOMPARE(m_files->captions.size(), 2);
        QVERIFY(QDir(m_dir->path()).isEmpty());
        QVERIFY(m_app->shell.opened.isEmpty());
        QCOMPARE(m_app->prompt.count(), 0);
    }

    void exportsOneWorksheetAndOpensIt()
    {
        // Open to every user, whatever the rights of the login.
        LoginSession.loggedIn = true;
        // Every right is cleared, so the export must not depend on any right.
        LoginSession.rights.fill(false);
        m_files->answers << path(u"clients.xlsx"_s);
        m_preview->spreadsheetAction->trigger();
        const QString file = path(u"clients.xlsx"_s);
        QCOMPARE(m_app->shell.opened, QStringList{file});
        // Four rows: the title, the column captions and one row per client.
        const SpreadsheetContent sheet = readXlsx(file);
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        QCOMPARE(sheet.sheetCount, 1);
        QCOMPARE(sheet.rows.size(), 4);
        QCOMPARE(sheet.rows.at(0).value(0), u"客户资料列表"_s);
        QCOMPARE(sheet.rows.at(1).mid(0, 4), (QStringList{u"编号"_s, u"公司名称"_s, u"代码"_s, u"所属区域"_s}));
        // In the report's order: by code, K1 before K2.
        QCOMPARE(sheet.rows.at(2).mid(0, 4), (QStringList{u"1"_s, ClientsFixture::B, u"K1"_s, u"华东"_s}));
        QCOMPARE(sheet.rows.at(3).mid(0, 4), (QStringList{u"2"_s, ClientsFixture::A, u"K2"_s, u"华北"_s}));
    }

    void anOrderExportsItsLinesUnderIt()
    {
        m_app->db().exec(u"UPDATE \"SellDetail\" SET \"UnitPrice\" = 10, \"Agio\" = 10"_s);
        DM1->SellList->requery();
        m_app->app().main->PrintReport(5);
        QVERIFY(preview());
        m_files->answers << path(u"orders.xlsx"_s);
        preview()->spreadsheetAction->trigger();
        const SpreadsheetContent sheet = readXlsx(path(u"orders.xlsx"_s));
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        int totals = 0;
        QStringList products;
        for (const QStringList &row : sheet.rows) {
            // The order total's label sits in column 1 of its own row, with the amount beside it.
            if (row.value(1) == u"本订单总金额为"_s)
                ++totals;
            // A line: two cells in, its product code, then its name.
            if (row.value(0).isEmpty() && row.value(1).isEmpty())
                products << row.value(3);
        }
        // One total row for each of the three orders.
        QCOMPARE(totals, 3);
        products.sort();
        // Four lines across the three orders, with 打印机 in two of them.
        QCOMPARE(products, (QStringList{u"复印纸"_s, u"打印机"_s, u"打印机"_s, u"扫描仪"_s}));
    }

    void printsThroughThePrintDialog()
    {
        const QString file = path(u"printed.pdf"_s);
        // The callback runs when the print dialog opens modally. It fills the dialog's file field
        // so that printing writes a PDF into the temporary directory.
        m_app->modals.expect([file](QDialog *dialog) {
            auto *print = qobject_cast<QPrintDialog *>(dialog);
            QVERIFY(print);
            // Print to file: the dialog's own file field, which it applies on accept.
            auto *name = print->findChild<QLineEdit *>(u"filename"_s);
            QVERIFY(name);
            name->setText(file);
            print->accept();
        });
        m_preview->printAction->trigger();
        // Zero pending shows the queued callback was used by that dialog.
        QCOMPARE(m_app->modals.pending(), 0);
        QVERIFY2(isPdf(file), qPrintable(file));
        // A cancelled dialog prints nothing.
        QFile::remove(file);
        m_preview->printAction->trigger();
        QVERIFY(!QFile::exists(file));
        QCOMPARE(m_app->prompt.count(), 0);
    }

    void pageSetupLaysThePagesOutAgain()
    {
        QCOMPARE(m_preview->report().pageLayout().orientation(), QPageLayout::Portrait);
        m_app->modals.expect([](QDialog *dialog) {
            auto *setup = qobject_cast<QPageSetupDialog *>(dialog);
            QVERIFY(setup);
            // Changes the printer the dialog edits; accepting it makes the preview lay the pages
            // out in landscape.
            setup->printer()->setPageOrientation(QPageLayout::Landscape);
            setup->accept();
        });
        m_preview->pageSetupAction->trigger();
        QCOMPARE(m_preview->report().pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(m_preview->view()->orientation(), QPageLayout::Landscape);
        // After the layout is redone, the report still begins with its title.
        QCOMPARE(m_preview->report().pageTexts(0).first(), u"客户资料列表"_s);
    }

    void findGoesToThePageOrSaysItIsNotThere()
    {
        // Enough clients for several pages; the last one is on the last page.
        for (int i = 3; i <= 40; ++i)
            m_app->db().exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES (:id, :name)"_s,
                             {{u"id"_s, u"K%1"_s.arg(i, 2, 10, QChar(u'0'))}, {u"name"_s, u"测试客户%1号"_s.arg(i)}});
        // The codes are padded to two digits, so ordering by code puts K40, and its 测试客户40号, on
        // the last page.
        DM1->ADODataSet1->requery();
        m_app->app().main->PrintReport(1);
        ReportPreview *p = preview();
        QVERIFY(p);
        const int last = p->report().pageCount() - 1;
        QVERIFY(last > 0);
        QCOMPARE(p->currentPage(), 0);
        p->findText->setText(u"测试客户40号"_s);
        p->findAction->trigger();
        QCOMPARE(p->currentPage(), last);
        // %1 is used twice, because on the last page the page number equals the page count.
        QCOMPARE(p->pageLabel->text(), u"第 %1 页，共 %1 页"_s.arg(last + 1));
        QCOMPARE(m_app->prompt.count(), 0);

        p->findText->setText(u"没有的公司"_s);
        p->findAction->trigger();
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{Message{u"提示"_s, u"未找到“没有的公司”。"_s, MessageIcon::Information}}));
        // A search that finds nothing shows the information box and leaves the current page where
        // it was.
        QCOMPARE(p->currentPage(), last);
    }

    void aSavedReportFileLoadsBackWithoutTheDatabase()
    {
        m_app->db().exec(u"UPDATE \"SellDetail\" SET \"UnitPrice\" = 10, \"Agio\" = 10"_s);
        DM1->SellList->requery();
        m_app->app().main->PrintReport(5);
        ReportPreview *orders = preview();
        QVERIFY(orders);
        const QStringList printed = allTexts(orders->report());
        // The name ends in .lrp, and the file is checked under that exact name. Loading it later
        // restores the report, unlike the PDF in the reader test.
        m_files->answers << path(u"orders.lrp"_s);
        orders->saveAction->trigger();
        QVERIFY(QFile::exists(path(u"orders.lrp"_s)));

        // Another report in the preview, and the orders gone from the database.
        m_app->app().main->PrintReport(1);
        // The order lines are deleted after the save, so reproducing the same texts shows the
        // report comes from the file alone.
        m_app->db().exec(u"DELETE FROM \"SellDetail\""_s);
        m_files->answers << path(u"orders.lrp"_s);
        preview()->loadAction->trigger();
        QCOMPARE(allTexts(preview()->report()), printed);
        // The loaded content keeps its layout's name, SELL.
        QCOMPARE(preview()->content().layout.name, u"SELL"_s);
        // It exports as it did, with its values.
        m_files->answers << path(u"orders.xlsx"_s);
        preview()->spreadsheetAction->trigger();
        const SpreadsheetContent sheet = readXlsx(path(u"orders.xlsx"_s));
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        QCOMPARE(sheet.rows.at(0).value(0), u"产品销售记录"_s);
        QStringList totals;
        for (const QStringList &row : sheet.rows) {
            if (row.value(1) == u"本订单总金额为"_s)
                totals << row.value(2);
        }
        totals.sort();
        // Every line is priced 10 at full price, so each total is 10 × its units. Order 001 has 1
        // + 2 = 3 units, giving 30; order 002 has 3, giving 30; order 003 has 4, giving 40.
        QCOMPARE(totals, (QStringList{u"30"_s, u"30"_s, u"40"_s}));
        QCOMPARE(m_app->prompt.count(), 0);
    }

    void loadingAPdfOpensItInTheReader()
    {
        // A PDF is not loaded as a report. It is passed to the shell to open, and the preview
        // keeps its client list.
        m_files->answers << path(u"earlier.pdf"_s);
        m_preview->loadAction->trigger();
        QCOMPARE(m_files->captions, QStringList{u"载入报表"_s});
        QCOMPARE(m_app->shell.opened, QStringList{path(u"earlier.pdf"_s)});
        QCOMPARE(m_preview->report().pageTexts(0).first(), u"客户资料列表"_s);
    }

    void aFileThatIsNoReportIsAnError()
    {
        QFile junk(path(u"junk.lrp"_s));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a report");
        junk.close();
        m_files->answers << junk.fileName();
        // The junk file has none of a report file's content, so the load shows an error naming the
        // file and keeps the current report.
        m_preview->loadAction->trigger();
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{Message{u"Lumora客户关系管理系统(免费)"_s, u"文件“%1”不是报表文件。"_s.arg(junk.fileName()),
                                         MessageIcon::Error}}));
        QCOMPARE(m_preview->report().pageTexts(0).first(), u"客户资料列表"_s);
    }

    void snapshot()
    {
        // Skipped unless a directory for the picture is given in the environment.
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the picture");
        QTest::qWait(100);
        QVERIFY(!saveSnapshot(m_preview, u"report-preview"_s).isEmpty());
    }
};

LUMORA_TEST_CLASS(TestReportPreview)
#include "tst_reportpreview.moc"
