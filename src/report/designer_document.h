#pragma once
// The template being designed: its items, the selected item and the undo history. Every
// change goes through here as a whole-template snapshot, so undo and redo restore exactly
// what was there; a run of small changes to one thing (a drag, typing into one box) is one
// step.

#include "report_template.h"

#include <QObject>
#include <QUndoStack>

namespace report {

class DesignerDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignerDocument(const ReportTemplate &tpl, QObject *parent = nullptr);

    const ReportTemplate &reportTemplate() const { return m_tpl; }
    const QVector<Item> &items() const { return m_tpl.items; }
    int selected() const { return m_selected; }
    const Item *selectedItem() const;
    void select(int index);     // -1: none (the page itself)

    // A change to one thing, named for the undo list. Changes with the same merge key that
    // follow each other directly become one step; 0 never merges.
    void change(const QString &what, const std::function<void(ReportTemplate &)> &edit, quint64 mergeKey = 0);
    int addItem(const Item &item, const QString &what);
    void setItem(int index, const Item &item, const QString &what, quint64 mergeKey = 0);
    void removeSelected();
    // Ends the current run of merging changes (a drag ends, a box loses focus).
    void closeMerge() { ++m_mergeEpoch; }

    QUndoStack *history() { return &m_history; }
    bool isModified() const { return !m_history.isClean(); }
    void markSaved() { m_history.setClean(); }

    // Called by the undo commands.
    void restore(const ReportTemplate &tpl, int selected);

    // Geometry is kept to a tenth of a millimetre, so saved files stay readable.
    static double tidy(double mm);
    static QRectF tidy(const QRectF &box);

signals:
    void changed();
    void selectionChanged(int index);

private:
    ReportTemplate m_tpl;
    int m_selected = -1;
    QUndoStack m_history;
    quint64 m_mergeEpoch = 1;
};

} // namespace report
