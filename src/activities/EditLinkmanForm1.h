#pragma once

#include "EditorDialog.h"

class DBCheckBox;
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBNavigator;
class QPushButton;

// The contact editor: one LinkMan row of ADODataSet2, the contacts of the
// current client. Its callers position the row (append one for a new
// contact) and show it; the first change puts the row into edit.
class TEditLinkmanForm : public EditorDialog
{
    Q_OBJECT
public:
    explicit TEditLinkmanForm(QWidget *parent = nullptr);

    DBEdit *linkManId;          // 姓名
    DBCheckBox *mostlyLinkMan;  // 主要联系人
    DBEdit *officeTel, *mobileTel, *homeTel, *fax, *email, *homeAddress;
    DBEdit *clientName;         // 公司名称, never changed here
    DBComboBox *RzDBComboBox1;  // 职务
    DBComboBox *RzDBComboBox2;  // 部门
    DBDateEdit *birthday;
    DBMemo *remark;
    DBNavigator *navigator;
    QPushButton *RzBitBtn2; // 保存
    QPushButton *RzBitBtn1; // 退出

    // Writes a changed contact and shows it in the contact list at once, then closes.
    void RzBitBtn2Click();
    void RzDBComboBox1Exit();
    void RzDBComboBox2Exit();
};

extern TEditLinkmanForm *EditLinkmanForm;
