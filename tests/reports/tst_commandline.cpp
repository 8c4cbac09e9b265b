/*
 * Runs the built command-line program as a separate process against a fresh test database, then
 * checks its exit code, its standard-error lines, the files it leaves and the Log table. Before
 * each test, init seeds five users with differing rights and two clients. run() starts the program
 * in the database's folder with the display variables removed, hands it the password in the
 * environment or on standard input, and gathers the outcome into a Run. The data-driven tests
 * compare exit codes: 2 for a usage error, 3 for a database that cannot be opened, 4 for a refused
 * login, 5 for a missing right, 6 for an empty report and 0 for success.
 */
#include "Dialect.h"
#include "PasswordHash.h"
#include "SpreadsheetReader.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Outcome of one program run as run() collects it; the defaults also stand for a run that never
// started or was killed.
struct Run
{
    // -1 when the process did not start, ran past the time limit or ended other than by a normal
    // exit; otherwise the program's own exit code.
    int exitCode = -1;
    // Standard error split into non-empty lines, with lines starting "QStandardPaths:" dropped.
    QStringList errorLines;
    // Raw standard output; the failure tests expect it to be empty.
    QByteArray output;
};

} // namespace

// "lumora-crm --report N --pdf/--xlsx FILE --user NAME": the login check, the
// rights to print, to export and to see the log, the Log row of the run, the
// exit codes, and no display needed.
class TestCommandLine : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Resolves a name against the database's working directory, which run() also uses as the
    // program's working directory, so relative output names given on the command line land here.
    QString file(const QString &name) const { return QDir(m_db->workingDirectory()).filePath(name); }

    // Runs the program in the database's folder, without a display.
    Run run(const QStringList &arguments, const QString &password, bool passwordOnStandardInput = false)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed the program has no display to
        // use, so a successful run shows that the command-line path needs none.
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.remove(u"QT_QPA_PLATFORM"_s);
        // Any LUMORA_PASSWORD inherited from the test's own environment is cleared first, so a
        // standard-input run sees no password variable at all.
        env.remove(u"LUMORA_PASSWORD"_s);
        if (!passwordOnStandardInput)
            env.insert(u"LUMORA_PASSWORD"_s, password);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_db->workingDirectory());
        p.start(QStringLiteral(LUMORA_CRM), arguments);
        // If the program is not started within ten seconds, a default Run with exit code -1 is
        // returned and the test fails its exit-code comparison.
        if (!p.waitForStarted(10000))
            return {};
        if (passwordOnStandardInput)
            p.write(password.toUtf8() + '\n');
        // Closing the write channel gives the program end of input, so a read of standard input
        // cannot wait forever.
        p.closeWriteChannel();
        Run r;
        // A run still going after sixty seconds is killed and reaped; the Run returned keeps exit
        // code -1 and no output.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        // A crash counts as -1 rather than whatever exitCode() reports for it.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.output = p.readAllStandardOutput();
        for (const QString &line : QString::fromUtf8(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts)) {
            // Qt's own notes about the environment are not the program's.
            if (!line.startsWith(u"QStandardPaths:"_s))
                r.errorLines << line;
        }
        return r;
    }

private slots:
    // Global data rows: every test function runs once per row, and init reads the row's backend.
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        // Each test gets its own database, which logRow relies on when it counts Log rows; cleanup
        // drops it.
        m_db = std::make_unique<TestDatabase>(backend);
        // clerk prints, boss may do everything; the others, without a password,
        // hold one right each or none.
        m_db->exec(u"INSERT INTO \"用户\" (\"用户名\", \"密码\", \"用户类型\", \"打印报表\", \"导出数据\", \"查看日志\") "
                   "VALUES ('clerk', :clerk, '普通用户', :yes, :no, :no), ('boss', :boss, '系统管理员', :yes, :yes, :yes), "
                   "('guest', '', '普通用户', :no, :no, :no), ('exporter', '', '普通用户', :no, :yes, :no), "
                   "('auditor', '', '普通用户', :no, :no, :yes)"_s,
                   {{u"clerk"_s, data::hashPassword(u"secret"_s)}, {u"boss"_s, data::hashPassword(u"总经理"_s)},
                    {u"no"_s, false}, {u"yes"_s, true}});
        // Two clients, K1 and K2; the worksheet test expects exactly these two as its data rows.
        m_db->exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\", \"Area\") VALUES "
                   "('K1', '上海博远贸易有限公司', '华东'), ('K2', '北京华信科技有限公司', '华北')"_s);
    }
    void cleanup() { m_db.reset(); }

    // Each row is a run that must fail before writing anything; the exit code and the single error
    // line are checked.
    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        const QString pdf = u"clients.pdf"_s;
        // The password differs from the stored one only in the case of its first letter, so the
        // comparison is case-sensitive.
        QTest::newRow("wrong password") << QStringList{u"--report"_s, u"1"_s, u"--pdf"_s, pdf, u"--user"_s, u"clerk"_s}
                                        << u"Secret"_s << 4 << u"用户名或密码错误。"_s;
        // An unknown name gets the same code 4 and the same message as a wrong password, so the
        // two cases look alike from outside.
        QTest::newRow("unknown user") << QStringList{u"--report"_s, u"1"_s, u"--pdf"_s, pdf, u"--user"_s, u"nobody"_s}
                                      << u""_s << 4 << u"用户名或密码错误。"_s;
        // As in the login dialog, the name is the stored one, letter case included.
        QTest::newRow("name in other letters") << QStringList{u"--report"_s, u"1"_s, u"--pdf"_s, pdf, u"--user"_s, u"Clerk"_s}
                                               << u"secret"_s << 4 << u"用户名或密码错误。"_s;
        // clerk holds 打印报表 but not 导出数据, and an xlsx output needs the latter, hence code 5.
        QTest::newRow("export without the right")
            << QStringList{u"--report"_s, u"1"_s, u"--xlsx"_s, u"clients.xlsx"_s, u"--user"_s, u"clerk"_s}
            << u"secret"_s << 5 << u"用户“clerk”没有导出数据的权限。"_s;
        QTest::newRow("no user") << QStringList{u"--report"_s, u"1"_s, u"--pdf"_s, pdf} << u"secret"_s << 2
                                 << u"请用 --user NAME 指定用户。"_s;
        // An unknown report number is a usage error, code 2, like a missing option.
        QTest::newRow("unknown report")
            << QStringList{u"--report"_s, u"8"_s, u"--pdf"_s, pdf, u"--user"_s, u"clerk"_s} << u"secret"_s << 2
            << u"没有编号为“8”的报表。"_s;
        QTest::newRow("no output") << QStringList{u"--report"_s, u"1"_s, u"--user"_s, u"clerk"_s} << u"secret"_s << 2
                                   << u"请用 --pdf FILE 或 --xlsx FILE 指定一个输出文件。"_s;
        // Report 6 has no data with this database, which gives code 6 rather than an empty file.
        QTest::newRow("nothing to print")
            << QStringList{u"--report"_s, u"6"_s, u"--pdf"_s, pdf, u"--user"_s, u"clerk"_s} << u"secret"_s << 6
            << u"没有可打印的报表数据！"_s;
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, password);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        // The password always goes through the environment here.
        const Run r = run(arguments, password);
        QCOMPARE(r.exitCode, exitCode);
        // Exactly one error line, prefixed with the program's name and a colon.
        QCOMPARE(r.errorLines, QStringList{u"lumora-crm: "_s + reason});
        QVERIFY(r.output.isEmpty());
        // Both output names are checked, so a failing run must leave neither file behind,
        // whichever option it was given.
        QVERIFY(!QFile::exists(file(u"clients.pdf"_s)));
        QVERIFY(!QFile::exists(file(u"clients.xlsx"_s)));
    }

    // A PDF needs 打印报表, a worksheet 导出数据, the login log 查看日志 besides.
    void rights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason"); // empty: written
        QTest::newRow("pdf without 打印报表") << "guest" << 1 << "out.pdf" << 5 << "用户“guest”没有打印报表的权限。";
        QTest::newRow("pdf with 打印报表") << "clerk" << 1 << "out.pdf" << 0 << "";
        // exporter holds only 导出数据, which is enough for a worksheet of report 1.
        QTest::newRow("worksheet needs no 打印报表") << "exporter" << 1 << "out.xlsx" << 0 << "";
        QTest::newRow("log without 查看日志") << "clerk" << 7 << "out.pdf" << 5 << "用户“clerk”没有查看日志的权限。";
        // auditor holds only 查看日志, so the log as a PDF still fails for lack of 打印报表: the log
        // report as PDF needs both rights.
        QTest::newRow("log with 查看日志 only") << "auditor" << 7 << "out.pdf" << 5 << "用户“auditor”没有打印报表的权限。";
        QTest::newRow("log to worksheet without 查看日志") << "exporter" << 7 << "out.xlsx" << 5
                                                       << "用户“exporter”没有查看日志的权限。";
        QTest::newRow("log as pdf") << "boss" << 7 << "out.pdf" << 0 << "";
        QTest::newRow("log to worksheet") << "boss" << 7 << "out.xlsx" << 0 << "";
    }
    void rights()
    {
        QFETCH(QString, user);
        QFETCH(int, report);
        QFETCH(QString, output);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        // Only clerk and boss have passwords; the other seeded users have empty ones, so no
        // password is given for them.
        const QString password = user == u"clerk"_s ? u"secret"_s : user == u"boss"_s ? u"总经理"_s : QString();
        // The option follows from the output's suffix.
        const QString option = output.endsWith(u".pdf"_s) ? u"--pdf"_s : u"--xlsx"_s;
        const Run r = run({u"--report"_s, QString::number(report), option, output, u"--user"_s, user}, password);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.errorLines, reason.isEmpty() ? QStringList() : QStringList{u"lumora-crm: "_s + reason});
        // The file exists exactly when no reason is expected: refused runs must write nothing and
        // successful ones must write.
        QCOMPARE(QFile::exists(file(output)), reason.isEmpty());
    }

    // A run is a login: its Log row, closed at the end whatever the outcome,
    // and none for a refused password.
    void logRow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("logged");
        const QStringList clerk{u"--user"_s, u"clerk"_s};
        QTest::newRow("printed") << (QStringList{u"--report"_s, u"1"_s, u"--pdf"_s, u"out.pdf"_s} + clerk)
                                 << u"secret"_s << 0 << true;
        // An empty report still comes after a login, so it leaves a Log row despite exit code 6.
        QTest::newRow("nothing to print") << (QStringList{u"--report"_s, u"6"_s, u"--pdf"_s, u"out.pdf"_s} + clerk)
                                          << u"secret"_s << 6 << true;
        QTest::newRow("without the right") << (QStringList{u"--report"_s, u"1"_s, u"--xlsx"_s, u"out.xlsx"_s} + clerk)
                                           << u"secret"_s << 5 << true;
        // A refused password leaves no Log row.
        QTest::newRow("wrong password") << (QStringList{u"--report"_s, u"1"_s, u"--pdf"_s, u"out.pdf"_s} + clerk)
                                        << u"Secret"_s << 4 << false;
    }
    void logRow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, password);
        QFETCH(int, exitCode);
        QFETCH(bool, logged);
        // The database keeps whole seconds.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        QCOMPARE(run(arguments, password).exitCode, exitCode);
        const QDateTime after = QDateTime::currentDateTime();
        // The database is fresh, so the count holds only this run's rows.
        QCOMPARE(m_db->count(u"Log"_s), logged ? 1 : 0);
        if (!logged)
            return;
        QSqlQuery row = m_db->admin().exec(u"SELECT \"UserName\", \"LoadDate\", \"OutDate\" FROM \"Log\""_s);
        QVERIFY(row.next());
        // Reads a stored value through Dialect so that each backend's date form compares as a
        // QDateTime.
        const auto when = [&](int column) {
            return data::Dialect::fromDatabase(row.value(column), data::ColumnType::DateTime).toDateTime();
        };
        QCOMPARE(row.value(0).toString().trimmed(), u"clerk"_s);
        const QDateTime loaded = when(1);
        const QDateTime left = when(2);
        // before lies a full second ahead of the run, so a login time stored as whole seconds, cut
        // down below the true time, still falls inside the window.
        QVERIFY2(loaded >= before && loaded <= after, qPrintable(loaded.toString(Qt::ISODate)));
        // The logout time may equal the login time but not precede it, and may not come after the
        // run ended.
        QVERIFY2(left >= loaded && left <= after, qPrintable(left.toString(Qt::ISODate)));
    }

    void writesThePdf()
    {
        const Run r = run({u"--report"_s, u"1"_s, u"--pdf"_s, u"clients.pdf"_s, u"--user"_s, u"clerk"_s}, u"secret"_s);
        QCOMPARE(r.errorLines, QStringList());
        QCOMPARE(r.exitCode, 0);
        QFile pdf(file(u"clients.pdf"_s));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Only the five-byte PDF signature at the start is checked, not the pages.
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    }

    void writesTheWorksheetWithThePasswordOnStandardInput()
    {
        // The third argument sends the password on standard input, so the environment carries
        // none.
        const Run r = run({u"--report"_s, u"1"_s, u"--xlsx"_s, u"clients.xlsx"_s, u"--user"_s, u"boss"_s},
                          u"总经理"_s, true);
        QCOMPARE(r.errorLines, QStringList());
        QCOMPARE(r.exitCode, 0);
        const SpreadsheetContent sheet = readXlsx(file(u"clients.xlsx"_s));
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        // Four rows, the two clients at indices 2 and 3 after two leading rows; their first three
        // cells are a running number, the company name and the code.
        QCOMPARE(sheet.rows.size(), 4);
        QCOMPARE(sheet.rows.at(2).mid(0, 3), (QStringList{u"1"_s, u"上海博远贸易有限公司"_s, u"K1"_s}));
        QCOMPARE(sheet.rows.at(3).mid(0, 3), (QStringList{u"2"_s, u"北京华信科技有限公司"_s, u"K2"_s}));
    }

    void withoutADatabase()
    {
        // Without Connect.udl in the working directory the program has no database to open: code 3
        // and one error line, of which only the beginning is compared.
        QVERIFY(QFile::remove(file(u"Connect.udl"_s)));
        const Run r = run({u"--report"_s, u"1"_s, u"--pdf"_s, u"clients.pdf"_s, u"--user"_s, u"clerk"_s}, u"secret"_s);
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(r.errorLines.size(), 1);
        QVERIFY2(r.errorLines.first().startsWith(u"lumora-crm: 无法打开数据库："_s), qPrintable(r.errorLines.first()));
    }
};

LUMORA_TEST_CLASS(TestCommandLine)
#include "tst_commandline.moc"
