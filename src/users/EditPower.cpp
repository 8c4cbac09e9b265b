/*
 * Edits the rows of the users dataset, DM1->ADODataSet11: the name, the user type, the right check
 * boxes, and for an administrator a first password for a user who has none. ShowPowerChange
 * optionally appends a row, works out once whether the logged-in user is an administrator, and
 * then shows the dialog. followRow sets the locks and the password box for each row it reaches,
 * including rows reached through the navigator. The name is checked when the name box is left and
 * again on "保存". A beforePost hook on the shared dataset writes the hashed first password into the
 * row, and the destructor removes that hook.
 */
#include "EditPower.h"

#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBNavigator.h"
#include "DM.h"
#include "FieldLink.h"
#include "Guard.h"
#include "LoginSession.h"
#include "Modal.h"
#include "PasswordHash.h"
#include "Prompt.h"
#include "SeedData.h"
#include "TextFormats.h"
#include "UserAccounts.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using data::Dataset;
using data::DatasetState;

TEditPowerForm *EditPowerForm = nullptr;

namespace {

const QString kName = QStringLiteral("用户名");
const QString kPassword = QStringLiteral("密码");

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void warn(const QString &text)
{
    showMessage(QStringLiteral("警告"), text, MessageIcon::Warning);
}

} // namespace

TEditPowerForm::TEditPowerForm(QWidget *parent)
    : EditorDialog(DM1->ADODataSet11,
                   {QStringLiteral("您确定要放弃对用户权限的修改吗？"), MessageIcon::Warning,
                    MessageButton::No},
                   parent)
{
    EditPowerForm = this;
    setObjectName(QStringLiteral("EditPowerForm"));
    setWindowTitle(QStringLiteral("编辑权限"));
    data::DataSource *source = DM1->DataSource12;

    auto *box = new QGroupBox(QStringLiteral("用户设置"), this);
    RzDBEdit1 = new DBEdit(source, kName, box);
    userType = new DBComboBox(source, QStringLiteral("用户类型"), DBComboBox::Mode::FixedList, box);
    userType->setItems(data::userTypes());
    // Each right takes its column from data::rightsColumns in order, and that column name also
    // serves as the check box caption.
    for (int i = 0; i < int(rights.size()); ++i) {
        const QString column = data::rightsColumns().at(i);
        rights[i] = new DBCheckBox(source, column, column, box);
    }
    initialPasswordLabel = caption(QStringLiteral("初始密码："), box);
    initialPassword = new QLineEdit(box);
    initialPassword->setObjectName(QStringLiteral("initialPassword"));
    initialPassword->setEchoMode(QLineEdit::Password);
    initialPassword->setToolTip(QStringLiteral("只有系统管理员能为还没有密码的用户设定初始密码"));
    note = new QLabel(box);
    note->setStyleSheet(QStringLiteral("color: navy;"));

    auto *grid = new QGridLayout(box);
    grid->addWidget(caption(QStringLiteral("用户名："), box), 0, 0);
    grid->addWidget(RzDBEdit1, 0, 1);
    grid->addWidget(caption(QStringLiteral("用户类型："), box), 0, 2);
    grid->addWidget(userType, 0, 3);
    auto *firstRights = new QHBoxLayout;
    auto *secondRights = new QHBoxLayout;
    for (int i = 0; i < int(rights.size()); ++i)
        (i < 4 ? firstRights : secondRights)->addWidget(rights[i]);
    firstRights->addStretch();
    secondRights->addStretch();
    grid->addLayout(firstRights, 1, 1, 1, 3);
    grid->addLayout(secondRights, 2, 1, 1, 3);
    grid->addWidget(initialPasswordLabel, 3, 0);
    grid->addWidget(initialPassword, 3, 1);
    grid->addWidget(note, 4, 0, 1, 4);

    navigator = new DBNavigator(source, this);
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnSave->setDefault(true);
    btnCancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    setFixedSize(460, 250);

    connect(btnSave, &QPushButton::clicked, this, [this] { guarded([this] { btnSaveClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzDBEdit1, &DBEdit::exited, this, [this] { guarded([this] { RzDBEdit1Exit(); }); });
    // A first password is a change of the row, so that moving on writes it too.
    connect(initialPassword, &QLineEdit::textEdited, this, [this] {
        guarded([] {
            if (!DM1->ADODataSet11->isEditing())
                DM1->ADODataSet11->edit();
        });
    });
    // Row changes matter only while the dialog is shown; ShowPowerChange calls followRow itself
    // before showing.
    connect(DM1->ADODataSet11, &Dataset::currentChanged, this, [this] {
        if (isVisible())
            followRow();
    });
    // The hook captures this, so the destructor resets it to keep the dataset from calling into a
    // destroyed form.
    DM1->ADODataSet11->beforePost = [this](Dataset &users) { applyInitialPassword(users); };
}

TEditPowerForm::~TEditPowerForm()
{
    if (DM1)
        DM1->ADODataSet11->beforePost = nullptr;
    if (EditPowerForm == this)
        EditPowerForm = nullptr;
}

void TEditPowerForm::ShowPowerChange(int mode)
{
    try {
        Dataset *users = DM1->ADODataSet11;
        // Mode 1 starts a new row; any other mode edits the current one.
        if (mode == 1)
            users->append();
        // Read from the database for the logged-in user once per showing, not for each row.
        m_mayAssignPasswords = data::userType(*DM1->ADOConnection1, LoginSession.userName) ==
                               data::administratorType();
        followRow();
        showModal(this);
    } catch (const std::exception &) {
        // As the editor always did: a failure to open it is not reported.
    }
}

bool TEditPowerForm::TestAdministrators()
{
    return data::isLastAdministrator(*DM1->ADODataSet11);
}

void TEditPowerForm::followRow()
{
    // Decided for every row shown, not once: the navigator reaches the others.
    bool locked = false;
    bool noPassword = false;
    try {
        locked = TestAdministrators();
        Dataset *users = DM1->ADODataSet11;
        noPassword = users->isActive() && !users->isEmpty() &&
                     users->fieldByName(kPassword).asString().isEmpty();
    } catch (const std::exception &) {
        // Shown unlocked: the write still keeps the rules.
    }
    m_locked = locked;
    userType->setReadOnly(locked);
    for (DBCheckBox *right : rights)
        right->setReadOnly(locked);
    note->setText(locked ? QStringLiteral("说明：系统管理员拥有最高权限，无需更改。")
                         : QStringLiteral("说明：您可以分配、管理各用户权限。"));
    // Cleared on each row, so a typed password never carries over to another user.
    initialPassword->clear();
    // Example: an administrator on a row with an empty password gets the box enabled; a
    // non-administrator, or a row that already has a password, gets it disabled.
    const bool assign = m_mayAssignPasswords && noPassword;
    initialPassword->setEnabled(assign);
    initialPasswordLabel->setEnabled(assign);
}

void TEditPowerForm::applyInitialPassword(Dataset &users)
{
    // A disabled or empty box leaves the password column alone; otherwise only the hash is stored.
    if (!initialPassword->isEnabled() || initialPassword->text().isEmpty())
        return;
    users.fieldByName(kPassword).setValue(data::hashPassword(initialPassword->text()));
}

void TEditPowerForm::RzDBEdit1Exit()
{
    // Leaving for "取消" is leaving the user: the close question follows;
    // "保存" checks the name itself. A new row nobody touched yet has no
    // name to check.
    const QWidget *next = QApplication::focusWidget();
    Dataset *users = DM1->ADODataSet11;
    if (!isVisible() || next == btnCancel || next == btnSave ||
        (users->state() == DatasetState::Insert && !users->isModified()))
        return;
    // A name made only of spaces counts as empty, and the typed change is undone.
    if (data::storedText(RzDBEdit1->text()).trimmed().isEmpty()) {
        warn(QStringLiteral("对不起，用户名不能为空！"));
        RzDBEdit1->setFocus();
        RzDBEdit1->undoLastChange();
        return;
    }
    QString problem;
    try {
        // Without an edit or insert in progress there is nothing new to check.
        if (users->state() == DatasetState::Browse)
            return;
        const bool editing = users->state() == DatasetState::Edit;
        // When editing, the old name is passed, so keeping one's own name is not reported as a
        // clash; an insert passes an empty string.
        problem = data::userNameProblem(*DM1->ADOConnection1, RzDBEdit1->text(),
                                        editing ? DM1->OldUserName : QString());
    } catch (const std::exception &) {
        return; // "保存" checks again, and so does the write
    }
    if (problem.isEmpty())
        return;
    warn(problem);
    RzDBEdit1->setFocus();
    RzDBEdit1->undoLastChange();
}

void TEditPowerForm::btnSaveClick()
{
    Dataset *users = DM1->ADODataSet11;
    // What the name box still holds belongs to the save.
    if (!FieldLink::submitFocused(users))
        return;
    // A first password counts as a change even when no field of the row was modified.
    const bool firstPassword = initialPassword->isEnabled() && !initialPassword->text().isEmpty();
    // Enter reaches "保存" without leaving the name box: the check runs here too.
    if (users->isEditing() && (users->isModified() || firstPassword)) {
        const bool editing = users->state() == DatasetState::Edit;
        const QString name = users->fieldByName(kName).asString();
        // An edit that keeps the old name skips the database check.
        if (!editing || name != DM1->OldUserName) {
            const QString problem = data::userNameProblem(*DM1->ADOConnection1, name,
                                                          editing ? DM1->OldUserName : QString());
            if (!problem.isEmpty()) {
                warn(problem);
                RzDBEdit1->setFocus();
                return;
            }
        }
    }
    // Changes are written only while editing, but the requery always runs, so the dataset holds
    // what the database now stores.
    if (users->isEditing())
        users->updateBatch();
    users->requery();
    accept();
}

void TEditPowerForm::FormClose()
{
    // The password box is emptied before the base's close handling, so a typed password does not
    // survive to the next showing.
    initialPassword->clear();
    EditorDialog::FormClose();
}
