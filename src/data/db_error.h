#pragma once
// A failure of the data layer: the engine's code (SQLite's result code or the server's
// SQLSTATE; none for the program's own refusals, such as "no current row"), what kind of failure it is for the operator, and the technical text.
// The data layer never shows it; the windows hand it to one report (listwin/report_error.h)
// that puts the Chinese sentence first and the detail after it.

#include <QMetaType>
#include <QString>

namespace data {

struct DbError {
    enum class Kind {
        None,
        Busy,           // SQLITE_BUSY, SQLITE_LOCKED, a lock the server did not grant in time
        DiskFull,       // SQLITE_FULL
        ReadOnly,       // SQLITE_READONLY, SQLITE_PERM, SQLITE_CANTOPEN: nothing can be written
        Constraint,     // SQLITE_CONSTRAINT: a value the table does not allow
        NoCurrentRow,   // the program's own: there is no row to work on
        NotConnected,   // the program's own: no database is open
        Refused,        // the program's own: a value or change it does not take
        Conflict,       // the program's own: another seat changed or deleted the row since it was read
        Other,
    };

    int code = 0;           // SQLite's extended result code; 0 for the program's own
    QString state;          // the server's SQLSTATE; empty for the embedded engine's
    QString constraint;     // the server's name of a constraint or unique index refused
    Kind kind = Kind::None;
    QString detail;

    bool isError() const { return kind != Kind::None; }

    // Each made in its engine's folder.
    static DbError fromSqlite(int code, const QString &detail);
    static DbError fromServer(const QString &state, const QString &detail);
    static DbError own(Kind kind, const QString &detail);

    // The operator's sentence for the kind, e.g. "数据库正被其他程序占用，请稍后再试。"
    QString summary() const;
    // The sentence, then the technical detail with the engine's code on a line of its own.
    QString operatorText() const;
};

} // namespace data

Q_DECLARE_METATYPE(data::DbError)
