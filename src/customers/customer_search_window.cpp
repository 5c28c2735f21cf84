/*
 * Builds a customer search form from the criteria tables and turns what the operator entered into
 * a query over q_hyzlb. The constructor lays out three text or list criteria per row, then two
 * date ranges per row, dropping member-only ranges for non-members. The birthday row (members
 * only) and the hobbies row come last, and each box is recorded in m_boxes, m_from or m_to under
 * its field name. input() reads those maps back; bitbtn_searchClick passes the result to
 * buildSearchCondition and either refuses, focusing the faulty date box, or runs the search.
 */
#include "customer_search_window.h"
#include "hyzlb_cx.h"
#include "hyzlb_fhy_cx.h"

#include "data/dm.h"
#include "listwin/date_box.h"
#include "listwin/enter_order.h"
#include "listwin/pick.h"
#include "platform/services.h"
#include "refdata/simple_list_openers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace customers {

using customers::CustomerKind;

namespace {

// A text pair is a label and a box, so a row of three takes six grid columns; a range takes four:
// label, from, 到 and to.
constexpr int kPairsPerRow = 3;
constexpr int kRangesPerRow = 2;

// Gives three outcomes: empty for a missing or blank box (DateBirthday is null in a non-member
// search), a date, or unreadable when the box holds text that is no valid date.
customers::DateBoxValue valueOf(const listwin::DateBox *box)
{
    if (!box || box->isBlank())
        return customers::DateBoxValue::empty();
    const QDate d = box->date();
    return d.isValid() ? customers::DateBoxValue::of(d) : customers::DateBoxValue::unreadable();
}

// Reads a line edit's text, or an editable combo box's current text whether typed or chosen; any
// other widget counts as empty.
QString boxText(const QWidget *box)
{
    if (auto *e = qobject_cast<const QLineEdit *>(box))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(box))
        return c->currentText();
    return {};
}

// Strips the full-width colon, so a label such as "到：" yields the accessible name "到".
QString plain(const QString &label)
{
    QString l = label;
    l.remove(QStringLiteral("："));
    return l.trimmed();
}

} // namespace

CustomerSearchWindow::CustomerSearchWindow(CustomerKind kind, QWidget *owner)
    : SearchDialog(data::Dm1()->q_hyzlb, owner, QStringLiteral("bitbtn_search"), QStringLiteral("bitbtn_return"),
                   QStringLiteral("查找"), QStringLiteral("返回"))
    , bitbtn_search(seekButton())
    , bitbtn_return(closeButton())
    , m_kind(kind)
    , m_enter(new listwin::EnterOrder(this))
{
    const bool member = kind == CustomerKind::Member;
    // These searches keep the title bar's close button.
    setWindowFlags(Qt::Dialog);
    staysOpenWhenNothingFound(QStringLiteral("没有找到相应的记录!"));
    QList<QWidget *> enterOrder;

    auto *outer = new QVBoxLayout;
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    int index = 0;
    for (const customers::TextCriterion &c : customers::textCriteria()) {
        // Example: the fifth criterion (index 4) goes to row 1, with its label in column 2 and its
        // box in column 3.
        const int row = index / kPairsPerRow;
        const int col = (index % kPairsPerRow) * 2;
        ++index;
        QWidget *box = makeBox(c);
        auto *label = new QLabel(c.labelFor(kind), this);
        label->setBuddy(box);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, col);
        QWidget *cell = box;
        // Only these two fields get a tick box, yet input() reads CheckBox1 and CheckBox2 in every
        // case, so the criteria table has to keep both fields.
        if (c.field == QStringLiteral("责任人") || c.field == QStringLiteral("车牌号")) {
            // The tick box that changes how this criterion matches stands beside it.
            cell = new QWidget(this);
            auto *h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(box, 1);
            QCheckBox *tick = new QCheckBox(c.field == QStringLiteral("责任人") ? QStringLiteral("模糊查找")
                                                                                : QStringLiteral("只查车牌尾号"),
                                            this);
            h->addWidget(tick);
            if (c.field == QStringLiteral("责任人")) {
                tick->setObjectName(QStringLiteral("CheckBox1"));
                CheckBox1 = tick;
            } else {
                tick->setObjectName(QStringLiteral("CheckBox2"));
                CheckBox2 = tick;
            }
        }
        grid->addWidget(cell, row, col + 1);
        // The Enter chain holds the box itself, not the wrapper that also holds the tick.
        enterOrder << box;
    }

    auto *ranges = new QGridLayout;
    outer->addLayout(ranges);
    index = 0;
    for (const customers::RangeCriterion &r : customers::rangeCriteria()) {
        // A skipped range does not advance index, so the remaining ranges stay packed two per row.
        if (r.memberOnly && !member)
            continue;
        // Example: the third kept range (index 2) lands on row 1, in columns 0 to 3.
        const int row = index / kRangesPerRow;
        const int col = (index % kRangesPerRow) * 4;
        ++index;
        auto *from = new listwin::DateBox(this);
        auto *to = new listwin::DateBox(this);
        from->setObjectName(QStringLiteral("from_") + r.field);
        to->setObjectName(QStringLiteral("to_") + r.field);
        from->setAccessibleName(plain(r.texts(kind).label));
        // The to box is named after the same criterion, with " 从" removed and " 到" appended.
        to->setAccessibleName(plain(r.texts(kind).label).replace(QStringLiteral(" 从"), QString()) + QStringLiteral(" 到"));
        auto *fromLabel = new QLabel(r.texts(kind).label, this);
        fromLabel->setBuddy(from);
        fromLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *toLabel = new QLabel(QStringLiteral("到："), this);
        toLabel->setBuddy(to);
        ranges->addWidget(fromLabel, row, col);
        ranges->addWidget(from, row, col + 1);
        ranges->addWidget(toLabel, row, col + 2);
        ranges->addWidget(to, row, col + 3);
        // Both maps are keyed by field, so input() pairs each from box with the to box of the same
        // field.
        m_from.insert(r.field, from);
        m_to.insert(r.field, to);
        enterOrder << from << to;
    }

    auto *last = new QGridLayout;
    outer->addLayout(last);
    int lastRow = 0;
    // For non-members DateBirthday stays null and the hobbies take row 0.
    if (member) {
        DateBirthday = new listwin::DateBox(this);
        DateBirthday->setObjectName(QStringLiteral("DateBirthday"));
        DateBirthday->setAccessibleName(plain(customers::kBirthdayLabel));
        auto *label = new QLabel(customers::kBirthdayLabel, this);
        label->setBuddy(DateBirthday);
        last->addWidget(label, lastRow, 0, Qt::AlignRight);
        DateBirthday->setMaximumWidth(160);
        last->addWidget(DateBirthday, lastRow, 1, Qt::AlignLeft);
        ++lastRow;
        enterOrder << DateBirthday;
    }
    EditHobbies = new QLineEdit(this);
    EditHobbies->setObjectName(QStringLiteral("EditHobbies"));
    EditHobbies->setAccessibleName(plain(customers::kHobbiesLabel));
    auto *hobbyLabel = new QLabel(customers::kHobbiesLabel, this);
    hobbyLabel->setBuddy(EditHobbies);
    SpeedButton1 = new QPushButton(QStringLiteral("选择个人兴趣爱好"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // Not an auto-default button, so Enter in the form never presses it.
    SpeedButton1->setAutoDefault(false);
    last->addWidget(hobbyLabel, lastRow, 0, Qt::AlignRight);
    last->addWidget(EditHobbies, lastRow, 1);
    last->addWidget(SpeedButton1, lastRow, 2);
    last->setColumnStretch(1, 1);
    enterOrder << EditHobbies;

    LabelHint = new QLabel(QStringLiteral("提示：兴趣爱好可以选择多项，项目间加分号！"), this);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    LabelHint->setStyleSheet(QStringLiteral("color: blue"));
    outer->addWidget(LabelHint);
    layOut(outer);

    // Enter moves from criterion to criterion and never presses a button by itself.
    m_enter->ring(enterOrder);

    connect(bitbtn_search, &QPushButton::clicked, this, &CustomerSearchWindow::bitbtn_searchClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &CustomerSearchWindow::SpeedButton1Click);
}

CustomerSearchWindow::~CustomerSearchWindow() = default;

QWidget *CustomerSearchWindow::makeBox(const customers::TextCriterion &c)
{
    QWidget *box;
    if (c.control == customers::CriterionControl::List) {
        auto *combo = new QComboBox(this);
        // Editable with NoInsert: the operator may type a value that is not listed without it
        // joining the items, and index -1 leaves the criterion blank.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(c.items);
        combo->setCurrentIndex(-1);
        box = combo;
    } else {
        box = new QLineEdit(this);
    }
    box->setObjectName(QStringLiteral("cx_") + c.field);
    box->setAccessibleName(plain(c.labelFor(m_kind)));
    box->setMinimumWidth(120);
    // criterionBox, listBox and input() all find the box through this map.
    m_boxes.insert(c.field, box);
    return box;
}

QComboBox *CustomerSearchWindow::listBox(const QString &field) const
{
    return qobject_cast<QComboBox *>(m_boxes.value(field));
}

void CustomerSearchWindow::fillPickLists(data::Dataset &scratch, int count)
{
    const auto &sources = customers::pickListSources();
    // The loop stops at `count` or at the end of the sources, whichever comes first; a source with
    // no combo box for its field is passed over but still counts toward `count`.
    for (int i = 0; i < count && i < sources.size(); ++i) {
        const customers::PickListSource &src = sources.at(i);
        QComboBox *combo = listBox(src.field);
        if (!combo)
            continue;
        combo->clear();
        QStringList items;
        // A failed load only leaves that list empty, and scratch is closed either way, so q_search
        // is free for the next source.
        if (data::TDm1::load(scratch, src.sql))
            for (scratch.first(); !scratch.eof(); scratch.next())
                items << scratch.asString(src.itemField);
        scratch.close();
        combo->addItems(items);
        // Filling a list must not fill in its criterion.
        combo->setCurrentIndex(-1);
        combo->clearEditText();
    }
}

customers::SearchInput CustomerSearchWindow::input() const
{
    customers::SearchInput in;
    // Every text or list box is included, blank ones as empty text.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        in.texts.insert(it.key(), boxText(it.value()));
    in.fuzzyStaff = CheckBox1->isChecked();
    in.plateTail = CheckBox2->isChecked();
    // Each range becomes a from–to pair under its field.
    for (auto it = m_from.cbegin(); it != m_from.cend(); ++it)
        in.ranges.insert(it.key(), {valueOf(it.value()), valueOf(m_to.value(it.key()))});
    // In a non-member search this box is null, and valueOf turns it into empty.
    in.birthday = valueOf(DateBirthday);
    in.hobbies = EditHobbies->text();
    return in;
}

void CustomerSearchWindow::bitbtn_searchClick()
{
    const customers::SearchCondition built = customers::buildSearchCondition(m_kind, input());
    if (!built.ok) {
        // focusField is either kBirthdayFocus or a range field, and in the second case the refusal
        // focuses that range's from box.
        QWidget *box = built.focusField == customers::kBirthdayFocus ? static_cast<QWidget *>(DateBirthday)
                                                                     : m_from.value(built.focusField);
        refuse(built.message, box);
        return;
    }
    // The SQL lines are built from the condition, and its values are passed with them.
    search(customers::searchSqlLines(built.condition), built.condition.values());
}

void CustomerSearchWindow::SpeedButton1Click()
{
    // The non-member search takes its hobbies as typed.
    if (m_kind != CustomerKind::Member)
        return;
    // The picked hobbies are appended to what the box already holds rather than replacing it.
    refdata::pickHobbies(this, listwin::PickTarget::lineEdit(EditHobbies, listwin::PickMode::Append));
}

bool runCustomerSearch(QWidget *owner, CustomerKind kind, SearchOpener opener)
{
    std::unique_ptr<CustomerSearchWindow> window;
    if (kind == CustomerKind::Member)
        window = std::make_unique<TForm_hyzlb_cx>(owner);
    else
        window = std::make_unique<TForm_hyzlb_fhy_cx>(owner);
    // Both windows share q_search as scratch; a list opener fills every source, an editor opener
    // only the first kEditorPickLists.
    window->fillPickLists(data::Dm1()->q_search,
                          opener == SearchOpener::List ? int(pickListSources().size()) : kEditorPickLists);
    platform::ui().showModal(window.get());
    // Read after the modal window has closed, and before the unique_ptr frees the window.
    return window->found();
}

} // namespace customers
