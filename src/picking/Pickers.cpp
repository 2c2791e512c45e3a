/*
 * Picks digits automatically, by how often they came out or by how long they have been missing. A
 * run command asks for its number, reads the history and changes the model only through its pick
 * operations, so the usual signals and drawing rules apply. For frequency, frequencyOrder ranks
 * the ten digits and pickInOrder takes the first that qualify; for omission, pickByOmission tests
 * each digit against a bound. Picks already made are kept, and a cancelled number question leaves
 * the model untouched.
 */
#include "Pickers.h"

#include <algorithm>
#include <array>

#include "PickHistory.h"
#include "PickModel.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RangeQuestion.h"

namespace Pickers {

// A missing answer and one that is not a number give the same empty result, so callers cannot tell
// them apart.
std::optional<int> inputInt16(const std::optional<QString>& answer)
{
    if (!answer || !Numbers::isNumber(*answer))
        return std::nullopt;
    return Numbers::roundToInt16(answer->trimmed().toDouble());
}

QVector<int> frequencyOrder(const PickHistory& history, int position, bool high,
                            const PeriodChoice& choice)
{
    // Holds percentages in one mode and plain counts in the others; the values are only compared
    // with each other, so the unit does not matter.
    std::array<double, 10> value{};
    if (choice.mode == PeriodChoice::AllDraws) {
        for (int d = 0; d <= 9; ++d)
            value[d] = history.probability(position, d);
    } else {
        const int n = history.drawCount();
        // 64-bit so that a huge count or period never wraps around.
        const long long after = static_cast<long long>(n) - choice.latest;
        for (int row = 1; row <= n; ++row) {
            bool counted;
            if (choice.mode == PeriodChoice::PeriodRange) {
                const long long per = history.period(row);
                counted = per >= choice.first && per <= choice.last;
            } else {
                counted = row > after;
            }
            if (!counted)
                continue;
            const int d = history.digit(row, position);
            // A draw without this position gives -1, which must not be used as an index.
            if (d >= 0 && d <= 9)
                value[d] += 1;
        }
    }
    QVector<int> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The stable sort leaves equal digits in ascending order in both directions: if 4 and 7 tie, 4
    // comes first. When no draw counted, all values are 0 and the order stays 0..9.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return high ? value[a] > value[b] : value[a] < value[b];
    });
    return order;
}

bool specialTestApplies(const GameRules& rules, int position)
{
    if (position < 5)
        return false;
    // With a special number and seven positions, this holds for position 7 but not for 5 or 6.
    // Without a special number it holds for 5..7, where pickInOrder's top of 9 then limits
    // nothing.
    return !(rules.specialExists && rules.positionCount != position);
}

int pickInOrder(PickModel& model, int position, const QVector<int>& order, int count,
                bool specialTest)
{
    int added = 0;
    // Without a special number no position has a special range: the one chosen
    // before the special number was dropped limits nothing.
    const int specialTop = model.rules().specialExists ? model.rules().specialMax : 9;
    for (int d : order) {
        if (added >= count)
            break;
        if ((specialTest && d > specialTop) || !model.drawable(position, d))
            continue;
        // Needed because clisksel toggles and would unpick the digit. Skipped digits do not use up
        // the count: for order 7, 2, 5 and a count of 2 with 7 already picked, 2 and 5 are added.
        if (model.pickFlag(position, d))
            continue;
        model.clisksel(position, d);
        ++added;
    }
    return added;
}

QString frequencyPrompt(bool high)
{
    return high ? QStringLiteral("请在下面填写需要选择的历史号码中高频（出现概率比较大）的号码的个数，软件将从高到底自动检索相应个数的号码并选号")
                : QStringLiteral("请在下面填写需要选择的历史号码中低频（出现概率比较小）的号码的个数，软件将从低到高自动检索相应个数的号码并选号");
}

QString frequencyTitle(bool high)
{
    return high ? QStringLiteral("高频选号") : QStringLiteral("低频选号");
}

// Position 0 stands for all positions in play and gives the largest number found among them; a
// position that can draw fewer digits simply runs out in pickInOrder.
int mostDigits(const GameRules& rules, int position)
{
    const int last = qBound(1, rules.positionCount, 7);
    int most = 0;
    for (int p = position == 0 ? 1 : position; p <= (position == 0 ? last : position); ++p) {
        int drawn = 0;
        for (int d = 0; d <= 9; ++d)
            drawn += rules.drawable(p, d) ? 1 : 0;
        most = std::max(most, drawn);
    }
    // At least 1, so that the upper limit of the question never falls below its lower limit of 1.
    return std::max(most, 1);
}

void runFrequencyCommand(PickModel& model, const PickHistory& history, int position, bool high,
                         const std::function<PeriodChoice()>& choosePeriod)
{
    const std::optional<int> count = RangeQuestion::ask(frequencyPrompt(high), frequencyTitle(high), QStringLiteral("2"),
                                                        1, mostDigits(model.rules(), position));
    if (!count)
        return;
    // Asked once, after the count, and then used for each position, so all of them are ranked over
    // the same draws.
    const PeriodChoice choice = choosePeriod ? choosePeriod() : PeriodChoice{};

    if (position >= 1 && position <= 7) {
        pickInOrder(model, position, frequencyOrder(history, position, high, choice), *count,
                    specialTestApplies(model.rules(), position));
        return;
    }
    const int last = qBound(1, model.rules().positionCount, 7);
    for (int p = 1; p <= last; ++p)
        pickInOrder(model, p, frequencyOrder(history, p, high, choice), *count, false);
}

void pickByOmission(PickModel& model, const PickHistory& history, bool high, int bound,
                    const std::function<bool(int position, int digit)>& enabled)
{
    // With no draws there are no omission counts to compare.
    if (history.drawCount() < 1)
        return;
    const int n = qBound(1, model.rules().positionCount, 7);
    for (int p = 1; p <= n; ++p) {
        for (int d = 0; d <= 9; ++d) {
            const int count = history.omission(d, p);
            // Both bounds are inclusive: 6 takes counts of 6 and up in the high case, 3 takes
            // counts of 3 and below in the low case.
            const bool qualifies = high ? count >= bound : count <= bound;
            if (!qualifies || model.pickFlag(p, d))
                continue;
            // An empty function filters nothing; digits the game cannot draw are still refused by
            // the model.
            if (enabled && !enabled(p, d))
                continue;
            model.cliskselAdd(p, d);
        }
    }
}

void runOmissionCommand(PickModel& model, const PickHistory& history, bool high,
                        const std::function<bool(int position, int digit)>& enabled)
{
    const QString prompt = high
        ? QStringLiteral("请在下面填写需要选择的遗漏次数高于的条件（比如填“6”将选择遗漏次数大于或等于“6”的号码），软件将自动检索相应号码并选号")
        : QStringLiteral("请在下面填写需要选择的遗漏次数低于的条件（比如填“3”将选择遗漏次数小于或等于“3”的号码），软件将自动检索相应号码并选号");
    const QString title = high ? QStringLiteral("高次遗漏选号") : QStringLiteral("低次遗漏选号");
    // Zero is a legal bound; an empty result means there is nothing to apply.
    const std::optional<int> bound =
        RangeQuestion::ask(prompt, title, high ? QStringLiteral("6") : QStringLiteral("3"), 0, kMostOmission);
    if (bound)
        pickByOmission(model, history, high, *bound, enabled);
}

} // namespace Pickers
