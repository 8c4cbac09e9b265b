#pragma once

#include "EditorDialog.h"

class DBComboBox;
class DBEdit;
class DBMemo;
class DBNavigator;
class QPushButton;

// The product editor: one ProductInfo row of ADODataSet5, the catalogue.
// Its callers position the row (append one for a new product) and show it;
// the first change puts the row into edit. A code or name that another
// product has is refused when its box is left and again at "保存".
class TEditProductForm : public EditorDialog
{
    Q_OBJECT
public:
    explicit TEditProductForm(QWidget *parent = nullptr);

    DBEdit *RzDBEdit1;      // 产品代码, check number 1
    DBEdit *RzDBEdit2;      // 产品名称, check number 2
    DBEdit *spec;           // 产品规格
    DBComboBox *unit;       // 单位
    DBEdit *costPrice;      // 成本价
    DBEdit *price;          // 销售价
    DBMemo *remark;
    DBNavigator *navigator;
    QPushButton *RzBitBtn1; // 保存
    QPushButton *RzBitBtn2; // 退出

    // Writes a changed product (its code and name checked first) and closes.
    void RzBitBtn1Click();
    // Leaving the code (1) or the name (2): a value another product has is
    // refused, the box taking the focus back and its last change undone.
    void TestProduct(int check);
};

extern TEditProductForm *EditProductForm;
