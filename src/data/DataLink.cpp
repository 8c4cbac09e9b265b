#include "DataLink.h"

#include "Error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace data {

namespace {

// Control characters that no text file holds: all but tab, line and page breaks.
bool isForeignControl(char16_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\v' && c != u'\f';
}

bool hasForeignControls(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return isForeignControl(c.unicode()); });
}

// On raw UTF-8: its multi-byte sequences never hold a byte below 0x80.
bool hasForeignControls(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return isForeignControl(static_cast<unsigned char>(c)); });
}

// Strict decoding: an empty result when the bytes are not valid in the encoding.
std::optional<QString> decodeStrictly(QStringDecoder::Encoding encoding, QByteArrayView bytes)
{
    // The decoder keeps a last odd byte for a next call and reports nothing.
    if (encoding != QStringDecoder::Utf8 && bytes.size() % 2 != 0)
        return std::nullopt;
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// UTF-16 saved without its byte-order mark: the high byte of every Latin
// letter is zero, so many zeros stand at odd offsets (little-endian) or at
// even ones (big-endian), and the text read that way has no stray controls.
bool looksLikeUtf16WithoutMark(const QByteArray &bytes)
{
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == 0)
            ++(i % 2 == 0 ? evenZeros : oddZeros);
    }
    const bool littleEndian = oddZeros > evenZeros;
    if (std::max(evenZeros, oddZeros) * 4 < bytes.size() / 2)
        return false;
    const auto text =
        decodeStrictly(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, bytes);
    return text && !hasForeignControls(*text);
}

QString decode(const QByteArray &bytes, const QString &path)
{
    const auto notText = [&] {
        return Error(QStringLiteral("数据连接文件“%1”不是文本文件。").arg(path));
    };
    std::optional<QString> text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        text = decodeStrictly(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                           : QStringDecoder::Utf16BE,
                              QByteArrayView(bytes).sliced(2));
        if (!text)
            throw Error(QStringLiteral("数据连接文件“%1”不是有效的 UTF-16 文本。").arg(path));
    } else {
        const QByteArrayView body = bytes.startsWith("\xEF\xBB\xBF")
                                        ? QByteArrayView(bytes).sliced(3)
                                        : QByteArrayView(bytes);
        if (body.contains('\0')) {
            if (looksLikeUtf16WithoutMark(bytes))
                throw Error(QStringLiteral("数据连接文件“%1”是不带字节顺序标记的 UTF-16 文本，"
                                           "请另存为 UTF-8 或带字节顺序标记的 UTF-16。")
                                .arg(path));
            throw notText();
        }
        // A binary file is seldom valid UTF-8 either; "not text" tells more.
        if (hasForeignControls(body))
            throw notText();
        text = decodeStrictly(QStringDecoder::Utf8, body);
        if (!text)
            throw Error(QStringLiteral("数据连接文件“%1”不是有效的 UTF-8 文本（也许是用 GBK "
                                       "等其他编码保存的），请另存为 UTF-8。")
                            .arg(path));
    }
    if (hasForeignControls(*text))
        throw notText();
    return *text;
}

bool isProviderKnown(const QString &provider)
{
    return provider.contains(QLatin1String("SQLite"))
        || provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0;
}

} // namespace

DataLink DataLink::readFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw Error(QStringLiteral("找不到数据连接文件“%1”，无法连接数据库。")
                        .arg(QFileInfo(path).absoluteFilePath()));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法读取数据连接文件“%1”：%2").arg(path, file.errorString()));

    const QString text = decode(file.readAll(), path);
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))
            || line.compare(QLatin1String("[oledb]"), Qt::CaseInsensitive) == 0)
            continue;
        DataLink link = parse(line);
        if (link.provider.isEmpty())
            throw Error(QStringLiteral("数据连接文件“%1”没有指定数据提供程序（Provider）。").arg(path));
        if (!isProviderKnown(link.provider))
            throw Error(QStringLiteral("数据连接文件“%1”中的数据提供程序“%2”无法识别，"
                                       "请使用 SQLite 或 PostgreSQL。")
                            .arg(path, link.provider));
        return link;
    }
    throw Error(QStringLiteral("数据连接文件“%1”中没有连接字符串。").arg(path));
}

DataLink DataLink::parse(const QString &connectionString)
{
    DataLink link;
    link.connectionString = connectionString;
    for (const QString &pair : connectionString.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = pair.left(eq).trimmed();
        QString value = pair.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        const auto is = [&](const char *name) {
            return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        };
        if (is("Provider"))
            link.provider = value;
        else if (is("Data Source"))
            link.dataSource = value;
        else if (is("Port"))
            link.port = value;
        else if (is("Initial Catalog"))
            link.initialCatalog = value;
        else if (is("User ID"))
            link.userId = value;
        else if (is("Password"))
            link.password = value;
        else if (is("Mode"))
            link.mode = value;
    }
    return link;
}

bool DataLink::isFileDatabase() const
{
    return provider.contains(QLatin1String("SQLite"));
}

DatabaseKind DataLink::kind() const
{
    return isFileDatabase() ? DatabaseKind::Sqlite : DatabaseKind::Postgres;
}

QString DataLink::toConnectionString() const
{
    QStringList pairs;
    const auto add = [&](const char *key, const QString &value) {
        if (!value.isEmpty())
            pairs << QLatin1String(key) + QLatin1Char('=') + value;
    };
    add("Provider", provider);
    add("Data Source", dataSource);
    add("Port", port);
    add("Initial Catalog", initialCatalog);
    add("User ID", userId);
    add("Password", password);
    add("Mode", mode);
    return pairs.join(QLatin1Char(';'));
}

void DataLink::writeFile(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("无法写入数据连接文件“%1”：%2").arg(path, file.errorString()));
    // A password in the file is for its owner only. Set before anything is
    // written: the new file would otherwise keep the old one's permissions or
    // get the umask's, readable by every local user as a rule.
    if (!password.isEmpty()
        && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw Error(QStringLiteral("无法把数据连接文件“%1”设为仅所有者可读写：%2")
                        .arg(path, file.errorString()));
    const QByteArray content = "[oledb]\n; Everything after this line is an OLE DB initstring\n"
                             + toConnectionString().toUtf8() + '\n';
    file.write(content);
    if (!file.commit())
        throw Error(QStringLiteral("无法写入数据连接文件“%1”：%2").arg(path, file.errorString()));
}

} // namespace data
