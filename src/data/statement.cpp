#include "statement.h"
#include "handle.h"
#include "sql_values.h"

namespace data {

Statement::Statement(Handle *db, const QString &sql)
    : m_db(db)
{
    if (!db) {
        m_error = DbError::own(DbError::Kind::NotConnected, QStringLiteral("the database is not connected"));
        return;
    }
    m_core = db->prepare(sql, &m_error);
    if (!m_core && !m_error.isError())
        m_error = DbError::own(DbError::Kind::Other, QStringLiteral("empty statement"));
}

Statement::Statement(Handle *db, const QString &sql, const QVariantList &values)
    : Statement(db, sql)
{
    bind(values);
}

Statement::~Statement() = default;

void Statement::bind(int index, const QVariant &value)
{
    if (!m_core)
        return;
    if (!value.isValid() || value.isNull()) {
        m_core->bindNull(index);
        return;
    }
    if (value.metaType() == QMetaType::fromType<Money>()) {
        m_core->bindInt64(index, value.value<Money>().tenThousandths());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        m_core->bindInt64(index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        m_core->bindInt64(index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        m_core->bindDouble(index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        m_core->bindBlob(index, b);
        break;
    }
    default:
        Q_ASSERT_X(value.typeId() != QMetaType::QDate && value.typeId() != QMetaType::QDateTime,
                   "Statement::bind", "bind dates as their stored text");
        m_core->bindText(index, value.toString());
        break;
    }
}

void Statement::bind(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

void Statement::bindText(int index, QStringView text)
{
    if (!m_core)
        return;
    if (text.isNull())
        m_core->bindNull(index);
    else
        m_core->bindText(index, text);
}

void Statement::bindInt64(int index, qint64 value)
{
    if (m_core)
        m_core->bindInt64(index, value);
}

void Statement::bindDouble(int index, double value)
{
    if (m_core)
        m_core->bindDouble(index, value);
}

void Statement::bindNull(int index)
{
    if (m_core)
        m_core->bindNull(index);
}

void Statement::bindColumn(int index, const Statement &from, int column)
{
    if (m_core && from.m_core)
        m_core->bindColumn(index, *from.m_core, column);
}

bool Statement::step()
{
    if (!m_core || m_error.isError())
        return false;
    return m_core->step(&m_error) == StatementCore::Step::Row;
}

bool Statement::run()
{
    while (step()) {
    }
    return ok();
}

void Statement::reset()
{
    if (m_core)
        m_core->reset();
}

int Statement::columnCount() const { return m_core ? m_core->columnCount() : 0; }
QString Statement::columnName(int column) const { return m_core->columnName(column); }
QString Statement::originTable(int column) const { return m_core->originTable(column); }
QString Statement::originColumn(int column) const { return m_core->originColumn(column); }
QVariant Statement::value(int column) const { return m_core->stored(column).toVariant(); }
StoredValue Statement::stored(int column) const { return m_core->stored(column); }
QString Statement::text(int column) const { return m_core->text(column); }
qint64 Statement::int64(int column) const { return m_core->int64(column); }
bool Statement::isNull(int column) const { return m_core->isNull(column); }
int Statement::changes() const { return m_core ? m_core->changes() : 0; }
bool Statement::orderedAtFirstRow() const { return m_core && m_core->orderedAtFirstRow(); }
qint64 Statement::rowsVisited() const { return m_core ? m_core->rowsVisited() : 0; }

} // namespace data
