#pragma once

#include "EditorDialog.h"

class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBNavigator;
class DBTimeEdit;
class QPushButton;

// The visit editor: one ClientVisit row of ADODataSet4, the visits of the
// current client, with its contact person chosen among the client's contacts.
class TCallatForm : public EditorDialog
{
    Q_OBJECT
public:
    explicit TCallatForm(QWidget *parent = nullptr);

    DBEdit *motif;               // 相关主题
    DBComboBox *RzDBComboBox1;   // 联系方式
    DBEdit *clientName;          // 相关客户, never changed here
    DBLookupComboBox *principal; // 相关联系人
    DBDateEdit *dates;           // 联系时间, the day
    DBTimeEdit *times;           // 联系时间, the time
    DBEdit *personnel;           // 我方人员
    DBMemo *remark;              // 主要内容
    DBNavigator *navigator;
    QPushButton *RzBitBtn1; // 保存
    QPushButton *RzBitBtn2; // 退出

    // A subject or a date is needed; a changed visit is written and shown in
    // the visit list; the editor closes, after a failure too.
    void RzBitBtn1Click();
    void RzDBComboBox1Exit();
};

extern TCallatForm *CallatForm;
