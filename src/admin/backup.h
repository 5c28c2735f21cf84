#pragma once
// The backup window: the operator chooses a file and the open database is copied to it.

#include "database_file_dialog.h"
#include "server_backup.h"

namespace admin {

class TForm_backup : public DatabaseFileDialog {
    Q_OBJECT
public:
    explicit TForm_backup(QWidget *parent = nullptr);

    QPushButton *bitbtn_backup;
    QLabel *Label_what;             // what the backup does, then how far it has come

    void SpeedButton1Click();
    void bitbtn_backupClick();

private:
    BackupKind m_kind;
};

// The command "数据备份".
void runBackup(QWidget *owner);

} // namespace admin
