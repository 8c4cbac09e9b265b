/*
 * The log dialog shows LogData through DataSource14 in a read-only grid where several rows can be
 * selected. Deleting takes the selected rows' Degree numbers and removes those rows through the
 * dataset's connection, then reads the log again; F5 reads it again too. Printing asks the main
 * window for report 7. LogForm points to the dialog from its construction until its destruction.
 */
#include "Log.h"

#include "DM.h"
#include "DataGrid.h"
#include "Guard.h"
#include "LoginLog.h"
#include "MainWindowServices.h"
#include "Prompt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using data::Dataset;

TLogForm *LogForm = nullptr;

TLogForm::TLogForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    // The destructor clears this only while it still points to this dialog.
    LogForm = this;
    setObjectName(QStringLiteral("LogForm"));
    setWindowTitle(QStringLiteral("系统日志"));

    // The data module must exist before the dialog is built.
    grid = new DataGrid(DM1->DataSource14, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setReadOnly(true);
    grid->setRowIndicatorVisible(true);
    // Several rows can be selected, so one deletion can take many.
    grid->setSelectionMode(DataGrid::MultiRow);
    // A header click would reorder the shared dataset, and so the log report.
    grid->setSortingEnabled(false);
    grid->addColumn(QStringLiteral("UserName"), QStringLiteral("用户名"), 90);
    grid->addColumn(QStringLiteral("LoadDate"), QStringLiteral("登陆日期"), 155);
    grid->addColumn(QStringLiteral("OutDate"), QStringLiteral("退出时间"), 155);

    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnDelete->setToolTip(QStringLiteral("删除所选取的记录"));
    btnPrint = new QPushButton(QStringLiteral("打印"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // No button is the default, so Enter in the grid presses none of them.
    for (QPushButton *b : {btnDelete, btnPrint, btnExit})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnDelete, btnPrint, btnExit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(buttons);
    resize(470, 360);

    connect(btnDelete, &QPushButton::clicked, this,
            [this] { guarded([this] { btnDeleteClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this,
            [this] { guarded([this] { btnPrintClick(); }); });
    // Esc rejects the dialog as "退出" does.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

TLogForm::~TLogForm()
{
    if (LogForm == this)
        LogForm = nullptr;
}

bool TLogForm::FormKeyDown(QKeyEvent *event)
{
    // Only F5 with no modifier is taken; Shift+F5 and other keys go on to QDialog.
    if (event->key() != Qt::Key_F5 || event->modifiers() != Qt::NoModifier)
        return false;
    // The key counts as taken even when reading again fails.
    guarded([] { DM1->LogData->requery(); });
    return true;
}

void TLogForm::keyPressEvent(QKeyEvent *event)
{
    // No control of the window takes F5, so it reaches the window wherever the focus is.
    if (!FormKeyDown(event))
        QDialog::keyPressEvent(event);
}

void TLogForm::btnDeleteClick()
{
    // Positions come sorted and without repeats; nothing selected means nothing to ask.
    const QList<int> positions = grid->selectedPositions();
    if (positions.isEmpty())
        return;
    if (showMessage(QStringLiteral("询问"),
                    QStringLiteral("您确定要删除这 ") + QString::number(positions.size()) +
                        QStringLiteral(" 条登陆记录吗？"),
                    MessageIcon::Question,
                    MessageButton::Yes | MessageButton::No) != MessageButton::Yes)
        return;
    // By number, not by position: positions move as rows go.
    Dataset *log = DM1->LogData;
    // The column is looked up once by name, then every number is read before anything is deleted.
    const int degree = log->columnIndex(QStringLiteral("Degree"));
    QList<int> degrees;
    for (int position : positions)
        degrees << log->valueAt(position, degree).toInt();
    data::deleteLogRows(*log->connection(), degrees);
    // Read again so the grid shows the rows that remain.
    log->requery();
}

void TLogForm::btnPrintClick()
{
    // Without the main window services the button does nothing.
    if (MainWindowServices *main = MainWindowServices::instance())
        main->PrintReport(7);
}
