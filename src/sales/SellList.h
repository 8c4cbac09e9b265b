#pragma once

#include "ListWindow.h"

// The sales list: the order heads of every client (SellList), with the
// keyword search; its detail command opens the order editor on the order.
class TSellListForm : public ListWindow
{
    Q_OBJECT
public:
    explicit TSellListForm(QWidget *parent = nullptr);
};
