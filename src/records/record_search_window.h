#pragma once
// What the two search windows "查询" of the service and complaint records share beyond the
// search-dialog frame: the criteria one to a row, Escape does not close, the Enter order
// ending in "查找 (&F)", the typing of their boxes, and the check of the criteria (a refusal
// puts the focus on its box).

#include "record_search.h"

#include "listwin/search_dialog.h"

class QComboBox;
class QLineEdit;

namespace listwin {
class RecordEditor;
struct EditorBox;
}

namespace records {

class RecordSearchWindow : public listwin::SearchDialog {
    Q_OBJECT
public:
    QPushButton *bitbtn_seek;       // "查找 (&F)"
    QPushButton *bitbtn_close;      // "返回 (&R)"

    void bitbtn_seekClick();

protected:
    RecordSearchWindow(data::Dataset &list, QWidget *owner);
    ~RecordSearchWindow() override;

    // The boxes in Enter order (Enter in the last one searches); the layout is the window's.
    void setEnterOrder(const QVector<listwin::EditorBox> &boxes);
    listwin::RecordEditor *editor() const { return m_editor; }
    // Lays the labelled boxes out one to a row above the buttons.
    void layOut(const QVector<listwin::SearchLine> &rows);

    // The window's condition and statement.
    virtual RecordSearch build() const = 0;
    virtual QStringList sql(const data::ConditionBuilder &condition) const = 0;
    // The boxes a refusal puts the focus on.
    virtual QWidget *dateFromBox() const = 0;
    virtual QWidget *plateBox() const = 0;

    // Box makers: a text box in upper case, an editable drop-down, a date box.
    QLineEdit *upperBox(const QString &name);
    QComboBox *listBox(const QString &name);
    listwin::DateBox *dateBox(const QString &name);

private:
    listwin::RecordEditor *m_editor;
};

} // namespace records
