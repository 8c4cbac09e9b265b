/*
 * Builds a list window from one ListWindowValues bundle and routes its commands. An optional
 * keyword search bar sits on top, a read-only grid with the configured columns in the middle, and
 * a status line at the bottom. The context menu, the double click and the search bar's print
 * signal all end in the same handlers. The detail command positions the detail dataset on the
 * chosen row and opens that record's editor modally. Refresh requeries the list dataset, filter
 * opens the grid's own dialog, and print hands the configured report to the main window services.
 */
#include "ListWindow.h"

#include "DBNavigator.h"
#include "DM.h"
#include "DataGrid.h"
#include "Guard.h"
#include "ListStatus.h"
#include "MainWindowServices.h"
#include "Modal.h"
#include "Prompt.h"
#include "RecordEditors.h"

#include <QDialog>
#include <QMenu>
#include <QVBoxLayout>

ListWindow::ListWindow(ListWindowValues values, QWidget *parent)
    : QWidget(parent)
    , m_values(std::move(values))
{
    setObjectName(m_values.objectName);
    setWindowTitle(m_values.caption);
    // Zero margins and spacing keep the bars, grid and status line flush with one another.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    if (m_values.search) {
        // The bar works on list(), which is null when no source was given; its print request runs
        // the same print handler as the menu's Print code.
        searchBar = new KeywordSearchBar(*m_values.search, list(), this);
        m_layout->addWidget(searchBar);
        connect(searchBar, &KeywordSearchBar::printRequested, this, [this] { guarded([this] { RzBitBtn3Click(); }); });
    }

    // The grid meets its rows once it is set up: each column added to a grid
    // with rows, and a grouping after them, would lay all the rows out again.
    grid = new DataGrid(nullptr, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setReadOnly(true);
    grid->setRowIndicatorVisible(true);
    for (const ListColumn &c : m_values.columns) {
        GridColumn &column = grid->addColumn(c.field, c.caption, c.width)
                                 .setDisplayKind(c.display)
                                 .setHeaderAlignment(c.headerAlignment);
        // A zero alignment leaves the grid's own column alignment in place.
        if (c.alignment)
            column.setAlignment(c.alignment);
    }
    if (!m_values.groupField.isEmpty()) {
        // The group field becomes a hidden column, so the grid has a column to group by without
        // showing it.
        grid->addColumn(m_values.groupField, m_values.groupCaption).setVisible(false);
        grid->setGroupsExpanded(true);
    }
    guarded([this] {
        // Sort and grouping apply only to an existing, active dataset; otherwise the grid starts
        // unsorted and ungrouped.
        if (list() && list()->isActive()) {
            if (!m_values.sort.isEmpty())
                list()->setSort(m_values.sort);
            if (!m_values.groupField.isEmpty())
                grid->groupBy(m_values.groupField);
        }
    });
    grid->setDataSource(m_values.source);
    m_layout->addWidget(grid, 1);
    status = new ListStatus(m_values.source, this);
    // The status line's reset runs the search bar's RzBitBtn2Click, so it is wired only when there
    // is a search bar.
    if (searchBar)
        status->setResetAction([this] { searchBar->RzBitBtn2Click(); });
    m_layout->addWidget(status);

    // Each menu item carries a Command code that the callback passes to the virtual runCommand.
    menu = buildCommandMenu(grid, m_values.menu, [this](int code) { runCommand(code); });
    grid->setContextMenu(menu);
    connect(grid, &DataGrid::rowDoubleClicked, this, [this] { guarded([this] { N1Click(); }); });
}

data::Dataset *ListWindow::list() const
{
    // Null when the values carry no source.
    return m_values.source ? m_values.source->dataset() : nullptr;
}

void ListWindow::setTopBar(QWidget *bar)
{
    // Index 0 places the bar above everything else, including a search bar if there is one.
    m_layout->insertWidget(0, bar);
}

void ListWindow::runCommand(int code)
{
    switch (code) {
    case Detail:
        N1Click();
        break;
    case Filter:
        filterClick();
        break;
    case Refresh:
        N3Click();
        break;
    case Print:
        RzBitBtn3Click();
        break;
    // Codes the base class does not know are ignored here.
    default:
        break;
    }
}

void ListWindow::N1Click()
{
    data::Dataset *rows = list();
    if (!rows || !rows->isActive() || rows->isEmpty())
        return;
    // A null editor for the detail dataset means the command does nothing.
    QDialog *editor = recordEditor(m_values.detail);
    if (!editor)
        return;
    // GoToDataSet returning false stops before beforeEditor runs and before any editor opens.
    if (!DM1->GoToDataSet(rows, m_values.detail)) {
        showMessage(QStringLiteral("提示"), QStringLiteral("记录已被删除或不在当前客户列表中，请刷新后再试。"),
                    MessageIcon::Warning);
        return;
    }
    if (m_values.beforeEditor)
        m_values.beforeEditor();
    // The editor shows the one record chosen: no moving on to others.
    DBNavigator *navigator = editor->findChild<DBNavigator *>();
    if (navigator)
        navigator->hide();
    showModal(editor);
    // The navigator is shown again once the modal editor closes, leaving the editor as it was
    // found.
    if (navigator)
        navigator->show();
}

void ListWindow::N3Click()
{
    // Without a source there is nothing to requery.
    if (data::Dataset *rows = list())
        rows->requery();
}

void ListWindow::filterClick()
{
    grid->showFilterDialog();
}

void ListWindow::RzBitBtn3Click()
{
    // With no MainWindowServices instance, nothing is printed.
    if (MainWindowServices *main = MainWindowServices::instance())
        main->PrintReport(m_values.report);
}
