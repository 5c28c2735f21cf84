/*
 * Runs the automatic copies. afterLogin notes the history table's highest id, then, when copies
 * are on, none is running and the folder has none from today, runs the copy maker on a
 * low-priority worker thread with its own copies of the path, settings and maker. atEnd first
 * waits for that copy, then makes one on the calling thread only when the history mark has moved
 * since login. Both paths end in finish, which keeps the outcome, logs and reports a failure and
 * emits copyFinished. m_pending makes sure each worker outcome is finished exactly once, whether
 * by the finished handler or by wait.
 */
#include "auto_backup_run.h"
#include "server_backup.h"

#include "data/connection.h"
#include "data/history.h"
#include "data/statement.h"
#include "platform/places.h"
#include "platform/services.h"
#include "platform/wait_cursor.h"

#include <QFile>
#include <QThread>

namespace admin {

AutoBackupSchedule::AutoBackupSchedule(data::Connection &connection, Report report, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_report(std::move(report))
    , m_settings(AutoBackupSettings::current())
    , m_maker([](const QString &database, const AutoBackupSettings &settings, const QDateTime &now) {
        // The default maker calls makeAutoCopy with no stage hook.
        return makeAutoCopy(database, settings, now);
    })
{
    // A server's copies are dumps by the server's own program, with the connection's text.
    if (restoresOnServer(connection)) {
        const QString conninfo = connection.server();
        // Only the connection text is captured, by value, so the maker run on the worker thread
        // touches no part of the connection.
        m_maker = [conninfo](const QString &database, const AutoBackupSettings &settings, const QDateTime &now) {
            return makeServerCopy(conninfo, database, settings, now);
        };
    }
}

// A copy still running is waited for, and its outcome reported, before the schedule is gone.
AutoBackupSchedule::~AutoBackupSchedule() { wait(); }

// m_thread becomes null once the finished thread deletes itself, so running is false both then and
// after isFinished.
bool AutoBackupSchedule::running() const { return m_thread && !m_thread->isFinished(); }

void AutoBackupSchedule::wait()
{
    if (!m_thread)
        return;
    m_thread->wait();
    // The thread's end is reported here when the event loop has not done so yet.
    if (m_pending)
        finish(*m_pending);
}

qint64 AutoBackupSchedule::historyMark() const
{
    // coalesce gives 0 for an empty history; -1 means the query produced no row.
    data::Statement st(m_connection.handle(), QStringLiteral("SELECT coalesce(max(id), 0) FROM \"%1\"").arg(data::history::kTable));
    return st.step() ? st.int64(0) : -1;
}

bool AutoBackupSchedule::afterLogin()
{
    // Only the first login of the run sets the mark; later logins keep it.
    if (m_markAtLogin < 0)
        m_markAtLogin = historyMark();
    const QDateTime now = platform::ui().now();
    if (!m_settings.automatic || running() || hasCopyOn(m_settings.folderFor(m_connection.path()), now.date()))
        return false;
    auto outcome = std::make_shared<CopyOutcome>();
    m_pending = outcome;
    const QString database = m_connection.path();
    // Copies are taken so that a later setSettings or setCopyMaker on this thread never touches
    // what the worker uses.
    const AutoBackupSettings settings = m_settings;
    const CopyMaker maker = m_maker;
    QThread *thread = QThread::create([outcome, database, settings, maker, now] { *outcome = maker(database, settings, now); });
    m_thread = thread;
    // Queued to this object's thread; it finishes only if wait has not already reported this same
    // outcome.
    connect(thread, &QThread::finished, this, [this, outcome] {
        if (m_pending == outcome)
            finish(*outcome);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
    return true;
}

bool AutoBackupSchedule::atEnd()
{
    // Waiting first keeps a login copy and this copy from running together.
    wait();
    if (!m_settings.automatic || !m_connection.isOpen())
        return false;
    const qint64 mark = historyMark();
    // An unchanged mark means no change and no copy; a mark of -1 at login always leads to a copy.
    if (m_markAtLogin >= 0 && mark == m_markAtLogin)
        return false;
    platform::WaitCursor busy;
    finish(m_maker(m_connection.path(), m_settings, platform::ui().now()));
    // A second atEnd with no new history makes no further copy.
    m_markAtLogin = mark;
    return true;
}

void AutoBackupSchedule::finish(const CopyOutcome &outcome)
{
    // Cleared first so that a handler still queued for this outcome skips it.
    m_pending.reset();
    m_last = outcome;
    if (!outcome.ok) {
        const QString text = QStringLiteral("自动备份失败：") + outcome.error;
        logBackupFailure(text);
        if (m_report)
            m_report(text);
    }
    emit copyFinished(outcome.ok);
}

void logBackupFailure(const QString &text)
{
    qWarning("%s", qPrintable(text));
    const QString path = platform::dataFile(QStringLiteral("rotaf.log"));
    QFile log(path);
    // Checked before opening, because Append creates a missing file; only a file made here is made
    // private.
    const bool created = !log.exists();
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    if (created)
        platform::makePrivate(path);
    log.write((platform::ui().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + text + QLatin1Char('\n')).toUtf8());
}

} // namespace admin
