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
    using Box = listwin::EntryField;
    using Kind = Box::Kind;
    // Enter takes 处理完毕 after the days; 被投诉人, outside the chain, leads to 投诉内容.
    setCriteria({
        criterion(Edit_tsdh, Box::unbound(Kind::UpperLine, QStringLiteral("Edit_tsdh"), QStringLiteral("投诉单号：")).step(1)),
        criterion(ComboBox_cph, Box::unbound(Kind::DropDown, QStringLiteral("ComboBox_cph"), QStringLiteral("车牌号：")).step(2)),
        criterion(ComboBox_hykh,
                  Box::unbound(Kind::DropDown, QStringLiteral("ComboBox_hykh"), QStringLiteral("会员卡号：")).step(3)),
        criterion(ComboBox_hyxm, Box::unbound(Kind::DropDown, QStringLiteral("ComboBox_hyxm"), QStringLiteral("会员姓名："))
                                     .withInputMethod()
                                     .step(4)),
        criterion(ComboBox_clwb,
                  Box::unbound(Kind::DropDown, QStringLiteral("ComboBox_clwb"), QStringLiteral("处理完毕：")).step(7)),
        criterion(DateEdit_from,
                  Box::unbound(Kind::Date, QStringLiteral("DateEdit_from"), QStringLiteral("投诉日期  从：")).step(5)),
        criterion(DateEdit_to, Box::unbound(Kind::Date, QStringLiteral("DateEdit_to"), QStringLiteral("到：")).step(6)),
        criterion(ComboBox_jbr, Box::unbound(Kind::DropDown, QStringLiteral("ComboBox_jbr"), QStringLiteral("经办人："))
                                    .withInputMethod()
                                    .step(8)),
        criterion(ComboBox_tsnr, Box::unbound(Kind::DropDown, QStringLiteral("ComboBox_tsnr"), QStringLiteral("投诉内容："))
                                     .withInputMethod()
                                     .step(9)),
        criterion(ComboBox_btsr, Box::unbound(Kind::DropDown, QStringLiteral("ComboBox_btsr"), QStringLiteral("被投诉人："))
                                     .withInputMethod()
                                     .side()),
    });
    listwin::offerValues(ComboBox_clwb, {QStringLiteral("是"), QStringLiteral("否")});
    DateEdit_to->setAccessibleName(QStringLiteral("投诉日期 到"));
    editor()->enter().link(ComboBox_btsr, ComboBox_tsnr);
}

void TForm_accuse_mxb_cx::fillLists()
{
    fillSharedLists(records::CustomerValues::PlatesAndEmpty);
    listwin::offerValues(ComboBox_tsnr, records::complaintSubjectNames());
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

} // namespace records
