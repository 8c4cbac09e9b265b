/*
 * SheetReader::next() wraps each format's readRow() and keeps the error state that every reader
 * shares. openSheet() picks the reader by the file, and UnreadableSheet stands for a file rejected
 * before any format reader opens it.
 */
#include "SheetReader.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A file that could not be opened as a sheet at all.
class UnreadableSheet final : public SheetReader
{
public:
    explicit UnreadableSheet(const QString &error) { fail(error); }

protected:
    bool readRow(QStringList &) override { return false; }
    QString nothingInIt() const override { return {}; }
};

} // namespace

bool SheetReader::next(QStringList &row)
{
    // Once an error is set, every later call returns false.
    if (!m_error.isEmpty())
        return false;
    if (readRow(row)) {
        m_gaveRows = true;
        return true;
    }
    // A sheet that ends cleanly without giving a single row takes its reader's nothingInIt() text
    // as its error.
    if (m_error.isEmpty() && !m_gaveRows)
        m_error = nothingInIt();
    return false;
}

bool SheetReader::fail(const QString &error)
{
    m_error = error;
    return false;
}

std::unique_ptr<SheetReader> openSheet(const SheetSource &source)
{
    const QFileInfo info(source.path);
    if (!info.exists())
        return std::make_unique<UnreadableSheet>(
            QStringLiteral("文件“%1”不存在。").arg(QDir::toNativeSeparators(source.path)));
    if (info.size() == 0)
        return std::make_unique<UnreadableSheet>(QStringLiteral("文件“%1”是空的。").arg(info.fileName()));
    // Any other suffix, .txt included, goes to the CSV reader.
    if (info.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return openXlsxSheet(source.path, source.options.sheet);
    return openCsvSheet(source.path, source.options.encoding);
}
