#include "AppFixture.h"
#include "BackgroundMdiArea.h"
#include "FileChooser.h"
#include "Fonts.h"
#include "IniFile.h"
#include "Load.h"
#include "Main.h"
#include "Startup.h"
#include "TestMain.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What the program is like on the desktop: one face everywhere, its own
// icon, file dialogs that start where the user left off, no dead command.
class TestDesktop : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<AppFixture>(backend);
    }
    void cleanup() { m_app.reset(); }

    void oneFaceAndTheProgramsIcon()
    {
        configureApplication();
        m_app->start();
        const QFont face = interfaceFont();
        QCOMPARE(QApplication::font().family(), face.family());
        // The main window with its menus, grids and status bar, and a dialog of its own.
        QCOMPARE(m_app->app().main->font().family(), face.family());
        QCOMPARE(m_app->app().main->font().pointSize(), face.pointSize());
        QCOMPARE(m_app->app().login->font().family(), face.family());
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(!QApplication::windowIcon().pixmap(32).isNull());
    }

    // The file dialogs start in the documents folder, then where the user
    // last chose a file; a folder gone since is forgotten.
    void fileDialogsStartWhereTheUserLeftOff()
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(startFolder(), documents);
        QTemporaryDir chosen;
        QCOMPARE(remembered(QDir(chosen.path()).filePath(u"客户.xlsx"_s)), QDir(chosen.path()).filePath(u"客户.xlsx"_s));
        QCOMPARE(startFolder(), chosen.path());
        QCOMPARE(remembered(QString()), QString()); // a cancelled dialog changes nothing
        QCOMPARE(startFolder(), chosen.path());
        const QString gone = chosen.path();
        chosen.remove();
        QCOMPARE(startFolder(), documents);
        QVERIFY(!gone.isEmpty());
    }

    // Every command of the fourteen window tags opens its window or dialog,
    // or says it is not there yet: none is a click that does nothing.
    void noCommandIsDead()
    {
        m_app->start();
        TMainForm *main = m_app->app().main.get();
        for (int tag = 51; tag <= 64; ++tag) {
            m_app->prompt.clear();
            m_app->modals.shown.clear();
            // One script waits for whichever dialog comes next.
            if (m_app->modals.pending() == 0)
                m_app->modals.expect([](QDialog *dialog) { dialog->reject(); });
            const int windows = int(main->mdiArea()->subWindowList().size());
            main->ShowWindows(tag);
            const bool opened = main->mdiArea()->subWindowList().size() > windows || !m_app->modals.shown.isEmpty();
            const bool said = m_app->prompt.count() == 1
                           && m_app->prompt.shown().first().text == u"此功能尚未提供。"_s;
            QVERIFY2(opened || said, qPrintable(u"tag %1 did nothing"_s.arg(tag)));
        }
    }
};

LUMORA_TEST_CLASS(TestDesktop)

#include "tst_desktop.moc"
