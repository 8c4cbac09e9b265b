#pragma once

#include <QWidget>

class QAction;
class QChart;
class QChartView;
class QPrinter;
class QPushButton;

// Sales at a glance: a child window of the main window with three charts,
// each from one aggregate query (see SalesFigures.h): the amount sold per
// month over the last twelve months, the ten best-selling products by
// amount, and the share of each client type. F5 reads them again; they can
// be printed and saved as a PNG picture.
class TSalesChartForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSalesChartForm(QWidget *parent = nullptr);

    QWidget *panel;          // the three charts, as printed and saved
    QChartView *monthView;   // 近十二个月销售额
    QChartView *productView; // 销售额前十的产品
    QChartView *typeView;    // 客户类型
    QPushButton *refreshButton, *printButton, *exportButton;
    QAction *refreshKey; // F5

    // Reads the figures again (F5).
    void refresh();
    // The print dialog, then the charts on one page.
    void print();
    void printTo(QPrinter &printer);
    // The charts as a PNG picture, to a file the user chooses.
    void exportPicture();
};
