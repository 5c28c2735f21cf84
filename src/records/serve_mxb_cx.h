#pragma once
// "查询" of the service records: any combination of number, plate, card, name, a range of
// service days, handler and service item; the result replaces the service list.

#include "record_search_window.h"

namespace records {

class TForm_serve_mxb_cx : public records::RecordSearchWindow {
    Q_OBJECT
public:
    // Searches replace the statement of the given list query.
    TForm_serve_mxb_cx(data::Dataset &list, QWidget *owner = nullptr);

    // Fills the drop-downs (the customer lists are read as they are shown).
    void fillLists();

    QLineEdit *Edit_fwdh;               // "服务单号：" (upper case)
    QComboBox *ComboBox_cph;            // "车牌号："
    QComboBox *ComboBox_hykh;           // "会员卡号："
    QComboBox *ComboBox_hyxm;           // "会员姓名："
    listwin::DateBox *DateEdit_from;    // "服务日期  从："
    listwin::DateBox *DateEdit_to;      // "到"
    QComboBox *ComboBox_jbr;            // "经办人："
    QComboBox *ComboBox_fwnr;           // "服务内容："

    records::ServiceSearchCriteria criteria() const;

protected:
    records::RecordSearch build() const override;
    QStringList sql(const data::ConditionBuilder &condition) const override;
    QWidget *dateFromBox() const override;
    QWidget *plateBox() const override;
};

} // namespace records
