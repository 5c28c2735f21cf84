#pragma once
// The frame of the search dialogs "查询" that rebuild a list (services, complaints, the cash
// journal): the buttons "查找 (&F)" and "返回 (&R)", no title-bar buttons, the criteria a line
// each (a range's second bound on the same line) above the buttons, and the search itself:
// the list query gets the statement; rows found stay in it and close the dialog, nothing
// found asks "没有找到合适的记录,是否重新查找!!" (No closes), a failure is reported.
//
// A dialog builds its boxes, calls layOut(), and connects "查找" to its check of the criteria
// (a refusal is refuse(): the message and the focus on the box), which ends in search().
// A search that says so and stays open when nothing is found (the customer searches) sets
// staysOpenWhenNothingFound(message).

#include <QDialog>
#include <QString>
#include <QVariantList>
#include <QVector>

class QLayout;
class QPushButton;

namespace data {
class Dataset;
}

namespace listwin {

class DateBox;

struct SearchLine {
    SearchLine(const QString &label, QWidget *box, const QString &toLabel = {}, QWidget *toBox = nullptr)
        : label(label), box(box), toLabel(toLabel), toBox(toBox)
    {
    }
    QString label;              // "凭证号：", "日期  从："
    QWidget *box;
    QString toLabel;            // a range on one line: "到", "小于"
    QWidget *toBox;
};

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    ~SearchDialog() override;

    QPushButton *seekButton() const { return m_seek; }     // "查找 (&F)"
    QPushButton *closeButton() const { return m_close; }   // "返回 (&R)"

    // What a date box holds for a search: nothing, the date as yyyy-MM-dd, or the text that
    // is no date (which the search then refuses as a wrong date).
    static QString dateText(const DateBox *box);

    // True once a search found rows (the dialog then closed with them in the list query).
    bool found() const { return m_found; }

protected:
    // The buttons get the object names the dialog's tests and readers know them by, and
    // their captions ("查找 (&F)" and "返回 (&R)" unless the dialog says otherwise).
    SearchDialog(data::Dataset &list, QWidget *owner, const QString &seekName, const QString &closeName,
                 const QString &seekCaption = QStringLiteral("查找 (&F)"),
                 const QString &closeCaption = QStringLiteral("返回 (&R)"));

    // The boxes keep the labels as their accessible names (without "："); a range's second
    // bound is named after the criterion and its own label ("借方金额 小于").
    void layOut(const QVector<SearchLine> &lines, int boxWidth = 0);
    // A dialog that lays out its criteria itself: they go above the buttons.
    void layOut(QLayout *criteria);
    // Nothing found: the message, and the dialog stays open for other criteria (instead of
    // asking whether to search again).
    void staysOpenWhenNothingFound(const QString &message) { m_nothingFound = message; }
    // A criterion refused: the message, and the focus on its box (if any).
    void refuse(const QString &message, QWidget *box);
    // Runs the statement on the list query (see above); the dialog connects "查找" to its
    // own check of the criteria, which ends here.
    void search(const QStringList &sql, const QVariantList &values);

private:
    data::Dataset &m_list;
    QPushButton *m_seek;
    QPushButton *m_close;
    QString m_nothingFound;
    bool m_found = false;
};

} // namespace listwin
