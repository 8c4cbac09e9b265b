/*
 * The login dialog fills its list with every 用户名 of ADODataSet11 each time it is shown, then
 * checks the chosen name and the typed password. The two free functions do the check:
 * locateLoginUser makes the user's row current, and loginPasswordMatches reads that current row,
 * so they must be called in that order. A success copies the row's rights into LoginSession, puts
 * the name in the session, writes the Log row, shows the name in the status pane and accepts. A
 * third wrong password in one showing rejects the dialog.
 */
#include "Load.h"

#include "Clock.h"
#include "DM.h"
#include "Guard.h"
#include "LoginLog.h"
#include "LoginSession.h"
#include "MainWindowServices.h"
#include "PasswordHash.h"
#include "Prompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using data::Dataset;

// Set by the constructor to the newest dialog; nothing in this file clears it.
TLoadForm *LoadForm = nullptr;

TLoadForm::TLoadForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , cbbUserName(new QComboBox(this))
    , edtUserPass(new QLineEdit(this))
    , btnYES(new QPushButton(QStringLiteral("确定"), this))
    , btnNO(new QPushButton(QStringLiteral("取消"), this))
{
    LoadForm = this;
    setObjectName(QStringLiteral("LoadForm"));
    setWindowTitle(QStringLiteral("登陆"));
    cbbUserName->setObjectName(QStringLiteral("cbbUserName"));
    cbbUserName->setEditable(false);
    edtUserPass->setObjectName(QStringLiteral("edtUserPass"));
    // Typed passwords are masked.
    edtUserPass->setEchoMode(QLineEdit::Password);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO->setObjectName(QStringLiteral("btnNO"));
    // Enter anywhere in the dialog presses 确定, never 取消.
    btnYES->setDefault(true);
    btnYES->setAutoDefault(true);
    btnNO->setAutoDefault(false);

    auto *title = new QLabel(QStringLiteral("用户登陆"), this);
    QFont titleFont(QStringLiteral("华文新魏"));
    titleFont.setPointSize(16);
    title->setFont(titleFont);
    // The background is transparent so that the gradient drawn in paintEvent shows behind the
    // text.
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    auto *form = new QFormLayout;
    auto *nameLabel = new QLabel(QStringLiteral("用户名："), this);
    auto *passLabel = new QLabel(QStringLiteral("密  码："), this);
    for (QLabel *label : {nameLabel, passLabel})
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    form->addRow(nameLabel, cbbUserName);
    form->addRow(passLabel, edtUserPass);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 20, 28, 18);
    layout->addWidget(title);
    layout->addSpacing(12);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The size is fixed; the layout's margins and spacing are chosen to fit it.
    setFixedSize(360, 210);

    connect(btnYES, &QPushButton::clicked, this, [this] { guarded([this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, [this] { guarded([this] { btnNOClick(); }); });
}

void TLoadForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0x2a, 0x5d, 0x9f));
    background.setColorAt(1, QColor(0x12, 0x32, 0x5e));
    painter.fillRect(rect(), background);
}

void TLoadForm::showEvent(QShowEvent *event)
{
    // FormShow runs before the base showEvent, so the list is filled and its first name chosen
    // before the focus is decided below.
    guarded([this] { FormShow(); });
    QDialog::showEvent(event);
    // A name is chosen already: what is left to type is the password.
    if (cbbUserName->currentIndex() >= 0)
        edtUserPass->setFocus(Qt::OtherFocusReason);
    // Centred on the screen, not on the main window.
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TLoadForm::FormShow()
{
    // Each showing gives three tries again, however many the last showing used.
    m_tries = 1;
    cbbUserName->clear();
    // Without a data module the list stays empty, and btnYESClick will then ask for a name.
    if (!DM1)
        return;
    Dataset *users = DM1->ADODataSet11;
    try {
        // The names are read from the first row onwards, so the dataset's current row moves;
        // btnYESClick locates the chosen user again, so nothing relies on where it ends.
        if (!users->isActive())
            users->open();
        users->first();
        const int count = users->recordCount();
        for (int i = 0; i < count; ++i) {
            cbbUserName->addItem(users->fieldByName(QStringLiteral("用户名")).asString());
            users->next();
        }
    } catch (const std::exception &) {
        // The list keeps the names read so far.
    }
    // Choosing the first name lets showEvent put the focus in the password box.
    if (cbbUserName->count() > 0)
        cbbUserName->setCurrentIndex(0);
}

void TLoadForm::btnYESClick()
{
    // The box is not editable, so the index is -1 only when the list is empty.
    if (cbbUserName->currentIndex() < 0) {
        showMessage(QStringLiteral("提示"), QStringLiteral("请选择一个正确的用户名！"), MessageIcon::Information);
        cbbUserName->setFocus();
        return;
    }
    const QString name = cbbUserName->currentText();
    bool matches = false;
    try {
        // locateLoginUser must come first: the password is checked against whichever row it made
        // current.
        if (!locateLoginUser(name)) {
            showMessage(QStringLiteral("错误"),
                        QStringLiteral("找不到该用户名，请检查您选择的用户名是否正确或与管理员联系！"),
                        MessageIcon::Warning);
            cbbUserName->setFocus();
            return;
        }
        matches = loginPasswordMatches(edtUserPass->text());
    } catch (const std::exception &) {
        return; // a database error keeps the dialog open, unreported
    }

    if (!matches) {
        // With m_tries starting at 1, the first wrong password reports 2 chances left and m_tries
        // becomes 2, the second reports 1 and it becomes 3, and the third reaches here.
        if (m_tries >= 3) {
            // The program is about to end: the user learns why, rather than
            // seeing it vanish.
            showMessage(QStringLiteral("错误"), QStringLiteral("您已连续三次输入错误的密码，系统将退出！"),
                        MessageIcon::Warning);
            reject();
            return;
        }
        showMessage(QStringLiteral("错误"),
                    QStringLiteral("您输入的密码有误，您还有") + QString::number(3 - m_tries)
                        + QStringLiteral("次机会重新输入！"),
                    MessageIcon::Warning);
        // The wrong password stays, selected, so that typing replaces it.
        edtUserPass->setFocus();
        edtUserPass->selectAll();
        ++m_tries;
        return;
    }

    // The rights are read from the user's row, which locateLoginUser left current (and
    // rewriteClearPassword locates again).
    LoginSession.loggedIn = true;
    SetUserPower();
    // The name goes into the session first: the Log row is written from it.
    LoginSession.userName = name;
    UserLanding();
    // Without the main window services the login still succeeds, only the status pane is not set.
    if (MainWindowServices *main = MainWindowServices::instance())
        main->setUserPaneText(QStringLiteral("用户：") + name);
    accept();
}

namespace {

// A password kept as typed: accepted once and stored as a hash from now on.
void rewriteClearPassword(const QString &userName, const QString &typed)
{
    try {
        Dataset *query = DM1->ADOQuery1;
        query->close();
        // The WHERE clause also demands the old clear text, so a row whose password changed
        // meanwhile is left as it is.
        query->setCommandText(QStringLiteral("UPDATE \"用户\" SET \"密码\" = :hash WHERE \"用户名\" = :name "
                                             "AND \"密码\" = :old"));
        query->setParameter(QStringLiteral("hash"), data::hashPassword(typed));
        query->setParameter(QStringLiteral("name"), userName);
        query->setParameter(QStringLiteral("old"), typed);
        query->execSQL();
        // Read again and the user located again, so that the row is current once more for
        // SetUserPower, which runs after this returns.
        DM1->ADODataSet11->requery();
        DM1->ADODataSet11->locate(QStringLiteral("用户名"), userName);
    } catch (const std::exception &) {
        // The login stands; the password is hashed at a later login.
    }
}

} // namespace

bool locateLoginUser(const QString &name)
{
    // False as well when no data module exists.
    return DM1 && DM1->ADODataSet11->locate(QStringLiteral("用户名"), name);
}

bool loginPasswordMatches(const QString &typed)
{
    // Needs DM1 and a current row, which locateLoginUser provides.
    Dataset *users = DM1->ADODataSet11;
    const QString stored = users->fieldByName(QStringLiteral("密码")).asString();
    if (!data::verifyPassword(typed, stored))
        return false;
    // A stored password that is empty, or already a hash, is never rewritten; only a non-empty one
    // kept as typed is.
    if (!stored.isEmpty() && !data::isPasswordHash(stored))
        rewriteClearPassword(users->fieldByName(QStringLiteral("用户名")).asString(), typed);
    return true;
}

void TLoadForm::btnNOClick()
{
    reject();
}

void TLoadForm::SetUserPower()
{
    try {
        Dataset *users = DM1->ADODataSet11;
        // Each right is read from its own column, rightColumn(right); a failure leaves the rights
        // set so far and the others as they were.
        for (Right right : allRights)
            LoginSession.setRight(right, users->fieldByName(rightColumn(right)).asBoolean());
    } catch (const std::exception &) {
    }
}

void TLoadForm::UserLanding()
{
    try {
        // The row is written from LoginSession, which btnYESClick fills with the name just before
        // this call.
        if (DM1)
            data::writeLoginRow(*DM1->LogData, LoginSession, currentDateTime());
    } catch (const std::exception &) {
        // A login that cannot be logged still goes on.
    }
}

void TLoadForm::UserExitDate()
{
    try {
        if (DM1)
            data::writeLogOffTime(*DM1->LogData, LoginSession, currentDateTime());
    } catch (const std::exception &) {
        // Leaving never fails for want of a log row.
    }
}
