/*
 * Saves pictures of the running program's windows into the folder named by CRM_SNAPSHOT_DIR, and
 * skips every test when that variable is unset. init builds an Sqlite fixture with sample
 * appointments and starts it; each test then logs in and passes windows to saveSnapshot. A picture
 * is only checked by its returned path and the size of the file there. Child windows are captured
 * inside the main window, and dialogs from inside the modal handler while their command runs.
 * Editors are captured on their own and hidden again.
 */
#include "ActivityWindows.h"
#include "AppFixture.h"
#include "CallatForm1.h"
#include "EditBespeak.h"
#include "EditClient.h"
#include "EditLinkmanForm1.h"
#include "EditPower.h"
#include "Editproduct.h"
#include "Editsell.h"
#include "Load.h"
#include "Main.h"
#include "MainCommands.h"
#include "MaintenanceWindows.h"
#include "Option.h"
#include "SalesWindows.h"
#include "Search.h"
#include "Startup.h"
#include "TestMain.h"
#include "Welcome.h"
#include "productForm.h"
#include "progress.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// Pictures of the windows for a look by eye, saved when CRM_SNAPSHOT_DIR is set.
class TestSnapshots : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;

    // A snapshot passes only if a path came back and the file is over 1000 bytes; the path doubles
    // as the failure message.
    void expectSaved(const QString &path)
    {
        QVERIFY(!path.isEmpty());
        QVERIFY2(QFileInfo(path).size() > 1000, qPrintable(path));
    }

private slots:
    void init()
    {
        // Skipping in init skips the test that follows, so without the variable no fixture is
        // built at all.
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the pictures");
        // The program's own face and icon, as it starts.
        configureApplication();
        // Fixed to Sqlite; this class adds no backend rows.
        m_app = std::make_unique<AppFixture>(TestDatabase::Backend::Sqlite);
        const QDate today = m_app->clock.now().date();
        // Two appointments today and one two days ahead, so the agenda groups have entries in the
        // main-window picture.
        m_app->db().exec(u"INSERT INTO \"ClientBespeak\" (\"ClientName\", \"Dates\", \"Times\") VALUES "
                         "('北京华信科技有限公司', :t, '10:00:00'), ('上海博远贸易有限公司', :t, '14:30:00'), "
                         "('广州恒通电子有限公司', :n, '09:00:00')"_s,
                         {{u"t"_s, today}, {u"n"_s, today.addDays(2)}});
        m_app->start();
    }
    void cleanup() { m_app.reset(); }

    void windows()
    {
        TMainForm *main = m_app->app().main.get();
        m_app->expectLogin(u"admin"_s, {u""_s});
        main->show();
        QApplication::processEvents();
        expectSaved(saveSnapshot(main, u"main-window"_s));
        expectSaved(saveSnapshot(m_app->app().welcome.get(), u"splash"_s));

        TLoadForm *login = m_app->app().login.get();
        login->show();
        expectSaved(saveSnapshot(login, u"login"_s));
        // Hidden after its picture, before the settings window is shown.
        login->hide();

        TOptionForm *options = m_app->app().options.get();
        options->show();
        // One picture per settings page, numbered from 1 as settings-1, settings-2 and so on.
        for (int i = 0; i < options->pages()->count(); ++i) {
            options->pages()->setCurrentIndex(i);
            expectSaved(saveSnapshot(options, u"settings-%1"_s.arg(i + 1)));
        }
        options->hide();
    }

    // The pictures of the user manual (manual/images): the list windows
    // inside the main window, the dialogs as their commands open them, the
    // editors on their own.
    void manualPictures()
    {
        m_app->db().exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\", \"Area\", \"ClientTypes\") VALUES "
                         "('K001', '北京华信科技有限公司', '华北', '重点客户'), "
                         "('K002', '上海博远贸易有限公司', '华东', '普通客户')"_s);
        m_app->db().exec(u"INSERT INTO \"LinkMan\" (\"ClientName\", \"LinkManID\", \"Duty\", \"MobileTEL\") VALUES "
                         "('北京华信科技有限公司', '王明', '经理', '13800000001'), "
                         "('上海博远贸易有限公司', '李娜', '采购', '13900000002')"_s);
        m_app->db().exec(u"INSERT INTO \"ProductInfo\" (\"ID\", \"ProductName\", \"Spec\", \"Unit\", \"Price\") VALUES "
                         "('P01', '激光打印机', 'A4 黑白', '台', 1999), ('P02', '硒鼓', '通用', '个', 299)"_s);
        TMainForm *main = m_app->app().main.get();
        m_app->expectLogin(u"admin"_s, {u""_s});
        main->show();
        QApplication::processEvents();
        // A fixed size, so every list-window picture has the same frame.
        main->resize(1000, 640);
        // The rows above came after the data module had read its tables.
        main->Actions->refresh->trigger();

        const QList<QPair<int, QString>> children{{51, u"client-list"_s}, {52, u"visit-list"_s},
                                                  {53, u"appointment-list"_s}, {54, u"products"_s},
                                                  {62, u"contact-list"_s},     {63, u"sales-list"_s}};
        // Each tag opens its list window inside the main window, and the whole main window is
        // saved.
        for (const auto &[tag, name] : children) {
            main->ShowWindows(tag);
            expectSaved(saveSnapshot(main, name));
        }
        const QList<QPair<int, QString>> dialogs{{55, u"users"_s},   {56, u"password"_s}, {57, u"login-log"_s},
                                                 {58, u"regions"_s}, {59, u"backup"_s},   {61, u"compress"_s},
                                                 {64, u"categories"_s}};
        for (const auto &[tag, name] : dialogs) {
            QString saved;
            // The handler runs while the dialog is open and stores its path in saved, which is
            // checked once ShowWindows returns; name is copied into the capture under its own
            // name.
            m_app->modals.expect([&, name = name](QDialog *dialog) { saved = saveSnapshot(dialog, name); });
            main->ShowWindows(tag);
            expectSaved(saved);
        }

        Startup &app = m_app->app();
        // These are passed to saveSnapshot directly rather than opened by a command.
        const QList<QPair<QWidget *, QString>> editors{
            {app.editClient.get(), u"client-editor"_s},
            {app.activities->contactEditor.get(), u"contact-editor"_s},
            {app.activities->visitEditor.get(), u"visit-editor"_s},
            {app.activities->appointmentEditor.get(), u"appointment-editor"_s},
            {app.sales->productEditor.get(), u"product-editor"_s},
            {app.sales->orderEditor.get(), u"order-editor"_s},
            {app.sales->productPicker.get(), u"product-picker"_s},
            {app.editPower.get(), u"user-editor"_s},
            {app.search.get(), u"search"_s},
            {app.maintenance->wait.get(), u"progress"_s}};
        for (const auto &[editor, name] : editors) {
            expectSaved(saveSnapshot(editor, name));
            // Hidden after its picture, once the file is checked.
            editor->hide();
        }
    }
};

LUMORA_TEST_CLASS(TestSnapshots)

#include "tst_snapshots.moc"
