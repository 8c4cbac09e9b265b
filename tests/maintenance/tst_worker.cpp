#include "BackUp.h"
#include "BackgroundWork.h"
#include "DM.h"
#include "IniFile.h"
#include "MaintenanceFixture.h"
#include "Option.h"
#include "TestMain.h"
#include "WaitPas1.h"
#include "progress.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

QMutex warningsLock;
QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) {
        QMutexLocker locker(&warningsLock);
        warnings << message;
    }
    previousHandler(type, context, message);
}

} // namespace

// The worker thread: it keeps to a connection of its own, the program's
// timers stand still while it lives, and nothing ends under it.
class TestWorker : public QObject
{
    Q_OBJECT

    std::unique_ptr<MaintenanceFixture> m_app;

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_app = std::make_unique<MaintenanceFixture>(backend);
        m_app->addClient(u"北京华信科技有限公司"_s);
    }
    void cleanup() { m_app.reset(); }

    // A connection is refused on any thread but the one that opened it.
    void connectionKeepsToItsThread()
    {
        data::Connection &program = *DM1->ADOConnection1;
        QVERIFY(program.isOpen());
        QString refusal;
        int ownCount = -1;
        std::thread worker([&] {
            try {
                program.exec(u"SELECT COUNT(*) FROM \"ClientData\""_s).finish();
            } catch (const data::Error &error) {
                refusal = error.message();
            }
            auto own = program.clone();
            QSqlQuery query = own->exec(u"SELECT COUNT(*) FROM \"ClientData\""_s);
            ownCount = query.next() ? query.value(0).toInt() : -1;
            query.finish();
        });
        worker.join();
        QCOMPARE(refusal,
                 u"%1的连接属于另一个线程，不能在此使用。"_s.arg(program.databaseDescription()));
        QCOMPARE(ownCount, 1);
        QVERIFY(program.isOpen());
    }

    // A backup through the window: no thread warnings of the SQL driver, the
    // program's connection stays open and usable, and the work was marked as
    // running for the timers while it went on.
    void backupLeavesTheProgramsConnectionAlone()
    {
        IniFile(m_app->iniPath()).writeInteger(u"BackUpSet"_s, u"BackUp"_s, 1);
        m_app->app().options->LoadSet();
        {
            QMutexLocker locker(&warningsLock);
            warnings.clear();
        }
        previousHandler = qInstallMessageHandler(collectWarnings);
        bool runningMeanwhile = false;
        m_app->withBackupWindow([&](TBackUpForm *form) {
            m_app->expectProgress(
                [&](TWaitForm *) { runningMeanwhile = BackgroundWork::isRunning(); });
            QTest::mouseClick(form->btnBackUp, Qt::LeftButton);
        });
        qInstallMessageHandler(previousHandler);
        QCOMPARE(m_app->prompt.shown(), QList<Message>{succeeded()});
        QVERIFY(runningMeanwhile);
        QVERIFY(!BackgroundWork::isRunning());
        QMutexLocker locker(&warningsLock);
        QCOMPARE(warnings, QStringList());
        QVERIFY(DM1->ADOConnection1->isOpen());
        DM1->ADODataSet1->requery();
        QCOMPARE(DM1->ADODataSet1->recordCount(), 1);
    }

    // Whoever drops the worker (the program ending under it) waits for its
    // work to end; nothing is cut off half-way.
    void droppingTheWorkerWaitsForIt()
    {
        QDir().mkpath(m_app->backupFolder());
        const QString archive = m_app->backupPath(u"2026-12-11-09-30-00.Jbk"_s);
        {
            WaitPas worker(*DM1->ADOConnection1, archive, WaitPas::Backup, 1, 3);
            QVERIFY(BackgroundWork::isRunning());
        }
        QVERIFY(!BackgroundWork::isRunning());
        QCOMPARE(m_app->backupFileNames(), QStringList{u"2026-12-11-09-30-00.Jbk"_s});
    }
};

LUMORA_TEST_CLASS(TestWorker)

#include "tst_worker.moc"
