/*
 * Lets a report read its records from a Dataset: the number of rows, values and display text by
 * column name, and the lines of a record through a provider given at construction. Column indexes
 * are looked up by name once and cached.
 */
#include "ReportSource.h"

#include "Dataset.h"
#include "Error.h"

DatasetReportSource::DatasetReportSource(data::Dataset *dataset, LinesProvider lines)
    : m_dataset(dataset)
    , m_lines(std::move(lines))
{
}

int DatasetReportSource::recordCount()
{
    // An inactive dataset counts as having no records.
    return m_dataset->isActive() ? m_dataset->recordCount() : 0;
}

int DatasetReportSource::column(const QString &name)
{
    auto found = m_columns.constFind(name);
    if (found == m_columns.constEnd()) {
        const int index = m_dataset->columnIndex(name);
        // An unknown column throws and is not cached, so each later lookup of it throws again.
        if (index < 0)
            throw data::Error(QStringLiteral("数据集“%1”没有字段“%2”。").arg(m_dataset->objectName(), name));
        found = m_columns.insert(name, index);
    }
    return *found;
}

QVariant DatasetReportSource::value(int record, const QString &name)
{
    const int c = column(name);
    // A code (a postal code) is text made of digits: it keeps its leading zeros.
    if (m_dataset->column(c).codeDigits > 0)
        return m_dataset->displayTextAt(record, c);
    return m_dataset->valueAt(record, c);
}

QString DatasetReportSource::plainText(int record, const QString &name)
{
    return m_dataset->displayTextAt(record, column(name));
}

ReportSource *DatasetReportSource::linesOf(int record)
{
    // Without a provider no record has lines.
    return m_lines ? m_lines(record) : nullptr;
}
