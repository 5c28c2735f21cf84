/*
 * Maps each main-menu command and each picker to one list window class and its lookup query.
 * `openList` closes the shared q_change, builds the window on the stack and sets the pick target.
 * It then calls showOver with the select and order-by parts as separate strings. The window is
 * destroyed when `openList` returns.
 */
#include "simple_list_openers.h"
#include "accuse.h"
#include "bxgs.h"
#include "fun.h"
#include "hzdw.h"
#include "staff.h"

#include "data/dm.h"
#include "platform/services.h"

namespace refdata {

namespace {

template <class Window>
void openList(QWidget *owner, const QStringList &sql, const listwin::PickTarget &target = {})
{
    // The lookup query may hold another list's rows: the window opens over its own only.
    data::Dm1()->q_change.close();
    Window window(owner);
    // Main-menu commands pass the default PickTarget here; pickers pass their caller's target.
    window.setPickTarget(target);
    window.showOver(sql, {}, listwin::UnreadList::DoNotOpen);
}

// The menu command and the picker share each of these queries, so both open over the same rows in
// the same order.
QStringList insurers() { return {QStringLiteral("select * from 保险公司"), QStringLiteral("order by 单位名称")}; }
QStringList partners() { return {QStringLiteral("select * from 合作单位"), QStringLiteral("order by 单位名称")}; }

} // namespace

void runInsurerList(QWidget *owner) { openList<TForm_bxgs>(owner, insurers()); }

void runPartnerList(QWidget *owner) { openList<TForm_hzdw>(owner, partners()); }

void runStaffList(QWidget *owner)
{
    // The maintenance list orders staff by 入职日期, while pickStaff below orders them by 员工姓名.
    openList<TForm_staff>(owner, {QStringLiteral("select * from 公司员工 "), QStringLiteral("order by 入职日期")});
}

void pickInsurer(QWidget *owner, const listwin::PickTarget &target) { openList<TForm_bxgs>(owner, insurers(), target); }

void pickPartner(QWidget *owner, const listwin::PickTarget &target) { openList<TForm_hzdw>(owner, partners(), target); }

void pickStaff(QWidget *owner, const listwin::PickTarget &target)
{
    openList<TForm_staff>(owner, {QStringLiteral("select * from 公司员工"), QStringLiteral("order by 员工姓名")}, target);
}

void pickHobbies(QWidget *owner, const listwin::PickTarget &target)
{
    openList<TForm_fun>(owner, {QStringLiteral("select * from 兴趣爱好"), QStringLiteral("order by 兴趣爱好")}, target);
}

void pickComplaintSubjects(QWidget *owner, const listwin::PickTarget &target)
{
    openList<TForm_accuse>(owner, {QStringLiteral("select * from 投诉内容 "), QStringLiteral("order by 投诉内容 ")},
                           target);
}

} // namespace refdata
