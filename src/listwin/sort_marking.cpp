#include "sort_marking.h"

namespace listwin {

int SortMarking::indexOf(int column) const
{
    for (int i = 0; i < m_marks.size(); ++i)
        if (m_marks.at(i).column == column)
            return i;
    return -1;
}

SortMarker SortMarking::marker(int column) const
{
    const int i = indexOf(column);
    return i < 0 ? SortMarker::None : m_marks.at(i).marker;
}

int SortMarking::priority(int column) const { return indexOf(column) + 1; }

bool SortMarking::click(int column, bool ctrl)
{
    const QVector<Mark> before = m_marks;
    const int i = indexOf(column);
    if (!ctrl) {
        const SortMarker next = marker(column) == SortMarker::Ascending ? SortMarker::Descending
                                                                        : SortMarker::Ascending;
        m_marks = {{column, next}};
    } else if (i < 0) {
        m_marks.append({column, SortMarker::Ascending});
    } else if (m_marks[i].marker == SortMarker::Ascending) {
        m_marks[i].marker = SortMarker::Descending;
    } else {
        m_marks.removeAt(i);
    }
    return m_marks != before;
}

QString SortMarking::orderByLine(const QStringList &fieldOfColumn) const
{
    QString text;
    for (const Mark &m : m_marks) {
        if (m.column < 0 || m.column >= fieldOfColumn.size())
            continue;
        text += fieldOfColumn.at(m.column);
        text += m.marker == SortMarker::Descending ? QStringLiteral(" DESC , ") : QStringLiteral(", ");
    }
    if (text.isEmpty())
        return text;
    text.chop(2);
    return QStringLiteral(" ORDER BY ") + text;
}

} // namespace listwin
