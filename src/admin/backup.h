#pragma once
// The backup window: the operator chooses a file and the open database is copied to it.

#include "database_file_dialog.h"

namespace admin {

class TForm_backup : public DatabaseFileDialog {
    Q_OBJECT
public:
    explicit TForm_backup(QWidget *parent = nullptr);

    QPushButton *bitbtn_backup;

    void SpeedButton1Click();
    void bitbtn_backupClick();
};

// The command "数据备份".
void runBackup(QWidget *owner);

} // namespace admin
