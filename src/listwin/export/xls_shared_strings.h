#pragma once
// The shared string table of a BIFF8 workbook. Cells refer to strings by index; the table is
// written as one SST record followed by CONTINUE records whenever it outgrows 8,224 bytes. A
// string's header never straddles two records, and a split inside a string falls between two
// characters, never between the halves of a surrogate pair.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>

#include <vector>

namespace listwin {

class XlsSharedStrings {
public:
    // Longest text a cell can hold; longer texts are cut there.
    static constexpr int MaxChars = 32767;

    XlsSharedStrings();

    // Index of the text (UTF-8) in the table, adding it on first use; counts one more reference.
    // A text met before costs one hash and one comparison.
    quint32 add(QByteArrayView utf8);
    quint32 add(const QString &text) { return add(QByteArrayView(text.toUtf8())); }
    quint32 uniqueCount() const { return m_unique; }

    // The SST record and its CONTINUE records, complete once every string was added.
    const QByteArray &records();
    // The EXTSST record for the table placed at byte sstOffset of the workbook stream.
    QByteArray extSstRecord(qint64 sstOffset) const;

private:
    struct Bucket {
        qint64 position;    // of the string's first byte, from the start of the SST record
        quint16 inRecord;   // the same, from the start of the record holding it
    };
    int room() const;
    void startContinue();
    void appendUnits(const QChar *units, qsizetype count, bool wide);
    void appendString(const QString &text);
    void grow();

    // The distinct texts so far, keyed by their UTF-8 bytes (kept in m_keys) in an open-addressed
    // table: a list has millions of cells and most of its texts differ.
    struct Slot {
        quint32 entry = 0;          // 1 + the text's index; 0 for a free slot
        quint32 hash = 0;
    };
    std::vector<Slot> m_slots;
    std::vector<std::pair<qint64, quint32>> m_keySpans;    // per text: where its key lies in m_keys
    QByteArray m_keys;
    quint32 m_unique = 0;
    quint32 m_total = 0;
    QByteArray m_bytes;
    qsizetype m_recordStart = 0;
    QVector<Bucket> m_buckets;  // every BucketStep-th string
    static constexpr int BucketStep = 8;
};

} // namespace listwin
