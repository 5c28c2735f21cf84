#pragma once
// The main window's command table: every menu item in menu order, whether it is visible,
// and the permission flag it tests, keyed by a constant. What each command opens is attached
// separately by the subsystem that owns the window (wiring.cpp), by that constant.

#include <QString>
#include <QVector>

namespace app {

enum class CommandId {
    // 【系统维护】
    OperatorList, ChangePassword, SwitchOperator, InitializeData, Backup, Restore, NetworkPaths, CompanyInfo, History,
    TrimHistory, OnlineOperators, Exit,
    // 【基本资料】
    ServiceItems, MemberLevels, Zones, Hobbies, ComplaintSubjects, VehicleModels, LicenceClasses, VehicleKinds,
    CompanyKinds, Staff, Partners, Insurers, InsuranceKinds, Seats, Tonnages,
    // 【日常业务】
    MemberList, NonMemberList, ComplaintRecords, ServiceRecords, ReminderSettings, Reminders, CashJournal,
    // 【统计分析】
    CountComplaints, CountComplaintsByCustomer, CountComplaintsByMonth, CountServices, CountServicesByCustomer,
    CountServicesByMemberAndItem, CountServicesByMonth, CountMembersByMonth, CountMembersByZone, CountMembersByHobby,
    CountMembersByLevel, CountMembersByModel, CountMembersByVehicleKind, CountMembersByCompanyKind, CountMembersBySex,
    CountMembersByAge, CountMembersByPartner, CountMembersByInsurer, CountMembersByStaff, CountMembersBySeats,
    CountMembersByTonnage,
    // 【短信平台】 【帮助】
    Sms, SmsLog, About,
};

struct CommandDef {
    CommandId id;
    QString menu;
    QString caption;
    bool visible = true;
    QString gate;            // a permission field; empty: no gate
};

const QVector<CommandDef> &commandTable();
// The definition of a command; every id has one.
const CommandDef &commandDef(CommandId id);
// The command of a menu caption; the program stops on a caption the table does not have,
// in every build type (a wiring mistake must not pass unnoticed).
CommandId commandWithCaption(const QString &caption);
// Menu captions in menu order.
QStringList menuCaptions();

// Visible commands whose windows are still being built, and so are wired to nothing yet.
// Whoever wires one of them removes it from this list (command_table.cpp); a test fails for
// a visible command that is neither wired nor listed here, and for a listed one that is wired.
const QVector<CommandId> &commandsStillToCome();

struct ToolButtonDef {
    QString caption;
    CommandId command;       // the menu item whose command it runs
    QString toolTip;
};
const QVector<ToolButtonDef> &toolButtons();

} // namespace app
