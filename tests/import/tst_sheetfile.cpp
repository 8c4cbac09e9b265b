/*
 * Tests the spreadsheet reading layer. readSheetFile takes a path and optional {sheet index,
 * TextEncoding} options, and returns a SheetFile with rows, sheet names, the encoding it used, a
 * row count and a message for the user that is empty on success. CSV cases use CsvParser, which
 * takes text through feed, hands out finished rows through takeRows and is ended with finish. They
 * also use TextPieces, which reads a device in blocks and yields byte pieces that end on whole
 * characters. Workbooks are built either by SpreadsheetWriter or by writeHandMadeXlsx from raw
 * sheet XML, shared strings and styles. One test reads rows one at a time through openSheet's
 * SheetReader.
 */
#include "CsvParser.h"
#include "SheetFile.h"
#include "SpreadsheetWriter.h"
#include "TestMain.h"
#include "TextPieces.h"
#include "XlsxParts.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QStringList>;

// Encodes text under a codec name. The tests pass only UTF-8 and GB18030.
QByteArray encoded(const QString &text, const QByteArray &encoding)
{
    return QStringEncoder(encoding.constData()).encode(text);
}

} // namespace

// Reading spreadsheets as rows of text: CSV in the encodings Excel writes,
// .xlsx from the program's own writer and hand-made workbooks with what other
// programs put in them, and files that are none.
class TestSheetFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // An open that fails or a short write aborts the whole run, because every later comparison
    // depends on the exact bytes.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void csvEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("used");
        // The same two rows in every case, with CRLF line ends unless a row changes them.
        const QString text = u"公司名称,联系人\r\n北京华信,王伟\r\n"_s;
        const QByteArray utf8 = text.toUtf8();
        const QByteArray gb = QStringEncoder("GB18030").encode(text);
        // Makes sure the GB18030 bytes differ from the UTF-8 bytes, so the detect rows really test
        // detection.
        QVERIFY(gb != utf8 && !gb.isEmpty());
        // chosen is the encoding the caller asks for, and used is the one the reader reports.
        // Detect must settle on UTF-8 with or without a byte-order mark, and on GB18030 for the GB
        // bytes.
        const int detect = int(TextEncoding::Detect), u = int(TextEncoding::Utf8), g = int(TextEncoding::Gb18030);
        // The mark must not reach the first heading.
        QTest::addRow("UTF-8 with byte-order mark") << "\xEF\xBB\xBF" + utf8 << detect << u;
        QTest::addRow("UTF-8 without") << utf8 << detect << u;
        QTest::addRow("GB18030 detected") << gb << detect << g;
        QTest::addRow("GB18030 chosen") << gb << g << g;
        QTest::addRow("LF line ends") << QByteArray(utf8).replace("\r\n", "\n") << detect << u;
    }
    void csvEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, chosen);
        QFETCH(int, used);
        const SheetFile file = readSheetFile(write(u"客户.csv"_s, bytes), {0, TextEncoding(chosen)});
        QCOMPARE(file.error, QString());
        QCOMPARE(int(file.encoding), used);
        QCOMPARE(file.rows, (Rows{{u"公司名称"_s, u"联系人"_s}, {u"北京华信"_s, u"王伟"_s}}));
    }

    void csvFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("rows");
        // The quoted field keeps its CRLF and its comma. The last line, which has no line end,
        // still gives the row {"f"}.
        QTest::addRow("quoted line break and comma") << u"a,\"b\r\nc, d\",e\r\nf"_s << Rows{{u"a"_s, u"b\r\nc, d"_s, u"e"_s}, {u"f"_s}};
        QTest::addRow("doubled quotes") << u"\"O\"\"Neil\",x"_s << Rows{{u"O\"Neil"_s, u"x"_s}};
        // Two commas give three empty fields. The trailing LF ends that row without adding an
        // empty one.
        QTest::addRow("empty fields kept") << u",,\n"_s << Rows{{QString(), QString(), QString()}};
        // A quote in the middle of an unquoted field is an ordinary character, not the start of
        // quoting.
        QTest::addRow("quote inside a field is text") << u"5\"屏,y"_s << Rows{{u"5\"屏"_s, u"y"_s}};
        // The text passes through unchanged, including a character that QString stores as a
        // surrogate pair.
        QTest::addRow("hostile text literal") << u"'; DROP TABLE \"ClientData\"; --,100%,😀"_s
                                              << Rows{{u"'; DROP TABLE \"ClientData\"; --"_s, u"100%"_s, u"😀"_s}};
    }
    void csvFields()
    {
        QFETCH(QString, text);
        QFETCH(Rows, rows);
        QCOMPARE(parseCsvText(text), rows);
    }

    // The text comes in pieces: cut anywhere, it gives the same rows (a CR
    // LF, a doubled quote or a quoted line break cut in two included).
    void csvFieldsInTwoPieces_data() { csvFields_data(); }
    void csvFieldsInTwoPieces()
    {
        QFETCH(QString, text);
        QFETCH(Rows, rows);
        // cut runs from 0 to size inclusive, so both an empty first piece and an empty second
        // piece are tried. In the first row, cut 5 splits the quoted CRLF after its CR.
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            CsvParser parser;
            parser.feed(QStringView(text).first(cut));
            Rows got = parser.takeRows();
            parser.feed(QStringView(text).sliced(cut));
            parser.finish();
            got += parser.takeRows();
            QVERIFY2(got == rows, qPrintable(u"cut after %1 characters"_s.arg(cut)));
        }
    }

    // Reads of any size give pieces that each decode on their own, in order
    // and whole: no character, however many bytes it has, is cut in two.
    void textPieces_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<int>("blockSize");
        for (const char *encoding : {"UTF-8", "GB18030"}) {
            for (int blockSize : {1, 2, 3, 5, 8, 13})
                QTest::addRow("%s, reads of %d bytes", encoding, blockSize) << QByteArray(encoding) << blockSize;
        }
    }
    void textPieces()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(int, blockSize);
        // The text mixes ASCII with characters of several byte lengths, a quoted line break and
        // both CRLF and LF line ends.
        const QString text = u"公司名称,备注\r\n\"华信😀\r\n第二行\",€5\n长长长长长长长长长长\r\n"_s;
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(encoded(text, encoding));
        file.seek(0);
        // With blockSize 1, every multi-byte character spans several reads, so TextPieces must
        // hold bytes back until the character is whole.
        TextPieces pieces(file, blockSize);
        QString decoded;
        QByteArray piece;
        int count = 0;
        while (pieces.next(piece)) {
            // A fresh stateless decoder for each piece. A character split between two pieces
            // therefore shows up as an error here instead of being completed by the next piece.
            QStringDecoder decoder(encoding.constData(), QStringDecoder::Flag::Stateless);
            decoded += decoder(piece);
            QVERIFY2(!decoder.hasError(), piece.toHex(' ').constData());
            ++count;
        }
        QVERIFY(!pieces.failed());
        QCOMPARE(decoded, text);
        // More than one piece proves that the text really was split.
        QVERIFY(count > 1);
    }

    // A file longer than one read, its reads ending at every byte of a row
    // whose quoted field holds a line break and characters of two and four
    // bytes: every row comes out whole.
    void csvAcrossReads_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<int>("shift");
        for (const char *encoding : {"UTF-8", "GB18030"}) {
            for (int shift = 0; shift < 16; ++shift)
                QTest::addRow("%s, read ends %d bytes into the row", encoding, shift) << QByteArray(encoding) << shift;
        }
    }
    void csvAcrossReads()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(int, shift);
        // 1 << 16 is 65536 bytes.
        constexpr qsizetype read = 1 << 16; // the reader's reads
        const QString special = u"\"跨😀\r\n界\",尾\r\n"_s;
        const QString after = u"最后,一行\r\n"_s;
        const QByteArray head = encoded(u"公司名称,备注\r\n"_s, encoding);
        // One filler row whose length puts the special row `shift` bytes before the read's end.
        const qsizetype fillerLength = read - shift - head.size() - 2;
        QByteArray bytes = head + QByteArray(fillerLength - 2, 'a') + ",b\r\n";
        QCOMPARE(bytes.size(), read - shift);
        bytes += encoded(special + after, encoding);
        QVERIFY(bytes.size() > read);
        const SheetFile file = readSheetFile(write(u"长.csv"_s, bytes));
        QCOMPARE(file.error, QString());
        QCOMPARE(file.encoding, encoding == "UTF-8" ? TextEncoding::Utf8 : TextEncoding::Gb18030);
        // Four rows: the heading, the filler, the row with the line break and the last row.
        QCOMPARE(file.rowCount, 4);
        // value() gives an empty list for a missing row, so a short result fails the comparison
        // instead of crashing.
        QCOMPARE(file.rows.value(1), (QStringList{QString(fillerLength - 2, u'a'), u"b"_s}));
        QCOMPARE(file.rows.value(2), (QStringList{u"跨😀\r\n界"_s, u"尾"_s}));
        QCOMPARE(file.rows.value(3), (QStringList{u"最后"_s, u"一行"_s}));
    }

    void filesThatAreNoSheet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("error");
        const int detect = int(TextEncoding::Detect);
        // An empty file gets the same message whatever its extension, before any format check.
        QTest::addRow("empty csv") << u"空.csv"_s << QByteArray() << detect << u"文件“空.csv”是空的。"_s;
        QTest::addRow("empty xlsx") << u"空.xlsx"_s << QByteArray() << detect << u"文件“空.xlsx”是空的。"_s;
        // Bytes that hold nothing after the byte-order mark get a different message from a
        // zero-length file.
        QTest::addRow("only a byte-order mark") << u"a.csv"_s << QByteArray("\xEF\xBB\xBF") << detect
                                                << u"文件“a.csv”中没有任何内容。"_s;
        // The length is given because the bytes contain NULs, which would end a C string early.
        QTest::addRow("picture named csv") << u"p.csv"_s << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << detect
                                           << u"文件“p.csv”不是电子表格：请选择 Excel 工作簿（.xlsx）或 CSV 文本文件。"_s;
        // The .xlsx extension makes the file be read as a workbook, so text in it is reported as a
        // broken workbook rather than parsed as CSV.
        QTest::addRow("text named xlsx") << u"t.xlsx"_s << QByteArray("公司名称,联系人") << detect
                                         << u"文件“t.xlsx”不是 Excel 工作簿（.xlsx），或者已经损坏。"_s;
        // An explicit UTF-8 choice on invalid bytes gives an error that asks for another encoding.
        // The reader does not fall back to detection.
        QTest::addRow("GB18030 read as UTF-8") << u"g.csv"_s << QByteArray(QStringEncoder("GB18030").encode(u"公司"_s))
                                               << int(TextEncoding::Utf8)
                                               << u"文件“g.csv”不是有效的 UTF-8 文本，请选择其他编码。"_s;
    }
    void filesThatAreNoSheet()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(QString, error);
        const SheetFile file = readSheetFile(write(name, bytes), {0, TextEncoding(encoding)});
        QCOMPARE(file.error, error);
        // Every error leaves rows empty.
        QVERIFY(file.rows.isEmpty());
    }

    void missingFile()
    {
        const SheetFile file = readSheetFile(m_dir.filePath(u"无.xlsx"_s));
        // Only the frame of the message is checked, because the path inside it depends on the
        // temporary directory.
        QVERIFY(file.error.startsWith(u"文件“"_s) && file.error.endsWith(u"”不存在。"_s));
    }

    // What the program's own export writes reads back as the user saw it:
    // dates as dates, long digit strings without an exponent.
    void ownWorkbook()
    {
        const QString path = m_dir.filePath(u"own.xlsx"_s);
        SpreadsheetWriter writer(path, u"客户资料"_s);
        writer.writeRow({u"公司名称"_s, u"手机"_s, u"生日"_s, u"邮编"_s});
        // A large number, a date and a digit string with a leading zero, all stored as their own
        // types.
        writer.writeRow({u"北京华信"_s, 13800138000.0, QDate(1990, 5, 6), u"010020"_s});
        // The empty row reads back as an empty list at index 2, so the rows after it keep their
        // positions.
        writer.writeRow({});
        writer.writeRow({u"O'Neil 100%"_s, 0.1 + 0.2, QVariant(), 100080});
        writer.close();
        const SheetFile file = readSheetFile(path);
        QCOMPARE(file.error, QString());
        QCOMPARE(file.sheetNames, QStringList{u"客户资料"_s});
        QCOMPARE(file.rows.value(0), (QStringList{u"公司名称"_s, u"手机"_s, u"生日"_s, u"邮编"_s}));
        // 13800138000.0 comes back with no exponent and no fraction, the date comes back as
        // year-month-day, and the leading zero of "010020" is kept.
        QCOMPARE(file.rows.value(1), (QStringList{u"北京华信"_s, u"13800138000"_s, u"1990-05-06"_s, u"010020"_s}));
        QCOMPARE(file.rows.value(2), QStringList());
        // 0.1 + 0.2 reads back as "0.3", the null QVariant as an empty cell, and the integer as
        // plain digits.
        QCOMPARE(file.rows.value(3), (QStringList{u"O'Neil 100%"_s, u"0.3"_s, QString(), u"100080"_s}));
    }

    // A workbook of several sheets: each can be chosen; merged cells show
    // their value in every cell (a merge of whole columns adds none); a
    // formula gives its cached value; rich and inline text, Booleans, serial
    // dates under a custom format.
    void handMadeWorkbook()
    {
        const QString path = m_dir.filePath(u"hand.xlsx"_s);
        // The second string has two text runs and a phonetic run. The runs are joined and the
        // phonetic text is dropped.
        const QByteArray strings =
            "<si><t>公司名称</t></si><si><r><t>联系</t></r><r><t>人</t></r><rPh><t>レン</t></rPh></si><si><t>华信</t></si>"
            "<si><t>00123</t></si>";
        // Style 1 points to custom format 164, style 2 to built-in format 14, and style 0 to the
        // general format. C2 and C3 are dates only because of these styles.
        const QByteArray styles = "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d;@\"/></numFmts>"
                                  "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs>";
        // C1 has no style and stays "1". C2 (45292, style 1) and C3 (32999, style 2) become dates.
        // D2 and B3 give their cached values. E2 gives TRUE, E3 keeps its error text, D3 keeps
        // "00123", row 4 is empty, and 1.5E-3 becomes "0.0015".
        const QByteArray first =
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\"><v>1</v></c></row>"
            "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\" t=\"inlineStr\"><is><t>王伟</t></is></c>"
            "<c r=\"C2\" s=\"1\"><v>45292</v></c><c r=\"D2\"><f>1+1</f><v>2</v></c><c r=\"E2\" t=\"b\"><v>1</v></c></row>"
            "<row r=\"3\"><c r=\"B3\" t=\"str\"><f>\"李\"&amp;\"娜\"</f><v>李娜</v></c><c r=\"C3\" s=\"2\"><v>32999</v></c>"
            "<c r=\"D3\" t=\"s\"><v>3</v></c><c r=\"E3\" t=\"e\"><v>#N/A</v></c></row>"
            "<row r=\"5\"><c r=\"A5\"><v>1.5E-3</v></c></row>";
        writeHandMadeXlsx(path,
                          {{u"说明"_s, "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>请看第二页</t></is></c></row>"},
                           {u"客户"_s, first, "<mergeCells count=\"2\"><mergeCell ref=\"A2:A3\"/><mergeCell ref=\"F1:XFD1048576\"/></mergeCells>"}},
                          strings, styles);
        // Without options, the reader reads the first sheet.
        const SheetFile cover = readSheetFile(path);
        QCOMPARE(cover.error, QString());
        QCOMPARE(cover.sheetNames, (QStringList{u"说明"_s, u"客户"_s}));
        QCOMPARE(cover.rows, (Rows{{u"请看第二页"_s}}));

        const SheetFile file = readSheetFile(path, {1, TextEncoding::Detect});
        QCOMPARE(file.error, QString());
        QCOMPARE(file.rows, (Rows{{u"公司名称"_s, u"联系人"_s, u"1"_s},
                                  {u"华信"_s, u"王伟"_s, u"2024-01-01"_s, u"2"_s, u"TRUE"_s},
                                  {u"华信"_s, u"李娜"_s, u"1990-05-06"_s, u"00123"_s, u"#N/A"_s},
                                  {},
                                  {u"0.0015"_s}}));
        // Index 2 is past the last sheet, so the reader gives an error instead of rows.
        QCOMPARE(readSheetFile(path, {2, TextEncoding::Detect}).error, u"工作簿“hand.xlsx”中没有可读取的工作表。"_s);
    }

    // A sheet of thousands of rows, its XML inflated and parsed in many
    // blocks: shared and inline text, rows left out (empty rows), a row given
    // in two elements, and a merged range down most of the sheet, which
    // shows in every row it covers although its list comes after the rows.
    void largeWorkbook()
    {
        constexpr int rowCount = 5000;
        constexpr int sharedCount = 700;
        QByteArray strings;
        for (int i = 0; i < sharedCount; ++i)
            strings += "<si><t>共享" + QByteArray::number(i) + "</t></si>";
        const auto inlineCell = [](const QByteArray &ref, const QString &text) {
            return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text.toUtf8() + "</t></is></c>";
        };
        QByteArray rows = "<row r=\"1\">" + inlineCell("A1", u"名称"_s) + inlineCell("B1", u"地址"_s)
                          + inlineCell("C1", u"序号"_s) + inlineCell("D1", u"区域"_s) + inlineCell("E1", u"地区"_s)
                          + "</row>";
        Rows expected = {{u"名称"_s, u"地址"_s, u"序号"_s, u"区域"_s, u"地区"_s}};
        for (int r = 2; r <= rowCount; ++r) {
            const QByteArray n = QByteArray::number(r);
            QStringList cells;
            // Rows 97, 194 and so on are left out of the XML.
            if (r % 97 != 0) { // left out: an empty row
                // Shared strings are picked by r % 700; row 702, for example, uses string 2.
                const QByteArray shared = "<c r=\"A" + n + "\" t=\"s\"><v>" + QByteArray::number(r % sharedCount) + "</v></c>";
                const QByteArray rest = inlineCell("B" + n, u"北京市第%1号"_s.arg(r)) + "<c r=\"C" + n + "\"><v>" + n + "</v></c>"
                                        + (r == 5 ? inlineCell("D5", u"华北"_s) : QByteArray());
                // Both elements carry r="10". The reader must join them into one row instead of
                // reporting row order.
                if (r == 10) // one row in two elements
                    rows += "<row r=\"10\">" + shared + "</row><row r=\"10\">" + rest + "</row>";
                else
                    rows += "<row r=\"" + n + "\">" + shared + rest + "</row>";
                cells = {u"共享%1"_s.arg(r % sharedCount), u"北京市第%1号"_s.arg(r), QString::number(r)};
            }
            // Inside the merge, even a left-out row gets five cells. Row 97 is expected as three
            // empty cells followed by the merged value twice.
            if (r >= 5 && r <= 3000) {
                cells.resize(5);
                cells[3] = cells[4] = u"华北"_s;
            }
            expected << cells;
        }
        const QString path = m_dir.filePath(u"large.xlsx"_s);
        writeHandMadeXlsx(path, {{u"客户"_s, rows, "<mergeCells count=\"1\"><mergeCell ref=\"D5:E3000\"/></mergeCells>"}},
                          strings);
        // next() returns false at the end or on failure. error() is checked afterwards to tell the
        // two apart.
        const std::unique_ptr<SheetReader> reader = openSheet({path});
        QStringList row;
        int read = 0;
        while (reader->next(row)) {
            QVERIFY2(read < expected.size(), "more rows than the sheet has");
            QVERIFY2(row == expected.at(read), qPrintable(u"row %1"_s.arg(read + 1)));
            ++read;
        }
        QCOMPARE(reader->error(), QString());
        // Every row from 1 to 5000 is counted, the left-out rows included.
        QCOMPARE(read, rowCount);
    }

    // What a stream of rows cannot give, said rather than guessed.
    void workbookRowsOutOfOrder()
    {
        const QString path = m_dir.filePath(u"order.xlsx"_s);
        // Row 2 comes after row 3. A streaming reader cannot go back to put it in place, so it
        // reports the two row numbers and returns no rows.
        writeHandMadeXlsx(path,
                          {{u"客户"_s, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"3\"><c r=\"A3\"><v>3</v></c></row>"
                                       "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"}},
                          {});
        const SheetFile file = readSheetFile(path);
        QCOMPARE(file.error, u"工作表“客户”无法读取：第 2 行排在第 3 行之后"_s);
        QVERIFY(file.rows.isEmpty());
    }

    void serialDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // The whole-day part of the serial number gives the date. A fractional part, the time of
        // day, leaves the date unchanged.
        QTest::addRow("day") << u"45292"_s << QDate(2024, 1, 1);
        QTest::addRow("with time") << u"32999.75"_s << QDate(1990, 5, 6);
        // Text that is not a number gives a null date, and so does a number too small to be a
        // date.
        QTest::addRow("text") << u"生日"_s << QDate();
        QTest::addRow("too small") << u"12"_s << QDate();
    }
    void serialDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(excelSerialDate(text), date);
    }
};

LUMORA_TEST_CLASS(TestSheetFile)

#include "tst_sheetfile.moc"
