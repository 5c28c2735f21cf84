#pragma once
// What printing and the export writers read from a list: the visible columns with their
// titles and kinds, every row, and the footer texts. The grid offers its rows through it;
// tests offer plain in-memory tables.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <vector>

namespace listwin {

enum class CellKind { Text, Memo, Integer, Number, Currency, Date, DateTime, Bool };

struct TableColumn {
    QString caption;            // title levels separated by "|", e.g. "车辆|年审|截止"
    CellKind kind = CellKind::Text;
    int width = 80;             // on-screen width in pixels; printing scales to the page
};

// One cell as the export writers take a whole list: its display text in UTF-8 (what cellText
// gives) and, where its kind has one, the value itself.
struct CellValue {
    bool null = true;           // an empty cell
    bool typed = false;         // the value below is set
    QByteArrayView text;
    qint64 integer = 0;         // Integer, Currency (ten-thousandths), Bool (0/1), Date and DateTime (Julian day)
    double number = 0;          // Number
    int msecs = 0;              // DateTime: milliseconds since midnight
};

// The cells of one row as they are collected; texts formatted here live until clear().
class CellRow {
public:
    void clear();
    void addNull();
    // A text that stays valid while the row is handed out.
    void addView(QByteArrayView text, bool typed = false, qint64 integer = 0, int msecs = 0);
    // A value as a table source gives it (see TableSource::cell).
    void addValue(const QVariant &value, CellKind kind);
    // Formatted text and its value.
    QByteArray &beginText();            // append the text here, then call endText
    void endText(bool typed, qint64 integer = 0, double number = 0);
    // The cells, complete; valid until the next clear().
    const CellValue *cells();

private:
    std::vector<CellValue> m_cells;
    std::vector<std::pair<qsizetype, qsizetype>> m_spans;   // per cell: own text in m_text, or -1
    QByteArray m_text;
    qsizetype m_textStart = 0;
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
    // Every row in order, as cells of columns(): the export writers' way through a whole
    // list. False, with a text, when the rows could not be read. By default asks cell().
    virtual bool forEachRow(const std::function<void(const CellValue *cells)> &row, QString *error) const;
};

// Display text of a value, the same on screen, in print and in text exports.
QString cellText(const QVariant &value, CellKind kind);

} // namespace listwin
