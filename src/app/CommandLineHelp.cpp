/*
 * Answers the informational switches of lumora-crm by scanning the raw argv, so help and version
 * can be printed before any Qt application object exists. commandLineInfo checks for help first,
 * then version, and yields nothing when neither is present. The path report is kept apart because
 * it asks ProgramFolder and helpDocument for locations. Every switch is matched as a whole
 * argument, so its position on the line does not matter.
 */
#include "CommandLineHelp.h"

#include "HelpDocument.h"
#include "ProgramFolder.h"

#include <QDir>

#include <cstring>

namespace {

// Chinese first, for the program's users; English for an administrator
// who reads no Chinese.
bool hasArgument(int argc, char **argv, const char *wanted)
{
    // Starts at 1 to skip the program name. The comparison is exact and case-sensitive, so
    // "--Help" or "--help=x" do not match.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], wanted) == 0)
            return true;
    }
    return false;
}

// Kept as a UTF-16 literal and turned into a QString by QString::fromUtf16 when it is asked for,
// so the Chinese text does not depend on the locale's encoding.
const char16_t usage[] =
    u"用法：lumora-crm\n"
    u"      lumora-crm --report N (--pdf 文件 | --xlsx 文件) --user 用户名\n"
    u"\n"
    u"Lumora客户关系管理系统。不带参数时打开程序窗口；数据库由当前文件夹中的\n"
    u"数据连接文件 Connect.udl 指定（用 lumora-crm-initdb 创建）。\n"
    u"\n"
    u"选项：\n"
    u"  --report N      不开窗口，把第 N 号报表（1 客户，2 联系人，3 拜访记录，4 预约，\n"
    u"                  5 销售订单，6 产品，7 登录日志）写入文件；不需要显示器。\n"
    u"  --pdf 文件       写成 PDF 文件（需要“打印报表”权限）。\n"
    u"  --xlsx 文件      写成 Excel 文件（需要“导出数据”权限）。\n"
    u"  --user 用户名    以该用户登录；密码取自环境变量 LUMORA_PASSWORD，\n"
    u"                  没有时读标准输入的第一行。\n"
    u"  --paths         显示设置文件、备份文件夹和帮助文档的位置。\n"
    u"  -h, --help      显示本帮助。\n"
    u"  --version       显示版本。\n"
    u"\n"
    u"设置文件 CRM.ini 和备份文件夹 BackUp 在程序所在文件夹可写时放在程序旁边，\n"
    u"否则放在 ~/.config/Lumora/ 和 ~/.local/share/Lumora/ 中。\n"
    u"退出码（--report）：0 完成；2 参数有误；3 无法打开数据库；4 用户名或密码错误；\n"
    u"5 没有权限；6 没有可打印的数据；7 无法写出报表或登录日志。\n"
    u"\n"
    u"Usage: lumora-crm\n"
    u"       lumora-crm --report N (--pdf FILE | --xlsx FILE) --user NAME\n"
    u"\n"
    u"Lumora CRM. Without arguments it opens the program's window; the database is\n"
    u"named by the data-link file Connect.udl in the current folder (made by\n"
    u"lumora-crm-initdb).\n"
    u"\n"
    u"Options:\n"
    u"  --report N      Without a window, write report N (1 clients, 2 contacts,\n"
    u"                  3 visits, 4 appointments, 5 sales orders, 6 products,\n"
    u"                  7 login log) to a file; needs no display.\n"
    u"  --pdf FILE      As a PDF file (needs the right to print reports).\n"
    u"  --xlsx FILE     As an Excel file (needs the right to export data).\n"
    u"  --user NAME     Log in as this user; the password comes from the\n"
    u"                  environment variable LUMORA_PASSWORD, else from the first\n"
    u"                  line of standard input.\n"
    u"  --paths         Show where the settings file, the backup folder and the\n"
    u"                  manual are.\n"
    u"  -h, --help      Show this help.\n"
    u"  --version       Show the version.\n"
    u"\n"
    u"CRM.ini and the backup folder BackUp stay beside the program when its folder is\n"
    u"writable, otherwise they go to ~/.config/Lumora/ and ~/.local/share/Lumora/.\n"
    u"Exit codes (--report): 0 done; 2 wrong arguments; 3 no database; 4 wrong user\n"
    u"or password; 5 no right; 6 nothing to print; 7 the report or the login log\n"
    u"could not be written.\n";

} // namespace

std::optional<QString> commandLineInfo(int argc, char **argv)
{
    // Help is checked before version: with both "--help" and "--version" on the line, only the
    // usage text is returned.
    if (hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h"))
        return QString::fromUtf16(usage);
    if (hasArgument(argc, argv, "--version"))
        return QStringLiteral("lumora-crm " LUMORA_VERSION "\n");
    return std::nullopt;
}

bool wantsFileLocations(int argc, char **argv)
{
    return hasArgument(argc, argv, "--paths");
}

QString fileLocations()
{
    // Prints one name=path line per item, with native separators so a line can be pasted into a
    // shell. The Help.pdf path may name a file that does not exist, because helpDocument falls
    // back to the working directory's name.
    return QStringLiteral("CRM.ini=%1\nBackUp=%2\nHelp.pdf=%3\n")
        .arg(QDir::toNativeSeparators(ProgramFolder::settingsFile()),
             QDir::toNativeSeparators(ProgramFolder::backupFolder()),
             QDir::toNativeSeparators(helpDocument()));
}
