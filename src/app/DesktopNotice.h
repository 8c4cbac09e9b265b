#pragma once

#include <QObject>

class QSystemTrayIcon;

// A notice of the desktop (a tray balloon) for a reminder the user may not
// see otherwise: the main window minimised or behind other programs' windows.
// Tests put a recording double in its place.
class DesktopNotice : public QObject
{
    Q_OBJECT
public:
    explicit DesktopNotice(QObject *parent = nullptr);

    // False where the desktop has no tray to show it in.
    virtual bool show(const QString &title, const QString &text);
    // The reminder has been answered: the notice goes.
    virtual void withdraw();

signals:
    // The user clicked the notice (or the tray icon).
    void clicked();

private:
    QSystemTrayIcon *m_tray = nullptr;
};
