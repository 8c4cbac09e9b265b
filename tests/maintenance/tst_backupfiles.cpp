/*
 * Tests the helpers behind the backup list without any window: size and date texts, the timestamp
 * in file names, suffix replacement, listing one kind of backup from a folder, and making the
 * backup folder. Each test calls a helper directly, either on fixed values or on files in a
 * temporary folder.
 */
#include "BackupFiles.h"
#include "Error.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace maintenance;

// The names, sizes and dates of the backup list, and the folder it reads.
class TestBackupFiles : public QObject
{
    Q_OBJECT

private slots:
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Sizes under one MiB are whole KiB rounded down. For example, 1023 bytes gives 0 KB and
        // 1048575 bytes gives 1023 KB.
        QTest::newRow("empty") << qint64(0) << u"0 KB"_s;
        QTest::newRow("under a KiB") << qint64(1023) << u"0 KB"_s;
        QTest::newRow("one KiB") << qint64(1024) << u"1 KB"_s;
        QTest::newRow("a byte under a MiB") << qint64(1048575) << u"1023 KB"_s;
        // From one MiB up the size is shown in MiB with two decimals. For example,
        // 1048576*3/2+5000 = 1577864 bytes is about 1.5048 MiB, so it shows as 1.50 MB.
        QTest::newRow("one MiB") << qint64(1048576) << u"1.00 MB"_s;
        QTest::newRow("rounded to the hundredth") << qint64(1048576 * 3 / 2 + 5000) << u"1.50 MB"_s;
        // 2500 MiB shows as 2500.00 MB, with no thousands separator.
        QTest::newRow("large, no grouping") << qint64(1048576) * 2500 << u"2500.00 MB"_s;
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(backupSizeText(bytes), text);
    }

    void stampAndDate()
    {
        const QDateTime when(QDate(2008, 5, 1), QTime(14, 3, 22));
        QCOMPARE(backupStamp(when), u"2008-05-01-14-03-22"_s);
        // The file time shown to the even second below.
        QCOMPARE(backupDateText(when), u"2008-05-01,14:03:22"_s);
        // An odd second rounds down to the even one below it, so one second later gives the same
        // text. A time of 59.999 seconds shows as 58.
        QCOMPARE(backupDateText(when.addSecs(1)), u"2008-05-01,14:03:22"_s);
        QCOMPARE(backupDateText(QDateTime(QDate(2008, 5, 1), QTime(9, 0, 59, 999))),
                 u"2008-05-01,09:00:58"_s);
    }

    void suffixes()
    {
        // Only the suffix of the file name is replaced. A dot in a folder name is not taken as a
        // suffix, so a name without one just gets the archive suffix added.
        QCOMPARE(withSuffix(u"/b/BackUp/2008-05-01-14-03-22.Jbk"_s, plainSuffix),
                 u"/b/BackUp/2008-05-01-14-03-22.Zbk"_s);
        QCOMPARE(withSuffix(u"/b.d/x"_s, archiveSuffix), u"/b.d/x.Jbk"_s);
    }

    // Only the files of the mask, with their texts; folders and other
    // letter cases are not backups.
    void listsOneKindWithItsTexts()
    {
        QTemporaryDir folder;
        const auto write = [&](const QString &name, qint64 size) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(size, 'x'));
        };
        write(u"2008-05-01-14-03-22.Jbk"_s, 1048576);
        write(u".hidden.Jbk"_s, 10);
        write(u"2008-05-01-14-03-22.Zbk"_s, 2048);
        write(u"other.jbk"_s, 10);
        // The list must leave out the .part file, the lower-case suffix, the plain backup and the
        // folder named like an archive, but keep the hidden file.
        write(u"2008-05-01-14-03-22.Jbk.part"_s, 10);
        QVERIFY(QDir(folder.path()).mkdir(u"folder.Jbk"_s));

        QList<BackupFileRow> archives = backupFiles(folder.path(), u"*.Jbk"_s, BackupKind::Archive);
        // The order backupFiles returns is not part of this test, so the rows are sorted by name
        // before indexing.
        std::sort(archives.begin(), archives.end(),
                  [](const BackupFileRow &a, const BackupFileRow &b) { return a.name < b.name; });
        QCOMPARE(archives.size(), 2);
        QCOMPARE(archives.at(0).name, u".hidden.Jbk"_s);
        QCOMPARE(archives.at(1).name, u"2008-05-01-14-03-22.Jbk"_s);
        QCOMPARE(archives.at(1).type, u"压缩文档"_s);
        QCOMPARE(archives.at(1).size, u"1.00 MB"_s);
        // The expected date comes from the same helper applied to the file's own modification
        // time, so the test does not depend on the clock.
        QCOMPARE(archives.at(1).date,
                 backupDateText(
                     QFileInfo(folder.filePath(u"2008-05-01-14-03-22.Jbk"_s)).lastModified()));

        const QList<BackupFileRow> plain =
            backupFiles(folder.path(), u"*.Zbk"_s, BackupKind::Plain);
        QCOMPARE(plain.size(), 1);
        QCOMPARE(plain.at(0).type, u"备份文档"_s);
        QCOMPARE(plain.at(0).size, u"2 KB"_s);
    }

    // A fresh installation has no backup folder: it is made. A file in its
    // place cannot be, and says so (for root as for anyone).
    void folderIsMadeOrRefused()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(u"BackUp"_s);
        ensureBackupFolder(folder);
        QVERIFY(QFileInfo(folder).isDir());

        const QString blocked = root.filePath(u"Blocked"_s);
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        try {
            // Must throw data::Error; reaching QFAIL means a plain file was accepted as the
            // folder.
            ensureBackupFolder(blocked);
            QFAIL("a file was taken for the backup folder");
        } catch (const data::Error &error) {
            QCOMPARE(error.message(), u"备份文件夹“%1”不是文件夹。"_s.arg(blocked));
        }
    }
};

LUMORA_TEST_CLASS(TestBackupFiles)

#include "tst_backupfiles.moc"
