#pragma once
// The cash journal "现金日记账": the entries of the settlement month (or of a search) with
// their running balance, the entry dialog on the current row, search, rebalancing
// ("整理"), delete, print and export.

#include <QDialog>

class QLabel;
class QPushButton;

namespace data {
class Dataset;
}
namespace listwin {
class DbGrid;
}

class TForm_xjrjz : public QDialog {
    Q_OBJECT
public:
    explicit TForm_xjrjz(QWidget *owner = nullptr);
    ~TForm_xjrjz() override;

    QLabel *Label_hint1;            // "提示：当余额出现不正确时，请使用整理功能！"
    QLabel *Label_hint2;            // "只能编辑结算时间内的记录；…"
    QPushButton *bitbtn_out;        // "导出"
    QPushButton *bitbtn_edit;       // "编辑"
    QPushButton *bitbtn_delete;     // "删除"
    QPushButton *bitbtn_print;      // "打印"
    QPushButton *bitbtn_search;     // "查询"
    QPushButton *bitbtn_arrange;    // "整理"
    QPushButton *bitbtn_return;     // "返回"
    listwin::DbGrid *DBGridEh1;

    void FormActivate();
    void bitbtn_outClick();
    void bitbtn_editClick();
    void bitbtn_deleteClick();
    void bitbtn_printClick();
    void bitbtn_searchClick();
    void bitbtn_arrangeClick();
    void bitbtn_returnClick();
    void DBGridEh1DblClick();

protected:
    bool event(QEvent *event) override;

private:
    // Shows the settlement month again with every balance recomputed; false (reported) when
    // the rebalance failed, which changed no balance.
    bool rebalance();

    data::Dataset &m_list;
};

namespace cashbook {
// The main-window command "现金日记帐": the journal on the settlement month, shown modally.
void runCashJournal(QWidget *owner);
} // namespace cashbook
