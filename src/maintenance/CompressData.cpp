/*
 * Runs the compaction window of the file database. The button looks up the database file the data
 * link names and first deals with a missing database, by offering the copy an interrupted
 * compaction left, or with a leftover compacted file. It then closes the connection and waits on
 * WaitForm for a WaitPas worker in Compact mode. After every compaction attempt Opendata reopens
 * the file now in place, and the window closes only when the compaction or recovery and the reopen
 * both succeeded.
 */
#include "CompressData.h"

#include "DM.h"
#include "Guard.h"
#include "MainWindowServices.h"
#include "Prompt.h"
#include "SqliteMaintenance.h"
#include "WaitPas1.h"
#include "progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace maintenance;

// Points at the live window while it exists; the destructor clears it only if it still points at
// that window.
TCompressDataForm *CompressDataForm = nullptr;

bool Opendata()
{
    try {
        // What the start read from the database, read again from the one now in place.
        DM1->openDatabase();
        if (MainWindowServices *main = MainWindowServices::instance())
            main->ShowCalendar();
        return true;
    } catch (const std::exception &error) {
        showMessage(QStringLiteral("错误"),
                    QStringLiteral("数据库打开出现意外失败，请重新启动应用程序。") +
                        QLatin1Char('\n') + QString::fromUtf8(error.what()),
                    MessageIcon::Error);
        return false;
    }
}

TCompressDataForm::TCompressDataForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , Label1(new QLabel(this))
    , RzBitBtn1(new QPushButton(QStringLiteral("压缩"), this))
{
    CompressDataForm = this;
    setObjectName(QStringLiteral("CompressDataForm"));
    setWindowTitle(QStringLiteral("压缩数据库"));

    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("数据库使用一段时间后，可能其内部会因操作\n"
                                   "而生成许多碎片，建议您进行一次压缩，以尽\n"
                                   "可能减少其体积。"));
    auto *shadow = new QGraphicsDropShadowEffect(Label1);
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(0);
    shadow->setColor(QColor(160, 160, 160));
    Label1->setGraphicsEffect(shadow);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    // Not auto-default, so Enter in the dialog does not start a compaction.
    RzBitBtn1->setAutoDefault(false);
    connect(RzBitBtn1, &QPushButton::clicked, this,
            [this] { guarded([this] { RzBitBtn1Click(); }); });

    auto *text = new QHBoxLayout;
    text->addWidget(picture);
    text->addSpacing(8);
    text->addWidget(Label1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addLayout(buttons);
    // The fixed-size constraint makes the dialog take the size of its contents, and it cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TCompressDataForm::~TCompressDataForm()
{
    if (CompressDataForm == this)
        CompressDataForm = nullptr;
}

QString TCompressDataForm::LookOutDataSource() const
{
    // Empty when the data module does not exist, which the click handler treats like a missing
    // source.
    return DM1 ? DM1->ADOConnection1->linkedDatabaseFile() : QString();
}

bool TCompressDataForm::offerRecovery(const QString &database)
{
    const QString compacted = compactionFile(database);
    // False only here: with no compacted copy there is nothing to offer, and the caller reports
    // the missing source.
    if (!QFileInfo::exists(compacted))
        return false;
    const QString question =
        QStringLiteral("找不到数据库文件“%1”，但它的文件夹中有上次压缩留下的文件“%2”。\n"
                       "要检查这个文件，并用它恢复数据库吗？")
            .arg(QDir::toNativeSeparators(database), QDir::toNativeSeparators(compacted));
    if (showMessage(QStringLiteral("询问"), question, MessageIcon::Question,
                    MessageButton::Yes | MessageButton::No) != MessageButton::Yes)
        return true;
    try {
        recoverFromCompactionFile(database);
    } catch (const data::Error &error) {
        showMessage(QStringLiteral("错误"), QStringLiteral("数据库未能恢复：") + error.message(),
                    MessageIcon::Error);
        return true;
    }
    // After a successful rename the database is reopened; the window closes only if that worked
    // too.
    if (Opendata()) {
        showMessage(QStringLiteral("提示"), QStringLiteral("数据库已恢复！"),
                    MessageIcon::Information);
        accept();
    }
    return true;
}

bool TCompressDataForm::removeLeftover(const QString &leftover)
{
    const QString question =
        QStringLiteral("数据库文件夹中有上次压缩未完成时留下的临时文件“%1”。数据库文件本身完好，"
                       "这个文件已不再需要。\n要删除它并继续压缩吗？")
            .arg(QDir::toNativeSeparators(leftover));
    if (showMessage(QStringLiteral("询问"), question, MessageIcon::Question,
                    MessageButton::Yes | MessageButton::No) != MessageButton::Yes)
        return false;
    QFile file(leftover);
    if (!file.remove()) {
        showMessage(QStringLiteral("错误"),
                    QStringLiteral("无法删除“%1”：%2")
                        .arg(QDir::toNativeSeparators(leftover), file.errorString()),
                    MessageIcon::Error);
        return false;
    }
    return true;
}

void TCompressDataForm::RzBitBtn1Click()
{
    const QString database = LookOutDataSource();
    // Covers an empty name or a path that is not a regular file. Recovery is offered only for a
    // named but missing file; otherwise, or when no compacted copy exists, the source error is
    // shown.
    if (database.isEmpty() || !QFileInfo(database).isFile()) {
        if (!database.isEmpty() && offerRecovery(database))
            return;
        showMessage(QStringLiteral("错误"),
                    QStringLiteral("无法获得数据库来源，压缩修复ACCESS数据库失败。"),
                    MessageIcon::Error);
        return;
    }
    const QString leftover = compactionFile(database);
    // A compacted file beside a sound database blocks compaction, so it must be removed first;
    // declining ends the click.
    if (QFileInfo::exists(leftover) && !removeLeftover(leftover))
        return;

    // The program's own connection is closed before the worker starts, so the program keeps no
    // connection of its own to the file being compacted and replaced.
    DM1->ADOConnection1->close();
    WaitPas worker(*DM1->ADOConnection1, database, WaitPas::Compact, 0, 0);
    WaitForm->waitFor(&worker);
    if (worker.result()) {
        if (Opendata()) {
            showMessage(QStringLiteral("提示"), QStringLiteral("数据库压缩成功！"),
                        MessageIcon::Information);
            accept();
        }
        return;
    }
    // A refusal is shown as a warning with the worker's own sentence; other failures name the
    // database file and append the cause.
    if (worker.refused())
        showMessage(QStringLiteral("提示"), worker.failure(), MessageIcon::Warning);
    else
        showMessage(QStringLiteral("错误"),
                    QStringLiteral(
                        "无法正常读取数据库文件“%1”，如果该文件已经损坏或丢失，请重新安装本程序。")
                            .arg(QDir::toNativeSeparators(database)) +
                        QLatin1Char('\n') + worker.failure(),
                    MessageIcon::Error);
    // The connection was closed above, so it is reopened after a failure too.
    Opendata();
}
