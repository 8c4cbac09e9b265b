// The contact list on a large database: opening the window with its grouped
// grid, a "近似于" keyword search, and saving one contact from the editor with
// the list open, beside the full requery of the list that the save avoids.
// Uses the database of bench_dataset (run that first).
//
//   QT_QPA_PLATFORM=offscreen bench_contacts [--db DIR] [--saves K]

#include "BenchDatabase.h"
#include "DM.h"
#include "DataGrid.h"
#include "LinkManlist.h"
#include "ProgramFolder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double elapsedMs(QElapsedTimer &timer)
{
    const double ms = timer.nsecsElapsed() / 1e6;
    timer.restart();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    addBenchDatabaseOption(parser);
    parser.addOption({QStringLiteral("saves"), QStringLiteral("contact saves to time"), QStringLiteral("K"),
                      QStringLiteral("20")});
    parser.process(app);
    const QString folder = benchDatabaseFolder(parser);
    if (folder.isEmpty())
        return 1;
    QTemporaryDir program;
    ProgramFolder::setPath(program.path());

    TDM1 dm(nullptr, folder);
    QElapsedTimer timer;
    timer.start();

    auto *list = new TLinkManForm;
    list->resize(1200, 800);
    list->show();
    QApplication::processEvents();
    const double opened = elapsedMs(timer);

    KeywordSearchBar *bar = list->searchBar;
    bar->KeyList->setCurrentIndex(bar->KeyList->findText(QStringLiteral("联系人")));
    bar->List->setCurrentIndex(bar->List->findText(QStringLiteral("近似于")));
    bar->Key->setText(QStringLiteral("伟"));
    bar->RzBitBtn1Click();
    QApplication::processEvents();
    const double searched = elapsedMs(timer);
    const int found = dm.LinkManList->recordCount();
    bar->RzBitBtn2Click();
    QApplication::processEvents();
    const double reset = elapsedMs(timer);

    // Each save changes one contact found through the list, as the detail command
    // does, and writes it as the contact editor's "保存" does (saveAndShowInList).
    const int saves = parser.value(QStringLiteral("saves")).toInt();
    double writing = 0, refreshing = 0, painting = 0;
    for (int i = 0; i < saves; ++i) {
        dm.LinkManList->moveTo(i * 997 % dm.LinkManList->recordCount());
        if (!dm.GoToDataSet(dm.LinkManList, dm.ADODataSet2))
            continue;
        dm.ADODataSet2->edit();
        dm.ADODataSet2->fieldByName(QStringLiteral("MobileTEL")).setValue(QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')));
        timer.restart();
        dm.ADODataSet2->updateBatch();
        writing += elapsedMs(timer);
        dm.LinkManList->refreshRecord(QStringLiteral("Num"), dm.ADODataSet2->fieldByName(QStringLiteral("Num")).value());
        refreshing += elapsedMs(timer);
        QApplication::processEvents();
        painting += elapsedMs(timer);
    }
    const double saving = writing + refreshing + painting;
    timer.restart();
    dm.LinkManList->requery();
    QApplication::processEvents();
    const double requery = elapsedMs(timer);

    std::printf("%-60s %10d\n", "contacts", dm.LinkManList->recordCount());
    std::printf("%-60s %8.0f ms\n", "contact list window opened and shown, grouped by name", opened);
    std::printf("%-60s %8.0f ms  (%d found)\n", "keyword search 联系人 近似于 伟, grid shown", searched, found);
    std::printf("%-60s %8.0f ms\n", "复位: every contact again, grid shown", reset);
    std::printf("%-60s %8.1f ms\n", "one contact saved with the list open (its row refreshed)", saving / saves);
    std::printf("%-60s %8.1f ms\n", "  of which the write", writing / saves);
    std::printf("%-60s %8.1f ms\n", "  of which the list's row read again and put in place", refreshing / saves);
    std::printf("%-60s %8.1f ms\n", "  of which the grid repainted", painting / saves);
    std::printf("%-60s %8.0f ms\n", "for comparison: the whole list read again (requery)", requery);
    delete list;
    return 0;
}
