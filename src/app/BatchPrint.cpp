/*
 * Prints one numbered report from the command line without the window. runBatchPrint parses
 * --report, exactly one of --pdf or --xlsx, and --user, and reads the password. It then opens the
 * database through the data module with message boxes collected rather than shown, and checks the
 * login. Printing happens between a login row and a log-off time written to the log. Each failure
 * prints one line on standard error and returns its own exit code, and isBatchPrint lets the
 * caller choose this path from the raw arguments.
 */
#include "BatchPrint.h"

#include "Clock.h"
#include "DM.h"
#include "Error.h"
#include "Load.h"
#include "LoginLog.h"
#include "LoginSession.h"
#include "PreparedReport.h"
#include "Prompt.h"
#include "ReportData.h"
#include "ReportExport.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace {

// One code per failure stage, so a calling script can tell them apart.
enum Exit { Done = 0, BadArguments = 2, NoDatabase = 3, BadLogin = 4, NoRight = 5, NothingToPrint = 6, Failed = 7 };

int fail(int code, const QString &reason)
{
    QTextStream(stderr) << "lumora-crm: " << reason << Qt::endl;
    return code;
}

// Keeps the boxes the data module would show, for the one line on standard error.
class CollectingPrompt final : public Prompt
{
public:
    MessageButton show(const Message &message) override
    {
        // Every box answers Ok, so nothing waits for a user; texts keep their order, and the first
        // one explains a failed database open.
        texts << message.text.simplified();
        return MessageButton::Ok;
    }
    QStringList texts;
};

QString readPassword()
{
    // The environment variable wins; otherwise one line is read from standard input, empty if
    // input has ended.
    if (qEnvironmentVariableIsSet("LUMORA_PASSWORD"))
        return qEnvironmentVariable("LUMORA_PASSWORD");
    QTextStream in(stdin);
    return in.readLine();
}

// What the logged-in user may print and how: the output's right, and for the
// login log the right to see it as well.
int printAs(int number, bool spreadsheet, const QString &output)
{
    QList<Right> needed{spreadsheet ? Right::ExportData : Right::PrintReport};
    if (number == 7)
        needed << Right::ViewLog;
    // Every needed right is checked before anything is captured, naming the first one missing.
    for (Right right : needed) {
        if (!LoginSession.hasRight(right))
            return fail(NoRight, QStringLiteral("用户“%1”没有%2的权限。").arg(LoginSession.userName, rightColumn(right)));
    }
    try {
        const std::optional<ReportContent> content = captureNumberedReport(number);
        // An empty capture means no data and gives NothingToPrint.
        if (!content)
            return fail(NothingToPrint, QStringLiteral("没有可打印的报表数据！"));
        if (spreadsheet)
            writeReportSpreadsheet(*content, output);
        else
            writeReportPdf(PreparedReport(*content, PreparedReport::defaultPageLayout(), currentDate()), output);
    } catch (const data::Error &e) {
        // data::Error is caught first so its own message is used.
        return fail(Failed, e.message());
    } catch (const std::exception &e) {
        return fail(Failed, QString::fromUtf8(e.what()));
    }
    return Done;
}

} // namespace

bool isBatchPrint(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        // Accepts "--report" followed by a separate value and "--report=N"; 9 is the length of
        // "--report=".
        if (std::strcmp(argv[i], "--report") == 0 || std::strncmp(argv[i], "--report=", 9) == 0)
            return true;
    }
    return false;
}

int runBatchPrint(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption report(QStringLiteral("report"), QStringLiteral("报表编号"), QStringLiteral("N"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("写出PDF文件"), QStringLiteral("FILE"));
    const QCommandLineOption xlsx(QStringLiteral("xlsx"), QStringLiteral("写出Excel文件"), QStringLiteral("FILE"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("用户名"), QStringLiteral("NAME"));
    parser.addOptions({report, pdf, xlsx, user});
    // parse, not process, so a bad argument returns an exit code instead of ending the program.
    if (!parser.parse(arguments))
        return fail(BadArguments, parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(BadArguments, QStringLiteral("多余的参数：") + parser.positionalArguments().join(QLatin1Char(' ')));
    bool isNumber = false;
    const int number = parser.value(report).toInt(&isNumber);
    if (!isNumber || !reportNumbers().contains(number))
        return fail(BadArguments, QStringLiteral("没有编号为“%1”的报表。").arg(parser.value(report)));
    // Rejects both outputs and neither.
    if (parser.isSet(pdf) == parser.isSet(xlsx))
        return fail(BadArguments, QStringLiteral("请用 --pdf FILE 或 --xlsx FILE 指定一个输出文件。"));
    const bool spreadsheet = parser.isSet(xlsx);
    // A relative output path is resolved against the current directory.
    const QString output = QDir::current().absoluteFilePath(parser.value(spreadsheet ? xlsx : pdf));
    const QString userName = parser.value(user);
    if (userName.isEmpty())
        return fail(BadArguments, QStringLiteral("请用 --user NAME 指定用户。"));
    const QString password = readPassword();

    CollectingPrompt prompt;
    // Installed before the data module is built so boxes raised while opening the database are
    // collected; Uninstall resets it on every return path.
    Prompt::install(&prompt);
    struct Uninstall
    {
        ~Uninstall() { Prompt::install(nullptr); }
    } uninstall;

    TDM1 dataModule(nullptr, QDir::currentPath());
    data::Dataset *users = dataModule.ADODataSet11;
    // An inactive users dataset means the database did not open; the reason is the first collected
    // box.
    if (!users->isActive())
        return fail(NoDatabase, QStringLiteral("无法打开数据库：")
                                    + (prompt.texts.isEmpty() ? QStringLiteral("未知错误") : prompt.texts.first()));
    try {
        // The password is checked only after the user is located.
        if (!locateLoginUser(userName) || !loginPasswordMatches(password))
            return fail(BadLogin, QStringLiteral("用户名或密码错误。"));
        // From here on this is a login like the dialog's, with its Log row.
        LoginSession = LoginSessionState();
        LoginSession.userName = users->fieldByName(QStringLiteral("用户名")).asString();
        for (Right right : allRights)
            LoginSession.setRight(right, users->fieldByName(rightColumn(right)).asBoolean());
    } catch (const std::exception &e) {
        return fail(Failed, QString::fromUtf8(e.what()));
    }
    try {
        // A failure to write the login row stops the run before anything is printed.
        data::writeLoginRow(*dataModule.LogData, LoginSession, currentDateTime());
    } catch (const std::exception &e) {
        return fail(Failed, QStringLiteral("无法写入登录日志：") + QString::fromUtf8(e.what()));
    }
    // loggedIn is true only while printing.
    LoginSession.loggedIn = true;
    const int result = printAs(number, spreadsheet, output);
    LoginSession.loggedIn = false;
    try {
        // The log-off time is written even after a failed print; its own failure is reported only
        // when printing succeeded, otherwise the print's exit code stands.
        data::writeLogOffTime(*dataModule.LogData, LoginSession, currentDateTime());
    } catch (const std::exception &e) {
        // A failed run has said why already, in its one line.
        if (result == Done)
            return fail(Failed, QStringLiteral("无法写入退出时间：") + QString::fromUtf8(e.what()));
    }
    return result;
}
