#include "CommandLine.h"
#include "InitDatabase.h"
#include "UpgradeDatabase.h"
#include "UsageError.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

namespace {

// Every line on standard error starts with the tool's name and stays one
// line, so that scripts can log it as it stands: line breaks in a database's
// message become spaces.
void say(const QString &message)
{
    std::fprintf(stderr, "lumora-crm-initdb: %s\n", message.simplified().toUtf8().constData());
}

int fail(const QString &message, int exitCode)
{
    say(message);
    return exitCode;
}

// Exit code of an upgrade held up by company names that the user must rename.
constexpr int duplicateNamesExit = 3;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumora-crm-initdb"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMORA_VERSION));

    // Qt's own Chinese for the command-line parser's messages.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);

    try {
        const initdb::CommandLine command = initdb::parseCommandLine(QCoreApplication::arguments());
        if (command.info) {
            std::fputs(command.info->toUtf8().constData(), stdout);
            return 0;
        }
        for (const QString &warning : command.warnings)
            say(warning);
        if (command.options.upgrade) {
            const initdb::UpgradeResult result = initdb::upgradeDatabase(command.options);
            if (!result.refusal.isEmpty()) {
                for (const QString &line : result.refusal)
                    say(line);
                return duplicateNamesExit;
            }
            std::printf("%s\n", result.summary.toUtf8().constData());
            return 0;
        }
        const QString summary = initdb::initDatabase(command.options);
        std::printf("%s\n", summary.toUtf8().constData());
        return 0;
    } catch (const initdb::UsageError &error) {
        return fail(error.message(), 2);
    } catch (const data::Error &error) {
        return fail(error.message(), 1);
    } catch (const std::exception &error) {
        return fail(QString::fromLocal8Bit(error.what()), 1);
    }
}
