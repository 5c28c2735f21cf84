#pragma once
// The cash journal's entry dialog "现金日记帐编辑 (xjrjz)": edits the current row of the
// journal's list query, adds entries of the settlement month, and keeps the previous
// balance P of the run for the provisional balance of a saved entry. The opener rebalances
// the month when the dialog closes.

#include "settlement_month.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace data {
class Dataset;
}
namespace listwin {
class DateBox;
class RecordEditor;
}
namespace Ui {
class TForm_xjrjz_edit;
}

namespace cashbook {

class TForm_xjrjz_edit : public QDialog {
    Q_OBJECT
public:
    TForm_xjrjz_edit(data::Dataset &list, QWidget *owner = nullptr);
    ~TForm_xjrjz_edit() override;

    listwin::DateBox *DBDateEdit1;  // "日期："
    QLineEdit *DBEdit_pzh;          // "凭证号："
    QComboBox *DBComboBox_zy;       // "摘要："
    QLineEdit *DBEdit_mx;           // "明细："
    QLineEdit *DBEdit_jbr;          // "经办人："
    QLineEdit *DBEdit_jf;           // "借方(增加)："
    QLineEdit *DBEdit_df;           // "贷方(减少)："
    QLineEdit *DBEdit_ye;           // "余额：", read-only
    QPlainTextEdit *DBEdit_bz;      // "备注：", a double-click opens the memo window
    QPushButton *bitbtn_add;
    QPushButton *bitbtn_save;
    QPushButton *bitbtn_cancel;
    QPushButton *bitbtn_return;

    void FormActivate();
    void bitbtn_addClick();
    void bitbtn_saveClick();
    void bitbtn_cancelClick();
    void bitbtn_returnClick();

    listwin::RecordEditor *editor() const { return m_editor; }
    const cashbook::SettlementMonth &month() const { return m_month; }
    // The previous balance P: set by "增加", kept for the whole program run.
    static qint64 previousBalance();

    // Closing the window does what "返回" does, and only while "返回" is enabled.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The box an amount is typed into for the summary: 借方 for "收入", 贷方 for "支出",
    // and back to 摘要 for anything else.
    QWidget *amountBoxForSummary() const;
    // The save's checks after the boxes went into the row, in their order.
    bool checkEntry();
    void setAddAndReturn(bool enabled);

    std::unique_ptr<Ui::TForm_xjrjz_edit> ui;
    data::Dataset &m_list;
    listwin::RecordEditor *m_editor;
    cashbook::SettlementMonth m_month;
    qint64 m_debit = 0;
    qint64 m_credit = 0;
    bool m_outsideMonth = false;
};

} // namespace cashbook
