#include "SheetFile.h"
#include "SpreadsheetWriter.h"
#include "TestMain.h"
#include "XlsxParts.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QStringList>;

} // namespace

// Reading spreadsheets as rows of text: CSV in the encodings Excel writes,
// .xlsx from the program's own writer and hand-made workbooks with what other
// programs put in them, and files that are none.
class TestSheetFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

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
        const QString text = u"公司名称,联系人\r\n北京华信,王伟\r\n"_s;
        const QByteArray utf8 = text.toUtf8();
        const QByteArray gb = QStringEncoder("GB18030").encode(text);
        QVERIFY(gb != utf8 && !gb.isEmpty());
        const int detect = int(TextEncoding::Detect), u = int(TextEncoding::Utf8), g = int(TextEncoding::Gb18030);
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
        QTest::addRow("quoted line break and comma") << u"a,\"b\r\nc, d\",e\r\nf"_s << Rows{{u"a"_s, u"b\r\nc, d"_s, u"e"_s}, {u"f"_s}};
        QTest::addRow("doubled quotes") << u"\"O\"\"Neil\",x"_s << Rows{{u"O\"Neil"_s, u"x"_s}};
        QTest::addRow("empty fields kept") << u",,\n"_s << Rows{{QString(), QString(), QString()}};
        QTest::addRow("quote inside a field is text") << u"5\"屏,y"_s << Rows{{u"5\"屏"_s, u"y"_s}};
        QTest::addRow("hostile text literal") << u"'; DROP TABLE \"ClientData\"; --,100%,😀"_s
                                              << Rows{{u"'; DROP TABLE \"ClientData\"; --"_s, u"100%"_s, u"😀"_s}};
    }
    void csvFields()
    {
        QFETCH(QString, text);
        QFETCH(Rows, rows);
        QCOMPARE(parseCsvText(text), rows);
    }

    void filesThatAreNoSheet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("error");
        const int detect = int(TextEncoding::Detect);
        QTest::addRow("empty csv") << u"空.csv"_s << QByteArray() << detect << u"文件“空.csv”是空的。"_s;
        QTest::addRow("empty xlsx") << u"空.xlsx"_s << QByteArray() << detect << u"文件“空.xlsx”是空的。"_s;
        QTest::addRow("only a byte-order mark") << u"a.csv"_s << QByteArray("\xEF\xBB\xBF") << detect
                                                << u"文件“a.csv”中没有任何内容。"_s;
        QTest::addRow("picture named csv") << u"p.csv"_s << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << detect
                                           << u"文件“p.csv”不是电子表格：请选择 Excel 工作簿（.xlsx）或 CSV 文本文件。"_s;
        QTest::addRow("text named xlsx") << u"t.xlsx"_s << QByteArray("公司名称,联系人") << detect
                                         << u"文件“t.xlsx”不是 Excel 工作簿（.xlsx），或者已经损坏。"_s;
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
        QVERIFY(file.rows.isEmpty());
    }

    void missingFile()
    {
        const SheetFile file = readSheetFile(m_dir.filePath(u"无.xlsx"_s));
        QVERIFY(file.error.startsWith(u"文件“"_s) && file.error.endsWith(u"”不存在。"_s));
    }

    // What the program's own export writes reads back as the user saw it:
    // dates as dates, long digit strings without an exponent.
    void ownWorkbook()
    {
        const QString path = m_dir.filePath(u"own.xlsx"_s);
        SpreadsheetWriter writer(path, u"客户资料"_s);
        writer.writeRow({u"公司名称"_s, u"手机"_s, u"生日"_s, u"邮编"_s});
        writer.writeRow({u"北京华信"_s, 13800138000.0, QDate(1990, 5, 6), u"010020"_s});
        writer.writeRow({});
        writer.writeRow({u"O'Neil 100%"_s, 0.1 + 0.2, QVariant(), 100080});
        writer.close();
        const SheetFile file = readSheetFile(path);
        QCOMPARE(file.error, QString());
        QCOMPARE(file.sheetNames, QStringList{u"客户资料"_s});
        QCOMPARE(file.rows.value(0), (QStringList{u"公司名称"_s, u"手机"_s, u"生日"_s, u"邮编"_s}));
        QCOMPARE(file.rows.value(1), (QStringList{u"北京华信"_s, u"13800138000"_s, u"1990-05-06"_s, u"010020"_s}));
        QCOMPARE(file.rows.value(2), QStringList());
        QCOMPARE(file.rows.value(3), (QStringList{u"O'Neil 100%"_s, u"0.3"_s, QString(), u"100080"_s}));
    }

    // A workbook of several sheets: each can be chosen; merged cells show
    // their value in every cell (a merge of whole columns adds none); a
    // formula gives its cached value; rich and inline text, Booleans, serial
    // dates under a custom format.
    void handMadeWorkbook()
    {
        const QString path = m_dir.filePath(u"hand.xlsx"_s);
        const QByteArray strings =
            "<si><t>公司名称</t></si><si><r><t>联系</t></r><r><t>人</t></r><rPh><t>レン</t></rPh></si><si><t>华信</t></si>"
            "<si><t>00123</t></si>";
        const QByteArray styles = "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d;@\"/></numFmts>"
                                  "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs>";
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
        QCOMPARE(readSheetFile(path, {2, TextEncoding::Detect}).error, u"工作簿“hand.xlsx”中没有可读取的工作表。"_s);
    }

    void serialDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addRow("day") << u"45292"_s << QDate(2024, 1, 1);
        QTest::addRow("with time") << u"32999.75"_s << QDate(1990, 5, 6);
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
