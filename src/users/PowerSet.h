#pragma once

#include <QDialog>

class DataGrid;
class QGroupBox;
class QPushButton;

// The users and their rights (ADODataSet11), grouped by user type, with the
// commands to add, edit and delete a user; the record editor is
// TEditPowerForm. The grouping sorts the shared dataset, so it holds only
// while the window is open: the login lists the users in their own order.
class TPowerSetForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPowerSetForm(QWidget *parent = nullptr);
    ~TPowerSetForm() override;

    QGroupBox *RzGroupBox1; // "用户权限分配"
    DataGrid *grid;
    QPushButton *btnNew;    // 新建
    QPushButton *btnEdit;   // 编辑, also a double click on the grid
    QPushButton *btnDelete; // 删除
    QPushButton *btnExit;   // 退出

    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();

    // Any way of closing drops what is left pending in the users dataset.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

extern TPowerSetForm *PowerSetForm;
