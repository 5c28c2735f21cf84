#pragma once
// Opening the simple list windows: each opener loads the lookup query q_change, shows its
// window modally, frees it and closes q_change. The main-menu commands open the lists for
// maintenance ("选中" disabled; the main window has checked 基本资料权); the pickers enable
// "选中" and write into the row their caller is editing, which the caller saves.

#include "fun.h"

class QWidget;

namespace refdata {

// --- main-menu commands ---
void runInsurerList(QWidget *owner);   // "保险公司设置"
void runPartnerList(QWidget *owner);   // "合作单位设置"
void runStaffList(QWidget *owner);     // "公司员工资料"

// --- pickers of the customer editor: into the current row of q_hyzlb ---
void pickInsurer(QWidget *owner);      // 保险公司
void pickPartner(QWidget *owner);      // 合作单位
void pickStaff(QWidget *owner);        // 责任人
void pickHobbies(QWidget *owner);      // 个人兴趣爱好, appended after ";"

// --- picker of the customer search: appends to its hobby box ---
void pickSearchHobbies(QWidget *owner, const TextTarget &hobbyBox);

// --- picker of the complaint records: 投诉内容 of q_accuse_mxb, appended after ";" ---
void pickComplaintSubjects(QWidget *owner);

} // namespace refdata
