#pragma once
// "查询" of the complaint records: any combination of number, plate, card, name, settled or
// not, a range of complaint days, handler (exact), subject and the person complained about;
// the result replaces the complaint list, settled complaints included.

#include "record_search_window.h"

namespace records {

class TForm_accuse_mxb_cx : public records::RecordSearchWindow {
    Q_OBJECT
public:
    // Searches replace the statement of the given list query.
    TForm_accuse_mxb_cx(data::Dataset &list, QWidget *owner = nullptr);

    // Fills the drop-downs (the customer lists are read as they are shown).
    void fillLists();

    QLineEdit *Edit_tsdh;               // "投诉单号：" (upper case)
    QComboBox *ComboBox_cph;            // "车牌号："
    QComboBox *ComboBox_hykh;           // "会员卡号："
    QComboBox *ComboBox_hyxm;           // "会员姓名："
    QComboBox *ComboBox_clwb;           // "处理完毕：" 是 / 否
    listwin::DateBox *DateEdit_from;    // "投诉日期  从："
    listwin::DateBox *DateEdit_to;      // "到："
    QComboBox *ComboBox_jbr;            // "经办人："
    QComboBox *ComboBox_tsnr;           // "投诉内容："
    QComboBox *ComboBox_btsr;           // "被投诉人："

    records::ComplaintSearchCriteria criteria() const;

protected:
    records::RecordSearch build() const override;
    QStringList sql(const data::ConditionBuilder &condition) const override;
    QWidget *dateFromBox() const override;
    QWidget *plateBox() const override;
};

} // namespace records
