/*
 * Sets up and tears down the program's global surroundings for one test: the login session, a
 * temporary program folder that holds CRM.ini, and the working directory, all restored by the
 * destructor after the Startup's windows are gone. start() creates the windows and data module;
 * expectLogin and expectCancelledLogin queue scripts on modals that drive the next login dialog,
 * and logRows reads the Log table back for checks.
 */
#include "AppFixture.h"

#include "ChangePassword.h"
#include "Load.h"
#include "LoginSession.h"
#include "ProgramFolder.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

// Resets the global session before anything reads it, then points the program folder to the
// temporary directory and enters the database's folder, keeping the old directory to restore.
AppFixture::AppFixture(TestDatabase::Backend backend)
    : m_db(std::make_unique<TestDatabase>(backend))
    , m_previousDirectory(QDir::currentPath())
{
    LoginSession = LoginSessionState();
    ProgramFolder::setPath(m_programFolder.path());
    QDir::setCurrent(m_db->workingDirectory());
}

AppFixture::~AppFixture()
{
    // The windows are destroyed first, while the test's folder and working directory are still
    // current; only then are the paths and session put back.
    m_startup.reset();
    QDir::setCurrent(m_previousDirectory);
    ProgramFolder::setPath(QString());
    LoginSession = LoginSessionState();
}

void AppFixture::start()
{
    m_startup.createAll(false);
    // The seeded "admin" has no password: most tests log in as admin and
    // script the dialogs that follow, so the question is theirs to turn on.
    m_startup.password->askAfterLogin = false;
}

QString AppFixture::iniPath() const
{
    return QDir(m_programFolder.path()).filePath(QStringLiteral("CRM.ini"));
}

void AppFixture::addUser(const QString &name, const QString &password, bool allRights)
{
    // One parameter :r fills all six right columns, so a user gets every right or none; the
    // password is stored exactly as passed.
    m_db->exec(QStringLiteral("INSERT INTO \"用户\" (\"用户名\", \"密码\", \"用户类型\", \"权限管理\", \"修改密码\", "
                              "\"打印报表\", \"导出数据\", \"备份还原\", \"查看日志\") VALUES (:n, :p, '普通用户', "
                              ":r, :r, :r, :r, :r, :r)"),
               {{QStringLiteral("n"), name}, {QStringLiteral("p"), password}, {QStringLiteral("r"), allRights}});
}

void AppFixture::expectLogin(const QString &user, const QStringList &passwords, std::function<void()> whileOpen)
{
    // The script captures copies of its arguments because it runs later, when the dialog opens.
    modals.expect([user, passwords, whileOpen](QDialog *dialog) {
        auto *login = qobject_cast<TLoadForm *>(dialog);
        QVERIFY(login);
        if (whileOpen)
            whileOpen();
        // QVERIFY2 fails with the name when the user is not offered.
        const int index = login->cbbUserName->findText(user);
        QVERIFY2(index >= 0, qPrintable(user));
        login->cbbUserName->setCurrentIndex(index);
        // Passwords are typed in order until the dialog closes; e.g. {"x", "Secret9"} types x,
        // draws the wrong-password box, then types Secret9, and any later entry is never typed.
        for (const QString &password : passwords) {
            if (!login->isVisible())
                break;
            login->edtUserPass->setText(password);
            QTest::mouseClick(login->btnYES, Qt::LeftButton);
        }
    });
}

void AppFixture::expectCancelledLogin()
{
    modals.expect([](QDialog *dialog) {
        auto *login = qobject_cast<TLoadForm *>(dialog);
        QVERIFY(login);
        QTest::mouseClick(login->btnNO, Qt::LeftButton);
    });
}

// Reads Log in Degree order, converting both dates through the dialect so every backend yields a
// QDateTime; the tests check an unset OutDate as an invalid one.
QList<LogRow> logRows(TestDatabase &db)
{
    QList<LogRow> rows;
    QSqlQuery query = db.admin().exec(QStringLiteral("SELECT \"UserName\", \"LoadDate\", \"OutDate\" FROM \"Log\" "
                                                     "ORDER BY \"Degree\""));
    while (query.next()) {
        const auto when = [&](int column) {
            return data::Dialect::fromDatabase(query.value(column), data::ColumnType::DateTime).toDateTime();
        };
        // The name is trimmed so a padded column value still compares equal.
        rows.append({query.value(0).toString().trimmed(), when(1), when(2)});
    }
    return rows;
}
