/*
 * Rows are read lazily: the statement is made on the first fetch, each fetch steps it for up to n
 * first-column texts and appends them between row-insert notifications, and a short batch or a
 * failure finishes the statement and marks the list done. Once done, nothing is read again, and
 * the error of a failure stays readable through lastError.
 */
#include "value_list.h"
#include "ordering.h"
#include "statement.h"

namespace data {

ValueList::ValueList(Handle *db, const QString &sql, const QVariantList &values, QObject *parent)
    : QAbstractListModel(parent)
    , m_db(db)
    , m_sql(sql)
    , m_values(values)
{
}

// The statement is finished before the list goes, so it never outlives its reader.
ValueList::~ValueList() { finish(); }

int ValueList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ValueList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows.at(index.row());
}

bool ValueList::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && !m_done; }

void ValueList::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        fetch(kBatch);
}

bool ValueList::start()
{
    if (m_statement)
        return true;
    if (!m_db) {
        m_error = QStringLiteral("the database is not connected");
        return false;
    }
    // Ordered as every list of the program is: Chinese by pinyin.
    m_statement = std::make_unique<Statement>(m_db, programOrdering(m_db, m_sql), m_values);
    if (!m_statement->ok()) {
        m_error = m_statement->error();
        return false;
    }
    return true;
}

void ValueList::finish()
{
    m_statement.reset();
    m_done = true;
}

// A batch shorter than n means the statement ran out or failed, and either way the list is done:
// with n = 256 and 100 rows left, 100 rows are appended and canFetchMore turns false.
void ValueList::fetch(int n)
{
    if (m_done || n <= 0)
        return;
    // A failed start also finishes, so later calls return at once instead of trying again.
    if (!start()) {
        finish();
        return;
    }
    QStringList batch;
    while (batch.size() < n && m_statement->step())
        batch << m_statement->text(0);
    const bool end = batch.size() < n;
    if (end) {
        if (!m_statement->ok())
            m_error = m_statement->error();
        finish();
    }
    // An empty batch inserts nothing, since beginInsertRows would otherwise get a last row below
    // its first.
    if (batch.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + batch.size() - 1));
    m_rows += batch;
    endInsertRows();
}

} // namespace data
