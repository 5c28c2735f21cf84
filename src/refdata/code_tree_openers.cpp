/*
 * Builds the configurations of the coded lookup tables and runs the tree editor over one of them.
 * `entry` turns narrow string literals into a menu entry whose config keeps the default code
 * format "3", a single level three characters wide. `codeTreeMenuEntries` holds the twelve
 * entries. `codeTreeConfig` searches them by table name, with 厂牌型号 as one extra case.
 * `openCodeTree` copies a config into a stack-allocated editor, loads it, shows it modally and
 * returns what it selected.
 */
#include "code_tree_openers.h"

#include "tree_edit_base.h"

#include "platform/services.h"

namespace refdata {

namespace {

// No entry sets codeFormat, so every table here takes the struct's default "3".
CodeTreeMenuEntry entry(const char *item, const char *caption, const char *table, const char *code,
                        const char *name, const char *root)
{
    CodeTreeConfig config;
    config.tableName = QString::fromUtf8(table);
    config.codeField = QString::fromUtf8(code);
    config.nameField = QString::fromUtf8(name);
    config.rootCaption = QString::fromUtf8(root);
    return {QString::fromUtf8(item), QString::fromUtf8(caption), config};
}

} // namespace

const QVector<CodeTreeMenuEntry> &codeTreeMenuEntries()
{
    // A function-local static is built once, on the first call, and shared by every later call, so
    // the returned reference stays valid for the program's life.
    static const QVector<CodeTreeMenuEntry> entries{
        entry("N12", "服务项目设置", "服务项目", "项目编号", "服务项目", "服务项目"),
        entry("N33", "会员级别设置", "会员级别", "代码", "会员级别", "会员级别"),
        entry("N11", "车辆型号设置", "车辆型号", "代码", "车辆型号", "车辆型号"),
        entry("N13", "区域设置", "会员区域", "代码", "区域名称", "区域名称"),
        entry("N14", "准驾车型设置", "准驾车型", "代码", "准驾车型", "准驾车型"),
        entry("N48", "兴趣爱好设置", "兴趣爱好", "代码", "兴趣爱好", "兴趣爱好"),
        entry("N28", "投诉内容设置", "投诉内容", "代码", "投诉内容", "投诉内容"),
        entry("N36", "车辆类别设置", "车辆类别", "代码", "车辆类别", "车辆类别"),
        entry("N37", "公司性质设置", "公司性质", "代码", "公司性质", "公司性质"),
        entry("N62", "险种设置", "险种", "代码", "险种", "险种"),
        entry("N67", "车座设置", "车座", "代码", "车座", "车座"),
        entry("N68", "吨位设置", "吨位", "代码", "吨位", "吨位"),
    };
    return entries;
}

CodeTreeConfig codeTreeConfig(const QString &tableName)
{
    for (const CodeTreeMenuEntry &e : codeTreeMenuEntries())
        if (e.config.tableName == tableName)
            return e.config;
    // 厂牌型号 is reachable only through this lookup, not the menu, and its name field is 名称 rather
    // than the table's own name.
    if (tableName == QStringLiteral("厂牌型号"))
        return entry("", "", "厂牌型号", "代码", "名称", "厂牌型号").config;
    // A default config has an empty tableName, which callers read as "not a coded table"; its
    // codeFormat is still "3".
    return {};
}

CodeTreeChoice openCodeTree(QWidget *owner, const CodeTreeConfig &config, bool maintenance)
{
    // The editor lives on the stack and is destroyed when this returns, so its results are copied
    // out into the returned choice first.
    TfrmTreeEditBase window(owner);
    window.TableName = config.tableName;
    window.CodeField = config.codeField;
    window.NameField = config.nameField;
    window.CodeFormat = config.codeFormat;
    window.RootCaption = config.rootCaption;
    window.setMaintenanceMode(maintenance);
    // LoadTree must follow the configuration lines above, because it reads TableName, the field
    // names, CodeFormat and RootCaption.
    window.LoadTree();
    platform::ui().showModal(&window);
    return {window.SelectedCode, window.SelectedName};
}

} // namespace refdata
