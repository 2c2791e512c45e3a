#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QDate>
#include <QString>

// The daily luck index: three sine cycles of 23, 28 and 33 days counted from the
// birth date, weighted by the buyer's personality type into one value a day for
// the chosen day and the 360 days after it.
namespace LuckIndex {

inline constexpr int kDays = 361;

// Weights of the 28-, 23- and 33-day cycles.
struct Weights {
    float cycle28 = 0;
    float cycle23 = 0;
    float cycle33 = 0;
};

// The weights of a personality type 1..4 ("冲动型", "理智型", "情绪型", "普通型");
// every weight 0 for any other type.
Weights weightsOf(int personalityType);
// The caption of a type 1..4 (empty for others).
QString typeCaption(int personalityType);

struct Chart {
    int daysLived = 0; // chosen day minus birth date
    int rest23 = 0, rest28 = 0, rest33 = 0;
    std::array<int16_t, kDays> phase28{};
    std::array<int16_t, kDays> value28{};
    std::array<int16_t, kDays> phase23{};
    std::array<float, kDays> value23{};
    std::array<int16_t, kDays> phase33{};
    std::array<float, kDays> value33{};
    std::array<float, kDays> fortune{};
    int32_t index = 0; // the chosen day's index, 0 to 400000
    QString rating;
};

// The value of a cycle of `period` days at a phase: 0 at the top, 100 at the bottom.
double cycleValue(int phase, int period);
// The rating word of 400 minus the chosen day's fortune value.
QString ratingOf(float remaining);
// The chart from the birth date to the chosen day; empty when the chosen day lies
// before the birth date.
std::optional<Chart> compute(const QDate& birth, const QDate& chosen, const Weights& weights);

// Dates as the window writes them, and the forms it reads: yyyy-M-d, yyyy/M/d,
// yyyy.M.d and two-digit years (00 to 29 are 20xx, the others 19xx).
QString dateText(const QDate& date);
std::optional<QDate> parseDate(const QString& text);

} // namespace LuckIndex
