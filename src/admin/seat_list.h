#pragma once
// 在线操作员: the seats connected to the club's database, one row each: operator, machine,
// since when (the login). "刷新" reads them again; on the file it is this seat alone.

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace data {
class Handle;
}

namespace admin {

class TForm_online : public QDialog {
    Q_OBJECT
public:
    explicit TForm_online(data::Handle *db, QWidget *parent = nullptr);

    QTableWidget *Grid_seats;
    QPushButton *bitbtn_refresh;
    QPushButton *bitbtn_return;

    void bitbtn_refreshClick();

private:
    data::Handle *m_db;
};

// The command "在线操作员".
void runOnlineOperators(QWidget *owner);

} // namespace admin
