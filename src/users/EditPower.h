#pragma once

#include "EditorDialog.h"

#include <array>

class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBNavigator;
class QLabel;
class QLineEdit;
class QPushButton;

// The editor of one user (the current row of ADODataSet11): name, type and
// the six rights. The last system administrator's type and rights are shown
// locked; the rules themselves hold where the row is written (see
// data::enforceUserRules), whatever route the row takes there.
//
// A system administrator may also give a user without a password a first
// one here, which is stored hashed as the row is written.
class TEditPowerForm : public EditorDialog
{
    Q_OBJECT
public:
    explicit TEditPowerForm(QWidget *parent = nullptr);
    ~TEditPowerForm() override;

    DBEdit *RzDBEdit1;                  // 用户名
    DBComboBox *userType;               // 用户类型
    std::array<DBCheckBox *, 6> rights; // in the order of rightsColumns()
    QLabel *note;                       // "说明：…"
    QLabel *initialPasswordLabel;
    QLineEdit *initialPassword; // masked; enabled for an administrator on a row without a password
    DBNavigator *navigator;
    QPushButton *btnSave;
    QPushButton *btnCancel;

    // Opens the editor: on a new row for mode 1, otherwise on the current row.
    void ShowPowerChange(int mode);
    // The current row is the last system administrator.
    bool TestAdministrators();
    // Leaving the name box: an empty name or another user's is undone.
    void RzDBEdit1Exit();
    void btnSaveClick();

    bool isLocked() const { return m_locked; }

    void FormClose() override;

private:
    // The lock of type and rights, and the password box, for the row shown.
    void followRow();
    void applyInitialPassword(data::Dataset &users);

    bool m_locked = false;
    bool m_mayAssignPasswords = false;
};

extern TEditPowerForm *EditPowerForm;
