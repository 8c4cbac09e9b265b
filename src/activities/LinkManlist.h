#pragma once

#include "ListWindow.h"

// The contact list: every client's contacts, grouped by the contact's name,
// with the keyword search; its detail command opens the contact editor.
class TLinkManForm : public ListWindow
{
    Q_OBJECT
public:
    enum ContactCommand { ExportCards = Print + 1, ImportCards };

    explicit TLinkManForm(QWidget *parent = nullptr);

    void runCommand(int code) override;
    // The contacts listed now (a search and a filter narrow them) to a .vcf file.
    void exportCards();
    // The cards of a .vcf file as contacts of the client of the chosen row.
    void importCards();
};
