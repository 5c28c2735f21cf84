#pragma once
// Little-endian building blocks of BIFF8 records and compound file structures.

#include <QByteArray>
#include <QtEndian>

#include <cstring>

namespace listwin::biff {

// Largest data part of one BIFF8 record; longer contents continue in CONTINUE records.
constexpr int MaxRecordData = 8224;

inline void putU8(QByteArray &out, quint8 v) { out.append(char(v)); }

inline void putU16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

inline void putU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

inline void putF64(QByteArray &out, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    out.append(b, 8);
}

inline void setU16(QByteArray &out, qsizetype at, quint16 v) { qToLittleEndian(v, out.data() + at); }
inline void setU32(QByteArray &out, qsizetype at, quint32 v) { qToLittleEndian(v, out.data() + at); }

// Opens a record; finish it with endRecord() once its data is appended.
inline qsizetype beginRecord(QByteArray &out, quint16 type)
{
    const qsizetype start = out.size();
    putU16(out, type);
    putU16(out, 0);
    return start;
}

inline void endRecord(QByteArray &out, qsizetype start)
{
    setU16(out, start + 2, quint16(out.size() - start - 4));
}

inline void putRecord(QByteArray &out, quint16 type, const QByteArray &data)
{
    putU16(out, type);
    putU16(out, quint16(data.size()));
    out.append(data);
}

} // namespace listwin::biff
