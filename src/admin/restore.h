#pragma once
// The restore window: the operator chooses a backup and it replaces the database file. The
// connection is closed while the window is open.

#include "restore_file.h"

#include "database_file_dialog.h"

namespace admin {

class AutoCopyList;

class TForm_restore : public DatabaseFileDialog {
    Q_OBJECT
public:
    // database: the file the backup replaces.
    explicit TForm_restore(const QString &database, QWidget *parent = nullptr);

    QPushButton *bitbtn_restore;
    AutoCopyList *autoCopies;       // the automatic copies, beside "choose a file"

    // Lists the automatic copies of another folder than the settings' (tests).
    void showCopiesOf(const QString &folder);
    // Restores dumps over the server database of the (open) connection instead of a file.
    void restoreOnServer(data::Connection *connection);

    void SpeedButton1Click();
    void bitbtn_restoreClick();

    // What the last restore did (its safety copy is needed if the new file will not open).
    const admin::RestoreResult &result() const { return m_result; }

private:
    void restoreFile();

    QString m_database;
    data::Connection *m_server = nullptr;
    admin::RestoreResult m_result;
};

// The command "数据恢复": closes the connection, shows the window, and connects again on
// whatever file is then in place; if that file will not open, the previous one is put back.
// On a server the connection stays open while the window is shown (it holds the club to
// itself during the restore) and opens anew after a restore.
void runRestore(QWidget *owner);

} // namespace admin
