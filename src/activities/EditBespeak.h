#pragma once

#include "EditorDialog.h"

class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBTimeEdit;
class QPushButton;

// The appointment editor: one ClientBespeak row of ADODataSet8, the
// appointments of the current client. It saves the appointment, or turns an
// appointment that has taken place into a visit record.
class TEditBespeakForm : public EditorDialog
{
    Q_OBJECT
public:
    explicit TEditBespeakForm(QWidget *parent = nullptr);

    DBEdit *motif;               // 相关主题
    DBComboBox *RzDBComboBox1;   // 联系方式
    DBEdit *clientName;          // 相关客户, never changed here
    DBLookupComboBox *principal; // 相关联系人
    DBDateEdit *dates;           // 联系时间, the day
    DBTimeEdit *times;           // 联系时间, hours and minutes
    DBMemo *remark;              // 备注
    QPushButton *RzBitBtn1; // 转化为会面记录
    QPushButton *RzBitBtn2; // 保存
    QPushButton *RzBitBtn3; // 退出

    // The conversion: a saved appointment becomes a visit, written together
    // with the appointment's delete or not at all; the new visit then opens
    // in the visit editor.
    void RzBitBtn1Click();
    // A subject, a date and a time are needed; a changed appointment is
    // written, shown in the appointment list and in the agenda.
    void RzBitBtn2Click();
    void RzDBComboBox1Exit();
};

extern TEditBespeakForm *EditBespeakForm;
