#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Contacts move between the program and address books or phones as vCard
// files (RFC 6350). No Qt 6 vCard library is packaged, so this is a small
// writer and reader of its own, limited to what a contact row holds.

// One LinkMan row as a card. Each member names its column and its property.
struct ContactCard
{
    QString name;         // LinkManID   -> FN, and N (family;given, see writeVCards)
    QString organisation; // ClientName  -> ORG, first component
    QString title;        // Duty        -> TITLE
    QString department;   // Branch      -> ORG, second component
    QString email;        // Email       -> EMAIL
    QString officePhone;  // OfficeTEL   -> TEL;TYPE=work,voice
    QString mobilePhone;  // MobileTEL   -> TEL;TYPE=cell
    QString homePhone;    // HomeTEL     -> TEL;TYPE=home,voice
    QString fax;          // FAX         -> TEL;TYPE=fax
    QString homeAddress;  // HomeAddress -> ADR;TYPE=home, the whole text as the street
    QDate birthday;       // Birthday    -> BDAY, yyyyMMdd
    QString note;         // Remark      -> NOTE
    // MostlyLinkMan. vCard has no property for "main contact of the company"
    // (PREF ranks values of one property within one card, not cards), so it
    // travels as X-LUMORA-MAIN-CONTACT:1, written only when true; other
    // programs ignore an X- property they do not know.
    bool mainContact = false;

    friend bool operator==(const ContactCard &, const ContactCard &) = default;
};

// vCard 4.0 text of the cards: UTF-8 without byte-order mark, CRLF line ends,
// lines folded at 75 octets without splitting a UTF-8 sequence. Empty members
// are left out, except FN, which every card must have. N gets the name as the
// family name, or, when the name has a space, the last word as the family
// name and the words before it as the given names, so that a reader that
// shows only N still shows the whole name.
QByteArray writeVCards(const QList<ContactCard> &cards);

struct VCardReadResult
{
    QList<ContactCard> cards;
    // One Chinese sentence per card or value that was left out, naming the
    // card by its number in the file and its name.
    QStringList problems;
};

// Reads the cards of a .vcf file: vCard 4.0, and 3.0 and 2.1 as phones and
// address books export them (bare TYPE parameters, CHARSET, quoted-printable
// values with soft line breaks, group prefixes, LF line ends, a UTF-8
// byte-order mark). Unknown properties are ignored.
//
// - The name is FN; without FN it is built from N: family and given name
//   joined without a space when they hold CJK characters, "Given Family"
//   otherwise. A card with neither is skipped, and so is a card without
//   END:VCARD or of an unknown VERSION.
// - TEL goes by its types: fax, then cell (or mobile, iphone), then home,
//   then work; a TEL without any of these fills the first empty of office,
//   mobile and home phone. The first value of each member is kept and every
//   further one is reported. ADR prefers the home address, else the first;
//   its non-empty components are joined with ", ".
// - BDAY accepts yyyyMMdd, yyyy-MM-dd (with or without a time after "T") and
//   the yearless --MMdd / --MM-dd. A birthday without a year cannot be kept
//   in a date column, and inventing a year would show a false date, so it is
//   left out and reported; the card itself is kept. So is a BDAY that is not
//   a date.
// - Text without a CHARSET parameter must be UTF-8. A file that is not (an
//   old address book in GB18030, say) gives no cards and one problem, rather
//   than garbled names. A CHARSET that Qt knows (GB18030, GBK, Big5, …)
//   decodes its value; one it does not know drops the value, reported.
// - Values are not cut to the lengths of the LinkMan columns: the caller
//   decides what to do with text that does not fit.
VCardReadResult readVCards(const QByteArray &bytes);
