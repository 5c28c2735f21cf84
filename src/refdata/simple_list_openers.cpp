#include "simple_list_openers.h"
#include "accuse.h"
#include "bxgs.h"
#include "hzdw.h"
#include "staff.h"

#include "data/dm.h"
#include "platform/services.h"

#include <functional>

namespace refdata {

namespace {

template <class Window>
void openList(QWidget *owner, const QStringList &sql, bool pick, const QString &modeLabel = {},
              const std::function<void(Window &)> &prepare = {})
{
    data::Dataset &q = data::Dm1()->q_change;
    q.close();
    if (!data::TDm1::load(q, sql)) {
        platform::ui().reportError(owner, q.lastError());
        return;
    }
    {
        Window window(owner);
        window.setPickEnabled(pick);
        window.setModeLabel(modeLabel);
        if (prepare)
            prepare(window);
        platform::ui().showModal(&window);
    }
    q.close();
}

QStringList insurers() { return {QStringLiteral("select * from 保险公司"), QStringLiteral("order by 单位名称")}; }
QStringList partners() { return {QStringLiteral("select * from 合作单位"), QStringLiteral("order by 单位名称")}; }
QStringList hobbies() { return {QStringLiteral("select * from 兴趣爱好"), QStringLiteral("order by 兴趣爱好")}; }

} // namespace

void runInsurerList(QWidget *owner) { openList<TForm_bxgs>(owner, insurers(), false); }

void runPartnerList(QWidget *owner) { openList<TForm_hzdw>(owner, partners(), false); }

void runStaffList(QWidget *owner)
{
    openList<TForm_staff>(owner, {QStringLiteral("select * from 公司员工 "), QStringLiteral("order by 入职日期")}, false);
}

void pickInsurer(QWidget *owner) { openList<TForm_bxgs>(owner, insurers(), true); }

void pickPartner(QWidget *owner) { openList<TForm_hzdw>(owner, partners(), true); }

void pickStaff(QWidget *owner)
{
    openList<TForm_staff>(owner, {QStringLiteral("select * from 公司员工"), QStringLiteral("order by 员工姓名")}, true);
}

void pickHobbies(QWidget *owner) { openList<TForm_fun>(owner, hobbies(), true, QStringLiteral("hyzlb")); }

void pickSearchHobbies(QWidget *owner, const TextTarget &hobbyBox)
{
    openList<TForm_fun>(owner, hobbies(), true, QStringLiteral("hyzlb_cx"),
                        [&hobbyBox](TForm_fun &window) { window.setSearchHobbies(hobbyBox); });
}

void pickComplaintSubjects(QWidget *owner)
{
    openList<TForm_accuse>(owner, {QStringLiteral("select * from 投诉内容 "), QStringLiteral("order by 投诉内容 ")}, true,
                           QStringLiteral("accuse_mxb"));
}

} // namespace refdata
