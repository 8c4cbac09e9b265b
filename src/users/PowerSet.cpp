#include "PowerSet.h"

#include "DM.h"
#include "DataGrid.h"
#include "EditPower.h"
#include "GridView.h"
#include "Guard.h"
#include "Prompt.h"
#include "UserAccounts.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using data::Dataset;

TPowerSetForm *PowerSetForm = nullptr;

namespace {

const QString kType = QStringLiteral("用户类型");

} // namespace

TPowerSetForm::TPowerSetForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    PowerSetForm = this;
    setObjectName(QStringLiteral("PowerSetForm"));
    setWindowTitle(QStringLiteral("权限设置"));

    RzGroupBox1 = new QGroupBox(QStringLiteral("用户权限分配"), this);
    grid = new DataGrid(DM1->DataSource12, RzGroupBox1);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setReadOnly(true);
    grid->setRowIndicatorVisible(true);
    // A header click would sort the shared dataset, and so the login's list.
    grid->setSortingEnabled(false);
    grid->setGroupsExpanded(true);
    // The rows under a group are indented within the first column: 80 pixels
    // are left for the name itself.
    grid->addColumn(QStringLiteral("用户名"), QStringLiteral("用户名"),
                    80 + 2 * grid->view()->indentation());
    // In the order of the rights table of the login, as the grid shows them.
    for (const char *right :
         {"查看日志", "打印报表", "导出数据", "权限管理", "修改密码", "备份还原"}) {
        const QString column = QString::fromUtf8(right);
        grid->addColumn(column, column, 60)
            .setDisplayKind(GridColumn::CheckMark)
            .setHeaderAlignment(Qt::AlignCenter);
    }

    btnNew = new QPushButton(QStringLiteral("新建"), this);
    btnEdit = new QPushButton(QStringLiteral("编辑"), this);
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnExit->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton *b : {btnNew, btnEdit, btnDelete, btnExit})
        b->setAutoDefault(false);

    auto *inner = new QVBoxLayout(RzGroupBox1);
    inner->addWidget(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnNew, btnEdit, btnDelete, btnExit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RzGroupBox1);
    layout->addLayout(buttons);
    setFixedSize(580, 360);

    connect(btnNew, &QPushButton::clicked, this, [this] { guarded([this] { btnNewClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { guarded([this] { btnEditClick(); }); });
    connect(grid, &DataGrid::rowDoubleClicked, this,
            [this] { guarded([this] { btnEditClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this,
            [this] { guarded([this] { btnDeleteClick(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

TPowerSetForm::~TPowerSetForm()
{
    if (PowerSetForm == this)
        PowerSetForm = nullptr;
}

void TPowerSetForm::showEvent(QShowEvent *event)
{
    grid->groupBy(kType, Qt::DescendingOrder);
    QDialog::showEvent(event);
}

void TPowerSetForm::hideEvent(QHideEvent *event)
{
    grid->ungroup();
    QDialog::hideEvent(event);
}

void TPowerSetForm::btnNewClick()
{
    // The focus left the grid for this button, and the grid will drop an
    // untouched new row once it looks: it must look now, not inside the
    // editor's loop at the row the editor is opened for.
    QCoreApplication::sendPostedEvents(grid, QEvent::MetaCall);
    if (EditPowerForm)
        EditPowerForm->ShowPowerChange(1);
}

void TPowerSetForm::btnEditClick()
{
    Dataset *users = DM1->ADODataSet11;
    if (EditPowerForm && users->isActive() && !users->isEmpty())
        EditPowerForm->ShowPowerChange(2);
}

void TPowerSetForm::btnDeleteClick()
{
    Dataset *users = DM1->ADODataSet11;
    if (!users->isActive() || users->isEmpty())
        return;
    if (showMessage(QStringLiteral("询问"), QStringLiteral("您确定要删除这个用户记录吗？"),
                    MessageIcon::Question,
                    MessageButton::Yes | MessageButton::No) != MessageButton::Yes)
        return;
    try {
        data::deleteUser(*users);
    } catch (const data::UserRefused &refused) {
        showMessage(refused.box());
    }
}

void TPowerSetForm::done(int result)
{
    guarded([] { DM1->ADODataSet11->cancel(); });
    QDialog::done(result);
}
