#include "record_search_window.h"

#include "listwin/date_box.h"
#include "listwin/enter_order.h"
#include "listwin/entry_grid.h"
#include "listwin/record_editor.h"
#include "listwin/upper_case.h"
#include "listwin/value_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace records {

RecordSearchWindow::RecordSearchWindow(data::Dataset &list, QWidget *owner)
    : SearchDialog(list, owner, QStringLiteral("bitbtn_seek"), QStringLiteral("bitbtn_close"))
    , bitbtn_seek(seekButton())
    , bitbtn_close(closeButton())
    , m_editor(new listwin::RecordEditor(this))
{
    m_editor->ignoreEscape();
    connect(bitbtn_seek, &QPushButton::clicked, this, &RecordSearchWindow::bitbtn_seekClick);
}

RecordSearchWindow::~RecordSearchWindow() = default;

void RecordSearchWindow::setEnterOrder(const QVector<listwin::EditorBox> &boxes)
{
    m_editor->setBoxes(boxes);
    QList<QWidget *> order;
    for (const listwin::EditorBox &b : boxes)
        order << b.box;
    m_editor->enter().chain(order, bitbtn_seek);
    if (!order.isEmpty())
        order.first()->setFocus(Qt::OtherFocusReason);
}

void RecordSearchWindow::layOut(const QVector<listwin::SearchLine> &rows) { SearchDialog::layOut(rows, 220); }

QLineEdit *RecordSearchWindow::upperBox(const QString &name)
{
    auto *box = listwin::namedBox<QLineEdit>(this, name);
    listwin::upperCase(box);
    return box;
}

QComboBox *RecordSearchWindow::listBox(const QString &name)
{
    auto *box = listwin::namedBox<QComboBox>(this, name);
    listwin::offerValues(box, QStringList());
    return box;
}

listwin::DateBox *RecordSearchWindow::dateBox(const QString &name)
{
    return listwin::namedBox<listwin::DateBox>(this, name);
}

void RecordSearchWindow::bitbtn_seekClick()
{
    const RecordSearch search = build();
    if (!search.ok()) {
        refuse(search.refusal, search.focus == SearchFocus::DateFrom ? dateFromBox()
                               : search.focus == SearchFocus::Plate  ? plateBox()
                                                                     : nullptr);
        return;
    }
    SearchDialog::search(sql(search.condition), search.condition.values());
}

} // namespace records
