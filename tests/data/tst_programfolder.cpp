/*
 * Checks where CRM.ini and the BackUp folder go: in the program folder when it is writable,
 * otherwise in a Lumora folder under the XDG config and data homes. init makes a temporary home
 * with a bin folder and points both XDG variables into it, so each expected path is relative to
 * that home. cleanup restores the variables, bin's permissions and the ProgramFolder path.
 * decidesByTheProgramFolder passes writability to writableFiles directly, while the other two
 * tests set ProgramFolder's path and let it judge bin by its permissions.
 */
#include "IniFile.h"
#include "ProgramFolder.h"

#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

// Where CRM.ini and the backup folder go: beside a program that may write
// into its own folder, in the user's folders beside an installed one.
class TestProgramFolder : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // Saved so cleanup can put back the variables the test run started with.
    QByteArray m_savedConfig, m_savedData;

    QString config() const { return m_home->filePath(u"config"_s); }
    QString share() const { return m_home->filePath(u"share"_s); }
    QString program() const { return m_home->filePath(u"bin"_s); }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        QVERIFY(QDir().mkpath(program()));
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        m_savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", config().toUtf8());
        qputenv("XDG_DATA_HOME", share().toUtf8());
    }
    void cleanup()
    {
        // Owner write access is given back before the temporary home is removed, since one test
        // takes it away.
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Clears the path ProgramFolder keeps between calls.
        ProgramFolder::setPath(QString());
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
        qputenv("XDG_DATA_HOME", m_savedData);
        m_home.reset();
    }

    void decidesByTheProgramFolder_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("settings"); // relative to the temporary home
        QTest::addColumn<QString>("backups");
        QTest::newRow("portable or build folder") << true << u"bin/CRM.ini"_s << u"bin/BackUp"_s;
        QTest::newRow("installed system-wide") << false << u"config/Lumora/CRM.ini"_s << u"share/Lumora/BackUp"_s;
    }
    void decidesByTheProgramFolder()
    {
        QFETCH(bool, writable);
        QFETCH(QString, settings);
        QFETCH(QString, backups);
        // writable is passed in, so this test does not depend on bin's real permissions.
        const WritableFiles files = writableFiles(program(), writable);
        QCOMPARE(files.settingsFile, m_home->filePath(settings));
        QCOMPARE(files.backupFolder, m_home->filePath(backups));
        // The folders that hold them exist, so that the first write succeeds.
        QVERIFY(QFileInfo(QFileInfo(files.settingsFile).absolutePath()).isDir());
        QVERIFY(QFileInfo(QFileInfo(files.backupFolder).absolutePath()).isDir());
        // Beside a writable program nothing is made in the user's folders.
        QCOMPARE(QFileInfo::exists(config()), !writable);
        IniFile ini(files.settingsFile);
        ini.writeInteger(u"TermSet"_s, u"Set"_s, 9);
        // The default 7 differs from 9, so a read that finds no file or key fails the comparison.
        QCOMPARE(IniFile(files.settingsFile).readInteger(u"TermSet"_s, u"Set"_s, 7), 9);
    }

    void readOnlyProgramFolderSendsSettingsHome()
    {
        if (::geteuid() == 0)
            QSKIP("root may write into any folder");
        // Read and execute for the owner only, so the program folder cannot be written.
        QVERIFY(QFile::setPermissions(program(), QFile::ReadOwner | QFile::ExeOwner));
        ProgramFolder::setPath(program());
        QCOMPARE(ProgramFolder::settingsFile(), m_home->filePath(u"config/Lumora/CRM.ini"_s));
        QCOMPARE(ProgramFolder::backupFolder(), m_home->filePath(u"share/Lumora/BackUp"_s));
    }

    void writableProgramFolderKeepsThemBeside()
    {
        ProgramFolder::setPath(program());
        QCOMPARE(ProgramFolder::settingsFile(), m_home->filePath(u"bin/CRM.ini"_s));
        QCOMPARE(ProgramFolder::backupFolder(), m_home->filePath(u"bin/BackUp"_s));
    }
};

LUMORA_TEST_CLASS(TestProgramFolder)

#include "tst_programfolder.moc"
