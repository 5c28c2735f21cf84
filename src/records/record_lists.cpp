#include "record_lists.h"

#include "data/dm.h"
#include "data/value_list.h"

namespace records {

QStringList lookupValues(const QStringList &sql, const QString &field)
{
    data::Dataset &q = data::Dm1()->q_change;
    QStringList out;
    if (data::TDm1::load(q, sql))
        for (q.first(); !q.eof(); q.next())
            out << q.asString(field);
    q.close();
    return out;
}

QStringList staffNames() { return lookupValues({QStringLiteral("select * from 公司员工")}, QStringLiteral("员工姓名")); }

QStringList serviceItemNames()
{
    return lookupValues({QStringLiteral("select * from 服务项目")}, QStringLiteral("服务项目"));
}

QStringList complaintSubjectNames()
{
    return lookupValues({QStringLiteral("select * from 投诉内容")}, QStringLiteral("投诉内容"));
}

data::ValueList *customerValues(CustomerValues which)
{
    QString sql;
    switch (which) {
    case CustomerValues::Plates:
        sql = QStringLiteral("select 车牌号 from 会员资料 where 车牌号 is not null order by 车牌号");
        break;
    case CustomerValues::PlatesAndEmpty:
        sql = QStringLiteral("select 车牌号 from 会员资料 order by 车牌号");
        break;
    case CustomerValues::Cards:
        sql = QStringLiteral("select 会员卡号 from 会员资料 order by 会员卡号");
        break;
    case CustomerValues::Names:
        sql = QStringLiteral("select 会员姓名 from 会员资料 order by 会员姓名");
        break;
    case CustomerValues::Accused:
        sql = QStringLiteral("select distinct 责任人 from 会员资料 order by 责任人");
        break;
    }
    return new data::ValueList(data::Dm1()->ADO_system.handle(), sql);
}

} // namespace records
