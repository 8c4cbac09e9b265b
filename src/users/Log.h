#pragma once

#include <QDialog>

class DataGrid;
class QKeyEvent;
class QPushButton;

// The login log (LogData): who logged in, when, and when they left. Selected
// rows can be deleted, F5 reads the table again, and "打印" prints report 7.
class TLogForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLogForm(QWidget *parent = nullptr);
    ~TLogForm() override;

    DataGrid *grid;
    QPushButton *btnDelete; // 删除
    QPushButton *btnPrint;  // 打印
    QPushButton *btnExit;   // 退出

    // F5 reads the log again, with the other workstations' logins. True when the key was taken.
    bool FormKeyDown(QKeyEvent *event);
    void btnDeleteClick();
    void btnPrintClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

extern TLogForm *LogForm;
