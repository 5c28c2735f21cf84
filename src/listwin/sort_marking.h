#pragma once
// The list of sort-marked columns of a grid and how title clicks change it. Kept apart from
// the widgets so the rules can be checked on their own.
//
// A plain click marks only the clicked column (none -> ascending -> descending -> ascending).
// A Ctrl-click keeps the other marks; the column joins at the end of the list the first time
// and cycles none -> ascending -> descending -> none, leaving the list at none.

#include "grid_column.h"

#include <QStringList>
#include <QVector>

namespace listwin {

class SortMarking {
public:
    struct Mark {
        int column;
        SortMarker marker;
        bool operator==(const Mark &) const = default;
    };

    // Applies a click on a column title. Returns true when the marking changed.
    bool click(int column, bool ctrl);
    void clear() { m_marks.clear(); }

    SortMarker marker(int column) const;
    // 1-based place of the column in the sort list; 0 when unmarked.
    int priority(int column) const;
    const QVector<Mark> &marks() const { return m_marks; }

    // The ordering line for the list query: " ORDER BY a, b DESC " for the marked columns in
    // marking order, or empty text when none is marked. fieldOf gives a column's field name.
    QString orderByLine(const QStringList &fieldOfColumn) const;

private:
    int indexOf(int column) const;
    QVector<Mark> m_marks;
};

} // namespace listwin
