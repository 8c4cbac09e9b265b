/*
 * Checks how sheet headings become field indexes. mapHeadings returns one index into
 * importFields() per heading, and -1 means the column is not imported. captionsOf turns those
 * indexes back into captions so the expectations read as text. The table-driven case covers exact
 * captions, decorated headings, contact columns and headings that reach no field. The second case
 * edits a mapping by hand and round-trips it through mappingToRemember, encodeRememberedMapping
 * and decodeRememberedMapping. It then feeds the result back to mapHeadings together with a new
 * column.
 */
#include "ImportFields.h"
#include "TestMain.h"

#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;

// Sheet columns find their fields by the captions the program shows, and
// the user's own choices come back at the next import.
class TestImportFields : public QObject
{
    Q_OBJECT

    static QStringList captionsOf(const QList<int> &mapping)
    {
        // Any negative index becomes "-". Any other index is looked up in importFields(), so it
        // must lie inside that list.
        QStringList captions;
        for (int field : mapping)
            captions << (field < 0 ? u"-"_s : importFields().at(field).caption);
        return captions;
    }

private slots:
    void byCaption_data()
    {
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("fields");
        QTest::addRow("the client export") << QStringList{u"代号"_s, u"公司名称"_s, u"客户等级"_s, u"客户类型"_s, u"联系地址"_s, u"邮编"_s,
                                                          u"地区"_s, u"联系电话"_s, u"传真"_s, u"电子邮件"_s, u"主页"_s}
                                           << QStringList{u"代号"_s, u"公司名称"_s, u"客户等级"_s, u"客户类型"_s, u"联系地址"_s, u"邮编"_s,
                                                          u"地区"_s, u"联系电话"_s, u"传真"_s, u"电子邮件"_s, u"主页"_s};
        // A heading still finds its field when it is padded with spaces or ends in a full-width or
        // ASCII colon.
        QTest::addRow("editor captions, colons, spaces") << QStringList{u"客户代码："_s, u" 公司名称 "_s, u"邮政编码:"_s, u"E-MAIL"_s}
                                                         << QStringList{u"代号"_s, u"公司名称"_s, u"邮编"_s, u"电子邮件"_s};
        QTest::addRow("contact columns") << QStringList{u"所属公司"_s, u"联系人"_s, u"手机"_s, u"联系人电子邮件"_s, u"生日"_s, u"主联系人"_s}
                                         << QStringList{u"公司名称"_s, u"联系人"_s, u"手机"_s, u"联系人电子邮件"_s, u"生日"_s, u"主联系人"_s};
        // Only the first heading keeps the company field. The later heading that would repeat it,
        // the unknown heading and the empty heading all give -1.
        QTest::addRow("unknown and repeated headings") << QStringList{u"公司名称"_s, u"备用"_s, u"客户名称"_s, QString()}
                                                       << QStringList{u"公司名称"_s, u"-"_s, u"-"_s, u"-"_s};
    }
    void byCaption()
    {
        QFETCH(QStringList, headings);
        QFETCH(QStringList, fields);
        QCOMPARE(captionsOf(mapHeadings(headings)), fields);
    }

    // What the user chose last time wins over the captions, including a
    // column left out on purpose; the remembered text survives its encoding.
    void rememberedMapping()
    {
        const QStringList headings = {u"客户"_s, u"电话"_s, u"手机"_s};
        QList<int> mapping = mapHeadings(headings);
        // With no remembered mapping, the first heading matches nothing and the other two match by
        // caption.
        QCOMPARE(captionsOf(mapping), (QStringList{u"-"_s, u"联系电话"_s, u"手机"_s}));
        mapping[0] = importFieldOfCaption(u"公司名称"_s);
        mapping[1] = importFieldOfCaption(u"办公电话"_s);
        // -1 is remembered as a choice, so the third column stays out next time even though its
        // heading matches a caption.
        mapping[2] = -1;
        const QString kept = encodeRememberedMapping(mappingToRemember(headings, mapping));
        // The added heading has no remembered choice, so it falls back to caption matching, while
        // the first three take the stored fields.
        QCOMPARE(captionsOf(mapHeadings(headings + QStringList{u"主页"_s}, decodeRememberedMapping(kept))),
                 (QStringList{u"公司名称"_s, u"办公电话"_s, u"-"_s, u"主页"_s}));
        // Text that cannot be decoded gives an empty mapping, which leaves caption matching in
        // charge.
        QVERIFY(decodeRememberedMapping(u"not json"_s).isEmpty());
    }
};

LUMORA_TEST_CLASS(TestImportFields)

#include "tst_importfields.moc"
