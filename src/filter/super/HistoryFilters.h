#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>

#include "candidates/CandidateTable.h"
#include "history/DrawStatistics.h"

// The history filters of the "超级过滤" frame: each removes the candidates that
// repeat something of the recent draws — their odd-even, big-small or rise-fall
// pattern, their set of digits, or k positions of one draw (k neighbouring
// positions, or any k), up to the whole number.
enum class HistoryFilterKind { OddEven, BigSmall, RiseFall, DigitSet, Same2, Same3, Same4, Same5, Same6, Same7 };

struct HistoryFilterInfo {
    HistoryFilterKind kind;
    const char* control; // objectName of its option button
    const char* caption; // the button's caption, which heads the reason
    int stepCode;        // its template step code
    int sameK;           // 2..7 for the same-k filters, 0 for the others
    // The count question's error messages offer Cancel (the same-k filters) or
    // only OK (the pattern filters).
    bool errorsOfferCancel;
};

// The draws held, oldest first: draws[i] is row i + 1 of the history (period in
// [0], digits of positions 1..7 in [1..7]).
using HeldDraws = std::vector<DrawDigits>;

struct HistoryFilterArgs {
    int positionCount = 7;
    // The number of recent draws to search, as typed or as a template step stores
    // it; 0 searches every draw. A null text holds nothing (a step without a count).
    QString count;
    // The same-k filters for 2 to 6: k neighbouring positions ("历史同号限连续")
    // instead of any k positions.
    bool consecutive = false;
    // The game, whose special number the big-small filter splits at its own
    // middle (its positions are positionCount's).
    GameRules rules;
};

struct HistoryFilterOutcome {
    bool applied = false; // false: nothing changed, `why` says why
    QString why;
    size_t removed = 0;   // rows that were kept and are removed now
    int searchedDraws = 0;
    // The same-k filters for 2 to 6 with a count: the row whose period bounds the
    // search (the main window's history grid shows it as its current cell) and that
    // period; 0 when the search has no such bound.
    int startRow = 0;
    int startPeriod = 0;
    // The digit-set filter compared the distinct sorted digits: the order-free
    // digit filters' sorted keys count as not made (their question is asked again).
    bool sortedKeysReplaced = false;
};

// The draws a count searches.
struct SearchedDraws {
    std::vector<int> rows; // rows 1..drawCount, newest first
    int startRow = 0;      // as in HistoryFilterOutcome
    int startPeriod = 0;
};

namespace HistoryFilters {

const std::array<HistoryFilterInfo, 10>& all();
const HistoryFilterInfo& info(HistoryFilterKind kind);
std::optional<HistoryFilterKind> ofStepCode(int stepCode);

// Whether the filter can work in a game of `positions` positions: a same-k filter
// for 2 to 6 needs k positions; the whole number (same 7) compares all the game has.
bool usable(HistoryFilterKind kind, int positions);

// What a history filter says when no draw is loaded.
QString noHistoryMessage();

// The count as a number: 0 when it holds nothing, empty when it is not a number.
std::optional<double> countValue(const QString& count);

// The latest N draws (the pattern and digit-set filters and the whole-number
// filter): every draw when the count is 0 or at least the number held, else the
// latest whole number of draws the count holds (none for a count below 1).
SearchedDraws latestDraws(double count, int drawCount);
// The same-k filters for 2 to 6: the draws whose period is at least the period of
// row drawCount - N + 1, N being the whole part of the count; a count of 0 searches
// every draw, a row below 1 is row 1, a row past the latest draw searches none.
SearchedDraws periodWindow(double count, const HeldDraws& draws);

// The reason a removed row gets: the caption, " 检索 ", the count as given, " 期".
QString reason(HistoryFilterKind kind, const QString& count);

// Runs one history filter on the table: takes the undo copy and removes the
// matching rows with the reason. The patterns are worked out from the digits at
// every run and are not kept in the table. A table that lacks one of the game's
// digit columns, a game size outside 3 to 7, a same-k filter for more positions
// than the game has, a count that is not a number or a history without draws
// changes nothing.
HistoryFilterOutcome apply(CandidateTable& table, HistoryFilterKind kind, const HeldDraws& draws,
                           const HistoryFilterArgs& args);

} // namespace HistoryFilters
