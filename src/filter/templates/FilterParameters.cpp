/*
 * Defines the columns of a filter setting and ties each to the name of its box and, where it has
 * one, to its condition. Two lists are built on first use: the saved columns, which CanshuTable
 * stores, and the integrated ones. writeOrder() regroups both by kind, find() looks a name up in
 * both, and writtenInMode() tells which kinds go with the range mode or the list mode. flagOf(),
 * tickOf() and textOf() turn stored values into optionals, where nothing means that the value is
 * null or has no such reading.
 */
#include "FilterParameters.h"

#include <cmath>
#include <initializer_list>

#include "MobanTable.h"

namespace FilterParameters {
namespace {

using Id = ConditionId;

// The conditions in the order their range columns are saved; the parity ticks
// follow the seventh position, and the last six conditions come after them.
constexpr Id kRangeOrderBeforeTicks[] = {
    Id::DigitSum,        Id::SumUnitsDigit,   Id::BigCount,        Id::OddCount,     Id::RepeatPairs,
    Id::AscendingRuns,   Id::DescendingRuns,  Id::RepeatsOfLatest, Id::DigitsOfLatest, Id::OddSum,
    Id::EvenSum,         Id::BigSum,          Id::SmallSum,        Id::OmissionSum,  Id::Remainder0Count,
    Id::Remainder1Count, Id::Remainder2Count, Id::AcValue,         Id::DistinctDigits, Id::Position1,
    Id::Position2,       Id::Position3,       Id::Position4,       Id::Position5,    Id::Position6,
    Id::Position7,
};
constexpr Id kRangeOrderAfterTicks[] = {
    Id::SameDigitCount, Id::OmissionAmplitude, Id::Amplitude, Id::ParityAsLatest, Id::SizeAsLatest, Id::TrendAsLatest,
};
// The conditions in the order their value lists are saved.
constexpr Id kListOrder[] = {
    Id::DigitSum,        Id::SumUnitsDigit,   Id::BigCount,       Id::OddCount,       Id::RepeatPairs,
    Id::AscendingRuns,   Id::DescendingRuns,  Id::Position1,      Id::Position2,      Id::Position3,
    Id::Position4,       Id::Position5,       Id::Position6,      Id::Position7,      Id::OddSum,
    Id::EvenSum,         Id::BigSum,          Id::SmallSum,       Id::OmissionSum,    Id::Remainder0Count,
    Id::Remainder1Count, Id::Remainder2Count, Id::DistinctDigits, Id::AcValue,        Id::RepeatsOfLatest,
    Id::DigitsOfLatest,  Id::SameDigitCount,  Id::OmissionAmplitude, Id::Amplitude,   Id::ParityAsLatest,
    Id::SizeAsLatest,    Id::TrendAsLatest,
};
// The asserts compare sizes only, 26 + 6 and 32 entries against kCount. A condition entered twice
// in place of another would still compile, so check by hand that each stands once in the two range
// arrays together and once in kListOrder.
static_assert(std::size(kRangeOrderBeforeTicks) + std::size(kRangeOrderAfterTicks) == ConditionRegistry::kCount);
static_assert(std::size(kListOrder) == ConditionRegistry::kCount);

// Gives 113 columns: 1 mode, 52 range bounds, 14 parity ticks, 12 more range bounds, 32 lists and
// 2 tolerances. CanshuTable creates and fills its table in this order.
std::vector<Column> makeSavedColumns()
{
    std::vector<Column> c;
    c.push_back({QStringLiteral("opt36"), Set::Mode, QStringLiteral("Option36")});
    auto addRange = [&c](Id id) {
        const ConditionDescriptor& d = ConditionRegistry::descriptor(id);
        c.push_back({d.savedLow, Set::Range, d.lowBoxName(), {}, id});
        c.push_back({d.savedHigh, Set::Range, d.highBoxName(), {}, id});
    };
    for (Id id : kRangeOrderBeforeTicks)
        addRange(id);
    // Position p: "奇" is Check2(2p+2), "偶" is Check2(2p+3).
    for (int p = 1; p <= 7; ++p) {
        // The arithmetic needs Position1 to Position7 to be consecutive in ConditionId. For p = 3
        // it gives Position3, with 3j on Check2(8) and 3o on Check2(9).
        const Id id = Id(int(Id::Position1) + p - 1);
        c.push_back({QStringLiteral("%1j").arg(p), Set::ParityTick, QStringLiteral("Check2(%1)").arg(2 * p + 2), {}, id});
        c.push_back({QStringLiteral("%1o").arg(p), Set::ParityTick, QStringLiteral("Check2(%1)").arg(2 * p + 3), {}, id});
    }
    for (Id id : kRangeOrderAfterTicks)
        addRange(id);
    for (Id id : kListOrder) {
        const ConditionDescriptor& d = ConditionRegistry::descriptor(id);
        c.push_back({d.savedList, Set::List, d.listBoxName(), {}, id});
    }
    c.push_back({QStringLiteral("RCperct"), Set::Tolerance, QStringLiteral("TxtRc(1)")});
    c.push_back({QStringLiteral("RCcount"), Set::Tolerance, QStringLiteral("TxtRc(0)")});
    return c;
}

std::vector<Column> makeIntegratedColumns()
{
    std::vector<Column> c;
    // The number in chk and Check1 is the condition's index in the registry, so reordering the
    // registry changes which condition a chk column stands for.
    for (int i = 0; i < ConditionRegistry::kCount; ++i)
        c.push_back({QStringLiteral("chk%1").arg(i), Set::IntegratedTick, QStringLiteral("Check1(%1)").arg(i), {},
                     ConditionRegistry::idAt(i)});
    // A switch names two option boxes, where the other columns of this list name one.
    c.push_back({QStringLiteral("ljh"), Set::Switch, QStringLiteral("Option37(0)"), QStringLiteral("Option37(1)")});
    c.push_back({QStringLiteral("baoliu"), Set::Switch, QStringLiteral("Option1(0)"), QStringLiteral("Option1(1)")});
    // Whether the tolerance count applies: a tick box like the conditions' ticks.
    c.push_back({QStringLiteral("RCchk"), Set::IntegratedTick, QStringLiteral("Check3")});
    for (int p = 1; p <= 7; ++p)
        c.push_back({QStringLiteral("ChkBt%1").arg(p), Set::PositionTick, QStringLiteral("ChkBt(%1)").arg(p)});
    return c;
}

} // namespace

const std::vector<Column>& savedColumns()
{
    // find() hands out pointers into this vector, so it must not change once built.
    static const std::vector<Column> columns = makeSavedColumns();
    return columns;
}

const std::vector<Column>& integratedColumns()
{
    static const std::vector<Column> columns = makeIntegratedColumns();
    return columns;
}

const std::vector<Column>& writeOrder()
{
    static const std::vector<Column> order = [] {
        std::vector<Column> o;
        // Each call walks both lists and appends the columns of the given kinds. The order of the
        // calls ranks the kinds, while the list order holds within a call. A kind named in no call
        // would be missing from the result.
        auto take = [&o](std::initializer_list<Set> sets) {
            for (const auto* list : {&integratedColumns(), &savedColumns()})
                for (const Column& c : *list)
                    for (Set s : sets)
                        if (c.set == s)
                            o.push_back(c);
        };
        take({Set::Switch});
        take({Set::Mode});
        // Both kinds go in one call so that the ticks stay between the first 52 range columns and
        // the last 12; two calls would move them behind all 64.
        take({Set::Range, Set::ParityTick});
        take({Set::List});
        take({Set::Tolerance});
        take({Set::IntegratedTick, Set::PositionTick});
        return o;
    }();
    return order;
}

const Column* find(const QString& name)
{
    // The saved columns are searched first and would win if a name stood in both lists.
    for (const auto* list : {&savedColumns(), &integratedColumns()})
        for (const Column& c : *list)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
    return nullptr;
}

// Numbers count as true unless they are zero: "-1" gives true and "0.0" gives false, while an
// empty text or a word other than true and false gives nothing.
std::optional<bool> flagOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || std::isnan(number))
        return std::nullopt;
    return number != 0;
}

std::optional<bool> tickOf(const QVariant& value, bool negated)
{
    // A bool is first turned into -1 or 0, so with `negated` a true becomes -1, then 1, and reads
    // as ticked.
    const std::optional<int> n =
        value.typeId() == QMetaType::Bool ? std::optional<int>(value.toBool() ? -1 : 0) : MobanTable::codeOf(value);
    if (!n)
        return std::nullopt;
    const int state = negated ? -*n : *n;
    // Only 0 and 1 count once the sign is settled; a code such as 2 gives nothing and is not taken
    // as ticked.
    if (state == 0 || state == 1)
        return state == 1;
    return std::nullopt;
}

std::optional<QString> textOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

bool writtenInMode(const Column& column, bool listMode)
{
    switch (column.set) {
    case Set::Range:
    case Set::ParityTick:
        return !listMode;
    case Set::List:
        return listMode;
    // The mode, the tolerances, the switches and the other ticks are written in both modes, and so
    // is any new kind that gets no case of its own here.
    default:
        return true;
    }
}

} // namespace FilterParameters
