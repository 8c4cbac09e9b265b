/*
 * Opens a target with the desktop's program, trying each form in turn: an absolute path, only if
 * the file exists; text that starts with a URL scheme, if it is a valid URL; an existing relative
 * path; anything else through QUrl::fromUserInput. Shell::current returns the installed shell or a
 * function-local DesktopShell, and openOrSay warns in a box when opening fails.
 */
#include "Shell.h"

#include "Prompt.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

class DesktopShell final : public Shell
{
public:
    bool open(const QString &target) override
    {
        // At least two characters come before the colon, so a one-letter prefix such as "C:" never
        // counts as a scheme.
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
        const QFileInfo file(target);
        // A path names a file that must be there.
        if (QDir::isAbsolutePath(target))
            return file.exists() && QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
        if (scheme.match(target).hasMatch()) {
            const QUrl url(target);
            return url.isValid() && QDesktopServices::openUrl(url);
        }
        if (file.exists())
            return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
        // "www.example.com": a web address typed without its scheme.
        const QUrl url = QUrl::fromUserInput(target);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
};

Shell *installedShell = nullptr;

} // namespace

Shell &Shell::current()
{
    static DesktopShell desktop;
    return installedShell ? *installedShell : desktop;
}

void Shell::install(Shell *shell)
{
    installedShell = shell;
}

bool openOrSay(const QString &target)
{
    if (shellOpen(target))
        return true;
    showMessage(QStringLiteral("提示"), QStringLiteral("无法打开“%1”：系统中没有可以打开它的程序。").arg(target),
                MessageIcon::Warning);
    return false;
}
