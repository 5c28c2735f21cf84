#include "table_source.h"

#include <QDate>
#include <QDateTime>

namespace listwin {

QString cellText(const QVariant &value, CellKind kind)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case CellKind::Date:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case CellKind::DateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case CellKind::Currency: {
        const qint64 v = value.toLongLong();
        const qint64 a = v < 0 ? -v : v;
        // Money shows two decimals; sub-cent digits are kept only when present.
        qint64 units = a / 10000, frac = a % 10000;
        QString s = QString::number(units);
        if (frac % 100 == 0)
            s += QLatin1Char('.') + QStringLiteral("%1").arg(frac / 100, 2, 10, QLatin1Char('0'));
        else
            s += QLatin1Char('.') + QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        return v < 0 ? QLatin1Char('-') + s : s;
    }
    case CellKind::Bool:
        return value.toBool() ? QStringLiteral("√") : QString();
    case CellKind::Number: {
        const double d = value.toDouble();
        return QString::number(d, 'g', 15);
    }
    case CellKind::Integer:
        return QString::number(value.toLongLong());
    case CellKind::Text:
    case CellKind::Memo:
        break;
    }
    return value.toString();
}

void CellRow::clear()
{
    m_cells.clear();
    m_spans.clear();
    m_text.resize(0);
}

void CellRow::addNull()
{
    m_cells.emplace_back();
    m_spans.emplace_back(-1, 0);
}

void CellRow::addView(QByteArrayView text, bool typed, qint64 integer, int msecs)
{
    CellValue v;
    v.null = false;
    v.typed = typed;
    v.text = text;
    v.integer = integer;
    v.msecs = msecs;
    m_cells.push_back(v);
    m_spans.emplace_back(-1, 0);
}

QByteArray &CellRow::beginText()
{
    m_textStart = m_text.size();
    return m_text;
}

void CellRow::endText(bool typed, qint64 integer, double number)
{
    CellValue v;
    v.null = false;
    v.typed = typed;
    v.integer = integer;
    v.number = number;
    m_cells.push_back(v);
    m_spans.emplace_back(m_textStart, m_text.size() - m_textStart);
}

void CellRow::addValue(const QVariant &value, CellKind kind)
{
    if (!value.isValid() || value.isNull()) {
        addNull();
        return;
    }
    bool typed = false;
    qint64 integer = 0;
    double number = 0;
    int msecs = 0;
    switch (kind) {
    case CellKind::Integer:
    case CellKind::Currency:
        integer = value.toLongLong(&typed);
        break;
    case CellKind::Number:
        number = value.toDouble(&typed);
        break;
    case CellKind::Bool:
        typed = true;
        integer = value.toBool() ? 1 : 0;
        break;
    case CellKind::Date: {
        const QDate d = value.toDate();
        typed = d.isValid();
        integer = d.toJulianDay();
        break;
    }
    case CellKind::DateTime: {
        const QDateTime dt = value.toDateTime();
        typed = dt.date().isValid() && dt.time().isValid();
        integer = dt.date().toJulianDay();
        msecs = dt.time().msecsSinceStartOfDay();
        break;
    }
    case CellKind::Text:
    case CellKind::Memo:
        break;
    }
    beginText() += cellText(value, kind).toUtf8();
    endText(typed, integer, number);
    m_cells.back().msecs = msecs;
}

const CellValue *CellRow::cells()
{
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_spans[i].first >= 0)
            m_cells[i].text = QByteArrayView(m_text.constData() + m_spans[i].first, m_spans[i].second);
    return m_cells.data();
}

bool TableSource::forEachRow(const std::function<void(const CellValue *cells)> &row, QString *error) const
{
    Q_UNUSED(error);
    const QVector<TableColumn> cols = columns();
    const int rows = rowCount();
    CellRow cells;
    for (int r = 0; r < rows; ++r) {
        cells.clear();
        for (int c = 0; c < cols.size(); ++c)
            cells.addValue(cell(r, c), cols.at(c).kind);
        row(cells.cells());
    }
    return true;
}

} // namespace listwin
