#include "DatabaseFingerprint.h"
#include "Failure.h"
#include "FileSafety.h"
#include "FileSizeLimit.h"
#include "SqliteMaintenance.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace maintenance;

namespace {

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// The file database's compaction, online copy and restore: each either does
// all of its work or leaves the database file exactly as it was.
class TestSqliteMaintenance : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QString m_file;

    QString inFolder(const QString &name) const
    {
        return QDir(m_db->workingDirectory()).filePath(name);
    }
    QString inUse() const
    {
        return u"数据库文件“%1”正被其他程序使用，请关闭使用它的程序后再试。"_s.arg(m_file);
    }
    // Clients with long remarks, their contacts, and most of them deleted
    // again: the file keeps the pages of what was deleted.
    void fillAndThin()
    {
        data::Transaction writes(m_db->admin());
        const QString remark = QString(800, u'备');
        for (int i = 0; i < 1500; ++i) {
            const QString name = u"客户%1"_s.arg(i);
            m_db->exec(
                u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\", \"Remark\") VALUES (:id, :n, :r)"_s,
                {{u"id"_s, QString::number(i)}, {u"n"_s, name}, {u"r"_s, remark}});
            m_db->exec(
                u"INSERT INTO \"LinkMan\" (\"ClientName\", \"LinkManID\", \"Remark\") VALUES (:n, '张三', :r)"_s,
                {{u"n"_s, name}, {u"r"_s, remark}});
        }
        m_db->exec(u"DELETE FROM \"LinkMan\" WHERE \"Num\" % 4 <> 0"_s);
        m_db->exec(u"DELETE FROM \"ClientData\" WHERE \"Num\" % 4 <> 1"_s);
        writes.commit();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(TestDatabase::Backend::Sqlite);
        m_file = m_db->admin().databaseFile();
        m_db->exec(
            u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES ('1', '北京华信科技有限公司')"_s);
    }
    void cleanup() { m_db.reset(); }

    void compactionShrinksAndKeepsEveryRow()
    {
        fillAndThin();
        const DatabaseFingerprint before = fingerprint(m_db->admin());
        QCOMPARE(before.value(u"ClientData"_s).rows, 376);
        const qint64 sizeBefore = QFileInfo(m_file).size();
        const QFile::Permissions permissions = QFile::permissions(m_file);

        compactDatabase(m_file);

        const qint64 sizeAfter = QFileInfo(m_file).size();
        QVERIFY2(sizeAfter < sizeBefore / 2,
                 qPrintable(u"%1 -> %2"_s.arg(sizeBefore).arg(sizeAfter)));
        QCOMPARE(QFile::permissions(m_file), permissions);
        QVERIFY(!QFile::exists(compactionFile(m_file)));
        QCOMPARE(fingerprintAnew(*m_db), before);
    }

    // Another connection in the middle of reading or writing holds the file:
    // the compaction is refused before anything is written.
    void refusedWhileAnotherConnectionHoldsTheFile_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("a reader") << false;
        QTest::newRow("a writer") << true;
    }
    void refusedWhileAnotherConnectionHoldsTheFile()
    {
        QFETCH(bool, writing);
        const QByteArray bytes = fileHash(m_file);
        auto other = m_db->connect();
        std::optional<data::Transaction> write;
        QSqlQuery reading;
        if (writing) {
            write.emplace(*other);
            other
                ->exec(
                    u"INSERT INTO \"Sort\" (\"Sorts\", \"Items\") VALUES ('客户类型', '代理商')"_s)
                .finish();
        } else {
            other->exec(u"BEGIN"_s).finish();
            reading = other->exec(u"SELECT * FROM \"ClientData\""_s);
            QVERIFY(reading.next());
        }
        // A writer's changes already stand in its journal.
        const QString journal =
            writing ? u"（旁边有日志文件“%1-journal”。）"_s.arg(m_file) : QString();
        QCOMPARE(failureOf<Refusal>([&] { compactDatabase(m_file); }), inUse() + journal);
        QCOMPARE(fileHash(m_file), bytes);
        QVERIFY(!QFile::exists(compactionFile(m_file)));
    }

    // A log beside the file belongs to it: the file is neither copied
    // without it nor replaced under it.
    void aLogBesideTheFileRefuses_data()
    {
        QTest::addColumn<QString>("log");
        QTest::newRow("rollback journal") << u"-journal"_s;
        QTest::newRow("write-ahead log") << u"-wal"_s;
    }
    void aLogBesideTheFileRefuses()
    {
        QFETCH(QString, log);
        QFile journal(m_file + log);
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.close();
        const QByteArray bytes = fileHash(m_file);
        QCOMPARE(failureOf<Refusal>([&] { compactDatabase(m_file); }),
                 inUse() + u"（旁边有日志文件“%1”。）"_s.arg(m_file + log));
        QCOMPARE(fileHash(m_file), bytes);
    }

    void aReadOnlyFileIsRefused()
    {
        if (::geteuid() == 0)
            QSKIP("root writes into read-only files");
        QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup));
        QCOMPARE(failureOf<Refusal>([&] { compactDatabase(m_file); }),
                 u"数据库文件“%1”是只读的，不能替换。"_s.arg(m_file));
        QVERIFY(!QFile::exists(compactionFile(m_file)));
    }

    // The last step failing (here the rename) leaves the database as it was
    // and takes the compacted copy away again.
    void failedRenameLeavesTheOriginal()
    {
        fillAndThin();
        const QByteArray bytes = fileHash(m_file);
        const QString message = failureOf([&] {
            compactDatabase(m_file, [](const QString &, const QString &) {
                throw data::Error(u"rename refused"_s);
            });
        });
        QCOMPARE(message, u"rename refused"_s);
        QCOMPARE(fileHash(m_file), bytes);
        QVERIFY(!QFile::exists(compactionFile(m_file)));
    }

    // A compacted copy left by an earlier crash is not ours to overwrite.
    void aLeftoverCopyIsKept()
    {
        const QString leftover = compactionFile(m_file);
        QFile file(leftover);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an earlier run's copy");
        file.close();
        QCOMPARE(failureOf([&] { compactDatabase(m_file); }),
                 u"上次压缩留下的临时文件“%1”仍在。"_s.arg(leftover));
        QCOMPARE(fileHash(leftover),
                 QCryptographicHash::hash("an earlier run's copy", QCryptographicHash::Sha256));
    }

    // The database file gone and its compacted copy beside it (a crash of the
    // old delete-then-rename): the copy is checked and takes its place.
    void recoveryFromTheCompactedCopy()
    {
        const DatabaseFingerprint before = fingerprint(m_db->admin());
        m_db->admin().close();
        copyDatabase(m_file, compactionFile(m_file));
        QVERIFY(QFile::remove(m_file));
        recoverFromCompactionFile(m_file);
        QVERIFY(!QFile::exists(compactionFile(m_file)));
        m_db->admin().open();
        QCOMPARE(fingerprint(m_db->admin()), before);
    }

    // The online copy holds what was committed when it was made, also while
    // another connection is writing; restoring it brings exactly that back.
    void onlineCopyAndRestore()
    {
        const DatabaseFingerprint before = fingerprint(m_db->admin());
        const QString copy = inFolder(u"copy.Zbk"_s);
        {
            auto other = m_db->connect();
            data::Transaction write(*other);
            other
                ->exec(
                    u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES ('2', '未提交的客户')"_s)
                .finish();
            copyDatabase(m_file, copy);
        }
        QCOMPARE(QDir(m_db->workingDirectory()).entryList({u"copy*"_s}, QDir::Files),
                 QStringList{u"copy.Zbk"_s});
        m_db->exec(u"DELETE FROM \"ClientData\""_s);
        m_db->exec(
            u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES ('3', '还原后不应存在')"_s);

        restoreDatabaseFile(copy, m_file);
        QCOMPARE(fingerprintAnew(*m_db), before);
        QVERIFY(QFile::exists(copy));
        QVERIFY(!QFile::exists(inFolder(u"_restore.da"_s)));
    }

    // The disk fills during the copy: the part written is removed.
    void diskFillsDuringTheCopy()
    {
        fillAndThin();
        const QString copy = inFolder(u"copy.Zbk"_s);
        QString failure;
        {
            FileSizeLimit full(32 * 1024);
            failure = failureOf([&] { copyDatabase(m_file, copy); });
        }
        QVERIFY2(failure.startsWith(u"无法备份数据库文件“%1”："_s.arg(m_file)),
                 qPrintable(failure));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(!QFile::exists(copy + u".part"_s));
    }

    // A copy that is no sound database of this program is refused before the
    // database file is touched.
    void restoreRefusesWhatIsNoBackup_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("problem");
        QTest::newRow("not a database")
            << QByteArray(8192, 'x')
            << u"数据库文件“%1”已损坏或不是 SQLite 数据库：file is not a database"_s;
        QTest::newRow("cut off") << QByteArray("SQLite format 3")
                                 << u"数据库文件“%1”已损坏或不是 SQLite 数据库："_s;
        QTest::newRow("another program's database")
            << QByteArray() << u"“%1”不是本程序的数据库（其中没有数据表 ClientData、"_s;
    }
    void restoreRefusesWhatIsNoBackup()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, problem);
        const QString copy = inFolder(u"copy.Zbk"_s);
        if (contents.isEmpty()) {
            data::Connection other;
            other.setConnectionString(u"Provider=SQLite;Data Source="_s + copy);
            QFile(copy).open(QIODevice::WriteOnly);
            other.open();
            other.exec(u"CREATE TABLE notes (body TEXT)"_s).finish();
        } else if (contents.startsWith("SQLite")) {
            copyDatabase(m_file, copy);
            QFile file(copy);
            QVERIFY(file.resize(file.size() / 2 + 100));
        } else {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        const QByteArray bytes = fileHash(m_file);
        const QString message = failureOf([&] { restoreDatabaseFile(copy, m_file); });
        QVERIFY2(message.startsWith(problem.arg(copy)), qPrintable(message));
        QCOMPARE(fileHash(m_file), bytes);
    }
};

LUMORA_TEST_CLASS(TestSqliteMaintenance)

#include "tst_sqlitemaintenance.moc"
