#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "history/GameRules.h"
#include "prize/PrizeRules.h"

// The rows the prize check reads. The candidate engine adapts its table to this;
// `CandidateRows` below holds plain rows for tests and small lists.
class PrizeCandidates {
public:
    virtual ~PrizeCandidates() = default;
    virtual std::size_t rowCount() const = 0;
    virtual qint64 idx(std::size_t row) const = 0;
    // Digit at position 1..7; -1 when the row holds no digit there.
    virtual int digit(std::size_t row, int position) const = 0;
    // True when a filter removed the row (`unslt`).
    virtual bool removed(std::size_t row) const = 0;
    // The removal reason (`Fliter`).
    virtual QString reason(std::size_t row) const = 0;
};

struct CandidateRow {
    qint64 idx = 0;
    std::array<int, 7> digits{-1, -1, -1, -1, -1, -1, -1}; // positions 1..7, -1 = empty
    bool removed = false;
    QString reason;
};

class CandidateRows : public PrizeCandidates {
public:
    std::vector<CandidateRow> rows;

    // Appends a row numbered after the last one from a digit text such as "12345".
    CandidateRow& add(const QString& digitText, bool removed = false, const QString& reason = {});

    std::size_t rowCount() const override { return rows.size(); }
    qint64 idx(std::size_t row) const override { return rows[row].idx; }
    int digit(std::size_t row, int position) const override;
    bool removed(std::size_t row) const override { return rows[row].removed; }
    QString reason(std::size_t row) const override { return rows[row].reason; }
};

// The latest draw held in memory: its period number and the digits of positions
// 1..7 (positions the game lacks hold whatever the history holds there, usually 0).
struct LatestDraw {
    qint64 period = 0;
    std::array<int, 7> digits{};
};

// The outcome of matching one candidate against the latest draw.
struct PrizeMatch {
    int run = 0;     // `jiben`: longest run of consecutive matching (basic) positions
    int special = -1; // `tebie`: 1 matched, 0 not; -1 (empty) in games without a special number
};

namespace PrizeMatching {
// True when the check matches and lists a game of this kind and size: with a
// special number 5 to 7 positions, without one 3 to 7.
bool sizeSupported(const GameRules& game);
// `digits` are positions 1..n (-1 = empty). An empty digit neither matches nor
// breaks a run, as the statements the check was first written as behaved.
PrizeMatch match(const int* digits, const LatestDraw& draw, int positionCount, bool special);
// The level won (1..10), or 0. Both tests are equalities; the lowest level whose
// rule fits wins; a level with an empty name awards nothing.
int level(const PrizeMatch& m, const PrizeRules& rules, bool special);
}

// Cost, income and profit in yuan; 64-bit, since ten million rows at seven-digit
// amounts far exceed 32 bits.
struct PrizeTotals {
    qint64 betCount = 0;
    qint64 betCost = 0;
    qint64 prizeIncome = 0;
    qint64 profit() const { return prizeIncome - betCost; }

    static constexpr qint64 PricePerBet = 2;
    // From the number of kept rows and the kept winners per level (index 1..10).
    static PrizeTotals fromCounts(qint64 keptRows, const std::array<qint64, 11>& keptPerLevel,
                                  const std::array<qint64, 11>& amountPerLevel);
};

// One row of the win-count grid: a listed level with its counts by name.
struct WinCountRow {
    int level = 0;
    QString name;
    qint64 kept = 0;
    qint64 removed = 0;
};

struct PrizeCheckResult {
    bool drawHeld = false;
    bool matched = false; // the game size is one the check matches and lists
    bool special = false;
    int positionCount = 0;

    // Per candidate row, in table order.
    std::vector<std::int8_t> jiben; // longest run of matching (basic) positions
    std::vector<std::int8_t> tebie; // 1 special matched, 0 not, -1 empty
    std::vector<std::int8_t> level;   // 0 = no level

    // Names and amounts of levels 1..10 as the check used them.
    std::array<QString, 11> levelName;
    std::array<qint64, 11> levelMoney{};

    // Rows of the two lists in table order; empty when the size is not matched.
    std::vector<std::uint32_t> keptRows;
    std::vector<std::uint32_t> removedRows;

    std::array<qint64, 11> keptPerLevel{};
    std::array<qint64, 11> removedPerLevel{};
    std::vector<WinCountRow> winRows;   // listed levels in level order
    std::array<qint64, 11> winCount{};  // WinCount(k): kept winners of the level's name, 0 when not listed
    PrizeTotals totals;

    QString jiang(std::size_t row) const; // empty when no level
    std::optional<qint64> jing(std::size_t row) const;
};

namespace PrizeCheck {
// The message shown when there is no latest draw to check against.
QString noDrawMessage();
QString noSizeMessage();
QString messageTitle();

// Matches every row (kept and removed alike) with the given rules, builds the two
// lists, counts the winners by level name and totals the money. With no draw it
// marks no level; the lists and the cost still come from the rows.
PrizeCheckResult check(const PrizeCandidates& rows, const std::optional<LatestDraw>& draw,
                       const GameRules& game, const PrizeRules& rules);

// The whole check as the window runs it: reads the rules of the game's kind from
// the user's settings into `rules`, checks, and tells the person when there is no
// draw or the game size cannot be checked.
PrizeCheckResult run(const QString& userName, const PrizeCandidates& rows,
                     const std::optional<LatestDraw>& draw, const GameRules& game,
                     PrizeRules& rules = PrizeRules::shared());

// Which levels the win-count grid lists: a non-empty name that differs from the
// name of the level before it.
bool levelListed(const std::array<QString, 11>& names, int level);
}
