#pragma once

#include "AppFixture.h"

#include <QAction>
#include <QDialog>
#include <QStringList>
#include <QTest>
#include <functional>

class TEditPowerForm;
class TMainForm;
class TPowerSetForm;

// The program on a database with the seeded "admin" (系统管理员, every right,
// no password) and 张三 (普通用户, password "Secret9", the rights 修改密码 and
// 查看日志), logged in as admin.
class UsersFixture : public AppFixture
{
public:
    explicit UsersFixture(TestDatabase::Backend backend);

    TMainForm *main();

    // A user row; `password` is stored as given (a hash, a clear text or NULL).
    void addAccount(const QString &name, const QString &type, const QVariant &password,
                    const QStringList &rights = {});
    // Logs off whoever is logged in and logs in `name` with `password`.
    void relogin(const QString &name, const QString &password);

    // Scripts the next dialog shown, which must be a `Form`; one the script
    // leaves open is closed as by Esc.
    template<class Form> void expectDialog(const std::function<void(Form *)> &script)
    {
        modals.expect([script](QDialog *dialog) {
            auto *form = qobject_cast<Form *>(dialog);
            QVERIFY2(form, qPrintable(dialog->objectName()));
            script(form);
            if (form->isVisible())
                form->reject();
        });
    }
    // Runs the main window's `command` and `script` while the dialog it opens is up.
    template<class Form>
    void withDialog(QAction *command, const std::function<void(Form *)> &script)
    {
        expectDialog<Form>(script);
        command->trigger();
        QCOMPARE(modals.pending(), 0);
    }

    // Opens user administration (tag 55) and runs `script` while it is open;
    // `editor`, when given, runs while the user editor opened from it is open.
    void withPowerSet(const std::function<void(TPowerSetForm *)> &script,
                      const std::function<void(TEditPowerForm *)> &editor = {});

    // What the database holds now.
    QVariant stored(const QString &name, const QString &column);
    QStringList userNames();
    int administrators();
};

// The exact boxes of the users windows.
Message question(const QString &text);
Message warning(const QString &text);
Message refusal(const QString &text);
