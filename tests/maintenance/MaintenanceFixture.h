#pragma once

#include "AppFixture.h"

#include <QDialog>
#include <QStringList>
#include <QTest>

#include <functional>

class TBackUpForm;
class TCompressDataForm;
class TMainForm;
class TWaitForm;

// The program on a fresh database, logged in as the seeded "admin" (every
// right), with its backup folder in the fixture's program folder.
class MaintenanceFixture : public AppFixture
{
public:
    explicit MaintenanceFixture(TestDatabase::Backend backend);

    TMainForm *main();
    QString backupFolder() const;
    QString backupPath(const QString &name) const;
    // The names in the backup folder, sorted.
    QStringList backupFileNames() const;

    // Runs `script` while the window of `command` (tag 59 or 61) is open.
    void withBackupWindow(const std::function<void(TBackUpForm *)> &script);
    void withCompressWindow(const std::function<void(TCompressDataForm *)> &script);

    // Scripts the next progress window: `whileRunning` (when given) runs as
    // soon as it shows; then the script waits until the worker closes it.
    void expectProgress(const std::function<void(TWaitForm *)> &whileRunning = {});

    // The rows of the backup list: name, type, size, date texts.
    static QList<QStringList> listRows(TBackUpForm *form);
    static void selectFile(TBackUpForm *form, const QString &name);

    // The client names in the database, sorted.
    QStringList clientNames();
    void addClient(const QString &name);
};

// The boxes of the maintenance windows.
Message succeeded();
Message failed(const QString &why);
Message restoreQuestion();
