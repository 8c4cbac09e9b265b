/*
 * Dialog that guides a spreadsheet or CSV file through the client import. readFile reads the file
 * into m_file, keeping the headings and the preview rows. When that succeeds, it creates m_import
 * with the sheet and encoding found and a column mapping guessed from the headings and the mapping
 * remembered in the settings. showSheet then fills the mapping grid, the preview and the status
 * from m_file and m_import. Editing the mapping writes back into m_import->mapping, and checkRows
 * passes on the chosen options and lists the rows that have problems. runImport checks again, asks
 * for confirmation, remembers the mapping and calls importRows, while setRunning locks the
 * controls and turns Close into Cancel.
 */
#include "ImportClientsForm.h"

#include "Error.h"
#include "FileChooser.h"
#include "Guard.h"
#include "ImportFields.h"
#include "ImportTemplate.h"
#include "IniFile.h"
#include "MainWindowServices.h"
#include "ProgramFolder.h"
#include "Prompt.h"
#include "Shell.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Index 0 of every mapping combo box. A box's index is therefore the field index plus one, and
// index 0 means -1 in the mapping.
const QString kNotImported = QStringLiteral("（不导入）");

// The settings file is opened anew at each read and write. The mapping is stored there under
// section "ImportClients", key "Mapping".
IniFile settings()
{
    return IniFile(ProgramFolder::settingsFile());
}

// Read-only table shared by the mapping, the preview and the problem list: whole-row selection, no
// row numbers, last column stretched.
QTableWidget *grid(const QStringList &headings, QWidget *parent)
{
    auto *table = new QTableWidget(0, int(headings.size()), parent);
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// The tooltip repeats the text, so a value cut off by a narrow column can still be read in full.
void setText(QTableWidget *table, int row, int column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setToolTip(text);
    table->setItem(row, column, item);
}

// The five counts always appear. Problems, new categories and new areas get a line only when there
// are any.
QString summaryText(const ImportSummary &s)
{
    QString text = QStringLiteral("客户：新增 %1 个，更新 %2 个，跳过 %3 个。\n联系人：新增 %4 个，跳过 %5 个。")
                       .arg(s.clientsAdded).arg(s.clientsUpdated).arg(s.clientsSkipped)
                       .arg(s.contactsAdded).arg(s.contactsSkipped);
    if (!s.problems.isEmpty())
        text += QStringLiteral("\n有问题未导入的行：%1 行。").arg(s.problems.size());
    if (!s.categoriesAdded.isEmpty())
        text += QStringLiteral("\n新增类别：") + s.categoriesAdded.join(QStringLiteral("、"));
    if (!s.areasAdded.isEmpty())
        text += QStringLiteral("\n新增区域：") + s.areasAdded.join(QStringLiteral("、"));
    return text;
}

} // namespace

TImportClientsForm::TImportClientsForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TImportClientsForm"));
    setWindowTitle(QStringLiteral("导入客户资料"));
    resize(980, 680);

    fileName = new QLineEdit(this);
    fileName->setReadOnly(true);
    fileName->setPlaceholderText(QStringLiteral("Excel 工作簿（.xlsx）或 CSV 文件"));
    chooseFile = new QPushButton(QStringLiteral("选择文件..."), this);
    sheet = new QComboBox(this);
    sheet->setEnabled(false);
    sheet->setMinimumContentsLength(10);
    encoding = new QComboBox(this);
    encoding->addItems({QStringLiteral("自动识别"), QStringLiteral("UTF-8"), QStringLiteral("GB18030")});
    encoding->setEnabled(false);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("文件："), this));
    fileRow->addWidget(fileName, 1);
    fileRow->addWidget(chooseFile);
    fileRow->addSpacing(12);
    fileRow->addWidget(new QLabel(QStringLiteral("工作表："), this));
    fileRow->addWidget(sheet);
    fileRow->addWidget(new QLabel(QStringLiteral("编码："), this));
    fileRow->addWidget(encoding);

    // The field combo boxes sit in column 1 as cell widgets. Selection is turned off so clicking
    // them does not highlight rows.
    mappingGrid = grid({QStringLiteral("表格列"), QStringLiteral("导入到"), QStringLiteral("第一行的值")}, this);
    mappingGrid->setSelectionMode(QAbstractItemView::NoSelection);
    preview = grid({}, this);
    auto *mappingBox = new QGroupBox(QStringLiteral("列的对应（按标题自动对应，可以修改）"), this);
    (new QVBoxLayout(mappingBox))->addWidget(mappingGrid);
    auto *previewBox = new QGroupBox(QStringLiteral("预览（前 %1 行）").arg(previewRows), this);
    (new QVBoxLayout(previewBox))->addWidget(preview);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(mappingBox);
    splitter->addWidget(previewBox);
    splitter->setSizes({380, 600});

    auto *duplicatesBox = new QGroupBox(QStringLiteral("公司名称已存在的客户"), this);
    auto *duplicatesLayout = new QVBoxLayout(duplicatesBox);
    // Each button's id is its position in modes. prepareImport casts the checked id straight to
    // DuplicateMode, so this order must follow that enum's values.
    duplicateMode = new QButtonGroup(this);
    const QStringList modes = {QStringLiteral("跳过，不导入该行"), QStringLiteral("只填写客户资料中空白的字段"),
                               QStringLiteral("用表格中的值覆盖已对应的字段")};
    for (int i = 0; i < modes.size(); ++i) {
        auto *button = new QRadioButton(modes.at(i), duplicatesBox);
        duplicateMode->addButton(button, i);
        duplicatesLayout->addWidget(button);
    }
    duplicateMode->button(0)->setChecked(true);
    createAreas = new QCheckBox(QStringLiteral("添加数据库中没有的所属区域和地区"), this);
    createAreas->setChecked(true);
    auto *options = new QVBoxLayout;
    options->addWidget(duplicatesBox);
    options->addWidget(createAreas);
    options->addStretch();

    problems = grid({QStringLiteral("行号"), QStringLiteral("问题")}, this);
    problems->setColumnWidth(0, 60);
    auto *problemsBox = new QGroupBox(QStringLiteral("不能导入的行"), this);
    (new QVBoxLayout(problemsBox))->addWidget(problems);
    auto *middle = new QHBoxLayout;
    middle->addLayout(options);
    middle->addWidget(problemsBox, 1);

    status = new QLabel(this);
    progress = new QProgressBar(this);
    // With a range of 0..1 the bar stays a normal bar; a 0..0 range would make Qt show a busy
    // indicator.
    progress->setRange(0, 1);
    progress->reset(); // empty, without "0%", until an import runs
    checkButton = new QPushButton(QStringLiteral("检查"), this);
    importButton = new QPushButton(QStringLiteral("导入"), this);
    templateButton = new QPushButton(QStringLiteral("导出模板..."), this);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(templateButton);
    buttons->addWidget(progress, 1);
    buttons->addWidget(checkButton);
    buttons->addWidget(importButton);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(splitter, 3);
    layout->addLayout(middle, 2);
    layout->addWidget(status);
    layout->addLayout(buttons);

    // Wraps each parameterless handler so it runs through guarded(). checkRows returns bool, so it
    // cannot be passed as a void member pointer here and gets its own connect.
    const auto on = [this](auto *sender, auto signal, void (TImportClientsForm::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(chooseFile, &QPushButton::clicked, &TImportClientsForm::chooseAndOpen);
    on(sheet, &QComboBox::activated, &TImportClientsForm::readFile);
    on(encoding, &QComboBox::activated, &TImportClientsForm::readFile);
    connect(checkButton, &QPushButton::clicked, this, [this] { guarded([this] { checkRows(); }); });
    on(importButton, &QPushButton::clicked, &TImportClientsForm::runImport);
    on(templateButton, &QPushButton::clicked, &TImportClientsForm::exportTemplate);
    connect(closeButton, &QPushButton::clicked, this, &TImportClientsForm::reject);
    // Sets the initial enabled state; with no file yet, m_import is null and Import starts
    // disabled.
    setRunning(false);
}

TImportClientsForm::~TImportClientsForm() = default;

void TImportClientsForm::reject()
{
    // Closing while the import runs is a cancel: the import ends, rolled back.
    if (m_running) {
        // The flag is read by the progress callback in importRows. The dialog stays open until the
        // import itself ends.
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}

void TImportClientsForm::chooseAndOpen()
{
    const QString path = chooseOpenFile(this, QStringLiteral("选择要导入的客户资料"),
                                        QStringLiteral("电子表格 (*.xlsx *.csv);;Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    // Called only when a path was chosen; a cancelled file dialog leaves the current file as it
    // was.
    remembered(path);
    openFile(path);
}

void TImportClientsForm::openFile(const QString &path)
{
    m_path = path;
    // Emptying the sheet list lets readFile fill it with the new workbook's sheets. The encoding
    // goes back to index 0, automatic detection.
    sheet->clear();
    encoding->setCurrentIndex(0);
    readFile();
}

void TImportClientsForm::readFile()
{
    // Any file not ending in .xlsx, whatever its case, is treated as CSV, and only CSV offers an
    // encoding choice.
    const bool csv = !m_path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    // The whole file is read to count its rows and find what is wrong with
    // it, but only the headings and the preview are kept.
    const SheetReadOptions options = {std::max(0, sheet->currentIndex()), TextEncoding(encoding->currentIndex())};
    // The sheet list is empty on a fresh file, giving -1, which is clamped to the first sheet. The
    // combo box index is cast directly to TextEncoding, so the order of the encoding items must
    // follow that enum. The row limit is the heading row plus previewRows.
    m_file = readSheetFile(m_path, options, 1 + previewRows);
    fileName->setText(QDir::toNativeSeparators(m_path));
    encoding->setEnabled(csv);
    // The sheet list is filled only once per file. Re-reading after choosing a sheet or an
    // encoding keeps the current list and selection.
    if (sheet->count() == 0 && !m_file.sheetNames.isEmpty())
        sheet->addItems(m_file.sheetNames);
    sheet->setEnabled(sheet->count() > 1);
    // Reset before the error test, so a file that failed to read leaves no import behind.
    // showSheet then shows only the error, and Import is disabled.
    m_import.reset();
    if (!m_file.error.isEmpty()) {
        showSheet();
        showMessage(QStringLiteral("错误"), m_file.error, MessageIcon::Error);
        return;
    }
    // The encoding found here is the one the import reads in, not found again.
    m_import = std::make_unique<ClientImport>(SheetSource{m_path, {options.sheet, m_file.encoding}});
    // mapHeadings lets the remembered choice for a heading win over matching by caption.
    m_import->mapping = mapHeadings(m_import->headings(),
                                    decodeRememberedMapping(settings().readString(QStringLiteral("ImportClients"),
                                                                                  QStringLiteral("Mapping"), QString())));
    showSheet();
}

void TImportClientsForm::showSheet()
{
    problems->setRowCount(0);
    mappingGrid->setRowCount(0);
    preview->clear();
    preview->setRowCount(0);
    preview->setColumnCount(0);
    if (!m_import) {
        status->setText(m_file.error);
        return;
    }
    const QStringList headings = m_import->headings();
    const QList<QStringList> rows = m_file.rows.mid(1, previewRows);
    // Data rows can be wider than the heading row, so the grid covers the widest preview row as
    // well, and unnamed columns get "第 n 列".
    int columns = int(headings.size());
    for (const QStringList &row : rows)
        columns = std::max(columns, int(row.size()));

    QStringList fieldCaptions = {kNotImported};
    for (const ImportField &field : importFields())
        fieldCaptions << field.caption;
    mappingGrid->setRowCount(columns);
    for (int c = 0; c < columns; ++c) {
        const QString heading = headings.value(c);
        setText(mappingGrid, c, 0, heading.isEmpty() ? QStringLiteral("第 %1 列").arg(c + 1) : heading);
        auto *field = new QComboBox(mappingGrid);
        field->addItems(fieldCaptions);
        // value(c, -1) gives columns beyond the mapping -1, which shows as kNotImported. Example:
        // field 1 shows at index 2.
        field->setCurrentIndex(m_import->mapping.value(c, -1) + 1);
        connect(field, &QComboBox::activated, this, [this, field] { guarded([this, field] { fieldChosen(field); }); });
        mappingGrid->setCellWidget(c, 1, field);
        // The sample is the first non-empty value of this column among the preview rows, or empty
        // if all are blank.
        QString sample;
        for (const QStringList &row : rows) {
            if (!(sample = row.value(c)).isEmpty())
                break;
        }
        setText(mappingGrid, c, 2, sample);
    }
    mappingGrid->resizeColumnToContents(0);
    mappingGrid->setColumnWidth(1, 150);

    preview->setColumnCount(columns);
    QStringList labels;
    for (int c = 0; c < columns; ++c)
        labels << (headings.value(c).isEmpty() ? QStringLiteral("第 %1 列").arg(c + 1) : headings.value(c));
    preview->setHorizontalHeaderLabels(labels);
    preview->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c)
            setText(preview, r, c, rows.at(r).at(c));
    }
    preview->resizeColumnsToContents();

    // rowCount includes the heading row, hence the minus one, clamped so an empty file shows 0.
    QString text = QStringLiteral("共 %1 行数据。").arg(std::max<qsizetype>(m_file.rowCount - 1, 0));
    if (m_file.sheetNames.size() > 1)
        text += QStringLiteral(" 工作簿有 %1 个工作表，正在显示“%2”，可以选择其他工作表。")
                    .arg(m_file.sheetNames.size()).arg(sheet->currentText());
    if (encoding->isEnabled())
        text += QStringLiteral(" 按 %1 编码读取。")
                    .arg(m_file.encoding == TextEncoding::Gb18030 ? QStringLiteral("GB18030") : QStringLiteral("UTF-8"));
    status->setText(text);
    // Re-enables the controls and, now that m_import may exist, the Import button.
    setRunning(false);
}

void TImportClientsForm::fieldChosen(const QComboBox *chosen)
{
    // A field goes to one column only: choosing it takes it from any other.
    QList<int> mapping;
    // Rebuilds the whole mapping from the boxes. Example: column A holds "公司名称" (index 2), and the
    // user picks it for column C. A drops to 0, and the mapping becomes [-1, …, 1].
    for (int c = 0; c < mappingGrid->rowCount(); ++c) {
        auto *box = static_cast<QComboBox *>(mappingGrid->cellWidget(c, 1));
        if (box != chosen && box->currentIndex() > 0 && box->currentIndex() == chosen->currentIndex())
            box->setCurrentIndex(0);
        mapping << box->currentIndex() - 1;
    }
    m_import->mapping = mapping;
    // Problems listed before came from the old mapping, so they are cleared.
    problems->setRowCount(0);
}

void TImportClientsForm::prepareImport()
{
    m_import->duplicates = DuplicateMode(duplicateMode->checkedId());
    m_import->createMissingAreas = createAreas->isChecked();
}

bool TImportClientsForm::checkRows()
{
    if (!m_import) {
        showMessage(QStringLiteral("提示"), QStringLiteral("请先选择要导入的文件！"), MessageIcon::Information);
        return false;
    }
    // The company name is the one column that must be mapped; otherwise nothing is checked and
    // false is returned.
    if (!m_import->mapping.contains(importFieldOfCaption(QStringLiteral("公司名称")))) {
        showMessage(QStringLiteral("提示"), QStringLiteral("请在“导入到”中为“公司名称”选择表格中的一列！"),
                    MessageIcon::Information);
        return false;
    }
    // The check needs the duplicate mode and the area option, because both change which rows are
    // rejected.
    prepareImport();
    // Each call rechecks the whole file with the current mapping and options and replaces the
    // problem list.
    const QList<ImportProblem> found = m_import->check();
    problems->setRowCount(int(found.size()));
    for (int i = 0; i < found.size(); ++i) {
        setText(problems, i, 0, QString::number(found.at(i).row));
        setText(problems, i, 1, found.at(i).reason);
    }
    status->setText(found.isEmpty() ? QStringLiteral("检查完毕，所有的行都可以导入。")
                                    : QStringLiteral("有 %1 行不能导入，原因见列表。").arg(found.size()));
    return true;
}

void TImportClientsForm::runImport()
{
    // The check runs again here so that the count asked about matches the current mapping and
    // options.
    if (!checkRows())
        return;
    // The question defaults to No, and only Yes continues. The problem rows are left out of the
    // import.
    if (problems->rowCount() > 0
        && showMessage(QStringLiteral("询问"),
                       QStringLiteral("有 %1 行不能导入（见“不能导入的行”）。\n是否只导入其余的行？").arg(problems->rowCount()),
                       MessageIcon::Question, MessageButton::Yes | MessageButton::No, MessageButton::No)
               != MessageButton::Yes)
        return;
    // The mapping is saved only once the user has committed to importing, before the run itself.
    rememberMapping();
    const std::optional<ImportSummary> summary = importRows();
    if (summary) {
        status->setText(QStringLiteral("导入完成。"));
        showMessage(QStringLiteral("导入完成"), summaryText(*summary), MessageIcon::Information);
    }
}

std::optional<ImportSummary> TImportClientsForm::importRows()
{
    // Controls are locked and Close becomes Cancel before the first progress callback can process
    // events.
    setRunning(true);
    m_cancelRequested = false;
    progress->reset();
    // Whatever ends the import (an unforeseen error goes on to the standard
    // error box), the window works again and everything shows what the
    // database holds.
    const auto done = qScopeGuard([this] {
        setRunning(false);
        ClientImport::refreshDataModule();
        if (MainWindowServices *main = MainWindowServices::instance())
            main->ShowCalendar(); // the agenda names clients
    });
    try {
        // The callback sets the range on each call, because the total is known only by the run.
        // max(total, 1) avoids a 0..0 range, which Qt shows as a busy bar.
        return m_import->run([this](int rows, int total) {
            progress->setRange(0, std::max(total, 1));
            progress->setValue(rows);
            // Processing events here is what lets a click on Cancel reach reject() while the
            // import runs. The callback then returns false once cancel has been requested.
            QApplication::processEvents();
            return !m_cancelRequested;
        });
    } catch (const ImportCancelled &) {
        progress->reset();
        showMessage(QStringLiteral("提示"), QStringLiteral("导入已取消，没有写入任何数据。"), MessageIcon::Information);
    } catch (const data::Error &error) {
        progress->reset();
        showMessage(QStringLiteral("错误"), QStringLiteral("导入失败，没有写入任何数据。\n%1").arg(error.message()),
                    MessageIcon::Error);
    }
    return std::nullopt;
}

void TImportClientsForm::exportTemplate()
{
    const QString path = chooseSaveFile(this, QStringLiteral("导出客户资料模板"), QStringLiteral("客户资料导入模板.xlsx"),
                                        QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty())
        return;
    // The chosen path is passed to remembered() before the template is written.
    remembered(path);
    writeImportTemplate(path);
    showMessage(QStringLiteral("提示"), QStringLiteral("模板已保存到“%1”。").arg(QDir::toNativeSeparators(path)),
                MessageIcon::Information);
}

void TImportClientsForm::setRunning(bool running)
{
    m_running = running;
    // The file, mapping, check and template controls are locked while the import runs. The options
    // and Close stay usable, and Close now cancels.
    for (QWidget *w : std::initializer_list<QWidget *>{chooseFile, mappingGrid, checkButton, templateButton})
        w->setEnabled(!running);
    // The sheet choice is offered only when the workbook has more than one sheet.
    sheet->setEnabled(!running && sheet->count() > 1);
    importButton->setEnabled(!running && m_import);
    closeButton->setText(running ? QStringLiteral("取消") : QStringLiteral("关闭"));
}

void TImportClientsForm::rememberMapping()
{
    // Stored under the same section and key that readFile decodes on the next open. The mapping is
    // keyed by heading text, so it is not tied to column positions.
    settings().writeString(QStringLiteral("ImportClients"), QStringLiteral("Mapping"),
                           encodeRememberedMapping(mappingToRemember(m_import->headings(), m_import->mapping)));
}
