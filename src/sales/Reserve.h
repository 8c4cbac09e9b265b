#pragma once

#include <QWidget>

class DataGrid;
class QMenu;
class QTabWidget;

// The product catalogue: a child window of the main window over ADODataSet5,
// with the units sold summed in the footer ("总销量"). All its commands go
// through EidtProducts with the operation code of the menu item.
class TProducts : public QWidget
{
    Q_OBJECT
public:
    enum Operation { Add = 1, Edit, Delete, Reset, Refresh, Filter };
    // The print item's code, apart from the operations.
    static constexpr int PrintCode = 100;

    explicit TProducts(QWidget *parent = nullptr);

    QTabWidget *pages;
    DataGrid *grid;
    QMenu *menu;

    // 1 add, 2 edit (the editor opens on the row of both), 3 delete at once,
    // 4 every product again (a failure is not reported), 5 read again, 6 filter.
    void EidtProducts(int code);
    // The product report of the rows listed now.
    void printCatalogue();
};
