#pragma once
// When the program makes its automatic copies: at the first login of a day (unless a copy of
// that day exists) on a worker thread while the clerk goes on working, and when the program
// ends after changes (the history grew since the login). A failure is handed to `report` once
// (the main window's status bar) and written to the log; it is never passed over in silence.

#include "auto_backup.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QThread;

namespace data {
class Connection;
}

namespace admin {

class AutoBackupSchedule : public QObject {
    Q_OBJECT
public:
    using Report = std::function<void(const QString &failure)>;
    // Makes one copy of the database; by default makeAutoCopy of the connection's file. A
    // server engine gives its own: pg_dump of its database into the same folder, named alike
    // and rotated by keptByRotation, or nothing when its settings say Server=elsewhere.
    using CopyMaker = std::function<CopyOutcome(const QString &database, const AutoBackupSettings &, const QDateTime &now)>;

    AutoBackupSchedule(data::Connection &connection, Report report, QObject *parent = nullptr);
    ~AutoBackupSchedule() override;

    void setSettings(const AutoBackupSettings &settings) { m_settings = settings; }
    void setCopyMaker(CopyMaker maker) { m_maker = std::move(maker); }

    // After a login: a copy on a worker thread when none was made today. True when one started.
    bool afterLogin();
    // As the program ends: a copy, waited for, when anything changed since the login.
    bool atEnd();
    // Waits for a copy still running on the worker thread.
    void wait();
    bool running() const;
    // The outcome of the last copy made.
    const CopyOutcome &lastOutcome() const { return m_last; }

signals:
    void copyFinished(bool ok);

private:
    qint64 historyMark() const;
    void finish(const CopyOutcome &outcome);

    data::Connection &m_connection;
    Report m_report;
    AutoBackupSettings m_settings;
    CopyMaker m_maker;
    QPointer<QThread> m_thread;
    std::shared_ptr<CopyOutcome> m_pending;
    CopyOutcome m_last;
    qint64 m_markAtLogin = -1;
};

// Where a failed automatic copy is logged: the program's log in the data folder.
void logBackupFailure(const QString &text);

} // namespace admin
