#pragma once
// Entry boxes of an entry panel bound to fields of a dataset. Boxes show the current row
// and are loaded again when the row changes and when a field changes under them (a picker
// writing one field shows at once without touching what was typed in the others); store()
// takes what the boxes show into the row being edited.
//
// Supported boxes: QLineEdit (any field; on a date field use DateBox, which reads the date
// forms a clerk types), QPlainTextEdit and QTextEdit (plain text), QCheckBox (yes/no), and
// QComboBox (its text; usually editable). A date-time field may be shown in two boxes: a
// DateBox for the day and a QTimeEdit for the time of day (bind the date box first: it is
// the box the field's messages put the focus on).

#include <QObject>
#include <QPointer>
#include <QVector>

#include <functional>

class QWidget;

namespace data {
class Dataset;
}

namespace listwin {

class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(data::Dataset *dataset, QObject *parent = nullptr);

    // Binds a box to a field; the box's accessible name becomes the field name when it has
    // none, so screen readers and tests find the box by its label.
    void bind(QWidget *box, const QString &field);

    QWidget *boxOf(const QString &field) const;
    QString fieldOf(const QWidget *box) const;
    QList<QWidget *> boxes() const;

    // What a box shows, as text (a check box "1"/"0").
    QString text(const QWidget *box) const;
    // The text of the box bound to a field.
    QString text(const QString &field) const;

    // Shows the current row in every box / in the box of one field.
    void load();
    void load(const QString &field);

    // Takes every box's value into the dataset, which must be editing. A box the operator left
    // as it was loaded is not taken, even when it cannot show the value exactly (a list box
    // without the stored item, a date before the first one a date box offers, text longer
    // than the box takes): the stored value stays. Fields whose box shows their current value
    // are left alone too. False when a date box holds text that is not a date: invalidBox()
    // tells which, nothing is stored.
    bool store();
    QWidget *invalidBox() const { return m_invalid; }
    // Runs a change of the row that shows another row in the boxes (adding one makes it
    // current) and puts back what the operator had typed: those boxes keep their text as
    // typing for the next store(), the others show the row. Returns what the change returned.
    bool keepTyping(const std::function<bool()> &change);
    // Boxes whose text the operator changed since they were last loaded.
    QList<QWidget *> changedBoxes() const;

    // Entry boxes are read-only while browsing and editable while adding or editing.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // A box that stays read-only while the others take input (a field only a picker fills).
    void keepReadOnly(QWidget *box);
    // A box that shows its field and takes typing that store() leaves alone: the window
    // checks and stores it itself (an amount read by its own parser).
    void keepUnstored(QWidget *box);

signals:
    // A double-click on a memo box (QPlainTextEdit/QTextEdit); editable tells whether the
    // box accepts input now, so a window opens the memo window only when it does.
    void memoDoubleClicked(const QString &field, QWidget *box, bool editable);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        QPointer<QWidget> box;
        QString field;
        QString loaded;       // what the box showed right after it was last loaded
        QString loadedValue;  // the value text it was loaded with
    };
    QString shownText(const Binding &b) const;    // text of the box
    QString valueText(const Binding &b) const;    // text of the dataset's value
    void show(Binding &b);
    void put(const Binding &b, const QString &text);   // shows text in the box as it is
    QVariant boxValue(const Binding &b, bool *ok) const;
    bool isDateField(const QString &field) const;

    QPointer<data::Dataset> m_dataset;
    QVector<Binding> m_bindings;
    bool m_readOnly = true;
    bool m_storing = false;
    QPointer<QWidget> m_invalid;
    QList<QPointer<QWidget>> m_fixed;
    QList<QPointer<QWidget>> m_unstored;
};

} // namespace listwin
