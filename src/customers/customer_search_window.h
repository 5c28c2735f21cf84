#pragma once
// The one shape of the two customer searches: a box per criterion built from the criteria
// table, "模糊查找" beside 责任人, "只查车牌尾号" beside the plate, the hobby box with its
// picker button, "查找" and "返回", on the search-dialog frame. "查找" checks the date ranges,
// replaces the customer query q_hyzlb with the rows found and closes; when nothing is found
// it says so and stays.

#include "search_criteria.h"

#include "listwin/search_dialog.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace listwin {
class DateBox;
class EnterOrder;
}

namespace customers {

class CustomerSearchWindow : public listwin::SearchDialog {
    Q_OBJECT
public:
    ~CustomerSearchWindow() override;

    customers::CustomerKind kind() const { return m_kind; }

    // Fills the first `count` of the twelve opener-filled pick lists from q_search, each
    // cleared first, in their order.
    void fillPickLists(data::Dataset &scratch, int count);

    // The box of a text or list criterion (a QLineEdit or an editable QComboBox).
    QWidget *criterionBox(const QString &field) const { return m_boxes.value(field); }
    QComboBox *listBox(const QString &field) const;
    listwin::DateBox *fromBox(const QString &field) const { return m_from.value(field); }
    listwin::DateBox *toBox(const QString &field) const { return m_to.value(field); }
    // What the operator filled in.
    customers::SearchInput input() const;
    QCheckBox *CheckBox1 = nullptr;  // "模糊查找"
    QCheckBox *CheckBox2 = nullptr;  // "只查车牌尾号"
    listwin::DateBox *DateBirthday = nullptr;   // "生日日期：", member search only
    QLineEdit *EditHobbies;          // "兴趣爱好："
    QPushButton *SpeedButton1;       // "选择个人兴趣爱好"
    QLabel *LabelHint;
    QPushButton *bitbtn_search;      // "查找"
    QPushButton *bitbtn_return;      // "返回"

    void bitbtn_searchClick();
    void SpeedButton1Click();

protected:
    CustomerSearchWindow(customers::CustomerKind kind, QWidget *owner);

private:
    QWidget *makeBox(const customers::TextCriterion &criterion);

    customers::CustomerKind m_kind;
    QHash<QString, QWidget *> m_boxes;
    QHash<QString, listwin::DateBox *> m_from;
    QHash<QString, listwin::DateBox *> m_to;
    listwin::EnterOrder *m_enter;
};

// Who opens a search decides how many of its pick lists are filled: a list window all
// twelve, an editor the first ten.
enum class SearchOpener { List, Editor };

// Opens the member or non-member search over q_hyzlb, modally, and frees it. True when it
// found rows: q_hyzlb then holds them, ordered by name.
bool runCustomerSearch(QWidget *owner, CustomerKind kind, SearchOpener opener);

} // namespace customers
