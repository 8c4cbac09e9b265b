#include "BackupArchive.h"
#include "Error.h"
#include "Failure.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>

using namespace Qt::StringLiterals;
using namespace maintenance;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Bytes like those of a dump: text that packs well, with noise in it.
QByteArray backupLike(int size)
{
    QByteArray bytes;
    QRandomGenerator random(42);
    while (bytes.size() < size)
        bytes += "客户 " + QByteArray::number(random.generate() % 1000) + "\t北京\t电话\n";
    bytes.truncate(size);
    return bytes;
}

// A zip archive of our own making with the entries given, as another tool
// (or someone with ill intent) could have made it.
void writeZip(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    QCOMPARE(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const auto &[name, data] : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.constData());
        archive_entry_set_size(entry, data.size());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_write_header(a, entry);
        archive_write_data(a, data.constData(), size_t(data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

} // namespace

// Packing a backup into its archive and taking it out again: nothing is lost
// on the way in, and nothing is written anywhere but where it belongs on the way out.
class TestArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QString path(const QString &name) const { return m_folder.filePath(name); }

private slots:
    void init()
    {
        for (const QString &name : QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(path(name));
    }

    // Every level goes in and comes out the same; "存储" stores, the others shrink.
    void movesInAndOut_data()
    {
        QTest::addColumn<int>("level");
        for (int level = 0; level <= 5; ++level)
            QTest::addRow("level %d", level) << level;
    }
    void movesInAndOut()
    {
        QFETCH(int, level);
        const QByteArray original = backupLike(300000);
        const QString plain = path(u"2008-05-01-14-03-22.Zbk"_s);
        const QString packed = path(u"2008-05-01-14-03-22.Jbk"_s);
        writeFile(plain, original);
        moveIntoArchive(plain, packed, level);
        QVERIFY(!QFile::exists(plain));
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files),
                 QStringList{u"2008-05-01-14-03-22.Jbk"_s});
        const qint64 size = QFileInfo(packed).size();
        if (level == 0)
            QVERIFY2(size > original.size(), qPrintable(QString::number(size)));
        else
            QVERIFY2(size < original.size() / 3, qPrintable(QString::number(size)));

        const QString unpacked = path(u"out.part"_s);
        extractEntry(packed, u"2008-05-01-14-03-22.Zbk"_s, unpacked);
        QCOMPARE(contents(unpacked), original);
        QVERIFY(QFile::exists(packed));
    }

    // An archive that cannot be written keeps the plain backup where it was,
    // and leaves no half archive behind.
    void failedPackingKeepsThePlainBackup()
    {
        const QByteArray original = backupLike(5000);
        const QString plain = path(u"a.Zbk"_s);
        writeFile(plain, original);
        const QString message =
            failureOf([&] { moveIntoArchive(plain, path(u"missing/a.Jbk"_s), 3); });
        QVERIFY2(message.startsWith(u"无法建立压缩文件“%1”"_s.arg(path(u"missing/a.Jbk.part"_s))),
                 qPrintable(message));
        QCOMPARE(contents(plain), original);
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files), QStringList{u"a.Zbk"_s});
    }

    // Entries that climb out of the folder refuse the whole archive, even
    // beside the entry asked for; nothing is written anywhere.
    void pathsOutOfTheFolderAreRefused_data()
    {
        QTest::addColumn<QByteArray>("evil");
        QTest::addColumn<QString>("named"); // as libarchive reads it
        QTest::newRow("parent folder") << QByteArray("../a.Zbk") << u"../a.Zbk"_s;
        QTest::newRow("deeper climb") << QByteArray("x/../../a.Zbk") << u"x/../../a.Zbk"_s;
        QTest::newRow("absolute") << QByteArray("/tmp/a.Zbk") << u"/tmp/a.Zbk"_s;
        QTest::newRow("backslashes") << QByteArray("..\\a.Zbk") << u"../a.Zbk"_s;
        QTest::newRow("drive letter") << QByteArray("C:/a.Zbk") << u"C:/a.Zbk"_s;
    }
    void pathsOutOfTheFolderAreRefused()
    {
        QFETCH(QByteArray, evil);
        QFETCH(QString, named);
        QTemporaryDir inner(m_folder.filePath(u"inner-XXXXXX"_s));
        const QString archive = inner.filePath(u"a.Jbk"_s);
        writeZip(archive, {{"a.Zbk", "good"}, {evil, "evil"}});
        const QString target = inner.filePath(u"a.Zbk.part"_s);
        const QString message = failureOf([&] { extractEntry(archive, u"a.Zbk"_s, target); });
        QCOMPARE(message, u"备份压缩文件“%1”含有指向备份文件夹以外的路径“%2”，已拒绝解压。"_s.arg(
                              archive, named));
        QCOMPARE(QDir(inner.path()).entryList(QDir::Files), QStringList{u"a.Jbk"_s});
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files), QStringList());
    }

    // Only the entry asked for comes out; an archive without it says so.
    void onlyTheBackupEntry()
    {
        const QString archive = path(u"a.Jbk"_s);
        writeZip(archive, {{"readme.txt", "hello"}, {"a.Zbk", "the backup"}, {"b.Zbk", "another"}});
        extractEntry(archive, u"a.Zbk"_s, path(u"a.Zbk.part"_s));
        QCOMPARE(contents(path(u"a.Zbk.part"_s)), QByteArray("the backup"));
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files),
                 (QStringList{u"a.Jbk"_s, u"a.Zbk.part"_s}));

        const QString message =
            failureOf([&] { extractEntry(archive, u"c.Zbk"_s, path(u"c.Zbk.part"_s)); });
        QCOMPARE(message, u"备份压缩文件“%1”中没有备份文件“c.Zbk”。"_s.arg(archive));
        QVERIFY(!QFile::exists(path(u"c.Zbk.part"_s)));
    }

    // A damaged or cut-off archive fails and leaves no partial file.
    void damagedArchives_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut in half") << u"truncate"_s;
        QTest::newRow("bytes changed in the data") << u"flip"_s;
        QTest::newRow("no archive at all") << u"garbage"_s;
    }
    void damagedArchives()
    {
        QFETCH(QString, damage);
        const QString plain = path(u"a.Zbk"_s);
        const QString archive = path(u"a.Jbk"_s);
        writeFile(plain, backupLike(200000));
        moveIntoArchive(plain, archive, 0);
        QByteArray bytes = contents(archive);
        if (damage == u"truncate")
            bytes.truncate(bytes.size() / 2);
        else if (damage == u"flip")
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
        else
            bytes = QByteArray(4096, 'z');
        writeFile(archive, bytes);
        const QString target = path(u"a.Zbk.part"_s);
        const QString message = failureOf([&] { extractEntry(archive, u"a.Zbk"_s, target); });
        QVERIFY2(!message.isEmpty(), "a damaged archive was taken");
        QVERIFY2(message.contains(archive), qPrintable(message));
        QVERIFY(!QFile::exists(target));
    }
};

LUMORA_TEST_CLASS(TestArchive)

#include "tst_archive.moc"
