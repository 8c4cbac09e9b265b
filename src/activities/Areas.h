#pragma once

#include "ListWindow.h"

// The visit list: every client's visits, with the keyword search; its
// detail command opens the visit editor.
class TVisitForm : public ListWindow
{
    Q_OBJECT
public:
    explicit TVisitForm(QWidget *parent = nullptr);
};
