/*
 * Drives the compaction window of the program against a file database, clicking its button and
 * checking the message boxes recorded by `m_app->prompt`, the file's size and bytes, and whether
 * `DM1`'s connection and data set still work. Each test gets a fresh `MaintenanceFixture` in
 * `init`, which skips every backend but SQLite, and drops it in `cleanup`. The cases cover
 * success, refusal while another connection reads, a leftover compacted copy that the user keeps
 * or removes, recovery from that copy when the file is gone, and failure when neither exists.
 * `compress` must be told whether the progress window is expected, because the fixture is told
 * before the click.
 */
#include "CompressData.h"
#include "DM.h"
#include "DatabaseFingerprint.h"
#include "Main.h"
#include "MainCommands.h"
#include "MaintenanceFixture.h"
#include "SqliteMaintenance.h"
#include "TestMain.h"
#include "progress.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace maintenance;

// The compaction window of the file database: it compacts and reopens, and
// refuses, asks or recovers where the file is not as it should be.
class TestCompressWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<MaintenanceFixture> m_app;
    // Path of the database file, taken in `init` so tests that rename or remove the file can still
    // name it.
    QString m_file;

    // "压缩" in the window; `working`: the work starts, behind its progress window.
    void compress(bool working)
    {
        m_app->withCompressWindow([&](TCompressDataForm *form) {
            // Registered before the click so that the fixture is ready for the progress window;
            // pass false where the work is refused, stopped by a No, or replaced by recovery.
            if (working)
                m_app->expectProgress();
            QTest::mouseClick(form->RzBitBtn1, Qt::LeftButton);
        });
    }
    // Leaves the file with many free pages for compaction to reclaim: 800 clients with
    // 900-character remarks, then every row whose `Num` is not a multiple of 8 deleted.
    void fillAndThin()
    {
        // All inserts and the delete go through one transaction, committed only at the end.
        data::Transaction writes(m_app->db().admin());
        for (int i = 0; i < 800; ++i)
            m_app->db().exec(
                u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\", \"Remark\") VALUES (:id, :n, :r)"_s,
                {{u"id"_s, QString::number(i)},
                 {u"n"_s, u"客户%1"_s.arg(i)},
                 {u"r"_s, QString(900, u'记')}});
        m_app->db().exec(u"DELETE FROM \"ClientData\" WHERE \"Num\" % 8 <> 0"_s);
        writes.commit();
        // Requeried so the data set shows the thinned rows that later row counts are compared
        // against.
        DM1->ADODataSet1->requery();
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        if (backend != TestDatabase::Backend::Sqlite)
            QSKIP("compaction is for the database file");
        m_app = std::make_unique<MaintenanceFixture>(backend);
        m_file = m_app->db().admin().databaseFile();
    }
    void cleanup() { m_app.reset(); }

    void windowTexts()
    {
        QVERIFY(m_app->main()->Actions->Compress->isVisible());
        m_app->withCompressWindow([](TCompressDataForm *form) {
            QCOMPARE(form->windowTitle(), u"压缩数据库"_s);
            QCOMPARE(form->Label1->text(), u"数据库使用一段时间后，可能其内部会因操作\n而生成许多碎"
                                           u"片，建议您进行一次压缩，以尽\n"
                                           "可能减少其体积。"_s);
            QCOMPARE(form->RzBitBtn1->text(), u"压缩"_s);
            // The data source must be the absolute path of `crm.db` resolved against the current
            // directory.
            QCOMPARE(form->LookOutDataSource(), QFileInfo(u"crm.db"_s).absoluteFilePath());
            // A snapshot is saved only when `CRM_SNAPSHOT_DIR` is set.
            if (!qEnvironmentVariableIsEmpty("CRM_SNAPSHOT_DIR"))
                QVERIFY(!saveSnapshot(form, u"compaction-window"_s).isEmpty());
        });
    }

    // The file shrinks, every row stays, and the program works on the new file.
    void compactsAndReopens()
    {
        fillAndThin();
        // Taken before the click so that `fingerprintAnew`, which reads through a new connection,
        // can show every row survived.
        const DatabaseFingerprint before = fingerprint(m_app->db().admin());
        const qint64 size = QFileInfo(m_file).size();
        compress(true);
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{{u"提示"_s, u"数据库压缩成功！"_s, MessageIcon::Information}}));
        QCOMPARE(WaitForm->Label1->text(), u"正在压缩数据库，请稍候……"_s);
        // With seven of every eight rows deleted, the file must drop below half its size; the new
        // size is printed on failure.
        QVERIFY2(QFileInfo(m_file).size() < size / 2,
                 qPrintable(QString::number(QFileInfo(m_file).size())));
        QCOMPARE(fingerprintAnew(m_app->db()), before);
        QVERIFY(DM1->ADOConnection1->isOpen());
        // Matching the fingerprint's row count shows `DM1` was reopened on the compacted file.
        QCOMPARE(DM1->ADODataSet1->recordCount(), before.value(u"ClientData"_s).rows);
        // The program writes into the file now in place.
        DM1->ADODataSet1->append();
        DM1->ADODataSet1->fieldByName(u"CoName"_s).setValue(u"压缩后新增"_s);
        DM1->ADODataSet1->post();
        QCOMPARE(m_app->db().count(u"ClientData"_s), before.value(u"ClientData"_s).rows + 1);
    }

    // Another program in the middle of using the file: refused, nothing changed.
    void refusedWhileAnotherProgramUsesTheFile()
    {
        // The raw bytes before the attempt, compared at the end to show the file was not
        // rewritten.
        const QByteArray bytes = [&] {
            QFile file(m_file);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        auto other = m_app->db().connect();
        // `BEGIN` followed by a read that has fetched a row keeps a read transaction open on the
        // file, which the compaction must detect.
        other->exec(u"BEGIN"_s).finish();
        QSqlQuery reading = other->exec(u"SELECT * FROM \"用户\""_s);
        QVERIFY(reading.next());
        compress(true);
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{
                     {u"提示"_s,
                      u"数据库文件“%1”正被其他程序使用，请关闭使用它的程序后再试。"_s.arg(m_file),
                      MessageIcon::Warning}}));
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        // After the refusal the data set is still open.
        QVERIFY(DM1->ADODataSet1->isActive());
    }

    // A compacted copy an earlier run left behind is removed only when the
    // user agrees; then the compaction goes ahead.
    void leftoverCopyIsRemovedOnlyWhenAgreed_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("kept") << int(MessageButton::No);
        QTest::newRow("removed") << int(MessageButton::Yes);
    }
    void leftoverCopyIsRemovedOnlyWhenAgreed()
    {
        QFETCH(int, answer);
        const QString leftover = compactionFile(m_file);
        QFile file(leftover);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("left behind");
        file.close();
        // Only Yes lets the compaction go ahead, so only then is a progress window expected. Row
        // "kept" gives one question box and the file remains; "removed" gives the question, then
        // the success message, and the file is gone.
        const bool yes = MessageButton(answer) == MessageButton::Yes;
        m_app->prompt.answer(MessageButton(answer));
        compress(yes);
        QList<Message> boxes = {{u"询问"_s,
                                 u"数据库文件夹中有上次压缩未完成时留下的临时文件“%"
                                 u"1”。数据库文件本身完好，这个文件已不再需要。\n"
                                 "要删除它并继续压缩吗？"_s.arg(leftover),
                                 MessageIcon::Question, MessageButton::Yes | MessageButton::No}};
        if (yes)
            boxes.append({u"提示"_s, u"数据库压缩成功！"_s, MessageIcon::Information});
        QCOMPARE(m_app->prompt.shown(), boxes);
        QCOMPARE(QFile::exists(leftover), !yes);
    }

    // The database file gone, its compacted copy beside it: the copy is
    // offered, checked and put in its place.
    void missingDatabaseIsRecoveredFromTheCopy()
    {
        m_app->addClient(u"北京华信科技有限公司"_s);
        const DatabaseFingerprint before = fingerprint(m_app->db().admin());
        // Both connections are closed before the rename, so the only database left is the copy
        // beside the missing file.
        m_app->db().admin().close();
        DM1->ADOConnection1->close();
        QVERIFY(QFile::rename(m_file, compactionFile(m_file)));
        m_app->prompt.answer(MessageButton::Yes);
        // The recovery path shows no progress window.
        compress(false);
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{
                     {u"询问"_s,
                      u"找不到数据库文件“%1”，但它的文件夹中有上次压缩留下的文件“%2”。\n"
                      "要检查这个文件，并用它恢复数据库吗？"_s.arg(m_file, compactionFile(m_file)),
                      MessageIcon::Question, MessageButton::Yes | MessageButton::No},
                     {u"提示"_s, u"数据库已恢复！"_s, MessageIcon::Information}}));
        QVERIFY(!QFile::exists(compactionFile(m_file)));
        QCOMPARE(fingerprintAnew(m_app->db()), before);
        // The recovered file holds the single client added at the start.
        QCOMPARE(DM1->ADODataSet1->recordCount(), 1);
    }

    void missingDatabaseWithoutCopy()
    {
        DM1->ADOConnection1->close();
        m_app->db().admin().close();
        // With the file moved to `.away` and no copy present, the window has no source; the file
        // is renamed back afterwards.
        QVERIFY(QFile::rename(m_file, m_file + u".away"_s));
        compress(false);
        QCOMPARE(m_app->prompt.shown(),
                 (QList<Message>{{u"错误"_s, u"无法获得数据库来源，压缩修复ACCESS数据库失败。"_s,
                                  MessageIcon::Error}}));
        QVERIFY(QFile::rename(m_file + u".away"_s, m_file));
    }
};

LUMORA_TEST_CLASS(TestCompressWindow)

#include "tst_compresswindow.moc"
