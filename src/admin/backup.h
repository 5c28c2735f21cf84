#pragma once
// The backup window: the operator chooses a file and the open database is copied to it.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TForm_backup : public QDialog {
    Q_OBJECT
public:
    explicit TForm_backup(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;               // the destination file, filled only by the browse button
    QToolButton *SpeedButton1;      // browse
    QPushButton *bitbtn_backup;
    QPushButton *bitbtn_return;

    void SpeedButton1Click();
    void bitbtn_backupClick();
    void bitbtn_returnClick();
};

namespace admin {

// The command "数据备份".
void runBackup(QWidget *owner);

} // namespace admin
