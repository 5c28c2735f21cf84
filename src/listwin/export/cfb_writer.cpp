#include "cfb_writer.h"

#include "biff_buffer.h"
#include "export_writer.h"

#include <QIODevice>

#include <algorithm>

namespace listwin {

using namespace biff;

namespace {

constexpr quint32 SectorSize = 512;
constexpr quint32 MiniSectorSize = 64;
constexpr quint32 MiniStreamCutoff = 4096;
constexpr quint32 IdsPerSector = SectorSize / 4;
constexpr quint32 HeaderDifatSlots = 109;

constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;

quint32 sectorsFor(qint64 bytes, quint32 unit) { return quint32((bytes + unit - 1) / unit); }

QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    if (type != 0) {
        const QString limited = name.left(31);
        for (qsizetype i = 0; i < limited.size(); ++i)
            setU16(e, i * 2, limited.at(i).unicode());
        setU16(e, 64, quint16((limited.size() + 1) * 2));
        e[66] = char(type);
        e[67] = 1;  // black
    }
    setU32(e, 68, NoStream);  // left sibling
    setU32(e, 72, NoStream);  // right sibling
    setU32(e, 76, child);
    setU32(e, 116, start);
    setU32(e, 120, size);
    return e;
}

// Writes a run of sector ids as whole sectors, padding with free entries.
QByteArray idSectors(const QVector<quint32> &ids, quint32 sectorCount)
{
    QByteArray out;
    out.reserve(qsizetype(sectorCount) * SectorSize);
    for (quint32 id : ids)
        putU32(out, id);
    while (out.size() < qsizetype(sectorCount) * SectorSize)
        putU32(out, FreeSect);
    return out;
}

} // namespace

bool writeCompoundFile(QIODevice &device, const QString &streamName, const QByteArrayList &parts,
                       QString *error)
{
    qint64 streamSize = 0;
    for (const QByteArray &part : parts)
        streamSize += part.size();
    if (streamSize > 0x7FFFFFFF) {
        if (error)
            *error = QStringLiteral("文件过大");
        return false;
    }
    const bool mini = streamSize < MiniStreamCutoff;

    // Sector order: data (the stream, or the mini stream container), mini FAT, directory,
    // FAT, DIFAT. The FAT has to cover itself and the DIFAT, hence the fixed point.
    const quint32 dataSectors = sectorsFor(streamSize, SectorSize);
    const quint32 miniFatSectors = mini ? 1 : 0;
    const quint32 dirSectors = 1;
    const quint32 fixedSectors = dataSectors + miniFatSectors + dirSectors;
    quint32 fatSectors = 1, difatSectors = 0;
    for (;;) {
        const quint32 total = fixedSectors + fatSectors + difatSectors;
        const quint32 fat = sectorsFor(total, IdsPerSector);
        const quint32 difat = fat > HeaderDifatSlots ? sectorsFor(fat - HeaderDifatSlots, IdsPerSector - 1) : 0;
        if (fat <= fatSectors && difat <= difatSectors)
            break;
        fatSectors = std::max(fat, fatSectors);
        difatSectors = std::max(difat, difatSectors);
    }
    const quint32 miniFatStart = dataSectors;
    const quint32 dirStart = dataSectors + miniFatSectors;
    const quint32 fatStart = dirStart + dirSectors;
    const quint32 difatStart = fatStart + fatSectors;

    QVector<quint32> fat;
    fat.reserve(qsizetype(fatSectors) * IdsPerSector);
    for (quint32 s = 0; s < dataSectors; ++s)
        fat.append(s + 1 < dataSectors ? s + 1 : EndOfChain);
    if (mini)
        fat.append(EndOfChain);
    fat.append(EndOfChain);  // directory
    for (quint32 s = 0; s < fatSectors; ++s)
        fat.append(FatSect);
    for (quint32 s = 0; s < difatSectors; ++s)
        fat.append(DifSect);

    QByteArray header(int(SectorSize), '\0');
    const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    std::copy(signature, signature + 8, header.data());
    setU16(header, 24, 0x003E);  // minor version
    setU16(header, 26, 0x0003);  // major version: 512-byte sectors
    setU16(header, 28, 0xFFFE);  // little-endian
    setU16(header, 30, 9);       // sector shift
    setU16(header, 32, 6);       // mini sector shift
    setU32(header, 44, fatSectors);
    setU32(header, 48, dirStart);
    setU32(header, 56, MiniStreamCutoff);
    setU32(header, 60, mini ? miniFatStart : EndOfChain);
    setU32(header, 64, miniFatSectors);
    setU32(header, 68, difatSectors ? difatStart : EndOfChain);
    setU32(header, 72, difatSectors);
    for (quint32 i = 0; i < HeaderDifatSlots; ++i)
        setU32(header, 76 + 4 * i, i < fatSectors ? fatStart + i : FreeSect);

    QByteArray directory;
    const quint32 miniSectors = sectorsFor(streamSize, MiniSectorSize);
    if (mini) {
        directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1, dataSectors ? 0 : EndOfChain,
                                    miniSectors * MiniSectorSize);
        directory += directoryEntry(streamName, 2, NoStream, miniSectors ? 0 : EndOfChain, quint32(streamSize));
    } else {
        directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
        directory += directoryEntry(streamName, 2, NoStream, 0, quint32(streamSize));
    }
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);

    QVector<quint32> difat;
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 i = 0; i < IdsPerSector - 1; ++i) {
            const quint32 fatIndex = HeaderDifatSlots + d * (IdsPerSector - 1) + i;
            difat.append(fatIndex < fatSectors ? fatStart + fatIndex : FreeSect);
        }
        difat.append(d + 1 < difatSectors ? difatStart + d + 1 : EndOfChain);
    }

    ChunkedOutput out(device);
    out.append(header);
    for (const QByteArray &part : parts)
        out.append(part);
    const qint64 padding = qint64(dataSectors) * SectorSize - streamSize;
    out.append(QByteArray(int(padding), '\0'));
    if (mini) {
        QVector<quint32> miniFat;
        for (quint32 s = 0; s < miniSectors; ++s)
            miniFat.append(s + 1 < miniSectors ? s + 1 : EndOfChain);
        out.append(idSectors(miniFat, 1));
    }
    out.append(directory);
    out.append(idSectors(fat, fatSectors));
    if (difatSectors)
        out.append(idSectors(difat, difatSectors));
    return out.finish(error);
}

} // namespace listwin
