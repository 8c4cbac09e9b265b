/*
 * Parses the setup tool's command line into a CommandLine: the InitOptions for creating or
 * upgrading an SQLite file or a PostgreSQL database, the text to print for --help or --version,
 * and warnings. parseCommandLine works through the options in a fixed order: backend, the
 * upgrade-only limits, data-link file, admin name, demo options, seed and date. It throws
 * UsageError at the first problem. The admin password is taken last: from standard input through
 * readPasswordLine, from --admin-password with a warning, or from an environment variable.
 */
#include "CommandLine.h"

#include "ConnInfo.h"
#include "DemoGenerator.h"
#include "UsageError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStringDecoder>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace initdb {

namespace {

// Parsed as a 64-bit integer before the range test, so a value too large for int is refused
// instead of wrapping; e.g. --contacts 9 with --demo 2 fails because 9 > 4 * 2.
int integerValue(const QCommandLineParser &parser, const QString &option, int low, int high)
{
    bool ok = false;
    const QString text = parser.value(option);
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        throw UsageError(QStringLiteral("--%1 的值“%2”应为 %3 到 %4 之间的整数。")
                             .arg(option, text)
                             .arg(low)
                             .arg(high));
    return int(value);
}

// The text shown by --help, in Chinese and English.
QString description()
{
    return QStringLiteral(
        "创建 Lumora 客户关系管理系统的数据库（SQLite 文件或 PostgreSQL 数据库）：\n"
        "建立全部数据表，写入检索字段对照表和第一个用户（系统管理员，拥有全部权限），\n"
        "可选地填入演示数据，并写好程序使用的数据连接文件。\n"
        "不加 --force 时不会覆盖已有的数据库、数据表或数据连接文件。\n"
        "动手之前先检查各个输出位置；中途失败时撤销本次所做的一切，原有的文件和数据表保持原样。\n"
        "\n"
        "第一个用户的密码依次取自 --admin-password-stdin、--admin-password 和环境变量\n"
        "LUMORA_ADMIN_PASSWORD，都没有时为空。命令行参数在运行期间本机其他用户都能看到，\n"
        "所以密码最好从标准输入或环境变量给出；--postgres 的连接密码也一样，\n"
        "最好放在 ~/.pgpass 中。\n"
        "\n"
        "加 --upgrade 时不建库，而是把用 --sqlite 或 --postgres 指定的已有数据库\n"
        "升级到当前版本：为客户的公司名称（ClientData.CoName）以及产品代码和产品名称\n"
        "（ProductInfo.ID、ProductName）建立唯一索引。\n"
        "升级不建表、不删表，也不写数据连接文件。\n"
        "\n"
        "退出码：0 完成；1 失败，未作改动；2 参数有误；\n"
        "3 有重名的公司名称或重复的产品代码、产品名称，未升级（逐个列在标准错误上）。\n"
        "\n"
        "Creates the database of Lumora CRM (an SQLite file or a PostgreSQL database):\n"
        "all tables, the search-field table and the first user (the administrator, with\n"
        "every right), optionally demonstration data, and the data-link file the program\n"
        "reads. Without --force nothing that exists is replaced; a failure half way\n"
        "undoes the whole run. The first user's password comes from\n"
        "--admin-password-stdin, --admin-password or LUMORA_ADMIN_PASSWORD, else it is\n"
        "empty; keep a PostgreSQL password in ~/.pgpass. --upgrade brings an existing\n"
        "database up to date (unique company names, product codes and product names).\n"
        "Exit codes: 0 done; 1 failed, nothing changed; 2 wrong arguments; 3 duplicate\n"
        "names held up the upgrade (listed on standard error).");
}

// One line of standard input; on a terminal it is asked for and not echoed.
QString readPasswordLine()
{
    // Only on a terminal is a prompt written, to standard error so that it stays out of standard
    // output, and echo switched off.
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved{};
    bool quiet = false;
    if (terminal) {
        std::fputs("第一个用户的密码：", stderr);
        std::fflush(stderr);
        // If the settings cannot be read or changed, quiet stays false and the line is read with
        // echo on; saved is then never written back.
        if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios noEcho = saved;
            noEcho.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH drops any input typed ahead before echo goes off.
            quiet = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho) == 0;
        }
    }
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    // Echo is restored before any error is thrown, so a missing line never leaves the terminal
    // silent.
    if (quiet)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // Ends the prompt line, since the Enter that finished the hidden input was not echoed.
    if (terminal)
        std::fputc('\n', stderr);
    if (!read)
        throw UsageError(QStringLiteral("--admin-password-stdin：标准输入中没有密码。"));
    // A carriage return from a CRLF line end is dropped; any other whitespace stays part of the
    // password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // The whole line is decoded at once; invalid UTF-8 is refused rather than passed on with
    // replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString password = utf8(QByteArrayView(line.data(), qsizetype(line.size())));
    if (utf8.hasError())
        throw UsageError(QStringLiteral("标准输入中的密码不是有效的 UTF-8 文本。"));
    return password;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions({
        {"sqlite", QStringLiteral("在 <文件> 创建 SQLite 数据库。\n"
            "Create an SQLite database in <文件> (file)."), QStringLiteral("文件")},
        {"postgres",
         QStringLiteral("在 PostgreSQL 数据库中建表；<连接参数> 为 libpq 格式，如 "
                        "\"host=127.0.0.1 port=5432 dbname=CRMS user=crm\"。其中的 password= "
                        "会以明文写入数据连接文件（该文件随即设为仅所有者可读写）；"
                        "密码最好放在 ~/.pgpass 中。\n"
            "Create the tables in a PostgreSQL database; libpq parameters. A password= in them is written in "
            "clear into the data-link file (then readable by its owner only); better keep it in ~/.pgpass."),
         QStringLiteral("连接参数")},
        {"udl", QStringLiteral("要写的数据连接文件（默认：当前文件夹下的 Connect.udl）。\n"
            "The data-link file to write (default: Connect.udl in the current folder)."),
         QStringLiteral("路径")},
        {"admin", QStringLiteral("第一个用户的用户名（默认：admin）。\n"
            "The first user's name (default: admin)."), QStringLiteral("用户名")},
        {"admin-password",
         QStringLiteral("第一个用户的密码（默认：空）。其他用户能在进程列表中看到它，"
                        "请优先使用 --admin-password-stdin 或环境变量 LUMORA_ADMIN_PASSWORD。\n"
            "The first user's password (default: empty); other local users can see it, prefer "
            "--admin-password-stdin or LUMORA_ADMIN_PASSWORD."),
         QStringLiteral("密码")},
        {"admin-password-stdin",
         QStringLiteral("从标准输入读一行作为第一个用户的密码（在终端上输入时不回显）。\n"
            "Read the first user's password from a line of standard input (not echoed on a terminal).")},
        {"demo", QStringLiteral("填入 <n> 个演示客户及其联系人、往来记录、预约和订单。\n"
            "Add <n> demonstration clients with their contacts, visits, appointments and orders."),
         QStringLiteral("n")},
        {"contacts",
         QStringLiteral(
             "演示联系人的总数 <m>（n ≤ m ≤ 4n），平均分给各客户；默认每个客户 1 到 4 个。\n"
            "The number <m> of demonstration contacts (n ≤ m ≤ 4n), shared evenly; default 1 to 4 per "
            "client."),
         QStringLiteral("m")},
        {"seed", QStringLiteral("演示数据的随机种子（默认：1）；同一种子得到同样的数据。\n"
            "The random seed of the demonstration data (default: 1); one seed, the same data."),
         QStringLiteral("s")},
        {"today", QStringLiteral("演示数据以这一天为“今天”（yyyy-MM-dd，默认：今天）。\n"
            "The day the demonstration data takes for today (yyyy-MM-dd, default: today)."),
         QStringLiteral("日期")},
        {"force", QStringLiteral("替换已有的数据库文件、数据表和数据连接文件。\n"
            "Replace an existing database file, tables and data-link file.")},
        {"upgrade",
         QStringLiteral("不建库，把 --sqlite 或 --postgres 指定的已有数据库升级到当前版本"
                        "（公司名称、产品代码和产品名称的唯一索引）；不写数据连接文件，不能与 --udl 同用。\n"
            "Do not create: bring the existing database of --sqlite or --postgres up to date (unique company "
            "names, product codes and product names); writes no data-link file, not with --udl.")},
    });

    // Unknown options and missing values become a UsageError carrying the parser's own text.
    if (!parser.parse(arguments))
        throw UsageError(parser.errorText());
    // Help and version return only their text with default options, ahead of every check below,
    // the required backend included.
    if (parser.isSet(help))
        return {{}, parser.helpText(), {}};
    if (parser.isSet(version))
        return {{},
                QCoreApplication::applicationName() + QLatin1Char(' ') +
                    QCoreApplication::applicationVersion() + QLatin1Char('\n'),
                {}};
    // Arguments without an option are refused.
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(QStringLiteral("多余的参数“%1”。")
                             .arg(parser.positionalArguments().join(QLatin1Char(' '))));

    CommandLine command;
    InitOptions &o = command.options;
    const bool sqlite = parser.isSet(QStringLiteral("sqlite"));
    const bool postgres = parser.isSet(QStringLiteral("postgres"));
    // Exactly one backend: both or neither fail.
    if (sqlite == postgres)
        throw UsageError(
            QStringLiteral("请指定 --sqlite 或 --postgres 二者之一（用 --help 查看用法）。"));
    if (sqlite) {
        o.sqliteFile = parser.value(QStringLiteral("sqlite"));
        if (o.sqliteFile.isEmpty())
            throw UsageError(QStringLiteral("--sqlite 需要数据库文件名。"));
        // The data-link file separates its pairs with ";".
        if (QDir::cleanPath(QDir::current().absoluteFilePath(o.sqliteFile))
                .contains(QLatin1Char(';')))
            throw UsageError(
                QStringLiteral("数据库文件的路径不能含有分号：数据连接文件无法保存它。"));
    } else {
        // Checking the connection text is left to parseConnInfo.
        o.postgres = parseConnInfo(parser.value(QStringLiteral("postgres")));
    }

    o.upgrade = parser.isSet(QStringLiteral("upgrade"));
    if (o.upgrade) {
        // An upgrade only adds what a newer version has; it neither makes a
        // database nor touches the data-link file.
        for (const char *option : {"udl", "force", "admin", "admin-password",
                                   "admin-password-stdin", "demo", "contacts", "seed", "today"}) {
            if (parser.isSet(QLatin1String(option)))
                throw UsageError(QStringLiteral("--%1 不能与 --upgrade 一起使用：升级不建表，"
                                                "也不写数据连接文件。")
                                     .arg(QLatin1String(option)));
        }
        return command;
    }

    // Without --udl, the default name from data::DataLink::fileName, resolved later against the
    // current folder.
    o.udlFile = parser.isSet(QStringLiteral("udl")) ? parser.value(QStringLiteral("udl"))
                                                    : QString::fromLatin1(data::DataLink::fileName);
    if (o.udlFile.isEmpty())
        throw UsageError(QStringLiteral("--udl 需要文件名。"));
    // The name keeps InitOptions' default unless --admin is given; a blank name such as "  " or
    // one over 50 characters is refused.
    if (parser.isSet(QStringLiteral("admin")))
        o.adminName = parser.value(QStringLiteral("admin"));
    if (o.adminName.trimmed().isEmpty() || o.adminName.size() > 50)
        throw UsageError(QStringLiteral("--admin 的用户名不能为空，最多 50 个字符。"));
    o.force = parser.isSet(QStringLiteral("force"));

    // --demo 0 still sets demoClients, so --contacts, --seed and --today are allowed with it, and
    // --contacts must then be 0.
    if (parser.isSet(QStringLiteral("demo")))
        o.demoClients = integerValue(parser, QStringLiteral("demo"), 0, DemoGenerator::maxClients);
    for (const char *option : {"contacts", "seed", "today"}) {
        if (parser.isSet(QLatin1String(option)) && !o.demoClients)
            throw UsageError(
                QStringLiteral("--%1 只能与 --demo 一起使用。").arg(QLatin1String(option)));
    }
    if (parser.isSet(QStringLiteral("contacts"))) {
        // Always set here: the loop above refused --contacts without --demo.
        const int clients = *o.demoClients;
        o.demoContacts = integerValue(parser, QStringLiteral("contacts"), clients, 4 * clients);
    }
    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        // Any text that is not an unsigned 64-bit integer, a negative number included, fails.
        o.seed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok)
            throw UsageError(QStringLiteral("--seed 的值“%1”不是非负整数。")
                                 .arg(parser.value(QStringLiteral("seed"))));
    }
    // Today by default, so the demo dates follow the day of the run.
    o.today = QDate::currentDate();
    if (parser.isSet(QStringLiteral("today"))) {
        o.today =
            QDate::fromString(parser.value(QStringLiteral("today")), QStringLiteral("yyyy-MM-dd"));
        // Four-digit years only: the order numbers hold the date as yyyyMMdd.
        if (!o.today.isValid() || o.today.year() < 1900)
            throw UsageError(
                QStringLiteral("--today 的值“%1”不是 1900 年以后的 yyyy-MM-dd 格式日期。")
                    .arg(parser.value(QStringLiteral("today"))));
    }

    // Read last, so that a wrong command line does not wait for input first.
    const bool fromStdin = parser.isSet(QStringLiteral("admin-password-stdin"));
    const bool visible = parser.isSet(QStringLiteral("admin-password"));
    // Both sources at once are refused.
    if (fromStdin && visible)
        throw UsageError(
            QStringLiteral("--admin-password 和 --admin-password-stdin 只能用其中一个。"));
    if (fromStdin) {
        o.adminPassword = readPasswordLine();
    } else if (visible) {
        o.adminPassword = parser.value(QStringLiteral("admin-password"));
        command.warnings << QStringLiteral(
            "警告：--admin-password 给出的密码在运行期间本机其他用户都能看到；"
            "请改用 --admin-password-stdin 或环境变量 LUMORA_ADMIN_PASSWORD。");
    } else {
        // With neither option, the variable named by adminPasswordVariable is read; an unset
        // variable gives an empty password.
        o.adminPassword = qEnvironmentVariable(adminPasswordVariable);
    }
    return command;
}

} // namespace initdb
