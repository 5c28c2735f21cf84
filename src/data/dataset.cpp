/*
 * Implements a Qt result set that either reads a whole result into memory or, when every column
 * comes from one schema table and one column is that table's key field, keeps only the ordered
 * keys and fetches row values a page at a time into a small least-recently-used cache. open()
 * builds the field list and chooses the mode. Navigation moves m_row after posting or dropping any
 * pending row. edit() and append() fill m_buffer, setValue() marks changed columns, and post()
 * writes an UPDATE or INSERT, then drops the page so the row is read again. Where the engine gives
 * a row version expression, updates and deletes only apply at the version first seen, and a
 * mismatch is reported through refuseConflict. Other seats' changes arrive in followChange and
 * mark rows gone, added or due for reading again.
 */
#include "dataset.h"
#include "connection.h"
#include "ordering.h"
#include "sql_values.h"
#include "statement.h"

#include "handle.h"
#include "history.h"

namespace data {

namespace {
// Rows per fetched page: row r lies in page r / 256 at slot r % 256, so row 600 is page 2, slot
// 88.
constexpr int kPageSize = 256;
// At most 64 pages (16384 rows of values) are cached; fetchPage evicts the least recently used
// page once this many are held.
constexpr int kMaxPages = 64;

}

Dataset::Dataset(Connection *connection, const QString &name, QObject *parent)
    : QObject(parent)
    , m_conn(connection)
    , m_name(name)
{
    setObjectName(name);
    // Statements must not outlive the handle: close with the connection.
    connect(connection, &Connection::aboutToClose, this, &Dataset::close);
    // Read failures met while rows are shown reach windows as readFailed.
    m_spell.setReport([this](const DbError &error) { emit readFailed(error); });
    // The spell's hold is released by a queued call, so the release runs on a later event-loop
    // turn rather than inside the read that failed.
    m_spell.setHold([this] { QMetaObject::invokeMethod(this, [this] { m_spell.release(); }, Qt::QueuedConnection); });
    // Key reads go through the same spell as page reads.
    m_keys.setSpell(&m_spell);
    // Row changes committed by other seats reach followChange.
    connect(&connection->changes(), &ChangeFeed::changed, this, &Dataset::followChange);
}

Dataset::~Dataset() = default;

// Closing first keeps fields, keys and cached pages from belonging to a statement other than
// m_sql.
void Dataset::setSql(const QStringList &lines, const QVariantList &values)
{
    close();
    m_sql = lines;
    m_params = values;
}

// Does not close or reopen: the new line takes effect at the next open() or requery(). On an empty
// list the line becomes the only one.
void Dataset::setLastSqlLine(const QString &line)
{
    if (m_sql.isEmpty())
        m_sql << line;
    else
        m_sql.last() = line;
}

// Keeps the text for lastError() and a DbError for lastDbError(). It always returns false, so
// callers can write return fail(...).
bool Dataset::fail(const QString &message, DbError::Kind kind)
{
    m_error = message;
    m_dbError = DbError::own(kind, message);
    return false;
}

bool Dataset::fail(const Statement &st) { return fail(st.dbError()); }

bool Dataset::fail(const DbError &error)
{
    m_error = error.detail;
    m_dbError = error;
    return false;
}

// Doubles embedded double quotes and wraps the name, so a"b becomes "a""b" and stays one
// identifier.
QString Dataset::quoted(const QString &name) const
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Clears everything derived from the open statement: fields, mode, keys, rows, cache, pending
// edit, versions and other seats' marks. m_state, m_row, eof/bof and the error are left to the
// caller.
void Dataset::resetStructure()
{
    m_fields.clear();
    m_fieldIndex.clear();
    m_table.clear();
    m_keyed = false;
    m_keyColumn = -1;
    m_keyField.clear();
    m_keys.clear();
    m_rows.clear();
    dropCache();
    m_buffer.clear();
    m_changed.clear();
    m_editRow = -1;
    m_version.clear();
    m_editVersion = -1;
    m_seen.clear();
    forgetElsewhere();
}

void Dataset::forgetElsewhere()
{
    m_gone.clear();
    m_added.clear();
    m_addedUnnamed = 0;
}

bool Dataset::open()
{
    if (isActive())
        close();
    m_error.clear();
    m_dbError = {};
    // A fresh open starts a fresh spell, so an earlier failing spell does not hold back its reads.
    m_spell.restart();
    if (!m_conn || !m_conn->handle())
        return fail(QStringLiteral("the database is not connected"), DbError::Kind::NotConnected);
    // Text sorts as on a Chinese desktop; the statement as written stays in sql().
    const QString sql = programOrdering(m_conn->handle(), sqlText());
    // In keyed mode this statement only supplies column names and origins; its rows are stepped
    // only for a result read whole.
    Statement st(m_conn->handle(), sql, m_params);
    if (!st.ok())
        return fail(st);

    // Views are told before the structure is cleared, and rowsReset follows on every path below,
    // failures included.
    emit rowsAboutToBeReset();
    resetStructure();
    const int n = st.columnCount();
    QString single;
    // A result with no columns is never taken as one table.
    bool oneTable = n > 0;
    for (int c = 0; c < n; ++c) {
        Field f;
        f.name = st.columnName(c);
        f.origin = st.originColumn(c);
        const QString table = st.originTable(c);
        // Any column without an origin table, or from a table other than the first (compared
        // without case), makes the result not keyed; a join of two tables is read whole.
        if (table.isEmpty() || (!single.isEmpty() && table.compare(single, Qt::CaseInsensitive) != 0))
            oneTable = false;
        if (single.isEmpty())
            single = table;
        // Columns are typed from the schema even when the result spans several tables; typed means
        // the schema defines the column or its type is Key.
        if (!table.isEmpty() && findTable(table)) {
            f.type = fieldType(table, f.origin);
            const FieldDef *def = findTable(table)->field(f.origin);
            f.typed = def || f.type == FieldType::Key;
            f.onByDefault = def && def->onByDefault;
        }
        // Duplicate column names: the later column wins the lookup, since insert replaces.
        m_fieldIndex.insert(f.name.toLower(), c);
        m_fields << f;
    }
    if (oneTable) {
        if (const TableDef *def = findTable(single)) {
            m_table = def->name;
            // The result is keyed only when one of its columns comes from the table's key field;
            // if several do, the last one is used.
            for (int c = 0; c < n; ++c)
                if (m_fields[c].origin.compare(def->keyField, Qt::CaseInsensitive) == 0)
                    m_keyColumn = c;
            m_keyed = m_keyColumn >= 0;
            m_keyField = def->keyField;
        }
    }
    // An empty version expression turns off every version check in post, remove and the conflict
    // calls.
    m_version = m_keyed ? m_conn->handle()->rowVersion(m_table) : QString();

    if (m_keyed) {
        // Listening starts before the keys are read: a change committed meanwhile is told.
        m_conn->changes().follow(m_conn->handle());
        QString error;
        // The key set runs the same ordered statement, reading only the key column; on failure the
        // structure is cleared again so no half-open state remains.
        if (!m_keys.open(m_conn->handle(), sql, m_params, m_fields[m_keyColumn].name, &error)) {
            resetStructure();
            emit rowsReset();
            return fail(m_keys.failure());
        }
    } else {
        // Read-whole mode: every row is copied now, and no value is read again until requery().
        while (st.step()) {
            Row row(n);
            for (int c = 0; c < n; ++c)
                row[c] = st.value(c);
            m_rows.append(row);
        }
    }
    // Also catches an error hit while stepping, after some rows were already copied.
    if (!st.ok()) {
        resetStructure();
        emit rowsReset();
        return fail(st);
    }
    m_state = State::Browse;
    // The cursor starts on the first row, or -1 for an empty result; eof is set only when there is
    // no row.
    m_row = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_row < 0;
    emit rowsReset();
    emit opened();
    emit stateChanged(m_state);
    emit currentChanged(m_row);
    // forgetElsewhere cleared the other seats' counts, so views are told zero.
    emit addedElsewhereChanged(0);
    return true;
}

bool Dataset::execSql()
{
    // Closes the open result first, so the dataset holds no rows after running a statement that
    // returns none.
    close();
    m_error.clear();
    m_dbError = {};
    m_rowsAffected = 0;
    if (!m_conn || !m_conn->handle())
        return fail(QStringLiteral("the database is not connected"), DbError::Kind::NotConnected);
    Statement st(m_conn->handle(), sqlText(), m_params);
    if (!st.ok())
        return fail(st);
    if (!st.run())
        return fail(st);
    // Rows changed by this statement, as the engine counts them.
    m_rowsAffected = st.changes();
    return true;
}

void Dataset::close()
{
    // Returns early so the close signals fire once, and not again when aboutToClose follows an
    // explicit close().
    if (m_state == State::Inactive)
        return;
    emit rowsAboutToBeReset();
    m_state = State::Inactive;
    resetStructure();
    m_row = -1;
    m_eof = m_bof = true;
    emit rowsReset();
    emit closed();
    emit stateChanged(m_state);
    emit addedElsewhereChanged(0);
}

bool Dataset::requery()
{
    // Key and position are taken before open() clears them. Example: on row 5 with key 42, if 42
    // is now at row 7 the cursor goes there; if 42 is gone and 4 rows remain, it goes to row 3.
    const qint64 key = currentKey();
    const int row = m_row;
    if (!open())
        return false;
    // Back to the same row, else to the place it had; an empty result has no row to go to.
    if (!(m_keyed && moveToKey(key)) && row >= 0 && recordCount() > 0)
        return moveTo(qMin(row, recordCount() - 1));
    return true;
}

bool Dataset::refresh()
{
    if (!isActive())
        return false;
    // A result read whole holds its values, so only running it again shows the table.
    if (!m_keyed)
        return requery();
    // Keys and position are kept; only values and their first-seen versions are dropped, so each
    // shown row is fetched and its version recorded afresh.
    emit rowsAboutToBeReset();
    dropCache();
    m_seen.clear();
    m_spell.restart();
    emit rowsReset();
    emit currentChanged(m_row);
    return true;
}

int Dataset::fieldIndex(const QString &name) const { return m_fieldIndex.value(name.toLower(), -1); }

int Dataset::recordCount() const
{
    // In Insert mode the pending row adds one: with 10 keys, the appended row is row 10 of 11.
    const int base = m_keyed ? int(m_keys.size()) : int(m_rows.size());
    return m_state == State::Insert ? base + 1 : base;
}

// Const, because fetchPage and storedRow fill the mutable cache from const methods.
void Dataset::dropCache() const
{
    m_pages.clear();
    m_pageOrder.clear();
}

const Dataset::Page *Dataset::fetchPage(int page) const
{
    auto it = m_pages.find(page);
    // A hit moves the page to the end of m_pageOrder, marking it most recently used.
    if (it != m_pages.end()) {
        m_pageOrder.removeOne(page);
        m_pageOrder.append(page);
        return &*it;
    }
    if (!m_conn || !m_conn->handle() || !m_spell.mayTry())
        return nullptr;
    const int from = page * kPageSize;
    // The last page may be short: with 600 keys, page 2 covers rows 512 to 599, and a page past
    // the end gives nothing.
    const int to = qMin<int>(from + kPageSize, int(m_keys.size()));
    if (from >= to)
        return nullptr;
    Page read;
    read.keys.reserve(to - from);
    for (int i = from; i < to; ++i)
        read.keys << m_keys.at(i);
    // Keys of the page that failed to read hold the reads back until the next turn.
    if (!m_spell.mayTry())
        return nullptr;
    // The select lists every field's origin column, then the key at index n, then the version at n
    // + 1, e.g. SELECT "a","b","id", v FROM "t" WHERE "id" IN (?,?).
    QStringList cols;
    for (const Field &f : m_fields)
        cols << quoted(f.origin);
    // The row version comes with the values it belongs to, after the key.
    QString sql = QStringLiteral("SELECT %1, %2%4 FROM %3 WHERE %2 IN (")
                      .arg(cols.join(QLatin1Char(',')), quoted(m_keyField), quoted(m_table),
                           m_version.isEmpty() ? QString() : QStringLiteral(", ") + m_version);
    // One placeholder per key; the trailing comma is chopped before the closing parenthesis.
    sql += QStringLiteral("?,").repeated(to - from);
    sql.chop(1);
    sql += QLatin1Char(')');
    const QuickRetry quick(m_conn->handle(), &m_spell);
    Statement st(m_conn->handle(), sql);
    // Placeholders are numbered from 1.
    for (int i = 0; i < read.keys.size(); ++i)
        st.bind(i + 1, read.keys.at(i));
    const int n = int(m_fields.size());
    QHash<qint64, Row> byKey;
    byKey.reserve(to - from);
    // IN gives rows in no set order, so they are collected by key and put back into key order
    // below.
    while (st.step()) {
        Row r(n);
        for (int c = 0; c < n; ++c)
            r[c] = st.value(c);
        byKey.insert(st.int64(n), r);
        // The version the clerk first saw stays the one a save compares against, also when
        // the page is read again meanwhile.
        if (!m_version.isEmpty() && !m_seen.contains(st.int64(n)))
            m_seen.insert(st.int64(n), st.int64(n + 1));
    }
    // A page that could not be read is asked for again later instead of being kept.
    if (!st.ok()) {
        m_spell.failed(st.dbError());
        return nullptr;
    }
    m_spell.rowsRead();
    read.rows.reserve(to - from);
    for (const qint64 key : std::as_const(read.keys)) {
        // A key the table did not return gets an empty Row, which storedRow treats as unreadable.
        read.rows << byKey.value(key);
        // Listed, but no longer in its table: someone else deleted it.
        if (key >= 0 && read.rows.last().isEmpty())
            m_gone.insert(key);
    }
    // Full cache: the least recently used page is evicted before the new one is added.
    if (m_pageOrder.size() >= kMaxPages)
        m_pages.remove(m_pageOrder.takeFirst());
    m_pageOrder.append(page);
    return &*m_pages.insert(page, read);
}

const Dataset::Row *Dataset::storedRow(int row) const
{
    if (row < 0)
        return nullptr;
    // The row being appended or edited shows its pending values from m_buffer, not the stored
    // ones.
    if (m_state == State::Insert && row == m_editRow)
        return &m_buffer;
    if (m_state == State::Edit && row == m_editRow)
        return &m_buffer;
    if (!m_keyed)
        return row < m_rows.size() ? &m_rows.at(row) : nullptr;
    if (row >= m_keys.size())
        return nullptr;
    // A key not read yet (its read failed) or of a row deleted meanwhile: no values to show.
    const qint64 key = m_keys.at(row);
    // A negative key marks a key that could not be read.
    if (key < 0)
        return nullptr;
    const int page = row / kPageSize;
    const int i = row % kPageSize;
    // A page read while this row's key was not known yet is read again.
    if (auto it = m_pages.constFind(page); it != m_pages.constEnd() && it->keys.value(i, -1) != key)
        dropPage(page);
    const Page *p = fetchPage(page);
    // No page (failed read, spell holding) or an empty row (deleted from the table) gives null, so
    // canRead is false.
    if (!p || i >= p->rows.size() || p->rows.at(i).isEmpty())
        return nullptr;
    return &p->rows.at(i);
}

void Dataset::dropPage(int page) const
{
    m_pages.remove(page);
    m_pageOrder.removeOne(page);
}

// Views get rowChanged so the row shows its stored values instead of m_buffer.
void Dataset::leaveEditing(int row)
{
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Browse);
    emit rowChanged(row);
    emit currentChanged(m_row);
}

void Dataset::setCurrent(int row)
{
    // Emits only on a real move; callers that must always notify set m_row to -2 first.
    if (row == m_row)
        return;
    m_row = row;
    emit currentChanged(row);
}

bool Dataset::checkBrowseMode()
{
    if (!isEditing())
        return true;
    // As on leaving a row by hand: a changed row is posted, an untouched one is dropped (an
    // appended row nobody filled in is not written as an empty row).
    if (m_changed.contains(true))
        return post();
    cancel();
    return true;
}

void Dataset::first()
{
    // A failed post leaves the cursor on the pending row, so navigation stops there.
    if (!checkBrowseMode())
        return;
    m_bof = true;
    // On an empty result first() leaves no current row and sets eof as well as bof.
    m_eof = recordCount() == 0;
    setCurrent(recordCount() > 0 ? 0 : -1);
}

void Dataset::last()
{
    if (!checkBrowseMode())
        return;
    m_eof = true;
    m_bof = recordCount() == 0;
    // On an empty result this sets the row to -1.
    setCurrent(recordCount() - 1);
}

void Dataset::next()
{
    if (!checkBrowseMode())
        return;
    m_bof = false;
    // On the last row next() sets eof without moving.
    if (m_row + 1 < recordCount())
        setCurrent(m_row + 1);
    else
        m_eof = true;
}

void Dataset::prior()
{
    if (!checkBrowseMode())
        return;
    m_eof = false;
    // On the first row prior() sets bof without moving.
    if (m_row > 0)
        setCurrent(m_row - 1);
    else
        m_bof = true;
}

bool Dataset::moveTo(int row)
{
    if (row < 0 || row >= recordCount())
        return fail(QStringLiteral("there is no row %1").arg(row + 1), DbError::Kind::NoCurrentRow);
    // Moving onto the row being edited keeps the edit; moving off posts or drops it first.
    if (isEditing() && row != m_editRow && !checkBrowseMode())
        return false;
    m_bof = row == 0;
    m_eof = false;
    setCurrent(row);
    return true;
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    const int c = fieldIndex(field);
    if (c < 0 || !isActive())
        return false;
    // Reads may be tried again even if an earlier spell was holding them back.
    m_spell.restart();
    // The wanted value is converted to the field's stored form so both sides compare as stored; a
    // value that does not fit the type finds nothing and sets no error.
    const std::optional<QVariant> converted = m_fields[c].typed ? toStored(value, m_fields[c].type) : value;
    if (!converted)
        return false;
    const QVariant &wanted = *converted;
    const int count = recordCount();
    // Scans row by row, fetching pages as it goes; a row not yet read costs a page read.
    for (int r = 0; r < count; ++r) {
        const Row *row = storedRow(r);
        // Rows that cannot be read now are not taken as "not found".
        if (!row && m_spell.failing())
            return fail(m_spell.lastFailure());
        if (!row)
            continue;
        const QVariant &v = row->at(c);
        // Text on either side compares without case, so "ABC" finds "abc"; a null stored value
        // never matches text.
        const bool same = (v.typeId() == QMetaType::QString || wanted.typeId() == QMetaType::QString)
                              ? (!v.isNull() && v.toString().compare(wanted.toString(), Qt::CaseInsensitive) == 0)
                              : v == wanted;
        if (same)
            return moveTo(r);
    }
    return false;
}

qint64 Dataset::currentKey() const
{
    // Read-whole results and the pending appended row (index equal to the key count) have no key.
    if (!m_keyed || m_row < 0 || m_row >= m_keys.size())
        return -1;
    return m_keys.at(m_row);
}

bool Dataset::moveToKey(qint64 key)
{
    if (!m_keyed)
        return false;
    // A linear search over all keys, which reads any keys not yet read.
    const qsizetype i = m_keys.indexOf(key);
    return i >= 0 && moveTo(int(i));
}

QVariant Dataset::valueAt(int row, int column) const
{
    if (column < 0 || column >= m_fields.size())
        return {};
    const Row *r = storedRow(row);
    if (!r)
        return {};
    const Field &f = m_fields.at(column);
    // Typed fields are turned from stored form into their Qt value; untyped ones pass as read.
    return f.typed ? fromStored(r->at(column), f.type) : r->at(column);
}

QVariant Dataset::value(const QString &field) const { return valueAt(m_row, fieldIndex(field)); }
QString Dataset::asString(const QString &field) const
{
    const int c = fieldIndex(field);
    const QVariant v = value(field);
    if (c >= 0 && m_fields[c].typed) {
        switch (m_fields[c].type) {
        // Dates as yyyy-MM-dd; a null currency gives an empty string rather than zero text.
        case FieldType::Date: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case FieldType::DateTime: return dateTimeText(v.toDateTime());
        case FieldType::Currency: return v.isNull() ? QString() : currencyToText(v.toLongLong());
        default: break;
        }
    }
    return v.toString();
}
qint64 Dataset::asInteger(const QString &field) const { return value(field).toLongLong(); }
double Dataset::asFloat(const QString &field) const { return value(field).toDouble(); }
QDate Dataset::asDate(const QString &field) const
{
    const QVariant v = value(field);
    // A date stored as text is parsed with dateFromText; other values use QVariant's conversion.
    return v.typeId() == QMetaType::QString ? dateFromText(v.toString()) : v.toDate();
}
QDateTime Dataset::asDateTime(const QString &field) const
{
    const QVariant v = value(field);
    return v.typeId() == QMetaType::QString ? dateTimeFromText(v.toString()) : v.toDateTime();
}
Money Dataset::asCurrency(const QString &field) const
{
    const QVariant v = value(field);
    // A Money value is taken as is; anything else passes through Money::fromTenThousandths as an
    // integer.
    return v.metaType() == QMetaType::fromType<Money>()
               ? v.value<Money>()
               : Money::fromTenThousandths(v.toLongLong());
}
bool Dataset::asBool(const QString &field) const { return value(field).toBool(); }
bool Dataset::isNull(const QString &field) const { return value(field).isNull(); }

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

bool Dataset::edit()
{
    // Already editing or inserting: the pending row is kept and true returned.
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    if (m_state != State::Browse)
        return fail(QStringLiteral("the dataset is not open"), DbError::Kind::NoCurrentRow);
    if (!m_keyed)
        return fail(QStringLiteral("this result cannot be changed"));
    if (m_row < 0)
        return fail(QStringLiteral("there is no current row"), DbError::Kind::NoCurrentRow);
    const Row *current = storedRow(m_row);
    if (!current)
        return fail(QStringLiteral("the current row cannot be read"), DbError::Kind::NoCurrentRow);
    // The pending row starts as a copy of the stored one, with no column marked changed, and the
    // version is taken now for the check in post().
    m_buffer = *current;
    m_changed = QVector<bool>(m_fields.size(), false);
    m_editVersion = versionOf(m_row);
    m_editRow = m_row;
    setState(State::Edit);
    return true;
}

bool Dataset::append()
{
    if (m_state == State::Inactive)
        return fail(QStringLiteral("the dataset is not open"), DbError::Kind::NoCurrentRow);
    if (!m_keyed)
        return fail(QStringLiteral("this result cannot be changed"));
    if (!checkBrowseMode())
        return false;
    // The new row goes after every key, at index m_keys.size().
    const int row = int(m_keys.size());
    m_buffer = Row(m_fields.size());
    m_changed = QVector<bool>(m_fields.size(), false);
    // Yes/no fields read as the stored default is on a new row: false unless the schema
    // says yes.
    for (int c = 0; c < m_fields.size(); ++c)
        if (m_fields[c].typed && m_fields[c].type == FieldType::YesNo)
            m_buffer[c] = m_fields[c].onByDefault ? 1 : 0;
    // Views get the insert pair before the state changes to Insert, and recordCount() grows by one
    // after it.
    emit rowAboutToBeInserted(row);
    m_editRow = row;
    m_state = State::Insert;
    emit rowInserted(row);
    emit stateChanged(m_state);
    m_eof = m_bof = false;
    m_row = -2; // force the change signal
    setCurrent(row);
    return true;
}

bool Dataset::setValue(const QString &field, const QVariant &value)
{
    const int c = fieldIndex(field);
    if (c < 0)
        return fail(QStringLiteral("no field %1").arg(field));
    if (!isEditing())
        return fail(QStringLiteral("the dataset is not in edit or insert mode"), DbError::Kind::Other);
    // The key column identifies the row for UPDATE and DELETE, so it is never written.
    if (c == m_keyColumn)
        return fail(QStringLiteral("the row key cannot be changed"));
    const Field &f = m_fields.at(c);
    const std::optional<QVariant> converted = f.typed ? toStored(value, f.type) : value;
    if (!converted)
        return fail(refusalText(f.name, value, f.type));
    const QVariant &stored = *converted;
    // Setting the same value emits nothing and marks nothing. Nullness is compared as well, since
    // a null and an empty string compare equal.
    if (m_buffer[c] == stored && m_buffer[c].isNull() == stored.isNull())
        return true;
    m_buffer[c] = stored;
    m_changed[c] = true;
    emit fieldChanged(f.name);
    emit rowChanged(m_editRow);
    return true;
}

bool Dataset::post()
{
    if (!isEditing())
        return true;
    // Only columns set since edit() or append() are written; others keep their stored values.
    QStringList cols;
    QVariantList vals;
    for (int c = 0; c < m_fields.size(); ++c) {
        if (m_changed[c]) {
            cols << quoted(m_fields[c].origin);
            vals << m_buffer[c];
        }
    }
    const int row = m_editRow;
    if (m_state == State::Edit) {
        // An edit with nothing changed writes nothing but still leaves editing.
        if (!cols.isEmpty()) {
            // Only where the row is still the version read: another seat's change is never
            // written over unseen.
            const bool versioned = !m_version.isEmpty() && m_editVersion >= 0;
            Statement st(m_conn->handle(),
                         QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?%4")
                             .arg(quoted(m_table), cols.join(QStringLiteral(" = ?, ")), quoted(m_keyField),
                                  versioned ? QStringLiteral(" AND %1 = ?").arg(m_version) : QString()));
            // Values bind 1 to k, then the key at k + 1 and the version at k + 2. With two changed
            // fields: SET "a" = ?, "b" = ? WHERE "id" = ? AND v = ?, key at 3, version at 4.
            st.bind(vals);
            st.bind(int(vals.size()) + 1, m_keys.at(row));
            if (versioned)
                st.bind(int(vals.size()) + 2, m_editVersion);
            if (!st.run())
                return fail(st);
            // With versioning, zero rows changed means another seat changed or deleted the row
            // first.
            if (st.changes() != 1 && versioned)
                return refuseConflict(m_keys.at(row));
            if (st.changes() != 1)
                return fail(QStringLiteral("the row was changed or deleted by someone else"), DbError::Kind::Other);
            // Its place stays; a later read of keys must not list it again elsewhere.
            m_keys.noteChanged(m_keys.at(row));
            // The row's next read records its new version as first seen.
            m_seen.remove(m_keys.at(row));
        }
    } else {
        // An appended row with no field set is written with the table's defaults.
        const QString sql = cols.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table))
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quoted(m_table), cols.join(QLatin1Char(',')),
                                           QStringLiteral("?,").repeated(cols.size()).chopped(1));
        Statement st(m_conn->handle(), sql, vals);
        if (!st.run())
            return fail(st);
        // The new key lands at m_editRow (the old key count), so the row keeps its place at the
        // end.
        m_keys.append(m_conn->handle()->lastInsertKey());
    }
    // The row is read from the table when next shown.
    dropPage(row / kPageSize);
    leaveEditing(row);
    return true;
}

void Dataset::cancel()
{
    if (m_state == State::Edit) {
        // Leaves through leaveEditing, so views redraw the row with its stored values.
        leaveEditing(m_editRow);
    } else if (m_state == State::Insert) {
        const int row = m_editRow;
        emit rowAboutToBeRemoved(row);
        m_buffer.clear();
        m_editRow = -1;
        m_state = State::Browse;
        emit rowRemoved(row);
        emit stateChanged(m_state);
        const int count = recordCount();
        m_eof = count == 0;
        m_row = -2;
        // The cursor stays at the same index, clamped: cancelling an append at row 10 of 10 keys
        // lands on row 9.
        setCurrent(count > 0 ? qMin(row, count - 1) : -1);
    }
}

bool Dataset::remove()
{
    // A pending appended row was never written; deleting it is just dropping it.
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    if (m_state == State::Edit)
        cancel();
    if (!m_keyed || m_row < 0)
        return fail(QStringLiteral("there is no row to delete"), DbError::Kind::NoCurrentRow);
    if (currentKey() < 0)
        return fail(QStringLiteral("the current row cannot be read"), DbError::Kind::NoCurrentRow);
    const int row = m_row;
    const qint64 version = m_version.isEmpty() ? -1 : versionOf(row);
    Statement st(m_conn->handle(),
                 QStringLiteral("DELETE FROM %1 WHERE %2 = ?%3")
                     .arg(quoted(m_table), quoted(m_keyField),
                          version >= 0 ? QStringLiteral(" AND %1 = ?").arg(m_version) : QString()));
    st.bind(1, m_keys.at(row));
    if (version >= 0)
        st.bind(2, version);
    if (!st.run())
        return fail(st);
    // A row another seat changed meanwhile is not deleted unseen; one it deleted is gone as
    // this delete wanted.
    if (version >= 0 && st.changes() == 0) {
        const std::optional<qint64> stored = storedVersion(m_keys.at(row));
        // storedVersion already recorded the failure.
        if (!stored)
            return false;
        if (*stored >= 0)
            return refuseConflict(m_keys.at(row));
    }
    dropRow(row);
    return true;
}

void Dataset::dropRow(int row)
{
    emit rowAboutToBeRemoved(row);
    m_keys.removeAt(row);
    // The whole cache is dropped because every later row shifts up a slot, so later pages no
    // longer match their keys.
    dropCache();
    emit rowRemoved(row);
    const int count = recordCount();
    m_eof = count == 0;
    m_row = -2;
    setCurrent(count > 0 ? qMin(row, count - 1) : -1);
}

qint64 Dataset::versionOf(int row) const
{
    if (m_version.isEmpty())
        return -1;
    // The row being edited keeps the version from edit() or takeStoredVersion(), not a later read.
    if (isEditing() && row == m_editRow)
        return m_editVersion;
    // Reading the row makes sure its page was fetched, so m_seen holds its version.
    if (!storedRow(row))
        return -1;
    return m_seen.value(m_keys.at(row), -1);
}

std::optional<qint64> Dataset::storedVersion(qint64 key)
{
    Statement st(m_conn->handle(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(m_version, quoted(m_table), quoted(m_keyField)),
                 {key});
    if (st.step())
        return st.int64(0);
    if (!st.ok()) {
        fail(st);
        return std::nullopt;
    }
    // No row with this key: -1, as for a deleted row.
    return -1;
}

bool Dataset::refuseConflict(qint64 key)
{
    m_conflict = {};
    const TableDef *def = findTable(m_table);
    // Who and when are read only where the table defines both 操作员 and 操作日期; otherwise two NULLs
    // keep the column indexes the same.
    const bool stamped = def && def->field(QStringLiteral("操作员")) && def->field(QStringLiteral("操作日期"));
    Statement row(m_conn->handle(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                        .arg(stamped ? QStringLiteral("\"操作员\", %1").arg(m_conn->handle()->dateAsText(QStringLiteral("\"操作日期\"")))
                                                     : QStringLiteral("NULL, NULL"),
                                             quoted(m_table), quoted(m_keyField)),
                  {key});
    if (row.step()) {
        m_conflict.operatorName = row.text(0);
        m_conflict.changedAt = row.text(1);
    } else if (!row.ok()) {
        return fail(row);
    } else {
        // The row no longer exists; the history supplies the first delete it lists, where the
        // table is audited.
        m_conflict.deleted = true;
        // Who deleted it is in the history, where the table keeps one.
        if (history::isAudited(m_table)) {
            for (const history::Change &c : history::rowHistory(m_conn->handle(), m_table, key)) {
                if (c.action == history::kDelete) {
                    m_conflict.operatorName = c.operatorName;
                    m_conflict.changedAt = c.when;
                    break;
                }
            }
        }
    }
    return fail(m_conflict.deleted ? QStringLiteral("another seat deleted the row") : QStringLiteral("another seat changed the row"),
                DbError::Kind::Conflict);
}

bool Dataset::currentUnchanged()
{
    // Nothing to compare without versions or without a key, so the row counts as unchanged.
    if (m_version.isEmpty() || currentKey() < 0)
        return true;
    const qint64 read = versionOf(m_row);
    const std::optional<qint64> stored = storedVersion(currentKey());
    if (!stored)
        return false;
    // Returns false through refuseConflict, with conflict() filled, when the stored version
    // differs from the one read.
    return *stored == read || refuseConflict(currentKey());
}

bool Dataset::takeStoredVersion()
{
    if (m_version.isEmpty())
        return true;
    // The row being edited, or the current row for a delete.
    const int row = isEditing() ? m_editRow : m_row;
    const qint64 key = m_keys.at(row);
    if (key < 0)
        return false;
    const std::optional<qint64> stored = storedVersion(key);
    if (!stored)
        return false;
    // A row that is gone cannot be taken at its stored version; this is reported as a deleted-row
    // conflict.
    if (*stored < 0)
        return refuseConflict(key);
    if (m_state == State::Edit)
        m_editVersion = *stored;
    // The row is shown as stored, at the version now taken.
    dropPage(row / kPageSize);
    // m_seen is set so versionOf() for a delete, and the page read again, use the stored version.
    m_seen.insert(key, *stored);
    return true;
}

void Dataset::reloadRow()
{
    // The row is taken before cancel(), which clears m_editRow.
    const int row = isEditing() ? m_editRow : m_row;
    cancel();
    if (row < 0 || row >= int(m_keys.size()))
        return;
    // Relies on the conflict last reported: a deleted row leaves the list rather than being read
    // again.
    if (m_conflict.deleted) {
        dropRow(row);
        return;
    }
    m_seen.remove(m_keys.at(row));
    dropPage(row / kPageSize);
    emit rowChanged(row);
    emit currentChanged(m_row);
}

} // namespace data

namespace data {

bool Dataset::isGone(int row) const
{
    // Only keyed results with recorded deletions can have gone rows.
    if (m_gone.isEmpty() || !m_keyed || row < 0 || row >= m_keys.size())
        return false;
    return m_gone.contains(m_keys.at(row));
}

QList<int> Dataset::cachedRowsOf(const QVector<qint64> &keys) const
{
    QList<int> rows;
    // Only cached pages are searched; rows not cached will be read fresh anyway. A hit at page p
    // slot i is row p * 256 + i.
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        for (int i = 0; i < it->keys.size(); ++i)
            if (keys.contains(it->keys.at(i)))
                rows << it.key() * kPageSize + i;
    return rows;
}

QVector<qint64> Dataset::keysInList(const QVector<qint64> &keys)
{
    const QString sql = sqlText();
    // The ordering clause is cut off, as the subquery only tests membership.
    const OrderClause clause = findOrderClause(sql);
    QVariantList values = m_params;
    QStringList marks;
    for (const qint64 key : keys) {
        values << key;
        // Placeholders are numbered after the list's own values: with two params, keys 7 and 9
        // bind as ?3 and ?4.
        marks << QStringLiteral("?%1").arg(values.size());
    }
    Statement st(m_conn->handle(),
                 QStringLiteral("SELECT k.%1 FROM (%2) AS k WHERE k.%1 IN (%3)")
                     .arg(quoted(m_fields[m_keyColumn].name), clause.found() ? sql.left(clause.keyword) : sql,
                          marks.join(QLatin1Char(','))),
                 values);
    QVector<qint64> listed;
    while (st.step())
        listed << st.int64(0);
    // Better a new row offered that the list then lacks than one kept from the clerk.
    return st.ok() ? listed : keys;
}

void Dataset::followChange(const RowChange &change)
{
    if (!m_keyed || m_state == State::Inactive)
        return;
    // An empty table name means the change applies to any table.
    if (!change.table.isEmpty() && change.table.compare(m_table, Qt::CaseInsensitive) != 0)
        return;
    const int added = addedElsewhere();
    if (change.kind == RowChange::Kind::Added) {
        // Named added keys count only when they meet the list's statement; unnamed adds count as
        // given.
        if (!change.named())
            m_addedUnnamed += change.count;
        else
            for (const qint64 key : keysInList(change.keys))
                m_added.insert(key);
    } else if (!change.named()) {
        // Which rows is not told: every row is read again as it is shown.
        dropCache();
        if (recordCount() > 0)
            emit rowsChangedElsewhere(0, recordCount() - 1);
    } else {
        const bool deleted = change.kind == RowChange::Kind::Deleted;
        for (const qint64 key : change.keys) {
            if (deleted) {
                // A deleted key can no longer be waiting as added, so it is taken off the added
                // set.
                m_gone.insert(key);
                m_added.remove(key);
            }
        }
        // A deleted row keeps its last values, marked; a changed one is read again.
        for (const int row : cachedRowsOf(change.keys)) {
            // Changed rows drop their page so new values are read; deleted rows keep theirs so the
            // last values stay shown, marked gone.
            if (!deleted)
                dropPage(row / kPageSize);
            emit rowsChangedElsewhere(row, row);
        }
    }
    // Views are told only when the added count actually changed.
    if (addedElsewhere() != added)
        emit addedElsewhereChanged(addedElsewhere());
}

} // namespace data
