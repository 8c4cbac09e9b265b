/*
 * Runs an external tool to its end and turns a failed run into one readable line.
 */
#include "ProgramRunner.h"

#include <QFileInfo>
#include <QProcess>

namespace maintenance {

QString ProgramRun::failureLine(const QString &program) const
{
    const QString name = QFileInfo(program).fileName();
    // Precedence: start error, then the first line naming an error, the first non-empty line, a
    // crash, and last the exit code.
    if (!started)
        return QStringLiteral("无法启动 %1：%2").arg(name, startError);
    const QStringList lines =
        QString::fromLocal8Bit(errorOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Tools print warnings before the error that ended them.
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("error"), Qt::CaseInsensitive) ||
            line.contains(QLatin1String("错误")))
            return line.trimmed();
    }
    if (!lines.isEmpty())
        return lines.first().trimmed();
    if (crashed)
        return QStringLiteral("%1 意外终止。").arg(name);
    return QStringLiteral("%1 以退出码 %2 结束。").arg(name).arg(exitCode);
}

ProgramRun runProgram(const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &environment)
{
    ProgramRun run;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    // Standard input is the null device, so a tool that asks for input reads end of file instead
    // of waiting forever.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // No time limit; a failed start returns with started false and the reason.
    if (!process.waitForStarted(-1)) {
        run.startError = process.errorString();
        return run;
    }
    run.started = true;
    process.waitForFinished(-1);
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    // Both channels are read only after the end, from QProcess's buffers.
    run.output = process.readAllStandardOutput();
    run.errorOutput = process.readAllStandardError();
    return run;
}

} // namespace maintenance
