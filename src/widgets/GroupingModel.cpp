/*
 * Presents a dataset's rows through a chosen set of grid columns, either flat or as a two-level
 * tree of group rows over runs of adjacent dataset positions that share a group value. rebuild()
 * first maps the grid columns to dataset columns, then computeLayout() walks every row once to
 * find the runs and the per-group and overall footer sums. index(), parent(), positionOf() and
 * indexOfPosition() translate between tree indexes and dataset positions using only the run vector
 * and the scrambled internal ids. A source reset is bracketed across two slots, the
 * modelAboutToBeReset lambda opening this model's reset and sourceReset() closing it, and
 * regroup() uses that window to apply a pending grouping. Edits pass through to the source, and
 * sourceDataChanged() either repaints the changed rows or recounts, resetting only when the runs
 * moved.
 */
#include "GroupingModel.h"

#include "GridColumn.h"
#include "NumberFormat.h"

#include <algorithm>

using data::Dataset;

namespace {

// The text a value holds, read in place: grouping compares a value per row.
const QString *textOf(const QVariant &value)
{
    // Returns a pointer into the variant's own storage rather than a copy, and nullptr for any
    // non-string type, so callers fall back to QVariant comparison.
    return value.typeId() == QMetaType::QString ? static_cast<const QString *>(value.constData())
                                                : nullptr;
}

// NULL and empty text look alike and sort next to each other: one group.
bool isEmptyValue(const QVariant &value)
{
    // An invalid variant and a null one both count as empty, as does a string of length zero; any
    // other non-null value is not empty.
    if (!value.isValid() || value.isNull())
        return true;
    const QString *text = textOf(value);
    return text && text->isEmpty();
}

bool sameGroupValue(const QVariant &a, const QVariant &b)
{
    const bool aEmpty = isEmptyValue(a);
    const bool bEmpty = isEmptyValue(b);
    // When either side is empty the two match only if both are, so NULL equals an empty string but
    // an empty never equals a real value; otherwise two strings compare as text and anything else
    // by QVariant equality.
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    const QString *aText = textOf(a);
    const QString *bText = textOf(b);
    return aText && bText ? *aText == *bText : a == b;
}

// Internal ids. Qt hashes an index by (row << 4) + column + internal id and
// takes the low bits of that as the bucket, so ids that are small or equal
// (the group number, say) make the view's persistent indexes of thousands of
// groups or rows crowd together, and expanding or collapsing all groups takes
// quadratic time. So ids are scrambled by an invertible multiplication: a
// top-level row (a group row, or any row when not grouped) has the flag bit
// and its row scrambled; a row under a group has group + 1 scrambled.
constexpr quintptr TopLevelFlag = quintptr(1) << (sizeof(quintptr) * 8 - 1);
constexpr quintptr IdMask = ~TopLevelFlag;
constexpr quintptr Scrambler = quintptr(0x9E3779B97F4A7C15ull); // odd: invertible modulo 2^n

constexpr quintptr inverseOf(quintptr odd)
{
    // Starting from odd itself is already right in the low 3 bits, since any odd x has x*x ≡ 1 mod
    // 8; six doublings give 3, 6, 12, 24, 48, 96 correct bits, enough for a 64-bit quintptr.
    quintptr inverse = odd; // Newton's iteration doubles the correct low bits each step
    for (int i = 0; i < 6; ++i)
        inverse *= quintptr(2) - odd * inverse;
    return inverse;
}
constexpr quintptr Unscrambler = inverseOf(Scrambler);
// Checked at compile time, so a Scrambler for which the iteration finds no inverse fails the
// build.
static_assert(Scrambler * Unscrambler == 1);

quintptr topLevelId(int row)
{
    // The product is masked before the flag is set, so the flag bit alone tells top-level ids from
    // child ids; row 0 yields the flag bit by itself.
    return TopLevelFlag | ((quintptr(row) * Scrambler) & IdMask);
}

bool isTopLevelId(quintptr id)
{
    return (id & TopLevelFlag) != 0;
}

quintptr childId(int group)
{
    // group + 1 keeps group 0 from scrambling to 0; the mask keeps the flag bit clear, which is
    // what marks a child id.
    return (quintptr(group + 1) * Scrambler) & IdMask;
}

int groupOfChildId(quintptr id)
{
    // Undoes childId(): the dropped top bit only touches the top bit of the product, so
    // multiplying by the inverse and masking recovers group + 1; childId(0) maps back to 1, then
    // 0.
    return int(((id * Unscrambler) & IdMask) - 1);
}

} // namespace

GroupingModel::GroupingModel(DatasetModel *source, QObject *parent)
    : QAbstractItemModel(parent)
    , m_source(source)
{
    // The source's reset is split across two slots: this lambda opens this model's reset as the
    // source's begins, and sourceReset() closes it after rebuilding, so views never pair the old
    // layout with the new rows.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, &GroupingModel::sourceReset);
    connect(source, &QAbstractItemModel::dataChanged, this, &GroupingModel::sourceDataChanged);
    // No begin/end pair here: nothing can be attached to the model yet.
    rebuild();
}

Dataset *GroupingModel::dataset() const
{
    return m_source ? m_source->dataset() : nullptr;
}

void GroupingModel::setColumns(const QList<const GridColumn *> &columns)
{
    // A full reset, since the column count and every column's source mapping may change.
    beginResetModel();
    m_columns = columns;
    rebuild();
    endResetModel();
    emit sumsChanged();
}

void GroupingModel::columnsChanged()
{
    // Copied before resolveColumns() overwrites it, so the comparison below can tell whether the
    // set of summed columns changed.
    const std::vector<SumColumn> summed = m_sumColumns;
    resolveColumns();
    // Only a sum taken or dropped counts the rows again; a caption or a width does not.
    if (m_sumColumns != summed) {
        // Only the sums are taken from the new layout; the group runs depend on the dataset and
        // the group column, not on captions or widths, so m_groups stays.
        Layout layout = computeLayout();
        m_groupSums = std::move(layout.groupSums);
        m_totals = std::move(layout.totals);
    }
    if (m_columnCount > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columnCount - 1);
    const int rows = rowCount();
    // The range is built from top-level rows, which are the group rows when grouped.
    if (rows > 0 && m_columnCount > 0)
        emit dataChanged(index(0, 0), index(rows - 1, m_columnCount - 1));
    emit sumsChanged();
}

const GridColumn *GroupingModel::gridColumn(int column) const
{
    // Also nullptr whenever no grid columns are set, since m_columns is then empty while
    // m_columnCount counts every dataset column.
    return column >= 0 && column < m_columns.size() ? m_columns.at(column) : nullptr;
}

int GroupingModel::sourceColumn(int column) const
{
    return column >= 0 && column < int(m_sourceColumns.size()) ? m_sourceColumns[size_t(column)]
                                                               : -1;
}

int GroupingModel::columnOfField(const QString &field) const
{
    // A shown grid column matches on its field; without grid columns the dataset column's own name
    // is compared instead. Both ignore case and the first hit wins.
    for (int c = 0; c < m_columnCount; ++c) {
        if (const GridColumn *g = gridColumn(c)) {
            if (g->field().compare(field, Qt::CaseInsensitive) == 0)
                return c;
        } else if (const Dataset *d = dataset();
                   d && sourceColumn(c) >= 0 &&
                   d->column(sourceColumn(c)).name.compare(field, Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    return -1;
}

QString GroupingModel::fieldOf(int column) const
{
    if (const GridColumn *g = gridColumn(column))
        return g->field();
    const Dataset *d = dataset();
    const int source = sourceColumn(column);
    return d && source >= 0 ? d->column(source).name : QString();
}

data::ColumnType GroupingModel::columnType(int column) const
{
    const Dataset *d = dataset();
    const int source = sourceColumn(column);
    // A column with no dataset column, or no dataset at all, reports Text.
    return d && source >= 0 ? d->column(source).type : data::ColumnType::Text;
}

void GroupingModel::setGroupField(const QString &field, const QString &caption)
{
    beginResetModel();
    setGrouping({field, caption});
    rebuild();
    endResetModel();
    emit sumsChanged();
}

void GroupingModel::regroup(const QString &field, const QString &caption,
                            const std::function<void()> &reorder)
{
    // Kept so that a failed reorder which already applied the new grouping can be undone.
    const Grouping previous{m_groupField, m_groupCaption};
    // Read by sourceReset(): if reorder() makes the source reset, that reset applies this grouping
    // and clears the optional.
    m_groupingAtNextReset = Grouping{field, caption};
    try {
        reorder();
    } catch (...) {
        // A cleared optional means a source reset already switched to the new grouping before the
        // throw, so the old grouping is restored with a reset of its own before rethrowing.
        const bool applied = !m_groupingAtNextReset;
        m_groupingAtNextReset.reset();
        if (applied)
            setGroupField(previous.field, previous.caption);
        throw;
    }
    // Still set: reorder() caused no source reset, so this model resets by itself to take the new
    // grouping.
    if (m_groupingAtNextReset) {
        m_groupingAtNextReset.reset();
        setGroupField(field, caption);
    }
}

void GroupingModel::setGrouping(const Grouping &grouping)
{
    m_groupField = grouping.field;
    // An empty caption falls back to the field name for the group row headings.
    m_groupCaption = grouping.caption.isEmpty() ? grouping.field : grouping.caption;
}

void GroupingModel::sourceReset()
{
    // A grouping left pending by regroup() is applied before rebuild() resolves
    // m_groupSourceColumn from it.
    if (m_groupingAtNextReset) {
        setGrouping(*m_groupingAtNextReset);
        m_groupingAtNextReset.reset();
    }
    rebuild();
    // Closes the reset opened by the modelAboutToBeReset connection in the constructor.
    endResetModel();
    emit sumsChanged();
}

int GroupingModel::groupOfPosition(int position) const
{
    if (!isGrouped() || m_groups.empty() || position < 0)
        return -1;
    // The last group starting at or before the position.
    const auto after = std::upper_bound(m_groups.begin(), m_groups.end(), position,
                                        [](int p, const Group &g) { return p < g.first; });
    if (after == m_groups.begin())
        return -1;
    // Example: with groups {0,3}, {3,2}, {5,4}, position 4 stops at the group starting at 5, so
    // group 1, and 4 < 3 + 2 keeps it; position 9 lands on group 2, but 9 is not below 5 + 4, so
    // the result is -1.
    const int group = int(after - m_groups.begin()) - 1;
    const Group &g = m_groups[size_t(group)];
    return position < g.first + g.count ? group : -1;
}

QString GroupingModel::groupText(int group) const
{
    const Dataset *d = dataset();
    if (!d || group < 0 || group >= groupCount())
        return QString();
    const Group &g = m_groups[size_t(group)];
    const QVariant value = d->valueAt(g.first, m_groupSourceColumn);
    QString valueText;
    // A NULL or empty group value shows the fixed empty-group label instead of the dataset's
    // display text.
    if (isEmptyValue(value)) {
        valueText = QStringLiteral("（空）");
    } else {
        valueText = d->displayTextAt(g.first, m_groupSourceColumn);
        // The group column's grid column, when shown, reformats the text, except check-mark
        // columns, which keep the dataset's text; columnOfField() gives -1 when it is not shown,
        // and gridColumn(-1) is nullptr.
        const GridColumn *column = gridColumn(columnOfField(m_groupField));
        if (column && column->displayKind() != GridColumn::CheckMark)
            valueText = column->displayText(value, valueText);
    }
    QString text = QStringLiteral("%1：%2（%3 条）").arg(m_groupCaption, valueText).arg(g.count);
    // Each summed column appends its group sum after two spaces, in that column's footer format
    // and in m_sumColumns order.
    for (size_t s = 0; s < m_sumColumns.size(); ++s) {
        const GridColumn *column = gridColumn(m_sumColumns[s].column);
        text += QStringLiteral("  ") +
                formatNumber(m_groupSums[size_t(group) * m_sumColumns.size() + s],
                             column->footerFormat());
    }
    return text;
}

QModelIndex GroupingModel::groupIndex(int group) const
{
    if (!isGrouped() || group < 0 || group >= groupCount())
        return QModelIndex();
    // Group rows carry the flag bit, which isGroupRow() and parent() test.
    return createIndex(group, 0, topLevelId(group));
}

int GroupingModel::sumSlot(int column) const
{
    // A linear scan over the summed columns; the slot indexes m_totals and each group's block of
    // m_groupSums.
    for (size_t s = 0; s < m_sumColumns.size(); ++s) {
        if (m_sumColumns[s].column == column)
            return int(s);
    }
    return -1;
}

double GroupingModel::total(int column) const
{
    const int slot = sumSlot(column);
    return slot < 0 ? 0.0 : m_totals[size_t(slot)];
}

double GroupingModel::groupSum(int group, int column) const
{
    const int slot = sumSlot(column);
    if (slot < 0 || group < 0 || group >= groupCount())
        return 0.0;
    // Row-major: with 2 summed columns, group 3's slot 1 is element 3 × 2 + 1 = 7.
    return m_groupSums[size_t(group) * m_sumColumns.size() + size_t(slot)];
}

bool GroupingModel::isGroupRow(const QModelIndex &index) const
{
    // The flag bit marks a group row only while grouped; ungrouped, every top-level row is a data
    // row with the same kind of id.
    return index.isValid() && index.model() == this && isGrouped() &&
           isTopLevelId(index.internalId());
}

int GroupingModel::positionOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    if (!isGrouped())
        return index.row();
    if (isTopLevelId(index.internalId()))
        return -1;
    const size_t group = size_t(groupOfChildId(index.internalId()));
    // Child rows count from their group's first position, e.g. row 1 under a group starting at 3
    // is position 4.
    return group < m_groups.size() ? m_groups[group].first + index.row() : -1;
}

QModelIndex GroupingModel::indexOfPosition(int position, int column) const
{
    const Dataset *d = dataset();
    if (!d || position < 0 || position >= d->recordCount() || column < 0 || column >= m_columnCount)
        return QModelIndex();
    if (!isGrouped())
        return createIndex(position, column, topLevelId(position));
    const int group = groupOfPosition(position);
    if (group < 0)
        return QModelIndex();
    // The group comes from a binary search over the runs; a position no run covers gives an
    // invalid index.
    return createIndex(position - m_groups[size_t(group)].first, column, childId(group));
}

void GroupingModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    // Passed on to the source, and every top-level cell is announced as changed so views ask
    // flags() again.
    if (m_source)
        m_source->setEditable(editable);
    const int rows = rowCount();
    if (rows > 0 && m_columnCount > 0)
        emit dataChanged(index(0, 0), index(rows - 1, m_columnCount - 1));
}

// --- the item model ------------------------------------------------------------

QModelIndex GroupingModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= m_columnCount)
        return QModelIndex();
    if (!parent.isValid())
        return row < rowCount() ? createIndex(row, column, topLevelId(row)) : QModelIndex();
    // A child index needs a group-row parent and a row within that group's count; the parent's row
    // is the group number.
    if (!isGroupRow(parent) || row >= m_groups[size_t(parent.row())].count)
        return QModelIndex();
    return createIndex(row, column, childId(parent.row()));
}

QModelIndex GroupingModel::parent(const QModelIndex &child) const
{
    // Flagged top-level ids have no parent; a child id yields its group, whose index is rebuilt at
    // column 0.
    if (!child.isValid() || isTopLevelId(child.internalId()))
        return QModelIndex();
    const int group = groupOfChildId(child.internalId());
    return createIndex(group, 0, topLevelId(group));
}

int GroupingModel::rowCount(const QModelIndex &parent) const
{
    const Dataset *d = dataset();
    // A missing or inactive dataset shows no rows, grouped or not.
    if (!d || !d->isActive())
        return 0;
    if (!parent.isValid())
        return isGrouped() ? groupCount() : d->recordCount();
    // Only column 0 of a group row has children.
    if (parent.column() != 0 || !isGroupRow(parent))
        return 0;
    return m_groups[size_t(parent.row())].count;
}

int GroupingModel::columnCount(const QModelIndex &) const
{
    return m_columnCount;
}

QString GroupingModel::cellText(int position, int column) const
{
    const Dataset *d = dataset();
    const int source = sourceColumn(column);
    if (!d || source < 0)
        return QString();
    const QString text = d->displayTextAt(position, source);
    const GridColumn *g = gridColumn(column);
    // A grid column may turn the raw value and the dataset's text into its own display text.
    return g ? g->displayText(d->valueAt(position, source), text) : text;
}

QVariant GroupingModel::data(const QModelIndex &index, int role) const
{
    const Dataset *d = dataset();
    if (!index.isValid() || !d)
        return QVariant();
    // Group rows answer only a few roles; their text sits in column 0 and the other columns stay
    // blank.
    if (isGroupRow(index)) {
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? QVariant(groupText(index.row())) : QVariant();
        case GroupRowRole:
            return true;
        case PositionRole:
            return -1;
        default:
            return QVariant();
        }
    }
    const int position = positionOf(index);
    const int source = sourceColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(position, index.column());
    case Qt::EditRole:
    // The raw dataset value, not the formatted text, so editors and ValueRole readers see what is
    // stored.
    case ValueRole:
        return source < 0 ? QVariant() : d->valueAt(position, source);
    case Qt::TextAlignmentRole: {
        const GridColumn *g = gridColumn(index.column());
        return int(g ? g->alignment() : Qt::AlignLeft | Qt::AlignVCenter);
    }
    case GroupRowRole:
        return false;
    case PositionRole:
        return position;
    default:
        return QVariant();
    }
}

QVariant GroupingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columnCount)
        return QVariant();
    const GridColumn *g = gridColumn(section);
    switch (role) {
    case Qt::DisplayRole:
        if (g)
            return g->caption();
        // Without grid columns the header comes from the source model for the matching dataset
        // column.
        return m_source ? m_source->headerData(sourceColumn(section), orientation, role)
                        : QVariant();
    case Qt::TextAlignmentRole:
        return int(g ? g->headerAlignment() : Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

Qt::ItemFlags GroupingModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Group rows can be selected but never edited, and they are not marked ItemNeverHasChildren.
    if (isGroupRow(index))
        return f;
    // Said outright, so that the view's expandAll() does not take every data
    // row for a node to open: one persistent index and signal per row, and
    // each row's (empty) children laid out.
    f |= Qt::ItemNeverHasChildren;
    if (!m_editable || !m_source)
        return f;
    const GridColumn *g = gridColumn(index.column());
    const int source = sourceColumn(index.column());
    // Editable only when the model is editable, the column maps to a dataset column, its grid
    // column is not read-only, and the source model allows editing that cell.
    if (source >= 0 && !(g && g->isReadOnly()) &&
        (m_source->flags(m_source->index(positionOf(index), source)) & Qt::ItemIsEditable))
        f |= Qt::ItemIsEditable;
    return f;
}

bool GroupingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int position = positionOf(index);
    const int source = sourceColumn(index.column());
    // Goes through flags(), so the same conditions gate every write; a group row fails on position
    // -1.
    if (position < 0 || source < 0 || !m_source || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Any dataChanged the source emits for this write comes back through sourceDataChanged().
    return m_source->setData(m_source->index(position, source), value, role);
}

// --- following the dataset ------------------------------------------------------------

void GroupingModel::resolveColumns()
{
    const Dataset *d = dataset();
    m_sourceColumns.clear();
    m_sumColumns.clear();
    // With no grid columns, every dataset column is shown one to one and nothing is summed.
    if (m_columns.isEmpty()) {
        const int count = d ? d->columnCount() : 0;
        for (int c = 0; c < count; ++c)
            m_sourceColumns.push_back(c);
    } else {
        for (int c = 0; c < m_columns.size(); ++c) {
            // A grid column whose field the dataset lacks stays shown with source -1 and is never
            // summed.
            const int source = d ? d->columnIndex(m_columns.at(c)->field()) : -1;
            m_sourceColumns.push_back(source);
            if (source >= 0 && m_columns.at(c)->hasFooterSum())
                m_sumColumns.push_back({c, source});
        }
    }
    m_columnCount = int(m_sourceColumns.size());
    // An empty field, or one the dataset lacks, leaves -1, which makes isGrouped() false.
    m_groupSourceColumn = d && !m_groupField.isEmpty() ? d->columnIndex(m_groupField) : -1;
}

GroupingModel::Layout GroupingModel::computeLayout() const
{
    Layout layout;
    const Dataset *d = dataset();
    const size_t sums = m_sumColumns.size();
    // Sized even when the pass below is skipped, so total() can index any slot.
    layout.totals.assign(sums, 0.0);
    if (!d || !d->isActive())
        return layout;
    const int rows = d->recordCount();
    const bool grouped = isGrouped();
    // Nothing to count: no runs are needed and no sums are taken.
    if (!grouped && sums == 0)
        return layout;
    const int c = m_groupSourceColumn;
    for (int r = 0; r < rows; ++r) {
        if (grouped) {
            // NULL and empty text make one group, as sameGroupValue() has it.
            const bool sameGroup = r > 0 && (d->sameValueAt(r - 1, r, c) || (d->isBlankAt(r - 1, c) && d->isBlankAt(r, c)));
            // A new run starts at row 0 and wherever the value differs from the row above, e.g.
            // values A, A, B, B give runs {0,2} and {2,2}.
            if (!sameGroup) {
                layout.groups.push_back({r, 0});
                // Each new run gets its own zeroed block of `sums` entries in groupSums.
                layout.groupSums.resize(layout.groupSums.size() + sums, 0.0);
            }
            ++layout.groups.back().count;
        }
        for (size_t s = 0; s < sums; ++s) {
            const double x = d->valueAt(r, m_sumColumns[s].sourceColumn).toDouble();
            layout.totals[s] += x;
            // The current row's run is the last one pushed.
            if (grouped)
                layout.groupSums[(layout.groups.size() - 1) * sums + s] += x;
        }
    }
    return layout;
}

void GroupingModel::rebuild()
{
    // Order matters: computeLayout() reads m_sumColumns and m_groupSourceColumn, which
    // resolveColumns() sets.
    resolveColumns();
    Layout layout = computeLayout();
    m_groups = std::move(layout.groups);
    m_groupSums = std::move(layout.groupSums);
    m_totals = std::move(layout.totals);
}

bool GroupingModel::rowsKeepTheirGroups(int first, int last) const
{
    const Dataset *d = dataset();
    const auto value = [&](int position) { return d->valueAt(position, m_groupSourceColumn); };
    for (int r = first; r <= last; ++r) {
        const int g = groupOfPosition(r);
        if (g < 0)
            return false;
        const Group &group = m_groups.at(size_t(g));
        // Each changed row is compared, by the runs as they were laid out, with another member of
        // its run (the next row if it is the run's first, else the first), the last row of the
        // previous run and the first row of the next one; for run {3,2}, row 3 is checked against
        // rows 4, 2 and 5.
        const QVariant own = value(r);
        // Still one of its run, and still apart from the runs beside it.
        if (group.count > 1 && !sameGroupValue(own, value(r == group.first ? r + 1 : group.first)))
            return false;
        if (g > 0 && sameGroupValue(own, value(group.first - 1)))
            return false;
        const int next = group.first + group.count;
        if (next < d->recordCount() && sameGroupValue(own, value(next)))
            return false;
    }
    return true;
}

void GroupingModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // A value changed in a few rows of a long list: when the groups stay as
    // they were and nothing is summed, the rows repaint and nothing is counted again.
    if (m_sumColumns.empty() && (!isGrouped() || rowsKeepTheirGroups(topLeft.row(), bottomRight.row()))) {
        if (m_columnCount == 0)
            return;
        // One dataChanged per row: when grouped, neighbouring positions can sit under different
        // group rows, and a dataChanged range must share one parent.
        for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
            const QModelIndex first = indexOfPosition(r, 0);
            if (first.isValid())
                emit dataChanged(first, first.siblingAtColumn(m_columnCount - 1));
        }
        return;
    }
    Layout layout = computeLayout();
    // Runs compare by first position and count, so a changed group value that leaves the same runs
    // keeps the model's indexes.
    const bool sameGroups = layout.groups.size() == m_groups.size() &&
                            std::equal(m_groups.begin(), m_groups.end(), layout.groups.begin(),
                                       [](const Group &a, const Group &b) {
                                           return a.first == b.first && a.count == b.count;
                                       });
    if (!sameGroups) {
        // A row changed its group value: the runs moved.
        beginResetModel();
        // Indexes handed out under the old runs no longer map to the same positions, so the model
        // resets.
        m_groups = std::move(layout.groups);
        m_groupSums = std::move(layout.groupSums);
        m_totals = std::move(layout.totals);
        endResetModel();
        emit sumsChanged();
        return;
    }
    m_groupSums = std::move(layout.groupSums);
    m_totals = std::move(layout.totals);
    if (m_columnCount == 0)
        return;
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        const QModelIndex first = indexOfPosition(r, 0);
        if (!first.isValid())
            continue;
        emit dataChanged(first, first.siblingAtColumn(m_columnCount - 1));
        // The parent group row repaints too, since its heading text includes the group sums.
        if (isGrouped() && !m_sumColumns.empty())
            emit dataChanged(first.parent(), first.parent());
    }
    // The totals were recomputed, so the footer is told as well.
    emit sumsChanged();
}
