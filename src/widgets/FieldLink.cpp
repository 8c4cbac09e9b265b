/*
 * Binds one named field of the dataset behind a DataSource to an editing control. attach follows
 * the source to each new dataset. Reset, current-row, row, state and destruction signals then drop
 * any pending change and show the stored value again, except while the link itself writes
 * (m_writing). User input comes through changeTo or typeText. Text the column cannot convert is
 * held in m_heldText until submitTyped, leave or undoLastChange. The first write of a visit
 * records m_valueBeforeChange so it can be restored, and refreshRequested is emitted whenever what
 * the control should show changes.
 */
#include "FieldLink.h"

#include "Dialect.h"
#include "Error.h"
#include "Guard.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QWidget>

using data::Dataset;
using data::DatasetState;

namespace {

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Two nulls are equal whatever their types, and a null never equals a value, so an invalid
    // QVariant and a null string count as the same.
    if (isNull(a) || isNull(b))
        return isNull(a) == isNull(b);
    return a == b;
}

} // namespace

FieldLink::FieldLink(data::DataSource *source, const QString &fieldName, QObject *parent)
    : QObject(parent)
    , m_fieldName(fieldName)
{
    setDataSource(source);
}

void FieldLink::setDataSource(data::DataSource *source)
{
    // Removes every connection from the old source, datasetChanged included, before the new one is
    // connected.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source)
        connect(source, &data::DataSource::datasetChanged, this, &FieldLink::attach);
    // Runs even for a null source, which clears m_dataset and shows an empty value.
    attach();
}

void FieldLink::setFieldName(const QString &fieldName)
{
    m_fieldName = fieldName;
    forgetChangeAndShow();
}

void FieldLink::attach()
{
    // Only the old dataset's connections are cut, one by one, so the source's datasetChanged
    // connection stays.
    for (const QMetaObject::Connection &c : std::as_const(m_datasetConnections))
        disconnect(c);
    m_datasetConnections.clear();
    m_dataset = m_source ? m_source->dataset() : nullptr;
    if (Dataset *d = m_dataset) {
        // edit() and setValue on our own behalf can emit reset or currentChanged; ignoring them
        // keeps the open change and held text.
        const auto unlessWriting = [this] {
            if (!m_writing)
                forgetChangeAndShow();
        };
        m_datasetConnections << connect(d, &Dataset::reset, this, unlessWriting)
                             << connect(d, &Dataset::currentChanged, this, unlessWriting)
                             << connect(d, &Dataset::rowChanged, this, &FieldLink::onRowChanged)
                             << connect(d, &Dataset::stateChanged, this, &FieldLink::onStateChanged)
                             << connect(d, &QObject::destroyed, this,
                                        &FieldLink::forgetChangeAndShow);
    }
    forgetChangeAndShow();
}

int FieldLink::columnIndex() const
{
    // -1 without an active dataset, so column, value and displayText then give null, an empty
    // QVariant or an empty string.
    if (!m_dataset || !m_dataset->isActive())
        return -1;
    return m_dataset->columnIndex(m_fieldName);
}

const data::DatasetColumn *FieldLink::column() const
{
    const int c = columnIndex();
    return c < 0 ? nullptr : &m_dataset->column(c);
}

QVariant FieldLink::value() const
{
    const int c = columnIndex();
    return c < 0 ? QVariant() : m_dataset->field(c).value();
}

QString FieldLink::displayText() const
{
    const int c = columnIndex();
    return c < 0 ? QString() : m_dataset->field(c).displayText();
}

void FieldLink::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    emit refreshRequested();
}

bool FieldLink::isWritable() const
{
    const data::DatasetColumn *c = column();
    // Without a row there is nothing to change: a new one is made by the
    // window's "新增", never by typing into an empty list's editor.
    return !m_readOnly && c && c->inTable && !c->calculated &&
           c->type != data::ColumnType::AutoNumber && !m_dataset->tableName().isEmpty() &&
           (m_dataset->isEditing() || !m_dataset->isEmpty());
}

bool FieldLink::accepts(const QString &text) const
{
    const data::DatasetColumn *c = column();
    // Text columns take any text, and so does a link without a column.
    if (!c || data::isTextType(c->type))
        return true;
    try {
        // The converted value is thrown away; only whether conversion raises data::Error matters.
        data::convertValue(text, *c);
        return true;
    } catch (const data::Error &) {
        return false;
    }
}

data::Field FieldLink::beginChange()
{
    if (!m_dataset || !m_dataset->isActive())
        throw data::Error(QStringLiteral("数据集未打开，不能修改字段“%1”。").arg(m_fieldName));
    if (!m_dataset->isEditing())
        m_dataset->edit();
    data::Field field = m_dataset->fieldByName(m_fieldName);
    // Only the first change of a visit records the old value, so later writes keep the value from
    // before the visit. leave, setValue and forgetChange close the change again.
    if (!m_changeOpen) {
        m_valueBeforeChange = field.value();
        m_changeOpen = true;
    }
    return field;
}

bool FieldLink::write(const QVariant &newValue)
{
    bool written = false;
    // written is set only after every step succeeds, so any failure in beginChange or setValue
    // leaves it false.
    guarded([&] {
        // Keeps the link's own signal handlers from forgetting the change while edit() and
        // setValue run; the rollback resets the flag even when an exception escapes.
        const QScopedValueRollback writing(m_writing, true);
        data::Field field = beginChange();
        field.setValue(newValue);
        m_heldText.reset();
        // The stored form of the value, which onRowChanged compares with to tell our writes from
        // others.
        m_shownValue = field.value();
        written = true;
    });
    if (!written)
        showStoredValue(); // the error box was shown; the control gives up what it holds
    return written;
}

bool FieldLink::changeTo(const QVariant &newValue)
{
    if (!isWritable()) {
        // A control made read-only takes no user input; show the field again.
        showStoredValue();
        return false;
    }
    if (!write(newValue))
        return false;
    emit refreshRequested();
    emit changed();
    return true;
}

void FieldLink::typeText(const QString &text)
{
    if (!isWritable()) {
        showStoredValue();
        return;
    }
    if (accepts(text)) {
        if (write(text))
            emit changed();
        return;
    }
    bool held = false;
    guarded([&] {
        const QScopedValueRollback writing(m_writing, true);
        // Nothing is written, but the dataset goes into editing and the old value is recorded. For
        // "12x" in a number column, "1" and "12" were written and "12x" is held.
        beginChange();
        m_heldText = text;
        held = true;
    });
    if (held)
        emit changed();
    else
        showStoredValue();
}

bool FieldLink::submitTyped()
{
    if (!m_heldText)
        return true;
    // Copied because write resets m_heldText.
    const QString text = *m_heldText;
    if (write(text))
        return true;
    // The text is refused as a whole: what its valid beginnings wrote ("1"
    // and "12" of "12x") goes with it.
    if (m_valueBeforeChange && m_dataset && m_dataset->isEditing()) {
        // Runs only when a change was recorded and the dataset is still editing; otherwise the
        // refused text stays held.
        guarded([&] {
            const QScopedValueRollback writing(m_writing, true);
            m_dataset->fieldByName(m_fieldName).setValue(*m_valueBeforeChange);
        });
        showStoredValue();
    }
    return false;
}

bool FieldLink::setValue(const QVariant &newValue)
{
    // Read-only is about the user: the program may still set the value, as
    // QLineEdit::setText works on a read-only box.
    m_changeOpen = false;
    // m_changeOpen is reset before and after, so this write records its own old value and the next
    // user edit starts a new change.
    const bool written = write(newValue);
    m_changeOpen = false;
    if (written) {
        emit refreshRequested();
        emit changed();
    }
    return written;
}

bool FieldLink::undoLastChange()
{
    if (!m_valueBeforeChange)
        return false;
    // Copied because the reset below empties it.
    const QVariant before = *m_valueBeforeChange;
    m_valueBeforeChange.reset();
    m_heldText.reset();
    m_changeOpen = false;
    bool undone = false;
    // Outside editing nothing is written, but the stored value is shown again and false is
    // returned.
    if (m_dataset && m_dataset->isEditing()) {
        guarded([&] {
            const QScopedValueRollback writing(m_writing, true);
            m_dataset->fieldByName(m_fieldName).setValue(before);
            undone = true;
        });
    }
    showStoredValue();
    if (undone)
        emit changed();
    return undone;
}

bool FieldLink::endsVisit(Qt::FocusReason reason)
{
    // Focus going to a popup such as a combo box list, or to another window, keeps the visit open
    // with its held text.
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

void FieldLink::leave(Qt::FocusReason reason)
{
    if (!endsVisit(reason))
        return;
    submitTyped();
    m_changeOpen = false;
    // Shown as stored: "2024-3-5" becomes "2024-03-05", "12.5" becomes "12.50".
    showStoredValue();
    emit exited();
}

bool FieldLink::submitFocused(data::Dataset *dataset)
{
    // Climbs from the focused widget to its window and submits through the first link that is a
    // direct child of one of these widgets and bound to `dataset`. Finding none, nothing is held,
    // so true.
    for (QWidget *w = QApplication::focusWidget(); w;
         w = w->isWindow() ? nullptr : w->parentWidget()) {
        const auto links = w->findChildren<FieldLink *>(Qt::FindDirectChildrenOnly);
        for (FieldLink *link : links) {
            if (link->dataset() == dataset)
                return link->submitTyped();
        }
    }
    return true;
}

void FieldLink::forgetChange()
{
    m_heldText.reset();
    m_valueBeforeChange.reset();
    m_changeOpen = false;
}

void FieldLink::forgetChangeAndShow()
{
    forgetChange();
    showStoredValue();
}

void FieldLink::showStoredValue()
{
    m_heldText.reset();
    // Drops held text and reloads the shown value from the field.
    m_shownValue = value();
    emit refreshRequested();
}

void FieldLink::onStateChanged(data::DatasetState state)
{
    // Posted, cancelled or closed: whatever was typed is settled.
    if (!m_writing && (state == DatasetState::Browse || state == DatasetState::Inactive))
        forgetChangeAndShow();
}

void FieldLink::onRowChanged(int position)
{
    // Ignores our own writes and changes to rows other than the current one.
    if (m_writing || !m_dataset || position != m_dataset->recNo())
        return;
    // The row changed, but perhaps in another field: only a new value of this
    // one replaces what the control holds.
    if (!sameValue(value(), m_shownValue))
        showStoredValue();
}
