#pragma once
// What the two search windows "查询" of the service and complaint records share beyond the
// search-dialog frame: the criteria one to a row, Escape does not close, the Enter order
// ending in "查找 (&F)", the typing of their boxes, the criteria both have (plate, card,
// name, the day range, handler) and their lists, and the check of the criteria (a refusal
// puts the focus on its box).

#include "record_lists.h"
#include "record_search.h"

#include "listwin/entry_grid.h"
#include "listwin/search_dialog.h"

#include <functional>

class QComboBox;
class QLineEdit;

namespace listwin {
class DateBox;
}

namespace records {

class RecordSearchWindow : public listwin::SearchDialog {
    Q_OBJECT
public:
    QPushButton *bitbtn_seek;       // "查找 (&F)"
    QPushButton *bitbtn_close;      // "返回 (&R)"

    // The criteria both windows have; each window's table makes them, with its own labels.
    QComboBox *ComboBox_cph = nullptr;          // no criterion at all puts the focus here
    QComboBox *ComboBox_hykh = nullptr;
    QComboBox *ComboBox_hyxm = nullptr;
    listwin::DateBox *DateEdit_from = nullptr;  // a wrong day range puts the focus here
    listwin::DateBox *DateEdit_to = nullptr;
    QComboBox *ComboBox_jbr = nullptr;

    void bitbtn_seekClick();

protected:
    RecordSearchWindow(data::Dataset &list, QWidget *owner);
    ~RecordSearchWindow() override;

    // One criterion of the window's table: its box (object name, label, kind, input method,
    // place in the Enter order or outside it) and the member that keeps it.
    struct Criterion {
        listwin::EntryField box;
        std::function<void(QWidget *)> keep;
    };
    template <class Box>
    static Criterion criterion(Box *&member, const listwin::EntryField &box)
    {
        return {box, [&member](QWidget *made) { member = static_cast<Box *>(made); }};
    }
    // Makes the boxes of the table, lays them out one to a row above the buttons in table
    // order and chains Enter through those in the chain (Enter in the last one searches);
    // the first takes the focus.
    void setCriteria(const QVector<Criterion> &table);
    listwin::RecordEditor *editor() const { return m_editor; }

    // Fills the lists of the shared criteria: handlers, plates (as given), cards and names
    // (the customer lists are read as they are shown).
    void fillSharedLists(CustomerValues plates);

    // The window's condition and statement.
    virtual RecordSearch build() const = 0;
    virtual QStringList sql(const data::ConditionBuilder &condition) const = 0;

private:
    listwin::RecordEditor *m_editor;
};

} // namespace records
