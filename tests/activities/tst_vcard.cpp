#include "TestMain.h"
#include "VCard.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ContactCard)
Q_DECLARE_METATYPE(QList<ContactCard>)

namespace {

// Every member, so that a failing comparison shows which one differs.
QString describe(const QList<ContactCard> &cards)
{
    QStringList lines;
    for (const ContactCard &c : cards) {
        lines << u"name=[%1] organisation=[%2] title=[%3] department=[%4] email=[%5]"_s.arg(
            c.name, c.organisation, c.title, c.department, c.email);
        lines << u"  office=[%1] mobile=[%2] home=[%3] fax=[%4] address=[%5]"_s.arg(
            c.officePhone, c.mobilePhone, c.homePhone, c.fax, c.homeAddress);
        lines << u"  birthday=[%1] note=[%2] main=[%3]"_s.arg(
            c.birthday.toString(Qt::ISODate), c.note, c.mainContact ? u"1"_s : u"0"_s);
    }
    return lines.join(u'\n');
}

ContactCard fullCard()
{
    ContactCard card;
    card.name = u"张三"_s;
    card.organisation = u"北京某某科技有限公司"_s;
    card.title = u"经理"_s;
    card.department = u"销售部"_s;
    card.email = u"zhangsan@example.com"_s;
    card.officePhone = u"010-12345678"_s;
    card.mobilePhone = u"13800138000"_s;
    card.homePhone = u"010-87654321"_s;
    card.fax = u"010-12345679"_s;
    card.homeAddress = u"北京市海淀区中关村大街1号"_s;
    card.birthday = QDate(1980, 2, 29);
    card.note = u"老客户"_s;
    card.mainContact = true;
    return card;
}

ContactCard named(const QString &name)
{
    ContactCard card;
    card.name = name;
    return card;
}

} // namespace

class TestVCard : public QObject
{
    Q_OBJECT

private slots:
    // What is written is read back unchanged, and every physical line obeys
    // the folding rules.
    void roundTrip_data()
    {
        QTest::addColumn<QList<ContactCard>>("cards");

        ContactCard separators = named(u"O'Brien, Jr.; \\ the 2nd"_s);
        separators.organisation = u"A;B, C\\D"_s;
        separators.department = u"R&D; 一部, 二组"_s;
        separators.title = u"VP, Sales"_s;
        separators.homeAddress = u"上海市; 南京路1号\n2楼, 201室"_s;
        separators.note = u"第一行\n第二行; 含\\n 字样, 和逗号\n"_s;

        ContactCard longNote = named(u"欧阳明日"_s);
        while (longNote.note.size() < 300)
            longNote.note += u"备注,a\\"_s; // escapes shift the folds against the characters
        longNote.note.truncate(300);
        longNote.homeAddress = QString(255, QChar(u'路'));

        ContactCard latin = named(u"Jane Mary Doe"_s);
        latin.email = u"jane@example.com"_s;
        latin.birthday = QDate(1901, 1, 1);

        QTest::newRow("every field") << QList<ContactCard>{fullCard()};
        QTest::newRow("only a name") << QList<ContactCard>{named(u"李四"_s)};
        QTest::newRow("separators and newlines") << QList<ContactCard>{separators};
        QTest::newRow("long text folded") << QList<ContactCard>{longNote};
        QTest::newRow("several cards") << QList<ContactCard>{fullCard(), latin, named(u"王五"_s)};
    }
    void roundTrip()
    {
        QFETCH(QList<ContactCard>, cards);
        const QByteArray written = writeVCards(cards);

        QVERIFY(written.endsWith("END:VCARD\r\n"));
        QCOMPARE(written.count('\n'), written.count("\r\n"));
        QCOMPARE(written.count('\r'), written.count("\r\n"));
        const QList<QByteArray> lines =
            QByteArray(written).replace("\r\n", "\n").chopped(1).split('\n');
        for (const QByteArray &line : lines) {
            QVERIFY2(line.size() <= 75, line.constData());
            // A split sequence would come back as replacement characters.
            QVERIFY2(QString::fromUtf8(line).toUtf8() == line, "a fold split a UTF-8 sequence");
        }
        QCOMPARE(written.count("BEGIN:VCARD\r\nVERSION:4.0\r\n"), cards.size());

        const VCardReadResult read = readVCards(written);
        QCOMPARE(read.problems, QStringList());
        QCOMPARE(describe(read.cards), describe(cards));
        QVERIFY(read.cards == cards);
    }

    // The text itself, so that an escaping or folding both sides get wrong in
    // the same way is still caught.
    void writesExactly_data()
    {
        QTest::addColumn<ContactCard>("card");
        QTest::addColumn<QByteArray>("expected");

        ContactCard escaped = fullCard();
        escaped.homePhone.clear();
        escaped.fax.clear();
        escaped.homeAddress = u"海淀区1号; 3层"_s;
        escaped.note = u"喜欢, 茶\\咖啡\r\n周末勿扰"_s;
        QTest::newRow("every property, escaped")
            << escaped
            << QByteArray("BEGIN:VCARD\r\n"
                          "VERSION:4.0\r\n"
                          "FN:张三\r\n"
                          "N:张三;;;;\r\n"
                          "ORG:北京某某科技有限公司;销售部\r\n"
                          "TITLE:经理\r\n"
                          "EMAIL:zhangsan@example.com\r\n"
                          "TEL;TYPE=work,voice:010-12345678\r\n"
                          "TEL;TYPE=cell:13800138000\r\n"
                          "ADR;TYPE=home:;;海淀区1号\\; 3层;;;;\r\n"
                          "BDAY:19800229\r\n"
                          "NOTE:喜欢\\, 茶\\\\咖啡\\n周末勿扰\r\n"
                          "X-LUMORA-MAIN-CONTACT:1\r\n"
                          "END:VCARD\r\n");

        ContactCard latin = named(u"Jane Mary Doe"_s);
        latin.department = u"R&D"_s;
        QTest::newRow("latin name, department without company")
            << latin
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Jane Mary Doe\r\nN:Doe;Jane Mary;;;\r\n"
                          "ORG:;R&D\r\nEND:VCARD\r\n");

        // "NOTE:" and 23 characters of 3 octets make 74 octets: the 24th
        // character would end at octet 77, so the fold comes before it.
        const QString thirty = u"一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉"_s;
        QCOMPARE(thirty.size(), 30);
        ContactCard chinese = named(u"甲"_s);
        chinese.note = thirty;
        QTest::newRow("fold between Chinese characters")
            << chinese
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:甲\r\nN:甲;;;;\r\nNOTE:" +
                          thirty.left(23).toUtf8() + "\r\n " + thirty.mid(23).toUtf8() +
                          "\r\nEND:VCARD\r\n");

        ContactCard ascii = named(u"A"_s);
        ascii.note = QString(150, u'x');
        QTest::newRow("fold of ASCII at 75 octets")
            << ascii
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nN:A;;;;\r\nNOTE:" +
                          QByteArray(70, 'x') + "\r\n " + QByteArray(74, 'x') + "\r\n " +
                          QByteArray(6, 'x') + "\r\nEND:VCARD\r\n");
    }
    void writesExactly()
    {
        QFETCH(ContactCard, card);
        QFETCH(QByteArray, expected);
        QCOMPARE(QString::fromUtf8(writeVCards({card})), QString::fromUtf8(expected));
    }

    // Cards as phones and address books export them, and the problems kept.
    void readsForeignCards_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<ContactCard>>("expected");
        QTest::addColumn<QStringList>("problems");

        ContactCard li = named(u"李四"_s);
        li.mobilePhone = u"139 0000 1111"_s;
        li.officePhone = u"021-5555"_s;
        li.homePhone = u"021-6666"_s;
        li.fax = u"021-7777"_s;
        li.email = u"li@example.cn"_s;
        li.organisation = u"某公司"_s;
        li.department = u"技术部/二组"_s;
        li.title = u"工程师"_s;
        li.birthday = QDate(1975, 6, 1);
        QTest::newRow("3.0 with TYPE lists and CHARSET")
            << QByteArray("BEGIN:VCARD\r\n"
                          "version:3.0\r\n"
                          "N;CHARSET=UTF-8:李;四;;;\r\n"
                          "FN;CHARSET=UTF-8:李四\r\n"
                          "TEL;TYPE=CELL:139 0000 1111\r\n"
                          "TEL;TYPE=WORK;TYPE=VOICE:021-5555\r\n"
                          "tel;type=HOME,VOICE:021-6666\r\n"
                          "TEL;TYPE=WORK,FAX:021-7777\r\n"
                          "EMAIL;TYPE=INTERNET:li@example.cn\r\n"
                          "ORG:某公司;技术部;二组\r\n"
                          "TITLE:工程师\r\n"
                          "BDAY:1975-06-01\r\n"
                          "END:VCARD\r\n")
            << QList<ContactCard>{li} << QStringList();

        ContactCard wang = named(u"王小明"_s);
        wang.mobilePhone = u"13700000000"_s;
        wang.officePhone = u"0571-888"_s;
        wang.note = u"第一行\n第二行"_s;
        QTest::newRow("2.1 quoted-printable with soft line breaks")
            << QByteArray("BEGIN:VCARD\r\n"
                          "VERSION:2.1\r\n"
                          "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;=E5=B0=8F=E6=98=8E;;;\r\n"
                          "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B=E5=B0=8F=\r\n"
                          "=E6=98=8E\r\n"
                          "TEL;CELL:13700000000\r\n"
                          "TEL;WORK;VOICE:0571-888\r\n"
                          "NOTE;QUOTED-PRINTABLE:=E7=AC=AC=E4=B8=80=E8=A1=8C=0D=0A=E7=AC=AC=\r\n"
                          "=E4=BA=8C=E8=A1=8C\r\n"
                          "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\r\n"
                          "AAQSkZJRgABAQAAAQABAAD\r\n"
                          "\r\n"
                          "END:VCARD\r\n")
            << QList<ContactCard>{wang} << QStringList();

        ContactCard zhao = named(u"赵六"_s);
        zhao.officePhone = u"+86 10 1234"_s;
        zhao.homeAddress = u"长安街1号, 北京, 100000, 中国"_s;
        ContactCard jane = named(u"Jane Mary Doe"_s);
        jane.homePhone = u"+1-555-0100"_s;
        jane.email = u"jane@example.com"_s;
        jane.note = u"first part second"_s;
        jane.organisation = u"Acme, Inc."_s;
        QTest::newRow("N only, groups, LF, byte-order mark, quoted parameter")
            << QByteArray("\xEF\xBB\xBF"
                          "BEGIN:VCARD\n"
                          "VERSION:3.0\n"
                          "N:赵;六;;;\n"
                          "item1.TEL;type=pref:+86 10 1234\n"
                          "item1.X-ABLabel:_$!<Other>!$_\n"
                          "ADR;TYPE=WORK:;;公司路2号;;;;\n"
                          "item2.ADR;type=HOME;type=pref:;;长安街1号;北京;;100000;中国\n"
                          "BDAY;value=date:--0415\n"
                          "END:VCARD\n"
                          "BEGIN:VCARD\n"
                          "VERSION:4.0\n"
                          "N:Doe;Jane,Mary;;;\n"
                          "TEL;VALUE=uri;TYPE=\"voice,home\":tel:+1-555-0100\n"
                          "NOTE:first part \n"
                          "\tsecond\n"
                          "EMAIL:jane@example.com\n"
                          "EMAIL:other@example.com\n"
                          "ORG:Acme\\, Inc.\n"
                          "END:VCARD\n")
            << QList<ContactCard>{zhao, jane}
            << QStringList{
                   u"第 1 张名片(赵六):地址“公司路2号”已忽略,保留了家庭地址。"_s,
                   u"第 1 张名片(赵六):生日“--0415”没有年份,未导入生日。"_s,
                   u"第 2 张名片(Jane Mary Doe):多余的电子邮件“other@example.com”已忽略(只能保存一个)。"_s};

        QTest::newRow("GB18030 value with its CHARSET")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=GB18030:\xD5\xC5\xC8\xFD\r\n"
                          "NOTE;CHARSET=gb2312;ENCODING=QUOTED-PRINTABLE:=B5=DA=D2=BB=D0=D0\r\n"
                          "END:VCARD\r\n")
            << QList<ContactCard>{[] {
                   ContactCard zhang = named(u"张三"_s);
                   zhang.note = u"第一行"_s;
                   return zhang;
               }()}
            << QStringList();

        ContactCard zhou = named(u"周九"_s);
        zhou.officePhone = u"123"_s;
        QTest::newRow("skipped cards and values")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:吴一\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:4.0\r\nTEL:555\r\nFN:\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:5.0\r\nFN:钱七\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:孙八\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nBDAY:yesterday\r\n"
                          "TITLE;CHARSET=X-UNKNOWN:x\r\n"
                          "garbage without a colon\r\n"
                          "TEL:123\r\nFN:周九\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:郑十\r\n")
            << QList<ContactCard>{named(u"吴一"_s), zhou}
            << QStringList{u"第 2 张名片(无姓名)既没有 FN 也没有 N,已跳过。"_s,
                           u"第 3 张名片(钱七)的版本 5.0 无法识别,已跳过。"_s,
                           u"第 4 张名片(孙八)不完整(缺少 END:VCARD),已跳过。"_s,
                           u"第 5 张名片(周九):生日“yesterday”无法识别,未导入生日。"_s,
                           u"第 5 张名片(周九):TITLE 的字符集 X-UNKNOWN 无法识别,已忽略该值。"_s,
                           u"第 5 张名片(周九):第 21 行无法识别,已忽略。"_s,
                           u"第 6 张名片(郑十)不完整(缺少 END:VCARD),已跳过。"_s};

        QTest::newRow("no card at all")
            << QByteArray("Name,Phone\r\n张三,123\r\n") << QList<ContactCard>{}
            << QStringList{u"文件中没有名片(找不到 BEGIN:VCARD)。"_s};
    }
    void readsForeignCards()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<ContactCard>, expected);
        QFETCH(QStringList, problems);
        const VCardReadResult read = readVCards(file);
        QCOMPARE(describe(read.cards), describe(expected));
        QVERIFY(read.cards == expected);
        QCOMPARE(read.problems, problems);
    }

    // Text in an old Chinese encoding without a CHARSET saying so would come
    // out garbled: the whole file is refused with one problem.
    void refusesTextThatIsNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("GB18030 file")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xD5\xC5\xC8\xFD\r\nEND:VCARD\r\n");
        QTest::newRow("GB18030 after a good card") << QByteArray(
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:李四\r\nNOTE:\xB5\xDA\xD2\xBB\r\nEND:VCARD\r\n");
        QTest::newRow("quoted-printable GBK bytes") << QByteArray(
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:=D5=C5=C8=FD\r\n"
            "END:VCARD\r\n");
        QTest::newRow("CHARSET=UTF-8 that is not")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8:\xD5\xC5\xC8\xFD\r\n"
                          "END:VCARD\r\n");
    }
    void refusesTextThatIsNotUtf8()
    {
        QFETCH(QByteArray, file);
        const VCardReadResult read = readVCards(file);
        QCOMPARE(describe(read.cards), QString());
        QCOMPARE(read.problems.size(), 1);
        QVERIFY2(read.problems.first().startsWith(u"文件不是 UTF-8 编码"_s),
                 qPrintable(read.problems.first()));
    }
};

LUMORA_TEST_CLASS(TestVCard)
#include "tst_vcard.moc"
