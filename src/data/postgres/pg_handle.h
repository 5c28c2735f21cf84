#pragma once
// The server engine: a Handle over one libpq connection to PostgreSQL. Statements are
// prepared on the server with their values bound ($1, $2, … in the server's words; the
// data layer's ? and ?N are translated), results come as text and are read as the embedded
// engine's values: integers and yes/no as integers, dates in the stored text form.
// A text the connection has prepared once is kept prepared: running it again is one round
// trip to the server instead of four (prepare, describe, run, let go).

#include "data/handle.h"
#include "pg_schema.h"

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
    // The connection text it was opened with (never holding a password), for the server's
    // own programs (pg_dump, pg_restore) to connect alike.
    QString conninfo() const { return m_conninfo; }

    Engine engine() const override { return Engine::Postgres; }
    std::unique_ptr<StatementCore> prepare(const QString &sql, DbError *error) override;
    QString beginSql() const override { return QStringLiteral("BEGIN"); }
    bool inTransaction() const override;
    qint64 lastInsertKey() override;
    int busyTimeout() const override { return m_busyTimeoutMs; }
    void setBusyTimeout(int ms) override;
    void setProgressCheck(std::function<bool()>) override {}
    QString textOrder() const override;
    QString orderTerm(const QString &expression, bool descending, bool text) const override;
    bool sortsWhole(const QString &sql) override;
    QString wholeSortTerm(const QString &column, bool descending) const override;
    bool makesSortKeys() const override { return false; }
    bool walksIndexIntoSort(const QString &) override { return false; }
    QString dateAsText(const QString &expression) const override;
    QString textAsDate(const QString &expression) const override;
    // The server's planner has the statistics it gathers itself.
    QString indexHint(const QString &) const override { return {}; }
    bool upsertMeetsOwnRows() const override { return false; }
    // A round trip costs far more than a row, but libpq refuses to read a statement's
    // description of more than about 7,000 values: 1,024 rows of a count's four columns.
    int rowsPerInsert() const override { return 1024; }
    bool seeksEachValue() const override { return false; }
    QString groupingText(const QString &column) const override { return QStringLiteral("CAST(%1 AS text)").arg(column); }
    QString caseBlindKey(const QString &expression) const override
    {
        return QStringLiteral("lower(CAST(%1 AS text) COLLATE \"default\")").arg(expression);
    }
    QString describeRowsSql(const QString &table) const override { return QStringLiteral("ANALYZE ") + table; }
    // The server orders a join by its own estimates.
    QString orderedJoin() const override { return QStringLiteral("JOIN"); }
    QString temporaryTable(const QString &name) const override { return QStringLiteral("pg_temp.") + name; }
    // The server keeps a table's rows apart from its indexes whatever its keys.
    QString keyOnlyTable() const override { return {}; }
    // A prepared statement's plan is made for the values the server sees; it settles on a
    // generic plan itself when the values do not change it.
    QString unweighed(const QString &placeholder) const override { return placeholder; }
    QString daysBetween(const QString &fromDay, const QString &toDay) const override;
    QString integersOfJson(const QString &placeholder) const override;
    bool keysGiven(const QString &table, const QString &keyColumn, DbError *error) override;
    bool streamsRows() const override { return false; }
    qint64 rowsStepped() const override { return m_rowsStepped; }
    void countStep() { ++m_rowsStepped; }
    // Dates are typed here: no check of a date's text form to skip.
    bool setChecksSkipped(bool, DbError *) override { return true; }
    // The transaction that last wrote the row (a 32-bit number the server keeps with every
    // row version): no column of the schema is needed for it.
    // The seat's scratch rows are a view (no row versions), and only their own seat writes them.
    QString rowVersion(const QString &table) const override
    {
        return isSeatScratch(table) ? QString() : QStringLiteral("xmin::text::bigint");
    }
    std::unique_ptr<Handle> openAnother(DbError *error) const override;
    void takeBack(std::unique_ptr<Handle> other) const override;
    QString location() const override;
    std::unique_ptr<ChangeListener> listenForChanges(std::function<void(const RowChange &)> tell,
                                                     DbError *error) override;
    QString searchContainsSql() const override;
    QString searchContainsValue(const QString &folded) const override;
    QString searchFold(const QString &typed, DbError *error) override;

    // The table and column of a result column (by the server's table oid and column number).
    QPair<QString, QString> origin(unsigned int table, int column);
    int nextStatementNumber() { return ++m_statements; }
    // An insert into a table of the schema ran: its key is the last insert's, whatever the
    // triggers inserted after it (the history).
    void insertedInto(const QString &table) { m_lastInsertTable = table; }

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
    // A connection set up for the data layer, of no seat yet.
    static std::unique_ptr<PgHandle> openConnection(const QString &conninfo, DbError *error);
    // Makes the connection's seat the value of the select (which may read $1, the value).
    bool setSeat(const QByteArray &select, const QByteArray &value, DbError *error);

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
    qint64 m_rowsStepped = 0;
    QByteArray m_seat;   // the seat whose scratch rows this connection reads and writes
    // A connection of the same seat that openAnother made and was given back, for the next:
    // a new one costs the server a process, its catalog read again and every statement
    // prepared again, which a count of a few rows spent most of its time on.
    mutable std::unique_ptr<PgHandle> m_spare;
    QString m_lastInsertTable;
    quint64 m_uses = 0;
    bool m_schemaChanging = false;
    QHash<QByteArray, Kept> m_kept;
    QHash<QByteArray, bool> m_wholeSorts;   // a text's plan sorts all its rows, by its text
    std::vector<std::pair<QByteArray, std::weak_ptr<PreparedStatement>>> m_forgotten;
    QHash<QPair<unsigned int, int>, QPair<QString, QString>> m_origins;
};

// The server handle behind a handle, or null for another engine's.
PgHandle *serverOf(Handle *handle);

// The data layer's placeholders (? in order, ?N by number) as the server's ($N), outside
// quoted text, quoted names and comments.
QString serverPlaceholders(const QString &sql);

} // namespace data::postgres
