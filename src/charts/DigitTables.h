#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QColor>
#include <QString>
#include <QStringList>

class HistoryStore;

// The tables that the digit statistics windows show, counted from the held
// draws. They take the positions of the game only (the history's rules): a
// shorter game holds 0 beyond its last position, a digit that was never drawn.
// Arrays keep room for seven positions; those beyond the game stay empty.
namespace Chart {

constexpr int kTablePositions = 7;

// The number of positions the held history's game has, 1..7.
int gamePositions(const HistoryStore& history);

// Ten colours that tell lines and slices apart, for index 0..9 (the lines of
// positions 1..7, the slices of digits 0..9).
QColor seriesColour(int index);

// The digit of every held draw at each position: lines[p - 1][r - 1] is the
// digit at position p of draw r, oldest draw first.
std::array<std::vector<int>, kTablePositions> digitLines(const HistoryStore& history);

// How many held draws have each digit at each position: counts[p - 1][d].
// A value outside 0..9 counts nowhere.
using DigitCounts = std::array<std::array<int, 10>, kTablePositions>;
DigitCounts digitCounts(const HistoryStore& history);

// The spread of the drawn digits per position, about the sample mean and
// about the ideal mean (4.5; for the special number where the game has one,
// half `specialMax`, its highest digit).
// rows[i][p - 1] in the order of sampleStatisticCaptions().
using SampleStatistics = std::array<std::array<double, kTablePositions>, 9>;
SampleStatistics sampleStatistics(const HistoryStore& history, int specialMax);
const QStringList& sampleStatisticCaptions();
// A value as the statistics grids show it: up to 15 significant digits.
QString statisticText(double value);

// A 10 by 10 table of counts indexed by two digits.
using DigitTable = std::array<std::array<int, 10>, 10>;
// A grid of texts, row by row.
using TextGrid = std::vector<QStringList>;

// Digits drawn together: table[a][b] (a >= b) counts, over the counted draws,
// the pairs of positions j < k whose larger digit is a and smaller b; n(n-1)/2
// pairs a draw of n positions. With `holding`, only the draws that hold that digit somewhere count.
DigitTable pairCounts(const HistoryStore& history, std::optional<int> holding = std::nullopt);
// The 11 by 11 grid of the pair table: digits down and across, the lower
// triangle with its diagonal filled, the rest empty.
TextGrid pairGrid(const DigitTable& pairs);

// Digits after digits: table[a][b] counts, over the draws t from lag + 2 on
// and s = t - 1 - lag, the 49 combinations of a position of s holding a and a
// position of t holding b (lag 0: the next draw; 1: the draw after that); n * n
// combinations a draw of n positions.
DigitTable followCounts(const HistoryStore& history, int lag);
// The 21 by 11 grid: the table, a blank row, then the table rows of the digits
// of draw drawCount - lag (one per position) and their sum. Without such a
// draw the per-position rows stay empty and the sum is 0.
TextGrid followGrid(const HistoryStore& history, const DigitTable& follow, int lag);

} // namespace Chart
