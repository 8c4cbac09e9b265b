/*
 * Shows one report in its own window, painted through a QPrintPreviewWidget that draws on a
 * QPrinter kept by the window. The window holds the report content and print date, and a
 * PreparedReport laid out from them; whenever the printer's page layout changes, layOutFor
 * rebuilds the pages from the content before painting or printing. Tool bar commands run through
 * guarded and act on the same three pieces: load replaces the content, save writes a report file
 * or a PDF, print and page setup change the printer, and find sets the highlight that every
 * repaint marks. Page numbers are 0-based here and 1-based in the view, converted in goToPage and
 * currentPage.
 */
#include "ReportPreview.h"

#include "Error.h"
#include "FileChooser.h"
#include "Guard.h"
#include "Modal.h"
#include "Prompt.h"
#include "ReportExport.h"
#include "ReportFile.h"
#include "Shell.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace {

// A suffix is added only when the name has none, so "月报" becomes "月报.pdf" while "月报.txt" is left
// alone.
QString withSuffix(QString path, const QString &suffix)
{
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    return path;
}

} // namespace

// m_report is built from m_content after the move, which relies on m_content being declared before
// m_report.
ReportPreview::ReportPreview(ReportContent content, const QDate &printDate, QWidget *parent)
    : QMainWindow(parent, Qt::Window)
    , m_content(std::move(content))
    , m_printDate(printDate)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , m_report(m_content, PreparedReport::defaultPageLayout(), printDate)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The program's title, as the report's caption, and which report this is.
    setWindowTitle(applicationTitle() + QStringLiteral(" - ") + m_content.layout.title);
    // The printer starts on the same layout the report was built with, so the first paint finds
    // them equivalent and keeps the pages.
    m_printer->setPageLayout(PreparedReport::defaultPageLayout());
    m_printer->setDocName(m_content.layout.title);

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("previewView"));
    // The view asks for pages on every refresh; paintPages lays them out again first if the
    // printer's layout has changed.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) { paintPages(p); });
    setCentralWidget(m_view);

    auto *tools = addToolBar(QStringLiteral("预览"));
    tools->setObjectName(QStringLiteral("previewTools"));
    tools->setMovable(false);
    // The handler is a member function pointer; the command runs it through guarded, since save,
    // print and the exports can throw data::Error.
    const auto command = [this, tools](const QString &text, const QString &hint, auto handler) {
        QAction *a = tools->addAction(text);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        return a;
    };
    // page maps the view's page count to the 0-based page to go to.
    const auto pageButton = [this, tools](const QString &text, auto page) {
        QAction *a = tools->addAction(text);
        connect(a, &QAction::triggered, this, [this, page] { goToPage(page(m_view->pageCount())); });
        return a;
    };
    firstPageAction = pageButton(QStringLiteral("首页"), [](int) { return 0; });
    priorPageAction = pageButton(QStringLiteral("上一页"), [this](int) { return std::max(currentPage() - 1, 0); });
    // Next is clamped to the last page: with 3 pages and page 2 shown, min(3, 2) stays on 2.
    nextPageAction = pageButton(QStringLiteral("下一页"), [this](int count) { return std::min(currentPage() + 1, count - 1); });
    lastPageAction = pageButton(QStringLiteral("末页"), [](int count) { return count - 1; });
    tools->addSeparator();
    zoomInAction = tools->addAction(QStringLiteral("放大"));
    connect(zoomInAction, &QAction::triggered, m_view, [this] { m_view->zoomIn(); });
    zoomOutAction = tools->addAction(QStringLiteral("缩小"));
    connect(zoomOutAction, &QAction::triggered, m_view, [this] { m_view->zoomOut(); });
    fitAction = tools->addAction(QStringLiteral("整页"));
    connect(fitAction, &QAction::triggered, m_view, &QPrintPreviewWidget::fitInView);
    tools->addSeparator();
    loadAction = command(QStringLiteral("载入"), QStringLiteral("载入以前保存的报表文件"), &ReportPreview::load);
    saveAction = command(QStringLiteral("保存"), QStringLiteral("将报表保存为PDF文件或报表文件"), &ReportPreview::save);
    printAction = command(QStringLiteral("打印"), QStringLiteral("打印报表"), &ReportPreview::print);
    tools->addSeparator();
    findText = new QLineEdit(tools);
    findText->setObjectName(QStringLiteral("findText"));
    findText->setPlaceholderText(QStringLiteral("查找内容"));
    findText->setMaximumWidth(160);
    tools->addWidget(findText);
    findAction = command(QStringLiteral("查找"), QStringLiteral("查找报表中的文字"), &ReportPreview::find);
    // Enter in the field triggers the find action, taking the same guarded path as the button.
    connect(findText, &QLineEdit::returnPressed, findAction, &QAction::trigger);
    tools->addSeparator();
    pageSetupAction = command(QStringLiteral("页面设置"), QStringLiteral("纸张、方向和页边距"), &ReportPreview::pageSetup);
    spreadsheetAction =
        command(QStringLiteral("导出Excel"), QStringLiteral("将报表导出到Excel中"), &ReportPreview::saveToSpreadsheet);
    tools->addSeparator();
    exitAction = tools->addAction(QStringLiteral("退出"));
    exitAction->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    tools->addSeparator();
    pageLabel = new QLabel(tools);
    pageLabel->setObjectName(QStringLiteral("pageLabel"));
    pageLabel->setContentsMargins(8, 0, 8, 0);
    tools->addWidget(pageLabel);
    zoomLabel = new QLabel(tools);
    zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    zoomLabel->setContentsMargins(8, 0, 8, 0);
    tools->addWidget(zoomLabel);
    // The zoom actions were connected to the view first, so these later connections read the zoom
    // factor after it has changed.
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::showPageNumber);
    for (QAction *zoom : {zoomInAction, zoomOutAction, fitAction})
        connect(zoom, &QAction::triggered, this, &ReportPreview::showPageNumber);

    resize(820, 640);
}

// Members are destroyed before the QWidget base deletes its children, so without this the printer
// would be gone while the view still held it.
ReportPreview::~ReportPreview()
{
    // The view paints on the printer: it goes first.
    delete m_view;
}

void ReportPreview::showPageNumber()
{
    // The view counts pages from 1, so its numbers are shown as they are.
    pageLabel->setText(QStringLiteral("第 %1 页，共 %2 页").arg(m_view->currentPage()).arg(m_view->pageCount()));
    zoomLabel->setText(QStringLiteral("%1%").arg(qRound(m_view->zoomFactor() * 100)));
}

void ReportPreview::goToPage(int page)
{
    // Page 0 is the view's page 1.
    m_view->setCurrentPage(page + 1);
    showPageNumber();
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage() - 1;
}

void ReportPreview::layOutFor(const QPageLayout &layout)
{
    // Pages are rebuilt only for a different layout; the content and print date stay the same.
    if (!layout.isEquivalentTo(m_report.pageLayout()))
        m_report = PreparedReport(m_content, layout, m_printDate);
}

void ReportPreview::paintPages(QPrinter *printer)
{
    layOutFor(printer->pageLayout());
    QPainter painter(printer);
    for (int i = 0; i < m_report.pageCount(); ++i) {
        // A new device page is started before every page but the first, so n pages use exactly n
        // device pages.
        if (i > 0)
            printer->newPage();
        m_report.paintPage(painter, i, m_highlight);
    }
}

QString ReportPreview::suggestedPath(const QString &suffix) const
{
    // The dialog puts it in the folder last used.
    return m_content.layout.title + QLatin1Char('.') + suffix;
}

void ReportPreview::load()
{
    const QString path = chooseOpenFile(this, QStringLiteral("载入报表"),
                                        QStringLiteral("报表文件 (*.lrp);;PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!isReportFilePath(path)) {
        // A PDF is shown by the desktop's reader; only our own files come back into the preview.
        if (!shellOpen(path))
            showMessage(QStringLiteral("错误"), QStringLiteral("无法打开文件“%1”。").arg(path), MessageIcon::Warning);
        return;
    }
    // The loaded content is laid out on the printer's current layout, so a page setup made earlier
    // still applies; the highlight is cleared because it belonged to the previous report.
    SavedReport saved = loadReportFile(path);
    m_content = std::move(saved.content);
    m_printDate = saved.printDate;
    m_printer->setDocName(m_content.layout.title);
    m_report = PreparedReport(m_content, m_printer->pageLayout(), m_printDate);
    m_highlight.clear();
    m_view->updatePreview();
    goToPage(0);
}

void ReportPreview::save()
{
    const QString chosen = chooseSaveFile(this, QStringLiteral("保存报表"), suggestedPath(QStringLiteral("pdf")),
                                          QStringLiteral("PDF 文件 (*.pdf);;报表文件 (*.lrp)"));
    if (chosen.isEmpty())
        return;
    // A report file path is kept as chosen; any other path gets ".pdf" only if it has no suffix,
    // and is written as a PDF whatever its suffix.
    const QString path = isReportFilePath(chosen) ? chosen : withSuffix(chosen, QStringLiteral("pdf"));
    // A report file keeps the content and print date, not the pages; a PDF is painted from the
    // pages as laid out now.
    if (isReportFilePath(path))
        saveReportFile(m_content, m_printDate, path);
    else
        writeReportPdf(m_report, path);
    statusBar()->showMessage(QStringLiteral("报表已保存到“%1”。").arg(QFileInfo(path).absoluteFilePath()));
}

void ReportPreview::print()
{
    // The dialog can change the printer's page layout, so the report is laid out for it again
    // after acceptance.
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    if (showModal(&dialog) != QDialog::Accepted)
        return;
    layOutFor(m_printer->pageLayout());
    if (!m_report.print(m_printer.get()))
        throw data::Error(QStringLiteral("无法打印报表。"));
}

void ReportPreview::find()
{
    const QString text = findText->text().trimmed();
    if (text.isEmpty())
        return;
    // Finding the same text again goes on to the next page that holds it.
    const int from = text == m_highlight ? currentPage() + 1 : currentPage();
    const int page = m_report.findPage(text, from);
    if (page < 0) {
        // Clearing the highlight and repainting removes the marks of a previous search.
        m_highlight.clear();
        m_view->updatePreview();
        showMessage(QStringLiteral("提示"), QStringLiteral("未找到“%1”。").arg(text), MessageIcon::Information);
        return;
    }
    // The highlight is set before the repaint so the new page is painted with its marks.
    m_highlight = text;
    m_view->updatePreview();
    goToPage(page);
}

void ReportPreview::pageSetup()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("pageSetupDialog"));
    if (showModal(&dialog) != QDialog::Accepted)
        return;
    // Page setup changes only the printer, so the pages are rebuilt for its layout and the view
    // repainted.
    layOutFor(m_printer->pageLayout());
    m_view->updatePreview();
}

void ReportPreview::saveToSpreadsheet()
{
    const QString chosen =
        chooseSaveFile(this, QStringLiteral("导出到Excel"), suggestedPath(QStringLiteral("xlsx")),
                       QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    if (chosen.isEmpty())
        return;
    // A chosen ".csv" name keeps its suffix; ".xlsx" is added only when the name has none.
    const QString path = withSuffix(chosen, QStringLiteral("xlsx"));
    writeReportSpreadsheet(m_content, path);
    statusBar()->showMessage(QStringLiteral("报表已导出到“%1”。").arg(QFileInfo(path).absoluteFilePath()));
    openOrSay(path);
}
