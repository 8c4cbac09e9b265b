/*
 * Tests reading, parsing and writing data link files with DataLink. Each file case writes raw
 * bytes through writeFile into one shared temporary folder, calls DataLink::readFile, and checks
 * either the parsed fields or the thrown data::Error. String cases go through DataLink::parse
 * instead. Refusal rows pass if the message contains both the expected sentence and the file's
 * path. The write case pins the umask and checks the mode that DataLink::writeFile leaves, which
 * depends on whether a password is stored and on any file it replaces.
 */
#include "DataLink.h"
#include "Error.h"
#include "TestMain.h"

#include <QFile>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using data::DataLink;

// Every file case reuses the name Connect.udl inside m_dir, so each write replaces what the
// previous row left.
class TestDataLink : public QObject
{
    Q_OBJECT

private:
    // The folder and its contents live as long as the test object, so rows write into it one after
    // another.
    QTemporaryDir m_dir;

    // Writes the bytes unchanged, truncating any earlier content, and returns the full path so
    // that error messages can be checked for it.
    QString writeFile(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("Connect.udl"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }

private slots:
    void readsEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // CRLF endings, a section line, a comment line and a non-Latin path in one text, so that
        // all four rows carry the same content in different encodings.
        const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                                            "Provider=SQLite;Data Source=数据/crm.db;Mode=ReadWrite\r\n");
        QStringEncoder le(QStringEncoder::Utf16LE);
        QStringEncoder be(QStringEncoder::Utf16BE);
        QTest::newRow("utf-8") << text.toUtf8();
        // EF BB BF is the UTF-8 byte order mark; the reader must skip it rather than treat it as
        // part of the first line.
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        // The encoders are made without the WriteBom flag, so the mark for each byte order is
        // prepended by hand.
        QTest::newRow("utf-16le with bom") << QByteArray("\xFF\xFE") + QByteArray(le(text));
        QTest::newRow("utf-16be with bom") << QByteArray("\xFE\xFF") + QByteArray(be(text));
    }
    void readsEncodings()
    {
        QFETCH(QByteArray, bytes);
        const DataLink link = DataLink::readFile(writeFile(bytes));
        QCOMPARE(link.provider, QStringLiteral("SQLite"));
        QCOMPARE(link.dataSource, QStringLiteral("数据/crm.db"));
        QCOMPARE(link.mode, QStringLiteral("ReadWrite"));
        // The SQLite provider makes the link a file database.
        QVERIFY(link.isFileDatabase());
    }

    void parsesServerLink()
    {
        // The password is quoted because it holds '='; parsing must strip the quotes and keep the
        // inner '='.
        const DataLink link = DataLink::parse(QStringLiteral(
            "Provider=PostgreSQL;Data Source=db.example;Port=5433;Initial Catalog=CRMS;User ID=crm;Password=\"a=b\""));
        QCOMPARE(link.kind(), data::DatabaseKind::Postgres);
        QCOMPARE(link.dataSource, QStringLiteral("db.example"));
        QCOMPARE(link.port, QStringLiteral("5433"));
        QCOMPARE(link.initialCatalog, QStringLiteral("CRMS"));
        QCOMPARE(link.userId, QStringLiteral("crm"));
        QCOMPARE(link.password, QStringLiteral("a=b"));
        // What is written reads back the same.
        const DataLink again = DataLink::parse(link.toConnectionString());
        // Comparing the two written strings also checks that writing is stable: the second write
        // must quote the password the same way as the first.
        QCOMPARE(again.toConnectionString(), link.toConnectionString());
    }

    // The file database test is on the provider name, in this letter case.
    void fileDatabaseTestIsCaseSensitive_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("file");
        QTest::newRow("SQLite") << "SQLite" << true;
        // A provider that only contains SQLite counts too, so the test is a case-sensitive
        // substring match, not equality.
        QTest::newRow("containing SQLite") << "Lumora.SQLite.3" << true;
        QTest::newRow("sqlite") << "sqlite" << false;
        QTest::newRow("PostgreSQL") << "PostgreSQL" << false;
    }
    void fileDatabaseTestIsCaseSensitive()
    {
        QFETCH(QString, provider);
        QFETCH(bool, file);
        QCOMPARE(DataLink::parse(QStringLiteral("Provider=") + provider).isFileDatabase(), file);
    }

    void refusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QStringEncoder le(QStringEncoder::Utf16LE);
        QStringEncoder be(QStringEncoder::Utf16BE);
        QTest::newRow("unknown provider") << QByteArray("[oledb]\nProvider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb\n")
                                          << QStringLiteral("数据提供程序“Microsoft.Jet.OLEDB.4.0”无法识别");
        // parse accepts this provider (see the case-sensitivity rows), but readFile refuses it as
        // unrecognised.
        QTest::newRow("lower-case sqlite") << QByteArray("Provider=sqlite;Data Source=x.db")
                                           << QStringLiteral("数据提供程序“sqlite”无法识别");
        // A file without the [oledb] line is still read; the error here comes from the missing
        // Provider key.
        QTest::newRow("no provider") << QByteArray("Data Source=x.db\n")
                                     << QStringLiteral("没有指定数据提供程序");
        // A section line, a comment and a blank line leave no connection string at all.
        QTest::newRow("only comments") << QByteArray("[oledb]\n; nothing here\n\n")
                                       << QStringLiteral("没有连接字符串");

        // Files that are not text, or not in an encoding the file may have.
        const QString notText = QStringLiteral("不是文本文件");
        // The length is given explicitly because the literal holds zero bytes, which would
        // otherwise end the array early.
        QTest::newRow("database file named instead")
            << QByteArray("SQLite format 3\0\x10\0\x01\x01\0@  \0\0\0\x02", 28) << notText;
        // Control characters in an otherwise readable line make the whole file count as not text.
        QTest::newRow("control characters")
            << QByteArray("[oledb]\nProvider=SQLite;\x01\x1b[0mData Source=x.db\n") << notText;
        // The same refusal holds after decoding UTF-16 with a mark.
        QTest::newRow("control characters in utf-16")
            << QByteArray("\xFF\xFE") + QByteArray(le(QStringLiteral("Provider=SQLite;\x02x")))
            << notText;
        // 一 (U+4E00) puts a zero where the Latin letters have none.
        const QString text =
            QStringLiteral("[oledb]\r\n; 第一行\r\nProvider=SQLite;Data Source=crm.db\r\n");
        // Without a mark, UTF-16 text is refused with its own message instead of being guessed.
        const QString noMark = QStringLiteral("不带字节顺序标记的 UTF-16 文本");
        QTest::newRow("utf-16le without bom") << QByteArray(le(text)) << noMark;
        QTest::newRow("utf-16be without bom") << QByteArray(be(text)) << noMark;
        // Dropping one byte leaves an odd byte count, so the last UTF-16 code unit is incomplete.
        QTest::newRow("utf-16le with bom cut short")
            << QByteArray("\xFF\xFE") + QByteArray(le(text)).chopped(1)
            << QStringLiteral("不是有效的 UTF-16 文本");
        const QString invalidUtf8 = QStringLiteral("不是有效的 UTF-8 文本");
        // These bytes are not valid UTF-8, and with no mark the file is taken as UTF-8 and
        // refused.
        QTest::newRow("gbk") << QByteArray("Provider=SQLite;Data Source=\xCA\xFD\xBE\xDD.db\r\n")
                             << invalidUtf8;
        // The file ends inside a multi-byte UTF-8 sequence.
        QTest::newRow("utf-8 cut in a character")
            << QByteArray("Provider=SQLite;Data Source=\xE6\x95") << invalidUtf8;
    }
    void refusesBadFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QString path = writeFile(bytes);
        // readFile must throw; reaching QFAIL means that it returned.
        try {
            DataLink::readFile(path);
            QFAIL("no error");
        } catch (const data::Error &error) {
            // Both checks are substring tests, so the message may carry more context around the
            // sentence and the path.
            QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
    }

    // A password in the file is for its owner's eyes only; a file without one
    // gets the permissions of any new file, or keeps the replaced one's.
    void writesPasswordPrivately_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("oldMode"); // -1: no file before
        QTest::addColumn<int>("mode");
        QTest::newRow("no password") << QString() << -1 << 0644;
        QTest::newRow("password") << QStringLiteral("秘密") << -1 << 0600;
        // Writing a password over a world-readable file narrows it to 0600.
        QTest::newRow("password over a readable file") << QStringLiteral("秘密") << 0644 << 0600;
        // Without a password, the replaced file's 0640 is kept instead of the new-file 0644.
        QTest::newRow("no password over a file") << QString() << 0640 << 0640;
    }
    void writesPasswordPrivately()
    {
        QFETCH(QString, password);
        QFETCH(int, oldMode);
        QFETCH(int, mode);
        const QString path = m_dir.filePath(QStringLiteral("written.udl"));
        // Each row starts with no file, so the rows marked -1 really create one.
        QFile::remove(path);
        // A fixed umask, so that "any new file" has a known mode.
        const mode_t umaskBefore = ::umask(022);
        // The guard restores the umask when the slot returns, including the early return of a
        // failed QCOMPARE.
        const auto restore = qScopeGuard([&] { ::umask(umaskBefore); });
        if (oldMode >= 0) {
            // writeFile always uses Connect.udl, so the earlier file is made there and renamed
            // into place.
            writeFile(QByteArray("Provider=SQLite;Data Source=old.db\n"));
            QVERIFY(QFile::rename(m_dir.filePath(QStringLiteral("Connect.udl")), path));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)), 0);
        }

        DataLink link = DataLink::parse(QStringLiteral(
            "Provider=PostgreSQL;Data Source=db.example;Initial Catalog=CRMS;User ID=crm"));
        link.password = password;
        link.writeFile(path);
        struct stat status
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        // Masking with 0777 keeps the permission bits and drops the file-type bits.
        QCOMPARE(int(status.st_mode & 0777), mode);
        // Reading back checks the password as well; for rows without one it compares equal to an
        // empty QString.
        QCOMPARE(DataLink::readFile(path).password, password);
    }

    // The folder does not exist either, and the error must still name the full path.
    void missingFileNamesIt()
    {
        const QString path = m_dir.filePath(QStringLiteral("absent/Connect.udl"));
        try {
            DataLink::readFile(path);
            QFAIL("no error");
        } catch (const data::Error &error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
    }
};

LUMORA_TEST_CLASS(TestDataLink)

#include "tst_datalink.moc"
