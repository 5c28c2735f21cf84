#include "grid_table_source.h"
#include "db_grid.h"
#include "grid_model.h"

#include "data/dataset.h"
#include "data/sql_values.h"
#include "data/stored_value.h"

#include <QDate>
#include <QTime>
#include <QUtf8StringView>

#include <limits>
#include <optional>

namespace listwin {

namespace {

int digits(const char *p, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// The Julian day of a stored "yyyy-MM-dd..." text whose date is valid, else nothing.
std::optional<qint64> storedDay(QByteArrayView text)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const int y = digits(text.data(), 4), m = digits(text.data() + 5, 2), d = digits(text.data() + 8, 2);
    if (y < 1 || m < 0 || d < 0 || !QDate::isValid(y, m, d))
        return std::nullopt;
    return QDate(y, m, d).toJulianDay();
}

// Milliseconds since midnight of a stored "yyyy-MM-dd HH:mm:ss" text with a valid time.
std::optional<int> storedTime(QByteArrayView text)
{
    if (text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const int h = digits(text.data() + 11, 2), m = digits(text.data() + 14, 2), s = digits(text.data() + 17, 2);
    if (h < 0 || m < 0 || s < 0 || !QTime::isValid(h, m, s))
        return std::nullopt;
    return ((h * 60 + m) * 60 + s) * 1000;
}

void appendNumber(QByteArray &out, quint64 v, int width = 0)
{
    char digitsBuffer[24];
    int n = 0;
    do {
        digitsBuffer[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    for (int i = n; i < width; ++i)
        out += '0';
    while (n)
        out += digitsBuffer[--n];
}

// A stored value as the grid shows it. Values already in the form the grid shows take a short
// way; any other goes the grid's own way (the dataset's conversion, then cellText), so an
// export always says what the screen says.
void addStoredCell(CellRow &row, const data::StoredValue &v, const data::Dataset::Field &field, CellKind kind)
{
    using Kind = data::StoredValue::Kind;
    if (v.kind == Kind::Null) {
        row.addNull();
        return;
    }
    switch (kind) {
    case CellKind::Text:
    case CellKind::Memo:
        if (v.kind == Kind::Text && QUtf8StringView(v.bytes).isValidUtf8()) {
            row.addView(v.bytes);
            return;
        }
        break;
    case CellKind::Date:
        if (v.kind == Kind::Text) {
            if (const auto day = storedDay(v.bytes)) {
                row.addView(v.bytes.first(10), true, *day);
                return;
            }
        }
        break;
    case CellKind::DateTime:
        if (v.kind == Kind::Text) {
            const auto day = storedDay(v.bytes);
            const auto time = storedTime(v.bytes);
            if (day && time) {
                row.addView(v.bytes, true, *day, *time);
                return;
            }
        }
        break;
    case CellKind::Integer:
        if (v.kind == Kind::Integer && v.integer != std::numeric_limits<qint64>::min()) {
            QByteArray &out = row.beginText();
            if (v.integer < 0)
                out += '-';
            appendNumber(out, quint64(v.integer < 0 ? -v.integer : v.integer));
            row.endText(true, v.integer);
            return;
        }
        break;
    case CellKind::Currency:
        if (v.kind == Kind::Integer && v.integer != std::numeric_limits<qint64>::min()) {
            // As cellText: two decimals, four when there are sub-cent digits.
            const quint64 a = quint64(v.integer < 0 ? -v.integer : v.integer);
            QByteArray &out = row.beginText();
            if (v.integer < 0)
                out += '-';
            appendNumber(out, a / 10000);
            out += '.';
            const quint64 frac = a % 10000;
            if (frac % 100 == 0)
                appendNumber(out, frac / 100, 2);
            else
                appendNumber(out, frac, 4);
            row.endText(true, v.integer);
            return;
        }
        break;
    case CellKind::Number:
        if (v.kind == Kind::Real) {
            row.beginText() += QByteArray::number(v.real, 'g', 15);
            row.endText(true, 0, v.real);
            return;
        }
        break;
    case CellKind::Bool:
        if (v.kind == Kind::Integer) {
            if (v.integer != 0)
                row.addView("\xE2\x88\x9A", true, 1);     // √
            else
                row.addView(QByteArrayView(""), true, 0);
            return;
        }
        break;
    }
    QVariant value = v.toVariant();
    if (field.typed)
        value = data::fromStored(value, field.type);
    if (kind == CellKind::Text && value.isValid() && !value.isNull())
        value = value.toString();
    row.addValue(value, kind);
}

} // namespace

CellKind cellKindOf(data::FieldType type, bool typed)
{
    if (!typed)
        return CellKind::Text;
    switch (type) {
    case data::FieldType::Text: return CellKind::Text;
    case data::FieldType::Memo: return CellKind::Memo;
    case data::FieldType::Date: return CellKind::Date;
    case data::FieldType::DateTime: return CellKind::DateTime;
    case data::FieldType::YesNo: return CellKind::Bool;
    case data::FieldType::Integer:
    case data::FieldType::Key: return CellKind::Integer;
    case data::FieldType::Number: return CellKind::Number;
    case data::FieldType::Currency: return CellKind::Currency;
    }
    return CellKind::Text;
}

CellKind cellKindOf(const GridModel &model, int column)
{
    bool typed = false;
    const data::FieldType t = model.fieldType(column, &typed);
    return cellKindOf(t, typed);
}

GridTableSource::GridTableSource(const DbGrid &grid)
    : m_grid(grid)
{
    for (int logical : grid.visibleColumns()) {
        m_logical << logical;
        m_field << grid.model()->fieldIndex(logical);
        TableColumn c;
        c.caption = grid.column(logical).title();
        c.kind = cellKindOf(*grid.model(), logical);
        c.width = grid.columnWidth(logical);
        m_columns << c;
    }
}

int GridTableSource::rowCount() const
{
    const data::Dataset *ds = m_grid.dataset();
    return ds && ds->isActive() ? ds->recordCount() : 0;
}

QVariant GridTableSource::cell(int row, int column) const
{
    const data::Dataset *ds = m_grid.dataset();
    if (!ds || column < 0 || column >= m_field.size() || m_field.at(column) < 0)
        return {};
    const QVariant v = ds->valueAt(row, m_field.at(column));
    if (!v.isValid() || v.isNull())
        return {};
    // Untyped values (computed columns) pass as text, as the grid shows them.
    return m_columns.at(column).kind == CellKind::Text ? QVariant(v.toString()) : v;
}

QString GridTableSource::footer(int column) const
{
    return column >= 0 && column < m_logical.size() ? m_grid.footerText(m_logical.at(column)) : QString();
}

bool GridTableSource::forEachRow(const std::function<void(const CellValue *cells)> &row, QString *error) const
{
    const data::Dataset *ds = m_grid.dataset();
    if (!ds || !ds->canReadRows())
        return TableSource::forEachRow(row, error);
    const QVector<data::Dataset::Field> &fields = ds->fields();
    CellRow cells;
    return ds->readRows(
        [&](const data::StoredValue *values) {
            cells.clear();
            for (int c = 0; c < m_columns.size(); ++c) {
                const int f = m_field.at(c);
                if (f < 0 || f >= fields.size())
                    cells.addNull();
                else
                    addStoredCell(cells, values[f], fields.at(f), m_columns.at(c).kind);
            }
            row(cells.cells());
        },
        error);
}

} // namespace listwin
