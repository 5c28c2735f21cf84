#include "designer_document.h"

#include <QUndoCommand>

#include <cmath>

namespace report {

namespace {

class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(DesignerDocument *doc, const QString &text, ReportTemplate before, int selBefore,
                    ReportTemplate after, int selAfter, quint64 mergeKey)
        : QUndoCommand(text)
        , m_doc(doc)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_selBefore(selBefore)
        , m_selAfter(selAfter)
        , m_mergeKey(mergeKey)
    {
    }
    int id() const override { return m_mergeKey ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = static_cast<const SnapshotCommand *>(other);
        if (o->m_mergeKey != m_mergeKey)
            return false;
        m_after = o->m_after;
        m_selAfter = o->m_selAfter;
        return true;
    }
    void undo() override { m_doc->restore(m_before, m_selBefore); }
    void redo() override { m_doc->restore(m_after, m_selAfter); }

private:
    DesignerDocument *m_doc;
    ReportTemplate m_before, m_after;
    int m_selBefore, m_selAfter;
    quint64 m_mergeKey;
};

} // namespace

DesignerDocument::DesignerDocument(const ReportTemplate &tpl, QObject *parent)
    : QObject(parent)
    , m_tpl(tpl)
{
}

const Item *DesignerDocument::selectedItem() const
{
    return m_selected >= 0 && m_selected < m_tpl.items.size() ? &m_tpl.items.at(m_selected) : nullptr;
}

void DesignerDocument::select(int index)
{
    if (index < -1 || index >= m_tpl.items.size())
        index = -1;
    if (index == m_selected)
        return;
    closeMerge();
    m_selected = index;
    emit selectionChanged(index);
}

void DesignerDocument::change(const QString &what, const std::function<void(ReportTemplate &)> &edit, quint64 mergeKey)
{
    ReportTemplate after = m_tpl;
    edit(after);
    if (after == m_tpl)
        return;
    const int sel = m_selected < after.items.size() ? m_selected : -1;
    // The key is combined with the run it belongs to, so a new drag is a new step.
    const quint64 key = mergeKey ? (mergeKey * 1000003u) ^ m_mergeEpoch : 0;
    m_history.push(new SnapshotCommand(this, what, m_tpl, m_selected, std::move(after), sel, key));
}

int DesignerDocument::addItem(const Item &item, const QString &what)
{
    closeMerge();
    const int index = int(m_tpl.items.size());
    ReportTemplate after = m_tpl;
    after.items.append(item);
    m_history.push(new SnapshotCommand(this, what, m_tpl, m_selected, std::move(after), index, 0));
    return index;
}

void DesignerDocument::setItem(int index, const Item &item, const QString &what, quint64 mergeKey)
{
    if (index < 0 || index >= m_tpl.items.size())
        return;
    change(what, [&](ReportTemplate &t) { t.items[index] = item; }, mergeKey);
}

void DesignerDocument::removeSelected()
{
    if (!selectedItem())
        return;
    closeMerge();
    ReportTemplate after = m_tpl;
    after.items.removeAt(m_selected);
    m_history.push(new SnapshotCommand(this, tr("删除"), m_tpl, m_selected, std::move(after), -1, 0));
}

void DesignerDocument::restore(const ReportTemplate &tpl, int selected)
{
    m_tpl = tpl;
    const bool selectionMoved = selected != m_selected;
    m_selected = selected;
    emit changed();
    if (selectionMoved)
        emit selectionChanged(selected);
}

double DesignerDocument::tidy(double mm)
{
    const double v = std::round(mm * 10) / 10;
    return v == 0 ? 0 : v;      // no "-0" in the file
}

QRectF DesignerDocument::tidy(const QRectF &box)
{
    return {tidy(box.x()), tidy(box.y()), tidy(box.width()), tidy(box.height())};
}

} // namespace report
