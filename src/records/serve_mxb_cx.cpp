#include "serve_mxb_cx.h"
#include "record_lists.h"

#include "data/value_list.h"
#include "listwin/date_box.h"
#include "listwin/record_editor.h"
#include "listwin/value_box.h"

#include <QComboBox>
#include <QLineEdit>

namespace records {

TForm_serve_mxb_cx::TForm_serve_mxb_cx(data::Dataset &list, QWidget *owner)
    : RecordSearchWindow(list, owner)
{
    setObjectName(QStringLiteral("Form_serve_mxb_cx"));
    Edit_fwdh = upperBox(QStringLiteral("Edit_fwdh"));
    ComboBox_cph = listBox(QStringLiteral("ComboBox_cph"));
    ComboBox_hykh = listBox(QStringLiteral("ComboBox_hykh"));
    ComboBox_hyxm = listBox(QStringLiteral("ComboBox_hyxm"));
    DateEdit_from = dateBox(QStringLiteral("DateEdit_from"));
    DateEdit_to = dateBox(QStringLiteral("DateEdit_to"));
    ComboBox_jbr = listBox(QStringLiteral("ComboBox_jbr"));
    ComboBox_fwnr = listBox(QStringLiteral("ComboBox_fwnr"));
    layOut({{QStringLiteral("服务单号："), Edit_fwdh},
            {QStringLiteral("车牌号："), ComboBox_cph},
            {QStringLiteral("会员卡号："), ComboBox_hykh},
            {QStringLiteral("会员姓名："), ComboBox_hyxm},
            {QStringLiteral("服务日期  从："), DateEdit_from},
            {QStringLiteral("到"), DateEdit_to},
            {QStringLiteral("经办人："), ComboBox_jbr},
            {QStringLiteral("服务内容："), ComboBox_fwnr}});
    DateEdit_to->setAccessibleName(QStringLiteral("服务日期 到"));
    setEnterOrder({{Edit_fwdh},
                   {ComboBox_cph},
                   {ComboBox_hykh},
                   {ComboBox_hyxm, {}, true},
                   {DateEdit_from},
                   {DateEdit_to},
                   {ComboBox_jbr, {}, true},
                   {ComboBox_fwnr, {}, true}});
}

void TForm_serve_mxb_cx::fillLists()
{
    listwin::offerValues(ComboBox_jbr, records::staffNames());
    listwin::offerValues(ComboBox_fwnr, records::serviceItemNames());
    listwin::offerValues(ComboBox_cph, records::customerValues(records::CustomerValues::Plates));
    listwin::offerValues(ComboBox_hykh, records::customerValues(records::CustomerValues::Cards));
    listwin::offerValues(ComboBox_hyxm, records::customerValues(records::CustomerValues::Names));
}

records::ServiceSearchCriteria TForm_serve_mxb_cx::criteria() const
{
    records::ServiceSearchCriteria c;
    c.number = Edit_fwdh->text();
    c.plate = ComboBox_cph->currentText();
    c.card = ComboBox_hykh->currentText();
    c.name = ComboBox_hyxm->currentText();
    c.dateFrom = dateText(DateEdit_from);
    c.dateTo = dateText(DateEdit_to);
    c.handler = ComboBox_jbr->currentText();
    c.item = ComboBox_fwnr->currentText();
    return c;
}

records::RecordSearch TForm_serve_mxb_cx::build() const { return records::buildServiceSearch(criteria()); }

QStringList TForm_serve_mxb_cx::sql(const data::ConditionBuilder &condition) const
{
    return records::serviceSearchSql(condition);
}

QWidget *TForm_serve_mxb_cx::dateFromBox() const { return DateEdit_from; }
QWidget *TForm_serve_mxb_cx::plateBox() const { return ComboBox_cph; }

} // namespace records
