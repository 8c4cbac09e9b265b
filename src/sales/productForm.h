#pragma once

#include <QDialog>

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

// The product picker of the order editor: the catalogue (ADODataSet5) with a
// search of its own; "选择" adds the chosen product as a line of the order
// shown in the order editor (ADODataSet7), once per product and order.
class TProductListForm : public QDialog
{
    Q_OBJECT
public:
    explicit TProductListForm(QWidget *parent = nullptr);

    QComboBox *KeyList;     // 搜索字段
    QComboBox *List;        // the comparison: ＝ ≤ ≥ ＜ ＞ 近似于
    QLineEdit *Key;         // 关键字
    QPushButton *RzBitBtn3; // 搜索
    QPushButton *RzBitBtn4; // 复位
    DataGrid *grid;
    QPushButton *RzBitBtn1; // 选择
    QPushButton *RzBitBtn2; // 退出

    // The order number the lines are added to (the order editor's label).
    void setOrderNumber(const QString &order) { m_order = order; }

    // 选择: the product as a new line, written at once, and the picker closes;
    // a product the order has already, or one deleted meanwhile on another
    // workstation, is said so and the picker stays open.
    void RzBitBtn1Click();
    void RzBitBtn3Click(); // the search
    void RzBitBtn4Click(); // 复位: the whole catalogue; a failure is not reported
    // A line for the picker's product is being added while the order has a
    // stored line of that product's name already.
    bool TestSellList();

private:
    void addLine();
    void showWholeCatalogue();

    QString m_order;
};

extern TProductListForm *ProductListForm;
