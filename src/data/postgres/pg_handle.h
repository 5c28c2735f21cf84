#pragma once
// The server engine: a Handle over one libpq connection to PostgreSQL. Statements are
// prepared on the server with their values bound ($1, $2, … in the server's words; the
// data layer's ? and ?N are translated), results come as text and are read as the embedded
// engine's values: integers and yes/no as integers, dates in the stored text form.

#include "data/handle.h"

#include <QHash>
#include <QPair>

typedef struct pg_conn PGconn;

namespace data::postgres {

class PgHandle : public Handle {
public:
    // Connects with libpq's connection text (a URI, "service=…", key=value pairs); libpq
    // reads the service file, PGSERVICE, .pgpass and the other PG* settings itself.
    static std::unique_ptr<PgHandle> connect(const QString &conninfo, DbError *error);
    ~PgHandle() override;

    PGconn *raw() const { return m_conn; }

    Engine engine() const override { return Engine::Postgres; }
    std::unique_ptr<StatementCore> prepare(const QString &sql, DbError *error) override;
    QString beginSql() const override { return QStringLiteral("BEGIN"); }
    bool inTransaction() const override;
    qint64 lastInsertKey() override;
    int busyTimeout() const override { return m_busyTimeoutMs; }
    void setBusyTimeout(int ms) override;
    void setProgressCheck(std::function<bool()>) override {}
    QString textOrder() const override;
    bool makesSortKeys() const override { return false; }
    bool walksIndexIntoSort(const QString &) override { return false; }
    QString dateAsText(const QString &expression) const override;
    QString textAsDate(const QString &expression) const override;
    // The server's planner has the statistics it gathers itself.
    QString indexHint(const QString &) const override { return {}; }
    // Dates are typed here: no check of a date's text form to skip.
    bool setChecksSkipped(bool, DbError *) override { return true; }
    // The transaction that last wrote the row (a 32-bit number the server keeps with every
    // row version): no column of the schema is needed for it.
    QString rowVersion() const override { return QStringLiteral("xmin::text::bigint"); }
    std::unique_ptr<Handle> openAnother(DbError *error) const override;
    QString location() const override;

    // The table and column of a result column (by the server's table oid and column number).
    QPair<QString, QString> origin(unsigned int table, int column);
    int nextStatementNumber() { return ++m_statements; }

private:
    PgHandle(PGconn *conn, const QString &conninfo);

    PGconn *m_conn;
    QString m_conninfo;
    int m_busyTimeoutMs = 5000;
    int m_statements = 0;
    QHash<QPair<unsigned int, int>, QPair<QString, QString>> m_origins;
};

// The data layer's placeholders (? in order, ?N by number) as the server's ($N), outside
// quoted text, quoted names and comments.
QString serverPlaceholders(const QString &sql);

} // namespace data::postgres
