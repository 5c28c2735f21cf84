#pragma once
// The embedded engine: a Handle over one SQLite connection. Only data/sqlite/ and the
// file-level work of the embedded database (backup and restore of the file, its lock) reach
// the sqlite3 pointer inside.

#include "data/handle.h"

struct sqlite3;

namespace data::sqlite {

// SQLite's extended result code as the data layer's failure.
DbError errorOf(int code, const QString &detail);

class SqliteHandle : public Handle {
public:
    // Owns the connection (closes it) when owned is true.
    SqliteHandle(sqlite3 *db, bool owned);
    ~SqliteHandle() override;
    SqliteHandle(const SqliteHandle &) = delete;
    SqliteHandle &operator=(const SqliteHandle &) = delete;

    // Opens an existing file for reading and writing (never creates one), set up as every
    // connection of the program is (setUp); null with *error when it cannot.
    static std::unique_ptr<SqliteHandle> openFile(const QString &path, int busyTimeoutMs, DbError *error);
    // What every connection to the database file has: extended result codes, "quoted" text
    // read only as a name, and the program's text order and sort-key function.
    static bool setUp(sqlite3 *db, QString *error);

    sqlite3 *raw() const { return m_db; }

    Engine engine() const override { return Engine::Sqlite; }
    std::unique_ptr<StatementCore> prepare(const QString &sql, DbError *error) override;
    QString beginSql() const override;
    bool inTransaction() const override;
    qint64 lastInsertKey() override;
    int busyTimeout() const override;
    void setBusyTimeout(int ms) override;
    void setProgressCheck(std::function<bool()> stop) override;
    QString textOrder() const override;
    QString orderTerm(const QString &expression, bool descending, bool text) const override;
    // A whole sort orders by the stored sort keys already.
    bool sortsWhole(const QString &) override { return false; }
    QString wholeSortTerm(const QString &column, bool descending) const override
    {
        return orderTerm(column + textOrder(), descending, true);
    }
    bool makesSortKeys() const override { return true; }
    bool walksIndexIntoSort(const QString &sql) override;
    bool streamsRows() const override { return true; }
    QString dateAsText(const QString &expression) const override { return expression; }
    QString textAsDate(const QString &expression) const override { return expression; }
    QString indexHint(const QString &index) const override;
    bool upsertMeetsOwnRows() const override { return true; }
    int rowsPerInsert() const override { return 1; }
    bool seeksEachValue() const override { return true; }
    QString groupingText(const QString &column) const override { return column; }
    // The file's text columns compare case-blind (NOCASE) themselves.
    QString caseBlindKey(const QString &expression) const override { return expression; }
    // The file's statements name the index a join needs where its planner would guess.
    QString describeRowsSql(const QString &) const override { return {}; }
    // SQLite keeps the written order of a cross join.
    QString orderedJoin() const override { return QStringLiteral("CROSS JOIN"); }
    QString temporaryTable(const QString &name) const override { return QStringLiteral("temp.") + name; }
    QString keyOnlyTable() const override { return QStringLiteral(" WITHOUT ROWID"); }
    QString unweighed(const QString &placeholder) const override;
    QString daysBetween(const QString &fromDay, const QString &toDay) const override;
    QString integersOfJson(const QString &placeholder) const override;
    // A new row's key is one past the largest the table holds.
    bool keysGiven(const QString &, const QString &, DbError *) override { return true; }
    bool setChecksSkipped(bool skipped, DbError *error) override;
    qint64 rowsStepped() const override { return m_rowsStepped; }
    QString searchContainsSql() const override;
    QString searchContainsValue(const QString &folded) const override;
    QString searchFold(const QString &typed, DbError *error) override;
    QString rowVersion(const QString &) const override { return {}; }
    std::unique_ptr<Handle> openAnother(DbError *error) const override;
    QString location() const override;

private:
    static int progress(void *self);

    sqlite3 *m_db;
    bool m_owned;
    std::function<bool()> m_stop;
    qint64 m_rowsStepped = 0;
};

// The SQLite connection inside a handle, or null for a handle of another engine: for the
// work that is about the embedded file itself.
sqlite3 *rawOf(const Handle *handle);

} // namespace data::sqlite
