/*
 * Chooses one of four runs from the command line. It either prints commandLineInfo's text and
 * exits, or prints file locations with a windowless QCoreApplication. It can also run a batch
 * print offscreen. Otherwise it starts the interactive program, which alone configures the
 * application, installs the message-box prompt and builds every window through Startup.
 */
#include "BatchPrint.h"
#include "CommandLineHelp.h"
#include "Fonts.h"
#include "Main.h"
#include "MessageBoxPrompt.h"
#include "Startup.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (const std::optional<QString> info = commandLineInfo(argc, argv)) {
        std::fputs(info->toUtf8().constData(), stdout);
        return 0;
    }
    if (wantsFileLocations(argc, argv)) {
        QCoreApplication app(argc, argv);
        std::fputs(fileLocations().toUtf8().constData(), stdout);
        return 0;
    }
    if (isBatchPrint(argc, argv)) {
        // No window is shown, so no display is needed either.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        installFontSubstitutions();
        return runBatchPrint(QApplication::arguments());
    }
    QApplication app(argc, argv);
    configureApplication();
    MessageBoxPrompt prompt;
    Prompt::install(&prompt);

    Startup startup;
    startup.createAll(true);
    startup.main->show();
    const int result = QApplication::exec();
    // The prompt is uninstalled before startup and prompt are destroyed, so Prompt stops pointing
    // at this local object first.
    Prompt::install(nullptr);
    return result;
}
