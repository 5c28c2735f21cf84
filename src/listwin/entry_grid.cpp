/*
 * Builds the entry panel of a window from a list of EntryField rows. The builder-style setters on
 * EntryField fix each row's kind, name, label, read-only state, place in the Enter chain and
 * optional pick button. makeEntryPanel creates one box per row, with a label whose buddy is the
 * box, and lays out the label and box pairs in a grid, pairsPerRow pairs per line, with memo boxes
 * taking a whole line. entryRoles then splits the boxes into the Enter chain, ordered by step when
 * steps are given, and side boxes, in the form the binder takes.
 */
#include "entry_grid.h"
#include "date_box.h"
#include "time_box.h"
#include "upper_case.h"
#include "value_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <algorithm>

namespace listwin {

// --- EntryField ---

EntryField EntryField::unbound(Kind kind, const QString &objectName, const QString &labelText)
{
    return EntryField({}, kind, false).named(objectName, labelText);
}

EntryField &EntryField::withInputMethod()
{
    chinese = true;
    return *this;
}

EntryField &EntryField::named(const QString &name, const QString &labelText)
{
    objectName = name;
    label = labelText;
    return *this;
}

EntryField &EntryField::shown()
{
    // A shown box is read-only and leaves the Enter chain.
    readOnly = true;
    inChain = false;
    return *this;
}

EntryField &EntryField::side()
{
    inChain = false;
    return *this;
}

// Puts the box back in the chain at a numbered place; see entryRoles for how places order the
// chain.
EntryField &EntryField::step(int place)
{
    inChain = true;
    enterStep = place;
    return *this;
}

EntryField &EntryField::stopsEnter()
{
    keepsEnter = true;
    return *this;
}

EntryField &EntryField::handlers()
{
    handlerList = true;
    return *this;
}

EntryField &EntryField::withPick(const QString &buttonName, const QString &text, const QString &hint,
                                 std::function<void()> run)
{
    pick = {buttonName, text, hint, std::move(run)};
    return *this;
}

// With no object name a field Code gives the box name DBEdit_Code, and labelText gives Code：.
QString EntryField::boxName() const { return objectName.isEmpty() ? QStringLiteral("DBEdit_") + field : objectName; }

QString EntryField::labelText() const { return label.isEmpty() ? field + QStringLiteral("：") : label; }

// --- the panel ---

QPlainTextEdit *memoBox(QWidget *parent, const QString &objectName)
{
    auto *memo = namedBox<QPlainTextEdit>(parent, objectName);
    memo->setTabChangesFocus(true);
    // The height is limited to three text lines plus 10 pixels, and Tab leaves the box instead of
    // typing a tab.
    memo->setMaximumHeight(memo->fontMetrics().lineSpacing() * 3 + 10);
    return memo;
}

QLabel *boxLabel(const QString &text, QWidget *box, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(box);
    QString name = text;
    // Strips the full-width colon and collapses whitespace, so 名称： becomes the accessible name 名称.
    name.remove(QStringLiteral("："));
    box->setAccessibleName(name.simplified());
    return label;
}

using Kind = EntryField::Kind;

QWidget *makeEntryBox(QWidget *panel, const EntryField &f)
{
    const QString name = f.boxName();
    switch (f.kind) {
    case Kind::Line: return namedBox<QLineEdit>(panel, name);
    case Kind::UpperLine: {
        auto *line = namedBox<QLineEdit>(panel, name);
        // A box nobody types into shows what it is given in upper case; a typed one turns
        // the typing upper case and stores it so.
        if (f.readOnly)
            showUpperCase(line);
        else
            upperCase(line);
        return line;
    }
    case Kind::Date: return namedBox<DateBox>(panel, name);
    case Kind::Time: return namedBox<TimeBox>(panel, name);
    case Kind::DropDown: {
        auto *list = namedBox<QComboBox>(panel, name);
        offerValues(list, QStringList());
        return list;
    }
    case Kind::Memo: return memoBox(panel, name);
    case Kind::Check: return namedBox<QCheckBox>(panel, name);
    }
    return nullptr;
}

namespace {

// The row's box as the binder takes it: bound to its field, shown only or taking the input
// method as the row says.
EditorBox editorBox(QWidget *box, const EntryField &f)
{
    if (f.readOnly)
        return EditorBox::shown(box, f.field);
    // The input method applies only to kinds that take typed text. A date, time or check box never
    // gets it, even when the row asks for it.
    const bool typed = f.kind == Kind::Line || f.kind == Kind::UpperLine || f.kind == Kind::DropDown || f.kind == Kind::Memo;
    return EditorBox(box, f.field, f.chinese && typed);
}

QAbstractButton *makePickButton(QWidget *panel, const EntryPick &pick)
{
    auto *button = namedBox<QToolButton>(panel, pick.objectName);
    button->setText(pick.text);
    button->setToolTip(pick.hint);
    if (pick.run)
        QObject::connect(button, &QToolButton::clicked, button, pick.run);
    return button;
}

} // namespace

QList<QWidget *> EntryRoles::chainBoxes() const
{
    QList<QWidget *> out;
    for (const EditorBox &b : chain)
        out << b.box;
    return out;
}

EntryRoles entryRoles(const QVector<EntryField> &fields, const QList<QWidget *> &boxes)
{
    EntryRoles roles;
    QVector<std::pair<int, EditorBox>> chain;
    bool stepped = false;
    // Stops at the shorter of the two lists, so extra fields or boxes are ignored.
    for (qsizetype i = 0; i < fields.size() && i < boxes.size(); ++i) {
        const EntryField &f = fields.at(i);
        if (f.inChain) {
            chain.append({f.enterStep, editorBox(boxes.at(i), f)});
            stepped = stepped || f.enterStep > 0;
        } else {
            roles.side << editorBox(boxes.at(i), f);
        }
    }
    // Once any chained row has a step, all chained rows must have one. The stable sort keeps list
    // order among equal steps: steps 2, 1, 1 give the second row, then the third, then the first.
    if (stepped) {
        Q_ASSERT(std::all_of(chain.cbegin(), chain.cend(), [](const auto &b) { return b.first > 0; }));
        std::stable_sort(chain.begin(), chain.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    }
    for (const auto &b : std::as_const(chain))
        roles.chain << b.second;
    return roles;
}

EntryPanel makeEntryPanel(QWidget *window, const QVector<EntryField> &fields, int pairsPerRow)
{
    EntryPanel made;
    made.panel = namedBox<QWidget>(window, QStringLiteral("Panel_entry"));
    auto *grid = new QGridLayout(made.panel);
    grid->setContentsMargins(0, 0, 0, 0);
    QList<QWidget *> boxes;
    int place = 0;
    for (const EntryField &f : fields) {
        QWidget *box = makeEntryBox(made.panel, f);
        QLabel *label = boxLabel(f.labelText(), box, made.panel);
        QWidget *cell = box;
        if (!f.pick.objectName.isEmpty()) {
            QAbstractButton *button = makePickButton(made.panel, f.pick);
            made.pickButtons << button;
            cell = new QWidget(made.panel);
            auto *row = new QHBoxLayout(cell);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(2);
            row->addWidget(box, 1);
            row->addWidget(button);
        }
        const bool wide = f.kind == Kind::Memo;
        if (wide && place % pairsPerRow)
            place += pairsPerRow - place % pairsPerRow;
        const int row = place / pairsPerRow;
        // Each pair takes two grid columns, the label's and the box's.
        const int col = (place % pairsPerRow) * 2;
        grid->addWidget(label, row, col, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(cell, row, col + 1, 1, wide ? pairsPerRow * 2 - 1 : 1);
        place += wide ? pairsPerRow : 1;

        boxes << box;
        if (f.keepsEnter)
            made.keepingEnter << box;
        // If several rows ask to be the handler list, the last one wins. A row whose box is not a
        // combo box sets the handler box to null.
        if (f.handlerList)
            made.handlerBox = qobject_cast<QComboBox *>(box);
    }
    // Only the box columns stretch, so labels keep their natural width.
    for (int c = 0; c < pairsPerRow; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);

    // The roles are built from the boxes, not the cells, so a pick button never joins the Enter
    // chain.
    made.roles = entryRoles(fields, boxes);
    return made;
}

} // namespace listwin
