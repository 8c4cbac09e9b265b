/*
 * Turns spreadsheet rows into import rows. ImportColumns resolves the mapping once. It pairs each
 * sheet column with its import field and its schema column, and gives each client field a slot in
 * clientColumns(). convert() then walks one row's cells, converts each by its column's type, and
 * puts it either into the client values or onto the contact card. A cell that fails leaves its
 * slot empty and adds a reason, and the row's other cells are still read.
 */
#include "ImportRow.h"

#include "ImportFields.h"
#include "Schema.h"
#include "SheetFile.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>

namespace {

// A cell converted for its column; the reason when it cannot be.
struct Converted
{
    QVariant value;
    QString problem;
};

// Matches the whole cell against either list, ignoring case. Any other text gives nullopt, which
// convert() reports as a problem.
std::optional<bool> yesOrNo(const QString &text)
{
    static const QStringList yes = {QStringLiteral("是"), QStringLiteral("√"), QStringLiteral("1"),
                                    QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("y")};
    static const QStringList no = {QStringLiteral("否"), QStringLiteral("×"), QStringLiteral("0"),
                                   QStringLiteral("false"), QStringLiteral("no"), QStringLiteral("n")};
    if (yes.contains(text, Qt::CaseInsensitive))
        return true;
    if (no.contains(text, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

QDate dateOf(const QString &text)
{
    // A number is tried first as a spreadsheet day count, so a date stored as a number still
    // converts. Other text falls through to the pattern.
    if (const QDate serial = excelSerialDate(text); serial.isValid())
        return serial;
    // The year comes first with four digits, then month and day of one or two digits, split by -,
    // / or . or by the Chinese year and month marks. A tail after a space or T is ignored.
    // "2024/3/5 10:00" gives 2024-03-05, and "2023-02-30" matches but gives an invalid date.
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})[-/.年](\\d{1,2})[-/.月](\\d{1,2})日?(?:[ T].*)?$"));
    const QRegularExpressionMatch m = ymd.match(text);
    return m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
}

Converted convert(const ImportField &field, const data::Column &column, const QString &text)
{
    switch (column.type) {
    case data::ColumnType::Text:
        // The length is counted in UTF-16 units, as QString::size() counts them, against the
        // schema column's length.
        if (text.size() > column.length)
            return {{}, QStringLiteral("%1超过 %2 个字符").arg(field.caption).arg(column.length)};
        return {text, {}};
    case data::ColumnType::Integer: {
        // The postal code, the one number a client row has: six digits.
        static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
        // The whole trimmed cell must be six digits, so "1234567" and "12 345" both fail.
        if (!sixDigits.match(text).hasMatch())
            return {{}, QStringLiteral("%1“%2”不是六位数字").arg(field.caption, text.left(20))};
        return {text.toInt(), {}};
    }
    case data::ColumnType::Date:
        if (const QDate date = dateOf(text); date.isValid())
            return {date, {}};
        return {{}, QStringLiteral("%1“%2”不是日期").arg(field.caption, text.left(20))};
    case data::ColumnType::Boolean:
        if (const std::optional<bool> flag = yesOrNo(text))
            return {*flag, {}};
        return {{}, QStringLiteral("%1“%2”应为“是”或“否”").arg(field.caption, text.left(20))};
    default:
        return {text, {}};
    }
}

// The contact card's member for a LinkMan column.
void setContactValue(ContactCard &card, const QString &column, const QVariant &value)
{
    static const QHash<QString, QString ContactCard::*> members = {
        {QStringLiteral("LinkManID"), &ContactCard::name},       {QStringLiteral("Duty"), &ContactCard::title},
        {QStringLiteral("Branch"), &ContactCard::department},   {QStringLiteral("Email"), &ContactCard::email},
        {QStringLiteral("OfficeTEL"), &ContactCard::officePhone}, {QStringLiteral("MobileTEL"), &ContactCard::mobilePhone},
        {QStringLiteral("HomeTEL"), &ContactCard::homePhone},   {QStringLiteral("FAX"), &ContactCard::fax},
        {QStringLiteral("HomeAddress"), &ContactCard::homeAddress}, {QStringLiteral("Remark"), &ContactCard::note},
    };
    // Birthday and MostlyLinkMan get typed values, and every other LinkMan column is set as text
    // through members.
    if (column == QLatin1String("Birthday"))
        card.birthday = value.toDate();
    else if (column == QLatin1String("MostlyLinkMan"))
        card.mainContact = value.toBool();
    else
        card.*members.value(column) = value.toString();
}

// The client value that a check looks at, for the client column `column`.
QString *checkedValue(ImportRow &row, const QString &column)
{
    if (column == QLatin1String("CoName"))
        return &row.company;
    if (column == QLatin1String("ID"))
        return &row.id;
    if (column == QLatin1String("Area"))
        return &row.region;
    if (column == QLatin1String("Region"))
        return &row.area;
    if (column == QLatin1String("ClientTypes"))
        return &row.clientType;
    return nullptr;
}

} // namespace

// Example: if sheet columns 0 and 2 map to client fields and column 1 to a contact field,
// m_columns gets three entries with clientIndex 0, -1 and 1. m_clientColumns then lists the two
// client columns in sheet order.
ImportColumns::ImportColumns(const QList<int> &mapping)
{
    const QList<ImportField> &fields = importFields();
    // Both lookups are dereferenced without a check, so the schema must define ClientData and
    // LinkMan.
    const data::Table &clientTable = *data::Schema::table(QStringLiteral("ClientData"));
    const data::Table &contactTable = *data::Schema::table(QStringLiteral("LinkMan"));
    // A -1 entry keeps a default Mapped, so m_columns stays aligned one to one with the sheet's
    // columns.
    for (int field : mapping) {
        Mapped mapped;
        if (field >= 0) {
            const ImportField &f = fields.at(field);
            const bool toClient = f.target == ImportField::Client;
            mapped = {&f, (toClient ? clientTable : contactTable).column(f.column), -1};
            if (toClient) {
                mapped.clientIndex = int(m_clientColumns.size());
                m_clientColumns << f.column;
            }
        }
        m_columns << mapped;
    }
}

bool ImportColumns::hasCompanyName() const
{
    return m_clientColumns.contains(QLatin1String("CoName"));
}

ImportRow ImportColumns::convert(const QStringList &cells) const
{
    ImportRow row;
    // Every slot starts as an invalid QVariant and stays so unless its cell converts.
    row.client.resize(m_clientColumns.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        const Mapped &mapped = m_columns.at(c);
        // QStringList::value gives an empty string past the end, so a row shorter than the mapping
        // reads as empty cells.
        const QString text = cells.value(c).trimmed();
        if (!text.isEmpty())
            row.empty = false;
        if (!mapped.field || text.isEmpty())
            continue;
        const ImportField &f = *mapped.field;
        const bool toClient = mapped.clientIndex >= 0;
        if (toClient && f.column == QLatin1String("CoName"))
            row.named = true; // too long, perhaps, but not empty
        const Converted value = ::convert(f, *mapped.column, text);
        // A failing cell adds its reason and is left out, but the loop goes on, so reasons lists
        // each bad cell.
        if (!value.problem.isEmpty()) {
            row.reasons << value.problem;
            continue;
        }
        if (toClient) {
            row.client[mapped.clientIndex] = value.value;
            // This applies only to the columns checkedValue() knows. The string is the converted
            // value as QVariant::toString() gives it.
            if (QString *checked = checkedValue(row, f.column))
                *checked = value.value.toString();
        } else {
            setContactValue(row.contact, f.column, value.value);
            row.hasContactData = true;
        }
    }
    return row;
}
