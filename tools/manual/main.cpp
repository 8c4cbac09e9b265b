// Builds the user manual: Markdown pages, one per window, into one PDF with
// each page starting on a new sheet. Run at build time, without a display.
//
//   lumora-manual-pdf OUTPUT.pdf PAGE.md...
//
// Pictures are found relative to the page that names them and scaled down to
// the width of the sheet.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "lumora-manual-pdf: %s\n", message.toUtf8().constData());
    return 1;
}

// Pictures name files relative to their page; the document knows only one
// base, so each picture's name is made absolute as its page is added.
void absolutePictures(QTextDocument &document, int from, const QString &folder, qreal maxWidth)
{
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!image.isValid())
                continue;
            const QString file = QFileInfo(QDir(folder), image.name()).absoluteFilePath();
            const QImage picture(file);
            if (picture.isNull())
                throw QStringLiteral("picture %1 cannot be read").arg(file);
            image.setName(QUrl::fromLocalFile(file).toString());
            document.addResource(QTextDocument::ImageResource, QUrl(image.name()), picture);
            image.setWidth(std::min<qreal>(picture.width(), maxWidth));
            image.setHeight(picture.height() * image.width() / picture.width());
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

// Markdown tables come without room around the text of their cells.
void paddedTables(QTextDocument &document)
{
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            QTextTableFormat format = table->format();
            format.setCellPadding(3);
            format.setCellSpacing(0);
            format.setBorderCollapse(true);
            table->setFormat(format);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 3)
        return fail(QStringLiteral("usage: lumora-manual-pdf OUTPUT.pdf PAGE.md..."));

    QPdfWriter writer(arguments.at(1));
    writer.setTitle(QStringLiteral("Lumora客户关系管理系统 用户手册"));
    writer.setCreator(QStringLiteral("lumora-manual-pdf"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
    writer.setResolution(96);

    QTextDocument document;
    // Its PDF text reads back as the characters written; a font whose glyphs
    // stand for the Kangxi radicals too would turn 户 into ⼾ when searched or copied.
    QFont font(QStringLiteral("AR PL UMing CN"));
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
    document.setPageSize(page.size());

    QTextCursor cursor(&document);
    try {
        for (qsizetype i = 2; i < arguments.size(); ++i) {
            QFile file(arguments.at(i));
            if (!file.open(QIODevice::ReadOnly))
                throw QStringLiteral("%1: %2").arg(arguments.at(i), file.errorString());
            const QString markdown = QString::fromUtf8(file.readAll());
            cursor.movePosition(QTextCursor::End);
            const int start = cursor.position();
            if (i > 2) {
                QTextBlockFormat breakBefore;
                breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.insertBlock(breakBefore);
            }
            cursor.insertMarkdown(markdown);
            absolutePictures(document, start, QFileInfo(file).absolutePath(), page.width() - 8);
        }
    } catch (const QString &message) {
        return fail(message);
    }
    paddedTables(document);
    document.print(&writer);
    return 0;
}
