#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Starts an external program with an argument list (never through a shell)
// and waits for it without a time limit, on the calling thread.
namespace maintenance {

struct ProgramRun
{
    bool started = false;
    bool crashed = false; // ended by a signal (a file-size limit, for one)
    int exitCode = -1;
    QString startError;
    QByteArray output;
    QByteArray errorOutput;

    bool succeeded() const { return started && !crashed && exitCode == 0; }
    // What went wrong in one line: the tool's first error line, or how it ended.
    QString failureLine(const QString &program) const;
};

ProgramRun
runProgram(const QString &program, const QStringList &arguments,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace maintenance
