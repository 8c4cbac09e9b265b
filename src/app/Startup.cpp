/*
 * Builds and tears down the application's long-lived windows and data module, and applies
 * application-wide Qt settings. configureApplication runs once, before any window exists.
 * Startup::createAll makes the splash, the main window, the login form and the data module. It
 * then checks the open database's unique indexes and creates each editor and dialog after the data
 * module, registering most of them with the main window under a numeric code. reset, which the
 * destructor also calls, destroys them in the reverse order after first closing the main window's
 * child windows.
 */
#include "Startup.h"

#include "ActivityWindows.h"
#include "Areas.h"
#include "BackUp.h"
#include "Bespeak.h"
#include "ChangePassword.h"
#include "ClientList.h"
#include "ClientRecords.h"
#include "CompressData.h"
#include "DM.h"
#include "DatabaseSetup.h"
#include "EditArea.h"
#include "EditClient.h"
#include "EditPower.h"
#include "Fonts.h"
#include "Guard.h"
#include "ImportClientsForm.h"
#include "LinkManlist.h"
#include "Load.h"
#include "Log.h"
#include "MainCommands.h"
#include "MaintenanceWindows.h"
#include "Main.h"
#include "Modal.h"
#include "Option.h"
#include "PowerSet.h"
#include "Prompt.h"
#include "RegionRecords.h"
#include "Reminder.h"
#include "Reserve.h"
#include "SalesChart.h"
#include "SalesWindows.h"
#include "Search.h"
#include "SellList.h"
#include "SortForm.h"
#include "UserAccounts.h"
#include "Welcome.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QTextStream>
#include <QTranslator>

namespace {

// Hints show after a second's pause.
class HintDelayStyle : public QProxyStyle
{
public:
    // Only the tooltip wake-up delay is overridden, to 1000 milliseconds; every other hint is
    // answered by the base style that QProxyStyle wraps.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return 1000;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// Collects report lines instead of throwing. Each duplicate becomes one line, followed by one
// advice line if there were any. A data::Error becomes a single line with its message. With two
// shared names the result has three lines; with none it is empty.
QStringList checkClientNames(data::Connection &connection)
{
    QStringList lines;
    // Only data::Error is caught here; any other exception reaches the caller.
    try {
        const QList<data::DuplicateName> duplicates = data::ensureUniqueClientNames(connection);
        for (const data::DuplicateName &duplicate : duplicates)
            lines << data::describeDuplicate(duplicate);
        if (!duplicates.isEmpty())
            lines << QStringLiteral("这些客户共用联系人、拜访、销售和预约记录；请在客户资料中为它们改用不同的公司名称。");
    } catch (const data::Error &error) {
        lines << QStringLiteral("无法为公司名称建立唯一索引：") + error.message();
    }
    return lines;
}

// Same shape as checkClientNames: one line per duplicate product, one closing advice line when any
// were found, or one line for a data::Error.
QStringList checkProductIndexes(data::Connection &connection)
{
    QStringList lines;
    try {
        const QList<data::DuplicateProduct> duplicates = data::ensureUniqueProducts(connection);
        for (const data::DuplicateProduct &duplicate : duplicates)
            lines << data::describeDuplicate(duplicate);
        if (!duplicates.isEmpty())
            lines << QStringLiteral("订单明细按名称记录产品；请在产品目录中为这些产品改用不同的代码和名称。");
    } catch (const data::Error &error) {
        lines << QStringLiteral("无法为产品代码和产品名称建立唯一索引：") + error.message();
    }
    return lines;
}

// main calls this right after constructing the QApplication and before Startup creates any window,
// so the font and style reach every widget made later.
void configureApplication()
{
    QApplication::setApplicationName(applicationTitle());
    QApplication::setApplicationVersion(QStringLiteral(LUMORA_VERSION));
    // Static so the translator outlives this call, since QApplication keeps only a pointer to an
    // installed translator.
    static QTranslator qtTranslator;
    // If Qt's Chinese qtbase file is not in Qt's translation directory, the load fails, no
    // translator is installed, and Qt's own texts stay untranslated.
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    installFontSubstitutions();
    QApplication::setFont(interfaceFont());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lumora.svg")));
    // QApplication takes ownership of the style object, so it is created with new and never
    // deleted here.
    QApplication::setStyle(new HintDelayStyle);
}

Startup::Startup() = default;

// Delegating to reset keeps the teardown order the same whether Startup goes out of scope or reset
// is called earlier.
Startup::~Startup()
{
    reset();
}

void Startup::reset()
{
    // The reverse of creation: nothing may outlive the data module it reads.
    // Child windows first: they show the data module's datasets.
    if (main)
        main->closeChildWindows();
    // Calling reset again, or on a Startup never filled, does nothing more: resetting an empty
    // pointer is a no-op and main is checked before use.
    maintenance.reset();
    log.reset();
    password.reset();
    editPower.reset();
    powerSet.reset();
    search.reset();
    sortSet.reset();
    editArea.reset();
    sales.reset();
    activities.reset();
    editClient.reset();
    options.reset();
    dataModule.reset();
    login.reset();
    // main goes after every form parented to it; welcome, whose pointer main was given by
    // setWelcomeForm, goes after main.
    main.reset();
    welcome.reset();
}

// The data module is built with main as its parent, the index checks run only if its connection
// opened, and the editors and dialogs come after it. Each dialog or child window is registered
// with main under its own numeric code.
void Startup::createAll(bool showSplash)
{
    welcome = std::make_unique<TWelcomeForm>();
    // Showing, repainting and processing events makes the splash paint now, before the
    // construction below runs without returning to the event loop.
    if (showSplash) {
        welcome->show();
        welcome->repaint();
        QApplication::processEvents();
    }
    main = std::make_unique<TMainForm>();
    login = std::make_unique<TLoadForm>(main.get());
    dataModule = std::make_unique<TDM1>(main.get());
    // With no open connection the checks are skipped and nothing is printed. Otherwise each line
    // goes to standard error with the program's prefix, and startup continues either way.
    if (dataModule->ADOConnection1->isOpen()) {
        QTextStream err(stderr);
        data::Connection &connection = *dataModule->ADOConnection1;
        // Client-name lines come before product lines; both checks run even when the first reports
        // problems.
        for (const QString &line : checkClientNames(connection) + checkProductIndexes(connection))
            err << "lumora-crm: " << line << Qt::endl;
    }
    options = std::make_unique<TOptionForm>(main.get());
    main->registerDialog(60, options.get());
    // The reminder is handed the same settings dialog instance that code 60 opens.
    main->reminder()->setSettingsDialog(options.get());
    // The editors bind to the data module's datasets and lists, so they follow it.
    editClient = std::make_unique<TEditClientForm>(main.get());
    installClientRename();
    activities = std::make_unique<ActivityWindows>(main.get());
    // Child windows are registered as factories rather than built here; each factory ignores its
    // parent argument and returns a parentless form.
    main->registerChildWindow(52, &TVisitForm::staticMetaObject, [](QWidget *) -> QWidget * { return new TVisitForm; });
    main->registerChildWindow(53, &TBespeakForm::staticMetaObject,
                              [](QWidget *) -> QWidget * { return new TBespeakForm; });
    main->registerChildWindow(62, &TLinkManForm::staticMetaObject,
                              [](QWidget *) -> QWidget * { return new TLinkManForm; });
    sales = std::make_unique<SalesWindows>(main.get());
    main->registerChildWindow(54, &TProducts::staticMetaObject, [](QWidget *) -> QWidget * { return new TProducts; });
    main->registerChildWindow(63, &TSellListForm::staticMetaObject,
                              [](QWidget *) -> QWidget * { return new TSellListForm; });
    // The sales chart is opened straight from its action rather than registered. Because main is
    // the connection's context object, the slot and its captured pointer stop with main.
    QObject::connect(main->Actions->SalesChart, &QAction::triggered, main.get(), [window = main.get()] {
        guarded([window] {
            window->ShowChildForm(&TSalesChartForm::staticMetaObject,
                                  [](QWidget *) -> QWidget * { return new TSalesChartForm; });
        });
    });
    // A fresh import window each time: a new file, a new mapping, no old problems.
    QObject::connect(main->Actions->ImportClients, &QAction::triggered, main.get(), [window = main.get()] {
        guarded([window] {
            // The form lives on this stack frame and is destroyed as soon as showModal returns.
            TImportClientsForm form(window);
            showModal(&form);
        });
    });
    editArea = std::make_unique<TEditAreaForm>(main.get());
    installRegionRename();
    main->registerDialog(58, editArea.get());
    sortSet = std::make_unique<TSortSetForm>(main.get());
    main->registerDialog(64, sortSet.get());
    search = std::make_unique<TSearchForm>(main.get());
    // The search dialog is handed over through its own setter instead of a numeric code.
    main->setSearchDialog(search.get());
    powerSet = std::make_unique<TPowerSetForm>(main.get());
    main->registerDialog(55, powerSet.get());
    editPower = std::make_unique<TEditPowerForm>(main.get());
    data::installUserRules(*dataModule);
    password = std::make_unique<TPasswordForm>(main.get());
    main->registerDialog(56, password.get());
    log = std::make_unique<TLogForm>(main.get());
    main->registerDialog(57, log.get());
    // The backup window takes the compression choices from the settings dialog.
    maintenance = std::make_unique<MaintenanceWindows>(main.get());
    // The callback reads options' current values on every call rather than a copy taken at
    // startup. The captured pointer stays valid because reset destroys maintenance before options.
    maintenance->backUp->compressionSettings = [options = options.get()] {
        return std::pair{options->backupCompression(), options->compressionLevel()};
    };
    main->registerDialog(59, maintenance->backUp.get());
    main->registerDialog(61, maintenance->compress.get());
    main->registerChildWindow(51, &TClientListForm::staticMetaObject,
                              [](QWidget *) -> QWidget * { return new TClientListForm; });
    // The splash is only hidden: main receives a pointer to it, and Startup keeps owning it until
    // reset.
    welcome->hide();
    main->setWelcomeForm(welcome.get());
}
