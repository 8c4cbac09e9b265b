#pragma once

#include <QString>

class QStringListModel;

// Adds a value typed into a category drop-down (a client type, a job title,
// a way of contact ...) to its category in Sort, and to the drop-down's list,
// when the category does not have it yet; the category window's dataset is
// read again. Errors are not reported: the value is simply not offered again.
void TestDataType(const QString &value, const QString &category, QStringListModel *list);
