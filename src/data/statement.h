#pragma once
// One prepared statement of the database, whichever engine holds it. Values are always bound.

#include "db_error.h"
#include "stored_value.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace data {

class Handle;
class StatementCore;

class Statement {
public:
    Statement(Handle *db, const QString &sql);
    // Prepared with its values bound to ?1, ?2, … in order.
    Statement(Handle *db, const QString &sql, const QVariantList &values);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return m_core != nullptr && !m_error.isError(); }
    QString error() const { return m_error.detail; }
    // The engine's code of the failure (0 while ok()), and the whole of it.
    int errorCode() const { return m_error.code; }
    DbError dbError() const { return ok() ? DbError() : m_error; }
    Handle *handle() const { return m_db; }

    void bind(int index, const QVariant &value);   // 1-based
    // Binds the values to ?1, ?2, … in order (again after reset(), for the next row).
    void bind(const QVariantList &values);
    // The fast forms for rows written by the million: no QVariant made.
    void bindText(int index, QStringView text);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindNull(int index);
    // What a column of another statement on the same database holds now.
    void bindColumn(int index, const Statement &from, int column);
    bool step();            // true while a row is available; check ok()/error() afterwards
    [[nodiscard]] bool run();             // steps to the end; false on error
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QString originTable(int column) const;
    QString originColumn(int column) const;
    QVariant value(int column) const;     // NULL, qint64, double or QString
    StoredValue stored(int column) const; // valid until the next step
    QString text(int column) const;
    qint64 int64(int column) const;
    bool isNull(int column) const;
    int changes() const;
    // See StatementCore.
    bool orderedAtFirstRow() const;
    qint64 rowsVisited() const;

private:
    Handle *m_db;
    std::unique_ptr<StatementCore> m_core;
    DbError m_error;
};

} // namespace data
