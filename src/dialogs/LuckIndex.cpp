/*
 * Turns the days between two dates into three sine curves with periods of 23, 28 and 33 days, and
 * adds them up by weight for each of kDays days. The index and rating come from the first day
 * alone, as 400 less its weighted sum, so low curve values rate high. weightsOf supplies the
 * weights that compute expects, and parseDate can supply its dates.
 */
#include "LuckIndex.h"

#include <cmath>

#include <QRegularExpression>

namespace LuckIndex {

namespace {
// The constant the curves have always been drawn with; changing it moves the values.
constexpr double kPi = 3.1415926;

// Half to even, as whole numbers were always rounded.
int16_t roundHalfEven(double v)
{
    // nearbyint follows the current floating-point rounding mode; half to even is the default one,
    // giving 2 for 2.5 and 4 for 3.5.
    return int16_t(std::nearbyint(v));
}
}

Weights weightsOf(int personalityType)
{
    // Each set adds up to 4, so three curves of 0 to 100 give a sum of 0 to 400, the span that the
    // index and the rating bands are built on.
    switch (personalityType) {
    case 1: return {1, 2, 1};
    case 2: return {1, 1, 2};
    case 3: return {2, 1, 1};
    case 4: {
        const float third = 4.0f / 3.0f;
        return {third, third, third};
    }
    default: return {};
    }
}

QString typeCaption(int personalityType)
{
    switch (personalityType) {
    case 1: return QStringLiteral("冲动型");
    case 2: return QStringLiteral("理智型");
    case 3: return QStringLiteral("情绪型");
    case 4: return QStringLiteral("普通型");
    default: return {};
    }
}

double cycleValue(int phase, int period)
{
    // The curve starts at 50 and falls first: with a period of 28, phase 7 gives about 0, phase 14
    // about 50 and phase 21 about 100.
    return 50.0 - 50.0 * std::sin(2.0 * kPi * double(phase) / double(period));
}

QString ratingOf(float remaining)
{
    // Each band includes its lower bound and excludes its upper one, so 80 is already in the
    // second; 400 falls through to the last text.
    if (remaining >= 0 && remaining < 80)
        return QStringLiteral("很低");
    if (remaining >= 80 && remaining < 160)
        return QStringLiteral("较低");
    if (remaining >= 160 && remaining < 240)
        return QStringLiteral("一般");
    if (remaining >= 240 && remaining < 320)
        return QStringLiteral("较高");
    if (remaining >= 320 && remaining < 400)
        return QStringLiteral("很好");
    return QStringLiteral("千载难逢");
}

std::optional<Chart> compute(const QDate& birth, const QDate& chosen, const Weights& weights)
{
    const qint64 lived = birth.daysTo(chosen);
    // A chosen day before the birth date has no result; the birth date itself counts as day 0.
    if (lived < 0)
        return std::nullopt;
    Chart c;
    c.daysLived = int(lived);
    // After 10000 days the rests are 18, 4 and 1; day i of the chart adds i and wraps, so the
    // 23-day curve is back at phase 0 on day 5.
    c.rest23 = int(lived % 23);
    c.rest28 = int(lived % 28);
    c.rest33 = int(lived % 33);
    for (int i = 0; i < kDays; ++i) {
        const size_t k = size_t(i);
        c.phase28[k] = int16_t((i + c.rest28) % 28);
        // Only this curve is rounded to whole numbers, and the rounded value is what enters the
        // weighted sum.
        c.value28[k] = roundHalfEven(cycleValue(c.phase28[k], 28));
        c.phase23[k] = int16_t((i + c.rest23) % 23);
        c.value23[k] = float(cycleValue(c.phase23[k], 23));
        c.phase33[k] = int16_t((i + c.rest33) % 33);
        c.value33[k] = float(cycleValue(c.phase33[k], 33));
        // The weighted sum is worked out at full precision and only then kept as a
        // single: equal weights of 4/3 on three values of 50 give exactly 200.
        c.fortune[k] = float(double(weights.cycle28) * c.value28[k] + double(weights.cycle23) * c.value23[k]
                             + double(weights.cycle33) * c.value33[k]);
    }
    c.index = int32_t(std::floor((400.0 - double(c.fortune[0])) * 1000.0));
    c.rating = ratingOf(float(400.0 - double(c.fortune[0])));
    return c;
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QDate> parseDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{2}|\\d{4})\\s*[-/.]\\s*(\\d{1,2})\\s*[-/.]\\s*(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(1).toInt();
    // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930.
    if (m.captured(1).size() == 2)
        year += year < 30 ? 2000 : 1900;
    const QDate d(year, m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks only the digit counts; a date such as 2023-02-30 is turned down here.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace LuckIndex
