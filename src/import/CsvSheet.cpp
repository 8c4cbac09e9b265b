#include "SheetFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

namespace {

std::optional<QString> decode(const char *encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QList<QStringList> parseCsvText(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool pending = false; // a row has begun
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c != QLatin1Char('"')) {
                field += c;
            } else if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
            pending = true;
        } else if (c == QLatin1Char(',')) {
            row << std::exchange(field, QString());
            pending = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            row << std::exchange(field, QString());
            rows << std::exchange(row, QStringList());
            pending = false;
        } else {
            field += c;
            pending = true;
        }
    }
    if (pending || !field.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

SheetFile readCsvFile(const QString &path, TextEncoding encoding)
{
    SheetFile file;
    const QString name = QFileInfo(path).fileName();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        file.error = QStringLiteral("无法打开文件“%1”：%2").arg(name, in.errorString());
        return file;
    }
    QByteArray bytes = in.readAll();
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (bom)
        bytes.remove(0, 3);
    // Text files hold no NUL bytes; a workbook of the old format, a picture
    // or a zip does.
    if (bytes.contains('\0')) {
        file.error = QStringLiteral("文件“%1”不是电子表格：请选择 Excel 工作簿（.xlsx）或 CSV 文本文件。").arg(name);
        return file;
    }
    if (encoding == TextEncoding::Detect)
        encoding = bom || decode("UTF-8", bytes) ? TextEncoding::Utf8 : TextEncoding::Gb18030;
    const std::optional<QString> text = decode(encoding == TextEncoding::Utf8 ? "UTF-8" : "GB18030", bytes);
    if (!text) {
        file.error = QStringLiteral("文件“%1”不是有效的 %2 文本，请选择其他编码。")
                         .arg(name, encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GB18030"));
        return file;
    }
    file.encoding = encoding;
    file.rows = parseCsvText(*text);
    if (file.rows.isEmpty())
        file.error = QStringLiteral("文件“%1”中没有任何内容。").arg(name);
    return file;
}
