/*
 * Holds the rows of one SQL statement in a RowStore and moves a cursor over a view of them.
 * m_alive marks the storage rows that still exist, m_view lists the storage indexes that pass the
 * filters in sort order, and m_position indexes m_view. runSelect prepares, binds and executes the
 * statement; setColumnsFrom derives the columns, fetch fills the store, and rebuildView filters
 * and sorts. Edits go into m_buffer, a copy of the current row, until post writes it or cancel
 * drops it. A detail reruns its statement, wrapped in link conditions, when its master's row or
 * link values change; after openDeferred, the rows are read only when they are first asked for.
 */
#include "Dataset.h"

#include "DatasetInternal.h"
#include "Prompt.h"
#include "RowReading.h"
#include "SortText.h"
#include "TextFormats.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace data {

using detail::formatDisplay;
using detail::sameValue;

namespace {

// The alias under which a detail wraps its own statement; the link conditions qualify their
// columns with it.
const QString kDetailAlias = QStringLiteral("__detail");

// The table of a plain "select * from <table> [where ...|order by ...]".
QString baseTableOf(const QString &sql)
{
    // "select * from ClientData where …" gives ClientData through group 2, and a quoted name comes
    // through group 1. A column list, a join or a GROUP BY does not match, so the name is empty;
    // setCommandText then finds no schema table, and requireTable treats the dataset as read-only.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+(?:\"((?:[^\"]|\"\")+)\"|([^\\s;\",()]+))"
                       "\\s*(?:(?:where|order\\s+by)\\b.*)?;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = pattern.match(sql);
    if (!m.hasMatch())
        return QString();
    // Inside a quoted name, a doubled quote stands for one quote: "a""b" gives a"b.
    if (!m.captured(1).isEmpty())
        return m.captured(1).replace(QLatin1String("\"\""), QLatin1String("\""));
    return m.captured(2);
}

// Placeholders ":name" of a statement, in order, outside quoted text and casts.
QStringList placeholdersOf(const QString &sql)
{
    QStringList names;
    // Holds the quote character the scan is inside. Text is skipped until the same character
    // appears again; a doubled quote closes the quoted text and at once opens it again.
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (c != QLatin1Char(':') || i + 1 >= sql.size())
            continue;
        // In "x::text" both colons are skipped, so "text" is not taken for a placeholder.
        if (sql.at(i + 1) == QLatin1Char(':')) { // a PostgreSQL cast
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
            ++j;
        // A name must follow the colon and must not start with a digit, so ":1" is not a
        // placeholder. "a = :id or b = :id" gives ["id"] once, and each name keeps the place of
        // its first use.
        if (j > i + 1 && !sql.at(i + 1).isDigit()) {
            const QString name = sql.mid(i + 1, j - i - 1);
            if (!names.contains(name))
                names << name;
        }
        // The loop's ++i then lands on the first character after the name.
        i = j - 1;
    }
    return names;
}

ColumnType typeOfField(const QSqlField &field)
{
    // Used only for columns that the schema does not describe. Every type not listed here, text or
    // bytes among them, becomes LongText.
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return ColumnType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ColumnType::Decimal;
    case QMetaType::Bool:
        return ColumnType::Boolean;
    case QMetaType::QDate:
        return ColumnType::Date;
    case QMetaType::QTime:
        return ColumnType::Time;
    case QMetaType::QDateTime:
        return ColumnType::DateTime;
    default:
        return ColumnType::LongText;
    }
}

// The first sort column of a row as a key whose order is the values' order
// (see RowStore::orderKey). Equal keys tell nothing and the rows are compared
// in full; different keys decide without touching the rows, which a sort of
// 400 000 rows, each in a different place in memory, would otherwise do
// millions of times.
struct SortKey
{
    // Only filled for non-null rows; a null row keeps a default key and is ordered by its null
    // flag instead.
    detail::RowStore::OrderKey key;
    // The storage row, not the view position, so the sorted keys can be written straight back into
    // m_view.
    int row;
    bool null;
};

} // namespace

// --- Dataset: statement ---------------------------------------------------------

Dataset::Dataset(Connection *connection, const QString &name, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
    // The object name is the one that every error message of the dataset quotes.
    setObjectName(name);
    if (connection) {
        // Datasets close with their connection, before the driver goes away.
        connect(connection, &Connection::aboutToClose, this, [this] {
            if (!m_memory)
                close();
            m_cachedQuery = QSqlQuery();
            m_cachedSql.clear();
        });
    }
}

Dataset::~Dataset()
{
    // Taken out of the master's list, so the master stops notifying it.
    if (m_master)
        m_master->m_details.removeAll(QPointer<Dataset>(this));
    m_cachedQuery = QSqlQuery();
}

void Dataset::setCommandText(const QString &sql)
{
    // The statement cannot change under rows already read; the dataset must be closed first.
    if (isActive())
        throw Error(QStringLiteral("数据集“%1”已打开，不能更改它的查询语句。").arg(objectName()));
    m_commandText = sql;
    m_tableName = baseTableOf(sql);
    // The schema's spelling replaces the statement's. tableName() stays empty when the table is
    // not in the schema, and such a dataset refuses edits in requireTable.
    m_table = Schema::table(m_tableName);
    if (m_table)
        m_tableName = m_table->name;
    // A new statement ends memory mode. Parameters, the prepared query and the narrowing text
    // belong to the old statement and are reset with it.
    m_memory = false;
    clearParameters();
    m_cachedQuery = QSqlQuery();
    m_cachedSql.clear();
    setNarrowing(QString());
}

void Dataset::setNarrowing(const QString &description)
{
    if (description == m_narrowing)
        return;
    m_narrowing = description;
    emit narrowingChanged(m_narrowing);
}

void Dataset::setTableName(const QString &table)
{
    setCommandText(QStringLiteral("SELECT * FROM ") + Dialect::quote(table));
}

QString Dataset::tableName() const
{
    return m_table ? m_tableName : QString();
}

void Dataset::setParameter(const QString &name, const QVariant &value)
{
    QString key = name;
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    // Keys are stored without the colon and in upper case, so ":CoName", "coname" and "CONAME" are
    // one parameter. selectStatement and execSQL look them up the same way.
    m_parameters.insert(key.toUpper(), value);
}

QVariant Dataset::parameter(const QString &name) const
{
    QString key = name;
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    return m_parameters.value(key.toUpper());
}

QStringList Dataset::parameterNames() const
{
    return placeholdersOf(m_commandText);
}

void Dataset::clearParameters()
{
    m_parameters.clear();
}

void Dataset::setMasterLink(Dataset *master, const QStringList &masterFields,
                            const QStringList &indexFields)
{
    // Each master field pairs with the index field at the same position.
    if (masterFields.size() != indexFields.size())
        throw Error(QStringLiteral("主从关联的字段数目不一致。"));
    if (m_master)
        m_master->m_details.removeAll(QPointer<Dataset>(this));
    m_master = master;
    m_masterFields = masterFields;
    m_indexFields = indexFields;
    // masterChanged computes -1 or a storage row, so -2 never matches it, and the next
    // notification is not skipped as unchanged.
    m_lastMasterRow = -2;
    if (master)
        master->m_details.append(QPointer<Dataset>(this));
}

void Dataset::addCalculatedField(const QString &name, ColumnType type)
{
    // Calculated columns are appended after the table columns when the columns are built, so the
    // list cannot change while rows are shown.
    if (isActive())
        throw Error(QStringLiteral("数据集“%1”已打开，不能增加计算字段。").arg(objectName()));
    DatasetColumn column;
    column.name = name;
    column.type = type;
    column.calculated = true;
    m_calculated.append(column);
}

void Dataset::setDisplayFormat(const QString &column, const QString &format)
{
    // Kept by lower-cased name so that later opens apply it too (setColumnsFrom), and applied to
    // the current columns at once.
    m_displayFormats.insert(column.toLower(), format);
    for (DatasetColumn &c : m_columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            c.displayFormat = format;
    }
}

// --- Dataset: life ----------------------------------------------------------------

Dataset::Statement Dataset::selectStatement(const QHash<QString, QVariant> &parameters) const
{
    // A placeholder with no parameter set binds an invalid QVariant.
    Statement statement;
    statement.sql = m_commandText;
    for (const QString &name : placeholdersOf(m_commandText))
        statement.values.append({name, parameters.value(name.toUpper())});
    // A detail's statement is wrapped: with one index field it becomes "SELECT * FROM
    // (<statement>) AS <alias> WHERE <alias>.<field> = :__link0". The link values come from the
    // master's current row.
    if (m_master) {
        QStringList conditions;
        const QVariantList linkValues = masterLinkValues();
        for (int i = 0; i < m_indexFields.size(); ++i) {
            const QString placeholder = QStringLiteral("__link%1").arg(i);
            conditions << Dialect::quote(kDetailAlias) + QLatin1Char('.') + Dialect::quote(m_indexFields.at(i))
                              + QLatin1String(" = :") + placeholder;
            // When the master lacks a field, value(i) gives an invalid QVariant for that link.
            statement.values.append({placeholder, linkValues.value(i)});
        }
        statement.sql = QStringLiteral("SELECT * FROM (%1) AS %2 WHERE %3")
                            .arg(m_commandText, Dialect::quote(kDetailAlias),
                                 conditions.join(QLatin1String(" AND ")));
    }
    return statement;
}

void Dataset::runSelect(const QHash<QString, QVariant> &parameters)
{
    if (!m_connection)
        throw Error(QStringLiteral("数据集“%1”没有数据库连接。").arg(objectName()));
    if (m_commandText.trimmed().isEmpty())
        throw Error(QStringLiteral("数据集“%1”没有查询语句。").arg(objectName()));
    const Statement statement = selectStatement(parameters);
    m_connection->open();
    const Dialect &dialect = m_connection->dialect();

    // Details run the same statement at every move of their master: prepare it once.
    if (m_cachedSql != statement.sql) {
        m_cachedQuery = QSqlQuery(m_connection->database());
        m_cachedQuery.setForwardOnly(true);
        if (!m_cachedQuery.prepare(statement.sql)) {
            const QString message = m_connection->errorMessage(m_cachedQuery.lastError());
            // A failed prepare leaves no cached query and no cached SQL, so the next call prepares
            // again.
            m_cachedQuery = QSqlQuery();
            throw Error(message);
        }
        m_cachedSql = statement.sql;
    }
    // Values pass through the dialect's conversion and are bound by name, with the colon added
    // back.
    for (const auto &[name, value] : statement.values)
        m_cachedQuery.bindValue(QLatin1Char(':') + name, dialect.toDatabase(value));
    if (!m_cachedQuery.exec()) {
        const QString message = m_connection->errorMessage(m_cachedQuery.lastError());
        m_cachedQuery.finish();
        throw Error(message);
    }
    setColumnsFrom(m_cachedQuery.record());
    // fetch does not throw. A read that stops early returns its error, and the rows read so far
    // stay in the store.
    const QSqlError readError = fetch(m_cachedQuery);
    if (readError.isValid()) {
        // A read that stopped half-way (a damaged page) must not pass for
        // the whole list: the dataset closes rather than show part of it.
        const QString message = m_connection->errorMessage(readError);
        m_cachedQuery.finish();
        // close() does nothing while the dataset is not yet active, as during open(), so the store
        // and m_alive are cleared here as well.
        close();
        m_store.reset(0);
        m_alive.clear();
        throw Error(message);
    }
    // An unfinished statement would keep a read lock on a file database.
    m_cachedQuery.finish();
}

void Dataset::setColumnsFrom(const QSqlRecord &record)
{
    QList<DatasetColumn> columns;
    columns.reserve(record.count() + m_calculated.size());
    for (int i = 0; i < record.count(); ++i) {
        DatasetColumn c;
        c.name = record.fieldName(i);
        // A schema column brings its whole definition, but keeps the name as the statement spells
        // it. Other columns get their type from the driver's field type.
        const Column *schemaColumn = m_table ? m_table->column(c.name) : nullptr;
        if (schemaColumn) {
            static_cast<Column &>(c) = *schemaColumn;
            c.name = record.fieldName(i); // as the statement spells it
            c.inTable = true;
        } else {
            c.type = typeOfField(record.field(i));
        }
        columns.append(c);
    }
    // Columns below this index come from the statement; the calculated ones follow from here on.
    m_tableColumns = int(columns.size());
    columns.append(m_calculated);
    for (DatasetColumn &c : columns)
        c.displayFormat = m_displayFormats.value(c.name.toLower());
    m_columns = columns;
}

QSqlError Dataset::fetch(QSqlQuery &query)
{
    m_alive.clear();
    // The store is as wide as all the columns, but readRows gets only the statement columns'
    // types. The calculated cells stay empty until calculateAll fills them.
    m_store.reset(columnCount());
    std::vector<ColumnType> types;
    types.reserve(m_tableColumns);
    for (int i = 0; i < m_tableColumns; ++i)
        types.push_back(m_columns.at(i).type);

    // The last fetch's size is the best guess of this one's (a requery, a master's move).
    m_store.reserve(m_lastFetchRows);
    const QSqlError error = detail::readRows(query, types, m_store);
    m_store.squeeze();
    m_lastFetchRows = m_store.rowCount();
    // Every row just read starts alive.
    m_alive.assign(m_store.rowCount(), true);
    return error;
}

void Dataset::calculate(QVariant *row)
{
    if (!onCalcFields || m_calculated.isEmpty())
        return;
    // While m_calcTarget is set, currentValue and setCurrentValue work on that row. The previous
    // target is restored after a nested calculation and when an exception passes through.
    QVariant *saved = m_calcTarget;
    m_calcTarget = row;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_calcTarget = saved;
        throw;
    }
    m_calcTarget = saved;
}

void Dataset::calculateStored(int storageRow)
{
    if (!onCalcFields || m_calculated.isEmpty())
        return;
    // A copy of the stored row is handed to onCalcFields. Only the calculated columns are written
    // back, so the handler cannot change stored table values.
    std::vector<QVariant> row = m_store.row(size_t(storageRow));
    calculate(row.data());
    for (int c = m_tableColumns; c < columnCount(); ++c)
        m_store.setValue(size_t(storageRow), c, row[size_t(c)]);
}

void Dataset::calculateAll()
{
    if (!onCalcFields || m_calculated.isEmpty())
        return;
    // Rows no longer alive are skipped.
    for (size_t r = 0; r < m_alive.size(); ++r) {
        if (m_alive[r])
            calculateStored(int(r));
    }
}

void Dataset::open()
{
    if (isActive())
        return;
    // runSelect throws before any state changes, so a failed open leaves the dataset inactive.
    runSelect();
    m_lastMasterRow = m_master ? m_master->recNo() : -2;
    m_lastLinkValues = masterLinkValues();
    calculateAll();
    m_buffer.clear();
    m_modified = false;
    // -1 keeps no row, so the cursor goes to the first row of the new view.
    rebuildView(-1);
    setState(DatasetState::Browse);
    if (emitting())
        emit reset();
    // Forced, so each detail reruns under the new master even if its link values happen to look
    // unchanged.
    notifyDetails(true);
    if (afterOpen)
        afterOpen(*this);
    // afterScroll runs only when there is a current row.
    if (!isEmpty() && afterScroll)
        afterScroll(*this);
    if (emitting())
        emit currentChanged(m_position);
}

void Dataset::openDeferred()
{
    if (isActive())
        return;
    if (!m_connection)
        throw Error(QStringLiteral("数据集“%1”没有数据库连接。").arg(objectName()));
    if (m_commandText.trimmed().isEmpty())
        throw Error(QStringLiteral("数据集“%1”没有查询语句。").arg(objectName()));
    // The parameters are copied now. Later setParameter calls reach the read only through requery,
    // which copies them again.
    m_deferredParameters = m_parameters;
    m_deferred = true;
    m_settingsAtOpen.reset();
    m_buffer.clear();
    m_modified = false;
    // The dataset reports Browse and counts as open although nothing has been read. runSelect
    // waits for readRows.
    setState(DatasetState::Browse);
    // Views that were showing nothing ask again (and so read the rows).
    if (emitting())
        emit reset();
}

void Dataset::readRows()
{
    // Cleared first: what follows reads the dataset as an open one.
    m_deferred = false;
    runSelect(m_deferredParameters);
    m_lastMasterRow = m_master ? m_master->recNo() : -2;
    m_lastLinkValues = masterLinkValues();
    calculateAll();
    if (m_settingsAtOpen) {
        // An open dataset stood on the first row as it ordered them at the
        // open, and kept that row through each order and filter since.
        ViewSettings now = viewSettings();
        // The view is built first under the order and filter in force at the open, to find the row
        // the cursor stood on. It is then rebuilt under the present settings, keeping that row.
        // Opened in name order and then sorted by date before any read, the cursor stays on the
        // first row by name, wherever that row now stands.
        applyViewSettings(std::move(*m_settingsAtOpen));
        m_settingsAtOpen.reset();
        rebuildView(-1);
        const int first = m_position >= 0 ? m_view[m_position] : -1;
        applyViewSettings(std::move(now));
        rebuildView(first);
    } else {
        rebuildView(-1);
    }
    // Nothing is announced: to every caller the rows were there since the open.
    notifyDetails(true);
}

void Dataset::fetchDeferredRows()
{
    if (!m_deferred)
        return;
    try {
        readRows();
    } catch (...) {
        close();
        throw;
    }
}

void Dataset::readDeferredRowsReportingErrors() const
{
    // Reading rows changes the dataset, yet const accessors ask for it.
    auto *self = const_cast<Dataset *>(this);
    try {
        self->readRows();
    } catch (const Error &error) {
        // The reader sees no rows now; the dataset closes, and says why, once
        // control is back in the event loop rather than inside a view's paint.
        QTimer::singleShot(0, self, [self, message = error.message()] {
            self->close();
            showStandardError(message);
        });
    }
}

void Dataset::applyViewSettings(ViewSettings settings)
{
    m_sortText = std::move(settings.sort);
    m_filter = std::move(settings.filter);
    m_filtered = settings.filtered;
    m_rowFilter = std::move(settings.rowFilter);
}

void Dataset::noteViewChange()
{
    // Only the first view change after a deferred open is recorded; later ones must not overwrite
    // the settings of the open.
    if (m_deferred && !m_settingsAtOpen)
        m_settingsAtOpen = viewSettings();
}

bool Dataset::knowsColumnBeforeReading(const QString &name) const
{
    // Before a read, only the schema table's columns and the calculated ones are known. Every
    // other column exists only in the result set.
    if (m_table && m_table->column(name))
        return true;
    for (const DatasetColumn &c : m_calculated) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Dataset::close()
{
    // The deferred state is cleared even for an inactive dataset.
    m_deferred = false;
    m_settingsAtOpen.reset();
    if (!isActive())
        return;
    // A closed dataset gives its rows' memory back.
    m_store.reset(0);
    // Swapping with an empty vector gives back the capacity, which clear() would keep.
    std::vector<bool>().swap(m_alive);
    std::vector<int>().swap(m_view);
    m_buffer.clear();
    m_modified = false;
    m_position = -1;
    m_bof = m_eof = true;
    m_memory = false;
    setState(DatasetState::Inactive);
    if (emitting())
        emit reset();
    notifyDetails(true);
}

void Dataset::requery()
{
    if (!isActive()) {
        open();
        return;
    }
    // Rows not yet read take the new parameters when they are read.
    if (m_deferred) {
        m_deferredParameters = m_parameters;
        return;
    }
    // Memory rows have no statement to rerun, so requery only moves to the first row.
    if (m_memory) {
        first();
        return;
    }
    // A pending edit, here or in any detail, is posted or cancelled before the rows are replaced.
    checkBrowseMode();
    runSelect();
    m_lastMasterRow = m_master ? m_master->recNo() : -2;
    m_lastLinkValues = masterLinkValues();
    calculateAll();
    rebuildView(-1);
    if (emitting())
        emit reset();
    notifyDetails(true);
    if (!isEmpty() && afterScroll)
        afterScroll(*this);
    if (emitting())
        emit currentChanged(m_position);
}

int Dataset::execSQL()
{
    if (!m_connection)
        throw Error(QStringLiteral("数据集“%1”没有数据库连接。").arg(objectName()));
    NamedValues values;
    // Bound like a select, but without master conditions. QSqlQuery gives -1 when the driver
    // cannot tell the affected count.
    for (const QString &name : placeholdersOf(m_commandText))
        values.append({name, m_parameters.value(name.toUpper())});
    QSqlQuery query = m_connection->exec(m_commandText, values);
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}

void Dataset::loadRecords(const QList<DatasetColumn> &columns, const QList<QVariantList> &rows)
{
    // Whatever was open is closed, and the statement and table are cleared, so the rows become
    // read-only memory rows.
    close();
    m_commandText.clear();
    m_tableName.clear();
    m_table = nullptr;
    m_columns = columns;
    m_tableColumns = int(columns.size());
    for (DatasetColumn &c : m_columns) {
        c.inTable = false;
        c.displayFormat = m_displayFormats.value(c.name.toLower());
    }
    m_store.reset(m_tableColumns);
    m_store.reserve(size_t(rows.size()));
    for (const QVariantList &row : rows) {
        const size_t r = m_store.appendRow();
        for (int i = 0; i < m_tableColumns; ++i)
            m_store.setValue(r, i, Dialect::fromDatabase(row.value(i), m_columns.at(i).type));
    }
    m_alive.assign(rows.size(), true);
    m_memory = true;
    rebuildView(-1);
    setState(DatasetState::Browse);
    if (emitting()) {
        emit reset();
        emit currentChanged(m_position);
    }
}

// --- Dataset: columns -----------------------------------------------------------

int Dataset::columnIndex(const QString &name) const
{
    // Deferred rows are read first, because the column list comes from the result set. Names match
    // without regard to letter case, and the first match wins.
    readDeferredRows();
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList Dataset::columnNames() const
{
    readDeferredRows();
    QStringList names;
    for (const DatasetColumn &c : m_columns)
        names << c.name;
    return names;
}

int Dataset::requireColumn(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("数据集“%1”中找不到字段“%2”。").arg(objectName(), name));
    return i;
}

Field Dataset::fieldByName(const QString &name)
{
    fetchDeferredRows();
    return Field(this, requireColumn(name));
}

QVariant Dataset::currentValue(int column) const
{
    readDeferredRows();
    // During a calculation, values come from the row being calculated, not from the cursor's row.
    if (m_calcTarget)
        return m_calcTarget[column];
    if (isEditing())
        return m_buffer[column];
    if (m_position < 0 || m_position >= int(m_view.size()))
        return QVariant();
    return m_store.value(size_t(m_view[m_position]), column);
}

void Dataset::setCurrentValue(int column, const QVariant &value)
{
    const DatasetColumn &c = m_columns.at(column);
    // The calculation handler writes into its target row without the edit checks below.
    if (m_calcTarget) {
        m_calcTarget[column] = value;
        return;
    }
    if (!isEditing())
        throw Error(QStringLiteral("数据集“%1”不在编辑状态，不能修改字段“%2”。").arg(objectName(), c.name));
    if (c.type == ColumnType::AutoNumber)
        throw Error(QStringLiteral("字段“%1”由数据库自动编号，不能修改。").arg(c.name));
    if (c.calculated)
        throw Error(QStringLiteral("字段“%1”是计算字段，不能修改。").arg(c.name));
    const QVariant converted = convertValue(value, c);
    requireInRange(converted, c);
    // Setting the same value does not mark the row modified, so post still treats an untouched new
    // row as empty and drops it.
    if (sameValue(m_buffer[column], converted))
        return;
    m_buffer[column] = converted;
    m_modified = true;
    // The calculated fields are computed again after each change in the buffer.
    calculate(m_buffer.data());
    if (emitting())
        emit rowChanged(m_position);
}

// --- Dataset: rows and the cursor --------------------------------------------------

QVariant Dataset::valueAt(int position, int column) const
{
    readDeferredRows();
    if (position < 0 || position >= int(m_view.size()) || column < 0 || column >= columnCount())
        return QVariant();
    // The row being edited is read from the buffer, not from the store.
    if (position == m_position && isEditing())
        return m_buffer[column];
    return m_store.value(size_t(m_view[position]), column);
}

bool Dataset::sameValueAt(int a, int b, int column) const
{
    readDeferredRows();
    const int rows = int(m_view.size());
    if (a < 0 || a >= rows || b < 0 || b >= rows || column < 0 || column >= columnCount())
        return false;
    // The store cannot see the buffer, so a comparison that involves the edited row goes through
    // valueAt.
    if (isEditing() && (a == m_position || b == m_position))
        return sameValue(valueAt(a, column), valueAt(b, column));
    return m_store.sameCells(size_t(m_view[a]), size_t(m_view[b]), column);
}

bool Dataset::isBlankAt(int position, int column) const
{
    readDeferredRows();
    if (position < 0 || position >= int(m_view.size()) || column < 0 || column >= columnCount())
        return true;
    if (isEditing() && position == m_position) {
        const QVariant value = m_buffer[column];
        // The same blank test as the store's: an invalid value, a null or an empty string.
        return !value.isValid() || value.isNull()
            || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    }
    return m_store.isBlank(size_t(m_view[position]), column);
}

QString Dataset::displayTextAt(int position, int column) const
{
    if (column < 0 || column >= columnCount())
        return QString();
    return formatDisplay(valueAt(position, column), m_columns.at(column));
}

void Dataset::scrollTo(int position, bool fireEvenIfSame)
{
    if (!isActive())
        throw Error(QStringLiteral("数据集“%1”未打开。").arg(objectName()));
    fetchDeferredRows();
    checkBrowseMode();
    // With 3 rows, position 10 becomes 2 and -4 becomes 0. With no rows, every position becomes
    // -1.
    if (m_view.empty())
        position = -1;
    else
        position = std::clamp(position, 0, int(m_view.size()) - 1);
    // fireEvenIfSame lets first() and last() run the scroll callbacks even when the cursor does
    // not move.
    const bool moved = position != m_position;
    if (!moved && !fireEvenIfSame)
        return;
    if (beforeScroll)
        beforeScroll(*this);
    m_position = position;
    notifyDetails(false);
    if (emitting())
        emit currentChanged(m_position);
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::first()
{
    fetchDeferredRows();
    scrollTo(0, true);
    m_bof = true;
    m_eof = m_view.empty();
}

void Dataset::last()
{
    fetchDeferredRows();
    scrollTo(int(m_view.size()) - 1, true);
    m_eof = true;
    m_bof = m_view.empty();
}

void Dataset::next()
{
    fetchDeferredRows();
    checkBrowseMode();
    // On the last row, next() only sets eof; nothing moves and no callback runs.
    if (m_position >= int(m_view.size()) - 1) {
        m_eof = true;
        return;
    }
    scrollTo(m_position + 1, false);
    m_bof = false;
    m_eof = false;
}

void Dataset::prior()
{
    fetchDeferredRows();
    checkBrowseMode();
    if (m_position <= 0) {
        m_bof = true;
        return;
    }
    scrollTo(m_position - 1, false);
    m_bof = false;
    m_eof = false;
}

void Dataset::moveTo(int position)
{
    scrollTo(position, false);
    m_bof = m_eof = m_view.empty();
}

bool Dataset::locate(const QString &column, const QVariant &value)
{
    fetchDeferredRows();
    const int c = requireColumn(column);
    QVariant wanted;
    // A value that cannot be converted to the column's type matches no row, so locate gives false
    // instead of throwing.
    try {
        wanted = convertValue(value, m_columns.at(c));
    } catch (const Error &) {
        return false; // a value of another type matches no row
    }
    checkBrowseMode();
    for (int i = 0; i < int(m_view.size()); ++i) {
        // Rows are searched in view order, and the cursor goes to the first match.
        if (m_store.equals(size_t(m_view[i]), c, wanted)) {
            scrollTo(i, true);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// --- Dataset: editing ---------------------------------------------------------------

void Dataset::setState(DatasetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (emitting())
        emit stateChanged(state);
}

void Dataset::requireTable(const char *operation) const
{
    if (!isActive())
        throw Error(QStringLiteral("数据集“%1”未打开。").arg(objectName()));
    if (!m_table)
        throw Error(QStringLiteral("数据集“%1”是只读的，不能%2。")
                        .arg(objectName(), QString::fromUtf8(operation)));
}

void Dataset::edit()
{
    if (isEditing())
        return;
    fetchDeferredRows();
    // Editing needs a row: typing into a control over an empty list must not
    // make a record under whatever the master row happens to be.
    if (m_view.empty())
        throw Error(QStringLiteral("没有可修改的记录。"));
    requireTable("修改");
    if (beforeEdit)
        beforeEdit(*this);
    // The buffer is a copy; the stored row stays as read until post.
    m_buffer = m_store.row(size_t(m_view[m_position]));
    m_modified = false;
    setState(DatasetState::Edit);
    if (emitting())
        emit rowChanged(m_position);
}

void Dataset::append()
{
    // Checked before the deferred read, so a closed or read-only dataset refuses without reading
    // any rows.
    requireTable("增加记录");
    fetchDeferredRows();
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(*this);
    const int cols = columnCount();
    // The new row is added at the end of the view whatever the sort, and its stored cells stay
    // empty until post.
    const int storageRow = int(m_store.appendRow());
    m_alive.push_back(true);
    m_view.push_back(storageRow);
    m_position = int(m_view.size()) - 1;

    m_buffer.assign(cols, QVariant());
    // A detail's link columns are filled from the master's current row, so the new row belongs
    // under that row. An index field missing from the columns is skipped.
    if (m_master) {
        const QVariantList linkValues = masterLinkValues();
        for (int i = 0; i < m_indexFields.size(); ++i) {
            const int c = columnIndex(m_indexFields.at(i));
            if (c >= 0)
                m_buffer[c] = convertValue(linkValues.value(i), m_columns.at(c));
        }
    }
    // Still unmodified although the link values are set: a new row with nothing else set is
    // dropped by post.
    m_modified = false;
    calculate(m_buffer.data());
    m_bof = m_eof = false;
    setState(DatasetState::Insert);
    if (emitting()) {
        emit rowInserted(m_position);
        emit currentChanged(m_position);
    }
    notifyDetails(false);
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    const bool wasInsert = m_state == DatasetState::Insert;
    const int position = m_position;
    m_buffer.clear();
    m_modified = false;
    if (wasInsert) {
        // The inserted row is removed, and the cursor stays at the same position or moves to the
        // new last row.
        removeStorageRow(m_view[position]);
        m_position = m_view.empty() ? -1 : std::min(position, int(m_view.size()) - 1);
    }
    setState(DatasetState::Browse);
    if (emitting()) {
        if (wasInsert) {
            emit rowRemoved(position);
            emit currentChanged(m_position);
        } else {
            emit rowChanged(position);
        }
    }
    if (afterCancel)
        afterCancel(*this);
    if (wasInsert) {
        notifyDetails(false);
        if (afterScroll)
            afterScroll(*this);
    }
}

void Dataset::post()
{
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this);
    if (!m_modified) {
        // Nothing was set: a new row is dropped, an edit simply ends.
        if (m_state == DatasetState::Insert) {
            cancel();
        } else {
            m_buffer.clear();
            setState(DatasetState::Browse);
            if (emitting())
                emit rowChanged(m_position);
        }
        return;
    }
    // The loop lets onPostError ask for another try. A retry happens only while the dataset still
    // edits, so a handler that cancelled ends the loop. Abort becomes an Abort exception, and
    // every other action rethrows the error.
    for (;;) {
        try {
            if (beforeWrite || afterWrite) {
                // Writes that belong with the row's: all of them or none.
                const int storageRow = m_view[m_position];
                const std::vector<QVariant> stored = m_store.row(size_t(storageRow));
                try {
                    Transaction transaction(*m_connection);
                    if (beforeWrite)
                        beforeWrite(*this);
                    writeRow();
                    if (afterWrite)
                        afterWrite(*this);
                    transaction.commit();
                } catch (...) {
                    // Undone in the database, so undone here: a write tried
                    // again must find the row as it was read.
                    m_store.setRow(size_t(storageRow), stored.data());
                    throw;
                }
            } else {
                writeRow();
            }
            break;
        } catch (const Error &error) {
            const PostErrorAction action = onPostError ? onPostError(*this, error)
                                                       : PostErrorAction::Fail;
            if (action == PostErrorAction::Retry && isEditing())
                continue;
            if (action == PostErrorAction::Abort)
                throw Abort();
            throw;
        }
    }
    m_buffer.clear();
    m_modified = false;
    setState(DatasetState::Browse);
    if (emitting())
        emit rowChanged(m_position);
    if (afterPost)
        afterPost(*this);
    notifyDetails(false);
}

void Dataset::updateBatch()
{
    post();
}

void Dataset::checkBrowseMode()
{
    // Details go first, down the whole tree, so their pending rows are settled before the master's
    // row changes.
    for (const QPointer<Dataset> &detail : std::as_const(m_details)) {
        if (detail)
            detail->checkBrowseMode();
    }
    if (!isEditing())
        return;
    // A changed row is posted. An untouched one is cancelled, which drops an empty new row.
    if (m_modified)
        post();
    else
        cancel();
}

// --- Dataset: master-detail ------------------------------------------------------------

QVariantList Dataset::masterLinkValues() const
{
    QVariantList values;
    if (!m_master)
        return values;
    for (const QString &field : m_masterFields) {
        const int c = m_master->columnIndex(field);
        // An inactive master or a missing field gives an invalid QVariant for that link.
        values << (c >= 0 && m_master->isActive() ? m_master->currentValue(c) : QVariant());
    }
    return values;
}

void Dataset::notifyDetails(bool force)
{
    for (const QPointer<Dataset> &detail : std::as_const(m_details)) {
        if (detail)
            detail->masterChanged(force);
    }
}

void Dataset::masterChanged(bool force)
{
    // Rows not read yet follow the master when they are read.
    if (!isActive() || m_memory || m_deferred)
        return;
    // The master's storage row, not its position, so reordering the master around the same row
    // does not count as a move.
    const int masterRow = m_master && m_master->recNo() >= 0 ? m_master->m_view[m_master->recNo()] : -1;
    const QVariantList linkValues = masterLinkValues();
    // Without force, the statement reruns only when the master's row or its link values changed.
    if (!force && masterRow == m_lastMasterRow && linkValues == m_lastLinkValues)
        return;
    checkBrowseMode();
    m_lastMasterRow = masterRow;
    m_lastLinkValues = linkValues;

    if (!m_master || !m_master->isActive()) {
        // The master closed (perhaps with the connection): show nothing, ask nothing.
        m_store.reset(columnCount());
        m_alive.clear();
        rebuildView(-1);
    } else {
        runSelect();
        calculateAll();
        rebuildView(-1);
    }
    if (emitting())
        emit reset();
    notifyDetails(true);
    if (!isEmpty() && afterScroll)
        afterScroll(*this);
    if (emitting())
        emit currentChanged(m_position);
}

// --- Dataset: order and filter ------------------------------------------------------------

QList<std::pair<int, bool>> Dataset::sortColumns(const QString &sort) const
{
    QList<std::pair<int, bool>> columns;
    for (const SortTerm &term : parseSortText(sort)) {
        const int c = columnIndex(term.field);
        if (c < 0)
            throw Error(QStringLiteral("数据集“%1”中找不到排序字段“%2”。").arg(objectName(), term.field));
        columns.append({c, !term.descending});
    }
    return columns;
}

void Dataset::setSort(const QString &sort)
{
    // An open dataset would reject an unknown column. Columns known before the read are checked
    // without reading, and any other column triggers the read so that the same check applies.
    if (m_deferred) {
        // Refused as an open dataset would refuse it, without reading the rows.
        for (const SortTerm &term : parseSortText(sort)) {
            if (!knowsColumnBeforeReading(term.field)) {
                fetchDeferredRows();
                break;
            }
        }
    }
    if (isFetched()) {
        // Run for its check alone: an unknown column throws before the edit is settled or the sort
        // text changes.
        sortColumns(sort); // refuse an unknown column before anything changes
        checkBrowseMode();
    }
    noteViewChange();
    m_sortText = sort;
    // Without rows, the text is only kept and takes effect when the rows are read.
    if (!isFetched())
        return;
    // The cursor stays on the same storage row through the reorder.
    const int current = m_position >= 0 ? m_view[m_position] : -1;
    rebuildView(current);
    if (emitting()) {
        emit reset();
        emit currentChanged(m_position);
    }
}

void Dataset::setFilter(const QList<FilterCondition> &conditions)
{
    noteViewChange();
    m_filter = conditions;
    // The conditions act only while filtering is on; while it is off they are only kept.
    if (m_filtered && isFetched())
        applyOrderAndFilter();
}

void Dataset::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    noteViewChange();
    m_filtered = filtered;
    if (isFetched())
        applyOrderAndFilter();
}

void Dataset::setRowFilter(RowPredicate predicate)
{
    if (!m_rowFilter && !predicate)
        return;
    noteViewChange();
    m_rowFilter = std::move(predicate);
    if (isFetched())
        applyOrderAndFilter();
}

void Dataset::applyOrderAndFilter()
{
    checkBrowseMode();
    const int before = m_position >= 0 ? m_view[m_position] : -1;
    rebuildView(before);
    const int after = m_position >= 0 ? m_view[m_position] : -1;
    if (emitting())
        emit reset();
    // Details and afterScroll are told only when the current storage row changed.
    if (after != before) {
        notifyDetails(false);
        if (afterScroll && after >= 0)
            afterScroll(*this);
    }
    if (emitting())
        emit currentChanged(m_position);
}

bool Dataset::passesFilter(int storageRow) const
{
    // The row filter applies even while m_filtered is off; the conditions below apply only while
    // it is on.
    if (m_rowFilter) {
        const std::vector<QVariant> row = m_store.row(size_t(storageRow));
        if (!m_rowFilter(*this, row.data()))
            return false;
    }
    if (!m_filtered)
        return true;
    for (const FilterCondition &condition : m_filter) {
        const int c = columnIndex(condition.column);
        // A condition on an unknown column, or with a value that cannot be converted, rejects
        // every row.
        if (c < 0)
            return false;
        QVariant wanted;
        try {
            wanted = convertValue(condition.value, m_columns.at(c));
        } catch (const Error &) {
            return false;
        }
        if (!m_store.equals(size_t(storageRow), c, wanted))
            return false;
    }
    return true;
}

// Gives false when all columns are equal, so stable_sort keeps such rows in storage order.
bool Dataset::rowBefore(int a, int b, const QList<std::pair<int, bool>> &order) const
{
    for (const auto &[c, ascending] : order) {
        const int compared = m_store.compare(size_t(a), size_t(b), c, m_columns.at(c).type);
        if (compared != 0)
            return ascending ? compared < 0 : compared > 0;
    }
    return false;
}

void Dataset::rebuildView(int keepStorageRow)
{
    // A dataset that has no columns is not sorted. sortColumns throws on an unknown column.
    const QList<std::pair<int, bool>> order = m_columns.isEmpty() ? QList<std::pair<int, bool>>()
                                                                  : sortColumns(m_sortText);
    m_view.clear();
    m_view.reserve(m_alive.size());
    for (int r = 0; r < int(m_alive.size()); ++r) {
        if (m_alive[r] && passesFilter(r))
            m_view.push_back(r);
    }
    // Sorting on "Name, Date" builds keys from Name only. Rows with different keys are ordered
    // without reading their cells, and only rows with equal keys reach rowBefore.
    if (!order.isEmpty()) {
        const auto [first, ascending] = order.first();
        const ColumnType type = m_columns.at(first).type;
        std::vector<SortKey> keys;
        keys.reserve(m_view.size());
        for (int r : m_view) {
            const bool null = m_store.isNull(size_t(r), first);
            keys.push_back({null ? detail::RowStore::OrderKey() : m_store.orderKey(size_t(r), first, type), r, null});
        }
        std::stable_sort(keys.begin(), keys.end(), [&](const SortKey &a, const SortKey &b) {
            // Nulls come first in ascending order and last in descending order.
            if (a.null != b.null)
                return ascending ? a.null : b.null;
            if (a.key != b.key)
                return ascending ? a.key < b.key : a.key > b.key;
            return rowBefore(a.row, b.row, order);
        });
        for (size_t i = 0; i < keys.size(); ++i)
            m_view[i] = keys[i].row;
    }
    // The cursor goes to the kept row if it is still in the view, and otherwise to the first row.
    m_position = m_view.empty() ? -1 : 0;
    if (keepStorageRow >= 0) {
        const auto at = std::find(m_view.begin(), m_view.end(), keepStorageRow);
        if (at != m_view.end())
            m_position = int(at - m_view.begin());
    }
    m_bof = m_eof = m_view.empty();
}

void Dataset::disableControls()
{
    // A counter, so nested disable and enable calls pair up.
    ++m_controlsDisabled;
}

void Dataset::enableControls()
{
    if (m_controlsDisabled == 0)
        return;
    // When the last enable comes, the two signals are emitted directly, so views catch up with
    // everything that was held back.
    if (--m_controlsDisabled == 0) {
        emit reset();
        emit currentChanged(m_position);
    }
}

} // namespace data
