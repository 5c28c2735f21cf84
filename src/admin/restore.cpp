/*
 * The restore window and the "数据恢复" command. The operator picks a backup, either by browsing or
 * from the list of automatic copies, confirms, and then one of two paths runs. With a server
 * connection, restoreServerDatabase restores a dump. Otherwise restoreFile calls restoreDatabase.
 * Either way the outcome lands in m_result, and refusalText turns any outcome other than a restore
 * into the warning shown; the window stays open until a restore succeeds. runRestore picks the
 * path with restoresOnServer: a server connection stays open while the window is shown, and a file
 * connection is closed first and reopened afterwards through reopenAfterRestore, using the
 * result's safety copy.
 */
#include "restore.h"
#include "atomic_file.h"
#include "auto_backup.h"
#include "auto_copy_list.h"
#include "server_backup.h"

#include "data/dm.h"
#include "data/session.h"
#include "platform/places.h"
#include "platform/services.h"
#include "platform/wait_cursor.h"

#include <QCoreApplication>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace admin {

namespace {

// Restored maps to an empty string. ServerRefused shows detail exactly as the server path wrote
// it. Any other refusal, None included, falls to the default "not a database of this system" text.
QString refusalText(const admin::RestoreResult &r)
{
    using Outcome = admin::RestoreResult::Outcome;
    switch (r.outcome) {
    case Outcome::NoFile:
        return QStringLiteral("没有选择要恢复的数据库文件，未恢复！");
    case Outcome::SameFile:
        return QStringLiteral("所选文件就是当前的数据库文件，未恢复！");
    case Outcome::Refused:
        switch (r.refusal) {
        case data::OpenFailure::Missing:
            return QStringLiteral("所选文件不存在，未恢复！");
        case data::OpenFailure::Damaged:
            return QStringLiteral("所选数据库文件已损坏，未恢复！");
        case data::OpenFailure::NewerSchema:
            return QStringLiteral("所选数据库文件由更新版本的本系统建立，未恢复！");
        case data::OpenFailure::ServerRefused:
            return r.detail;
        default:
            return QStringLiteral("所选文件不是本系统的数据库，未恢复！");
        }
    case Outcome::Failed:
        return QStringLiteral("恢复失败，原数据库没有改变：") + r.detail;
    case Outcome::Restored:
        break;
    }
    return {};
}

} // namespace

// Edit1 and SpeedButton1 come from DatabaseFileDialog, and bitbtn_restore is that dialog's action
// button. The static_cast below relies on the base dialog's layout being a QVBoxLayout.
TForm_restore::TForm_restore(const QString &database, QWidget *parent)
    : DatabaseFileDialog(QStringLiteral("系统恢复管理"), QStringLiteral("恢复"), QStringLiteral("bitbtn_restore"), parent)
    , bitbtn_restore(actionButton())
    , autoCopies(new AutoCopyList(this))
    , m_database(database)
{
    setObjectName(QStringLiteral("Form_restore"));
    // A chosen automatic copy goes into the file box, as a file chosen by browsing does.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, autoCopies);
    connect(autoCopies, &AutoCopyList::chosen, Edit1, &QLineEdit::setText);
    // The list starts on the settings' copy folder for this database; tests can point it elsewhere
    // later through showCopiesOf.
    showCopiesOf(AutoBackupSettings::current().folderFor(database));
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_restore::SpeedButton1Click);
    connect(bitbtn_restore, &QPushButton::clicked, this, &TForm_restore::bitbtn_restoreClick);
}

void TForm_restore::showCopiesOf(const QString &folder) { autoCopies->showFolder(folder); }

void TForm_restore::restoreOnServer(data::Connection *connection) { m_server = connection; }

void TForm_restore::SpeedButton1Click()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("恢复数据库文件");
    request.fileName = Edit1->text();
    // m_server is read at click time, not in the constructor, because restoreOnServer is called
    // after construction. So a server offers the dump filter and a file offers the db filter.
    request.filters = {backupKindOf(m_server ? m_server->handle() : nullptr).filter, QStringLiteral("所有文件 (*)")};
    const QString chosen = platform::ui().openFileName(this, request);
    if (!chosen.isEmpty())
        Edit1->setText(chosen);
}

void TForm_restore::bitbtn_restoreClick()
{
    // The empty check comes before the confirmation, so the operator is never asked about a
    // restore that cannot start.
    if (Edit1->text().trimmed().isEmpty()) {
        platform::warn(this, refusalText({admin::RestoreResult::Outcome::NoFile, {}, {}, {}}));
        return;
    }
    if (!platform::ask(this, QStringLiteral("确实要恢复数据库吗? ")))
        return;
    if (m_server) {
        platform::WaitCursor busy;
        // Each progress line lets the window repaint under the wait cursor while ignoring clicks
        // and keys, so nothing can be started during the dump restore.
        m_result = restoreServerDatabase(*m_server, Edit1->text(), [](const QString &) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } else {
        restoreFile();
    }
    if (!m_result.restored()) {
        // The window stays open so another file can be chosen.
        platform::warn(this, refusalText(m_result));
        return;
    }
    platform::warn(this, QStringLiteral("恢复完毕！"));
    close();
}

void TForm_restore::restoreFile()
{
    // A compressed copy is unpacked beside the database and restored from there, checked alike.
    QString error;
    // An empty result from unpackedCopy is reported as a damaged file, whatever error it gave.
    const QString source = unpackedCopy(Edit1->text(), m_database, &error);
    if (source.isEmpty()) {
        m_result = {admin::RestoreResult::Outcome::Refused, data::OpenFailure::Damaged, {}, {}};
        return;
    }
    m_result = admin::restoreDatabase(source, m_database);
    // A different path means unpackedCopy produced a temporary file. It is removed whether or not
    // restoreDatabase succeeded.
    if (source != Edit1->text())
        discardTemp(source);
}

namespace {

// A restored database names whoever its copy named, and a new server session names no one:
// the changes from now on are still the logged-in operator's.
void nameTheOperatorAgain(data::Connection &connection)
{
    if (data::LoggedIn() && connection.isOpen())
        data::nameOperatorOn(connection.handle(), data::CurrentOperator().OperatorName);
}

} // namespace

void runRestore(QWidget *owner)
{
    // Every path below works on the system connection held by the data module.
    data::Connection &connection = data::Dm1()->ADO_system;
    if (restoresOnServer(connection)) {
        bool restored = false;
        {
            // The form lives in its own block so it is destroyed before the connection is opened
            // again; the result is read while it still exists.
            TForm_restore form(connection.path(), owner);
            form.restoreOnServer(&connection);
            platform::ui().showModal(&form);
            restored = form.result().restored();
        }
        // The lists start again on the restored database (an older version taken up).
        if (restored && !connection.open())
            platform::ui().reportError(owner, QStringLiteral("数据库无法打开：") + connection.lastError());
        if (restored)
            nameTheOperatorAgain(connection);
        return;
    }
    // The file path closes the connection before the window opens, since restoreDatabase replaces
    // a closed file.
    connection.close();
    QString safetyCopy;
    bool restored = false;
    {
        TForm_restore form(connection.path(), owner);
        platform::ui().showModal(&form);
        // The safety copy is taken even from a failed result, because restoreDatabase keeps it
        // once made, even when a later step fails.
        safetyCopy = form.result().safetyCopy;
        restored = form.result().restored();
    }
    // The file dialog may have moved the current folder; relative paths start from the data folder.
    QDir::setCurrent(platform::dataDir());
    QString error;
    // Reopening runs even when nothing was restored, because the connection was closed before the
    // window opened.
    switch (reopenAfterRestore(connection, safetyCopy, &error)) {
    case Reopen::Opened:
        // A cancelled or refused restore only reopens the connection; the operator is named again
        // only after an actual restore.
        if (restored)
            nameTheOperatorAgain(connection);
        break;
    case Reopen::SafetyCopyBack:
        platform::warn(owner, QStringLiteral("恢复后的数据库无法打开，已换回恢复前的数据库。"));
        break;
    case Reopen::Failed:
        platform::ui().reportError(owner, QStringLiteral("数据库无法打开：") + error);
        break;
    }
}

} // namespace admin
