/*
 * Streaming zstd compression and decompression of whole files through fixed-size buffers, so
 * memory use does not grow with the file. unpack is the shared decoder: decompressFile gives it a
 * sink that writes to a file, and unpacksTo gives it a sink that feeds a SHA-256 hash compared
 * with the plain file's hash. compressFile writes one frame at level 3 with a content checksum.
 * Both writers end through finish, which flushes and fsyncs before reporting success. Every
 * failure goes through fail, which fills *error only when a pointer is given and returns false.
 */
#include "zstd_file.h"

#include <QCryptographicHash>
#include <QFile>

#include <zstd.h>

#include <functional>
#include <unistd.h>

namespace admin {

namespace {

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Feeds the unpacked content of a compressed file to `sink` piece by piece.
bool unpack(const QString &from, const std::function<bool(const char *, size_t)> &sink, QString *error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, in.errorString());
    ZSTD_DCtx *ctx = ZSTD_createDCtx();
    QByteArray outBuf(int(ZSTD_DStreamOutSize()), Qt::Uninitialized);
    size_t last = 0;
    bool ok = true;
    // An empty input leaves any false and is reported as incomplete rather than unpacking to
    // nothing.
    bool any = false;
    // Each chunk is fed until consumed; every filled output buffer goes to the sink, which can
    // stop the decoding by returning false.
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(qint64(ZSTD_DStreamInSize()));
        if (chunk.isEmpty())
            break;
        any = true;
        ZSTD_inBuffer input{chunk.constData(), size_t(chunk.size()), 0};
        while (ok && input.pos < input.size) {
            ZSTD_outBuffer output{outBuf.data(), size_t(outBuf.size()), 0};
            // The return value is 0 only when a frame has been completely decoded and flushed; a
            // nonzero value at the end means the input stopped mid-frame.
            last = ZSTD_decompressStream(ctx, &output, &input);
            if (ZSTD_isError(last))
                ok = fail(error, QString::fromUtf8(ZSTD_getErrorName(last)));
            else
                ok = sink(outBuf.constData(), output.pos);
        }
    }
    ZSTD_freeDCtx(ctx);
    // Read errors are checked after the loop because read and atEnd also end the loop on an error.
    if (ok && in.error() != QFileDevice::NoError)
        return fail(error, in.errorString());
    // A frame cut short leaves the decoder waiting for more.
    if (ok && (!any || last != 0))
        return fail(error, QStringLiteral("压缩文件不完整"));
    return ok;
}

bool finish(QFile &out, QString *error)
{
    // fsync on the native handle makes the bytes reach the disk, not just the OS cache, before
    // true is returned.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return fail(error, out.errorString());
    return true;
}

} // namespace

bool compressFile(const QString &from, const QString &to, QString *error)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, in.errorString());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error, out.errorString());
    ZSTD_CCtx *ctx = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(ctx, ZSTD_c_compressionLevel, 3);
    // The checksum lets the decoder detect a corrupted copy while unpacking.
    ZSTD_CCtx_setParameter(ctx, ZSTD_c_checksumFlag, 1);
    QByteArray outBuf(int(ZSTD_CStreamOutSize()), Qt::Uninitialized);
    bool ok = true;
    bool done = false;
    while (ok && !done) {
        const QByteArray chunk = in.read(qint64(ZSTD_CStreamInSize()));
        if (in.error() != QFileDevice::NoError) {
            ok = fail(error, in.errorString());
            break;
        }
        // atEnd right after the read marks the last chunk; ZSTD_e_end then closes the frame. An
        // empty input still yields one empty, valid frame.
        const bool lastChunk = in.atEnd();
        const ZSTD_EndDirective mode = lastChunk ? ZSTD_e_end : ZSTD_e_continue;
        ZSTD_inBuffer input{chunk.constData(), size_t(chunk.size()), 0};
        bool finished = false;
        while (ok && !finished) {
            ZSTD_outBuffer output{outBuf.data(), size_t(outBuf.size()), 0};
            const size_t remaining = ZSTD_compressStream2(ctx, &output, &input, mode);
            if (ZSTD_isError(remaining)) {
                ok = fail(error, QString::fromUtf8(ZSTD_getErrorName(remaining)));
                break;
            }
            if (out.write(outBuf.constData(), qint64(output.pos)) != qint64(output.pos))
                ok = fail(error, out.errorString());
            // The last chunk loops until everything is flushed (remaining 0); earlier chunks loop
            // only until their input is consumed.
            finished = lastChunk ? remaining == 0 : input.pos == input.size;
        }
        done = lastChunk;
    }
    ZSTD_freeCCtx(ctx);
    return ok && finish(out, error);
}

bool decompressFile(const QString &from, const QString &to, QString *error)
{
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error, out.errorString());
    // The target is truncated before unpacking, so a failed unpack leaves a partial file at `to`.
    const bool ok = unpack(
        from, [&out](const char *data, size_t size) { return out.write(data, qint64(size)) == qint64(size); }, error);
    return ok && finish(out, error);
}

bool unpacksTo(const QString &compressed, const QString &plain, QString *error)
{
    QFile original(plain);
    if (!original.open(QIODevice::ReadOnly))
        return fail(error, original.errorString());
    QCryptographicHash unpacked(QCryptographicHash::Sha256);
    // Hashing instead of writing keeps memory flat; the compressed side is hashed first, then the
    // plain file through its device.
    if (!unpack(compressed, [&unpacked](const char *data, size_t size) {
            unpacked.addData(QByteArrayView(data, qsizetype(size)));
            return true;
        }, error))
        return false;
    QCryptographicHash expected(QCryptographicHash::Sha256);
    if (!expected.addData(&original))
        return fail(error, original.errorString());
    // Matching hashes are taken as identical bytes; any difference, including length, fails.
    if (unpacked.result() != expected.result())
        return fail(error, QStringLiteral("压缩副本与原副本不一致"));
    return true;
}

} // namespace admin
