#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The logged-in user changes the own password: the old one, and the new one
// twice. All three boxes are masked; the new password is stored hashed, and
// only in the row of the user who logged in (see data::changeOwnPassword).
class TPasswordForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPasswordForm(QWidget *parent = nullptr);
    ~TPasswordForm() override;

    QLineEdit *userName; // the logged-in user, not editable
    QLineEdit *OldPas;   // 输入原密码
    QLineEdit *NewPas;   // 输入新密码
    QLineEdit *NewPass;  // 重复新密码
    QLabel *reason;      // why the window opened by itself after the login
    QPushButton *btnYES; // 确定
    QPushButton *btnNO;  // 放弃

    // Whether a login without a password opens the window (see askIfPasswordMissing).
    bool askAfterLogin = true;

    void FormShow();
    // Leaving the repeat box: the two new passwords must be the same.
    void NewPassExit();
    void btnYESClick();
    void btnNOClick();
    // Every close empties the three boxes.
    void FormClose();

    // Right after a login: a user who may change the password but has none
    // is asked to set one, saying why. "放弃" is allowed; the next login asks again.
    void askIfPasswordMissing();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TPasswordForm *PasswordForm;
