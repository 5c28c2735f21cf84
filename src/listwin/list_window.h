#pragma once
// The list-window frame: one grid over one shared query with a command bar above it, and
// what every list window shares, declared as a table instead of written again:
//
//   - the command bar: object name, caption, permission flag and handler of each button;
//     the standard commands (增加 编辑 删除 存盘 取消 打印 导出 刷新 选中 返回) come with
//     their work done by the frame, a window's own commands bring a handler;
//   - permission gates applied each time the window becomes active, from the table;
//   - the optional title strip and grid bar (navigator, "区分列表", "满屏显示", the column
//     hide/show buttons), the layout file, the print title and the export name;
//   - the ask-then-delete, "刷新" keeping the position, the double-click, pop-up menu entries;
//   - pick mode: the opener gives a PickTarget and "选中" hands the current row to it;
//   - editable lists: an entry panel made from a table of its boxes (entry_grid.h), run by
//     a RecordEditor and the browse/add/edit modes of EditModeController.
//
// A window is a subclass that fills a ListWindowConfig in its constructor and calls
// setUp() once; docs/frames.md shows a whole example.

#include "edit_mode.h"
#include "entry_grid.h"
#include "grid_column.h"
#include "list_command.h"
#include "pick.h"
#include "record_editor.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QToolButton;
class QVBoxLayout;

namespace data {
class Dataset;
class DataSource;
}

namespace listwin {

class ColumnHider;
class DbGrid;
class RecordNavigator;

// What a list window's opener does with a list it cannot read: the failure is reported in
// both cases.
enum class UnreadList { OpenEmpty, DoNotOpen };

// The parts of the bar between the entry panel and the grid.
struct GridBar {
    bool navigator = false;     // DBNavigator1: 首记录 上一条记录 下一条记录 尾记录
    bool dichromatic = false;   // cbDichromatic "区分列表"
    bool stretch = false;       // CheckBox1 "满屏显示"
    bool columnButtons = false; // ToolButton1 "显示隐藏的列", ToolButton2 "隐藏最右边的列"
    static GridBar all() { return {true, true, true, true}; }
    bool any() const { return navigator || dichromatic || stretch || columnButtons; }
};

struct MenuEntry {
    QString caption;
    std::function<void()> run;
};

struct ListWindowConfig {
    QString caption;
    bool maximized = false;
    bool titleStrip = false;            // Panel_title: the caption in large type above the bar
    QVector<ListCommand> commands;      // the bar, left to right
    QVector<GridColumn> columns;
    GridBar gridBar;
    QString layoutName;                 // column layout file <program folder>/<name>.ini
    QString printTitle;                 // default: caption + "打印清单"
    QString exportName;                 // default: caption
    std::function<void()> doubleClick;  // a row double-clicked
    QVector<MenuEntry> popupMenu;       // the grid's pop-up menu
    QColor footerColor;                 // the footer row's background; invalid: the usual
    bool copyRows = false;              // rows can be selected (Ctrl+A all) and copied (Ctrl+C)

    // --- editable lists ---
    // The entry panel, one row per box (entry_grid.h): the layout, the Enter order (wrapping
    // from the last box to the first) and the binding are made from it.
    QVector<EntryField> entries;
    int entryPairsPerRow = 2;           // label/box pairs on a row of the panel
    SaveRules save;
    QString savedMessage;               // shown after a successful save, e.g. "存盘完毕！"
    RecordEditor::MemoOpener memo;      // memo window on a double-clicked memo box
    RowDelete rowDelete;                // "删除" when more than the row goes (delete_row.h)

    // --- pickers ---
    QString pickField;                  // the value "选中" hands out
    bool pickCloses = true;             // false: "已经选择！" and the window stays open
};

class ListWindow : public QDialog {
    Q_OBJECT
public:
    ListWindow(QWidget *owner, data::Dataset &dataset, data::DataSource &source);
    ~ListWindow() override;

    data::Dataset &dataset() const;
    DbGrid *grid() const { return m_grid; }
    const ListWindowConfig &config() const { return m_config; }
    QString printTitle() const;
    QString exportName() const;

    // --- commands ---
    QPushButton *command(const QString &objectName) const;
    // Runs a command's handler as a click does (whether or not its button is enabled).
    void runCommand(const QString &objectName);
    // The frame's own work of a standard command.
    void runStandard(ListAction action);
    // Clicks the command only when its button is enabled (a double-click acting as "编辑").
    void clickIfEnabled(const QString &objectName);
    // FormActivate: disables each command whose flag the operator lacks.
    void applyGates();

    // How a main-window command opens its list: reads the dataset with the statement, shows
    // the window modally and closes the dataset when the window goes, so no rows stay behind
    // for the next window over the same query.
    void showOver(const QStringList &sql, const QVariantList &values = {},
                  UnreadList unread = UnreadList::OpenEmpty);

    // --- pick mode: the opener's target; "选中" is enabled only with one ---
    void setPickTarget(const PickTarget &target);
    bool isPicker() const { return m_target.isSet(); }

    // --- editable lists (null otherwise) ---
    RecordEditor *editor() const { return m_editor; }
    EditModeController *modes() const { return m_modes; }
    QWidget *entryPanel() const { return m_entries.panel; }
    QWidget *entryBox(const QString &field) const;
    // A box or pick button of the entry panel by its object name ("DBEdit_fwdh").
    template <class Box = QWidget>
    Box *entryPart(const QString &objectName) const
    {
        return m_entries.panel ? m_entries.panel->findChild<Box *>(objectName) : nullptr;
    }
    // The names the 经办人 drop-down offers (the staff list, given by the opener). The name it
    // shows, the record's or one typed, stays shown.
    void setHandlers(const QStringList &names);

    // --- optional parts (null when the config leaves them out) ---
    QLabel *titleStrip() const { return m_title; }
    RecordNavigator *navigator() const { return m_navigator; }
    QCheckBox *dichromaticBox() const { return m_dichromatic; }
    QCheckBox *stretchBox() const { return m_stretch; }
    QToolButton *showColumnsButton() const { return m_showColumns; }
    QToolButton *hideColumnButton() const { return m_hideColumn; }
    // The line above the grid that offers rows other seats added ("另有 N 条新记录"); its
    // link reads the list again. Hidden while there are none.
    QLabel *newRowsHint() const { return m_newRows; }

    // Puts a window's own widget (hint lines, a search strip) right above the grid.
    void insertAboveGrid(QWidget *widget);
    // Puts a pane to the right of the grid, the two sharing the width through a splitter.
    QSplitter *placeBesideGrid(QWidget *pane);

protected:
    // Builds the window from its table; called once, by the window's constructor.
    void setUp(const ListWindowConfig &config);

    bool event(QEvent *event) override;

private:
    void buildCommandBar(QVBoxLayout *layout);
    void buildGridBar(QVBoxLayout *layout);
    void setUpEditing();
    void followMode(EditMode mode);
    bool hasRows() const;
    void deleteRow();
    void refresh();
    void select();
    void buildNewRowsHint();
    void offerNewRows(int count);

    QPointer<data::Dataset> m_dataset;
    DbGrid *m_grid;
    ListWindowConfig m_config;
    QVBoxLayout *m_layout = nullptr;
    QHash<QString, QPushButton *> m_buttons;
    QHash<QString, ListCommand> m_commands;
    PickTarget m_target;
    RecordEditor *m_editor = nullptr;
    EditModeController *m_modes = nullptr;
    EntryPanel m_entries;
    QLabel *m_title = nullptr;
    RecordNavigator *m_navigator = nullptr;
    QCheckBox *m_dichromatic = nullptr;
    QCheckBox *m_stretch = nullptr;
    QToolButton *m_showColumns = nullptr;
    QToolButton *m_hideColumn = nullptr;
    ColumnHider *m_hider = nullptr;
    QLabel *m_newRows = nullptr;
};

} // namespace listwin
