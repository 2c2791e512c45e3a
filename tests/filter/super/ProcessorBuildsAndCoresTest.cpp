// The history and super filters test their rows on every core, and the pattern
// filters in the baseline or the AVX2 build of their loop: each gives the table
// that one core, and the baseline build, give. Random tables of seven, five and
// three positions with empty digits, rows removed before, and row counts that are
// no multiple of a 64-row word. A built table, whose digits follow the picks'
// rule, gives what the same rows held a byte a row give.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "../TableComparison.h"
#include "../conditions/ValueRuleTesting.h"
#include "filter/super/HistoryFilters.h"
#include "filter/super/SuperFilters.h"

using namespace TableComparison;

namespace {

// One random table to test: rows and positions give its size, and emptyOneIn goes to randomTable
// as it stands.
struct Shape {
    int positions;
    size_t rows;
    int emptyOneIn;
};
// Divided into 64-row words, the counts leave 61, 13 and 57 rows in the last word, so the partly
// filled end of a table is worked in each shape.
const Shape kShapes[] = {{7, 70'013, 40}, {5, 20'045, 9}, {3, 3'001, 5}};

// Leaves the table with computed values and with rows already removed under the reason "before",
// so a step must also treat earlier flags and reasons alike. The generator is taken by reference:
// each call moves it on, and changing the order of calls changes every table after it.
CandidateTable startTable(const Shape& s, std::mt19937& rng)
{
    CandidateTable t = ValueRuleTesting::randomTable(rng, s.rows, s.positions, s.emptyOneIn);
    t.computeValues([](const RowDigits& r) { return r.digit(1) + r.digit(2); });
    t.removeFailing(ValueTest::range(true, 2, 16), [](NullableInt) { return QStringLiteral("before"); });
    return t;
}

// Element 0 holds a running number from 3001 and the digits stand at 1 to 7. All seven are filled
// whatever the shape, so one set of draws serves tables of seven, five and three positions.
HeldDraws randomDraws(std::mt19937& rng, int count)
{
    HeldDraws draws;
    for (int i = 0; i < count; ++i) {
        DrawDigits d{};
        d[0] = 3001 + i;
        for (int p = 1; p <= 7; ++p)
            d[size_t(p)] = int(rng() % 10);
        draws.push_back(d);
    }
    return draws;
}

// The name goes into the failure message. The function is run several times on different tables,
// so it must not use up or change what it captured.
struct Step {
    std::string name;
    std::function<void(CandidateTable&)> run;
};

// The steps hold the draws by reference and their arguments by value: the caller must keep the
// draws alive as long as the steps are run.
std::vector<Step> historySteps(int positions, const HeldDraws& draws)
{
    std::vector<Step> steps;
    for (const HistoryFilterInfo& f : HistoryFilters::all()) {
        for (const char* count : {"0", "25"}) {
            for (const bool consecutive : {false, true}) {
                // The consecutive choice is tried only for filters with a nonzero sameK; for the
                // others it would add a second step under another name.
                if (consecutive && !f.sameK)
                    continue;
                HistoryFilterArgs args;
                args.positionCount = positions;
                args.count = QString::fromLatin1(count);
                args.consecutive = consecutive;
                steps.push_back({std::string(f.caption) + " " + count + (consecutive ? " consecutive" : ""),
                                 [&draws, kind = f.kind, args](CandidateTable& t) {
                                     HistoryFilters::apply(t, kind, draws, args);
                                 }});
            }
        }
    }
    return steps;
}

// The pool is held by reference and must outlive the steps; the other inputs are copied into each
// function.
std::vector<Step> superSteps(int positions, const CandidateTable& pool)
{
    using namespace SuperFilters;
    std::vector<Step> steps;
    for (const bool orderFree : {false, true}) {
        const std::string order = orderFree ? " order-free" : " ordered";
        // Six entries in groups of two make 15 different pairs, and the one dan digit, 3, is
        // itself among the entries.
        GroupInput g;
        g.entries = {1, 3, 5, 7, 9, 0};
        g.groupSize = 2;
        g.danDigits = {3};
        g.danCountText = QStringLiteral("1");
        g.orderFree = orderFree;
        g.positions = positions;
        steps.push_back({"keep groups" + order, [g](CandidateTable& t) { keepGroups(t, g); }});
        steps.push_back({"conflict groups" + order, [g](CandidateTable& t) { conflictGroups(t, g); }});
        GroupInput wide = g;
        wide.entries = {2, 12, 4}; // a number outside 0 to 9: the patterns decide
        steps.push_back({"groups with 12" + order, [wide](CandidateTable& t) { keepGroups(t, wide); }});
        for (const SetKind kind : {SetKind::Conflict, SetKind::Generation, SetKind::Keep}) {
            SetInput s;
            s.kind = kind;
            s.entries = {3, 5};
            s.orderFree = orderFree;
            s.positions = positions;
            steps.push_back({"set " + std::to_string(int(kind)) + order, [s](CandidateTable& t) { digitSet(t, s); }});
        }
    }
    RepeatInput repeat;
    repeat.repeatCount = 2;
    repeat.digits = {3, 5};
    steps.push_back({"repeated digits", [repeat](CandidateTable& t) { repeatedDigits(t, repeat); }});
    // Positions 1 and 3 exist in the smallest shape too, so the same patterns fit every table
    // here.
    PositionPatterns patterns(positions, {1, 3});
    // Both digits repeat after ten lines, so the 40 lines are ten different pairs added four times
    // each: i = 3, 13, 23 and 33 all give 3 and 1.
    for (int i = 0; i < 40; ++i)
        patterns.addLine({i % 10, (i * 7) % 10});
    steps.push_back({"position patterns", [patterns](CandidateTable& t) {
                         positionPatterns(t, patterns, true, QStringLiteral("patterns"));
                     }});
    steps.push_back({"pool exclusion", [&pool, positions](CandidateTable& t) { poolExclusion(t, pool, positions); }});
    return steps;
}

} // namespace

TEST(HistoryAndSuperFilters, OnEveryCoreAndInEitherBuildAsOnOneCore)
{
    std::mt19937 rng(99);
    const HeldDraws draws = randomDraws(rng, 400);
    for (const Shape& shape : kShapes) {
        const CandidateTable start = startTable(shape, rng);
        const CandidateTable pool = ValueRuleTesting::randomTable(rng, 5000, shape.positions, 30);
        // Built anew for each shape, since the steps carry its position count and a reference to
        // its pool. Being declared after the pool, they are also destroyed before it.
        std::vector<Step> steps = historySteps(shape.positions, draws);
        // The loop keeps the returned vector alive until it ends, so its steps can be moved out
        // instead of copied.
        for (Step& s : superSteps(shape.positions, pool))
            steps.push_back(std::move(s));
        for (const Step& step : steps) {
            const std::string what = step.name + ", " + std::to_string(shape.positions) + " positions";
            expectSameOnOneAndEveryCore(start, step.run, what);
            // Without AVX2 the second build cannot run on this processor, and only the comparison
            // between core counts is made.
            if (CpuDispatch::processorHasAvx2())
                expectSameInBothBuilds(start, step.run, what + ", both builds");
        }
    }
}

TEST(HistoryAndSuperFilters, OnABuiltTableAsOnTheSameRowsHeldAsBytes)
{
    std::mt19937 rng(17);
    const HeldDraws draws = randomDraws(rng, 400);
    // Picks per position; runs of one digit shorter and longer than a block of
    // rows read together, and runs crossing those blocks.
    const std::vector<std::vector<size_t>> shapes{{2, 3, 10, 10, 10, 3, 7}, {4, 10, 10, 10, 9}, {10, 10, 10}, {3, 1, 5}};
    for (const std::vector<size_t>& counts : shapes) {
        const int positions = int(counts.size());
        // Always seven lists; those past the position count stay empty.
        std::array<std::vector<int>, 7> picks;
        for (int p = 0; p < positions; ++p) {
            std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
            // Shuffled before the first few are taken, so the picks of a position are in no
            // ascending order and may leave gaps.
            std::shuffle(all.begin(), all.end(), rng);
            picks[size_t(p)].assign(all.begin(), all.begin() + ptrdiff_t(counts[size_t(p)]));
        }
        auto built = CandidateTable::build(picks, positions);
        // Stops the test here when nothing was built, before the table is read below.
        ASSERT_TRUE(built);
        // Seven columns whatever the position count. Rows are appended in the built table's order,
        // so row i means the same candidate in both.
        CandidateTable bytes(7);
        for (size_t i = 0; i < built->rowCount(); ++i)
            bytes.appendRow(built->rowDigits(i));
        // Each table computes its own values and removes its own rows, so this first removal is
        // compared between the two forms as well.
        for (CandidateTable* t : {&*built, &bytes}) {
            t->computeValues([](const RowDigits& r) { return r.digit(1) + r.digit(2); });
            t->removeFailing(ValueTest::range(true, 2, 16), [](NullableInt) { return QStringLiteral("before"); });
        }
        const CandidateTable pool = ValueRuleTesting::randomTable(rng, 5000, positions, 30);
        std::vector<Step> steps = historySteps(positions, draws);
        for (Step& s : superSteps(positions, pool))
            steps.push_back(std::move(s));
        for (const Step& step : steps) {
            // Fresh copies for each step: what one step removes must not reach the next, and both
            // sides start from the same flags.
            CandidateTable a = *built, b = bytes;
            step.run(a);
            step.run(b);
            expectSameRows(a, b, step.name + ", " + std::to_string(positions) + " positions built");
        }
    }
}
