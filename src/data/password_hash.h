#pragma once
// Operator passwords are stored as argon2id hashes of their upper-cased text. An empty
// password is stored empty, so a new operator logs in with an empty entry.

#include <QString>

namespace data {

QString hashPassword(const QString &password);
// Whether a typed password matches the stored value, without regard to letter case.
bool passwordMatches(const QString &stored, const QString &typed);

} // namespace data
