#pragma once
// What the two search windows "查询" of the service and complaint records share: the
// buttons "查找 (&F)" and "返回 (&R)", no title-bar buttons (Escape does not close), the
// Enter order ending in "查找 (&F)", and the search itself: a refusal is shown with the
// focus on its box; a search that finds rows leaves them in the list query and closes the
// window; one that finds nothing asks whether to search again.

#include "record_search.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace data {
class Dataset;
}
namespace listwin {
class DateBox;
class RecordEditor;
struct EditorBox;
}

namespace records {

class RecordSearchWindow : public QDialog {
    Q_OBJECT
public:
    QPushButton *bitbtn_seek;       // "查找 (&F)"
    QPushButton *bitbtn_close;      // "返回 (&R)"

    void bitbtn_seekClick();
    void bitbtn_closeClick();

protected:
    RecordSearchWindow(data::Dataset &list, QWidget *owner);
    ~RecordSearchWindow() override;

    // The boxes in Enter order (Enter in the last one searches); the layout is the window's.
    void setEnterOrder(const QVector<listwin::EditorBox> &boxes);
    listwin::RecordEditor *editor() const { return m_editor; }
    // Lays the labelled boxes out one to a row above the buttons.
    void layOut(const QVector<QPair<QString, QWidget *>> &rows);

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
    // What a date box holds for the search: nothing, a date, or text that is no date.
    static QString dateText(const listwin::DateBox *box);

private:
    data::Dataset &m_list;
    listwin::RecordEditor *m_editor;
};

} // namespace records
