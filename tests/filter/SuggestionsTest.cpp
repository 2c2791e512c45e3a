/*
 * Checks the texts suggested for filter conditions from a history of draws, the lookup from
 * choosers to conditions, and the arithmetic between ticked counts and percentages. The plain
 * tests call the functions directly with worked numbers. The fixture tests first store draws in
 * the history and then go through choose, which packs a window choice, hands it to forChoice and
 * returns the box fills to compare. The last test repeats that path on generated histories and
 * works out each expected fill independently. Game rules have to be set before the draws that
 * depend on them are stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "FilterFixture.h"
#include "filter/conditions/ConditionRegistry.h"
#include "filter/Suggestions.h"
#include "filter/Tolerance.h"

// The result is a text framed by blanks, so an empty selection is a single blank and not an empty
// string. A count of zero or below selects nothing.
TEST(Suggestions, HotValuesMostFrequentFirstThenAscending)
{
    const std::vector<double> sums{10, 12, 12, 15};
    EXPECT_EQ(Suggestions::hotValues(sums, 3), " 12 10 15 ");
    // Once the drawn values run out, the list goes on with values of the span 10 to 15 that were
    // never drawn, in ascending order. Five entries therefore reach 11 and 13, and 14 no longer
    // fits.
    EXPECT_EQ(Suggestions::hotValues(sums, 5), " 12 10 15 11 13 ");
    EXPECT_EQ(Suggestions::hotValues(sums, 0), " ");
    EXPECT_EQ(Suggestions::hotValues(sums, -2), " ");
    EXPECT_EQ(Suggestions::hotValues({}, 3), " ");
    // The span of 7, 7, 7 holds one value, so a request for four still yields one entry.
    EXPECT_EQ(Suggestions::hotValues({7, 7, 7}, 4), " 7 ");
    // Calling twice gives the same text, not a longer one.
    EXPECT_EQ(Suggestions::hotValues(sums, 3), Suggestions::hotValues(sums, 3));
}

TEST(Suggestions, RangeBounds)
{
    // No values means no bounds at all, which callers have to tell apart from a pair of bounds.
    EXPECT_FALSE(Suggestions::rangeBounds({}, false, "100").has_value());
    // With the mean mode off, the bounds are the smallest and largest value and the percentage
    // plays no part. Around the mean of 12.25 the same values at 100 per cent would give 9.75 and
    // 14.75 instead.
    auto r = Suggestions::rangeBounds({10, 12, 12, 15}, false, "100");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, "10");
    EXPECT_EQ(r->second, "15");

    // Mean 31.5, smallest 8, largest 55.
    const std::vector<double> v{8, 55, 31.5, 31.5};
    // Each bound lies half the scaled spread away from the mean. The spread is 55 - 8 = 47, so 50
    // per cent gives 47 / 200 * 50 = 11.75 and the bounds 19.75 and 43.25. At 66 per cent the half
    // width 15.51 passes through single precision, which is where the trailing digits come from;
    // computing in double throughout would change these texts. Both "abc" and "99999" act as zero
    // per cent and leave the mean on both sides.
    const struct {
        const char* percent;
        const char* low;
        const char* high;
    } cases[] = {
        {"100", "8", "55"},
        {"50", "19.75", "43.25"},
        {"66", "15.9899997711182", "47.0100002288818"},
        {"abc", "31.5", "31.5"},
        {"99999", "31.5", "31.5"},
    };
    for (const auto& c : cases) {
        auto b = Suggestions::rangeBounds(v, true, QString::fromLatin1(c.percent));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->first, c.low) << c.percent;
        EXPECT_EQ(b->second, c.high) << c.percent;
    }
}

TEST(Suggestions, WindowStart)
{
    // The start is the number of older draws to skip. Zero latest draws stands for no limit, so
    // nothing is skipped.
    EXPECT_EQ(Suggestions::windowStart(100, 0), 0);
    EXPECT_EQ(Suggestions::windowStart(100, 10), 90);
    // The start is not clamped: a window longer than the history gives a negative number, and the
    // code that reads the values has to cope with it.
    EXPECT_EQ(Suggestions::windowStart(5, 10), -5);
}

TEST(ConditionRegistry, TableAndChoosers)
{
    using namespace ConditionRegistry;
    EXPECT_EQ(at(0).historyColumn, "Sumnum");
    EXPECT_EQ(at(8).optionName, "OptW(2)");
    EXPECT_EQ(at(8).listBoxName(), "txtW(16)");
    EXPECT_EQ(at(30).gridTitle, "各位数和个位");
    EXPECT_EQ(at(26).gridTitle, "奇偶重上期");
    // Chooser 20 is the one of all conditions and maps to no single condition. It sits in the
    // middle of the numbering, so condition 19 has chooser 19 while condition 20 has chooser 21. A
    // chooser number must not be used directly as a condition index.
    EXPECT_EQ(forChooser(19), ConditionId(19));
    EXPECT_EQ(forChooser(20), std::nullopt);
    EXPECT_EQ(forChooser(21), ConditionId(20));
    EXPECT_EQ(at(20).historyChooser, 21);
    EXPECT_EQ(suggestionOrder().size(), 32);
    // This ties both directions together: the table position equals the condition's own index, and
    // looking up its chooser leads back to it. Two conditions sharing a chooser would fail here.
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(at(i).index(), i);
        // Every chooser but the one of all conditions serves the condition that names it.
        EXPECT_EQ(forChooser(at(i).historyChooser), ConditionId(i));
    }
}

TEST(Tolerance, RecountAfterTicks)
{
    // The count is the percentage of the ticked boxes with halves rounded up: 14 at 10 per cent is
    // 1.4 and gives 1, 15 is 1.5 and gives 2. A result that rounds to zero, such as 4 at 10 per
    // cent, gives no count rather than 0, as do an empty percentage and no ticks.
    const struct {
        int ticked;
        const char* percent;
        std::optional<int> count;
    } cases[] = {
        {0, "10", std::nullopt}, {4, "10", std::nullopt}, {5, "10", 1}, {14, "10", 1}, {15, "10", 2},
        {32, "10", 3}, {3, "50", 2}, {8, "12.5", 1}, {1, "50", 1}, {5, "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tolerance::recount(c.ticked, QString::fromLatin1(c.percent)), c.count) << c.ticked << " " << c.percent;
}

TEST(Tolerance, Conversions)
{
    // The two conversions do not undo each other: 1 of 3 becomes 33 per cent, and 33 per cent of 3
    // is 0.99, which is cut down to 0.
    EXPECT_EQ(Tolerance::percentFromCount(3, "1"), QString("33"));
    EXPECT_EQ(Tolerance::countFromPercent(3, "33"), QString("0"));
    // Percentages are not capped at 100: 23 of 5 is 460.
    EXPECT_EQ(Tolerance::percentFromCount(5, "23"), QString("460"));
    EXPECT_EQ(Tolerance::countFromPercent(4, "12.5"), QString("0"));
    EXPECT_EQ(Tolerance::countFromPercent(20, "10"), QString("2"));
    // The fraction of 1.5 is dropped here, whereas recount turns the same 15 ticks at 10 per cent
    // into 2. The two must not be swapped for one another.
    EXPECT_EQ(Tolerance::countFromPercent(15, "10"), QString("1"));
    // Nothing ticked: nothing changes, no division by zero.
    EXPECT_EQ(Tolerance::percentFromCount(0, "3"), std::nullopt);
    EXPECT_EQ(Tolerance::countFromPercent(0, "3"), std::nullopt);
}

TEST(Tolerance, SortParamDigitsSortsOnlyTheCountedEntries)
{
    // The 1 lies behind the counted three entries and has to keep its place, although it is the
    // smallest.
    int a[] = {7, 2, 5, 1};
    sortParamDigits(a, 3);
    EXPECT_EQ(std::vector<int>(a, a + 4), (std::vector<int>{2, 5, 7, 1}));
    // The order is by number, not by text, which would put 12 before 3.
    int b[] = {12, 3};
    sortParamDigits(b, 2);
    EXPECT_EQ(std::vector<int>(b, b + 2), (std::vector<int>{3, 12}));
}

// The suggestions a history-window choice writes, over a history of draws.
class HistoryWindowTest : public FilterFixture {
protected:
    // Runs one chooser against the fixture's history. The callback answers with the same count
    // text whichever condition asks, so a single argument steers the list length of all conditions
    // at once.
    std::vector<Suggestions::BoxFill> choose(int chooser, int latestDraws, bool hotValues,
                                             const QString& count = QStringLiteral("3"), bool meanSpread = false,
                                             const QString& percent = QStringLiteral("100"))
    {
        const Suggestions::WindowChoice c{.chooser = chooser,
                                          .latestDraws = latestDraws,
                                          .hotValuesMode = hotValues,
                                          .meanSpread = meanSpread,
                                          .percentText = percent};
        return Suggestions::forChoice(&history, c, [&](ConditionId) { return count; });
    }
};

TEST_F(HistoryWindowTest, TheWindowHoldsTheLatestDraws)
{
    // Draw i has the digit i mod 10 at position 1.
    std::vector<DrawDigits> draws;
    // Entry 0 of a draw is its number and entry p is the digit at position p, so the digit i % 10
    // lands in the column fig1.
    for (int i = 1; i <= 120; ++i)
        draws.push_back(DrawDigits{2026000 + i, i % 10, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(history.appendDraws(draws), HistoryStore::AppendResult::Appended);
    const struct {
        int latest;
        size_t size;
        int firstDraw;
    } cases[] = {
        {0, 120, 1},    // every draw
        {50, 50, 71},   // draws 71..120
        {120, 120, 1},
        {250, 120, 1},  // more than the history: every draw
    };
    for (const auto& c : cases) {
        const int start = Suggestions::windowStart(history.drawCount(), c.latest);
        const auto v = Suggestions::historyValues(history, QStringLiteral("fig1"), start);
        // The size has to be asserted before the ends are read, because front and back are
        // undefined on an empty vector.
        ASSERT_EQ(v.size(), c.size) << c.latest;
        EXPECT_EQ(v.front(), c.firstDraw % 10) << c.latest;
        EXPECT_EQ(v.back(), 0) << c.latest;
    }
    EXPECT_EQ(Suggestions::windowStart(120, 250), -130);
    // An unknown column name yields no values instead of an error.
    EXPECT_TRUE(Suggestions::historyValues(history, QStringLiteral("NoSuchColumn"), 0).empty());
}

TEST_F(HistoryWindowTest, OneConditionFillsOnlyItsOwnBoxes)
{
    // Sums 10, 12, 12, 15; 1, 1, 3, 3 digits with remainder 2 (equal counts: the smaller first).
    addDraws({{1, 4, 5}, {3, 4, 5}, {2, 5, 5}, {5, 5, 5}});
    // Range mode, chooser 0 (the digit sum), every draw and the latest ten.
    for (int latest : {0, 10}) {
        const auto fills = choose(0, latest, false);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].id, ConditionId::DigitSum);
        EXPECT_EQ(fills[0].low, "10");
        EXPECT_EQ(fills[0].high, "15");
        // An unset member means that box is left alone; range mode sets low and high, list mode
        // sets the list.
        EXPECT_FALSE(fills[0].list);
    }
    // The latest two draws only.
    auto fills = choose(0, 2, false);
    EXPECT_EQ(fills[0].low, "12");
    EXPECT_EQ(fills[0].high, "15");
    // Around the mean 12.25, half the spread of 5 at 50 per cent.
    fills = choose(0, 0, false, "3", true, "50");
    EXPECT_EQ(fills[0].low, "11");
    EXPECT_EQ(fills[0].high, "13.5");
    // List mode fills the list only.
    fills = choose(0, 0, true);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].list, " 12 10 15 ");
    EXPECT_FALSE(fills[0].low);
    EXPECT_FALSE(fills[0].high);
    // Chooser 21 serves the remainder-2 count, the condition after chooser 19's.
    fills = choose(21, 0, true, "1");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].id, ConditionId::Remainder2Count);
    EXPECT_EQ(fills[0].list, " 1 ");
    fills = choose(21, 0, false);
    EXPECT_EQ(fills[0].low, "1");
    EXPECT_EQ(fills[0].high, "3");
    // A chooser that does not exist fills nothing.
    EXPECT_TRUE(choose(33, 0, false).empty());
    EXPECT_TRUE(choose(-1, 0, true).empty());
}

TEST_F(HistoryWindowTest, TheCountBoxAsksForValues)
{
    // Every sum 0..27 once, 3 twice.
    std::vector<DrawDigits> draws;
    // Fills the positions from the left, up to 9 each: i = 20 gives 9, 9, 2. The extra draw 1, 2,
    // 0 then makes 3 the only sum seen twice, so it must lead any list that is not empty.
    for (int i = 0; i <= 27; ++i)
        draws.push_back(
            DrawDigits{2026001 + i, std::min(i, 9), std::clamp(i - 9, 0, 9), std::max(i - 18, 0), 0, 0, 0, 0});
    draws.push_back(DrawDigits{2026029, 1, 2, 0, 0, 0, 0, 0});
    ASSERT_EQ(history.appendDraws(draws), HistoryStore::AppendResult::Appended);
    // The count text is read as a number with blanks inside it ignored, so "1 5" is 15. Halves go
    // to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Zero, negative or unreadable counts
    // still write an empty list, while a count above 32767 after rounding writes nothing; 32767.5
    // rounds to 32768 and falls in that group. A count of 32767 lists just the 28 distinct sums.
    const struct {
        const char* count;
        std::optional<int> values; // nothing: the list is left as it is
    } cases[] = {
        {"2.5", 2}, {"3.5", 4}, {"3.6", 4}, {"1 5", 15}, {"1 2", 12}, {"", 0}, {"0", 0}, {"-4", 0},
        {"abc", 0}, {"32767", 28}, {"32768", std::nullopt}, {"32767.5", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto fills = choose(0, 0, true, QString::fromUtf8(c.count));
        if (!c.values) {
            EXPECT_TRUE(fills.empty()) << c.count;
            continue;
        }
        ASSERT_EQ(fills.size(), 1u) << c.count;
        // The blanks framing the list would give empty parts at both ends, so they are skipped
        // before counting.
        const QStringList listed = fills[0].list->split(' ', Qt::SkipEmptyParts);
        EXPECT_TRUE(fills[0].list->startsWith(' ')) << c.count;
        EXPECT_EQ(listed.size(), *c.values) << c.count;
        if (*c.values > 0) {
            EXPECT_EQ(listed.front(), "3") << c.count;
        }
    }
}

TEST_F(HistoryWindowTest, TheAllConditionsChooserFillsEveryConditionInOrder)
{
    addDraws({{1, 4, 5}, {3, 4, 5}, {2, 5, 5}, {5, 5, 5}, {0, 9, 1}, {7, 7, 2}});
    for (bool hotValues : {false, true}) {
        SCOPED_TRACE(hotValues ? "lists" : "ranges");
        for (int latest : {0, 3, 250}) {
            const auto all = choose(ConditionRegistry::kAllConditionsChooser, latest, hotValues);
            // Every condition, the digits of the latest draw among them, in the suggestion
            // order; positions 4 to 7 of this three-position game have no value for a range.
            const QList<ConditionId> noDigits{ConditionId::Position4, ConditionId::Position5,
                                            ConditionId::Position6, ConditionId::Position7};
            ASSERT_EQ(all.size(), size_t(ConditionRegistry::kCount) - (hotValues ? 0 : 4));
            // k walks the fills while the loop walks the conditions. It moves on only when a
            // condition has a fill, since range mode leaves out the positions without digits and
            // the two sequences drift apart there.
            size_t k = 0;
            for (const ConditionId id : ConditionRegistry::suggestionOrder()) {
                // The same texts as the condition's own chooser gives.
                const auto own = choose(ConditionRegistry::descriptor(id).historyChooser, latest, hotValues);
                if (!hotValues && noDigits.contains(id)) {
                    EXPECT_TRUE(own.empty());
                    continue;
                }
                ASSERT_LT(k, all.size());
                EXPECT_EQ(all[k].id, id);
                // In list mode a position without digits still has a fill, whose list is a single
                // blank.
                ASSERT_EQ(own.size(), 1u);
                EXPECT_EQ(own[0].low, all[k].low);
                EXPECT_EQ(own[0].high, all[k].high);
                EXPECT_EQ(own[0].list, all[k].list);
                if (hotValues && noDigits.contains(id)) {
                    EXPECT_EQ(all[k].list, " ");
                }
                ++k;
            }
            EXPECT_EQ(all[2].id, ConditionId::DigitsOfLatest);
        }
        // A window beyond the history is every draw.
        const auto every = choose(20, 0, hotValues);
        const auto beyond = choose(20, 250, hotValues);
        for (size_t k = 0; k < every.size(); ++k) {
            EXPECT_EQ(every[k].low, beyond[k].low);
            EXPECT_EQ(every[k].list, beyond[k].list);
        }
    }
    // Position 2 reads the second digits; the latest three draws are 5, 9, 7.
    const auto pos2 = choose(7, 3, false);
    EXPECT_EQ(pos2[0].id, ConditionId::Position2);
    EXPECT_EQ(pos2[0].low, "5");
    EXPECT_EQ(pos2[0].high, "9");
}

TEST_F(HistoryWindowTest, WithoutDrawsRangesStayAndListsEmpty)
{
    // Without values a range has nothing to write, so no fill is returned and the boxes keep their
    // texts. List mode behaves differently: it returns one blank list per condition, which clears
    // the old entries.
    EXPECT_TRUE(choose(20, 0, false).empty());
    EXPECT_TRUE(choose(0, 50, false).empty());
    const auto lists = choose(20, 10, true);
    ASSERT_EQ(lists.size(), size_t(ConditionRegistry::kCount));
    for (const auto& f : lists)
        EXPECT_EQ(f.list, " ");
    // A missing history gives no fills even in a call with a default choice and an empty count
    // callback.
    EXPECT_TRUE(Suggestions::forChoice(nullptr, Suggestions::WindowChoice{}, {}).empty());
}

// Every suggestion of the all-conditions chooser on random histories of every game
// shape, against a plain reading of the window: a draw without a digit at a position
// has no value there.
TEST_F(HistoryWindowTest, SuggestionsFollowAPlainReadingOfRandomHistories)
{
    struct Shape {
        int n;
        bool special;
        int specialMax;
        int base;
        int firstMax;
    } const shapes[] = {{3, false, 9, 0, 9}, {4, false, 9, 0, 6}, {5, true, 4, 0, 6}, {7, true, 6, 1, 6}};
    const QString percents[] = {"100", "50", "33", "05", "abc"};
    // The fixed seed makes a failure repeatable with the same standard library. The calls share
    // one generator, so adding or moving a random call changes all data drawn after it.
    std::mt19937 rng(1218);
    for (const Shape& s : shapes) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(QStringLiteral("n %1 round %2").arg(s.n).arg(round).toStdString());
            rules.positionCount = s.n;
            rules.specialExists = s.special;
            rules.specialMax = s.specialMax;
            rules.digitBase = s.base;
            rules.firstPositionMax = s.firstMax;
            // Round 1 grows the game: its older draws were stored with two positions fewer.
            const int older = round == 1 ? std::uniform_int_distribution<int>(1, 12)(rng) : 0;
            const int count = std::uniform_int_distribution<int>(1, 30)(rng);
            std::vector<DrawDigits> draws;
            // Records which positions a draw really has. The digits start out as zero, so a
            // position that was never filled would otherwise look like a drawn 0.
            std::vector<std::array<bool, 8>> has;
            for (int i = 0; i < older + count; ++i) {
                DrawDigits d{};
                d[0] = 2026001 + i;
                std::array<bool, 8> h{};
                // An older draw stops two positions short and so never reaches position s.n, the
                // only one that takes the special number's limits.
                const int n = i < older ? s.n - 2 : s.n;
                for (int p = 1; p <= n; ++p) {
                    const int hi = p == 1 ? s.firstMax : (s.special && p == s.n ? s.specialMax : 9);
                    const int lo = s.special && p == s.n ? 0 : s.base;
                    d[size_t(p)] = std::uniform_int_distribution<int>(lo, hi)(rng);
                    h[size_t(p)] = true;
                }
                draws.push_back(d);
                has.push_back(h);
            }
            // The older draws must go in under the smaller rules, and the full rules must be set
            // before the rest is appended; otherwise the history would not hold draws of two
            // lengths. replaceAll also clears what the previous round stored.
            GameRules first = rules;
            first.positionCount = older ? s.n - 2 : s.n;
            history.setRules(first);
            ASSERT_TRUE(history.replaceAll({draws.begin(), draws.begin() + (older ? older : count)}));
            history.setRules(rules);
            if (older) {
                ASSERT_EQ(history.appendDraws({draws.begin() + older, draws.end()}),
                          HistoryStore::AppendResult::Appended);
            }
            const int size = int(draws.size());
            ASSERT_EQ(history.drawCount(), size);

            for (int latest : {0, std::uniform_int_distribution<int>(1, size)(rng), size + 5}) {
                // Rows count from 1, hence the row - 1 when the vectors are read. With 20 draws
                // and the latest 5, the window is rows 16 to 20.
                const int from = latest == 0 || latest >= size ? 1 : size - latest + 1;
                const QString percent = percents[std::uniform_int_distribution<int>(0, 4)(rng)];
                const QString want = QString::number(std::uniform_int_distribution<int>(0, 12)(rng));
                const auto ranges = choose(ConditionRegistry::kAllConditionsChooser, latest, false, want, false);
                const auto bands = choose(ConditionRegistry::kAllConditionsChooser, latest, false, want, true, percent);
                const auto lists = choose(ConditionRegistry::kAllConditionsChooser, latest, true, want);
                // r and b point at the next unread range and band. Lists have one entry per
                // condition and can be indexed by k, but ranges and bands skip conditions without
                // a value.
                size_t r = 0;
                size_t b = 0;
                ASSERT_EQ(lists.size(), size_t(ConditionRegistry::kCount));
                for (qsizetype k = 0; k < ConditionRegistry::kCount; ++k) {
                    const ConditionId id = ConditionRegistry::suggestionOrder()[k];
                    const QString column = ConditionRegistry::descriptor(id).historyColumn;
                    SCOPED_TRACE(column.toStdString() + " latest " + std::to_string(latest));
                    std::vector<long long> values;
                    for (int row = from; row <= size; ++row) {
                        // Position columns are checked against the generated digits, with the
                        // number after "fig" as the position. Other columns take their values from
                        // the history's own statistics, so for them this test covers the window
                        // and the ordering, not the statistic itself.
                        if (column.startsWith("fig")) {
                            const int p = column.mid(3).toInt();
                            if (has[size_t(row - 1)][size_t(p)])
                                values.push_back(draws[size_t(row - 1)][size_t(p)]);
                        } else {
                            values.push_back(llround(history.stat(row, column)));
                        }
                    }
                    // Hot values: most frequent first, equal counts by value, the span's
                    // unseen values after them.
                    QString list = " ";
                    if (!values.empty()) {
                        const long long lo = *std::min_element(values.begin(), values.end());
                        const long long hi = *std::max_element(values.begin(), values.end());
                        // Negating the count lets one ascending sort put the most frequent first
                        // and order ties by value. Values 5, 7, 7 give (-2, 7), (-1, 5), (0, 6)
                        // and the list " 7 5 6 ".
                        std::vector<std::pair<int, long long>> counted; // (-count, value)
                        for (long long v = lo; v <= hi; ++v)
                            counted.emplace_back(-int(std::count(values.begin(), values.end(), v)), v);
                        std::sort(counted.begin(), counted.end());
                        for (int i = 0; i < want.toInt() && i < int(counted.size()); ++i)
                            list += QString::number(counted[size_t(i)].second) + " ";
                    }
                    EXPECT_EQ(lists[size_t(k)].id, id);
                    EXPECT_EQ(lists[size_t(k)].list, list);
                    if (values.empty()) {
                        // No value in the window: the boxes keep their texts.
                        EXPECT_TRUE(r >= ranges.size() || ranges[r].id != id);
                        EXPECT_TRUE(b >= bands.size() || bands[b].id != id);
                        continue;
                    }
                    const long long lo = *std::min_element(values.begin(), values.end());
                    const long long hi = *std::max_element(values.begin(), values.end());
                    ASSERT_LT(r, ranges.size());
                    EXPECT_EQ(ranges[r].id, id);
                    EXPECT_EQ(ranges[r].low, QString::number(lo));
                    EXPECT_EQ(ranges[r].high, QString::number(hi));
                    ++r;
                    double mean = 0;
                    for (long long v : values)
                        mean += double(v);
                    mean /= double(values.size());
                    bool isNumber = false;
                    const int p = percent.toInt(&isNumber);
                    // The detour through float is needed to match the suggestions: at a spread of
                    // 47 and 66 per cent it shifts the half width by about 2e-7, far more than the
                    // 1e-9 allowed below. Unreadable percentages count as zero, and "05" counts as
                    // 5.
                    const double half = double(float(double(hi - lo) / 200.0 * (isNumber ? p : 0)));
                    ASSERT_LT(b, bands.size());
                    EXPECT_EQ(bands[b].id, id);
                    EXPECT_NEAR(bands[b].low->toDouble(), mean - half, 1e-9);
                    EXPECT_NEAR(bands[b].high->toDouble(), mean + half, 1e-9);
                    ++b;
                }
                // Reaching the end of both sequences shows that no surplus fill follows the last
                // expected one.
                EXPECT_EQ(r, ranges.size());
                EXPECT_EQ(b, bands.size());
            }
        }
    }
}
