// The history and super filters test their rows on every core, and the pattern
// filters in the baseline or the AVX2 build of their loop: each gives the table
// that one core, and the baseline build, give. Random tables of seven, five and
// three positions with empty digits, rows removed before, and row counts that are
// no multiple of a 64-row word.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "../TableComparison.h"
#include "../conditions/ValueRuleTesting.h"
#include "filter/super/HistoryFilters.h"
#include "filter/super/SuperFilters.h"

using namespace TableComparison;

namespace {

struct Shape {
    int positions;
    size_t rows;
    int emptyOneIn;
};
const Shape kShapes[] = {{7, 70'013, 40}, {5, 20'045, 9}, {3, 3'001, 5}};

CandidateTable startTable(const Shape& s, std::mt19937& rng)
{
    CandidateTable t = ValueRuleTesting::randomTable(rng, s.rows, s.positions, s.emptyOneIn);
    t.computeValues([](const RowDigits& r) { return r.digit(1) + r.digit(2); });
    t.removeFailing(ValueTest::range(true, 2, 16), [](NullableInt) { return QStringLiteral("before"); });
    return t;
}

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

struct Step {
    std::string name;
    std::function<void(CandidateTable&)> run;
};

std::vector<Step> historySteps(int positions, const HeldDraws& draws)
{
    std::vector<Step> steps;
    for (const HistoryFilterInfo& f : HistoryFilters::all()) {
        for (const char* count : {"0", "25"}) {
            for (const bool consecutive : {false, true}) {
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

std::vector<Step> superSteps(int positions, const CandidateTable& pool)
{
    using namespace SuperFilters;
    std::vector<Step> steps;
    for (const bool orderFree : {false, true}) {
        const std::string order = orderFree ? " order-free" : " ordered";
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
    PositionPatterns patterns(positions, {1, 3});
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
        std::vector<Step> steps = historySteps(shape.positions, draws);
        for (Step& s : superSteps(shape.positions, pool))
            steps.push_back(std::move(s));
        for (const Step& step : steps) {
            const std::string what = step.name + ", " + std::to_string(shape.positions) + " positions";
            expectSameOnOneAndEveryCore(start, step.run, what);
            if (CpuDispatch::processorHasAvx2())
                expectSameInBothBuilds(start, step.run, what + ", both builds");
        }
    }
}
