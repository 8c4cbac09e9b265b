/*
 * Keeps a process-wide map from dataset to editor dialog; registering again replaces the entry,
 * and a destroyed dialog or an unregistered dataset reads back as nullptr.
 */
#include "RecordEditors.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

namespace {

QHash<const data::Dataset *, QPointer<QDialog>> &editors()
{
    static QHash<const data::Dataset *, QPointer<QDialog>> registered;
    return registered;
}

} // namespace

void registerRecordEditor(data::Dataset *dataset, QDialog *editor)
{
    editors().insert(dataset, editor);
}

QDialog *recordEditor(data::Dataset *dataset)
{
    return editors().value(dataset);
}
