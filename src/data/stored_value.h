#pragma once
// A value as the database holds it, before any conversion: what a bulk read hands out, so a
// whole list can be walked without building a QVariant per cell.

#include <QByteArrayView>
#include <QVariant>

namespace data {

struct StoredValue {
    enum class Kind : quint8 { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView bytes;       // Text (UTF-8) and Blob; valid while the row is being handed out

    // The value as a single read gives it (Statement::value): NULL, qint64, double, QString
    // or QByteArray.
    QVariant toVariant() const;
};

} // namespace data
