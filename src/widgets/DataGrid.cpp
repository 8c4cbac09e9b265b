/*
 * DataGrid shows a dataset through a GridView on a GroupingModel built over a DatasetModel, with a
 * row indicator, a footer of sums, a group panel and a filter bar around it. The view's current
 * row and the dataset's current row follow each other both ways; m_showingDatasetRow and
 * m_movingDataset stop each side from moving the other back. Grouping sorts the dataset with the
 * group field's term first and puts that term back first when another sort drops it. Filtering
 * narrows the dataset itself and is lifted when the grid lets go of that dataset. The grid owns
 * its GridColumn objects and writes widths the user drags back into them.
 */
#include "DataGrid.h"

#include "CellEditing.h"
#include "DatasetModel.h"
#include "Error.h"
#include "FilterBar.h"
#include "FilterDialog.h"
#include "GridCellDelegate.h"
#include "GridFooter.h"
#include "GridHeader.h"
#include "GridView.h"
#include "GroupPanel.h"
#include "GroupingModel.h"
#include "Guard.h"
#include "Modal.h"
#include "Prompt.h"
#include "RowIndicator.h"
#include "SortText.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using data::Dataset;

// The header, indicator, footer and editing helper are all built on m_view, so m_view is created
// before them.
DataGrid::DataGrid(data::DataSource *source, QWidget *parent)
    : QWidget(parent)
    , m_groupPanel(new GroupPanel(this))
    , m_view(new GridView(this))
    , m_header(new GridHeader(m_view))
    , m_indicator(new RowIndicator(m_view, this))
    , m_footer(new GridFooter(m_view, this))
    , m_filterBar(new FilterBar(this))
    , m_delegate(new GridCellDelegate(this))
    , m_editing(new CellEditing(m_view, m_delegate, this))
{
    m_view->setHeader(m_header);
    m_view->setItemDelegate(m_delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view's own edit triggers stay off; CellEditing, given the view and the delegate, opens
    // the editors.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_header->setStretchLastSection(false);
    m_header->setSectionsMovable(false);
    // The indicator appears only once updateSortIndicator finds a sort.
    m_header->setSortIndicatorShown(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_groupPanel->setHeader(m_header);
    m_groupPanel->hide();
    m_footer->hide();
    m_filterBar->hide();
    // Focusing the grid focuses the view.
    setFocusProxy(m_view);

    auto *body = new QFrame(this);
    body->setFrameShape(QFrame::StyledPanel);
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(1, 1, 1, 1);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(m_indicator);
    bodyLayout->addWidget(m_view);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupPanel);
    layout->addWidget(body, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_filterBar);

    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // Indices with no dataset position give -1 and emit nothing.
        const int position = m_model ? m_model->positionOf(index) : -1;
        if (position >= 0)
            emit rowDoubleClicked(position);
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QPoint global = m_view->viewport()->mapToGlobal(pos);
        // The signal is emitted before the menu opens, so directly connected listeners run first.
        emit contextMenuRequested(global);
        if (m_contextMenu)
            m_contextMenu->popup(global);
    });
    connect(m_view, &GridView::deleteKeyPressed, this, &DataGrid::deleteCurrentRow);
    const auto repaintOverlays = [this] {
        m_indicator->update();
        m_footer->update();
    };
    connect(m_view, &GridView::viewChanged, this, repaintOverlays);
    connect(m_view, &QTreeView::expanded, this, repaintOverlays);
    connect(m_view, &QTreeView::collapsed, this, repaintOverlays);
    connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        m_footer->update();
        // m_applyingColumns is set while applyColumns resizes sections, so its own resizes are not
        // taken for the user's.
        if (m_applyingColumns || !m_model)
            return;
        // Keep the user's width, unless the section was only stretched to fill.
        const bool stretched = m_header->stretchLastSection() &&
                               m_header->visualIndex(section) == m_header->count() - 1;
        const GridColumn *resized = m_model->gridColumn(section);
        // The column is found by pointer among the owned columns.
        for (const auto &column : m_columns) {
            if (column.get() == resized && !stretched)
                column->m_width = size;
        }
    });

    connect(m_groupPanel, &GroupPanel::groupRequested, this,
            [this](const QString &field) { groupBy(field); });
    connect(m_groupPanel, &GroupPanel::ungroupRequested, this, &DataGrid::ungroup);
    connect(m_groupPanel, &GroupPanel::orderToggled, this, [this] {
        groupBy(m_groupField,
                m_groupOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    connect(m_filterBar, &FilterBar::removeRequested, this, &DataGrid::clearFilter);

    // Focus changes of the whole application are watched, so that leaving the grid is seen even
    // from an editor's popup.
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::focusChanged);

    setSelectionMode(SingleRow);
    setSortingEnabled(true);
    // The data source is set last: it builds the models on the header and view set up above.
    setDataSource(source);
}

DataGrid::~DataGrid()
{
    // Children about to go may move the focus; this is no DataGrid to tell any more.
    disconnect(qApp, nullptr, this, nullptr);
    // The filter is this grid's; the dataset outlives it and must not stay narrowed.
    m_view->setModel(nullptr);
    delete m_model;
    delete m_datasetModel;
    m_model = nullptr;
    m_datasetModel = nullptr;
    if (m_dataset && !m_filter.isEmpty())
        guarded([this] { m_dataset->setRowFilter({}); });
}

// --- data -----------------------------------------------------------------------------

Dataset *DataGrid::dataset() const
{
    return m_source ? m_source->dataset() : nullptr;
}

void DataGrid::setDataSource(data::DataSource *source)
{
    // The same source with a model built already is a no-op; a null source with no model goes on
    // and only clears.
    if (source == m_source && m_model)
        return;
    // Detaching first lifts this grid's filter from the old dataset and drops its connections.
    attachDataset(nullptr);
    m_view->setModel(nullptr);
    delete m_model;
    delete m_datasetModel;
    m_model = nullptr;
    m_datasetModel = nullptr;
    m_source = source;
    if (!source)
        return;

    m_datasetModel = new DatasetModel(source, this);
    m_model = new GroupingModel(m_datasetModel, this);
    // The columns are given before the dataset is attached and before the view sees the model.
    m_model->setColumns(columnList());
    m_model->setEditable(!m_readOnly);
    attachDataset(source->dataset());
    // Grouped before the view has the model: the view lays the rows out once.
    if (!m_groupField.isEmpty())
        guarded([this] { applyGrouping(userSort()); });
    m_view->setModel(m_model);
    // Connected after setModel: the view has a new selection model for the new model.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataGrid::viewCurrentChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::modelReset);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DataGrid::modelDataChanged);
    connect(m_model, &GroupingModel::sumsChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_datasetModel, &DatasetModel::currentRowChanged, this, [this](int position) {
        // When the grid itself moved the dataset, the view is not moved back to the row it already
        // shows.
        if (!m_movingDataset)
            showDatasetRow();
        emit currentRowChanged(position);
    });
    // Another dataset put behind the source is attached the same way, lifting the filter from the
    // old one.
    connect(source, &data::DataSource::datasetChanged, this,
            [this](Dataset *d) { attachDataset(d); });
    // Called once by hand, to lay out the columns and show the dataset's current row.
    modelReset();
}

void DataGrid::attachDataset(Dataset *dataset)
{
    // Every call drops the connections and makes them again, so calling it twice with one dataset
    // leaves one connection.
    for (const QMetaObject::Connection &c : std::as_const(m_datasetConnections))
        disconnect(c);
    m_datasetConnections.clear();
    // Only a change of dataset drops the filter; the same dataset keeps it.
    if (m_dataset != dataset) {
        if (m_dataset && !m_filter.isEmpty())
            guarded([this] { m_dataset->setRowFilter({}); });
        m_filter = GridFilter();
        m_filterBar->hide();
    }
    m_dataset = dataset;
    if (dataset) {
        // The indicator is repainted on every state change of the dataset.
        m_datasetConnections << connect(dataset, &Dataset::stateChanged, m_indicator,
                                        qOverload<>(&QWidget::update));
    }
}

// --- columns ----------------------------------------------------------------------------

GridColumn &DataGrid::addColumn(const QString &field, const QString &caption, int width)
{
    // Held by unique_ptr, so the returned reference and the pointers the model keeps stay valid as
    // the vector grows.
    m_columns.push_back(std::make_unique<GridColumn>(field, caption, width));
    GridColumn &column = *m_columns.back();
    column.m_grid = this;
    if (m_model)
        m_model->setColumns(columnList());
    // Also called without a model, so the footer's visibility is right from the first column.
    columnChanged(column);
    return column;
}

GridColumn *DataGrid::columnByField(const QString &field) const
{
    for (const auto &column : m_columns) {
        // The first column whose field isSameField matches is returned.
        if (isSameField(column->field(), field))
            return column.get();
    }
    return nullptr;
}

QList<const GridColumn *> DataGrid::columnList() const
{
    QList<const GridColumn *> list;
    for (const auto &column : m_columns)
        list << column.get();
    return list;
}

void DataGrid::setLastColumnFillsWidth(bool fill)
{
    m_lastColumnFills = fill;
    m_header->setStretchLastSection(fill);
}

void DataGrid::columnChanged(GridColumn &)
{
    bool sums = false;
    // The footer is shown while at least one column has a footer sum.
    for (const auto &column : m_columns)
        sums = sums || column->hasFooterSum();
    m_footer->setVisible(sums);
    if (!m_model)
        return;
    m_model->columnsChanged();
    applyColumns();
    // The open editor is reopened because the changed column may need an editor of another kind.
    m_editing->reopen(); // the editor may have to be of another kind now
}

void DataGrid::applyColumns()
{
    if (!m_model)
        return;
    // The rollback restores the flag when the function leaves, even by an exception.
    const QScopedValueRollback<bool> applying(m_applyingColumns, true);
    const bool grouped = m_model->isGrouped();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn *column = m_model->gridColumn(c);
        // A column is hidden when it is set invisible, or when the grid is grouped by its field.
        const bool hidden = (column && !column->isVisible()) ||
                            (grouped && isSameField(m_model->fieldOf(c), m_groupField));
        m_view->setColumnHidden(c, hidden);
        // A section is resized only when it differs, to raise no resize needlessly.
        if (column && m_header->sectionSize(c) != column->width())
            m_header->resizeSection(c, column->width());
    }
    // The stretch is set again after the resizes so the last section still fills the width when
    // asked.
    m_header->setStretchLastSection(m_lastColumnFills);
    m_view->updateTreePosition();
}

int DataGrid::firstVisibleColumn() const
{
    // Looked for in visual order; with every section hidden the answer is 0.
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical))
            return logical;
    }
    return 0;
}

QString DataGrid::captionOf(const QString &field) const
{
    const GridColumn *column = columnByField(field);
    // A field with no column is shown under its own name.
    return column ? column->caption() : field;
}

QModelIndex DataGrid::indexOfPosition(int position, const QString &field) const
{
    if (!m_model)
        return QModelIndex();
    // An empty field means the first visible column.
    const int column = field.isEmpty() ? firstVisibleColumn() : m_model->columnOfField(field);
    return m_model->indexOfPosition(position, column);
}

// --- modes ------------------------------------------------------------------------------

void DataGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // The editor commits while the model still takes values, and opens once it does.
    if (readOnly)
        m_editing->setEnabled(false);
    if (m_model)
        m_model->setEditable(!readOnly);
    // Read-only grids select whole rows and show the focus across all columns.
    m_view->setSelectionBehavior(readOnly ? QAbstractItemView::SelectRows
                                          : QAbstractItemView::SelectItems);
    m_view->setAllColumnsShowFocus(readOnly);
    m_view->setTabKeyNavigation(!readOnly);
    if (!readOnly)
        m_editing->setEnabled(true);
    m_view->viewport()->update();
}

void DataGrid::setSelectionMode(SelectionMode mode)
{
    m_selectionMode = mode;
    m_view->setSelectionMode(mode == MultiRow ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
    // The behaviour follows m_readOnly, since the selection modes in use share it.
    m_view->setSelectionBehavior(m_readOnly ? QAbstractItemView::SelectRows
                                            : QAbstractItemView::SelectItems);
}

QList<int> DataGrid::selectedPositions() const
{
    QList<int> positions;
    if (!m_model || !m_view->selectionModel())
        return positions;
    for (const QItemSelectionRange &range : m_view->selectionModel()->selection()) {
        // Each range is walked row by row under its parent, reading column 0; rows with no dataset
        // position are left out.
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const int position = m_model->positionOf(m_model->index(row, 0, range.parent()));
            if (position >= 0)
                positions << position;
        }
    }
    std::sort(positions.begin(), positions.end());
    // Ranges of one row can repeat it: positions 2, 3, 4 read twice become 2, 3, 4 once.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

void DataGrid::setHideSelectionWhenUnfocused(bool hide)
{
    m_hideSelection = hide;
    updateSelectionPalette();
}

void DataGrid::setRowIndicatorVisible(bool visible)
{
    m_indicator->setVisible(visible);
}

void DataGrid::setSortingEnabled(bool enabled)
{
    m_sortingEnabled = enabled;
    // Headers take clicks only while sorting is enabled.
    m_header->setSectionsClickable(enabled);
    updateSortIndicator();
}

void DataGrid::setDeleteKeyConfirmed(bool enabled)
{
    m_deleteKey = enabled;
    m_view->setDeleteKeyTaken(enabled);
}

int DataGrid::currentPosition() const
{
    // -1 without a model, or when the view's current index has no dataset position.
    return m_model ? m_model->positionOf(m_view->currentIndex()) : -1;
}

// --- following the dataset and the view -----------------------------------------------

void DataGrid::showDatasetRow()
{
    const Dataset *d = dataset();
    m_indicator->update();
    if (!m_model || !d || !d->isActive())
        return;
    const QModelIndex current = m_view->currentIndex();
    // The view's column is kept while it is visible; otherwise the first visible column is used.
    const int column = current.isValid() && !m_header->isSectionHidden(current.column())
                           ? current.column()
                           : firstVisibleColumn();
    // The dataset's recNo serves as the grid's position, the same numbering positionOf returns.
    const QModelIndex index = m_model->indexOfPosition(d->recNo(), column);
    if (!index.isValid())
        return;
    // A collapsed group holding the row is opened so that the row can be shown.
    if (index.parent().isValid() && !m_view->isExpanded(index.parent()))
        m_view->expand(index.parent());
    if (current != index) {
        // While this is set, viewCurrentChanged does not move the dataset back.
        const QScopedValueRollback<bool> following(m_showingDatasetRow, true);
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        // In row selection the whole row is selected, not only the cell.
        if (m_view->selectionBehavior() == QAbstractItemView::SelectRows)
            flags |= QItemSelectionModel::Rows;
        m_view->selectionModel()->setCurrentIndex(index, flags);
    }
    m_view->scrollTo(index);
}

void DataGrid::viewCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The editor hears of every change, even those that follow the dataset.
    m_editing->currentChanged(current, previous);
    m_indicator->update();
    if (m_showingDatasetRow || !m_model)
        return;
    Dataset *d = dataset();
    const int position = m_model->positionOf(current);
    // No move without an open dataset, on a row with no position, or when the dataset is there
    // already.
    if (!d || !d->isActive() || position < 0 || position == d->recNo())
        return;
    {
        // While this is set, the dataset's currentRowChanged does not pull the view back in the
        // middle of the move.
        const QScopedValueRollback<bool> moving(m_movingDataset, true);
        guarded([&] { d->moveTo(position); });
    }
    // The move may have failed (a post refused) or dropped a row: show where the dataset is.
    if (m_model->positionOf(m_view->currentIndex()) != d->recNo())
        showDatasetRow();
}

void DataGrid::modelReset()
{
    if (!m_model)
        return;
    applyColumns();
    const bool grouped = m_model->isGrouped();
    m_view->setRootIsDecorated(grouped);
    // Groups are opened again after each reset when the grid is set to show them expanded.
    if (grouped && m_groupsExpanded)
        m_view->expandAll();
    updateSortIndicator();
    const Dataset *d = dataset();
    // m_groupOrderPending keeps at most one restore queued at a time.
    if (grouped && d && d->isActive() && !m_groupOrderPending) {
        const QList<SortTerm> terms = parseSortText(d->sort());
        // For example, grouped by 用户类型 descending with the dataset sorted by 用户名 only, the first
        // term is not the group's, so the group order is queued to be put back.
        if (terms.isEmpty() || !isSameField(terms.first().field, m_groupField) ||
            terms.first().descending != (m_groupOrder == Qt::DescendingOrder)) {
            // Someone sorted the dataset without the group column: put it first
            // again, once the dataset has finished what it is doing.
            m_groupOrderPending = true;
            QMetaObject::invokeMethod(
                this, [this] { restoreGroupOrder(); }, Qt::QueuedConnection);
        }
    }
    // A reset caused by the grid's own move of the dataset leaves the view where the user put it.
    if (!m_movingDataset)
        showDatasetRow();
    m_indicator->update();
    m_footer->update();
}

void DataGrid::modelDataChanged(const QModelIndex &, const QModelIndex &)
{
    // The view itself passes the change on to the editor (unless the user is typing there).
    m_indicator->update();
}

// --- sorting and grouping ---------------------------------------------------------------

QString DataGrid::userSort() const
{
    const Dataset *d = dataset();
    const QString sort = d ? d->sort() : QString();
    // The dataset's sort without the group field's term; ungrouped it is the whole sort.
    return m_groupField.isEmpty() ? sort : sortTextWithout(sort, m_groupField);
}

QString DataGrid::effectiveSort(const QString &userSortText) const
{
    if (m_groupField.isEmpty())
        return userSortText;
    // The group term comes first and the user's terms follow after ", ", so rows of one group stay
    // together.
    const QString group = sortText({{m_groupField, m_groupOrder == Qt::DescendingOrder}});
    return userSortText.isEmpty() ? group : group + QStringLiteral(", ") + userSortText;
}

void DataGrid::headerClicked(int section)
{
    Dataset *d = dataset();
    if (!m_sortingEnabled || !m_model || !d)
        return;
    const QString field = m_model->fieldOf(section);
    if (field.isEmpty())
        return;
    guarded([&] {
        const QList<SortTerm> terms = parseSortText(userSort());
        // A click on the column the user sorts by ascending sorts it descending; any other click,
        // or one on a column already descending, sorts ascending.
        const bool descending = !terms.isEmpty() && isSameField(terms.first().field, field) &&
                                !terms.first().descending;
        // The clicked column replaces the user's sort; the group term is kept first.
        d->setSort(effectiveSort(sortText({{field, descending}})));
    });
    updateSortIndicator();
}

void DataGrid::updateSortIndicator()
{
    const QList<SortTerm> terms = parseSortText(userSort());
    // The indicator marks the column of the user's first term; a term whose field has no column
    // shows none.
    const int column = m_sortingEnabled && m_model && !terms.isEmpty()
                           ? m_model->columnOfField(terms.first().field)
                           : -1;
    m_header->setSortIndicatorShown(column >= 0);
    m_header->setSortIndicator(
        column, column >= 0 && terms.first().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void DataGrid::restoreGroupOrder()
{
    // Cleared first, so that a later reset can queue another restore.
    m_groupOrderPending = false;
    Dataset *d = dataset();
    if (m_groupField.isEmpty() || !d || !d->isActive())
        return;
    const QList<SortTerm> terms = parseSortText(d->sort());
    // Nothing is done when the group term is already first in the right order, so a restore never
    // re-sorts for nothing.
    if (!terms.isEmpty() && isSameField(terms.first().field, m_groupField) &&
        terms.first().descending == (m_groupOrder == Qt::DescendingOrder))
        return;
    guarded([&] { d->setSort(effectiveSort(userSort())); });
}

void DataGrid::applyGrouping(const QString &userSortText)
{
    // The sort's reset regroups: the rows are laid out once, in their groups.
    if (m_model) {
        // The sort is passed to regroup as a function to run, so the model regroups once as the
        // sort resets it.
        m_model->regroup(m_groupField, captionOf(m_groupField), [&] {
            if (Dataset *d = dataset())
                d->setSort(effectiveSort(userSortText));
        });
    }
    // The panel is updated even without a model.
    updateGroupPanel();
}

void DataGrid::groupBy(const QString &field, Qt::SortOrder order)
{
    // An empty field means no grouping.
    if (field.isEmpty()) {
        ungroup();
        return;
    }
    guarded([&] {
        // The new group field is dropped from the user's sort so that it does not appear in the
        // sort twice.
        const QString user = sortTextWithout(userSort(), field);
        const QString previousField = m_groupField;
        const Qt::SortOrder previousOrder = m_groupOrder;
        m_groupField = field;
        m_groupOrder = order;
        // A failed regroup puts the previous field and order back, shows them in the panel and
        // passes the exception on.
        try {
            applyGrouping(user);
        } catch (...) {
            m_groupField = previousField;
            m_groupOrder = previousOrder;
            updateGroupPanel();
            throw;
        }
    });
    emit groupingChanged(m_groupField);
}

void DataGrid::ungroup()
{
    if (m_groupField.isEmpty())
        return;
    guarded([&] {
        // Read before the field is cleared: userSort strips the group term only while a group
        // field is set.
        const QString user = userSort();
        m_groupField.clear();
        applyGrouping(user);
    });
    emit groupingChanged(m_groupField);
}

void DataGrid::updateGroupPanel()
{
    m_groupPanel->showGroup(m_groupField, captionOf(m_groupField),
                            m_groupOrder == Qt::DescendingOrder);
}

void DataGrid::setGroupPanelVisible(bool visible)
{
    m_groupPanel->setVisible(visible);
    // Columns can be dragged onto the group panel only while it is shown.
    m_header->setColumnDragEnabled(visible);
}

void DataGrid::setGroupsExpanded(bool expanded)
{
    m_groupsExpanded = expanded;
    if (!m_model || !m_model->isGrouped())
        return;
    if (expanded) {
        m_view->expandAll();
    } else {
        m_view->collapseAll();
        // After collapsing, the current row's group is opened again so the current row stays
        // visible.
        showDatasetRow();
    }
}

// --- focus ------------------------------------------------------------------------------

bool DataGrid::hasFocusInside(const QWidget *widget) const
{
    // Up the parents rather than isAncestorOf(): an editor's popup (a combo
    // box's list, a calendar) is a window of its own, yet part of the grid.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

void DataGrid::focusChanged(QWidget *old, QWidget *now)
{
    const bool wasInside = hasFocusInside(old);
    const bool isInside = hasFocusInside(now);
    // Only focus crossing the grid's edge, in or out, matters.
    if (wasInside == isInside)
        return;
    updateSelectionPalette();
    // Only a move to elsewhere in the same window leaves the grid: a dialog
    // or a message box opened over it belongs to whatever the grid is doing.
    if (wasInside && now && now->window() == window())
        QMetaObject::invokeMethod(
            this, [this] { dropUntouchedRow(); }, Qt::QueuedConnection);
}

void DataGrid::dropUntouchedRow()
{
    // The focus may have come back into the grid before the queued call ran.
    if (hasFocusInside(QApplication::focusWidget()))
        return;
    Dataset *d = dataset();
    // Only a row being inserted with nothing changed is left, through checkBrowseMode; a row with
    // edits stays.
    if (d && d->state() == data::DatasetState::Insert && !d->isModified())
        guarded([d] { d->checkBrowseMode(); });
}

void DataGrid::updateSelectionPalette()
{
    QPalette palette = this->palette();
    // Outside the grid the highlight takes the base and text colours, so the selection no longer
    // shows.
    if (m_hideSelection && !hasFocusInside(QApplication::focusWidget())) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Base));
            palette.setColor(group, QPalette::HighlightedText,
                             palette.color(group, QPalette::Text));
        }
    }
    m_view->setPalette(palette);
}

void DataGrid::deleteCurrentRow()
{
    Dataset *d = dataset();
    // Nothing happens unless the Delete key is enabled, the dataset is open and not empty, and the
    // view's current index is a dataset row.
    if (!m_deleteKey || !d || !d->isActive() || d->isEmpty() || currentPosition() < 0)
        return;
    // The question's default answer is No.
    if (showMessage(applicationTitle(), QStringLiteral("确定要删除当前记录吗？"),
                    MessageIcon::Question, MessageButton::Yes | MessageButton::No,
                    MessageButton::No) != MessageButton::Yes)
        return;
    guarded([d] { d->deleteRow(); });
}

void DataGrid::changeEvent(QEvent *event)
{
    // The grid's tooltip is passed on to the view, which covers the grid.
    if (event->type() == QEvent::ToolTipChange)
        m_view->setToolTip(toolTip());
    else if (event->type() == QEvent::PaletteChange)
        updateSelectionPalette();
    QWidget::changeEvent(event);
}

// --- sums and filter ------------------------------------------------------------------------

QString DataGrid::footerText(const QString &field) const
{
    // A field with no column, or no model, gives no text from the model's side.
    return m_model ? m_footer->textOf(m_model->columnOfField(field)) : QString();
}

void DataGrid::showFilterDialog()
{
    guarded([this] {
        QList<FilterDialog::Field> fields;
        // With no columns added, every dataset column is offered under its own name; otherwise the
        // visible columns in visual order, with their captions.
        if (m_columns.empty()) {
            if (const Dataset *d = dataset()) {
                for (const QString &name : d->columnNames())
                    fields.append({name, name});
            }
        } else {
            for (int visual = 0; visual < m_header->count(); ++visual) {
                const GridColumn *column =
                    m_model ? m_model->gridColumn(m_header->logicalIndex(visual)) : nullptr;
                if (column && column->isVisible())
                    fields.append({column->field(), column->caption()});
            }
        }
        FilterDialog dialog(fields, m_filter, this);
        // The dialog is given a check that compiles a filter against the dataset, so it can test a
        // filter before it closes.
        dialog.setCheck([this](const GridFilter &filter) {
            if (const Dataset *d = dataset())
                filter.compile(*d);
        });
        if (showModal(&dialog) != QDialog::Accepted)
            return;
        applyFilter(dialog.filter());
    });
}

void DataGrid::setFilter(const GridFilter &filter)
{
    guarded([&] { applyFilter(filter); });
}

void DataGrid::clearFilter()
{
    setFilter(GridFilter());
}

void DataGrid::applyFilter(const GridFilter &filter)
{
    Dataset *d = dataset();
    // Without a dataset an empty filter is a no-op and any other raises an error.
    if (!d) {
        if (!filter.isEmpty())
            throw data::Error(QStringLiteral("表格没有数据，不能过滤。"));
        return;
    }
    // The filter is compiled and set first: if that throws, m_filter and the bar keep the previous
    // filter.
    d->setRowFilter(filter.compile(*d));
    m_filter = filter;
    m_filterBar->setDescription(filter.description());
    m_filterBar->setVisible(!filter.isEmpty());
    emit filterChanged();
}
