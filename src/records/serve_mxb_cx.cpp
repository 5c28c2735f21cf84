#include "serve_mxb_cx.h"
#include "record_lists.h"

#include "data/value_list.h"
#include "listwin/date_box.h"
#include "listwin/value_box.h"

#include <QComboBox>
#include <QLineEdit>

namespace records {

TForm_serve_mxb_cx::TForm_serve_mxb_cx(data::Dataset &list, QWidget *owner)
    : RecordSearchWindow(list, owner)
{
    setObjectName(QStringLiteral("Form_serve_mxb_cx"));
    using Box = listwin::EntryField;
    using Kind = Box::Kind;
    setCriteria({
        criterion(Edit_fwdh, Box::unbound(Kind::UpperLine, QStringLiteral("Edit_fwdh"), QStringLiteral("服务单号："))),
        criterion(ComboBox_cph, Box::unbound(Kind::DropDown, QStringLiteral("ComboBox_cph"), QStringLiteral("车牌号："))),
        criterion(ComboBox_hykh, Box::unbound(Kind::DropDown, QStringLiteral("ComboBox_hykh"), QStringLiteral("会员卡号："))),
        criterion(ComboBox_hyxm, Box::unbound(Kind::DropDown, QStringLiteral("ComboBox_hyxm"), QStringLiteral("会员姓名："))
                                     .withInputMethod()),
        criterion(DateEdit_from, Box::unbound(Kind::Date, QStringLiteral("DateEdit_from"), QStringLiteral("服务日期  从："))),
        criterion(DateEdit_to, Box::unbound(Kind::Date, QStringLiteral("DateEdit_to"), QStringLiteral("到"))),
        criterion(ComboBox_jbr, Box::unbound(Kind::DropDown, QStringLiteral("ComboBox_jbr"), QStringLiteral("经办人："))
                                    .withInputMethod()),
        criterion(ComboBox_fwnr, Box::unbound(Kind::DropDown, QStringLiteral("ComboBox_fwnr"), QStringLiteral("服务内容："))
                                     .withInputMethod()),
    });
    DateEdit_to->setAccessibleName(QStringLiteral("服务日期 到"));
}

void TForm_serve_mxb_cx::fillLists()
{
    fillSharedLists(records::CustomerValues::Plates);
    listwin::offerValues(ComboBox_fwnr, records::serviceItemNames());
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

} // namespace records
