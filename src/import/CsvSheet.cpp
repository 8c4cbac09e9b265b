#include "CsvParser.h"
#include "SheetReader.h"
#include "TextPieces.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

namespace {

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// A CSV file read through its decoder a piece at a time: a quoted line break
// or a character cut by a read goes on in the next piece.
class CsvSheetReader final : public SheetReader
{
public:
    CsvSheetReader(const QString &path, TextEncoding encoding)
        : m_file(path)
        , m_name(QFileInfo(path).fileName())
    {
        if (!m_file.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("无法打开文件“%1”：%2").arg(m_name, m_file.errorString()));
            return;
        }
        const bool bom = m_file.peek(kByteOrderMark.size()) == kByteOrderMark;
        const qint64 textStart = bom ? kByteOrderMark.size() : 0;
        // Text files hold no NUL bytes; a workbook of the old format, a
        // picture or a zip does. Told before any row, as is a text that is
        // no UTF-8 when asked to detect.
        bool utf8 = true;
        if (!scan(textStart, utf8))
            return;
        if (encoding == TextEncoding::Detect)
            encoding = bom || utf8 ? TextEncoding::Utf8 : TextEncoding::Gb18030;
        m_encoding = encoding;
        m_decoder = QStringDecoder(encoding == TextEncoding::Utf8 ? "UTF-8" : "GB18030",
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        m_file.seek(textStart);
        m_pieces.emplace(m_file);
    }

protected:
    bool readRow(QStringList &row) override
    {
        while (m_nextRow == m_rows.size()) {
            if (!m_pieces)
                return false;
            if (!parseMore())
                return false;
        }
        row = std::move(m_rows[m_nextRow++]);
        return true;
    }

    QString nothingInIt() const override { return QStringLiteral("文件“%1”中没有任何内容。").arg(m_name); }

private:
    bool scan(qint64 from, bool &utf8)
    {
        m_file.seek(from);
        TextPieces pieces(m_file);
        QByteArray piece;
        while (pieces.next(piece)) {
            if (piece.contains('\0'))
                return fail(QStringLiteral("文件“%1”不是电子表格：请选择 Excel 工作簿（.xlsx）或 CSV 文本文件。").arg(m_name));
            utf8 = utf8 && piece.isValidUtf8();
        }
        return !pieces.failed() || readFailed();
    }

    // Decodes and parses the next piece; false when there is none or it
    // cannot be decoded.
    bool parseMore()
    {
        QByteArray piece;
        if (m_pieces->next(piece)) {
            const QString text = m_decoder(piece);
            if (m_decoder.hasError())
                return fail(QStringLiteral("文件“%1”不是有效的 %2 文本，请选择其他编码。")
                                .arg(m_name, m_encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8")
                                                                                : QStringLiteral("GB18030")));
            m_parser.feed(text);
        } else {
            if (m_pieces->failed())
                return readFailed();
            m_parser.finish();
            m_pieces.reset();
        }
        m_rows = m_parser.takeRows();
        m_nextRow = 0;
        return true;
    }

    bool readFailed() { return fail(QStringLiteral("无法读取文件“%1”：%2").arg(m_name, m_file.errorString())); }

    QFile m_file;
    QString m_name;
    QStringDecoder m_decoder;
    std::optional<TextPieces> m_pieces; // none before the file is opened and after its end
    CsvParser m_parser;
    QList<QStringList> m_rows; // parsed from the last piece
    qsizetype m_nextRow = 0;
};

} // namespace

std::unique_ptr<SheetReader> openCsvSheet(const QString &path, TextEncoding encoding)
{
    return std::make_unique<CsvSheetReader>(path, encoding);
}
