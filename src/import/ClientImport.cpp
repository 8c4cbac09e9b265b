#include "ClientImport.h"

#include "Categories.h"
#include "DM.h"
#include "Error.h"
#include "ImportCheck.h"
#include "ImportFields.h"
#include "ImportRow.h"
#include "ImportWriter.h"
#include "ReadAheadSheet.h"
#include "RegionRecords.h"

#include <QStringListModel>

namespace {

// The data rows of the sheet, read from its file again at each pass, ahead of
// the row being checked or written. A file that can no longer be read
// (changed or removed since it was shown) throws data::Error.
class DataRows
{
public:
    DataRows(const SheetSource &sheet, int headingRow)
        : m_reader(std::make_unique<ReadAheadSheet>(sheet))
    {
        QStringList heading;
        while (m_number <= headingRow) {
            if (!read(heading))
                break;
        }
    }

    // The next row and its number in the sheet, from 1.
    bool next(int &number, QStringList &cells)
    {
        if (!read(cells))
            return false;
        number = m_number;
        return true;
    }

private:
    bool read(QStringList &cells)
    {
        if (m_reader->next(cells)) {
            ++m_number;
            return true;
        }
        if (!m_reader->error().isEmpty())
            throw data::Error(m_reader->error());
        return false;
    }

    std::unique_ptr<SheetReader> m_reader;
    int m_number = 0;
};

QStringListModel *categoryList(const QString &category)
{
    if (category == ImportCategories::clientTypes)
        return DM1->ClientTypeItems;
    return category == ImportCategories::duties ? DM1->DutyItems : DM1->BranchItems;
}

} // namespace

ClientImport::ClientImport(SheetSource sheet, int headingRow)
    : m_sheet(std::move(sheet))
    , m_headingRow(headingRow)
{
    const std::unique_ptr<SheetReader> reader = openSheet(m_sheet);
    QStringList row;
    for (int i = 0; i <= headingRow && reader->next(row); ++i) {
        if (i == headingRow)
            m_headings = row;
    }
    mapping = mapHeadings(m_headings);
}

QList<ImportProblem> ClientImport::check() const
{
    return plan(*DM1->ADOConnection1).problems;
}

ImportPlan ClientImport::plan(data::Connection &connection) const
{
    const ImportColumns columns(mapping);
    if (!columns.hasCompanyName()) {
        ImportPlan plan;
        plan.problems.append({m_headingRow + 1, QStringLiteral("没有对应“公司名称”的列")});
        return plan;
    }
    ImportCheck check(connection, duplicates, createMissingAreas);
    DataRows rows(m_sheet, m_headingRow);
    int number = 0;
    QStringList cells;
    while (rows.next(number, cells))
        check.check(number, columns.convert(cells));
    return check.takePlan();
}

ImportSummary ClientImport::run(const std::function<bool(int, int)> &progress)
{
    data::Connection &connection = *DM1->ADOConnection1;
    ImportSummary summary;
    data::Transaction transaction(connection);
    // Checked inside the transaction, so that duplicates are judged against
    // what is there now, not what was there when the user looked.
    const ImportPlan p = plan(connection);
    summary.problems = p.problems;
    if (p.companies == 0)
        return summary; // nothing to write, and no row to write it with
    for (const auto &[region, area] : p.newAreas) {
        fileRegionArea(connection, region, area);
        summary.areasAdded << (area.isEmpty() ? region : region + QStringLiteral(" / ") + area);
    }
    for (const auto &[category, item] : p.newCategories) {
        TestDataType(item, category, categoryList(category));
        summary.categoriesAdded << category + QStringLiteral("：") + item;
    }

    // The writing pass reads the rows again and leaves out those the check
    // refused.
    const ImportColumns columns(mapping);
    ImportWriter writer(connection, columns, duplicates, p, progress, summary);
    DataRows rows(m_sheet, m_headingRow);
    qsizetype nextProblem = 0;
    int number = 0;
    QStringList cells;
    while (rows.next(number, cells)) {
        while (nextProblem < p.problems.size() && p.problems.at(nextProblem).row < number)
            ++nextProblem;
        if (nextProblem < p.problems.size() && p.problems.at(nextProblem).row == number)
            continue;
        ImportRow row = columns.convert(cells);
        if (!row.empty)
            writer.add(std::move(row));
    }
    writer.finish();
    if (progress && !progress(p.companies, p.companies))
        throw ImportCancelled();
    transaction.commit();
    return summary;
}

void ClientImport::refreshDataModule()
{
    for (data::Dataset *d : {DM1->ADODataSet1, DM1->ADODataSet2, DM1->LinkManList, DM1->ADOTable1, DM1->ADODataSet3,
                             DM1->ADOSort}) {
        if (d->isActive())
            d->requery();
    }
    DM1->UpdateAreaList();
    DM1->LoadSortData();
}
