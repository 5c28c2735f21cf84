#pragma once
// The customer editor as data: one row a box, with its label, kind, group, picker, what Enter
// does in it and its pop-up command. Both editors are built from this table (layout, binding,
// Enter order, input methods, pickers); the non-member editor relabels some boxes and leaves
// three out.

#include "customer_kind.h"

#include <QString>
#include <QVector>

namespace customers {

enum class EditorGroup { Card, Personal, Vehicle, Company };

enum class BoxKind {
    Text,        // free text
    UpperText,   // free text forced to upper case
    Number,      // a number (amounts of the record are numbers)
    Currency,    // a number shown as an amount
    Date,
    Check,       // yes/no
    ClassList,   // editable list A类..D类, upper case
    KindList,    // read-only list 会员 / 非会员
    Sex,         // two radio buttons 男 / 女
    Picker,      // read-only; set by a picker
    EditPicker,  // typed or set by a picker
    Memo,        // one line; a double-click opens the memo window
    PhotoName,   // read-only, disabled, upper case
};

enum class PickerKind { None, CodeTree, Staff, Hobbies, Partner, Insurer };

// What Enter does in a box. The two chains run in the order of the table; the last box of
// chain two goes on to the first of chain one.
enum class EnterStep {
    Stays,              // the focus stays where it is
    ChainOne,           // the card and the person
    ChainTwo,           // contact, licence, vehicle, company
    Side,               // to the box of enterTo
    SideForNonMember,   // to the box of enterTo on the non-member form; stays on the member form
};

struct EditorField {
    QString field;
    QString label;
    QString nonMemberLabel;     // empty: the same
    EditorGroup group = EditorGroup::Card;
    BoxKind kind = BoxKind::Text;
    EnterStep enter = EnterStep::Stays;
    QString enterTo;            // the field a side entry moves to
    PickerKind picker = PickerKind::None;
    QString codeTable;          // the lookup table of a code-tree picker
    bool append = false;        // picks are collected after ";"
    bool memberOnly = false;    // not on the non-member form
    bool chinese = false;       // takes the operator's input method
    QString clearCaption;       // the form's pop-up command that empties a read-only field
    int clearPlace = 0;         // its place in that pop-up

    QString labelFor(CustomerKind kind) const
    {
        return kind == CustomerKind::NonMember && !nonMemberLabel.isEmpty() ? nonMemberLabel : label;
    }
    bool on(CustomerKind k) const { return k == CustomerKind::Member || !memberOnly; }
    // The field Enter moves to outside the chains; empty when none.
    QString sideEntry(CustomerKind k) const
    {
        const bool side = enter == EnterStep::Side || (enter == EnterStep::SideForNonMember && k == CustomerKind::NonMember);
        return side ? enterTo : QString();
    }
};

// Every box in the order of the form, group by group (tab order, layout and Enter chains).
const QVector<EditorField> &editorFields();
const EditorField *editorField(const QString &field);

QString groupCaption(EditorGroup group, CustomerKind kind);

} // namespace customers
