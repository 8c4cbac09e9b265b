#include "Dataset.h"
#include "SeedData.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "UserAccounts.h"

#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using data::Dataset;

namespace {

const QString kLastAdminChanged = u"系统要求必须有一个“系统管理员”！修改操作被拒绝！"_s;
const QString kLastAdminDeleted = u"系统要求必须有一个“系统管理员”！删除操作被拒绝！"_s;

// The users table as a workstation reads it, with the rules on its writes.
std::unique_ptr<Dataset> openUsers(data::Connection &connection)
{
    auto users = std::make_unique<Dataset>(&connection, u"users"_s);
    users->setCommandText(u"select * from \"用户\""_s);
    users->open();
    data::enforceUserRules(*users);
    return users;
}

// Demotes (or deletes) `name`; the refusal's text, or empty when it was written.
QString demoteOrDelete(Dataset &users, const QString &name, bool demote)
{
    if (!users.locate(u"用户名"_s, name))
        return u"no such user"_s;
    try {
        if (demote) {
            users.edit();
            users.fieldByName(u"用户类型"_s).setValue(u"普通用户"_s);
            users.post();
        } else {
            data::deleteUser(users);
        }
    } catch (const data::UserRefused &refused) {
        users.cancel();
        return refused.box().text;
    }
    return QString();
}

} // namespace

// The administrator rule between workstations: each counts the others inside
// its own write, so two of them cannot take away the last two administrators.
class TestUserRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    int administrators()
    {
        return m_db->scalar(u"SELECT COUNT(*) FROM \"用户\" WHERE \"用户类型\" = '系统管理员'"_s)
            .toInt();
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        LUMORA_INIT_BACKEND(backend);
        m_db = std::make_unique<TestDatabase>(backend);
        // A second administrator with every right, beside the seeded "admin".
        m_db->exec(
            u"INSERT INTO \"用户\" (\"用户名\", \"用户类型\", \"权限管理\", \"修改密码\", "
            u"\"打印报表\", "
            u"\"导出数据\", \"备份还原\", \"查看日志\") VALUES ('李四', '系统管理员', :y, :y, :y, :y, :y, :y)"_s,
            {{u"y"_s, true}});
    }
    void cleanup() { m_db.reset(); }

    // Both workstations read the table while it held two administrators.
    void twoWorkstationsTakeOneAdministratorEach_data()
    {
        QTest::addColumn<bool>("firstDemotes");
        QTest::addColumn<bool>("secondDemotes");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("demote, demote") << true << true << kLastAdminChanged;
        QTest::newRow("delete, demote") << false << true << kLastAdminChanged;
        QTest::newRow("demote, delete") << true << false << kLastAdminDeleted;
        QTest::newRow("delete, delete") << false << false << kLastAdminDeleted;
    }
    void twoWorkstationsTakeOneAdministratorEach()
    {
        QFETCH(bool, firstDemotes);
        QFETCH(bool, secondDemotes);
        QFETCH(QString, refusal);
        auto one = m_db->connect();
        auto two = m_db->connect();
        auto first = openUsers(*one);
        auto second = openUsers(*two);
        QCOMPARE(demoteOrDelete(*first, u"admin"_s, firstDemotes), QString());
        QCOMPARE(demoteOrDelete(*second, u"李四"_s, secondDemotes), refusal);
        QCOMPARE(administrators(), 1);
        QCOMPARE(m_db->scalar(u"SELECT \"用户类型\" FROM \"用户\" WHERE \"用户名\" = '李四'"_s)
                     .toString(),
                 u"系统管理员"_s);
    }

    // The second write starts while the first is still open: it waits for the
    // first to end and then counts what the first left.
    void overlappingWritesWaitForEachOther()
    {
        if (m_db->backend() != TestDatabase::Backend::Postgres)
            QSKIP("SQLite lets one write transaction in at a time by itself (BEGIN IMMEDIATE)");
        auto one = m_db->connect();
        auto first = openUsers(*one);
        QVERIFY(first->locate(u"用户名"_s, u"admin"_s));
        first->edit();
        first->fieldByName(u"用户类型"_s).setValue(u"普通用户"_s);

        std::optional<data::Transaction> held(std::in_place, *one);
        first->post(); // written and checked, not yet committed

        std::atomic<bool> done{false};
        QString refusal = u"not run"_s;
        TestDatabase &db = *m_db;
        std::thread secondWorkstation([&] {
            // A connection belongs to the thread that opens it.
            auto two = db.connect();
            auto second = openUsers(*two);
            try {
                refusal = demoteOrDelete(*second, u"李四"_s, true);
            } catch (const std::exception &error) {
                refusal = QString::fromUtf8(error.what());
            }
            second.reset();
            done = true;
        });
        bool waited = false;
        for (int i = 0; i < 2000 && !done && !waited; ++i) {
            waited =
                m_db->scalar(
                        u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                        u"AND wait_event_type = 'Lock'"_s)
                    .toInt() > 0;
            if (!waited)
                QThread::msleep(5);
        }
        held->commit();
        held.reset();
        secondWorkstation.join();

        QVERIFY2(waited, "the second write went ahead while the first was open");
        QCOMPARE(refusal, kLastAdminChanged);
        QCOMPARE(administrators(), 1);
    }
};

LUMORA_TEST_CLASS(TestUserRules)

#include "tst_userrules.moc"
