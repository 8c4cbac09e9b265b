/*
 * Runs the dialog where the logged-in user changes their own password, and the prompt shown after
 * a login when that user has none. The two new-password boxes are compared when the repeat box
 * loses focus and again on "确定". The change itself goes to data::changeOwnPassword, and each of
 * its outcomes gets its own message and focus. Every way of closing passes through done, which
 * empties the boxes and hides the prompt text. The constructor registers itself in the global
 * PasswordForm, and the destructor clears it.
 */
#include "ChangePassword.h"

#include "DM.h"
#include "FieldLink.h"
#include "Guard.h"
#include "LoginSession.h"
#include "Modal.h"
#include "Prompt.h"
#include "UserAccounts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TPasswordForm *PasswordForm = nullptr;

namespace {

void error(const QString &text, MessageIcon icon = MessageIcon::Warning)
{
    showMessage(QStringLiteral("错误"), text, icon);
}

} // namespace

TPasswordForm::TPasswordForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , userName(new QLineEdit(this))
    , OldPas(new QLineEdit(this))
    , NewPas(new QLineEdit(this))
    , NewPass(new QLineEdit(this))
    , reason(new QLabel(this))
    , btnYES(new QPushButton(QStringLiteral("确定"), this))
    , btnNO(new QPushButton(QStringLiteral("放弃"), this))
{
    // The destructor clears the global only while it still points here, so it never wipes a
    // pointer that another instance has since taken.
    PasswordForm = this;
    setObjectName(QStringLiteral("PasswordForm"));
    setWindowTitle(QStringLiteral("更改用户密码"));
    userName->setObjectName(QStringLiteral("userName"));
    userName->setEnabled(false);
    OldPas->setObjectName(QStringLiteral("OldPas"));
    NewPas->setObjectName(QStringLiteral("NewPas"));
    NewPass->setObjectName(QStringLiteral("NewPass"));
    for (QLineEdit *box : {OldPas, NewPas, NewPass})
        box->setEchoMode(QLineEdit::Password);
    for (QLineEdit *box : {userName, OldPas, NewPas, NewPass})
        box->setMinimumWidth(200);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO->setObjectName(QStringLiteral("btnNO"));
    btnYES->setDefault(true);
    btnNO->setAutoDefault(false);
    reason->setObjectName(QStringLiteral("reason"));
    reason->setWordWrap(true);
    reason->setStyleSheet(QStringLiteral("color: maroon;"));
    reason->setText(
        QStringLiteral("您的用户还没有密码，任何人都能以您的名义登陆。请现在设定一个密码"
                       "（原密码留空）；选择“放弃”，下次登陆时会再次提醒。"));
    // Hidden by default; only askIfPasswordMissing shows it, and FormClose hides it again.
    reason->hide();

    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DialogResetButton).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), userName);
    form->addRow(QStringLiteral("输入原密码："), OldPas);
    form->addRow(QStringLiteral("输入新密码："), NewPas);
    form->addRow(QStringLiteral("重复新密码："), NewPass);
    auto *upper = new QHBoxLayout;
    upper->addWidget(picture);
    upper->addLayout(form, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(reason);
    layout->addLayout(upper);
    layout->addLayout(buttons);
    // A fixed-size layout lets the window grow when the prompt text is shown and shrink back when
    // it is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    NewPass->installEventFilter(this);
    connect(btnYES, &QPushButton::clicked, this, [this] { guarded([this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, [this] { guarded([this] { btnNOClick(); }); });
}

TPasswordForm::~TPasswordForm()
{
    if (PasswordForm == this)
        PasswordForm = nullptr;
}

bool TPasswordForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus losses that FieldLink::endsVisit accepts run the check; the event still reaches
    // the base class afterwards.
    if (watched == NewPass && event->type() == QEvent::FocusOut &&
        FieldLink::endsVisit(static_cast<QFocusEvent *>(event)->reason()))
        guarded([this] { NewPassExit(); });
    return QDialog::eventFilter(watched, event);
}

void TPasswordForm::showEvent(QShowEvent *event)
{
    // Runs on every showing, so the user name always matches the current login.
    guarded([this] { FormShow(); });
    QDialog::showEvent(event);
}

void TPasswordForm::FormShow()
{
    userName->setText(LoginSession.userName);
    OldPas->setFocus();
}

void TPasswordForm::NewPassExit()
{
    // "确定" compares the two itself, and "放弃" leaves without a word.
    const QWidget *next = QApplication::focusWidget();
    // A focus loss while the window is hidden, for example during closing, is not checked.
    if (!isVisible() || next == btnYES || next == btnNO)
        return;
    if (NewPas->text() == NewPass->text())
        return;
    error(QStringLiteral("您两次输入的新密码不一致，请重新输入！"));
    NewPass->setFocus();
}

void TPasswordForm::btnYESClick()
{
    // Enter in a new-password box comes here without leaving the repeat box.
    if (NewPas->text() != NewPass->text()) {
        error(QStringLiteral("您两次输入的新密码不一致，请重新输入！"));
        NewPass->setFocus();
        return;
    }
    data::PasswordChange result;
    try {
        result = data::changeOwnPassword(*DM1->ADOConnection1, LoginSession.userName,
                                         OldPas->text(), NewPas->text());
    } catch (const std::exception &) {
        // Any failure of the call leaves the dialog open and the boxes unchanged, so the user can
        // try again.
        error(QStringLiteral("修改密码出现意外错误！"), MessageIcon::Error);
        return;
    }
    switch (result) {
    case data::PasswordChange::WrongOldPassword:
        error(QStringLiteral("您输入的旧密码有误，请重新输入！"));
        OldPas->setFocus();
        return;
    // The dialog stays open here; only the Changed outcome goes on to close it.
    case data::PasswordChange::UserGone:
        error(
            QStringLiteral("您的用户记录已被改名、删除或修改过，密码没有修改！请重新登陆后再试。"));
        return;
    case data::PasswordChange::Changed:
        break;
    }
    showMessage(QStringLiteral("信息"), QStringLiteral("密码修改成功！"), MessageIcon::Information);
    // accept ends in done, which clears the boxes; the dataset is requeried after that.
    accept();
    // The login checks passwords against this dataset: it must hold the new one.
    DM1->ADODataSet11->requery();
}

void TPasswordForm::btnNOClick()
{
    reject();
}

void TPasswordForm::FormClose()
{
    for (QLineEdit *box : {OldPas, NewPas, NewPass})
        box->clear();
    reason->hide();
}

// accept, reject and Escape all end here, so the boxes are emptied on every close path.
void TPasswordForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TPasswordForm::askIfPasswordMissing()
{
    // Nothing is asked when the feature is off, no data module or login exists, or the user lacks
    // the right to change the password.
    if (!askAfterLogin || !DM1 || !LoginSession.loggedIn ||
        !LoginSession.hasRight(Right::ChangePassword))
        return;
    try {
        if (data::userHasPassword(*DM1->ADOConnection1, LoginSession.userName))
            return;
    } catch (const std::exception &) {
        return; // not asked this time; the next login asks again
    }
    // Shown only on this path, so a window the user opens by hand never shows the reason.
    reason->show();
    showModal(this);
}
