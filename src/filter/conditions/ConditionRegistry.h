#pragma once

#include <array>
#include <optional>

#include <QList>
#include <QString>

#include "ConditionContext.h"
#include "candidates/CandidateTable.h"
#include "candidates/ValueBlock.h"

// The 32 parameter conditions of the filter window. The number is the index of
// the condition's integrated-filter tick box `Check1(i)`, and the order in which
// the integrated filter runs them.
enum class ConditionId : int {
    DigitSum = 0,           // 各位数和
    BigCount = 1,           // 大数个数
    OddCount = 2,           // 奇数个数
    RepeatPairs = 3,        // 连同号个数
    AscendingRuns = 4,      // 连顺号个数
    DescendingRuns = 5,     // 逆顺号个数
    Position1 = 6,          // 第1位 .. 第7位 (Position1 + p - 1)
    Position2, Position3, Position4, Position5, Position6,
    Position7 = 12,
    OddSum = 13,            // 奇数和
    EvenSum = 14,           // 偶数和
    BigSum = 15,            // 大数和
    SmallSum = 16,          // 小数和
    OmissionSum = 17,       // 遗漏和
    Remainder0Count = 18,   // 除3余0个数
    Remainder1Count = 19,   // 除3余1个数
    Remainder2Count = 20,   // 除3余2个数
    DistinctDigits = 21,    // 数字个数
    AcValue = 22,           // 复杂度AC值
    RepeatsOfLatest = 23,   // 重上期个数
    SameDigitCount = 24,    // 同号个数
    Amplitude = 25,         // 振幅极差
    ParityAsLatest = 26,    // 奇偶同上期
    SizeAsLatest = 27,      // 大小同上期
    TrendAsLatest = 28,     // 升降同上期
    OmissionAmplitude = 29, // 遗漏振幅
    SumUnitsDigit = 30,     // 各位和个位
    DigitsOfLatest = 31,    // 同上期数字个
};

// A condition's value rule: the values of every row of `table`, a block of rows at
// a time, or nothing with the reason in `why` when they cannot be computed for that
// table (a digit column it lacks, a game size outside 3..7, no draw held where one
// is needed).
using ValueRule = std::optional<BlockValues> (*)(const ConditionContext& ctx, const CandidateTable& table,
                                                 QString* why);

// One parameter condition: its controls in the filter window (by objectName), what
// suggests and titles its values, the columns it is saved under, and its value rule.
struct ConditionDescriptor {
    ConditionId id{};
    QString caption{};    // option button and tick-box tip; heads the reason text
    QString optionName{}; // the option button, e.g. "OptSh" or "OptW(2)"
    QString boxArray{};   // the box array, e.g. "txtSh"
    int lowBox = 0, highBox = 1, countBox = 2, listBox = 3; // indices into boxArray
    QString lowDefault = QStringLiteral("0");
    QString highDefault = QStringLiteral("9");
    QString countDefault = QStringLiteral("3");
    bool numberKeys = true;   // the boxes take digits, point and blank only
    int historyChooser = 0;   // index of its history-window chooser `Combo1(k)`
    QString gridTitle{};      // title of the value column after a run; empty: plain relisting
    bool keptTotalInCaption = false; // a run leaves the kept total in the window caption
    QString historyColumn{};  // the `fig` statistic that suggests its boxes
    QString savedLow{}, savedHigh{}, savedList{}; // `Canshu` / `moban` columns
    ValueRule makeValues = nullptr; // set by the condition's family

    int index() const { return int(id); }
    // A box's objectName, e.g. "txtSh(3)".
    QString boxName(int box) const { return QStringLiteral("%1(%2)").arg(boxArray).arg(box); }
    QString lowBoxName() const { return boxName(lowBox); }
    QString highBoxName() const { return boxName(highBox); }
    QString countBoxName() const { return boxName(countBox); }
    QString listBoxName() const { return boxName(listBox); }
};

// A family's value rules, bound to their conditions.
struct ConditionRule {
    ConditionId id;
    ValueRule makeValues;
};

namespace ConditionRegistry {
constexpr int kCount = 32;

const std::array<ConditionDescriptor, kCount>& all();
const ConditionDescriptor& descriptor(ConditionId id);
const ConditionDescriptor& at(int index);
inline ConditionId idAt(int index) { return ConditionId(index); }
// A condition can be run once its family gives it a value rule.
bool available(ConditionId id);
// Gives condition `id` the value rule `rule` (nullptr: none) and returns the one
// it had. For the tests of what the program does with a condition whose family
// is not there; the program itself never calls it.
ValueRule swapValueRule(ConditionId id, ValueRule rule);

// The order in which the suggestions are filled: 0, 30, 31, then 1 to 29.
const QList<ConditionId>& suggestionOrder();
// The condition served by history-window chooser `Combo1(k)`; empty for the
// chooser of all conditions (k = 20).
std::optional<ConditionId> forChooser(int chooserIndex);
constexpr int kChooserCount = 33;
constexpr int kAllConditionsChooser = 20;
} // namespace ConditionRegistry
