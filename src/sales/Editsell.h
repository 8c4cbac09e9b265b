#pragma once

#include "EditorDialog.h"

class DataGrid;
class DBDateEdit;
class DBEdit;
class DBLabel;
class DBMemo;
class QMenu;
class QPushButton;

// The order editor: the order head that is current in ADODataSet6 with its
// lines (ADODataSet7) edited in place. Its callers position ADODataSet6 on
// the order and set NewOrder; a new order is made by AutoOrderFormID.
class TEditSellForm : public EditorDialog
{
    Q_OBJECT
    // Windows of other folders reach these without the class (see RecordEditors.h).
    Q_PROPERTY(bool NewOrder MEMBER NewOrder)
public:
    explicit TEditSellForm(QWidget *parent = nullptr);

    // The order shown was made by AutoOrderFormID just now: leaving it
    // without "保存" removes it (head and lines) again.
    bool NewOrder = false;

    DBEdit *clientName;    // 客户名称, never changed here
    DBLabel *orderNumber;  // 订单编号
    DBDateEdit *sellDate;  // 开单日期
    DataGrid *lines;
    DBMemo *remark;
    QMenu *linesMenu;
    QPushButton *RzBitBtn1; // 保存
    QPushButton *RzBitBtn2; // 退出

    // Makes a new order of the current client with the day's next order
    // number and shows it here. A number that cannot be given, or a head the
    // database refuses, is said so and no editor opens. A command of its own:
    // nothing it meets leaves it (windows of other folders invoke it by name).
    Q_INVOKABLE void AutoOrderFormID();

    void N1Click();         // 新增: a line through the product picker
    void N3Click();         // 删除: the current line, after a question
    void refreshLines();    // 刷新
    // The head with the operator's name, the line being changed; then closes.
    void RzBitBtn1Click();

    // The editor has no close question.
    bool FormCloseQuery() override { return true; }
    // A new order left unsaved goes, its lines with it; pending changes are
    // dropped; the catalogue shows the units sold as they are now.
    void FormClose() override;

private:
    void newOrder();

    bool m_saved = false; // the new order's head was written by "保存"
};

extern TEditSellForm *EditSellForm;
