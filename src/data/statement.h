#pragma once
// A thin RAII wrapper over one prepared SQLite statement. Values are always bound.

#include "db_error.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace data {

class Statement {
public:
    Statement(sqlite3 *db, const QString &sql);
    // Prepared with its values bound to ?1, ?2, … in order.
    Statement(sqlite3 *db, const QString &sql, const QVariantList &values);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return m_stmt != nullptr && m_rc == 0; }
    QString error() const { return m_error; }
    // SQLite's extended result code of the failure (0 while ok()), and the whole of it.
    int errorCode() const { return m_rc; }
    DbError dbError() const { return ok() ? DbError() : DbError::fromSqlite(m_rc, m_error); }
    sqlite3_stmt *raw() const { return m_stmt; }

    void bind(int index, const QVariant &value);   // 1-based
    // Binds the values to ?1, ?2, … in order (again after reset(), for the next row).
    void bind(const QVariantList &values);
    bool step();            // true while a row is available; check ok()/error() afterwards
    [[nodiscard]] bool run();             // steps to the end; false on error
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QString originTable(int column) const;
    QString originColumn(int column) const;
    QVariant value(int column) const;     // NULL, qint64, double or QString
    QString text(int column) const;
    qint64 int64(int column) const;
    bool isNull(int column) const;
    int changes() const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    int m_rc = 0;
    QString m_error;
};

} // namespace data
