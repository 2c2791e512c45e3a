/*
 * Turns text into numbers, rounds them to integers and writes them back as short decimal text. The
 * functions share no state, and values that are not finite do not pass through: they become 0,
 * "0", false or an empty result.
 */
#include "Numbers.h"

#include <cmath>
#include <limits>

#include <QLocale>

namespace Numbers {

double leadingNumber(const QString& text)
{
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        // Blanks, tabs and line feeds only: a carriage return ends the number.
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            compact.append(c);
    }
    int i = 0;
    const int n = compact.size();
    QString num;
    if (i < n && (compact[i] == QLatin1Char('+') || compact[i] == QLatin1Char('-')))
        num.append(compact[i++]);
    bool digits = false;
    bool point = false;
    while (i < n) {
        const QChar c = compact[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
            num.append(c);
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            num.append(c);
        } else {
            break;
        }
        ++i;
    }
    if (!digits)
        return 0.0;
    // D marks an exponent as E does, so "1.5D3" reads 1500. The exponent is taken only if digits
    // follow: "12e" reads 12.
    if (i < n && (compact[i] == QLatin1Char('e') || compact[i] == QLatin1Char('E')
                  || compact[i] == QLatin1Char('d') || compact[i] == QLatin1Char('D'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (compact[j] == QLatin1Char('+') || compact[j] == QLatin1Char('-')))
            exp.append(compact[j++]);
        bool expDigits = false;
        while (j < n && compact[j].isDigit() && compact[j].unicode() < 128) {
            exp.append(compact[j++]);
            expDigits = true;
        }
        if (expDigits)
            num.append(exp);
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    // An exponent too large, as in "1e999", ends here and reads 0.
    if (!ok || !std::isfinite(v))
        return 0.0;
    return v;
}

bool isNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}

// 2.5 gives 2 and 3.5 gives 4. From 9.2e18 on, a little below the type's limit, the result is the
// limit itself, because casting a double out of range is undefined.
long long roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double r = std::nearbyint(value); // default rounding mode is to nearest, ties to even
    if (r >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

std::optional<int> roundToInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value);
    // Checked after rounding: 32767.4 fits as 32767, while 32767.5 rounds to 32768 and is refused.
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return static_cast<int>(r);
}

QString format(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0)
        return QStringLiteral("0");
    // Shortest round-trip form, then cut to 15 significant digits when longer.
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    QString digitsOnly = s;
    digitsOnly.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    const int ePos = digitsOnly.indexOf(QLatin1Char('e'));
    if (ePos >= 0)
        digitsOnly.truncate(ePos);
    // Leading zeros are not significant: "-0.00123" counts 3 digits.
    while (digitsOnly.startsWith(QLatin1Char('0')))
        digitsOnly.remove(0, 1);
    // 0.1 + 0.2 has 17 digits in its shortest form and becomes "0.3" here.
    if (digitsOnly.size() > 15)
        s = QString::number(value, 'g', 15);
    // Plain notation for the ranges people see (no exponent below 1e15).
    if (s.contains(QLatin1Char('e')) && std::fabs(value) < 1e15 && std::fabs(value) >= 1e-5) {
        s = QString::number(value, 'f', 15);
        // keep 15 significant digits at most
        int sig = 0;
        int cut = s.size();
        bool started = false;
        for (int i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            if (!c.isDigit())
                continue;
            if (c != QLatin1Char('0'))
                started = true;
            // Counting starts at the first digit other than 0. Below 1e15 the whole part has at
            // most 15 digits, so the cut cannot fall inside it.
            if (started && ++sig == 15) {
                cut = i + 1;
                break;
            }
        }
        s.truncate(cut);
        // Zeros are dropped only behind a point, since those of a whole number count. 0.00001
        // arrives as "0.000010000000000" and leaves as "0.00001".
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    return s;
}

} // namespace Numbers
