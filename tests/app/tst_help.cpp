#include "AppFixture.h"
#include "Main.h"
#include "MainCommands.h"
#include "TestMain.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Standard output of a poppler tool run on `pdf`; empty when it failed.
QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The help command opens the manual built with the program, found from the
// program's own folder: the working directory holds no copy.
class TestHelp : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;

private slots:
    void init() { m_app = std::make_unique<AppFixture>(TestDatabase::Backend::Sqlite); }
    void cleanup() { m_app.reset(); }

    void helpOpensTheBuiltManual()
    {
        m_app->start();
        QVERIFY(!QFileInfo::exists(u"Help.pdf"_s));
        m_app->app().main->Actions->Help->trigger();
        QCOMPARE(m_app->shell.opened.size(), 1);
        QCOMPARE(m_app->prompt.count(), 0);
        const QString pdf = m_app->shell.opened.first();
        QVERIFY2(QFileInfo(pdf).isFile(), qPrintable(pdf));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");

        const QString info = popplerOutput(u"pdfinfo"_s, {pdf});
        const QRegularExpressionMatch pages = QRegularExpression(u"^Pages:\\s+(\\d+)$"_s,
                                                                 QRegularExpression::MultilineOption).match(info);
        QVERIFY2(pages.hasMatch(), qPrintable(info));
        QVERIFY2(pages.captured(1).toInt() > 1, qPrintable(pages.captured(1)));

        // The text is there as text, in Chinese, page by page of the windows.
        const QString text = popplerOutput(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        for (const QString &expected : {u"用户手册"_s, u"主窗口"_s, u"客户列表"_s, u"备份数据"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected));
    }
};

LUMORA_TEST_CLASS(TestHelp)

#include "tst_help.moc"
