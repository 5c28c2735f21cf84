#pragma once
// What printing and the export writers read from a list: the visible columns with their
// titles and kinds, every row, and the footer texts. The grid offers its rows through it;
// tests offer plain in-memory tables.

#include <QString>
#include <QVariant>
#include <QVector>

namespace listwin {

enum class CellKind { Text, Memo, Integer, Number, Currency, Date, DateTime, Bool };

struct TableColumn {
    QString caption;            // title levels separated by "|", e.g. "车辆|年审|截止"
    CellKind kind = CellKind::Text;
    int width = 80;             // on-screen width in pixels; printing scales to the page
};

// Cell values by kind: Text/Memo QString, Integer qint64, Number double,
// Currency qint64 in ten-thousandths of the unit, Date QDate, DateTime QDateTime,
// Bool bool. An empty cell is an invalid QVariant.
class TableSource {
public:
    virtual ~TableSource() = default;
    virtual QVector<TableColumn> columns() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant cell(int row, int column) const = 0;
    virtual QString footer(int column) const { Q_UNUSED(column); return {}; }
};

// Display text of a value, the same on screen, in print and in text exports.
QString cellText(const QVariant &value, CellKind kind);

} // namespace listwin
