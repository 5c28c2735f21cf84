#include "command_table.h"

#include <QStringList>

namespace app {

namespace {

using Id = CommandId;

QVector<CommandDef> build()
{
    QVector<CommandDef> t;
    const char *menu = "";
    const char *gate = "";
    auto add = [&t, &menu, &gate](Id id, const char *caption, bool visible = true) {
        t.append({id, QString::fromUtf8(menu), QString::fromUtf8(caption), visible, QString::fromUtf8(gate)});
    };
    auto addGated = [&add, &gate](Id id, const char *caption, const char *flag, bool visible = true) {
        const char *was = gate;
        gate = flag;
        add(id, caption, visible);
        gate = was;
    };

    menu = "【系统维护】";
    addGated(Id::OperatorList, "操作员及权限设置", "系统维护权");
    add(Id::ChangePassword, "修改操作员口令");
    add(Id::SwitchOperator, "更换操作员");
    add(Id::InitializeData, "数据初始化", false);
    addGated(Id::Backup, "数据备份", "系统维护权");
    addGated(Id::Restore, "数据恢复", "系统维护权");
    add(Id::NetworkPaths, "网络路径管理", false);
    addGated(Id::CompanyInfo, "使用单位信息", "系统维护权");
    // Everyone sees the own changes; 系统维护权 sees everyone's.
    add(Id::History, "修改记录");
    addGated(Id::TrimHistory, "清理修改记录", "系统维护权");
    // Who else is at work on the club's database, and since when.
    add(Id::OnlineOperators, "在线操作员");
    add(Id::Exit, "退出系统");

    menu = "【基本资料】";
    gate = "基本资料权";
    add(Id::ServiceItems, "服务项目设置");
    add(Id::MemberLevels, "会员级别设置");
    add(Id::Zones, "区域设置");
    add(Id::Hobbies, "兴趣爱好设置");
    add(Id::ComplaintSubjects, "投诉内容设置");
    add(Id::VehicleModels, "车辆型号设置");
    add(Id::LicenceClasses, "准驾车型设置");
    add(Id::VehicleKinds, "车辆类别设置");
    add(Id::CompanyKinds, "公司性质设置");
    add(Id::Staff, "公司员工资料");
    add(Id::Partners, "合作单位设置");
    add(Id::Insurers, "保险公司设置");
    add(Id::InsuranceKinds, "险种设置");
    add(Id::Seats, "车座设置");
    add(Id::Tonnages, "吨位设置");

    menu = "【日常业务】";
    gate = "";
    addGated(Id::MemberList, "会员资料明细表", "日常业务一");
    addGated(Id::NonMemberList, "非会员资料明细表", "日常业务一");
    addGated(Id::ComplaintRecords, "会员投诉明细表", "日常业务二");
    addGated(Id::ServiceRecords, "会员服务明细表", "日常业务三");
    addGated(Id::ReminderSettings, "提醒功能设置", "日常业务四");
    addGated(Id::Reminders, "提醒功能", "日常业务五");
    addGated(Id::CashJournal, "现金日记帐", "日常业务六");

    menu = "【统计分析】";
    gate = "统计分析权";
    add(Id::CountComplaints, "统计客户投诉情况");
    add(Id::CountComplaintsByCustomer, "按客户统计投诉情况");
    add(Id::CountComplaintsByMonth, "按月份统计投诉情况");
    add(Id::CountServices, "统计客户服务情况");
    add(Id::CountServicesByCustomer, "按客户统计服务情况");
    add(Id::CountServicesByMemberAndItem, "统计服务情况(按会员+服务)");
    add(Id::CountServicesByMonth, "按月份统计客户服务情况");
    add(Id::CountMembersByMonth, "按月份统计会员情况", false);
    add(Id::CountMembersByZone, "按区域统计会员情况");
    add(Id::CountMembersByHobby, "按兴趣爱好统计会员情况");
    add(Id::CountMembersByLevel, "按级别统计会员情况");
    add(Id::CountMembersByModel, "按车型统计会员情况");
    add(Id::CountMembersByVehicleKind, "按车辆类别统计会员情况");
    add(Id::CountMembersByCompanyKind, "按公司性质统计会员情况");
    add(Id::CountMembersBySex, "按性别统计会员情况");
    add(Id::CountMembersByAge, "按年龄段统计会员情况");
    add(Id::CountMembersByPartner, "按合作单位统计会员情况");
    add(Id::CountMembersByInsurer, "按保险公司统计会员情况");
    add(Id::CountMembersByStaff, "按责任人统计会员情况");
    add(Id::CountMembersBySeats, "按车座统计会员情况");
    add(Id::CountMembersByTonnage, "按吨位统计会员情况");

    gate = "";
    menu = "【短信平台】";
    add(Id::Sms, "短信平台");
    addGated(Id::SmsLog, "短信记录", "日常业务五");
    menu = "【帮助】";
    add(Id::About, "关于系统", false);
    return t;
}

} // namespace

const QVector<CommandDef> &commandTable()
{
    static const QVector<CommandDef> table = build();
    return table;
}

const CommandDef &commandDef(CommandId id)
{
    for (const CommandDef &c : commandTable())
        if (c.id == id)
            return c;
    qFatal("command %d is missing from the command table", int(id));
}

CommandId commandWithCaption(const QString &caption)
{
    for (const CommandDef &c : commandTable())
        if (c.caption == caption)
            return c.id;
    qFatal("no command \"%s\" in the command table", qPrintable(caption));
}

const QVector<CommandId> &commandsStillToCome()
{
    static const QVector<CommandId> waiting{
    };
    return waiting;
}

QStringList menuCaptions()
{
    QStringList menus;
    for (const CommandDef &c : commandTable())
        if (!menus.contains(c.menu))
            menus << c.menu;
    return menus;
}

const QVector<ToolButtonDef> &toolButtons()
{
    static const QVector<ToolButtonDef> buttons{
        {QStringLiteral("服务项目"), Id::ServiceItems, QString()},
        {QStringLiteral("会员资料"), Id::MemberList, QString()},
        {QStringLiteral("投诉明细"), Id::ComplaintRecords, QString()},
        {QStringLiteral("服务明细"), Id::ServiceRecords, QString()},
        {QStringLiteral("统计功能"), Id::CountMembersByZone, QStringLiteral("按采购和销售统计明细")},
        {QStringLiteral("提醒功能"), Id::Reminders, QString()},
        {QStringLiteral("退出"), Id::Exit, QString()},
    };
    return buttons;
}

} // namespace app
