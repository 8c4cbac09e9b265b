/*
 * Shows a reminder as a balloon from a tray icon. The icon is created lazily on the first notice,
 * kept as a child and reused, and withdraw only hides it.
 */
#include "DesktopNotice.h"

#include "Prompt.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>

DesktopNotice::DesktopNotice(QObject *parent)
    : QObject(parent)
{
}

bool DesktopNotice::show(const QString &title, const QString &text)
{
    // Without a tray or balloon support nothing is created, and the caller gets false so it can
    // fall back.
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
        return false;
    if (!m_tray) {
        // Uses the application's icon, or a standard information icon when none is set, so the
        // tray entry is never blank.
        QIcon icon = QApplication::windowIcon();
        if (icon.isNull())
            icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
        m_tray = new QSystemTrayIcon(icon, this);
        m_tray->setToolTip(applicationTitle());
        connect(m_tray, &QSystemTrayIcon::messageClicked, this, &DesktopNotice::clicked);
        // A click on the balloon and activating the icon itself both emit the same clicked signal.
        connect(m_tray, &QSystemTrayIcon::activated, this, &DesktopNotice::clicked);
    }
    m_tray->show();
    m_tray->showMessage(title, text, QSystemTrayIcon::Information);
    return true;
}

void DesktopNotice::withdraw()
{
    // The icon is there only while a reminder waits for its answer.
    if (m_tray)
        m_tray->hide();
}
