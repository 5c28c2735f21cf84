#include "collation.h"

#include <QVarLengthArray>

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/uiter.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <memory>

namespace data::collation {

namespace {

struct CollatorDeleter {
    void operator()(UCollator *c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorDeleter>;

// The rules: ICU's Chinese (pinyin) order with Latin script moved ahead of Han, as Chinese
// desktops list files and spreadsheet rows; identical strength, so texts that differ only
// in case or width still have an order and never compare equal.
CollatorPtr makeCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr c(ucol_open("zh", &status));
    if (U_FAILURE(status))
        return nullptr;
    const int32_t order[] = {USCRIPT_LATIN, USCRIPT_HAN};
    ucol_setReorderCodes(c.get(), order, 2, &status);
    ucol_setStrength(c.get(), UCOL_IDENTICAL);
    return U_FAILURE(status) ? nullptr : std::move(c);
}

// One collator for the process, cloned per connection: a UCollator is not to be used by two
// threads at once, and each connection belongs to one thread at a time.
const UCollator *prototype()
{
    static const CollatorPtr c = makeCollator();
    return c.get();
}

CollatorPtr cloneCollator()
{
    if (!prototype())
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr c(ucol_clone(prototype(), &status));
    return U_FAILURE(status) ? nullptr : std::move(c);
}

int compareUtf8(const UCollator *c, const char *a, int na, const char *b, int nb)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(c, a, na, b, nb, &status);
    if (U_FAILURE(status)) {
        // Not valid UTF-8: fall back to the bytes so the order stays total.
        const int m = memcmp(a, b, size_t(qMin(na, nb)));
        return m != 0 ? m : na - nb;
    }
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

QByteArray keyOfUtf8(const UCollator *c, const char *text, int n)
{
    QVarLengthArray<UChar, 128> utf16(n + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(utf16.data(), int32_t(utf16.size()), &length, text, n, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    QByteArray key(64, Qt::Uninitialized);
    int32_t size = ucol_getSortKey(c, utf16.data(), length, reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
    if (size > key.size()) {
        key.resize(size);
        size = ucol_getSortKey(c, utf16.data(), length, reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
    }
    // ICU ends the key with a zero byte; without it the key is still ordered, and shorter.
    key.resize(qMax(0, size - 1));
    return key;
}

int sqliteCompare(void *collator, int na, const void *a, int nb, const void *b)
{
    return compareUtf8(static_cast<const UCollator *>(collator), static_cast<const char *>(a), na,
                       static_cast<const char *>(b), nb);
}

void destroyCollator(void *collator) { ucol_close(static_cast<UCollator *>(collator)); }

void sqliteKey(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *c = static_cast<const UCollator *>(sqlite3_user_data(ctx));
    // A null text gets the empty key: it sorts first, as NULL does, and a missing key (NULL)
    // keeps meaning "not made yet".
    QByteArray key;
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        key = keyOfUtf8(c, text, sqlite3_value_bytes(argv[0]));
    }
    sqlite3_result_blob(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

} // namespace

bool registerOn(sqlite3 *db, QString *error)
{
    CollatorPtr forCompare = cloneCollator();
    CollatorPtr forKeys = cloneCollator();
    if (!forCompare || !forKeys) {
        if (error)
            *error = QStringLiteral("ICU has no Chinese collation");
        return false;
    }
    int rc = sqlite3_create_collation_v2(db, kName, SQLITE_UTF8, forCompare.get(), sqliteCompare, destroyCollator);
    if (rc == SQLITE_OK)
        forCompare.release();
    // SQLite disposes of a function's data also when registering it fails.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, kKeyFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                        forKeys.release(), sqliteKey, nullptr, nullptr, destroyCollator);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    return rc == SQLITE_OK;
}

int compare(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return prototype() ? compareUtf8(prototype(), x.constData(), int(x.size()), y.constData(), int(y.size()))
                       : QString::compare(a, b);
}

QByteArray sortKey(const QString &text)
{
    if (text.isNull() || !prototype())
        return {};
    const QByteArray utf8 = text.toUtf8();
    return keyOfUtf8(prototype(), utf8.constData(), int(utf8.size()));
}

QString rulesVersion()
{
    if (!prototype())
        return {};
    UVersionInfo v;
    ucol_getVersion(prototype(), v);
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(v, text);
    // The reordering and strength are part of the rules too.
    return QStringLiteral("icu-zh-latn-hani-identical-") + QString::fromLatin1(text);
}

} // namespace data::collation
