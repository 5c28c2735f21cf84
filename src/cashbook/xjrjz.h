#pragma once
// The cash journal "现金日记账": the entries of the settlement month (or of a search) with
// their running balance, the entry dialog on the current row, search, rebalancing
// ("整理"), delete, print and export.

#include "listwin/list_window.h"

class QLabel;

namespace cashbook {

class TForm_xjrjz : public listwin::ListWindow {
    Q_OBJECT
public:
    explicit TForm_xjrjz(QWidget *owner = nullptr);
    ~TForm_xjrjz() override;

    QLabel *Label_hint1;            // "提示：当余额出现不正确时，请使用整理功能！"
    QLabel *Label_hint2;            // "只能编辑结算时间内的记录；…"

    void bitbtn_editClick();
    void bitbtn_deleteClick();
    void bitbtn_searchClick();
    void bitbtn_arrangeClick();

private:
    // The delete of 删除: the entry goes with the month's rebalance in one transaction;
    // false (reported, the list read again) when nothing was deleted.
    bool deleteAndRebalance();
    // Shows the settlement month again with every balance recomputed; false (reported) when
    // the rebalance failed, which changed no balance.
    bool rebalance();
};

// The main-window command "现金日记帐": the journal on the settlement month, shown modally.
void runCashJournal(QWidget *owner);
} // namespace cashbook
