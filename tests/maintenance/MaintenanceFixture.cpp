/*
 * Starts the program logged in for maintenance tests and drives its backup and compression windows
 * through scripted modal dialogs. Each with...Window call queues a script for the next modal,
 * triggers the menu action, and then checks that the script was used. expectProgress queues a
 * separate script for the progress window that waits until the worker closes it. Static helpers
 * read and select rows of the backup list. The free functions build the boxes the maintenance
 * windows are expected to show.
 */
#include "MaintenanceFixture.h"

#include "BackUp.h"
#include "CompressData.h"
#include "Main.h"
#include "MainCommands.h"
#include "progress.h"

#include <QAction>
#include <QDir>
#include <QSqlQuery>
#include <QTableWidget>

using namespace Qt::StringLiterals;

MaintenanceFixture::MaintenanceFixture(TestDatabase::Backend backend)
    : AppFixture(backend)
{
    // The prompt and modal records are cleared after login and activation, so a test sees only the
    // boxes and windows its own steps produce.
    start();
    expectLogin(u"admin"_s, {QString()});
    main()->FormActivate();
    prompt.clear();
    modals.shown.clear();
}

TMainForm *MaintenanceFixture::main()
{
    return app().main.get();
}

QString MaintenanceFixture::backupFolder() const
{
    return QDir(QFileInfo(iniPath()).absolutePath()).filePath(u"BackUp"_s);
}

QString MaintenanceFixture::backupPath(const QString &name) const
{
    return QDir(backupFolder()).filePath(name);
}

QStringList MaintenanceFixture::backupFileNames() const
{
    // Hidden files are included and names come back sorted, so tests can compare the result with a
    // fixed list.
    return QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

namespace {

template<class Form>
void run(ScriptedModals &modals, QAction *command, const std::function<void(Form *)> &script)
{
    // The script is queued before the action fires because the window is modal and the trigger
    // returns only after it closes. A script that leaves the form open has it rejected, so the
    // trigger can return.
    modals.expect([script](QDialog *dialog) {
        auto *form = qobject_cast<Form *>(dialog);
        QVERIFY2(form, qPrintable(dialog->objectName()));
        script(form);
        if (form->isVisible())
            form->reject();
    });
    command->trigger();
    // Nothing pending means the command really showed a modal that took the script.
    QCOMPARE(modals.pending(), 0);
}

} // namespace

void MaintenanceFixture::withBackupWindow(const std::function<void(TBackUpForm *)> &script)
{
    run(modals, main()->Actions->BackUpdata, script);
}

void MaintenanceFixture::withCompressWindow(const std::function<void(TCompressDataForm *)> &script)
{
    run(modals, main()->Actions->Compress, script);
}

void MaintenanceFixture::expectProgress(const std::function<void(TWaitForm *)> &whileRunning)
{
    modals.expect([whileRunning](QDialog *dialog) {
        auto *form = qobject_cast<TWaitForm *>(dialog);
        QVERIFY2(form, qPrintable(dialog->objectName()));
        if (whileRunning)
            whileRunning(form);
        // A dump of a test database takes a second or two; the limit only
        // keeps a hanging tool from hanging the suite.
        QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 120000);
    });
}

QList<QStringList> MaintenanceFixture::listRows(TBackUpForm *form)
{
    QList<QStringList> rows;
    QTableWidget *list = form->ListView1;
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < list->columnCount(); ++c)
            row << list->item(r, c)->text();
        rows << row;
    }
    return rows;
}

void MaintenanceFixture::selectFile(TBackUpForm *form, const QString &name)
{
    QTableWidget *list = form->ListView1;
    list->clearSelection();
    for (int r = 0; r < list->rowCount(); ++r) {
        if (list->item(r, 0)->text() == name) {
            list->selectRow(r);
            return;
        }
    }
    QFAIL(qPrintable(u"no row for "_s + name));
}

QStringList MaintenanceFixture::clientNames()
{
    QStringList names;
    QSqlQuery query = db().admin().exec(u"SELECT \"CoName\" FROM \"ClientData\""_s);
    while (query.next())
        names << query.value(0).toString();
    names.sort();
    return names;
}

void MaintenanceFixture::addClient(const QString &name)
{
    // The ID is the first six characters of the name, so each name needs a distinct start. For
    // example "客户0000" through "客户0299" each give their own six-character ID.
    db().exec(u"INSERT INTO \"ClientData\" (\"ID\", \"CoName\") VALUES (:id, :n)"_s,
              {{u"id"_s, name.left(6)}, {u"n"_s, name}});
}

Message succeeded()
{
    Message box{u"提示"_s, u"数据库维护操作成功！"_s, MessageIcon::Information};
    box.stayOnTop = true;
    return box;
}

Message failed(const QString &why)
{
    Message box{u"提示"_s, u"数据库维护操作失败，请稍候再试！\n"_s + why, MessageIcon::Error};
    box.stayOnTop = true;
    return box;
}

Message restoreQuestion()
{
    return {u"提醒"_s, u"还原客户关系管理系统数据时，将导致现有数据被覆盖，您确定要还原吗？"_s,
            MessageIcon::Question, MessageButton::Yes | MessageButton::No};
}
