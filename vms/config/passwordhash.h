#pragma once
// Local account passwords are kept as salted PBKDF2-HMAC-SHA256 hashes,
// "pbkdf2$<iterations>$<salt>$<hash>" (salt and hash in Base64). A stored value without that
// prefix is a legacy clear password: it still matches once and is hashed on the next write.
#include <QString>

namespace velkor {

QString hashPassword(const QString &plain);
bool isPasswordHash(const QString &stored);
// Never matches an empty stored value or an empty typed password.
bool passwordMatches(const QString &stored, const QString &typed);

} // namespace velkor
