#pragma once
// The customer editor as data: every box with its label, kind, group and picker, the two
// Enter chains and the side entries. Both editors are built from this table; the
// non-member editor relabels some boxes and leaves three out.

#include "customer_kind.h"

#include <QString>
#include <QStringList>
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

struct EditorField {
    QString field;
    QString label;
    QString nonMemberLabel;     // empty: the same
    EditorGroup group = EditorGroup::Card;
    BoxKind kind = BoxKind::Text;
    PickerKind picker = PickerKind::None;
    QString codeTable;          // the lookup table of a code-tree picker
    bool append = false;        // picks are collected after ";"
    bool memberOnly = false;    // not on the non-member form
    bool chinese = false;       // takes the operator's input method

    QString labelFor(CustomerKind kind) const
    {
        return kind == CustomerKind::NonMember && !nonMemberLabel.isEmpty() ? nonMemberLabel : label;
    }
    bool on(CustomerKind k) const { return k == CustomerKind::Member || !memberOnly; }
};

// Every box in the order of the form, group by group (tab order and layout).
const QVector<EditorField> &editorFields();
const EditorField *editorField(const QString &field);

// Enter moves along these, the last box of chain two continuing chain one.
const QStringList &enterChainOne();
const QStringList &enterChainTwo();
// Side entries: Enter in the first moves to the second.
const QVector<QPair<QString, QString>> &enterSideEntries();

// The form's pop-up commands that empty a read-only field, with their captions.
const QVector<QPair<QString, QString>> &clearCommands();

QString groupCaption(EditorGroup group, CustomerKind kind);

} // namespace customers
