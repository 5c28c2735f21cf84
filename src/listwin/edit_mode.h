#pragma once
// The browse/add/edit modes of an editable list window and its standard sequence of
// "增加", "编辑", "存盘", "取消" and "删除". ListWindow drives it from its command table;
// the controller sets the command buttons, entry boxes, grid and navigator for each mode
// and applies the operator's permissions. The save itself is the record editor's
// (RecordEditor::save), so list windows and stand-alone editors check and stamp alike.

#include "delete_row.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <functional>

class QAbstractButton;
class QWidget;

namespace data {
class Dataset;
}

namespace listwin {

class FieldBinder;
class RecordEditor;

enum class EditMode { Browse, Add, Edit };

// The command buttons of the window; absent ones stay null.
struct EditCommands {
    QAbstractButton *add = nullptr;      // "增加"
    QAbstractButton *edit = nullptr;     // "编辑"
    QAbstractButton *remove = nullptr;   // "删除"
    QAbstractButton *save = nullptr;     // "存盘"
    QAbstractButton *cancel = nullptr;   // "取消"
    QAbstractButton *print = nullptr;    // "打印"
    QAbstractButton *exportList = nullptr; // "导出"
};

// The permission flags of a window family. An empty flag means the command is always
// allowed; exportAvailable false keeps "导出" disabled throughout.
struct CommandFlags {
    QString add, edit, remove, print, exportList;
    bool exportAvailable = false;

    static CommandFlags basicData();      // 基本资料增加权 ... (no export)
    static CommandFlags dailyBusiness();  // 日常业务增加权 ... 日常业务输出权
};

class EditModeController : public QObject {
    Q_OBJECT
public:
    // The controller watches the window: permissions on activation, pending changes
    // discarded when it closes.
    EditModeController(QWidget *window, data::Dataset *dataset, FieldBinder *binder);
    // Over a record editor of the window (its binder, boxes and save rules).
    explicit EditModeController(RecordEditor *editor);

    RecordEditor *editor() const { return m_editor; }

    void setCommands(const EditCommands &commands, const CommandFlags &flags);
    // Widgets usable only while browsing: the grid, the record navigator.
    void setBrowseWidgets(const QList<QWidget *> &widgets);
    // The box that takes the focus on "增加" and "编辑".
    void setFirstField(QWidget *box) { m_first = box; }
    // Shorthands for the editor's save rules (SaveRules): required fields in the window's
    // order, the unique key, the window's own check.
    void setRequired(const QStringList &fields);
    void setKeyField(const QString &field, const QString &table = {});
    void setExtraCheck(std::function<bool()> check);
    // The delete of "删除" when the row alone is not all that goes (delete_row.h).
    void setRowDelete(RowDelete remove) { m_rowDelete = std::move(remove); }

    EditMode mode() const { return m_mode; }
    bool isBrowsing() const { return m_mode == EditMode::Browse; }

    // The standard sequence; each returns whether it did its work. "编辑" on an empty list
    // is refused with "记录为空，请增加!" (there is no row to take the typing).
    bool add();
    bool edit();
    bool save();
    void cancel();
    bool remove();

    // Disables every command whose flag the operator lacks (the window became active).
    void applyPermissions();
    // Sets add, edit, delete, print and export from their flags (after "存盘"/"取消").
    void resetFromPermissions();
    // Puts controls in the state of a mode, without touching the dataset.
    void setMode(EditMode mode);

signals:
    void modeChanged(listwin::EditMode mode);
    // The row was posted; windows that confirm a save show their message on this.
    void saved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool allowed(const QString &flag) const;
    enum Command { Add, Edit, Remove, Save, Cancel, Print, Export, CommandCount };
    void enable(Command c, bool on);
    void focusBox(QWidget *box);

    QPointer<QWidget> m_window;
    QPointer<data::Dataset> m_dataset;
    RecordEditor *m_editor;
    FieldBinder *m_binder;
    QPointer<QAbstractButton> m_buttons[CommandCount];
    CommandFlags m_flags;
    QList<QPointer<QWidget>> m_browseWidgets;
    QPointer<QWidget> m_first;
    EditMode m_mode = EditMode::Browse;
    RowDelete m_rowDelete;
};

} // namespace listwin
