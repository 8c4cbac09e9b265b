/*
 * Drives the backup window on each database backend through MaintenanceFixture. Each test opens
 * the window by its command, acts inside a script, and then checks the boxes shown, the files left
 * in the backup folder, the list rows and the table fingerprints. init seeds two clients and one
 * category item and requeries the main data set. cleanup destroys the fixture, so every test
 * starts with a fresh program and database. Every click that starts a backup or restore goes
 * through the modal progress window, so expectProgress is queued before it.
 */
#include "BackUp.h"
#include "BackupFiles.h"
#include "DM.h"
#include "DatabaseFingerprint.h"
#include "IniFile.h"
#include "MaintenanceFixture.h"
#include "Option.h"
#include "TestMain.h"
#include "progress.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace maintenance;

namespace {

// Backups made without advancing the fixture's clock are named by this stamp plus their suffix, so
// tests build the expected file names from it.
const QString kStamp = u"2026-12-11-09-30-00"_s; // the fixture's clock

// The box the delete button must show. It is compared as a whole with what the prompt recorded,
// stayOnTop included.
Message deleteQuestion()
{
    Message box{u"询问"_s, u"您确定要删除这一个备份文件吗？删除后不能恢复！"_s,
                MessageIcon::Question, MessageButton::Yes | MessageButton::No};
    box.stayOnTop = true;
    return box;
}

} // namespace

// The backup window on either database: backups with and without their
// archive, the list, deleting, and restores that bring the data back or,
// from a bad file, leave it exactly as it was.
class TestBackupWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<MaintenanceFixture> m_app;

    // Compression 0 keeps only the plain backup and 1 keeps only the archive. The options reload
    // the ini file so the program sees the new values.
    void setCompression(int compress, int level = 3)
    {
        IniFile ini(m_app->iniPath());
        ini.writeInteger(u"BackUpSet"_s, u"BackUp"_s, compress);
        ini.writeInteger(u"BackUpSet"_s, u"Set"_s, level);
        m_app->app().options->LoadSet();
    }
    // "备份" in the open window, with the progress window until it closes.
    void backUp(TBackUpForm *form)
    {
        // The progress script must be queued before the click, because the click returns only
        // after the modal progress window has closed.
        m_app->expectProgress();
        QTest::mouseClick(form->btnBackUp, Qt::LeftButton);
    }
    // "还原" of `name`, answering the question with Yes.
    void restore(TBackUpForm *form, const QString &name,
                 const std::function<void(TWaitForm *)> &whileRunning = {})
    {
        MaintenanceFixture::selectFile(form, name);
        // The Yes answer is queued before the click so the restore question is answered without a
        // person.
        m_app->prompt.answer(MessageButton::Yes);
        m_app->expectProgress(whileRunning);
        QTest::mouseClick(form->btnRestore, Qt::LeftButton);
    }
    QStringList listedNames(TBackUpForm *form)
    {
        QStringList names;
        for (const QStringList &row : MaintenanceFixture::listRows(form))
            names << row.first();
        return names;
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        // A new fixture per test, on the backend named by the current initTestCase_data row.
        m_app = std::make_unique<MaintenanceFixture>(backend);
        m_app->addClient(u"北京华信科技有限公司"_s);
        m_app->addClient(u"上海博远贸易有限公司"_s);
        m_app->db().exec(
            u"INSERT INTO \"Sort\" (\"Sorts\", \"Items\") VALUES ('客户类型', '代理商')"_s);
        // The requery makes the main data set hold the two clients just added. Later checks expect
        // recordCount 2 from this state.
        DM1->ADODataSet1->requery();
    }
    void cleanup() { m_app.reset(); }

    void windowAndItsList()
    {
        m_app->withBackupWindow([](TBackUpForm *form) {
            QCOMPARE(form->windowTitle(), u"备份数据"_s);
            QStringList headers;
            QList<int> widths;
            for (int c = 0; c < form->ListView1->columnCount(); ++c) {
                headers << form->ListView1->horizontalHeaderItem(c)->text();
                widths << form->ListView1->columnWidth(c);
            }
            QCOMPARE(headers, (QStringList{u"备份文件名"_s, u"类型"_s, u"大小"_s, u"备份日期"_s}));
            // At least the design widths, wider where the font needs it.
            const QList<int> design = {170, 70, 70, 128};
            for (int c = 0; c < design.size(); ++c)
                QVERIFY2(widths.at(c) >= design.at(c), qPrintable(QString::number(c)));
            // A fresh fixture has no backup files, so the list starts empty.
            QCOMPARE(form->ListView1->rowCount(), 0);
            // The settings dialog's choices, as stored.
            QCOMPARE(form->compress(), 1);
            QCOMPARE(form->level(), 3);
        });
    }

    // Without compression only the plain backup remains, with it only the
    // archive; each is listed with its type, size and date.
    void backUpWithAndWithoutArchive_data()
    {
        QTest::addColumn<int>("compress");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("plain") << 0 << kStamp + u".Zbk"_s << u"备份文档"_s;
        QTest::newRow("archive") << 1 << kStamp + u".Jbk"_s << u"压缩文档"_s;
    }
    void backUpWithAndWithoutArchive()
    {
        QFETCH(int, compress);
        QFETCH(QString, name);
        QFETCH(QString, type);
        setCompression(compress, 5);
        m_app->withBackupWindow([&](TBackUpForm *form) {
            QCOMPARE(form->compress(), compress);
            backUp(form);
            // The success box is the only box: a backup asks nothing first.
            QCOMPARE(m_app->prompt.shown(), QList<Message>{succeeded()});
            // Exactly one file remains. With compression on, the plain dump is moved into the
            // archive rather than left beside it.
            QCOMPARE(m_app->backupFileNames(), QStringList{name});
            const QFileInfo file(m_app->backupPath(name));
            QCOMPARE(MaintenanceFixture::listRows(form),
                     (QList<QStringList>{{name, type, backupSizeText(file.size()),
                                          backupDateText(file.lastModified())}}));
        });
        // The window itself, then exactly one progress window.
        QCOMPARE(m_app->modals.shown, (QStringList{u"BackUpForm"_s, u"WaitForm"_s}));
    }

    // Archives first, then plain backups; F5 reads the folder again; a
    // header click sorts by that column's text.
    void listOrderRefreshAndSorting()
    {
        // These empty files are written after the window was made, so its list stays empty until
        // F5 reads the folder again.
        QDir().mkpath(m_app->backupFolder());
        for (const QString &name : {u"2026-01-02-00-00-00.Zbk"_s, u"2026-01-01-00-00-00.Zbk"_s,
                                    u"2026-01-03-00-00-00.Jbk"_s}) {
            QFile file(m_app->backupPath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        m_app->withBackupWindow([&](TBackUpForm *form) {
            // Filled when the window was made, not when it is shown.
            QCOMPARE(form->ListView1->rowCount(), 0);
            QTest::keyClick(form, Qt::Key_F5);
            const QStringList names = listedNames(form);
            QCOMPARE(names.size(), 3);
            // The archive comes first even though its name sorts after both plain backups.
            QCOMPARE(names.first(), u"2026-01-03-00-00-00.Jbk"_s);
            // Emitting sectionClicked sorts by the name column ascending. A second click on the
            // same section reverses the order, which puts the archive first again.
            form->ListView1->horizontalHeader()->sectionClicked(0);
            QCOMPARE(listedNames(form),
                     (QStringList{u"2026-01-01-00-00-00.Zbk"_s, u"2026-01-02-00-00-00.Zbk"_s,
                                  u"2026-01-03-00-00-00.Jbk"_s}));
            form->ListView1->horizontalHeader()->sectionClicked(0);
            QCOMPARE(listedNames(form).first(), u"2026-01-03-00-00-00.Jbk"_s);
        });
    }

    // A restore brings back what the backup held: rows changed since are
    // undone, and the windows show the restored data (the category lists too).
    void restoreBringsBackTheBackup_data()
    {
        QTest::addColumn<int>("compress");
        QTest::newRow("from the plain backup") << 0;
        QTest::newRow("from the archive") << 1;
    }
    void restoreBringsBackTheBackup()
    {
        QFETCH(int, compress);
        setCompression(compress);
        // Taken before the backup, this is the state the restore must bring back.
        const DatabaseFingerprint before = fingerprint(m_app->db().admin());
        const QString name = kStamp + (compress ? u".Jbk"_s : u".Zbk"_s);
        m_app->withBackupWindow([&](TBackUpForm *form) {
            backUp(form);
            m_app->db().exec(
                u"DELETE FROM \"ClientData\" WHERE \"CoName\" = '北京华信科技有限公司'"_s);
            // Deleting a client and all categories and adding a client make the data differ from
            // the backup in several tables. Reloading the sort data shows the emptied category
            // list before the restore.
            m_app->db().exec(u"DELETE FROM \"Sort\""_s);
            m_app->addClient(u"备份后新增的客户"_s);
            DM1->LoadSortData();
            QCOMPARE(DM1->ClientTypeItems->stringList(), QStringList());

            restore(form, name, [](TWaitForm *progress) {
                // The work cannot be called off half-way, by Esc or the window manager.
                QVERIFY(progress->isWorking());
                QTest::keyClick(progress, Qt::Key_Escape);
                QVERIFY(!progress->close());
                QVERIFY(progress->isVisible());
            });
            // The label still holds the restore text once the progress window has closed.
            QCOMPARE(WaitForm->Label1->text(), u"正在还原数据库，请稍候……"_s);
        });
        // Backup success, the restore question answered Yes, then restore success.
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{succeeded(), restoreQuestion(), succeeded()}));
        // Must equal the state before the changes: the deleted client and categories are back, and
        // the client added after the backup is gone.
        QCOMPARE(fingerprintAnew(m_app->db()), before);
        QCOMPARE(m_app->backupFileNames(), QStringList{name});
        QVERIFY(DM1->ADODataSet1->isActive());
        // The two seeded clients, with the data set active again after the restore.
        QCOMPARE(DM1->ADODataSet1->recordCount(), 2);
        QCOMPARE(DM1->ClientTypeItems->stringList(), QStringList{u"代理商"_s});
    }

    // A bad file fails with the failure box and what went wrong; the
    // database is as it was, and the program works on.
    void badBackupLeavesTheDatabase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("damage");
        // A file of 50000 'x' bytes under an older stamp name; UpdateList reloads the list so the
        // file can be selected.
        QTest::newRow("garbage") << u"2026-01-01-00-00-00.Zbk"_s << u"garbage"_s;
        // The cut-off cases make a real backup and then truncate the file to half its size.
        QTest::newRow("cut-off backup") << kStamp + u".Zbk"_s << u"truncate"_s;
        QTest::newRow("cut-off archive") << kStamp + u".Jbk"_s << u"truncate"_s;
    }
    void badBackupLeavesTheDatabase()
    {
        QFETCH(QString, name);
        QFETCH(QString, damage);
        setCompression(name.endsWith(u".Jbk"_s) ? 1 : 0);
        m_app->withBackupWindow([&](TBackUpForm *form) {
            if (damage == u"garbage") {
                QDir().mkpath(m_app->backupFolder());
                QFile file(m_app->backupPath(name));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(50000, 'x'));
                file.close();
                form->UpdateList();
            } else {
                // Enough rows that the cut goes through the data.
                for (int i = 0; i < 300; ++i)
                    m_app->addClient(u"客户%1"_s.arg(i, 4, 10, QLatin1Char('0')));
                backUp(form);
                QFile file(m_app->backupPath(name));
                QVERIFY(file.resize(file.size() / 2));
            }
            // The extra clients are deleted after the backup, so a restore that went even partly
            // through would change the fingerprint taken next.
            m_app->db().exec(u"DELETE FROM \"ClientData\" WHERE \"CoName\" LIKE '客户%'"_s);
            const DatabaseFingerprint before = fingerprint(m_app->db().admin());
            // Clearing leaves exactly the restore question and the failure box to be counted.
            m_app->prompt.clear();
            restore(form, name);
            QCOMPARE(m_app->prompt.count(), 2);
            QCOMPARE(m_app->prompt.shown().at(0), restoreQuestion());
            const Message failure = m_app->prompt.shown().at(1);
            // failed with an empty reason gives the fixed part of the text. The real box must
            // start with it and add a reason after it.
            const Message expected = failed(QString());
            QCOMPARE(failure.caption, expected.caption);
            QCOMPARE(failure.icon, MessageIcon::Error);
            QVERIFY(failure.stayOnTop);
            QVERIFY2(failure.text.startsWith(expected.text) &&
                         failure.text.size() > expected.text.size(),
                     qPrintable(failure.text));
            QCOMPARE(fingerprintAnew(m_app->db()), before);
            QVERIFY(DM1->ADODataSet1->isActive());
            // The main data set is still active and holds the two seeded clients.
            QCOMPARE(DM1->ADODataSet1->recordCount(), 2);
            // A failed restore leaves the bad file in the folder.
            QCOMPARE(m_app->backupFileNames(), QStringList{name});
        });
    }

    // A file deleted outside the program: "还原" says so and reads the
    // folder again; "删除" asks and removes the row.
    void vanishedFiles()
    {
        setCompression(0);
        m_app->withBackupWindow([&](TBackUpForm *form) {
            backUp(form);
            const QString name = kStamp + u".Zbk"_s;
            QVERIFY(QFile::remove(m_app->backupPath(name)));
            // Removed behind the window's back, so the list still shows the row.
            QCOMPARE(listedNames(form), QStringList{name});
            m_app->prompt.clear();
            MaintenanceFixture::selectFile(form, name);
            QTest::mouseClick(form->btnRestore, Qt::LeftButton);
            QCOMPARE(m_app->prompt.shown(),
                     (QList<Message>{{u"错误"_s,
                                      u"您所选择的数据库备份文件不存在，请选择其他备份文件！"_s,
                                      MessageIcon::Warning}}));
            // After the missing-file warning the window read the folder again, and the row is
            // gone.
            QCOMPARE(form->ListView1->rowCount(), 0);

            // Made again and deleted outside once more, then "删除": asked, row gone.
            backUp(form);
            QVERIFY(QFile::remove(m_app->backupPath(name)));
            m_app->prompt.clear();
            MaintenanceFixture::selectFile(form, name);
            m_app->prompt.answer(MessageButton::Yes);
            QTest::mouseClick(form->btnDelete, Qt::LeftButton);
            // The delete question is the only box: removing a file that is already gone shows no
            // error.
            QCOMPARE(m_app->prompt.shown(), QList<Message>{deleteQuestion()});
            QCOMPARE(form->ListView1->rowCount(), 0);
        });
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(MessageButton::Yes);
        QTest::newRow("no") << int(MessageButton::No);
    }
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        setCompression(0);
        m_app->withBackupWindow([&](TBackUpForm *form) {
            backUp(form);
            m_app->prompt.clear();
            const QString name = kStamp + u".Zbk"_s;
            // Without a row chosen nothing is asked.
            form->ListView1->clearSelection();
            QTest::mouseClick(form->btnDelete, Qt::LeftButton);
            QCOMPARE(m_app->prompt.count(), 0);
            MaintenanceFixture::selectFile(form, name);
            m_app->prompt.answer(MessageButton(answer));
            QTest::mouseClick(form->btnDelete, Qt::LeftButton);
            QCOMPARE(m_app->prompt.shown(), QList<Message>{deleteQuestion()});
            const bool yes = MessageButton(answer) == MessageButton::Yes;
            // Yes removes both the file and its row; No leaves both.
            QCOMPARE(m_app->backupFileNames(), yes ? QStringList() : QStringList{name});
            QCOMPARE(form->ListView1->rowCount(), yes ? 0 : 1);
        });
    }

    // A file that cannot be deleted is reported, and its row stays.
    void failedDeleteIsReported()
    {
        if (::geteuid() == 0)
            QSKIP("root deletes from a read-only folder");
        setCompression(0);
        m_app->withBackupWindow([&](TBackUpForm *form) {
            backUp(form);
            const QString name = kStamp + u".Zbk"_s;
            // Read and execute without write keeps the file listable but blocks its removal.
            QVERIFY(
                QFile::setPermissions(m_app->backupFolder(), QFile::ReadOwner | QFile::ExeOwner));
            m_app->prompt.clear();
            MaintenanceFixture::selectFile(form, name);
            m_app->prompt.answer(MessageButton::Yes);
            QTest::mouseClick(form->btnDelete, Qt::LeftButton);
            // Write permission comes back before the checks, so a failing check does not leave the
            // folder read-only.
            QFile::setPermissions(m_app->backupFolder(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // The delete question, then the error box with the path.
            QCOMPARE(m_app->prompt.count(), 2);
            QCOMPARE(m_app->prompt.shown().at(1).caption, u"错误"_s);
            QVERIFY(m_app->prompt.shown().at(1).text.startsWith(
                u"无法删除备份文件“%1”："_s.arg(m_app->backupPath(name))));
            QCOMPARE(listedNames(form), QStringList{name});
        });
    }

    // A backup folder that cannot be one fails with the reason, for root too.
    void backupFolderThatCannotBeWritten()
    {
        // A plain file at the folder's path blocks making the folder whatever the user's rights,
        // so root is covered too.
        QFile blocker(m_app->backupFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_app->withBackupWindow([&](TBackUpForm *form) {
            backUp(form);
            QCOMPARE(
                m_app->prompt.shown(),
                QList<Message>{failed(u"备份文件夹“%1”不是文件夹。"_s.arg(m_app->backupFolder()))});
            // The failed backup leaves no row in the list.
            QCOMPARE(form->ListView1->rowCount(), 0);
        });
        // Failing at once, the work still showed its progress window first.
        QCOMPARE(m_app->modals.shown, (QStringList{u"BackUpForm"_s, u"WaitForm"_s}));
    }

    void snapshot()
    {
        if (qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
            QSKIP("set CRM_SNAPSHOT_DIR to save the pictures");
        if (m_app->db().backend() != TestDatabase::Backend::Sqlite)
            QSKIP("one picture is enough");
        m_app->withBackupWindow([&](TBackUpForm *form) {
            setCompression(1);
            form->hide();
            form->show(); // takes the compression anew
            backUp(form);
            // One hour later the second backup gets another stamp, so the picture shows an archive
            // and a plain backup side by side.
            m_app->clock.advance(3600);
            setCompression(0);
            form->hide();
            form->show();
            backUp(form);
            MaintenanceFixture::selectFile(form, kStamp + u".Jbk"_s);
            QVERIFY(!saveSnapshot(form, u"backup-window"_s).isEmpty());
            // The progress window is not running here. Its label is set directly for the picture,
            // and the window is hidden again afterwards.
            WaitForm->Label1->setText(u"正在还原数据库，请稍候……"_s);
            QVERIFY(!saveSnapshot(WaitForm, u"progress-window"_s).isEmpty());
            WaitForm->hide();
        });
    }
};

LUMORA_TEST_CLASS(TestBackupWindow)

#include "tst_backupwindow.moc"
