#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QVector>

#include "history/GameRules.h"

class PickModel;
class PickHistory;

// Over which draws the frequency pickers count.
struct PeriodChoice {
    enum Mode { AllDraws, PeriodRange, LatestDraws };
    Mode mode = AllDraws;
    qint32 first = 0;  // first period of the range, inclusive
    qint32 last = 0;   // last period of the range, inclusive
    qint32 latest = 0; // number of latest draws
};

namespace Pickers {

// An answer of an input box as a 16-bit whole number (blanks around it ignored,
// halves to even); empty for Cancel, text that is no number or a value out of range.
std::optional<int> inputInt16(const std::optional<QString>& answer);

// The ten digits of a position in the order a frequency picker walks them:
// most frequent first (high) or least frequent first. Equal frequencies keep
// ascending digit order.
QVector<int> frequencyOrder(const PickHistory& history, int position, bool high,
                            const PeriodChoice& choice);

// Picks up to `count` digits of `order` that are not picked at `position` yet,
// through the toggle. Digits the game cannot draw are passed over, and with
// `specialTest` so are digits above the special maximum. Returns the number of
// digits added.
int pickInOrder(PickModel& model, int position, const QVector<int>& order, int count,
                bool specialTest);

// The special-number test of the one-position frequency commands: positions 5..7
// pass over digits above SpecialMax unless the game has a special number at
// another position than this one.
bool specialTestApplies(const GameRules& rules, int position);

// The most digits a frequency command can pick at `position` (1..7, or 0 for
// every position of the game, where it is the most of any position): the digits
// the game draws there, and the range its count question takes.
int mostDigits(const GameRules& rules, int position);

// One frequency command: `position` 1..7, or 0 for every position of the game.
// Asks for the count (1 to mostDigits(); no count ends the command), lets
// `choosePeriod` choose the draws (the period-range dialog), then picks.
void runFrequencyCommand(PickModel& model, const PickHistory& history, int position, bool high,
                         const std::function<PeriodChoice()>& choosePeriod);

// Picks every digit of positions 1..positionCount whose omission count is at least
// (high) or at most (low) `bound`, skipping digits that `enabled` refuses. Uses
// the pick-if-not-picked operation. With no draw held there is no count to compare
// and nothing is picked.
void pickByOmission(PickModel& model, const PickHistory& history, bool high, int bound,
                    const std::function<bool(int position, int digit)>& enabled);

// The omission menu commands: ask for the bound (no bound ends the command), then pick.
void runOmissionCommand(PickModel& model, const PickHistory& history, bool high,
                        const std::function<bool(int position, int digit)>& enabled);

// A frequency step of a selection template picks up to ten digits a position
// (fewer where the game draws fewer when it runs).
inline constexpr int kMostDigits = 10;
// An omission count never exceeds the draws held, at most 4096.
inline constexpr int kMostOmission = 4096;

// Prompt texts of the frequency commands.
QString frequencyPrompt(bool high);
QString frequencyTitle(bool high);

} // namespace Pickers
