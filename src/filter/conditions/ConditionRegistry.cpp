/*
 * Builds one table of the 32 parameter conditions and answers every lookup on it. The fixed part
 * of an entry, such as captions, box indices and column names, is written out here, while its
 * value rule comes from the family functions named in ConditionFamilyList.inc. The table is put
 * together on the first lookup and then shared by all callers, who read it through const
 * references. swapValueRule is the one function here that changes it afterwards. Lookups go
 * straight to a slot by number, so an entry's place in the table must equal its ConditionId.
 */
#include "ConditionRegistry.h"

#include <utility>

#include <QtGlobal>

#include "ConditionFamilies.h"

using namespace Qt::StringLiterals;

namespace {

// Every family of value rules, as the build finds their files.
const std::vector<std::vector<ConditionRule> (*)()> kFamilies = {
#define ORVANE_CONDITION_FAMILY(rules) &rules,
#include "ConditionFamilyList.inc"
#undef ORVANE_CONDITION_FAMILY
};

// Works in three steps: the literal table fills each slot with makeValues still null, the families
// then write their rules into the slots their rules name, and a last pass checks that slot and id
// agree. A condition that no family names comes out with a null rule, which available() reports as
// false.
std::array<ConditionDescriptor, ConditionRegistry::kCount> makeDescriptors()
{
    // Fields left out of an entry take the defaults of ConditionDescriptor: boxes 0, 1, 2 and 3,
    // and the texts 0, 9 and 3. Where n conditions share one box array, the k-th of them, counted
    // from 0, has its low and high boxes at 2k and 2k+1, its list box at 2n+k and its count box at
    // 3n+k. Position3 has n = 7 and k = 2, which gives 4, 5, 16 and 23. The designated
    // initializers must follow the order in which the struct declares its fields.
    std::array<ConditionDescriptor, ConditionRegistry::kCount> all{{
    {.id = ConditionId::DigitSum, .caption = u"各位数和"_s, .optionName = u"OptSh"_s, .boxArray = u"txtSh"_s,
     .highDefault = u"99"_s, .countDefault = u"15"_s, .historyChooser = 0, .gridTitle = u"各位数和"_s,
     .historyColumn = u"Sumnum"_s, .savedLow = u"sh_1"_s, .savedHigh = u"sh_2"_s, .savedList = u"Sh"_s},
    {.id = ConditionId::BigCount, .caption = u"大数个数"_s, .optionName = u"OptDs"_s, .boxArray = u"txtDS"_s,
     .historyChooser = 1, .gridTitle = u"大数个数"_s,
     .historyColumn = u"Bignum"_s, .savedLow = u"ds_1"_s, .savedHigh = u"ds_2"_s, .savedList = u"DS"_s},
    {.id = ConditionId::OddCount, .caption = u"奇数个数"_s, .optionName = u"OptJs"_s, .boxArray = u"txtJs"_s,
     .historyChooser = 2, .gridTitle = u"奇数个数"_s,
     .historyColumn = u"Jnum"_s, .savedLow = u"js_1"_s, .savedHigh = u"js_2"_s, .savedList = u"Js"_s},
    {.id = ConditionId::RepeatPairs, .caption = u"连同号个数"_s, .optionName = u"OptLt"_s, .boxArray = u"txtLt"_s,
     .historyChooser = 3, .gridTitle = u"连同号个数"_s,
     .historyColumn = u"Seqnum"_s, .savedLow = u"lth_1"_s, .savedHigh = u"lth_2"_s, .savedList = u"Lt"_s},
    {.id = ConditionId::AscendingRuns, .caption = u"连顺号个数"_s, .optionName = u"OptLs"_s, .boxArray = u"txtLs"_s,
     .historyChooser = 4, .gridTitle = u"连顺号个数"_s,
     .historyColumn = u"Arrnum"_s, .savedLow = u"lsh_1"_s, .savedHigh = u"lsh_2"_s, .savedList = u"Ls"_s},
    {.id = ConditionId::DescendingRuns, .caption = u"逆顺号个数"_s, .optionName = u"OptNs"_s, .boxArray = u"txtNs"_s,
     .historyChooser = 5, .gridTitle = u"逆顺号个数"_s,
     .historyColumn = u"Farrnum"_s, .savedLow = u"nsh_1"_s, .savedHigh = u"nsh_2"_s, .savedList = u"Ns"_s},
    {.id = ConditionId::Position1, .caption = u"第1位"_s, .optionName = u"OptW(0)"_s, .boxArray = u"txtW"_s,
     .lowBox = 0, .highBox = 1, .countBox = 21, .listBox = 14, .historyChooser = 6,
     .historyColumn = u"fig1"_s, .savedLow = u"1z_1"_s, .savedHigh = u"1z_2"_s, .savedList = u"w1"_s},
    {.id = ConditionId::Position2, .caption = u"第2位"_s, .optionName = u"OptW(1)"_s, .boxArray = u"txtW"_s,
     .lowBox = 2, .highBox = 3, .countBox = 22, .listBox = 15, .historyChooser = 7,
     .historyColumn = u"fig2"_s, .savedLow = u"2z_1"_s, .savedHigh = u"2z_2"_s, .savedList = u"w2"_s},
    {.id = ConditionId::Position3, .caption = u"第3位"_s, .optionName = u"OptW(2)"_s, .boxArray = u"txtW"_s,
     .lowBox = 4, .highBox = 5, .countBox = 23, .listBox = 16, .historyChooser = 8,
     .historyColumn = u"fig3"_s, .savedLow = u"3z_1"_s, .savedHigh = u"3z_2"_s, .savedList = u"w3"_s},
    {.id = ConditionId::Position4, .caption = u"第4位"_s, .optionName = u"OptW(3)"_s, .boxArray = u"txtW"_s,
     .lowBox = 6, .highBox = 7, .countBox = 24, .listBox = 17, .historyChooser = 9,
     .historyColumn = u"fig4"_s, .savedLow = u"4z_1"_s, .savedHigh = u"4z_2"_s, .savedList = u"w4"_s},
    {.id = ConditionId::Position5, .caption = u"第5位"_s, .optionName = u"OptW(4)"_s, .boxArray = u"txtW"_s,
     .lowBox = 8, .highBox = 9, .countBox = 25, .listBox = 18, .historyChooser = 10,
     .historyColumn = u"fig5"_s, .savedLow = u"5z_1"_s, .savedHigh = u"5z_2"_s, .savedList = u"w5"_s},
    {.id = ConditionId::Position6, .caption = u"第6位"_s, .optionName = u"OptW(5)"_s, .boxArray = u"txtW"_s,
     .lowBox = 10, .highBox = 11, .countBox = 26, .listBox = 19, .historyChooser = 11,
     .historyColumn = u"fig6"_s, .savedLow = u"6z_1"_s, .savedHigh = u"6z_2"_s, .savedList = u"w6"_s},
    {.id = ConditionId::Position7, .caption = u"第7位"_s, .optionName = u"OptW(6)"_s, .boxArray = u"txtW"_s,
     .lowBox = 12, .highBox = 13, .countBox = 27, .listBox = 20, .historyChooser = 12,
     .historyColumn = u"fig7"_s, .savedLow = u"7z_1"_s, .savedHigh = u"7z_2"_s, .savedList = u"w7"_s},
    {.id = ConditionId::OddSum, .caption = u"奇数和"_s, .optionName = u"Opt5c(0)"_s, .boxArray = u"txt5c"_s,
     .lowBox = 0, .highBox = 1, .countBox = 15, .listBox = 10, .countDefault = u"8"_s, .historyChooser = 13, .gridTitle = u"奇数之和"_s,
     .historyColumn = u"ZnumJ"_s, .savedLow = u"5v0_1"_s, .savedHigh = u"5v0_2"_s, .savedList = u"5c0"_s},
    {.id = ConditionId::EvenSum, .caption = u"偶数和"_s, .optionName = u"Opt5c(1)"_s, .boxArray = u"txt5c"_s,
     .lowBox = 2, .highBox = 3, .countBox = 16, .listBox = 11, .countDefault = u"8"_s, .historyChooser = 14, .gridTitle = u"偶数之和"_s,
     .historyColumn = u"ZnumO"_s, .savedLow = u"5v1_1"_s, .savedHigh = u"5v1_2"_s, .savedList = u"5c1"_s},
    {.id = ConditionId::BigSum, .caption = u"大数和"_s, .optionName = u"Opt5c(2)"_s, .boxArray = u"txt5c"_s,
     .lowBox = 4, .highBox = 5, .countBox = 17, .listBox = 12, .countDefault = u"8"_s, .historyChooser = 15, .gridTitle = u"大数之和"_s,
     .historyColumn = u"ZnumD"_s, .savedLow = u"5v2_1"_s, .savedHigh = u"5v2_2"_s, .savedList = u"5c2"_s},
    {.id = ConditionId::SmallSum, .caption = u"小数和"_s, .optionName = u"Opt5c(3)"_s, .boxArray = u"txt5c"_s,
     .lowBox = 6, .highBox = 7, .countBox = 18, .listBox = 13, .countDefault = u"8"_s, .historyChooser = 16, .gridTitle = u"小数之和"_s,
     .historyColumn = u"ZnumX"_s, .savedLow = u"5v3_1"_s, .savedHigh = u"5v3_2"_s, .savedList = u"5c3"_s},
    {.id = ConditionId::OmissionSum, .caption = u"遗漏和"_s, .optionName = u"Opt5c(4)"_s, .boxArray = u"txt5c"_s,
     .lowBox = 8, .highBox = 9, .countBox = 19, .listBox = 14, .countDefault = u"8"_s, .historyChooser = 17, .gridTitle = u"遗漏数和"_s,
     .historyColumn = u"ZnumY"_s, .savedLow = u"5v4_1"_s, .savedHigh = u"5v4_2"_s, .savedList = u"5c4"_s},
    {.id = ConditionId::Remainder0Count, .caption = u"除3余0个数"_s, .optionName = u"Opt3c(0)"_s, .boxArray = u"txt3c"_s,
     .lowBox = 0, .highBox = 1, .countBox = 9, .listBox = 6, .historyChooser = 18, .gridTitle = u"除3余0"_s,
     .historyColumn = u"Div30"_s, .savedLow = u"3v0_1"_s, .savedHigh = u"3v0_2"_s, .savedList = u"3c0"_s},
    {.id = ConditionId::Remainder1Count, .caption = u"除3余1个数"_s, .optionName = u"Opt3c(1)"_s, .boxArray = u"txt3c"_s,
     .lowBox = 2, .highBox = 3, .countBox = 10, .listBox = 7, .historyChooser = 19, .gridTitle = u"除3余1"_s,
     .historyColumn = u"Div31"_s, .savedLow = u"3v1_1"_s, .savedHigh = u"3v1_2"_s, .savedList = u"3c1"_s},
    {.id = ConditionId::Remainder2Count, .caption = u"除3余2个数"_s, .optionName = u"Opt3c(2)"_s, .boxArray = u"txt3c"_s,
     .lowBox = 4, .highBox = 5, .countBox = 11, .listBox = 8, .historyChooser = 21, .gridTitle = u"除3余2"_s,
     .historyColumn = u"Div32"_s, .savedLow = u"3v2_1"_s, .savedHigh = u"3v2_2"_s, .savedList = u"3c2"_s},
    {.id = ConditionId::DistinctDigits, .caption = u"数字个数"_s, .optionName = u"OptSzgs"_s, .boxArray = u"txtSzgs"_s,
     .historyChooser = 22, .gridTitle = u"数字个数"_s,
     .historyColumn = u"Casenum"_s, .savedLow = u"szg_1"_s, .savedHigh = u"szg_2"_s, .savedList = u"Szgs"_s},
    {.id = ConditionId::AcValue, .caption = u"复杂度AC值"_s, .optionName = u"OptAcz"_s, .boxArray = u"txtAcz"_s,
     .highDefault = u"99"_s, .countDefault = u"5"_s, .historyChooser = 23, .gridTitle = u"数字复杂度"_s,
     .historyColumn = u"Cpxnum"_s, .savedLow = u"fzd_1"_s, .savedHigh = u"fzd_2"_s, .savedList = u"Acz"_s},
    {.id = ConditionId::RepeatsOfLatest, .caption = u"重上期个数"_s, .optionName = u"OptCsq"_s, .boxArray = u"txtCsq"_s,
     .numberKeys = false, .historyChooser = 24, .gridTitle = u"重上期个数"_s,
     .historyColumn = u"Equlnum"_s, .savedLow = u"csq_1"_s, .savedHigh = u"csq_2"_s, .savedList = u"Csq"_s},
    {.id = ConditionId::SameDigitCount, .caption = u"同号个数"_s, .optionName = u"OptThs"_s, .boxArray = u"txtThs"_s,
     .numberKeys = false, .historyChooser = 25, .gridTitle = u"同号个数"_s,
     .historyColumn = u"Thsnum"_s, .savedLow = u"Ths_1"_s, .savedHigh = u"Ths_2"_s, .savedList = u"Ths"_s},
    {.id = ConditionId::Amplitude, .caption = u"振幅极差"_s, .optionName = u"OptZf"_s, .boxArray = u"txtZf"_s,
     .numberKeys = false, .historyChooser = 26, .gridTitle = u"振幅极差"_s,
     .historyColumn = u"intZfnum"_s, .savedLow = u"zf_1"_s, .savedHigh = u"zf_2"_s, .savedList = u"zf"_s},
    {.id = ConditionId::ParityAsLatest, .caption = u"奇偶同上期"_s, .optionName = u"OptJot"_s, .boxArray = u"txtCjo"_s,
     .numberKeys = false, .historyChooser = 27, .gridTitle = u"奇偶重上期"_s,
     .historyColumn = u"CnumJo"_s, .savedLow = u"Joc_1"_s, .savedHigh = u"Joc_2"_s, .savedList = u"Joc"_s},
    {.id = ConditionId::SizeAsLatest, .caption = u"大小同上期"_s, .optionName = u"OptDxt"_s, .boxArray = u"txtCdx"_s,
     .numberKeys = false, .historyChooser = 28, .gridTitle = u"大小重上期"_s,
     .historyColumn = u"CnumDx"_s, .savedLow = u"Dxc_1"_s, .savedHigh = u"Dxc_2"_s, .savedList = u"Dxc"_s},
    {.id = ConditionId::TrendAsLatest, .caption = u"升降同上期"_s, .optionName = u"OptSjt"_s, .boxArray = u"txtCsj"_s,
     .numberKeys = false, .historyChooser = 29, .gridTitle = u"升降重上期"_s,
     .historyColumn = u"CnumSj"_s, .savedLow = u"Sjc_1"_s, .savedHigh = u"Sjc_2"_s, .savedList = u"Sjc"_s},
    {.id = ConditionId::OmissionAmplitude, .caption = u"遗漏振幅"_s, .optionName = u"OptYlZf"_s, .boxArray = u"txtYlZf"_s,
     .numberKeys = false, .historyChooser = 30, .gridTitle = u"遗漏振幅"_s,
     .historyColumn = u"YlZfnum"_s, .savedLow = u"ylc_1"_s, .savedHigh = u"ylc_2"_s, .savedList = u"ylc"_s},
    {.id = ConditionId::SumUnitsDigit, .caption = u"各位和个位"_s, .optionName = u"OptShgw"_s, .boxArray = u"txtShgw"_s,
     .highDefault = u"99"_s, .numberKeys = false, .historyChooser = 31, .gridTitle = u"各位数和个位"_s,
     .historyColumn = u"Sumgwnum"_s, .savedLow = u"shgw_1"_s, .savedHigh = u"shgw_2"_s, .savedList = u"Shgw"_s},
    {.id = ConditionId::DigitsOfLatest, .caption = u"同上期数字个"_s, .optionName = u"Option11"_s, .boxArray = u"txtTsqh"_s,
     .numberKeys = false, .historyChooser = 32, .gridTitle = u"同上期数字个"_s, .keptTotalInCaption = true,
     .historyColumn = u"TsqNum"_s, .savedLow = u"Tsq_1"_s, .savedHigh = u"Tsq_2"_s, .savedList = u"Tsq"_s},
    }};
    // The order of the families makes no difference, because each rule carries the id of the slot
    // it belongs to and no slot accepts a second rule.
    for (const auto family : kFamilies) {
        // The vector that family() returns is a temporary, kept alive by the range-for until the
        // loop ends. What is stored from it is a plain function pointer, so nothing in the table
        // refers back to the vector.
        for (const ConditionRule& rule : family()) {
            // This index is not range-checked, so a rule's id must be one of the enumerators 0 to
            // 31. For example, the rule for RepeatPairs, id 3, lands in all[3].
            ConditionDescriptor& d = all[size_t(rule.id)];
            // Two families claiming one condition end the program here. Without this stop the
            // later one would silently win, and the result would depend on the order of the family
            // list.
            if (d.makeValues)
                qFatal("Condition %d has two value rules", int(rule.id));
            d.makeValues = rule.makeValues;
        }
    }
    // descriptor() and at() trust the slot number, so an entry out of place would hand out another
    // condition's captions and columns. An entry left out at the end would be value-initialized
    // with id 0 and fail the check as well. Q_ASSERT compiles to nothing when QT_NO_DEBUG is
    // defined, so it takes a build with assertions to notice a misplaced entry.
    for (size_t i = 0; i < all.size(); ++i)
        Q_ASSERT(int(all[i].id) == int(i));
    return all;
}

} // namespace

namespace ConditionRegistry {

namespace {
// The single writable way to the table; code outside this file gets it through the const functions
// below or changes one rule through swapValueRule.
std::array<ConditionDescriptor, kCount>& descriptors()
{
    // Built on the first call, and the language makes that initialization happen once even when
    // several threads arrive together. The build reads kFamilies, which is itself filled during
    // static initialization, so the first call must not come from another file's static
    // initializer that may run earlier.
    static std::array<ConditionDescriptor, kCount> all = makeDescriptors();
    return all;
}
} // namespace

// Refers to the live table, not a copy, so a reference obtained earlier also shows a rule swapped
// in later.
const std::array<ConditionDescriptor, kCount>& all()
{
    return descriptors();
}

// To undo a swap, pass the returned rule back in with the same id. The write takes no lock, so no
// other thread may be reading the rules meanwhile. An id outside the table makes at() throw
// std::out_of_range before anything changes.
ValueRule swapValueRule(ConditionId id, ValueRule rule)
{
    ValueRule& held = descriptors().at(size_t(id)).makeValues;
    return std::exchange(held, rule);
}

// The checked at() throws std::out_of_range for an id outside 0 to 31. A negative one is caught
// too, since the cast to size_t turns it into a huge index.
const ConditionDescriptor& descriptor(ConditionId id)
{
    return all().at(size_t(id));
}

// Takes the bare number for callers that loop from 0 to kCount - 1. It finds the same entry as
// descriptor(ConditionId(index)), with the same exception for a number outside the table.
const ConditionDescriptor& at(int index)
{
    return all().at(size_t(index));
}

// Reads the rule as it stands at the moment of the call, so the answer changes after a swap to or
// from nullptr and should not be cached across one.
bool available(ConditionId id)
{
    return descriptor(id).makeValues != nullptr;
}

const QList<ConditionId>& suggestionOrder()
{
    // Built once by the lambda on the first call; later calls return the same list.
    static const QList<ConditionId> order = [] {
        QList<ConditionId> o{ConditionId::DigitSum, ConditionId::SumUnitsDigit, ConditionId::DigitsOfLatest};
        // Starts at 1 and stops at 29 because 0, 30 and 31 already stand at the head. That makes 3
        // + 29 = 32 entries, each condition once. A condition added with number 32 would not
        // appear until it is put at the head or the bound is raised.
        for (int i = 1; i <= 29; ++i)
            o << ConditionId(i);
        return o;
    }();
    return order;
}

// Expects a chooser index from 0 to kChooserCount - 1, that is 0 to 32. The result is not checked:
// 33 would become ConditionId 32, on which descriptor() throws.
std::optional<ConditionId> forChooser(int chooserIndex)
{
    if (chooserIndex == kAllConditionsChooser)
        return std::nullopt;
    // The chooser of all conditions sits in the middle of the row, so the numbers agree below it
    // and run one ahead above it. Chooser 19 gives 19, Remainder1Count; chooser 21 gives 20,
    // Remainder2Count; chooser 32 gives 31, DigitsOfLatest. The historyChooser values in the table
    // hold the same mapping in the other direction, so the two must change together.
    return ConditionId(chooserIndex < kAllConditionsChooser ? chooserIndex : chooserIndex - 1);
}

} // namespace ConditionRegistry
