// The filters against their database statements, row by row on text keys, on
// 100,000 random rows with empty digits, rows removed before, and entries outside
// 0 to 9. Any difference between the fast tests on digits and the statements shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "SuperTestUtil.h"
#include "filter/super/DigitKeys.h"
#include "filter/super/LikePatterns.h"
#include "filter/super/SuperFilters.h"

using namespace SuperFilters;

namespace {

constexpr size_t kRows = 100'000;

// One row as the statements see it.
struct Row {
    RowDigits d;
    // A row with unslt set is removed; preunslt holds the unslt value from before the latest
    // filter, as the undo copy does in the table.
    bool unslt = false, preunslt = false;
    std::string fliter;
};

// The filter under test changes the table and the reference changes rows. Index i must stand for
// the same candidate in both, because expectSame pairs them by index alone.
struct Fixture {
    CandidateTable table;
    std::vector<Row> rows;
};

std::string text(const QString& s)
{
    return s.toStdString();
}

// Random rows of a game of `positions`: mostly digits, some empty (also beyond
// the game's positions, as imported rows can be), some removed before with a reason.
Fixture randomTable(std::mt19937& rng, int positions)
{
    // The table gets seven digit columns whatever the game, so digits beyond the game's positions
    // have a place and filters asked for up to 7 positions can run.
    Fixture f{CandidateTable(7), {}};
    std::uniform_int_distribution<int> digit(0, 9), pct(0, 99);
    f.rows.reserve(kRows);
    for (size_t i = 0; i < kRows; ++i) {
        Row r;
        const bool blank = pct(rng) == 0; // now and then a row without any digit
        for (int p = 0; p < 7 && !blank; ++p) {
            const int roll = pct(rng);
            const bool inGame = p < positions;
            // Inside the game a roll of 0 to 2 leaves the place empty, about 3 in 100. Beyond it a
            // roll of 0 to 96 does, so about 3 in 100 of those places still get a digit.
            if ((inGame && roll < 3) || (!inGame && roll < 97))
                continue; // empty
            r.d.d[size_t(p)] = uint8_t(digit(rng));
        }
        // The row has to be appended before removeEarlier below can mark it by its index i.
        f.table.appendRow(r.d);
        if (pct(rng) < 20) {
            r.unslt = true;
            r.fliter = "earlier";
            SuperTest::removeEarlier(f.table, i, QStringLiteral("earlier"));
        }
        f.rows.push_back(r);
    }
    return f;
}

// Compares both flags and the reason text of each row; the digits only go into the message. It
// stops after five differences, so a fault that hits a whole table does not print 100,000
// failures.
void expectSame(const CandidateTable& t, const std::vector<Row>& rows, const char* what)
{
    size_t differences = 0;
    for (size_t i = 0; i < rows.size() && differences < 5; ++i) {
        const RowDigits d = t.rowDigits(i);
        if (t.unslt(i) != rows[i].unslt || t.preunslt(i) != rows[i].preunslt || text(t.fliter(i)) != rows[i].fliter) {
            ++differences;
            ADD_FAILURE() << what << ": row " << i << " digits " << DigitKeys::spacedKey(d, 7) << " unslt "
                          << t.unslt(i) << " / " << rows[i].unslt << " fliter '" << text(t.fliter(i)) << "' / '"
                          << rows[i].fliter << "'";
        }
    }
}

// Every reference calls this before its first change to unslt. Later steps read preunslt to tell
// rows removed earlier from rows removed by the current filter.
void snapshot(std::vector<Row>& rows)
{
    for (Row& r : rows)
        r.preunslt = r.unslt;
}

// Lists every group of g entries in the order of the list: 1, 3, 5 with g = 2 gives 1-3, 1-5, 3-5.
// Entries are picked by index, so an entry given twice can appear twice in a group. A g below 1,
// above 7 or above the count gives no group.
std::vector<std::vector<int>> combinations(const std::vector<int>& entries, int g)
{
    std::vector<std::vector<int>> out;
    const int n = int(entries.size());
    if (g < 1 || g > 7 || g > n)
        return out;
    std::vector<int> pick;
    // The walk calls itself, hence std::function. Starting each level at the index after the last
    // pick keeps the list order and never uses one index twice.
    std::function<void(int)> walk = [&](int from) {
        if (int(pick.size()) == g) {
            out.push_back(pick);
            return;
        }
        for (int i = from; i < n; ++i) {
            pick.push_back(entries[size_t(i)]);
            walk(i + 1);
            pick.pop_back();
        }
    };
    walk(0);
    return out;
}

// The group filters' statements.
void referenceGroups(std::vector<Row>& rows, const GroupInput& in, bool keep)
{
    const std::string caption = keep ? kKeepGroupsCaption : kConflictGroupsCaption;
    std::string list;
    for (int v : in.entries)
        list += " " + std::to_string(v);
    // The reason lists the entries as entered, so it is built before the sort below. No blank
    // separates the last entry from the group size: 3, 1, 5 in twos reads " 3 1 52个一组".
    const std::string groupReason = caption + list + std::to_string(in.groupSize) + "个一组";
    std::vector<int> entries = in.entries;
    // With groups of one the entered order stays even when order-free, which decides which pattern
    // comes last and so appears in the 胆 reason.
    if (in.orderFree && in.groupSize > 1)
        std::sort(entries.begin(), entries.end());
    const int n = in.positions;
    // The sorted key is missing for a row with an empty digit within the n positions, and then no
    // pattern selects the row. The spaced key always exists.
    auto key = [&](const Row& r) {
        return in.orderFree ? DigitKeys::sortedKey(r.d, n) : std::optional<std::string>(DigitKeys::spacedKey(r.d, n));
    };
    std::vector<std::optional<std::string>> keys;
    std::vector<std::string> spaced;
    for (const Row& r : rows) {
        keys.push_back(key(r));
        // The 胆 check below always reads the digits in position order, also when the groups are
        // order-free, so a row without a sorted key can still be tested there.
        spaced.push_back(DigitKeys::spacedKey(r.d, n));
    }
    snapshot(rows);
    // Keep mode first removes every row that was still kept; the group loop then gives back those
    // that hold a group. With no group at all, all of them stay removed.
    if (keep)
        for (Row& r : rows)
            if (!r.preunslt) {
                r.unslt = true;
                r.fliter = groupReason;
            }
    // Holds the pattern of the last group tried, or the caller's earlier pattern when no group can
    // be formed.
    std::string paramText = text(in.lastPattern);
    for (const auto& group : combinations(entries, in.groupSize)) {
        paramText = Like::groupPattern(group);
        for (size_t i = 0; i < rows.size(); ++i) {
            Row& r = rows[i];
            // Keep mode must test preunslt, since the step above has already set unslt on every
            // row. Conflict mode tests unslt, so a row taken by one group is not touched by the
            // next.
            if (keep ? (!r.preunslt && Like::selects(keys[i], paramText))
                     : (!r.unslt && Like::selects(keys[i], paramText))) {
                r.unslt = !keep;
                r.fliter = keep ? "" : groupReason;
            }
        }
    }
    // Shows only the last group's pattern, not the one the row holds: 1, 3, 5 in twos gives
    // "*3*5*" for every row.
    const std::string danReason = caption + paramText + "  " + text(in.danCountText) + "胆";
    for (int d : in.danDigits) {
        const std::string pattern = Like::groupPattern({d});
        for (size_t i = 0; i < rows.size(); ++i) {
            Row& r = rows[i];
            const bool lacks = !Like::match(spaced[i], pattern);
            // A row must hold every 胆 digit. In keep mode one missing digit removes a kept row. In
            // conflict mode it gives back a row removed in this run, with one blank as its reason;
            // preunslt protects rows removed earlier from coming back.
            if (keep && !r.unslt && lacks) {
                r.unslt = true;
                r.fliter = danReason;
            } else if (!keep && !r.preunslt && r.unslt && lacks) {
                r.unslt = false;
                r.fliter = " ";
            }
        }
    }
}

// The digit-set statements; order-free, an entry of several digits stands for those digits.
void referenceSet(std::vector<Row>& rows, const SetInput& in)
{
    std::vector<int> entries = in.entries;
    if (in.orderFree)
        std::sort(entries.begin(), entries.end());
    // Unlike the group reason, this one is built after the sort, so order-free entries 7 and 2
    // read "*2**7*".
    const std::string reason = text(setCaption(in.kind)) + Like::allEntriesPattern(entries);
    const int n = in.positions;
    std::string all;
    std::vector<std::string> each;
    if (in.orderFree) {
        std::vector<int> digits;
        bool negative = false;
        for (int v : entries) {
            std::vector<int> own;
            if (v < 0)
                negative = true;
            else
                for (char c : std::to_string(v))
                    own.push_back(c - '0');
            // The sorted key is ascending, so the digits of an entry must be too: 21 has to be
            // searched as 1, then 2.
            std::sort(own.begin(), own.end());
            // A negative entry has no digits to search for. Its pattern asks for a minus sign,
            // which a key of digits never holds, and the same text added to the full pattern makes
            // that one unmatchable as well.
            each.push_back(v < 0 ? "*-*" : Like::allEntriesPattern(own));
            digits.insert(digits.end(), own.begin(), own.end());
        }
        // Sorting the entries as numbers does not sort their digits: 5 and 12 give 5, 1, 2, which
        // must become 1, 2, 5 to match the sorted key.
        std::sort(digits.begin(), digits.end());
        all = entries.empty() ? "" : Like::allEntriesPattern(digits) + (negative ? "*-*" : "");
    } else {
        all = Like::allEntriesPattern(entries);
        for (int v : entries)
            each.push_back(Like::entryPattern(v));
    }
    snapshot(rows);
    for (Row& r : rows) {
        const std::optional<std::string> key =
            in.orderFree ? DigitKeys::sortedKey(r.d, n) : std::optional<std::string>(DigitKeys::spacedKey(r.d, n));
        auto remove = [&] {
            r.unslt = true;
            r.fliter = reason;
        };
        if (r.unslt)
            continue;
        switch (in.kind) {
        case SetKind::Conflict:
            if (Like::selects(key, all))
                remove();
            break;
        case SetKind::Keep:
            // The last argument asks for the negated match. A row without a key is selected by
            // neither form, so the keep filter leaves it in place.
            if (Like::selects(key, all, true))
                remove();
            break;
        case SetKind::Generation:
            // Generation removes a row that holds at least one entry but not all of them. With a
            // single entry both patterns are the same, so nothing goes.
            for (const std::string& p : each)
                if (!r.unslt && Like::selects(key, p) && Like::selects(key, all, true))
                    remove();
            break;
        }
    }
}

void referenceRepeated(std::vector<Row>& rows, const RepeatInput& in, const std::string& reason)
{
    snapshot(rows);
    // Starts with every row removed, earlier ones included; the loop over the digits gives back
    // each row that lacks the asked repeats of at least one digit. With repeat count 2 and digits
    // 3 and 5, the row 3 3 1 2 returns because it lacks two 5s.
    for (Row& r : rows)
        r.unslt = true;
    std::vector<std::optional<std::string>> keys;
    for (const Row& r : rows)
        keys.push_back(DigitKeys::joinedKey(r.d, 7));
    for (size_t i = 0; i < in.digits.size() && i < 9; ++i) {
        const std::string p = Like::repeatPattern(in.repeatCount, in.digits[i]);
        for (size_t k = 0; k < rows.size(); ++k)
            if (Like::selects(keys[k], p, true))
                rows[k].unslt = false;
    }
    // The give-back loop ignores preunslt, so rows removed earlier are removed again here and keep
    // their old reason. Only rows newly removed get this filter's reason.
    for (Row& r : rows) {
        if (r.preunslt)
            r.unslt = true;
        else if (r.unslt)
            r.fliter = reason;
    }
}

void referencePositional(std::vector<Row>& rows, int positions, const std::vector<int>& ticked,
                         const std::vector<std::vector<int>>& lines, bool keep, const std::string& reason)
{
    std::vector<std::optional<std::string>> keys;
    for (const Row& r : rows)
        keys.push_back(DigitKeys::joinedKey(r.d, 7));
    // The snapshot waits for the first usable line. When every line has the wrong number of
    // digits, nothing changes, not even the undo copy.
    bool started = false;
    for (const auto& line : lines) {
        if (line.size() != ticked.size())
            continue;
        // The pattern has one place per position and a ? where none is ticked: 2, 7, 9 on
        // positions 1, 3, 4 of five is 2?79?. A joined key of another length cannot match.
        const std::string p = Like::positionPattern(positions, ticked, line);
        if (!started) {
            snapshot(rows);
            started = true;
            if (keep)
                for (Row& r : rows) {
                    r.unslt = true;
                    // The reason is written before any line is matched and is not cleared below,
                    // so rows that keep mode gives back carry it too.
                    if (!r.preunslt)
                        r.fliter = reason;
                }
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            Row& r = rows[i];
            const bool m = Like::selects(keys[i], p);
            if (keep && !r.preunslt && m)
                r.unslt = false;
            if (!keep && !r.unslt && m) {
                r.unslt = true;
                r.fliter = reason;
            }
        }
    }
}

void referencePool(std::vector<Row>& rows, const std::vector<Row>& pool, int positions)
{
    std::set<std::string> keys;
    // The pool's own unslt flags are not read: a row removed in the pool still excludes its
    // digits. Rows without any digit have no key and add nothing.
    for (const Row& r : pool)
        if (auto k = DigitKeys::joinedKey(r.d, positions))
            keys.insert(*k);
    snapshot(rows);
    for (Row& r : rows) {
        const auto k = DigitKeys::joinedKey(r.d, positions);
        if (!r.unslt && k && keys.count(*k)) {
            r.unslt = true;
            r.fliter = kPoolExclusionCaption;
        }
    }
}

std::vector<int> randomEntries(std::mt19937& rng, int count)
{
    std::uniform_int_distribution<int> pct(0, 99), digit(0, 9), wide(10, 99), negative(-12, -1);
    std::vector<int> e;
    for (int i = 0; i < count; ++i) {
        const int roll = pct(rng);
        // About 8 in 100 entries have two digits, 4 in 100 are negative from -12 to -1, and the
        // rest are single digits.
        e.push_back(roll < 8 ? wide(rng) : roll < 12 ? negative(rng) : digit(rng));
    }
    return e;
}

} // namespace

TEST(SuperFiltersRandom, GroupFiltersAgreeWithTheirStatements)
{
    // The fixed seed gives the same rows and inputs on each run with the same standard library, so
    // a failing round can be repeated.
    std::mt19937 rng(19);
    std::uniform_int_distribution<int> positions(3, 7), count(1, 10), dans(0, 2), digit(0, 9);
    for (int round = 0; round < 8; ++round) {
        Fixture f = randomTable(rng, positions(rng));
        GroupInput in;
        // Chosen apart from the positions used to fill the table, so the filter may read columns
        // that are mostly empty or leave filled ones out.
        in.positions = 3 + round % 5;
        in.entries = round < 2 ? std::vector<int>{} : randomEntries(rng, count(rng));
        in.entries = in.entries.empty() ? randomEntries(rng, 4) : in.entries;
        if (round % 4 == 0) // digits 0 to 9 only: the fast tests decide every plain row
            for (int& v : in.entries)
                v = std::clamp(v, 0, 9);
        // Size 0, and sizes above 7 when there are enough entries, form no group and so exercise
        // the path where lastPattern is left as given.
        in.groupSize = std::uniform_int_distribution<int>(0, int(in.entries.size()))(rng);
        for (int k = dans(rng); k > 0; --k)
            in.danDigits.push_back(digit(rng));
        in.danCountText = QString::number(in.danDigits.size());
        in.lastPattern = QStringLiteral("*9*");
        in.orderFree = round % 2 == 0;
        const bool keep = round % 3 == 0;
        SCOPED_TRACE(::testing::Message() << "round " << round << " keep " << keep << " orderFree " << in.orderFree
                                          << " g " << in.groupSize << " n " << in.entries.size());
        const GroupOutcome out = keep ? keepGroups(f.table, in) : conflictGroups(f.table, in);
        ASSERT_TRUE(out.ran);
        referenceGroups(f.rows, in, keep);
        expectSame(f.table, f.rows, "groups");
    }
}

TEST(SuperFiltersRandom, DigitSetFiltersAgreeWithTheirStatements)
{
    std::mt19937 rng(22);
    std::uniform_int_distribution<int> count(1, 7);
    for (int round = 0; round < 12; ++round) {
        const int positions = 3 + round % 5;
        Fixture f = randomTable(rng, positions);
        SetInput in;
        in.kind = SetKind(round % 3);
        // The kind changes every round and the order mode every three, so twelve rounds run each
        // of the six pairings twice.
        in.orderFree = (round / 3) % 2 == 0;
        in.positions = positions;
        in.entries = randomEntries(rng, std::min(count(rng), positions));
        if (round % 4 == 1)
            for (int& v : in.entries)
                v = std::clamp(v, 0, 9);
        SCOPED_TRACE(::testing::Message() << "round " << round << " kind " << round % 3 << " orderFree "
                                          << in.orderFree << " n " << in.entries.size());
        ASSERT_TRUE(digitSet(f.table, in).ran);
        referenceSet(f.rows, in);
        expectSame(f.table, f.rows, "sets");
    }
}

TEST(SuperFiltersRandom, RepeatedDigitsPatternLinesAndPoolAgreeWithTheirStatements)
{
    std::mt19937 rng(20);
    std::uniform_int_distribution<int> digit(0, 9), repeat(0, 3), count(1, 3);
    for (int round = 0; round < 6; ++round) {
        Fixture f = randomTable(rng, 3 + round % 5);
        RepeatInput in;
        in.repeatCount = round == 0 ? 1 : repeat(rng);
        in.digits = round == 5 ? std::vector<int>{1, 12, -1} : randomEntries(rng, round == 4 ? 0 : count(rng));
        SCOPED_TRACE(::testing::Message() << "repeat " << in.repeatCount << " digits " << in.digits.size());
        repeatedDigits(f.table, in);
        std::string list;
        for (size_t i = 0; i < in.digits.size() && i < 9; ++i)
            list += " " + std::to_string(in.digits[i]);
        referenceRepeated(f.rows, in, kRepeatedDigitsCaption + list + " " + std::to_string(in.repeatCount) + "重");
        expectSame(f.table, f.rows, "repeated digits");
    }
    for (int round = 0; round < 6; ++round) {
        const int positions = 3 + round % 5;
        Fixture f = randomTable(rng, positions);
        std::vector<int> ticked;
        for (int p = 1; p <= positions; ++p)
            if (digit(rng) < 5)
                ticked.push_back(p);
        PositionPatterns patterns(positions, ticked);
        std::vector<std::vector<int>> lines;
        for (int l = 0; l < 40; ++l) {
            // Every seventh line has one digit too many, and both the filter and the reference
            // have to skip it. With no position ticked, the usable lines are the empty ones.
            std::vector<int> line(ticked.size() + (l % 7 == 0 ? 1 : 0));
            for (int& v : line)
                v = digit(rng) % (2 + round);
            lines.push_back(line);
            patterns.addLine(line);
        }
        const bool keep = round % 2 == 1;
        positionPatterns(f.table, patterns, keep, QStringLiteral("定位"));
        referencePositional(f.rows, positions, ticked, lines, keep, "定位");
        expectSame(f.table, f.rows, "pattern lines");
    }
    for (int positions = 3; positions <= 7; positions += 2) {
        Fixture f = randomTable(rng, positions);
        Fixture pool = randomTable(rng, positions);
        // Pool A shares some rows with the table.
        for (size_t i = 0; i < kRows; i += 3) {
            // Table and rows of the pool grow together. The copied row may carry a removed flag
            // that the table's new row lacks, which does not matter because only digits count for
            // the pool.
            pool.table.appendRow(f.rows[i].d);
            pool.rows.push_back(f.rows[i]);
        }
        ASSERT_TRUE(poolExclusion(f.table, pool.table, positions).ran);
        referencePool(f.rows, pool.rows, positions);
        expectSame(f.table, f.rows, "pool A");
    }
}
