#include "accuse_mxb_cx.h"
#include "record_lists.h"

#include "data/value_list.h"
#include "listwin/date_box.h"
#include "listwin/enter_order.h"
#include "listwin/record_editor.h"
#include "listwin/value_box.h"

#include <QComboBox>
#include <QLineEdit>

namespace records {

TForm_accuse_mxb_cx::TForm_accuse_mxb_cx(data::Dataset &list, QWidget *owner)
    : RecordSearchWindow(list, owner)
{
    setObjectName(QStringLiteral("Form_accuse_mxb_cx"));
    Edit_tsdh = upperBox(QStringLiteral("Edit_tsdh"));
    ComboBox_cph = listBox(QStringLiteral("ComboBox_cph"));
    ComboBox_hykh = listBox(QStringLiteral("ComboBox_hykh"));
    ComboBox_hyxm = listBox(QStringLiteral("ComboBox_hyxm"));
    ComboBox_clwb = listBox(QStringLiteral("ComboBox_clwb"));
    listwin::offerValues(ComboBox_clwb, {QStringLiteral("是"), QStringLiteral("否")});
    DateEdit_from = dateBox(QStringLiteral("DateEdit_from"));
    DateEdit_to = dateBox(QStringLiteral("DateEdit_to"));
    ComboBox_jbr = listBox(QStringLiteral("ComboBox_jbr"));
    ComboBox_tsnr = listBox(QStringLiteral("ComboBox_tsnr"));
    ComboBox_btsr = listBox(QStringLiteral("ComboBox_btsr"));
    layOut({{QStringLiteral("投诉单号："), Edit_tsdh},
            {QStringLiteral("车牌号："), ComboBox_cph},
            {QStringLiteral("会员卡号："), ComboBox_hykh},
            {QStringLiteral("会员姓名："), ComboBox_hyxm},
            {QStringLiteral("处理完毕："), ComboBox_clwb},
            {QStringLiteral("投诉日期  从："), DateEdit_from},
            {QStringLiteral("到："), DateEdit_to},
            {QStringLiteral("经办人："), ComboBox_jbr},
            {QStringLiteral("投诉内容："), ComboBox_tsnr},
            {QStringLiteral("被投诉人："), ComboBox_btsr}});
    DateEdit_to->setAccessibleName(QStringLiteral("投诉日期 到"));
    setEnterOrder({{Edit_tsdh},
                   {ComboBox_cph},
                   {ComboBox_hykh},
                   {ComboBox_hyxm, {}, true},
                   {DateEdit_from},
                   {DateEdit_to},
                   {ComboBox_clwb},
                   {ComboBox_jbr, {}, true},
                   {ComboBox_tsnr, {}, true}});
    editor()->addBoxes({{ComboBox_btsr, {}, true}});
    editor()->enter().link(ComboBox_btsr, ComboBox_tsnr);
}

void TForm_accuse_mxb_cx::fillLists()
{
    listwin::offerValues(ComboBox_jbr, records::staffNames());
    listwin::offerValues(ComboBox_tsnr, records::complaintSubjectNames());
    listwin::offerValues(ComboBox_cph, records::customerValues(records::CustomerValues::PlatesAndEmpty));
    listwin::offerValues(ComboBox_hykh, records::customerValues(records::CustomerValues::Cards));
    listwin::offerValues(ComboBox_hyxm, records::customerValues(records::CustomerValues::Names));
    listwin::offerValues(ComboBox_btsr, records::customerValues(records::CustomerValues::Accused));
}

records::ComplaintSearchCriteria TForm_accuse_mxb_cx::criteria() const
{
    records::ComplaintSearchCriteria c;
    c.number = Edit_tsdh->text();
    c.plate = ComboBox_cph->currentText();
    c.card = ComboBox_hykh->currentText();
    c.name = ComboBox_hyxm->currentText();
    c.settled = ComboBox_clwb->currentText();
    c.dateFrom = dateText(DateEdit_from);
    c.dateTo = dateText(DateEdit_to);
    c.handler = ComboBox_jbr->currentText();
    c.subject = ComboBox_tsnr->currentText();
    c.accused = ComboBox_btsr->currentText();
    return c;
}

records::RecordSearch TForm_accuse_mxb_cx::build() const { return records::buildComplaintSearch(criteria()); }

QStringList TForm_accuse_mxb_cx::sql(const data::ConditionBuilder &condition) const
{
    return records::complaintSearchSql(condition);
}

QWidget *TForm_accuse_mxb_cx::dateFromBox() const { return DateEdit_from; }
QWidget *TForm_accuse_mxb_cx::plateBox() const { return ComboBox_cph; }

} // namespace records
