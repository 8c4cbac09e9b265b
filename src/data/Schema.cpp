/*
 * Builds the fixed description of every table once, on the first call of Schema::tables(), and
 * answers lookups of tables and columns by name without regard to letter case. Small helpers in
 * the anonymous namespace make Column and Index values with the remaining fields left at their
 * defaults, so each table in buildTables reads as one entry: name, columns, key columns, indexes.
 * Lookups are linear scans that return pointers into the static list; the list is never changed
 * after it is built, so those pointers stay valid for the rest of the program. The three free
 * predicates group the column types into text, number and time classes.
 */
#include "Schema.h"

namespace data {

namespace {

using T = ColumnType;

// A Text column carries its length limit; memo gives LongText a length of 0, since it has no
// limit.
Column text(const QString &name, int length) { return {name, T::Text, length}; }
Column memo(const QString &name) { return {name, T::LongText, 0}; }
Column of(const QString &name, ColumnType type) { return {name, type, 0}; }
// The caption is what messages about typed values name, through Column::label(); columns built by
// the other helpers fall back to their name.
Column typed(const QString &name, ColumnType type, const QString &caption) { return {name, type, 0, caption}; }

// A number column whose typed values must lie between `minimum` and `maximum`.
Column ranged(Column column, double minimum, double maximum = std::numeric_limits<double>::infinity())
{
    // Only the limits change. With the default maximum, ranged(column, 0) means "not negative" and
    // sets no upper bound.
    column.minimum = minimum;
    column.maximum = maximum;
    return column;
}

// Both helpers leave caseInsensitive false; the user table builds its Index by hand to make its
// unique key case-insensitive.
Index index(QStringList columns) { return {std::move(columns), false, false}; }
Index unique(QStringList columns) { return {std::move(columns), true, false}; }

QList<Table> buildTables()
{
    QList<Table> tables;

    // Postalcode is an Integer with codeDigits 6, so a stored 10020 is shown as "010020"; its
    // length stays 0 because it is not text.
    tables.append({"ClientData",
                   {of("Num", T::AutoNumber), text("ID", 50), text("CoName", 50),
                    text("ClientTier", 50), text("Address", 255), {"Postalcode", T::Integer, 0, "邮政编码", 6},
                    text("Area", 50), text("Region", 50), text("TEL", 50), text("FAX", 50),
                    text("ClientTypes", 50), text("EMail", 100), text("WEBs", 200),
                    memo("Remark")},
                   {"Num"},
                   // Related rows refer to a client by its name: two clients of one
                   // name would share (and delete) each other's records.
                   {unique({"CoName"}), index({"ID"})}});

    tables.append({"LinkMan",
                   {of("Num", T::AutoNumber), text("ClientName", 200), text("LinkManID", 50),
                    of("MostlyLinkMan", T::Boolean), text("Duty", 50), text("Branch", 50),
                    text("Email", 200), text("HomeAddress", 255), text("OfficeTEL", 50),
                    text("MobileTEL", 50), text("HomeTEL", 50), text("FAX", 50),
                    typed("Birthday", T::Date, "生日"), memo("Remark")},
                   {"Num"},
                   {index({"ClientName"})}});

    tables.append({"ClientVisit",
                   {of("Num", T::AutoNumber), typed("Dates", T::Date, "日期"), typed("Times", T::Time, "时间"),
                    text("Motif", 255), text("ClientName", 255), text("RelationMode", 50),
                    text("Personnel", 50), text("Principal", 50), memo("Remark")},
                   {"Num"},
                   {index({"ClientName"}), index({"Dates"})}});

    tables.append({"ClientBespeak",
                   {of("Num", T::AutoNumber), text("ClientName", 255), text("Motif", 255),
                    text("RelationMode", 150), text("Principal", 50), typed("Dates", T::Date, "日期"),
                    typed("Times", T::Time, "时间"), memo("Remark")},
                   {"Num"},
                   {index({"ClientName"}), index({"Dates"})}});

    tables.append({"ProductInfo",
                   {of("Num", T::AutoNumber), text("ID", 50), text("ProductName", 90),
                    text("Spec", 180), text("Unit", 20), ranged(typed("Price", T::Decimal, "销售价"), 0),
                    ranged(typed("CostPrice", T::Decimal, "成本价"), 0), typed("SellNumber", T::Integer, "销量"),
                    memo("Remark")},
                   {"Num"},
                   // Order lines and the sales totals know a product by its name.
                   {unique({"ID"}), unique({"ProductName"})}});

    tables.append({"ProductSell",
                   {of("Num", T::AutoNumber), text("OrderFormID", 50), text("ClientName", 200),
                    typed("SellDate", T::Date, "开单日期"), text("Operator", 50), memo("Remark")},
                   {"Num"},
                   {unique({"OrderFormID"}), index({"ClientName"})}});

    // Agio is limited to 0..10 and Number to at least 0 with no maximum; UnitPrice may not be
    // negative.
    tables.append({"SellDetail",
                   {of("Num", T::AutoNumber), text("OrderFormID", 50), text("ClientName", 200),
                    text("ID", 50), text("ProductName", 90), text("Spec", 180), text("Unit", 20),
                    ranged(typed("UnitPrice", T::Decimal, "单价"), 0), ranged(typed("Number", T::Integer, "数量"), 0),
                    ranged(typed("Agio", T::Decimal, "折扣率"), 0, 10)},
                   {"Num"},
                   {index({"OrderFormID", "ClientName"}), index({"ClientName"}),
                    index({"ProductName"})}});

    // Sort has an empty key list, so updates and deletes must match its rows on every value.
    tables.append({"Sort", {text("Sorts", 50), text("Items", 100)}, {}, {index({"Sorts"})}});

    // Num here is a plain Integer the user supplies, not an AutoNumber, and the table has neither
    // a key nor an index.
    tables.append({"所在区域", {text("所属区域", 50), of("Num", T::Integer)}, {}, {}});

    tables.append({"销售区域",
                   {of("Num", T::AutoNumber), text("所属区域", 100), text("地区名称", 100)},
                   {"Num"},
                   {index({"所属区域"})}});

    // 密码 holds an Argon2id hash string, hence its length.
    tables.append({"用户",
                   {text("用户名", 50), text("密码", 255), text("用户类型", 50),
                    of("权限管理", T::Boolean), of("修改密码", T::Boolean),
                    of("打印报表", T::Boolean), of("导出数据", T::Boolean),
                    of("备份还原", T::Boolean), of("查看日志", T::Boolean)},
                   {"用户名"},
                   {{{"用户名"}, true, true}}});

    // UserName is FixedText, so stored names are padded with spaces to 50 characters.
    tables.append({"Log",
                   {of("Degree", T::AutoNumber), typed("LoadDate", T::DateTime, "登录时间"),
                    {"UserName", T::FixedText, 50}, typed("OutDate", T::DateTime, "退出时间")},
                   {"Degree"},
                   {}});

    // Transforms has no key and no index, so its rows are matched by all three values.
    tables.append({"Transforms",
                   {text("Tables", 50), text("TransformFields", 50), text("Fields", 50)},
                   {},
                   {}});

    return tables;
}

} // namespace

const Column *Table::column(const QString &columnName) const
{
    // Goes through columnIndex, so it follows the same case-insensitive match; the pointer is only
    // valid while this Table lives.
    const int i = columnIndex(columnName);
    return i < 0 ? nullptr : &columns.at(i);
}

int Table::columnIndex(const QString &columnName) const
{
    // The first column whose name matches wins; "num" finds "Num".
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(columnName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const QList<Table> &Schema::tables()
{
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe.
    static const QList<Table> all = buildTables();
    return all;
}

const Table *Schema::table(const QString &tableName)
{
    // The pointer refers to an element of the static list; a name that matches no table gives
    // nullptr.
    for (const Table &t : tables()) {
        if (t.name.compare(tableName, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

bool Schema::hasColumn(const QString &tableName, const QString &columnName)
{
    // False both when the table is unknown and when the table lacks the column.
    const Table *t = table(tableName);
    return t && t->column(columnName);
}

bool isTextType(ColumnType type)
{
    // FixedText and LongText count as text along with Text.
    return type == ColumnType::Text || type == ColumnType::FixedText
        || type == ColumnType::LongText;
}

bool isNumericType(ColumnType type)
{
    // AutoNumber counts as a number; Boolean does not.
    return type == ColumnType::Integer || type == ColumnType::AutoNumber
        || type == ColumnType::Decimal;
}

bool isTemporalType(ColumnType type)
{
    return type == ColumnType::Date || type == ColumnType::Time || type == ColumnType::DateTime;
}

} // namespace data
