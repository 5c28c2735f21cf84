#pragma once
// The server engine: a Handle over one libpq connection to PostgreSQL. Statements are
// prepared on the server with their values bound ($1, $2, … in the server's words; the
// data layer's ? and ?N are translated), results come as text and are read as the embedded
// engine's values: integers and yes/no as integers, dates in the stored text form.
// A text the connection has prepared once is kept prepared: running it again is one round
// trip to the server instead of four (prepare, describe, run, let go).

#include "data/handle.h"

#include <QByteArray>
#include <QHash>
#include <QPair>

#include <memory>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace data::postgres {

// A statement the server holds prepared under its name, with the description of its values
// and result columns; shared by every statement of the program that runs its text.
struct PreparedStatement {
    QByteArray name;
    PGresult *description = nullptr;
    ~PreparedStatement();
};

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
    std::unique_ptr<Handle> openAnother(DbError *error) const override;
    QString location() const override;
    std::unique_ptr<ChangeListener> listenForChanges(std::function<void(const RowChange &)> tell,
                                                     DbError *error) override;

    // The table and column of a result column (by the server's table oid and column number).
    QPair<QString, QString> origin(unsigned int table, int column);
    int nextStatementNumber() { return ++m_statements; }

    // The server's prepared statement of a text in the server's words: the one this
    // connection holds already, or prepared now; null with *error.
    std::shared_ptr<const PreparedStatement> prepared(const QByteArray &sql, DbError *error);
    // What a statement that ran successfully tells the kept statements: a change of the
    // schema may change what they return, so they are prepared anew (also once a transaction
    // that changed the schema ends, which may have undone the change).
    void ran(bool changedSchema);
    // Prepares every text anew from now on; the server lets the old statements go once no
    // statement of the program uses them.
    void forgetPrepared();

private:
    PgHandle(PGconn *conn, const QString &conninfo);
    void forget(const QByteArray &sql);
    void letGoOfForgotten();

    struct Kept {
        std::shared_ptr<PreparedStatement> statement;
        quint64 lastUse = 0;
    };

    PGconn *m_conn;
    QString m_conninfo;
    int m_busyTimeoutMs = 5000;
    int m_statements = 0;
    quint64 m_uses = 0;
    bool m_schemaChanging = false;
    QHash<QByteArray, Kept> m_kept;
    std::vector<std::pair<QByteArray, std::weak_ptr<PreparedStatement>>> m_forgotten;
    QHash<QPair<unsigned int, int>, QPair<QString, QString>> m_origins;
};

// The data layer's placeholders (? in order, ?N by number) as the server's ($N), outside
// quoted text, quoted names and comments.
QString serverPlaceholders(const QString &sql);

} // namespace data::postgres
