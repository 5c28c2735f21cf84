#pragma once
// Opening the simple list windows: each opener loads the lookup query q_change, shows its
// window modally, frees it and closes q_change. The main-menu commands open the lists for
// maintenance ("选中" disabled; the main window has checked 基本资料权); the pickers enable
// "选中", which hands the picked name to the target their caller gives, for example
//
//     refdata::pickInsurer(this, listwin::PickTarget::field(dm.q_hyzlb, "保险公司",
//                                                           listwin::PickMode::Replace));
//
// The caller's own save then stores what was picked.

#include "listwin/pick.h"

class QWidget;

namespace refdata {

// --- main-menu commands ---
void runInsurerList(QWidget *owner);   // "保险公司设置"
void runPartnerList(QWidget *owner);   // "合作单位设置"
void runStaffList(QWidget *owner);     // "公司员工资料"

// --- pickers; each hands the picked row's name ---
void pickInsurer(QWidget *owner, const listwin::PickTarget &target);            // 单位名称, closes
void pickPartner(QWidget *owner, const listwin::PickTarget &target);            // 单位名称, closes
void pickStaff(QWidget *owner, const listwin::PickTarget &target);              // 员工姓名, closes
void pickHobbies(QWidget *owner, const listwin::PickTarget &target);            // 兴趣爱好, stays open
void pickComplaintSubjects(QWidget *owner, const listwin::PickTarget &target);  // 投诉内容, stays open

} // namespace refdata
