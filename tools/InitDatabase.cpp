#include "InitDatabase.h"

#include "DataLink.h"
#include "Error.h"
#include "PostgresTarget.h"
#include "Schema.h"
#include "SqliteTarget.h"
#include "UsageError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <optional>

namespace initdb {

namespace {

// The absolute path with the folder's symbolic links resolved, so that two
// spellings of one folder compare equal.
QString resolvedPath(const QString &file)
{
    const QFileInfo info(file);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

// The data-link file to write. Checked when made, before any database work;
// it keeps what stood there before, so that a failure after the file was
// written can put the old one back.
class DataLinkOutput
{
public:
    explicit DataLinkOutput(const InitOptions &options)
        : m_file(options.udlFile)
    {
        const QFileInfo folder(m_file.absolutePath());
        if (!folder.exists())
            throw data::Error(
                QStringLiteral("数据连接文件的文件夹“%1”不存在。").arg(folder.absoluteFilePath()));
        if (!folder.isDir())
            throw data::Error(QStringLiteral("数据连接文件的上级“%1”不是文件夹。")
                                  .arg(folder.absoluteFilePath()));
        if (m_file.isDir())
            throw data::Error(
                QStringLiteral("数据连接文件“%1”是一个文件夹。").arg(m_file.absoluteFilePath()));
        if (m_file.exists() && !options.force)
            throw data::Error(
                QStringLiteral("数据连接文件“%1”已存在，未作改动；要替换它，请加 --force。")
                    .arg(m_file.absoluteFilePath()));
        // The file is written through a scratch file beside it, as here.
        QTemporaryFile probe(m_file.absoluteFilePath() + QStringLiteral(".XXXXXX"));
        if (!probe.open())
            throw data::Error(QStringLiteral("无法在文件夹“%1”中写数据连接文件：%2")
                                  .arg(folder.absoluteFilePath(), probe.errorString()));
        if (m_file.exists()) {
            QFile old(m_file.absoluteFilePath());
            if (!old.open(QIODevice::ReadOnly))
                throw data::Error(QStringLiteral("无法读取已有的数据连接文件“%1”：%2")
                                      .arg(m_file.absoluteFilePath(), old.errorString()));
            m_old = old.readAll();
            m_oldPermissions = old.permissions();
        }
    }

    QString path() const { return m_file.absoluteFilePath(); }

    void write(const data::DataLink &link)
    {
        link.writeFile(m_file.absoluteFilePath());
        m_written = true;
    }

    // Puts back what stood there before; the reason when that fails.
    std::optional<QString> undo()
    {
        if (!m_written)
            return std::nullopt;
        if (!m_old) {
            QFile file(m_file.absoluteFilePath());
            if (file.remove())
                return std::nullopt;
            return file.errorString();
        }
        QSaveFile file(m_file.absoluteFilePath());
        if (file.open(QIODevice::WriteOnly) && file.setPermissions(m_oldPermissions) &&
            file.write(*m_old) == m_old->size() && file.commit())
            return std::nullopt;
        return file.errorString();
    }

private:
    QFileInfo m_file;
    std::optional<QByteArray> m_old;
    QFileDevice::Permissions m_oldPermissions;
    bool m_written = false;
};

} // namespace

QString sqliteDataSource(const QString &databaseFile, const QString &udlFile)
{
    const QString database = resolvedPath(databaseFile);
    const QString folder = QFileInfo(resolvedPath(udlFile)).absolutePath();
    const QString relative = QDir(folder).relativeFilePath(database);
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")))
        return database;
    return relative;
}

QString targetDescription(const InitOptions &options)
{
    if (!options.postgres)
        return QStringLiteral("SQLite 数据库“%1”")
            .arg(QFileInfo(options.sqliteFile).absoluteFilePath());
    const data::DataLink &link = *options.postgres;
    return QStringLiteral("PostgreSQL 数据库“%1”（%2%3）")
        .arg(link.initialCatalog, link.dataSource,
             link.port.isEmpty() ? QString() : QLatin1Char(':') + link.port);
}

QString initDatabase(const InitOptions &options)
{
    // Every output is checked before the work, which may take minutes.
    if (!options.postgres) {
        if (resolvedPath(options.sqliteFile) == resolvedPath(options.udlFile))
            throw UsageError(QStringLiteral("数据库文件和数据连接文件不能是同一个文件。"));
        checkSqliteTarget(options);
    }
    DataLinkOutput udl(options);

    data::DataLink link;
    std::unique_ptr<PendingDatabase> database;
    if (options.postgres) {
        database = buildPostgresTables(options);
        link = *options.postgres;
    } else {
        database = buildSqliteDatabase(options);
        link.provider = QStringLiteral("SQLite");
        link.dataSource = sqliteDataSource(options.sqliteFile, options.udlFile);
    }
    // The data-link file before the database: its old content can be put back,
    // while a database once replaced cannot.
    udl.write(link);
    try {
        database->commit();
    } catch (const data::Error &error) {
        const std::optional<QString> notRestored = udl.undo();
        if (!notRestored)
            throw;
        throw data::Error(QStringLiteral("%1；数据连接文件“%2”已改写，未能恢复原样：%3")
                              .arg(error.message(), udl.path(), *notRestored));
    }

    QString written = QStringLiteral("数据连接文件“%1”").arg(udl.path());
    if (!link.password.isEmpty())
        written += QStringLiteral("（含明文密码，仅所有者可读写；密码最好放在 ~/.pgpass 中，"
                                  "不写进 --postgres 和数据连接文件）");
    return QStringLiteral("已创建 %1：%2 张表，写入 %3 行（%4）；%5。")
        .arg(targetDescription(options))
        .arg(data::Schema::tables().size())
        .arg(database->counts.total())
        .arg(database->counts.text(), written);
}

} // namespace initdb
