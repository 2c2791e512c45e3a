#pragma once

#include <QString>

// Stored password values: PBKDF2-HMAC-SHA256 with a random 16-byte salt, kept as
// "pbkdf2-sha256$<iterations>$<salt base64>$<digest base64>". The empty text
// means "no password"; the password itself is never stored.
namespace PasswordHash {
inline constexpr int kDefaultIterations = 600000;

// The stored value of `password`; empty for an empty password.
QString make(const QString& password, int iterations = kDefaultIterations);
// True when `password` matches the stored value `stored` (constant-time compare).
// A value that is not in the stored form never matches.
bool verify(const QString& password, const QString& stored);
// The iteration count recorded in a stored value, 0 when the value is malformed.
int iterationsOf(const QString& stored);
}
