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

} // namespace listwin
