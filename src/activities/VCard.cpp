/*
 * Converts contact cards to and from vCard text. Writing emits a fixed run of vCard 4.0 properties
 * per card, escaping each text value and folding every UTF-8 line at 75 octets. Reading strips a
 * byte-order mark and joins physical lines into content lines. Each content line is parsed into a
 * Property (name, types, encoding, charset, raw value), its value is decoded, and the result is
 * fed into a PendingCard. At END:VCARD the PendingCard is finished with a label and its collected
 * problems. One value that has no charset and is not valid UTF-8 voids the whole result.
 */
#include "VCard.h"

#include <QStringDecoder>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------- writing

// Escapes every separator vCard knows, in every text value: a reader that
// splits a single-valued property on ',' or ';' then still gets it whole.
QString escapeText(const QString &text)
{
    QString out;
    // The extra 8 is only headroom for a few two-character escapes; it does not change the result.
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u',')
            out += u"\\,"_s;
        else if (c == u';')
            out += u"\\;"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\r') {
            // A CR LF pair becomes one "\n", not two: "a\r\nb" gives "a\nb" with a literal
            // backslash-n.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += u"\\n"_s;
        } else
            out += c;
    }
    return out;
}

// 75 octets per physical line, the leading space of a continuation included;
// a fold never falls before a UTF-8 continuation byte.
void appendFolded(QByteArray &out, const QByteArray &line)
{
    constexpr qsizetype limit = 75;
    qsizetype start = 0;
    qsizetype room = limit;
    // Loops while more bytes remain than fit; e.g. a 200-byte ASCII line is cut as 75, then 74 +
    // 51, each continuation behind a leading space.
    while (line.size() - start > room) {
        qsizetype end = start + room;
        // Backs the cut up to a UTF-8 lead byte, so a continuation line never starts inside a
        // multi-byte character.
        while (end > start && (uchar(line.at(end)) & 0xC0) == 0x80)
            --end;
        out.append(line.constData() + start, end - start);
        out.append("\r\n ");
        start = end;
        // Continuation lines hold one octet less because their leading space counts toward the 75.
        room = limit - 1;
    }
    out.append(line.constData() + start, line.size() - start);
    out.append("\r\n");
}

void appendProperty(QByteArray &out, const QString &nameAndParameters, const QString &value)
{
    // The name and parameters go out as given; escaping the value is left to the callers.
    appendFolded(out, (nameAndParameters + u':' + value).toUtf8());
}

void appendText(QByteArray &out, const QString &nameAndParameters, const QString &text)
{
    // An empty value leaves the property out entirely.
    if (!text.isEmpty())
        appendProperty(out, nameAndParameters, escapeText(text));
}

// N as family;given;additional;prefixes;suffixes. A name with spaces is taken
// as "Given Family"; any other (a Chinese name) goes whole into the family
// name, since where its surname ends cannot be told from the text.
QString structuredName(const QString &name)
{
    // Example: " Ann  Lee Smith " simplifies to "Ann Lee Smith", giving "Smith;Ann Lee;;;"; "张三"
    // has no space and gives "张三;;;;".
    const QString simplified = name.simplified();
    const qsizetype space = simplified.lastIndexOf(u' ');
    const QString family = space < 0 ? simplified : simplified.mid(space + 1);
    const QString given = space < 0 ? QString() : simplified.left(space);
    return escapeText(family) + u';' + escapeText(given) + u";;;"_s;
}

// ---------------------------------------------------------------- reading

struct RawLine
{
    int number = 0; // of its first physical line, counted from 1
    QByteArray text;
};

// Position of the first `separator` outside double quotes, or -1.
qsizetype indexOutsideQuotes(QByteArrayView text, char separator, qsizetype from = 0)
{
    // The quote state flips at every '"', so a ':' or ';' inside a quoted parameter value does not
    // end the name or the parameter.
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == '"')
            quoted = !quoted;
        else if (text.at(i) == separator && !quoted)
            return i;
    }
    return -1;
}

QList<QByteArray> splitOutsideQuotes(const QByteArray &text, char separator)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = indexOutsideQuotes(text, separator, start);
        if (at < 0)
            break;
        parts.append(text.mid(start, at - start));
        start = at + 1;
    }
    // Always yields at least one part: empty text gives one empty part, and "a;;b" gives three.
    parts.append(text.mid(start));
    return parts;
}

bool isQuotedPrintable(const QByteArray &line)
{
    const qsizetype colon = indexOutsideQuotes(line, ':');
    // Only the text before the first unquoted colon is searched, so a value that merely contains
    // the word does not count; a colon at position 0 means no name.
    return colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

// Physical lines joined into content lines: a line starting with a space or a
// tab continues the one before; so does, after a quoted-printable value that
// ends in "=" (a soft line break of vCard 2.1), the next line whatever it
// starts with.
QList<RawLine> contentLines(const QByteArray &bytes)
{
    QList<RawLine> lines;
    bool softBreak = false;
    int number = 0;
    // Splitting on LF and chopping a trailing CR handles CRLF and bare LF alike; number counts
    // every physical line, blank or joined, so reported numbers match the file.
    for (QByteArray line : bytes.split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (softBreak) {
            // The soft break's '=' is removed and the next line is appended whole, its first
            // character included: "NOTE;QUOTED-PRINTABLE:ab=" then "cd" gives "...:abcd".
            lines.last().text.chop(1);
            lines.last().text += line;
        } else if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
            // Exactly one leading space or tab is dropped from a folded continuation.
            lines.last().text += line.mid(1);
        } else if (line.isEmpty()) {
            // Blank lines are skipped and leave softBreak as it was (false on this path).
            continue;
        } else {
            lines.append({number, line});
        }
        // Every path reaching this line has appended or extended a line, so last() exists;
        // softBreak is recomputed for each line.
        softBreak = lines.last().text.endsWith('=') && isQuotedPrintable(lines.last().text);
    }
    return lines;
}

struct Property
{
    QByteArray name;     // upper case, without its group
    QStringList types;   // lower case, from TYPE=… and from bare parameters
    QByteArray encoding; // upper case
    QByteArray charset;
    // Raw bytes, still in their transfer encoding and charset.
    QByteArray value;
};

QByteArray unquoted(QByteArray value)
{
    // Trims first, then strips one pair of outer quotes only.
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        return value.mid(1, value.size() - 2);
    return value;
}

std::optional<Property> parseProperty(const QByteArray &line)
{
    const qsizetype colon = indexOutsideQuotes(line, ':');
    // Rejects lines without a colon and lines starting with one; the caller treats both as
    // unreadable.
    if (colon <= 0)
        return std::nullopt;
    const QList<QByteArray> head = splitOutsideQuotes(line.left(colon), ';');
    Property property;
    property.name = head.first().trimmed().toUpper();
    // Drops a group prefix: "ITEM1.TEL" becomes "TEL"; with no dot lastIndexOf gives -1 and mid(0)
    // keeps the whole name.
    property.name = property.name.mid(property.name.lastIndexOf('.') + 1);
    // A name that was only a group, such as "ITEM1.", leaves nothing and rejects the line.
    if (property.name.isEmpty())
        return std::nullopt;
    // The value is kept untrimmed; each consumer trims as it needs.
    property.value = line.mid(colon + 1);
    for (qsizetype i = 1; i < head.size(); ++i) {
        const qsizetype equals = head.at(i).indexOf('=');
        if (equals < 0) {
            // vCard 2.1 writes types and the encoding without a parameter name.
            const QByteArray bare = head.at(i).trimmed().toUpper();
            // Any other bare word is a type: "TEL;CELL;VOICE:" gives the types cell and voice.
            if (bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT")
                property.encoding = bare;
            else if (!bare.isEmpty())
                property.types.append(QString::fromLatin1(bare).toLower());
            continue;
        }
        const QByteArray name = head.at(i).left(equals).trimmed().toUpper();
        const QByteArray value = head.at(i).mid(equals + 1);
        if (name == "TYPE") {
            // TYPE="work,voice" and TYPE=work,voice both give two types; repeated TYPE parameters
            // add up. Other parameters (VALUE, PREF) are ignored.
            for (const QByteArray &type : splitOutsideQuotes(unquoted(value), ','))
                property.types.append(QString::fromUtf8(unquoted(type)).toLower());
        } else if (name == "ENCODING") {
            property.encoding = unquoted(value).toUpper();
        } else if (name == "CHARSET") {
            // Kept in its own case because it is later passed to the decoder by name; comparisons
            // upper-case it.
            property.charset = unquoted(value);
        }
    }
    return property;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        // "=E4" becomes byte 0xE4; an '=' not followed by two hex digits is copied literally.
        if (in.at(i) == '=' && i + 2 < in.size()) {
            const int high = hexDigit(in.at(i + 1));
            const int low = hexDigit(in.at(i + 2));
            if (high >= 0 && low >= 0) {
                out.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        // A lone '=' as the last byte is a soft break and is dropped.
        if (in.at(i) == '=' && i == in.size() - 1)
            break; // a soft break at the very end
        out.append(in.at(i));
    }
    return out;
}

// Unescapes \\ \, \; \n \N; any other backslash stays, as a Windows path in
// an old card would otherwise lose its separators.
QString unescapeText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end is kept as it is.
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(i + 1);
        if (next == u'n' || next == u'N')
            out += u'\n';
        else if (next == u'\\' || next == u',' || next == u';')
            out += next;
        else {
            // Keeps the backslash and lets the following character be handled on the next pass, so
            // "C:\dir" comes out unchanged.
            out += c;
            continue;
        }
        ++i;
    }
    return out;
}

// Splits at separators that are not escaped, leaving the escapes for
// unescapeText.
QStringList splitEscaped(const QString &text, QChar separator)
{
    // Starting with one empty part means empty text yields one part; "a\;b;c" yields "a\;b" and
    // "c".
    QStringList parts{QString()};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // An escape pair is copied verbatim, so an escaped separator never splits.
        if (c == u'\\' && i + 1 < text.size()) {
            parts.last() += c;
            parts.last() += text.at(++i);
        } else if (c == separator) {
            parts.append(QString());
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

QStringList components(const QString &value)
{
    QStringList result;
    for (const QString &component : splitEscaped(value, u';'))
        result.append(unescapeText(component).trimmed());
    return result;
}

// An N component may be a comma-separated list (several given names).
QString nameComponent(const QString &component)
{
    QStringList words;
    // "Mary,Ann" gives "Mary Ann"; empty words are dropped.
    for (const QString &word : splitEscaped(component, u',')) {
        const QString text = unescapeText(word).trimmed();
        if (!text.isEmpty())
            words.append(text);
    }
    return words.join(u' ');
}

bool containsCjk(const QString &text)
{
    // toUcs4 lets characters outside the BMP be judged by their whole code point.
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::script(c)) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
            return true;
        default:
            break;
        }
    }
    return false;
}

QString nameFromParts(const QString &family, const QString &given)
{
    // "张" and "三" give "张三"; otherwise "John" and "Smith" give "John Smith", trimmed when either
    // part is empty.
    if (containsCjk(family + given))
        return family + given;
    return QStringList{given, family}.join(u' ').trimmed();
}

QString cardLabel(int number, const QString &name)
{
    return name.isEmpty() ? u"第 %1 张名片(无姓名)"_s.arg(number)
                          : u"第 %1 张名片(%2)"_s.arg(QString::number(number), name);
}

// One card while its lines are read.
struct PendingCard
{
    // One-based position of the card's BEGIN in the file.
    int number = 0;
    ContactCard card;
    // Empty until a VERSION line is seen; the last VERSION wins.
    QString version;
    QString formattedName;
    // Family and given come from the latest N line, which replaces any earlier one.
    QString family;
    QString given;
    // Whether a home-typed ADR has already been taken.
    bool homeAddress = false;
    QStringList problems; // without the card's label, which is known at END only

    // The first value of a member is kept; another one is reported, since
    // the row has room for one.
    void keep(QString &member, const QString &value, const QString &what)
    {
        // An empty value or a repeat of the kept one is dropped without a report.
        if (value.isEmpty() || value == member)
            return;
        if (member.isEmpty())
            member = value;
        else
            problems.append(u"多余的%1“%2”已忽略(只能保存一个)。"_s.arg(what, value));
    }

    QString name() const
    {
        // FN takes precedence over N whenever it is present.
        return formattedName.isEmpty() ? nameFromParts(family, given) : formattedName;
    }
};

void takeTelephone(PendingCard &pending, const Property &property, QString number)
{
    // "tel:+123" becomes "+123"; the prefix match ignores case.
    if (number.startsWith(u"tel:"_s, Qt::CaseInsensitive))
        number = number.mid(4); // VALUE=uri of vCard 4.0
    ContactCard &card = pending.card;
    const QStringList &types = property.types;
    // Types are tested in a fixed order, so a TEL typed both cell and fax lands in fax.
    if (types.contains(u"fax"_s))
        pending.keep(card.fax, number, u"传真"_s);
    else if (types.contains(u"cell"_s) || types.contains(u"mobile"_s) ||
             types.contains(u"iphone"_s))
        pending.keep(card.mobilePhone, number, u"手机"_s);
    else if (types.contains(u"home"_s))
        pending.keep(card.homePhone, number, u"家庭电话"_s);
    else if (types.contains(u"work"_s))
        pending.keep(card.officePhone, number, u"办公电话"_s);
    else if (card.officePhone.isEmpty())
        card.officePhone = number;
    else if (card.mobilePhone.isEmpty())
        card.mobilePhone = number;
    else
        pending.keep(card.homePhone, number, u"电话"_s);
}

void takeAddress(PendingCard &pending, const Property &property, const QString &value)
{
    QStringList parts = components(value);
    parts.removeAll(QString());
    // "ADR:;;1 Main St;Town;;12345;" gives "1 Main St, Town, 12345".
    const QString address = parts.join(u", "_s);
    if (address.isEmpty())
        return;
    QString &member = pending.card.homeAddress;
    const bool home = property.types.contains(u"home"_s);
    // The first home address replaces an earlier non-home one, with a report; later addresses,
    // home or not, go through keep and are reported as extra.
    if (home && !pending.homeAddress) {
        if (!member.isEmpty())
            pending.problems.append(u"地址“%1”已忽略,保留了家庭地址。"_s.arg(member));
        member = address;
        pending.homeAddress = true;
        return;
    }
    pending.keep(member, address, u"地址"_s);
}

void takeBirthday(PendingCard &pending, const QString &value)
{
    QString date = value.trimmed();
    // "1990-05-17T08:00:00" is cut to "1990-05-17".
    if (const qsizetype time = date.indexOf(u'T'); time >= 0)
        date.truncate(time); // a date-time: its date
    // A yearless date such as "--0517" cannot fill a date, so it is reported and left out.
    if (date.startsWith(u"--"_s)) {
        pending.problems.append(u"生日“%1”没有年份,未导入生日。"_s.arg(value.trimmed()));
        return;
    }
    // The compact form is tried first, then the dashed one.
    QDate birthday = QDate::fromString(date, u"yyyyMMdd"_s);
    if (!birthday.isValid())
        birthday = QDate::fromString(date, u"yyyy-MM-dd"_s);
    if (!birthday.isValid()) {
        pending.problems.append(u"生日“%1”无法识别,未导入生日。"_s.arg(value.trimmed()));
        return;
    }
    // A later valid BDAY overwrites an earlier one without a report.
    pending.card.birthday = birthday;
}

void takeProperty(PendingCard &pending, const Property &property, const QString &value)
{
    ContactCard &card = pending.card;
    const QByteArray &name = property.name;
    if (name == "VERSION") {
        pending.version = value.trimmed();
    } else if (name == "FN") {
        if (pending.formattedName.isEmpty())
            pending.formattedName = unescapeText(value).trimmed();
    } else if (name == "N") {
        // Splitting before unescaping keeps an escaped ';' inside its component.
        const QStringList parts = splitEscaped(value, u';');
        pending.family = nameComponent(parts.value(0));
        pending.given = nameComponent(parts.value(1));
    } else if (name == "ORG") {
        QStringList parts = components(value);
        // takeFirst cannot fail: components always returns at least one element.
        // "ORG:Acme;Sales;East" gives organisation Acme and department "Sales/East".
        pending.keep(card.organisation, parts.takeFirst(), u"单位"_s);
        parts.removeAll(QString());
        pending.keep(card.department, parts.join(u'/'), u"部门"_s);
    } else if (name == "TITLE") {
        pending.keep(card.title, unescapeText(value).trimmed(), u"职务"_s);
    } else if (name == "EMAIL") {
        pending.keep(card.email, unescapeText(value).trimmed(), u"电子邮件"_s);
    } else if (name == "TEL") {
        takeTelephone(pending, property, unescapeText(value).trimmed());
    } else if (name == "ADR") {
        takeAddress(pending, property, value);
    } else if (name == "BDAY") {
        takeBirthday(pending, value);
    } else if (name == "NOTE") {
        // Several notes lose nothing when joined.
        const QString note = unescapeText(value);
        // Whitespace-only notes are skipped; a kept note is not trimmed, and notes are joined with
        // a newline.
        if (!note.trimmed().isEmpty())
            card.note = card.note.isEmpty() ? note : card.note + u'\n' + note;
    } else if (name == "X-LUMORA-MAIN-CONTACT") {
        const QString flag = value.trimmed().toLower();
        // Only "1" or "true", in any case, set the flag; any other value clears it, and the last
        // line wins.
        card.mainContact = flag == u"1"_s || flag == u"true"_s;
    }
}

bool isUsed(const QByteArray &name)
{
    // Must name every property takeProperty handles; a name left out here is never decoded or
    // taken.
    static const QList<QByteArray> used{"VERSION",
                                        "FN",
                                        "N",
                                        "ORG",
                                        "TITLE",
                                        "EMAIL",
                                        "TEL",
                                        "ADR",
                                        "BDAY",
                                        "NOTE",
                                        "X-LUMORA-MAIN-CONTACT"};
    return used.contains(name);
}

// NotUtf8 covers a value without a charset (or declared UTF-8) whose bytes are invalid; Failed
// covers an unknown charset or bytes invalid in the declared one.
enum class Decoding { Done, NotUtf8, Failed };

// The value's text: quoted-printable undone, then decoded from its CHARSET,
// or strictly from UTF-8 when it has none.
Decoding decodeValue(const Property &property, QString &text, QString &problem)
{
    QByteArray bytes = property.value;
    // Only quoted-printable is undone here; base64 values never arrive because the caller skips
    // them.
    if (property.encoding == "QUOTED-PRINTABLE")
        bytes = decodeQuotedPrintable(bytes);
    const QByteArray charset = property.charset.toUpper();
    // The charset is compared upper-cased, so "utf-8" and "utf8" count as UTF-8.
    const bool utf8 = charset.isEmpty() || charset == "UTF-8" || charset == "UTF8";
    QStringDecoder decoder =
        utf8 ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder(property.charset.constData());
    const QString name = QString::fromLatin1(property.name);
    if (!decoder.isValid()) {
        problem = u"%1 的字符集 %2 无法识别,已忽略该值。"_s.arg(
            name, QString::fromLatin1(property.charset));
        return Decoding::Failed;
    }
    text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // NotUtf8 carries no problem text; the caller turns it into one file-wide problem.
        if (utf8)
            return Decoding::NotUtf8;
        problem = u"%1 不是有效的 %2 文本,已忽略该值。"_s.arg(
            name, QString::fromLatin1(property.charset));
        return Decoding::Failed;
    }
    // CR LF pairs, such as those from "=0D=0A" in quoted-printable, become single newlines.
    text.replace(u"\r\n"_s, u"\n"_s);
    return Decoding::Done;
}

} // namespace

QByteArray writeVCards(const QList<ContactCard> &cards)
{
    QByteArray out;
    for (const ContactCard &card : cards) {
        // Every card gets BEGIN, VERSION 4.0 and FN, even when its name is empty.
        appendProperty(out, u"BEGIN"_s, u"VCARD"_s);
        appendProperty(out, u"VERSION"_s, u"4.0"_s);
        appendProperty(out, u"FN"_s, escapeText(card.name));
        if (!card.name.trimmed().isEmpty())
            appendProperty(out, u"N"_s, structuredName(card.name));
        // With a department, ORG has two components even when the organisation is empty, giving
        // ";Sales".
        if (!card.department.isEmpty())
            appendProperty(out, u"ORG"_s,
                           escapeText(card.organisation) + u';' + escapeText(card.department));
        else
            appendText(out, u"ORG"_s, card.organisation);
        appendText(out, u"TITLE"_s, card.title);
        appendText(out, u"EMAIL"_s, card.email);
        // These TYPE lists map back to the same members when read: work to office, cell to mobile,
        // home to home, fax to fax.
        appendText(out, u"TEL;TYPE=work,voice"_s, card.officePhone);
        appendText(out, u"TEL;TYPE=cell"_s, card.mobilePhone);
        appendText(out, u"TEL;TYPE=home,voice"_s, card.homePhone);
        appendText(out, u"TEL;TYPE=fax"_s, card.fax);
        // The whole address goes into the street component; the reader joins non-empty components,
        // so a single address reads back unchanged.
        if (!card.homeAddress.isEmpty())
            appendProperty(out, u"ADR;TYPE=home"_s,
                           u";;"_s + escapeText(card.homeAddress) + u";;;;"_s);
        // yyyyMMdd has room for years 1 to 9999 only.
        if (card.birthday.isValid() && card.birthday.year() >= 1 && card.birthday.year() <= 9999)
            appendProperty(out, u"BDAY"_s, card.birthday.toString(u"yyyyMMdd"_s));
        appendText(out, u"NOTE"_s, card.note);
        // Written only when true; a reader's card defaults to false.
        if (card.mainContact)
            appendProperty(out, u"X-LUMORA-MAIN-CONTACT"_s, u"1"_s);
        appendProperty(out, u"END"_s, u"VCARD"_s);
    }
    return out;
}

VCardReadResult readVCards(const QByteArray &bytes)
{
    VCardReadResult result;
    // A UTF-8 byte-order mark is dropped before lines are split.
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // Holds the card between BEGIN and END; empty outside any card.
    std::optional<PendingCard> pending;
    int cardCount = 0;
    bool notUtf8 = false;
    // Set from each parsed property; while set, unparsable lines (base64 data) are dropped
    // silently.
    bool inBinary = false;

    const auto finish = [&](const PendingCard &card, bool complete) {
        const QString name = card.name();
        const QString label = cardLabel(card.number, name);
        // An empty version, meaning no VERSION line, is accepted.
        static const QStringList versions{QString(), u"2.1"_s, u"3.0"_s, u"4.0"_s};
        // Checks run in this order and report only the first that fails; a skipped card's value
        // problems are not reported.
        if (!complete)
            result.problems.append(label + u"不完整(缺少 END:VCARD),已跳过。"_s);
        else if (!versions.contains(card.version))
            result.problems.append(label + u"的版本 %1 无法识别,已跳过。"_s.arg(card.version));
        else if (name.isEmpty())
            result.problems.append(label + u"既没有 FN 也没有 N,已跳过。"_s);
        else {
            ContactCard contact = card.card;
            // The name computed from FN or N replaces whatever the card held.
            contact.name = name;
            result.cards.append(contact);
            for (const QString &problem : card.problems)
                result.problems.append(label + u':' + problem);
        }
    };

    for (const RawLine &line : contentLines(text)) {
        const std::optional<Property> property = parseProperty(line.text);
        if (!property) {
            // Lines of a base64 photo of vCard 2.1 need not be indented.
            if (pending && !inBinary)
                pending->problems.append(u"第 %1 行无法识别,已忽略。"_s.arg(line.number));
            continue;
        }
        // Recomputed for each property, so the next property ends a binary run; "B" is the vCard
        // 3.0 spelling of base64.
        inBinary = property->encoding == "BASE64" || property->encoding == "B";
        // BEGIN and END values compare trimmed and case-insensitively.
        const bool cardLine = property->value.trimmed().toUpper() == "VCARD";
        if (property->name == "BEGIN" && cardLine) {
            // A BEGIN while a card is open reports the open card as incomplete.
            if (pending)
                finish(*pending, false);
            pending = PendingCard{};
            pending->number = ++cardCount;
            continue;
        }
        if (property->name == "END" && cardLine) {
            // An END with no open card is ignored.
            if (pending)
                finish(*pending, true);
            pending.reset();
            continue;
        }
        // Lines outside a card and properties not kept are ignored.
        if (!pending || inBinary || !isUsed(property->name))
            continue;
        QString value;
        QString problem;
        switch (decodeValue(*property, value, problem)) {
        case Decoding::Done:
            takeProperty(*pending, *property, value);
            break;
        case Decoding::NotUtf8:
            // Scanning continues; the result is discarded at the end.
            notUtf8 = true;
            break;
        case Decoding::Failed:
            pending->problems.append(problem);
            break;
        }
    }
    // A card still open at end of file is incomplete.
    if (pending)
        finish(*pending, false);

    // Replaces every card and problem with this single problem.
    if (notUtf8)
        return {{},
                {u"文件不是 UTF-8 编码(可能是 GB18030 等旧的中文编码),没有导入任何名片;"
                 u"请先把文件另存为 UTF-8 编码再导入。"_s}};
    // cardCount counts BEGIN lines, so a file whose cards were all skipped does not also get this
    // problem.
    if (cardCount == 0)
        result.problems.append(u"文件中没有名片(找不到 BEGIN:VCARD)。"_s);
    return result;
}
