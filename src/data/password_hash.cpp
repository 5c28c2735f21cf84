/*
 * Hashes and checks operator passwords in libsodium's argon2 string form, upper-casing the text
 * first. libsodium is set up once, on first use, and if that fails, hashing gives empty text and
 * no check matches.
 */
#include "password_hash.h"

#include <sodium.h>

namespace data {

namespace {
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

QString hashPassword(const QString &password)
{
    if (password.isEmpty() || !sodiumReady())
        return {};
    const QByteArray utf8 = password.toUpper().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool passwordMatches(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    // A stored value that does not begin like an argon2 hash string is refused before libsodium
    // sees it.
    if (!sodiumReady() || !stored.startsWith(QLatin1String("$argon2")))
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUpper().toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

} // namespace data
