#include "command_table.h"

#include <QStringList>

namespace app {

namespace {

QVector<CommandDef> build()
{
    QVector<CommandDef> t;
    auto add = [&t](const char *menu, const char *caption, bool visible, const char *gate) {
        t.append({QString::fromUtf8(menu), QString::fromUtf8(caption), visible, QString::fromUtf8(gate)});
    };
    const char *sys = "【系统维护】";
    add(sys, "操作员及权限设置", true, "系统维护权");
    add(sys, "修改操作员口令", true, "");
    add(sys, "更换操作员", true, "");
    add(sys, "数据初始化", false, "");
    add(sys, "数据备份", true, "系统维护权");
    add(sys, "数据恢复", true, "系统维护权");
    add(sys, "网络路径管理", false, "");
    add(sys, "使用单位信息", true, "系统维护权");
    add(sys, "退出系统", true, "");

    const char *base = "【基本资料】";
    for (const char *item : {"服务项目设置", "会员级别设置", "区域设置", "兴趣爱好设置", "投诉内容设置", "车辆型号设置",
                             "准驾车型设置", "车辆类别设置", "公司性质设置", "公司员工资料", "合作单位设置",
                             "保险公司设置", "险种设置", "车座设置", "吨位设置"})
        add(base, item, true, "基本资料权");

    const char *daily = "【日常业务】";
    add(daily, "会员资料明细表", true, "日常业务一");
    add(daily, "非会员资料明细表", true, "日常业务一");
    add(daily, "会员投诉明细表", true, "日常业务二");
    add(daily, "会员服务明细表", true, "日常业务三");
    add(daily, "提醒功能设置", true, "日常业务四");
    add(daily, "提醒功能", true, "日常业务五");
    add(daily, "现金日记帐", true, "日常业务六");

    const char *stats = "【统计分析】";
    for (const char *item : {"统计客户投诉情况", "按客户统计投诉情况", "按月份统计投诉情况", "统计客户服务情况",
                             "按客户统计服务情况", "统计服务情况(按会员+服务)", "按月份统计客户服务情况"})
        add(stats, item, true, "统计分析权");
    add(stats, "按月份统计会员情况", false, "统计分析权");
    for (const char *item : {"按区域统计会员情况", "按兴趣爱好统计会员情况", "按级别统计会员情况", "按车型统计会员情况",
                             "按车辆类别统计会员情况", "按公司性质统计会员情况", "按性别统计会员情况",
                             "按年龄段统计会员情况", "按合作单位统计会员情况", "按保险公司统计会员情况",
                             "按责任人统计会员情况", "按车座统计会员情况", "按吨位统计会员情况"})
        add(stats, item, true, "统计分析权");

    add("【短信平台】", "短信平台", true, "");
    add("【帮助】", "关于系统", false, "");
    return t;
}

} // namespace

const QVector<CommandDef> &commandTable()
{
    static const QVector<CommandDef> table = build();
    return table;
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
        {QStringLiteral("服务项目"), QStringLiteral("服务项目设置"), QString()},
        {QStringLiteral("会员资料"), QStringLiteral("会员资料明细表"), QString()},
        {QStringLiteral("投诉明细"), QStringLiteral("会员投诉明细表"), QString()},
        {QStringLiteral("服务明细"), QStringLiteral("会员服务明细表"), QString()},
        {QStringLiteral("统计功能"), QStringLiteral("按区域统计会员情况"), QStringLiteral("按采购和销售统计明细")},
        {QStringLiteral("提醒功能"), QStringLiteral("提醒功能"), QString()},
        {QStringLiteral("退出"), QStringLiteral("退出系统"), QString()},
    };
    return buttons;
}

} // namespace app
