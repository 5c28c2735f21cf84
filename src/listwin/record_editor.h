#pragma once
// The record-editor frame: what every entry window shares, installed once from a list of
// boxes. It binds the boxes to the fields of the record (FieldBinder), gives the boxes that
// take Chinese text the operator's input method, makes Enter walk the list (EnterOrder, with
// side entries added by the window), opens the memo window on a double-click while a memo
// box is editable, and runs the save sequence of the conventions:
//
//   row into edit -> boxes into the row -> required fields in order -> key unique ->
//   the window's own check -> stamp 操作员/操作日期 -> post
//
// A refused save leaves the row in edit with everything typed; so does a post the database
// refuses (busy, read-only, a constraint), which is reported through reportError so the
// operator can try again or cancel. Nothing typed is dropped silently: a box holding text
// that is not a date (or number) is refused with the field's message before anything is
// stored, and isDirty() tells a window that the operator has typing not yet saved.
//
// A stand-alone editor also gets its command bar from the frame: a table of ListCommand
// rows (as a list window's), gated by the operator's rights and enabled by the editor's mode:
//
//   Edit    a stored row is shown and may be typed into and saved;
//   Add     a new row ("增加"), until it is saved or cancelled;
//   Browse  a row is shown that this operator may not change (after adding without the
//           right of "存盘": only "增加" and "返回" go on).
//
// List windows with an entry panel get one through ListWindow; stand-alone editors create
// one in their constructor (see docs/frames.md).

#include "list_command.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace data {
class Dataset;
}

namespace listwin {

class EnterOrder;
class FieldBinder;

struct EditorBox {
    EditorBox(QWidget *box = nullptr, const QString &field = {}, bool chinese = false)
        : box(box), field(field), chinese(chinese)
    {
    }
    // A box of a form whose boxes are named after their fields: the object name is the field.
    static EditorBox named(QWidget *box, bool chinese = false);
    // A box that shows its field and never takes typing (what a picker fills).
    static EditorBox shown(QWidget *box, const QString &field)
    {
        EditorBox b(box, field);
        b.readOnly = true;
        return b;
    }
    // A box that shows its field and takes typing the window checks and stores itself.
    static EditorBox storedByWindow(QWidget *box, const QString &field)
    {
        EditorBox b(box, field);
        b.windowStores = true;
        return b;
    }
    QWidget *box;
    QString field;            // the bound field; empty: the window reads the box itself
    bool chinese;             // takes the operator's input method (OperatorIme)
    bool readOnly = false;    // read-only in every mode
    bool windowStores = false;   // shown from the row, stored by the window's own checks
};

// The checks of a save, in the order they run.
struct SaveRules {
    // Empty after trimming: "<field>不能为空,请重新输入!" and the focus on its box.
    QStringList required;
    // Unique key: "<field>重复,请重新输入!" (information icon) when another row holds the
    // text of its box. The table defaults to the dataset's table.
    QString keyField;
    QString keyTable;
    // The window's own checks after those; false refuses the save (the check shows its
    // own message).
    std::function<bool()> check;
    // Writes 操作员 and 操作日期 (where the table has them) before posting.
    bool stamp = true;
};

// Refused: a check or the database said no; the row stays in edit with what was typed and
// the operator has been told. Failed: there was no row to save into (told as well).
enum class SaveResult { Saved, Refused, Failed };

class RecordEditor : public QObject {
    Q_OBJECT
public:
    // The editor lives as long as the window. A binder may be handed in (it is then used
    // as it is); otherwise the editor makes its own.
    RecordEditor(QWidget *window, data::Dataset &dataset, FieldBinder *binder = nullptr);
    // An entry window without a record (its boxes are read by the window itself): Enter
    // order, input methods and Escape only.
    explicit RecordEditor(QWidget *window);
    ~RecordEditor() override;

    // Binds every box that names a field, gives the Chinese boxes the input method and
    // chains Enter through the boxes in list order (the window adds what the last box does
    // and any side entries through enter()).
    void setBoxes(const QVector<EditorBox> &boxes);
    // Binds more boxes without putting them into the Enter chain (side boxes whose Enter
    // the window sets through enter(), or boxes Enter does nothing in).
    void addBoxes(const QVector<EditorBox> &boxes);
    QList<QWidget *> boxes() const;

    FieldBinder &binder() const { return *m_binder; }
    EnterOrder &enter() const { return *m_enter; }
    data::Dataset &dataset() const;   // only for an editor over a record
    bool hasRecord() const;
    QWidget *window() const;

    // Windows without title-bar buttons are left through their own buttons only.
    void ignoreEscape();
    // The window's own work each time the program shows it (filling the boxes, setting its
    // buttons, the first focus); not when it comes back from being minimised. A window
    // without an editor hooks the same through listwin::whenShown (when_shown.h).
    void whenShown(std::function<void()> work);

    // The memo window for a double-click on an editable memo box; the row goes into edit
    // first, keeping what the other boxes show.
    using MemoOpener = std::function<void(QWidget *owner, data::Dataset &record, const QString &field)>;
    void setMemoOpener(MemoOpener opener) { m_memo = std::move(opener); }

    // What a row added by editRow() holds before the typing goes in, e.g. a customer's
    // 客户类别. False refuses the edit with the dataset's failure.
    void setNewRow(std::function<bool()> fill) { m_newRow = std::move(fill); }
    // Puts the record into edit, as a save, a pick or the memo window does. An editor opened
    // over an empty list has no row to edit: one is added (setNewRow) and what was typed
    // stays in the boxes to become that row. False, not yet told, with the dataset's failure.
    [[nodiscard]] bool editRow();

    void setSaveRules(const SaveRules &rules) { m_rules = rules; }
    SaveRules &saveRules() { return m_rules; }

    // The operator typed into a box since the row was shown, or the row holds changes not
    // yet posted (a refused save, a pick), or the window has its own (setOwnChanges).
    bool isDirty() const;
    // Changes the window keeps outside the row (a photo chosen for it): pending counts for
    // isDirty(), drop runs with cancel().
    void setOwnChanges(std::function<bool()> pending, std::function<void()> drop);
    // Asks "当前记录的修改还没有存盘，放弃这些修改吗? " when isDirty(); true when nothing is
    // pending or the operator lets it go.
    bool mayDiscard();

    // The save sequence above. Adding (the row is new) any row with the key is a
    // duplicate; editing, any row other than the one edited. Over an empty list the row
    // is added first (editRow) and what was typed becomes that row.
    SaveResult save();
    // Drops the row's pending changes and shows the row again.
    void cancel();
    // Takes the boxes into the row being edited; false (with the field's message and the
    // focus on the box) when a box holds text its field cannot take.
    bool store();

    void focusField(const QString &field) const;

    // --- the command bar of a stand-alone editor ---
    // One button a row, left to right in the bar returned (the window places it; a row
    // placedIn() a layout of the window goes there). Add, Save, Cancel and Close do the
    // frame's work below unless the row runs its own. The buttons are set for the mode at once;
    // an opener may disable more before showing the window (they stay so until the mode changes).
    QHBoxLayout *setCommands(const QVector<ListCommand> &commands);
    QPushButton *command(const QString &objectName) const { return m_buttons.value(objectName); }
    void runCommand(const QString &objectName);
    // Add: asks before dropping what was typed, adds a row (setNewRow), Add mode, the focus in
    // the first box. Save: save(), "<savedMessage>" when saved, then Edit mode (Browse when the
    // operator lacks the gate of "存盘"). Cancel: cancel(), the same mode. Close: asks, cancels
    // and closes the window.
    void runStandard(ListAction action);
    // Shown after a save through the Save command, e.g. "存盘完毕！" (empty: nothing).
    void setSavedMessage(const QString &text) { m_savedMessage = text; }

    EditMode mode() const { return m_mode; }
    // Enables each command of the table that names modes (enabledIn) when the mode is one of
    // them and the operator holds its gate; while adding, "存盘" and "取消" need the gate of
    // "增加" (which let the row be added) instead of their own.
    void setMode(EditMode mode);

signals:
    void saved();
    // Another row, or the row again, is in the boxes after a command of the bar (added,
    // saved, cancelled): what the window shows beside the boxes (a photo) follows.
    void rowShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void watchWindow();

private:
    bool checkRequired();
    bool checkUnique();
    // Tells the operator why the post was refused: another seat's change of the row (the
    // operator chooses), a key another seat has just saved, or the database's failure.
    void refusedPost();
    void openMemo(const QString &field, bool editable);
    bool commandAllowed(const ListCommand &c, EditMode mode) const;
    EditMode modeAfterSave() const;
    void addRow();
    void saveRow();

    QPointer<QWidget> m_window;
    QPointer<data::Dataset> m_dataset;
    FieldBinder *m_binder;
    EnterOrder *m_enter;
    QList<QPointer<QWidget>> m_boxes;
    SaveRules m_rules;
    MemoOpener m_memo;
    std::function<bool()> m_newRow;
    bool m_ignoreEscape = false;
    bool m_watching = false;
    std::function<bool()> m_ownPending;
    std::function<void()> m_ownDrop;
    QVector<ListCommand> m_commands;
    QHash<QString, QPushButton *> m_buttons;
    QString m_savedMessage;
    EditMode m_mode = EditMode::Edit;
};

} // namespace listwin
