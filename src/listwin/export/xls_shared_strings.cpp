#include "xls_shared_strings.h"

#include "biff_buffer.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstring>

namespace listwin {

using namespace biff;

namespace {
constexpr quint16 RecSst = 0x00FC;
constexpr quint16 RecContinue = 0x003C;
constexpr quint16 RecExtSst = 0x00FF;
constexpr int MaxExtSstBuckets = 128;
} // namespace

XlsSharedStrings::XlsSharedStrings()
{
    m_recordStart = beginRecord(m_bytes, RecSst);
    putU32(m_bytes, 0);  // references, set by records()
    putU32(m_bytes, 0);  // unique strings
}

int XlsSharedStrings::room() const
{
    return MaxRecordData - int(m_bytes.size() - m_recordStart - 4);
}

void XlsSharedStrings::startContinue()
{
    endRecord(m_bytes, m_recordStart);
    m_recordStart = beginRecord(m_bytes, RecContinue);
}

void XlsSharedStrings::appendUnits(const QChar *units, qsizetype count, bool wide)
{
    const qsizetype at = m_bytes.size();
    m_bytes.resize(at + count * (wide ? 2 : 1));
    char *p = m_bytes.data() + at;
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t u = units[i].unicode();
        if (wide) {
            qToLittleEndian(quint16(u), p);
            p += 2;
        } else {
            *p++ = char(u);
        }
    }
}

quint32 XlsSharedStrings::add(QByteArrayView utf8)
{
    ++m_total;
    // Longer texts are cut to what a cell holds; the cut text is the key, so texts that differ
    // only beyond the cut share one entry.
    QByteArray cut;
    QString text;
    if (utf8.size() > MaxChars) {
        text = QString::fromUtf8(utf8);
        if (text.size() > MaxChars) {
            int at = MaxChars;
            if (text.at(at - 1).isHighSurrogate())
                --at;
            text.truncate(at);
            cut = text.toUtf8();
            utf8 = cut;
        }
    }
    if ((size_t(m_unique) + 1) * 10 > m_slots.size() * 7)
        grow();
    const quint32 hash = quint32(qHash(utf8));
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    for (;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (slot.entry == 0)
            break;
        if (slot.hash != hash)
            continue;
        const auto &[offset, size] = m_keySpans[slot.entry - 1];
        if (size == quint32(utf8.size()) && std::memcmp(m_keys.constData() + offset, utf8.data(), size) == 0)
            return slot.entry - 1;
    }
    const quint32 index = m_unique;
    m_slots[i] = {index + 1, hash};
    m_keySpans.emplace_back(m_keys.size(), quint32(utf8.size()));
    m_keys.append(utf8.data(), utf8.size());
    if (text.isNull())
        text = QString::fromUtf8(utf8);
    appendString(text);
    ++m_unique;
    return index;
}

void XlsSharedStrings::grow()
{
    std::vector<Slot> old(std::max<size_t>(4096, m_slots.size() * 2));
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (slot.entry == 0)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].entry != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void XlsSharedStrings::appendString(const QString &text)
{
    const QChar *units = text.constData();
    const qsizetype n = text.size();
    const bool wide = std::any_of(units, units + n, [](QChar ch) { return ch.unicode() > 0xFF; });
    // The header (length and flags) and the first character stay together.
    int firstChar = 0;
    if (n > 0)
        firstChar = !wide ? 1 : (n > 1 && units[0].isHighSurrogate()) ? 4 : 2;
    if (room() < 3 + firstChar)
        startContinue();
    if (m_unique % BucketStep == 0)
        m_buckets.append({m_bytes.size(), quint16(m_bytes.size() - m_recordStart)});
    putU16(m_bytes, quint16(n));
    putU8(m_bytes, wide ? 1 : 0);

    qsizetype done = 0;
    for (;;) {
        qsizetype take = std::min<qsizetype>(room() / (wide ? 2 : 1), n - done);
        if (wide && take > 0 && done + take < n && units[done + take - 1].isHighSurrogate())
            --take;
        appendUnits(units + done, take, wide);
        done += take;
        if (done == n)
            break;
        // The rest of the string continues after a one-byte flag telling its width.
        startContinue();
        putU8(m_bytes, wide ? 1 : 0);
    }
}

const QByteArray &XlsSharedStrings::records()
{
    setU32(m_bytes, 4, m_total);
    setU32(m_bytes, 8, uniqueCount());
    endRecord(m_bytes, m_recordStart);
    return m_bytes;
}

QByteArray XlsSharedStrings::extSstRecord(qint64 sstOffset) const
{
    // Strings per bucket: a multiple of the recorded step so every bucket start is known.
    const quint32 unique = uniqueCount();
    quint32 perBucket = std::max<quint32>(BucketStep, (unique + MaxExtSstBuckets - 1) / MaxExtSstBuckets);
    perBucket = (perBucket + BucketStep - 1) / BucketStep * BucketStep;
    QByteArray data;
    putU16(data, quint16(perBucket));
    for (quint32 first = 0; first < unique; first += perBucket) {
        const Bucket &b = m_buckets.at(first / BucketStep);
        putU32(data, quint32(sstOffset + b.position));
        putU16(data, b.inRecord);
        putU16(data, 0);
    }
    QByteArray record;
    putRecord(record, RecExtSst, data);
    return record;
}

} // namespace listwin
