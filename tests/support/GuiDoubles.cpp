/*
 * Test doubles for the clock, the shell, the file chooser and modal dialogs. Each one registers
 * itself through the matching install() when it is constructed and installs nullptr when it is
 * destroyed, whatever is installed at that moment, so instances of one kind must not overlap. The
 * shell and the chooser record each request and answer from fields the test fills in.
 * ScriptedModals runs one queued script against each dialog in place of exec().
 */
#include "GuiDoubles.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QTest>

ManualClock::ManualClock(const QDateTime &start)
    : m_now(start)
{
    Clock::install(this);
}

ManualClock::~ManualClock()
{
    Clock::install(nullptr);
}

RecordingShell::RecordingShell()
{
    Shell::install(this);
}

RecordingShell::~RecordingShell()
{
    Shell::install(nullptr);
}

bool RecordingShell::open(const QString &target)
{
    opened << target;
    // Setting succeed to false simulates a failed open, and the target is still recorded in
    // opened.
    return succeed;
}

ScriptedFileChooser::ScriptedFileChooser()
{
    FileChooser::install(this);
}

ScriptedFileChooser::~ScriptedFileChooser()
{
    FileChooser::install(nullptr);
}

QString ScriptedFileChooser::saveFile(QWidget *, const QString &caption, const QString &, const QString &filter)
{
    return next(caption, filter);
}

QString ScriptedFileChooser::openFile(QWidget *, const QString &caption, const QString &filter)
{
    return next(caption, filter);
}

QString ScriptedFileChooser::next(const QString &caption, const QString &filter)
{
    captions << caption;
    filters << filter;
    // Answers are used in call order. Once they run out, the empty string a cancelled chooser
    // gives is returned.
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

ScriptedModals::ScriptedModals()
{
    Modal::install(this);
}

ScriptedModals::~ScriptedModals()
{
    Modal::install(nullptr);
}

int ScriptedModals::run(QDialog *dialog)
{
    // Unnamed dialogs are recorded by class name, so a test can still tell which dialogs appeared
    // and in what order.
    shown << (dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                             : dialog->objectName());
    // A dialog the script leaves alone, or one shown after the queue has run out, counts as
    // rejected.
    dialog->setResult(QDialog::Rejected);
    // A dialog closed by done() while not in exec() only hides; so does ours.
    dialog->show();
    // The dialog is shown and its events are processed before the script runs, so its widgets
    // exist and are laid out when the script touches them.
    QApplication::processEvents();
    if (!m_scripts.isEmpty()) {
        const Script script = m_scripts.takeFirst();
        script(dialog);
    }
    // Like a return from exec(), the dialog is never left visible, even if the script did not
    // close it.
    if (dialog->isVisible())
        dialog->hide();
    QApplication::processEvents();
    return dialog->result();
}

QString saveSnapshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("CRM_SNAPSHOT_DIR");
    // Snapshots are off unless CRM_SNAPSHOT_DIR is set. An empty path tells the caller nothing was
    // written.
    if (folder.isEmpty())
        return QString();
    QDir().mkpath(folder);
    widget->show();
    // Layouts settle in rounds (a scroll area resizes its contents after they asked).
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    return path;
}
