/*
 * The 在线操作员 window for the database behind m_db. The constructor builds a three-column read-only
 * grid with row selection and fills it at once by calling bitbtn_refreshClick. That same method,
 * run again by "刷新", reads connectedSeats and rebuilds every row. runOnlineOperators shows the
 * window modally on the system connection's handle.
 */
#include "seat_list.h"

#include "data/dm.h"
#include "data/seats.h"
#include "platform/services.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace admin {

TForm_online::TForm_online(data::Handle *db, QWidget *parent)
    : QDialog(parent)
    , Grid_seats(new QTableWidget(0, 3, this))
    , bitbtn_refresh(new QPushButton(QStringLiteral("刷新"), this))
    , bitbtn_return(new QPushButton(QStringLiteral("返回"), this))
    , m_db(db)
{
    setObjectName(QStringLiteral("Form_online"));
    setWindowTitle(QStringLiteral("在线操作员"));
    Grid_seats->setObjectName(QStringLiteral("Grid_seats"));
    Grid_seats->setAccessibleName(QStringLiteral("在线操作员"));
    Grid_seats->setHorizontalHeaderLabels({QStringLiteral("操作员"), QStringLiteral("计算机"), QStringLiteral("登录时间")});
    Grid_seats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid_seats->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid_seats->verticalHeader()->hide();
    Grid_seats->horizontalHeader()->setStretchLastSection(true);
    Grid_seats->setMinimumSize(420, 200);
    bitbtn_refresh->setObjectName(QStringLiteral("bitbtn_refresh"));
    bitbtn_return->setObjectName(QStringLiteral("bitbtn_return"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitbtn_refresh);
    buttons->addWidget(bitbtn_return);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid_seats);
    layout->addLayout(buttons);

    connect(bitbtn_refresh, &QPushButton::clicked, this, &TForm_online::bitbtn_refreshClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &QDialog::close);
    bitbtn_refreshClick();
}

// A read error shows a warning and leaves the grid with the rows it already had.
void TForm_online::bitbtn_refreshClick()
{
    QString error;
    const QVector<data::Seat> seats = data::connectedSeats(m_db, &error);
    if (!error.isEmpty()) {
        platform::warn(this, QStringLiteral("在线操作员读取失败：") + error);
        return;
    }
    // Setting the count to zero first drops every old item, so no cell from an earlier read
    // survives into the new rows.
    Grid_seats->setRowCount(0);
    Grid_seats->setRowCount(int(seats.size()));
    for (int r = 0; r < seats.size(); ++r) {
        const data::Seat &seat = seats.at(r);
        // A seat without an operator name is connected but not yet logged in. The current seat
        // gets （本机） appended, for example a name followed by （本机）.
        QString who = seat.operatorName.isEmpty() ? QStringLiteral("（尚未登录）") : seat.operatorName;
        if (seat.own)
            who += QStringLiteral("（本机）");
        Grid_seats->setItem(r, 0, new QTableWidgetItem(who));
        Grid_seats->setItem(r, 1, new QTableWidgetItem(seat.machine));
        Grid_seats->setItem(r, 2, new QTableWidgetItem(seat.since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    }
    // Column widths follow the new content; the last column still stretches to the window's edge.
    Grid_seats->resizeColumnsToContents();
}

void runOnlineOperators(QWidget *owner)
{
    TForm_online form(data::Dm1()->ADO_system.handle(), owner);
    platform::ui().showModal(&form);
}

} // namespace admin
