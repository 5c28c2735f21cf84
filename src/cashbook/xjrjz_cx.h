#pragma once
// The cash journal's search dialog "查询": criteria over any period; a search that finds
// rows leaves them in the journal's list query and closes the dialog.

#include "cash_search.h"

#include "listwin/search_dialog.h"

class QComboBox;
class QLineEdit;

namespace cashbook {

class TForm_xjrjz_cx : public listwin::SearchDialog {
    Q_OBJECT
public:
    // Searches replace the statement of the given list query.
    TForm_xjrjz_cx(data::Dataset &list, QWidget *owner = nullptr);
    ~TForm_xjrjz_cx() override;

    QLineEdit *Edit_pzh;            // "凭证号："
    QComboBox *ComboBox_zy;         // "摘要："
    QLineEdit *Edit_mx;             // "明细："
    QLineEdit *Edit_jbr;            // "经办人："
    listwin::DateBox *DateEdit_from;    // "日期  从："
    listwin::DateBox *DateEdit_to;      // "到"
    QLineEdit *Edit_jf_from;        // "借方金额  大于："
    QLineEdit *Edit_jf_to;          // "小于"
    QLineEdit *Edit_df_from;        // "贷方金额  大于："
    QLineEdit *Edit_df_to;          // "小于"
    QLineEdit *Edit_bz;             // "备注："
    QPushButton *bitbtn_find;       // "查找 (&F)"
    QPushButton *bitbtn_return;     // "返回 (&R)"

    // What the boxes hold, as the search reads it.
    cashbook::CashSearchCriteria criteria() const;

    void bitbtn_findClick();
};

} // namespace cashbook
