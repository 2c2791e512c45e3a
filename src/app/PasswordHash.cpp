/*
 * Turns a password into one text value holding an iteration count, a salt and a digest, and later
 * checks an entered password against it. make writes that form; verify and iterationsOf read it
 * back through parse, so the two sides must change together. Nothing is kept between calls.
 */
#include "PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace PasswordHash {

namespace {
const QLatin1String kScheme("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
// Unlike the salt length, this size is checked by parse, so changing it makes values already
// stored stop matching.
constexpr int kDigestBytes = 32;
// A hand-edited settings file must not make a login run for hours.
constexpr int kMaxIterations = 10000000;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
};

bool parse(const QString& stored, Parsed& out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Base64 has no '$', so a well-formed value splits into exactly four parts; an empty one gives
    // a single part and fails.
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    if (!ok || out.iterations < 1 || out.iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto digest = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !digest || salt.decoded.isEmpty() || digest.decoded.size() != kDigestBytes)
        return false;
    out.salt = salt.decoded;
    out.digest = digest.decoded;
    return true;
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kDigestBytes);
}

bool equalConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // No early exit: a differing byte, say 0x41 against 0x43, leaves bit 0x02 set in diff to the
    // end.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}
}

QString make(const QString& password, int iterations)
{
    if (password.isEmpty())
        return {};
    iterations = qBound(1, iterations, kMaxIterations);
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray digest = derive(password, salt, iterations);
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(digest.toBase64());
}

bool verify(const QString& password, const QString& stored)
{
    Parsed p;
    // An empty stored value fails here even for an empty password, so a caller handles "no
    // password" before this.
    if (!parse(stored, p))
        return false;
    // Uses the count and salt from the stored value, so older values still match after the default
    // count changes.
    return equalConstantTime(derive(password, p.salt, p.iterations), p.digest);
}

int iterationsOf(const QString& stored)
{
    Parsed p;
    return parse(stored, p) ? p.iterations : 0;
}

} // namespace PasswordHash
