/*
 * Defines the fixed list of importable fields and the matching of sheet headings to them.
 * mapHeadings builds its lookup from each field's caption and aliases, and uses the user's
 * remembered choices first. mappingToRemember turns a mapping back into heading-to-caption pairs,
 * which encodeRememberedMapping and decodeRememberedMapping store as a JSON object in text. Fields
 * are referred to everywhere by their index in importFields().
 */
#include "ImportFields.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The column name is taken as Latin-1 and the caption as UTF-8, because captions are Chinese.
ImportField client(const char *column, const char *caption, QStringList aliases = {})
{
    return {ImportField::Client, QString::fromLatin1(column), QString::fromUtf8(caption), std::move(aliases)};
}

ImportField contact(const char *column, const char *caption, QStringList aliases = {})
{
    return {ImportField::Contact, QString::fromLatin1(column), QString::fromUtf8(caption), std::move(aliases)};
}

// Headings compare without spaces, a closing colon or letter case: "公司名称：" is "公司名称".
QString normalised(QString heading)
{
    // Removes ASCII spaces, ideographic spaces and tabs anywhere in the heading, then every
    // trailing full-width or ASCII colon. Example: "E-Mail ：" becomes "e-mail".
    heading.remove(QLatin1Char(' ')).remove(QChar(0x3000)).remove(QLatin1Char('\t'));
    while (heading.endsWith(QChar(0xFF1A)) || heading.endsWith(QLatin1Char(':')))
        heading.chop(1);
    return heading.toCaseFolded();
}

} // namespace

const QList<ImportField> &importFields()
{
    using namespace Qt::StringLiterals;
    // Captions of the client export first; the contact's e-mail and fax carry
    // "联系人" because the client has columns of the same name.
    static const QList<ImportField> fields = {
        client("ID", "代号", {u"客户代码"_s, u"客户代号"_s, u"编号"_s}),
        client("CoName", "公司名称", {u"客户名称"_s, u"所属公司"_s, u"单位名称"_s}),
        client("ClientTier", "客户等级"),
        client("ClientTypes", "客户类型"),
        client("Area", "所属区域", {u"区域"_s}),
        client("Region", "地区", {u"地区名称"_s}),
        client("Address", "联系地址", {u"通迅地址"_s, u"通讯地址"_s, u"地址"_s}),
        client("Postalcode", "邮编", {u"邮政编码"_s}),
        client("TEL", "联系电话", {u"电话"_s}),
        client("FAX", "传真"),
        client("EMail", "电子邮件", {u"E-Mail"_s, u"邮箱"_s}),
        client("WEBs", "主页", {u"公司主页"_s, u"网址"_s}),
        client("Remark", "公司概况"),
        contact("LinkManID", "联系人", {u"联系人姓名"_s}),
        contact("MostlyLinkMan", "主联系人"),
        contact("Duty", "职务"),
        contact("Branch", "部门"),
        contact("OfficeTEL", "办公电话"),
        contact("MobileTEL", "手机", {u"移动电话"_s}),
        contact("HomeTEL", "家庭电话"),
        contact("Email", "联系人电子邮件", {u"联系人邮箱"_s}),
        contact("FAX", "联系人传真"),
        contact("HomeAddress", "家庭地址"),
        contact("Birthday", "生日"),
        contact("Remark", "联系人备注"),
    };
    return fields;
}

int importFieldOfCaption(const QString &caption)
{
    const QList<ImportField> &fields = importFields();
    for (int i = 0; i < fields.size(); ++i) {
        // This is an exact match on the caption: no normalising, and aliases are not considered.
        if (fields.at(i).caption == caption)
            return i;
    }
    return -1;
}

QList<int> mapHeadings(const QStringList &headings, const QHash<QString, QString> &remembered)
{
    QHash<QString, int> byName;
    const QList<ImportField> &fields = importFields();
    for (int i = 0; i < fields.size(); ++i) {
        // A caption or alias that normalises to the same key as one inserted earlier replaces it
        // in byName.
        for (const QString &name : QStringList{fields.at(i).caption} + fields.at(i).aliases)
            byName.insert(normalised(name), i);
    }
    QList<int> mapping;
    QList<bool> taken(fields.size(), false);
    for (const QString &heading : headings) {
        int field = -1;
        // Remembered headings are matched by exact text. An empty remembered caption finds no
        // field and yields -1, so a column the user left out stays out even when its heading names
        // a field.
        if (const auto it = remembered.constFind(heading); it != remembered.constEnd())
            field = importFieldOfCaption(*it);
        else
            field = byName.value(normalised(heading), -1);
        // taken gives each field to the first heading only. Example: headings "公司名称" and "客户名称"
        // map to [1, -1].
        if (field >= 0 && taken.at(field))
            field = -1;
        if (field >= 0)
            taken[field] = true;
        mapping << field;
    }
    return mapping;
}

QHash<QString, QString> mappingToRemember(const QStringList &headings, const QList<int> &mapping)
{
    QHash<QString, QString> remembered;
    for (int i = 0; i < headings.size() && i < mapping.size(); ++i) {
        // Empty headings are skipped because they could never be matched by name. For repeated
        // headings, the last column wins.
        if (!headings.at(i).isEmpty())
            remembered.insert(headings.at(i), mapping.at(i) >= 0 ? importFields().at(mapping.at(i)).caption : QString());
    }
    return remembered;
}

QString encodeRememberedMapping(const QHash<QString, QString> &mapping)
{
    QJsonObject object;
    for (auto it = mapping.constBegin(); it != mapping.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QHash<QString, QString> decodeRememberedMapping(const QString &text)
{
    QHash<QString, QString> mapping;
    // Text that is not a JSON object gives an empty object, so nothing is remembered. Non-string
    // values become empty captions.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        mapping.insert(it.key(), it.value().toString());
    return mapping;
}
