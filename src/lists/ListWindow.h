#pragma once

#include "CommandMenu.h"
#include "GridColumn.h"
#include "KeywordSearchBar.h"

#include <QWidget>

#include <functional>
#include <optional>

class DataGrid;
class ListStatus;
class QMenu;
class QVBoxLayout;

namespace data {
class DataSource;
class Dataset;
}

// A column of a list window's grid.
struct ListColumn
{
    QString field;
    QString caption;
    int width = 100;
    GridColumn::DisplayKind display = GridColumn::Text;
    Qt::Alignment alignment = {};
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// Everything a list window is: which rows it lists, which record's editor
// its detail command opens, its report, columns, menu and search.
struct ListWindowValues
{
    QString objectName;
    QString caption;
    data::DataSource *source = nullptr; // over the list dataset: every row of one table
    data::Dataset *detail = nullptr;    // the client's records of that table; its editor shows the row
    int report = 0;
    QList<ListColumn> columns;
    QString groupField;   // rows grouped by it, the column itself not shown
    QString groupCaption; // heading the group rows: "联系人：王伟（3 条）"
    QString sort;       // the list dataset's order, when it has one
    // The context menu, with the codes of ListWindow::Command.
    QList<CommandItem> menu;
    // The keyword search bar; a window without one has its own bar (setTopBar).
    std::optional<KeywordSearchValues> search;
    // Runs after the go-to, before the editor shows (the order editor's NewOrder).
    std::function<void()> beforeEditor;
};

// The shape of the contact, visit, appointment and sales lists: a child
// window of the main window with a read-only grid over a list dataset of DM1,
// a context menu (the detail command, also the double click, "过滤显示",
// "刷新", the print command), and a search bar or another bar above. The
// detail command moves DM1's client and the client's record to the chosen
// row and opens the record's editor there.
class ListWindow : public QWidget
{
    Q_OBJECT
public:
    enum Command { Detail = 1, Filter, Refresh, Print };

    explicit ListWindow(ListWindowValues values, QWidget *parent = nullptr);

    DataGrid *grid;
    KeywordSearchBar *searchBar = nullptr; // nullptr when the window has another bar
    ListStatus *status;                    // the rows shown, and what narrows them
    QMenu *menu;

    data::Dataset *list() const;
    // A bar of the window's own in place of the search bar.
    void setTopBar(QWidget *bar);

    // A window with commands of its own takes the codes after Print.
    virtual void runCommand(int code);
    // The detail command: nothing on an empty list; a row whose record is
    // not found (deleted meanwhile, its client outside a narrowed client
    // list) is said so and opens nothing, so no other record is edited.
    void N1Click();
    void N3Click();       // 刷新: the list again, a search kept
    void filterClick();   // 过滤显示: the grid's own filter
    void RzBitBtn3Click(); // the report of the rows listed now

private:
    ListWindowValues m_values;
    QVBoxLayout *m_layout;
};
