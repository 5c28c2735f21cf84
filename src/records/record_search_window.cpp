#include "record_search_window.h"

#include "data/value_list.h"
#include "listwin/date_box.h"
#include "listwin/enter_order.h"
#include "listwin/record_editor.h"
#include "listwin/value_box.h"

#include <QComboBox>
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

void RecordSearchWindow::setCriteria(const QVector<Criterion> &table)
{
    QVector<listwin::EntryField> fields;
    QList<QWidget *> boxes;
    QVector<listwin::SearchLine> lines;
    for (const Criterion &c : table) {
        QWidget *box = listwin::makeEntryBox(this, c.box);
        c.keep(box);
        fields << c.box;
        boxes << box;
        lines.append({c.box.labelText(), box});
    }
    SearchDialog::layOut(lines, 220);
    const listwin::EntryRoles roles = listwin::entryRoles(fields, boxes);
    m_editor->setBoxes(roles.chain);
    m_editor->addBoxes(roles.side);
    const QList<QWidget *> order = roles.chainBoxes();
    m_editor->enter().chain(order, bitbtn_seek);
    if (!order.isEmpty())
        order.first()->setFocus(Qt::OtherFocusReason);
}

void RecordSearchWindow::fillSharedLists(CustomerValues plates)
{
    listwin::offerValues(ComboBox_jbr, records::staffNames());
    listwin::offerValues(ComboBox_cph, records::customerValues(plates));
    listwin::offerValues(ComboBox_hykh, records::customerValues(CustomerValues::Cards));
    listwin::offerValues(ComboBox_hyxm, records::customerValues(CustomerValues::Names));
}

void RecordSearchWindow::bitbtn_seekClick()
{
    const RecordSearch search = build();
    if (!search.ok()) {
        refuse(search.refusal, search.focus == SearchFocus::DateFrom ? static_cast<QWidget *>(DateEdit_from)
                               : search.focus == SearchFocus::Plate  ? ComboBox_cph
                                                                     : nullptr);
        return;
    }
    SearchDialog::search(sql(search.condition), search.condition.values());
}

} // namespace records
