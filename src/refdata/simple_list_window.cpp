/*
 * Turns a SimpleListConfig into the generic list-window frame configuration and builds the window
 * over the data module's q_change and ds_change. `frameConfig` fixes the nine commands and their
 * 基本资料 permissions, then copies the columns, entries, save rules and pick settings. The
 * constructor adds the double-click hook and calls setUp. It then copies the widgets the frame
 * returns into the named public members.
 */
#include "simple_list_window.h"
#include "bz.h"

#include "data/dm.h"
#include "listwin/record_editor.h"

#include <QPushButton>

namespace refdata {

namespace {

listwin::ListWindowConfig frameConfig(const refdata::SimpleListConfig &c)
{
    using listwin::ListAction;
    using listwin::ListCommand;
    listwin::ListWindowConfig f;
    f.caption = c.caption;
    f.titleStrip = c.listTools;
    // These object names are the keys the constructor later passes to command(), so the two lists
    // must stay in step.
    f.commands = {
        ListCommand::standard(ListAction::Add, QStringLiteral("bitbtn_add"), QStringLiteral("增加"),
                              QStringLiteral("基本资料增加权")),
        ListCommand::standard(ListAction::Edit, QStringLiteral("bitbtn_edit"), QStringLiteral("编辑"),
                              QStringLiteral("基本资料编辑权")),
        ListCommand::standard(ListAction::Delete, QStringLiteral("bitbtn_delete"), QStringLiteral("删除"),
                              QStringLiteral("基本资料删除权")),
        ListCommand::standard(ListAction::Save, QStringLiteral("bitbtn_save"), QStringLiteral("存盘")),
        ListCommand::standard(ListAction::Cancel, QStringLiteral("bitbtn_cancel"), QStringLiteral("取消")),
        ListCommand::standard(ListAction::Print, QStringLiteral("bitbtn_print"), QStringLiteral("打印"),
                              QStringLiteral("基本资料打印权")),
        // Export is not offered for the reference tables.
        ListCommand::standard(ListAction::Export, QStringLiteral("bitbtn_out"), QStringLiteral("导出")).alwaysDisabled(),
        ListCommand::standard(ListAction::Select, QStringLiteral("bitbtn_select"), QStringLiteral("选中")),
        ListCommand::standard(ListAction::Close, QStringLiteral("bitbtn_return"), QStringLiteral("返回")),
    };
    f.columns = c.columns;
    // The grid bar is set only with listTools; otherwise it keeps the frame's default.
    if (c.listTools)
        f.gridBar = listwin::GridBar::all();
    f.layoutName = c.layoutName;
    f.entries = c.entries;
    // The key field is the only required field and also the key checked in the window's own table.
    f.save.required = {c.keyField};
    f.save.keyField = c.keyField;
    f.save.keyTable = c.table;
    f.savedMessage = c.savedMessage;
    f.memo = refdata::openMemo;
    // "选中" hands out the same key column that saving requires, so a picked value is always the
    // row's key value.
    f.pickField = c.keyField;
    f.pickCloses = c.pickCloses;
    return f;
}

} // namespace

SimpleListWindow::SimpleListWindow(const refdata::SimpleListConfig &config, QWidget *owner)
    : ListWindow(owner, data::Dm1()->q_change, data::Dm1()->ds_change)
    , m_simple(config)
{
    listwin::ListWindowConfig f = frameConfig(config);
    // A double-click on a row acts as "编辑" while "编辑" is enabled.
    f.doubleClick = [this] { clickIfEnabled(QStringLiteral("bitbtn_edit")); };
    // The lookups below run after setUp, which receives the configuration that names the commands.
    setUp(f);

    Panel_title = titleStrip();
    bitbtn_add = command(QStringLiteral("bitbtn_add"));
    bitbtn_edit = command(QStringLiteral("bitbtn_edit"));
    bitbtn_delete = command(QStringLiteral("bitbtn_delete"));
    bitbtn_save = command(QStringLiteral("bitbtn_save"));
    bitbtn_cancel = command(QStringLiteral("bitbtn_cancel"));
    bitbtn_print = command(QStringLiteral("bitbtn_print"));
    bitbtn_out = command(QStringLiteral("bitbtn_out"));
    bitbtn_select = command(QStringLiteral("bitbtn_select"));
    bitbtn_return = command(QStringLiteral("bitbtn_return"));
    DBGridEh1 = grid();
    DBNavigator1 = navigator();
    cbDichromatic = dichromaticBox();
    CheckBox1 = stretchBox();
    ToolButton1 = showColumnsButton();
    ToolButton2 = hideColumnButton();
}

SimpleListWindow::~SimpleListWindow() = default;

// The boxes come from the frame's record editor; this class keeps no list of its own.
QList<QWidget *> SimpleListWindow::entryBoxes() const { return editor()->boxes(); }

} // namespace refdata
