#pragma once
// The entry panel of an editable list, made from a table with one row per box: its field,
// kind, object name, label, its place in the Enter order and what else it does (shown
// only, a pick button, the 经办人 list). The panel's layout, the Enter order and the
// binding are all made from that one row, so a box is declared in one place.
//
// The layout: label and box pairs, two (or more) to a row in table order, a memo on a row
// of its own, a pick button right of its box. Each label is the buddy of its box, and the
// box carries the label (without "：") as its accessible name, so screen readers and tests
// find it by what the operator reads.

#include "record_editor.h"

#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace listwin {

// A box of a hand-made panel, found by its object name ("DBEdit_fwdh").
template <class Box>
Box *namedBox(QWidget *parent, const QString &objectName)
{
    auto *box = new Box(parent);
    box->setObjectName(objectName);
    return box;
}

// A memo box of an entry panel: three lines high, Tab leaves it.
QPlainTextEdit *memoBox(QWidget *parent, const QString &objectName);

// The label of a box: its buddy, and the box carries the label's text without "：" as its
// accessible name.
QLabel *boxLabel(const QString &text, QWidget *box, QWidget *parent);

// A button right of a box that fills it from a picker; enabled only while a record is
// added or edited.
struct EntryPick {
    QString objectName;          // "DBComboBoxEh4Button"
    QString text;                // "..."
    QString hint;                // tool tip
    std::function<void()> run;
};

// One box of an entry panel.
struct EntryField {
    enum class Kind {
        Line,        // a line box
        UpperLine,   // letters upper case: as typed, or as shown when the box is shown only
        Date,        // DateBox
        Time,        // TimeBox, the time of day of a date-time field whose date is a Date box
        DropDown,    // an editable drop-down offering values (offerValues)
        Memo,        // three lines, a row of its own
        Check,       // a tick box
    };

    EntryField(const QString &field = {}, Kind kind = Kind::Line, bool chinese = true)
        : field(field), kind(kind), chinese(chinese)
    {
    }

    QString field;               // the bound field
    Kind kind;
    bool chinese;                // takes the operator's input method (line, drop-down, memo)
    QString objectName;          // empty: "DBEdit_<field>"
    QString label;               // empty: "<field>："
    bool inChain = true;         // Enter leads through it (in table order, or by step)
    int enterStep = 0;           // its place in the Enter order where that is not the table's
    bool readOnly = false;       // shows its field, never takes typing (what a picker fills)
    bool keepsEnter = false;     // Enter does nothing in it (a memo where Enter must not break the line)
    bool handlerList = false;    // the 经办人 drop-down: ListWindow::setHandlers fills it
    EntryPick pick;              // a pick button, when it has an object name

    // A box bound to no field, whose value the window reads itself (a search criterion);
    // no input method unless withInputMethod().
    static EntryField unbound(Kind kind, const QString &objectName, const QString &labelText);
    EntryField &withInputMethod();
    // The box's object name and label, where they are not "DBEdit_<field>" and "<field>：".
    EntryField &named(const QString &name, const QString &labelText = {});
    // Shows its field in every mode and is out of the Enter chain (what a picker fills).
    EntryField &shown();
    // Bound, outside the Enter chain.
    EntryField &side();
    // In the Enter chain at this place (1, 2, ...): when one box of a table has a step, every
    // box of the chain has one.
    EntryField &step(int place);
    EntryField &stopsEnter();
    EntryField &handlers();
    EntryField &withPick(const QString &buttonName, const QString &text, const QString &hint,
                         std::function<void()> run);

    QString boxName() const;
    QString labelText() const;
};

// The box of a row, with its object name and its kind's behaviour (upper case, offered
// values, three memo lines), not yet laid out.
QWidget *makeEntryBox(QWidget *parent, const EntryField &field);

// The boxes made for the rows of a table (in its order), as the Enter chain (in table order,
// or by the rows' steps) and the bound boxes outside it.
struct EntryRoles {
    QVector<EditorBox> chain;
    QVector<EditorBox> side;
    QList<QWidget *> chainBoxes() const;
};
EntryRoles entryRoles(const QVector<EntryField> &fields, const QList<QWidget *> &boxes);

// What a panel made from a table gives the frame.
struct EntryPanel {
    QWidget *panel = nullptr;
    EntryRoles roles;
    QList<QWidget *> keepingEnter;          // Enter does nothing in these
    QComboBox *handlerBox = nullptr;
    QVector<QAbstractButton *> pickButtons; // only while adding or editing
};

// Makes the panel (a child of the window, "Panel_entry") with the boxes of the table, laid
// out pairsPerRow label/box pairs to a row.
EntryPanel makeEntryPanel(QWidget *window, const QVector<EntryField> &fields, int pairsPerRow = 2);

} // namespace listwin
