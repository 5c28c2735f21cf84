#pragma once
// The one shape of the small reference-table windows (insurers, cooperating units, staff,
// hobbies, complaint subjects): a configuration of the list-window frame over the lookup
// query q_change with the 基本资料 command table, an entry panel and the standard
// browse/add/edit sequence. Each window is its own class giving its table, fields and
// columns; the opener loads q_change and, for a picker, gives the target of "选中".

#include "listwin/list_window.h"

namespace refdata {

using SimpleListEntry = listwin::EntryField;

struct SimpleListConfig {
    QString caption;
    QString table;
    QString keyField;                       // required and unique; what "选中" hands out
    QVector<SimpleListEntry> entries;       // in Enter order; the first takes the focus
    QVector<listwin::GridColumn> columns;
    // Title strip, record navigator, "区分列表", "满屏显示" and the column hide/show buttons.
    bool listTools = false;
    QString layoutName;                     // column layout file <name>.ini; empty: none
    QString savedMessage;                   // confirmation after a save; empty: none
    // A picker that closes after "选中" (one value); otherwise it says "已经选择！" and
    // stays open for more picks.
    bool pickCloses = true;
};

class SimpleListWindow : public listwin::ListWindow {
    Q_OBJECT
public:
    ~SimpleListWindow() override;

    const refdata::SimpleListConfig &simpleConfig() const { return m_simple; }
    QList<QWidget *> entryBoxes() const;    // in Enter order

    QLabel *Panel_title = nullptr;          // with listTools only
    QPushButton *bitbtn_add;
    QPushButton *bitbtn_edit;
    QPushButton *bitbtn_delete;
    QPushButton *bitbtn_save;
    QPushButton *bitbtn_cancel;
    QPushButton *bitbtn_print;
    QPushButton *bitbtn_out;                // present, never enabled in these windows
    QPushButton *bitbtn_select;             // "选中", enabled only by a picker's opener
    QPushButton *bitbtn_return;
    listwin::DbGrid *DBGridEh1;
    listwin::RecordNavigator *DBNavigator1 = nullptr;   // the rest with listTools only
    QCheckBox *cbDichromatic = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QToolButton *ToolButton1 = nullptr;
    QToolButton *ToolButton2 = nullptr;

protected:
    SimpleListWindow(const refdata::SimpleListConfig &config, QWidget *owner);

private:
    refdata::SimpleListConfig m_simple;
};

} // namespace refdata
