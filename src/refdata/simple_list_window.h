#pragma once
// The one shape of the small reference-table windows (insurers, cooperating units, staff,
// hobbies, complaint subjects): a button bar, an entry panel and a grid over the lookup
// query q_change, with the standard browse/add/edit sequence. Each window is its own class
// over this base, giving its table, fields, columns and what "选中" does; the opener loads
// q_change, may enable "选中" and set the hidden mode label.

#include "listwin/grid_column.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace data {
class Dataset;
}

namespace listwin {
class ColumnHider;
class DbGrid;
class EditModeController;
class FieldBinder;
class RecordNavigator;
}

namespace refdata {

struct SimpleListEntry {
    enum class Kind { Line, Memo, Date };
    QString field;
    Kind kind = Kind::Line;
};

struct SimpleListConfig {
    QString caption;
    QString table;
    QString keyField;                       // required and unique
    QVector<SimpleListEntry> entries;       // in Enter order; the first takes the focus
    QVector<listwin::GridColumn> columns;
    // Title strip, record navigator, "区分列表", "满屏显示" and the column hide/show buttons.
    bool listTools = false;
    QString layoutName;                     // column layout file <name>.ini; empty: none
};

// The folder of the column layout files: the program folder unless set (tests set their
// own temporary folder). An empty folder restores the program folder.
void setLayoutFolder(const QString &folder);
QString layoutFilePath(const QString &name);

} // namespace refdata

class SimpleListWindow : public QDialog {
    Q_OBJECT
public:
    ~SimpleListWindow() override;

    const refdata::SimpleListConfig &config() const { return m_config; }
    QString printTitle() const;

    // The opener's settings of a picker.
    void setPickEnabled(bool on);
    void setModeLabel(const QString &label) { m_modeLabel = label; }
    QString modeLabel() const { return m_modeLabel; }

    QWidget *entryBox(const QString &field) const;
    QList<QWidget *> entryBoxes() const;    // in Enter order
    listwin::EditModeController *modes() const { return m_modes; }
    listwin::FieldBinder *binder() const { return m_binder; }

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

    void FormActivate();
    void bitbtn_addClick();
    void bitbtn_editClick();
    void bitbtn_deleteClick();
    void bitbtn_saveClick();
    void bitbtn_cancelClick();
    void bitbtn_printClick();
    void bitbtn_outClick();
    void bitbtn_selectClick();
    void bitbtn_returnClick();
    void DBGridEh1DblClick();
    // A double-click on a memo box: the memo window while the box is editable.
    void memoDblClick(const QString &field, bool editable);

protected:
    SimpleListWindow(const refdata::SimpleListConfig &config, QWidget *owner);

    // What "选中" does for this window; called only while "选中" is enabled and the list has
    // a current row.
    virtual void pick() = 0;

    // The lookup query's current value of a field.
    static QString current(const QString &field);
    // Puts the opener's query into edit and sets (or appends to) one field of its current
    // row without saving it. False, with the error reported, when the row cannot be edited.
    bool writeInto(data::Dataset &target, const QString &field, const QString &value, bool append);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildEntryPanel();
    void buildGridBar(QWidget *holder);

    refdata::SimpleListConfig m_config;
    QString m_modeLabel;
    QList<QWidget *> m_boxes;
    listwin::FieldBinder *m_binder;
    listwin::EditModeController *m_modes;
    listwin::ColumnHider *m_hider = nullptr;
    QWidget *m_panel;
};
