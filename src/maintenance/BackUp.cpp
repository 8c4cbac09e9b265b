/*
 * Dialog that lists the backup files in the backup folder and backs up, deletes and restores them.
 * The list is built in two passes, archives first and then plain backups, and is refilled after a
 * backup, after a restore of a missing file, and on F5. A backup or restore builds a WaitPas
 * worker on DM1's connection, hands it to WaitForm, and reports the outcome through
 * ShowProcessMessages. The compression choice is read anew from compressionSettings on every
 * showing. Restore closes the connection before the worker runs and calls Opendata afterwards. The
 * global BackUpForm points at the most recently constructed form.
 */
#include "BackUp.h"

#include "BackupFiles.h"
#include "Clock.h"
#include "CompressData.h"
#include "DM.h"
#include "Guard.h"
#include "Prompt.h"
#include "WaitPas1.h"
#include "progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace maintenance;

// Set by each constructor and cleared only by the destructor of the form it still points to.
TBackUpForm *BackUpForm = nullptr;

TBackUpForm::TBackUpForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , ListView1(new QTableWidget(0, 4, this))
    , btnBackUp(new QPushButton(QStringLiteral("备份"), this))
    , btnDelete(new QPushButton(QStringLiteral("删除"), this))
    , btnRestore(new QPushButton(QStringLiteral("还原"), this))
    , btnExit(new QPushButton(QStringLiteral("退出"), this))
{
    BackUpForm = this;
    setObjectName(QStringLiteral("BackUpForm"));
    setWindowTitle(QStringLiteral("备份数据"));

    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHorizontalHeaderLabels({QStringLiteral("备份文件名"), QStringLiteral("类型"),
                                          QStringLiteral("大小"), QStringLiteral("备份日期")});
    ListView1->verticalHeader()->hide();
    ListView1->setShowGrid(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setWordWrap(false);
    // The row height follows the font: font height plus 6 pixels.
    ListView1->verticalHeader()->setDefaultSectionSize(ListView1->fontMetrics().height() + 6);
    // The design widths, widened where this font needs more for a full
    // name, size or date.
    const int widths[] = {170, 70, 70, 128};
    const QString widest[] = {QStringLiteral("0000-00-00-00-00-00.Zbk"), QStringLiteral("压缩文档"),
                              QStringLiteral("0000.00 MB"), QStringLiteral("0000-00-00,00:00:00")};
    int total = 0;
    for (int column = 0; column < 4; ++column) {
        // Each column takes the larger of its design width and the sample text's width plus 12
        // pixels. For example, a sample name measuring 190 pixels gives 202, which beats 170.
        const int width =
            qMax(widths[column], ListView1->fontMetrics().horizontalAdvance(widest[column]) + 12);
        ListView1->setColumnWidth(column, width);
        total += width;
    }
    ListView1->horizontalHeader()->setSectionsClickable(true);
    // Rows stay in the folder's order until a header is clicked.
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Clicking the same column again while it is ascending flips it to descending; any other
        // click sorts ascending. Starting from column -1, clicking column 2 gives ascending,
        // clicking it again gives descending, and clicking column 0 gives ascending.
        m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder
                          ? Qt::DescendingOrder
                          : Qt::AscendingOrder;
        m_sortColumn = column;
        ListView1->sortItems(column, m_sortOrder);
    });
    // Minimum width is the sum of the column widths, plus both frame edges, plus 20 pixels.
    ListView1->setMinimumWidth(total + ListView1->frameWidth() * 2 + 20);

    btnBackUp->setObjectName(QStringLiteral("btnBackUp"));
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // With auto-default off, no button becomes the default, so Return does not press whichever
    // button has focus.
    for (QPushButton *b : {btnBackUp, btnDelete, btnRestore, btnExit})
        b->setAutoDefault(false);
    connect(btnBackUp, &QPushButton::clicked, this,
            [this] { guarded([this] { btnBackUpClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this,
            [this] { guarded([this] { btnDeleteClick(); }); });
    connect(btnRestore, &QPushButton::clicked, this,
            [this] { guarded([this] { btnRestoreClick(); }); });
    // Esc rejects the dialog as "退出" does.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnBackUp, btnDelete, btnRestore, btnExit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListView1);
    layout->addLayout(buttons);
    // The width comes from the layout's size hint and the height is 300; the size is then locked.
    resize(sizeHint().width(), 300);
    setFixedSize(size());

    guarded([this] { UpdateList(); });
}

TBackUpForm::~TBackUpForm()
{
    // The check keeps the pointer to a newer form intact when an older one is destroyed.
    if (BackUpForm == this)
        BackUpForm = nullptr;
}

void TBackUpForm::UpdateList()
{
    // The rows are rebuilt in folder order; an earlier header sort is not reapplied to them.
    ListView1->setRowCount(0);
    SearchFile(QLatin1Char('*') + archiveSuffix, int(BackupKind::Archive));
    SearchFile(QLatin1Char('*') + plainSuffix, int(BackupKind::Plain));
}

void TBackUpForm::SearchFile(const QString &mask, int kind)
{
    for (const BackupFileRow &file : backupFiles(backupFolder(), mask, BackupKind(kind))) {
        const int row = ListView1->rowCount();
        ListView1->insertRow(row);
        const QString texts[] = {file.name, file.type, file.size, file.date};
        for (int column = 0; column < 4; ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            // The name stays left-aligned; type, size and date are centred.
            if (column > 0)
                item->setTextAlignment(Qt::AlignCenter);
            ListView1->setItem(row, column, item);
        }
    }
}

QString TBackUpForm::selectedFile() const
{
    const QList<QTableWidgetItem *> items = ListView1->selectedItems();
    if (items.isEmpty())
        return QString();
    // Any selected cell can come first, so the name is read from column 0 of that cell's row.
    const QTableWidgetItem *name = ListView1->item(items.first()->row(), 0);
    return name ? name->text() : QString();
}

void TBackUpForm::showEvent(QShowEvent *event)
{
    // Without a settings callback, the defaults are compress 1 and level 3.
    const auto [compress, level] = compressionSettings ? compressionSettings() : std::pair{1, 3};
    m_compress = compress;
    m_level = level;
    QDialog::showEvent(event);
}

bool TBackUpForm::FormKeyDown(QKeyEvent *event)
{
    // Only an unmodified F5 is taken; Shift+F5 and every other key go to QDialog.
    if (event->key() != Qt::Key_F5 || event->modifiers() != Qt::NoModifier)
        return false;
    guarded([this] { UpdateList(); });
    return true;
}

void TBackUpForm::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event))
        QDialog::keyPressEvent(event);
}

bool TBackUpForm::runWorker(const QString &path, int operation, int compress, int level)
{
    WaitPas worker(*DM1->ADOConnection1, path, operation, compress, level);
    WaitForm->waitFor(&worker);
    // The worker's result and failure text are shown after waitFor returns, and the result is
    // returned to the caller.
    ShowProcessMessages(worker.result(), worker.failure());
    return worker.result();
}

void TBackUpForm::btnBackUpClick()
{
    // The archive is named from a stamp of the current time plus the archive suffix, inside the
    // backup folder.
    const QString archive =
        QDir(backupFolder()).filePath(backupStamp(currentDateTime()) + archiveSuffix);
    runWorker(archive, WaitPas::Backup, m_compress, m_level);
    // The list is refilled whether the backup succeeded or failed.
    UpdateList();
}

void TBackUpForm::btnDeleteClick()
{
    const QString name = selectedFile();
    if (name.isEmpty())
        return;
    Message question{QStringLiteral("询问"),
                     QStringLiteral("您确定要删除这一个备份文件吗？删除后不能恢复！"),
                     MessageIcon::Question, MessageButton::Yes | MessageButton::No};
    question.stayOnTop = true;
    // Any answer other than Yes, including closing the box, cancels the delete.
    if (showMessage(question) != MessageButton::Yes)
        return;
    const QString path = QDir(backupFolder()).filePath(name);
    QFile file(path);
    // A file already gone is no failure: the row goes all the same.
    if (file.exists() && !file.remove()) {
        showMessage(QStringLiteral("错误"),
                    QStringLiteral("无法删除备份文件“%1”：%2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()),
                    MessageIcon::Error);
        return;
    }
    const QList<QTableWidgetItem *> items = ListView1->selectedItems();
    if (!items.isEmpty())
        ListView1->removeRow(items.first()->row());
}

void TBackUpForm::btnRestoreClick()
{
    const QString name = selectedFile();
    if (name.isEmpty())
        return;
    const QString path = QDir(backupFolder()).filePath(name);
    // A missing file also refills the list, so its stale row disappears.
    if (!QFileInfo::exists(path)) {
        showMessage(QStringLiteral("错误"),
                    QStringLiteral("您所选择的数据库备份文件不存在，请选择其他备份文件！"),
                    MessageIcon::Warning);
        UpdateList();
        return;
    }
    if (showMessage(
            QStringLiteral("提醒"),
            QStringLiteral("还原客户关系管理系统数据时，将导致现有数据被覆盖，您确定要还原吗？"),
            MessageIcon::Question, MessageButton::Yes | MessageButton::No) != MessageButton::Yes)
        return;
    // Only a case-sensitive archive suffix marks the file as compressed; a restore passes level -1
    // because no packing is done.
    const int compress = name.endsWith(archiveSuffix, Qt::CaseSensitive) ? 1 : 0;
    // This workstation's own session goes first; Opendata opens a new one.
    DM1->ADOConnection1->close();
    runWorker(path, WaitPas::Restore, compress, -1);
    // The list dataset is requeried only when Opendata reports success.
    if (Opendata())
        DM1->ADODataSet1->requery();
}

void TBackUpForm::ShowProcessMessages(bool result, const QString &failure)
{
    Message box{QStringLiteral("提示"),
                result ? QStringLiteral("数据库维护操作成功！")
                       : QStringLiteral("数据库维护操作失败，请稍候再试！"),
                result ? MessageIcon::Information : MessageIcon::Error, MessageButton::Ok};
    // The failure text is added on its own line, and only on failure.
    if (!result && !failure.isEmpty())
        box.text += QLatin1Char('\n') + failure;
    box.stayOnTop = true;
    showMessage(box);
}
