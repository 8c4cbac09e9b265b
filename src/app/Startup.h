#pragma once

#include <QStringList>

#include <memory>

struct ActivityWindows;
struct MaintenanceWindows;
struct SalesWindows;
class TDM1;
class TEditAreaForm;
class TEditClientForm;
class TEditPowerForm;
class TLogForm;
class TPasswordForm;
class TPowerSetForm;
class TSearchForm;
class TSortSetForm;
class TLoadForm;
class TMainForm;
class TOptionForm;
class TWelcomeForm;

// The long-lived windows and the data module, created in the order the data
// module needs (it adapts the main window's commands and fills editors' lists).
struct Startup
{
    std::unique_ptr<TWelcomeForm> welcome;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TLoadForm> login;
    std::unique_ptr<TDM1> dataModule;
    std::unique_ptr<TEditClientForm> editClient;
    std::unique_ptr<ActivityWindows> activities;
    std::unique_ptr<SalesWindows> sales;
    std::unique_ptr<TEditAreaForm> editArea;
    std::unique_ptr<TSortSetForm> sortSet;
    std::unique_ptr<TSearchForm> search;
    std::unique_ptr<TOptionForm> options;
    std::unique_ptr<TPowerSetForm> powerSet;
    std::unique_ptr<TEditPowerForm> editPower;
    std::unique_ptr<TPasswordForm> password;
    std::unique_ptr<TLogForm> log;
    std::unique_ptr<MaintenanceWindows> maintenance;

    Startup();
    ~Startup();
    // Destroys everything, in the reverse of creation.
    void reset();
    // Splash, windows, data module; afterwards the main window is ready to show.
    void createAll(bool showSplash);
};

namespace data {
class Connection;
}

// Gives a database made before company names were unique its unique index.
// Returns what stands in its way, one line each (the names that several
// clients share, or why the database refused); the program goes on either way.
QStringList checkClientNames(data::Connection &connection);
// The same for the unique product codes and names.
QStringList checkProductIndexes(data::Connection &connection);

// The application title, Qt's own Chinese texts, the fonts and the hint delay.
void configureApplication();
