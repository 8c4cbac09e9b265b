/*
 * Records a value for a category in the Sort table through the data module's shared query
 * ADOQuery1. A row is added, and the value appended to the given list model if there is one, only
 * when no row has that category and value; ADOSort is then read again.
 */
#include "Categories.h"

#include "DM.h"

#include <QStringListModel>

using data::Dataset;

void TestDataType(const QString &value, const QString &category, QStringListModel *list)
{
    // An empty value is neither stored nor offered.
    if (value.isEmpty())
        return;
    try {
        Dataset *query = DM1->ADOQuery1;
        query->close();
        query->setCommandText(QStringLiteral("Select * from \"Sort\" where \"Sorts\"=:category and \"Items\"=:value"));
        query->setParameter(QStringLiteral("category"), category);
        query->setParameter(QStringLiteral("value"), value);
        query->open();
        if (query->isEmpty()) {
            query->append();
            query->fieldByName(QStringLiteral("Sorts")).setValue(category);
            query->fieldByName(QStringLiteral("Items")).setValue(value);
            if (list) {
                QStringList items = list->stringList();
                items << value;
                list->setStringList(items);
            }
            query->post();
        }
        query->close();
        DM1->ADOSort->requery();
    } catch (const std::exception &) {
        // A value that cannot be kept is simply not offered again.
    }
}
