/*
 * Tests the packed row store: values of every QVariant kind, stored among thousands of texts, come
 * back with the same validity, nullness, type and content; raw UTF-8 reads back as
 * QString::fromUtf8 decodes it; compare, orderKey, equals, sameCells and isBlank are checked
 * against expected results for each column type; and rows are replaced, removed and appended
 * again. Each data-driven slot pairs a _data table with a test that builds a fresh store, either
 * through the column helper or through reset followed by appendRow and setValue. The tests call
 * reset to set the column count before any row is appended.
 */
#include "RowStore.h"

#include "TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;
using data::ColumnType;
using data::detail::RowStore;

// The packed rows of a dataset: every value comes back as it was stored,
// whatever its neighbours, and texts order and compare as QString does.
class TestRowStore : public QObject
{
    Q_OBJECT

    // A store whose chunks have grown: the value under test sits among
    // thousands of texts of both widths.
    static void fillAround(RowStore &store, size_t rows)
    {
        // Each appended row gets wide text in column 0 and Latin text in column 2, and column 1 is
        // left unset. Row r of one call holds 客户r号 and client-r, so keepsEveryValue can check
        // known neighbours on both sides. With rows of 0 nothing is appended.
        for (size_t r = 0; r < rows; ++r) {
            const size_t row = store.appendRow();
            store.setValue(row, 0, QVariant(u"客户%1号"_s.arg(r)));
            store.setValue(row, 2, QVariant(u"client-%1"_s.arg(r)));
        }
    }

    // One column, a row per value.
    static RowStore column(std::initializer_list<QVariant> values)
    {
        // Rows follow the order of the list, so column({a, b}) puts a in row 0 and b in row 1,
        // which the compare tests address by those numbers.
        RowStore store;
        store.reset(1);
        for (const QVariant &value : values)
            store.setValue(store.appendRow(), 0, value);
        return store;
    }

private slots:
    // The rows separate an invalid QVariant from NULLs typed as text, integer, date, time and
    // timestamp, because the test checks that the meta type survives. They also cover integers at
    // the edges of their ranges, a null QString next to an empty one, texts in and beyond Latin-1,
    // two long texts of 200000 wide and 70000 Latin-1 characters, and a byte array that begins
    // with a zero byte.
    void keepsEveryValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("invalid") << QVariant();
        // QVariant(QMetaType) builds a valid variant of that type that holds no value, so isValid
        // is true while isNull is true.
        QTest::newRow("NULL text") << QVariant(QMetaType::fromType<QString>());
        QTest::newRow("NULL integer") << QVariant(QMetaType::fromType<int>());
        QTest::newRow("NULL date") << QVariant(QMetaType::fromType<QDate>());
        QTest::newRow("NULL time") << QVariant(QMetaType::fromType<QTime>());
        QTest::newRow("NULL timestamp") << QVariant(QMetaType::fromType<QDateTime>());
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("int") << QVariant(-42);
        QTest::newRow("uint") << QVariant(4000000000u);
        // -9007199254740993 is one past -2^53, so a double could not hold it exactly and only
        // exact integer storage gives it back.
        QTest::newRow("qlonglong") << QVariant(qlonglong(-9007199254740993LL));
        // The largest qulonglong, which no qlonglong can hold.
        QTest::newRow("qulonglong") << QVariant(qulonglong(18446744073709551615ULL));
        QTest::newRow("double") << QVariant(-1234.5678);
        QTest::newRow("empty text") << QVariant(u""_s);
        // QString() is null, unlike the empty text of the previous row; the test checks nullness
        // separately because QString equality treats the two as equal.
        QTest::newRow("null QString") << QVariant(QString());
        QTest::newRow("ASCII") << QVariant(u"KH000001"_s);
        QTest::newRow("Latin-1") << QVariant(u"Café Ä ÿ"_s);
        QTest::newRow("CJK") << QVariant(u"中亿仪器仪表（成都）有限公司"_s);
        QTest::newRow("emoji") << QVariant(u"客户😀"_s);
        QTest::newRow("longer than a chunk") << QVariant(QString(200000, u'档'));
        QTest::newRow("long Latin-1") << QVariant(QString(70000, u'x'));
        QTest::newRow("date") << QVariant(QDate(2026, 12, 12));
        QTest::newRow("invalid date") << QVariant(QDate());
        QTest::newRow("time") << QVariant(QTime(9, 30, 15, 250));
        QTest::newRow("invalid time") << QVariant(QTime());
        QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2026, 3, 29), QTime(2, 30)));
        // The same clock time as the previous row, but in UTC rather than local time.
        QTest::newRow("UTC timestamp") << QVariant(QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::UTC));
        // The explicit length of 2 keeps the leading zero byte, which would otherwise end the C
        // string and leave the array empty.
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\xff", 2));
    }
    void keepsEveryValue()
    {
        QFETCH(QVariant, value);
        RowStore store;
        store.reset(3);
        // The value goes in row 3000, after rows 0 to 2999. The second fill adds rows 3001 to
        // 6000, so rowCount becomes 6001.
        fillAround(store, 3000);
        const size_t row = store.appendRow();
        store.setValue(row, 1, value);
        fillAround(store, 3000);

        const QVariant back = store.value(row, 1);
        // Validity, nullness and meta type are each checked on their own, not only through
        // QVariant equality.
        QCOMPARE(back.isValid(), value.isValid());
        QCOMPARE(back.isNull(), value.isNull());
        QCOMPARE(back.metaType(), value.metaType());
        QCOMPARE(back, value);
        if (value.typeId() == QMetaType::QString)
            QCOMPARE(back.toString().isNull(), value.toString().isNull());
        // The expected result follows the stored value: true for an invalid variant or a typed
        // NULL, false otherwise.
        QCOMPARE(store.isNull(row, 1), !value.isValid() || value.isNull());
        // The neighbours are untouched.
        QCOMPARE(store.value(2999, 0), QVariant(u"客户2999号"_s));
        QCOMPARE(store.value(row + 1, 2), QVariant(u"client-0"_s));
        QCOMPARE(store.value(store.rowCount() - 1, 2), QVariant(u"client-2999"_s));
    }

    // The broken sequence holds bytes that are not valid UTF-8; the expected text is whatever
    // QString::fromUtf8 makes of them, replacement characters included.
    void readsUtf8_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("ASCII") << QByteArray("service@zhongyi.cn");
        QTest::newRow("CJK") << QByteArray("四川省成都市成华区友谊路700号");
        QTest::newRow("Latin-1 letters") << QByteArray("Müller");
        QTest::newRow("four-byte") << QByteArray("客户\xf0\x9f\x98\x80");
        QTest::newRow("broken sequence") << QByteArray("ab\xff\xfe" "cd");
    }
    void readsUtf8()
    {
        QFETCH(QByteArray, utf8);
        RowStore store;
        store.reset(1);
        const size_t row = store.appendRow();
        // setUtf8 takes a pointer and a byte count. The empty row passes a count of 0 and must
        // still read back as a non-null QString, so setUtf8 never yields a NULL.
        store.setUtf8(row, 0, utf8.constData(), utf8.size());
        const QVariant back = store.value(row, 0);
        QCOMPARE(back.typeId(), QMetaType::QString);
        QVERIFY(!back.isNull());
        QCOMPARE(back.toString(), QString::fromUtf8(utf8));
    }

    // order is -1, 0 or 1 for a before, equal to, or after b. Texts order by UTF-16 code unit, as
    // QString does. So Zeta comes before alpha ('Z' 0x5A < 'a' 0x61), é (0xE9) comes before 中
    // (0x4E2D), and KH000010 comes after KH000009 at the seventh character. An Integer column
    // orders the texts "10" and "9" as numbers, giving 1 where text order would give -1.
    void ordersAsTheColumnDoes_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<ColumnType>("type");
        QTest::addColumn<int>("order");
        QTest::newRow("texts") << QVariant(u"abc"_s) << QVariant(u"abd"_s) << ColumnType::Text << -1;
        QTest::newRow("same text") << QVariant(u"客户"_s) << QVariant(u"客户"_s) << ColumnType::Text << 0;
        QTest::newRow("capitals first") << QVariant(u"Zeta"_s) << QVariant(u"alpha"_s) << ColumnType::Text << -1;
        QTest::newRow("prefix first") << QVariant(u"客户"_s) << QVariant(u"客户资料"_s) << ColumnType::Text << -1;
        QTest::newRow("Latin-1 before CJK") << QVariant(u"é"_s) << QVariant(u"中"_s) << ColumnType::Text << -1;
        QTest::newRow("CJK after Latin-1") << QVariant(u"中文"_s) << QVariant(u"ÿz"_s) << ColumnType::Text << 1;
        QTest::newRow("same first four") << QVariant(u"abcdX"_s) << QVariant(u"abcdY"_s) << ColumnType::Text << -1;
        QTest::newRow("same first eight") << QVariant(u"KH000001X"_s) << QVariant(u"KH000001"_s) << ColumnType::Text << 1;
        QTest::newRow("codes") << QVariant(u"KH000010"_s) << QVariant(u"KH000009"_s) << ColumnType::Text << 1;
        QTest::newRow("empty first") << QVariant(u""_s) << QVariant(u"a"_s) << ColumnType::Text << -1;
        // An invalid variant sorts before empty text, and an invalid variant and a typed NULL
        // compare equal.
        QTest::newRow("NULL first") << QVariant() << QVariant(u""_s) << ColumnType::Text << -1;
        QTest::newRow("NULLs equal") << QVariant(QMetaType::fromType<QString>()) << QVariant() << ColumnType::Text << 0;
        QTest::newRow("numbers") << QVariant(10) << QVariant(9) << ColumnType::Integer << 1;
        QTest::newRow("negative numbers") << QVariant(-10) << QVariant(-9) << ColumnType::Integer << -1;
        QTest::newRow("numbers kept as text") << QVariant(u"10"_s) << QVariant(u"9"_s) << ColumnType::Integer << 1;
        QTest::newRow("decimals") << QVariant(2.5) << QVariant(2.25) << ColumnType::Decimal << 1;
        QTest::newRow("dates") << QVariant(QDate(2025, 12, 31)) << QVariant(QDate(2026, 1, 1)) << ColumnType::Date << -1;
        QTest::newRow("times") << QVariant(QTime(23, 0)) << QVariant(QTime(9, 0)) << ColumnType::Time << 1;
        QTest::newRow("timestamps") << QVariant(QDateTime(QDate(2026, 1, 1), QTime(8, 0)))
                                    << QVariant(QDateTime(QDate(2026, 1, 1), QTime(8, 1))) << ColumnType::DateTime << -1;
    }
    void ordersAsTheColumnDoes()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(ColumnType, type);
        QFETCH(int, order);
        const RowStore store = column({a, b});
        // Swapping the rows must negate the result, so compare is antisymmetric for each row of
        // the table.
        QCOMPARE(store.compare(0, 1, 0, type), order);
        QCOMPARE(store.compare(1, 0, 0, type), -order);
        // The sort key may only leave the order undecided, never reverse it.
        if (!store.isNull(0, 0) && !store.isNull(1, 0)) {
            // Order keys are compared only when both cells hold values. Equal keys are allowed for
            // values that compare differently, but unequal keys must agree with compare, and equal
            // values must give equal keys.
            const RowStore::OrderKey x = store.orderKey(0, 0, type);
            const RowStore::OrderKey y = store.orderKey(1, 0, type);
            QVERIFY(x == y || (x < y) == (order < 0));
            if (order == 0)
                QCOMPARE(x, y);
        }
    }

    // equals compares a stored cell with a QVariant. A typed NULL matches an invalid variant, NULL
    // does not match empty text, and case and length both count.
    void equalsAsValuesDo_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("wanted");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same CJK") << QVariant(u"华北"_s) << QVariant(u"华北"_s) << true;
        QTest::newRow("same Latin-1") << QVariant(u"Café"_s) << QVariant(u"Café"_s) << true;
        QTest::newRow("other text") << QVariant(u"abc"_s) << QVariant(u"abC"_s) << false;
        QTest::newRow("longer text") << QVariant(u"abc"_s) << QVariant(u"abcd"_s) << false;
        QTest::newRow("NULL and NULL") << QVariant(QMetaType::fromType<QString>()) << QVariant() << true;
        QTest::newRow("NULL and empty") << QVariant() << QVariant(u""_s) << false;
        QTest::newRow("empty and empty") << QVariant(u""_s) << QVariant(u""_s) << true;
        QTest::newRow("numbers") << QVariant(5) << QVariant(5) << true;
        QTest::newRow("other number") << QVariant(5) << QVariant(6) << false;
        QTest::newRow("dates") << QVariant(QDate(2026, 12, 12)) << QVariant(QDate(2026, 12, 12)) << true;
    }
    void equalsAsValuesDo()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, wanted);
        QFETCH(bool, equal);
        const RowStore store = column({stored});
        QCOMPARE(store.equals(0, 0, wanted), equal);
    }

    // sameCells is checked in both directions. isBlank is true for NULL and for empty text, but
    // false for the integer 0.
    void comparesTwoCells_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<bool>("same");
        QTest::addColumn<bool>("aBlank");
        QTest::newRow("same text") << QVariant(u"王伟"_s) << QVariant(u"王伟"_s) << true << false;
        QTest::newRow("Latin-1 and wide text") << QVariant(u"Sean"_s) << QVariant(u"Seán"_s) << false << false;
        QTest::newRow("NULL and NULL") << QVariant() << QVariant(QMetaType::fromType<QString>()) << true << true;
        QTest::newRow("empty and NULL") << QVariant(u""_s) << QVariant() << false << true;
        QTest::newRow("empty and empty") << QVariant(u""_s) << QVariant(u""_s) << true << true;
        QTest::newRow("numbers") << QVariant(3) << QVariant(3) << true << false;
        QTest::newRow("zero is not blank") << QVariant(0) << QVariant(1) << false << false;
        QTest::newRow("dates") << QVariant(QDate(2026, 1, 1)) << QVariant(QDate(2026, 1, 2)) << false << false;
    }
    void comparesTwoCells()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(bool, same);
        QFETCH(bool, aBlank);
        const RowStore store = column({a, b});
        QCOMPARE(store.sameCells(0, 1, 0), same);
        QCOMPARE(store.sameCells(1, 0, 0), same);
        QCOMPARE(store.isBlank(0, 0), aBlank);
    }

    // fillAround with 0 appends nothing, so the two rows below are rows 0 and 1. setRow takes one
    // value per column, and the byte arrays are the values the store keeps aside from its packed
    // columns.
    void rowsAreReplacedAndRemoved()
    {
        RowStore store;
        store.reset(2);
        fillAround(store, 0);
        const QVariant first[] = {QVariant(QByteArray("aside")), QVariant(u"甲"_s)};
        const QVariant second[] = {QVariant(7), QVariant(QByteArray("also aside"))};
        store.setRow(store.appendRow(), first);
        store.setRow(store.appendRow(), second);
        // A value kept aside is replaced by a packed one and back.
        store.setValue(0, 0, QVariant(u"乙"_s));
        // row(0) returns every column of the row; column 1 must keep its text after column 0 is
        // replaced.
        QCOMPARE(store.row(0), (std::vector<QVariant>{QVariant(u"乙"_s), QVariant(u"甲"_s)}));
        store.setValue(0, 0, QVariant(QDate(2026, 1, 2)));
        QCOMPARE(store.value(0, 0), QVariant(QDate(2026, 1, 2)));

        // After the last row is removed, the next append reuses index 1. Its cells must read as
        // invalid, not as the 7 and the bytes of the removed row, while row 0 is left as it was.
        store.removeLastRow();
        QCOMPARE(store.rowCount(), size_t(1));
        const size_t again = store.appendRow();
        QCOMPARE(again, size_t(1));
        QVERIFY(!store.value(again, 0).isValid());
        QVERIFY(!store.value(again, 1).isValid());
        QCOMPARE(store.value(0, 1), QVariant(u"甲"_s));

        // reset with a column count also drops every row.
        store.reset(2);
        QCOMPARE(store.rowCount(), size_t(0));
    }
};

LUMORA_TEST_CLASS(TestRowStore)

#include "tst_rowstore.moc"
