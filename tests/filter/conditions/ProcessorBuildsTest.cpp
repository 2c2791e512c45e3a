// The hot loops of the passes have a baseline build and an AVX2 build: every
// condition, the integrated run and its byte-wide counts give the same table in
// both, on random tables of seven, five and three positions with empty digits,
// rows removed before, and row counts that are no multiple of a value block, a
// vector or a 64-row word.
#include <gtest/gtest.h>

#include <random>

#include "../TableComparison.h"
#include "ValueRuleTesting.h"
#include "filter/ConditionRunner.h"
#include "filter/conditions/IntegratedFilter.h"

using TableComparison::expectSameInBothBuilds;

namespace {

struct Shape {
    int positions;
    size_t rows;
    int emptyOneIn;
};
const Shape kShapes[] = {{7, 2 * kValueBlockRows + 77, 9}, {5, kValueBlockRows + 45, 6}, {3, 1013, 4}};

CandidateTable startTable(const Shape& s, std::mt19937& rng)
{
    CandidateTable t = ValueRuleTesting::randomTable(rng, s.rows, s.positions, s.emptyOneIn);
    // Some rows removed before, so that the kept rows are no whole words.
    t.computeValues([](const RowDigits& r) { return r.digit(1) + r.digit(2); });
    t.removeFailing(ValueTest::range(true, 3, 15), [](NullableInt) { return QStringLiteral("before"); });
    return t;
}

ConditionContext contextFor(int positions, std::mt19937& rng)
{
    ConditionContext ctx = ValueRuleTesting::randomContext(rng);
    ctx.rules.positionCount = positions;
    ctx.ticked.fill(true);
    ctx.previous = std::array<int, 8>{0, 1, 4, 7, 8, 0, 6, 2};
    ctx.drawCount = 2;
    return ctx;
}

std::string nameOf(const Shape& s)
{
    return std::to_string(s.positions) + " positions, " + std::to_string(s.rows) + " rows";
}

class ProcessorBuilds : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CpuDispatch::processorHasAvx2())
            GTEST_SKIP() << "this processor runs the baseline build only";
    }
};

} // namespace

TEST_F(ProcessorBuilds, EachConditionGivesTheSameValuesAndRemovals)
{
    std::mt19937 rng(2024);
    for (const Shape& shape : kShapes) {
        const CandidateTable start = startTable(shape, rng);
        const ConditionContext ctx = contextFor(shape.positions, rng);
        for (const ConditionDescriptor& c : ConditionRegistry::all()) {
            for (const bool listMode : {false, true}) {
                ConditionRun run;
                run.caption = c.caption;
                run.keep = !listMode;
                run.listMode = listMode;
                run.lowText = QStringLiteral("2");
                run.highText = QStringLiteral("9");
                run.listText = QStringLiteral("0 1 3 5 8 13 40 130");
                expectSameInBothBuilds(
                    start, [&](CandidateTable& t) { ConditionRunner::run(t, c.id, ctx, run); },
                    c.caption.toStdString() + (listMode ? " list, " : " range, ") + nameOf(shape));
            }
        }
    }
}

TEST_F(ProcessorBuilds, TheIntegratedRunCountsAndToleratesTheSame)
{
    std::mt19937 rng(7);
    for (const Shape& shape : kShapes) {
        const CandidateTable start = startTable(shape, rng);
        const ConditionContext ctx = contextFor(shape.positions, rng);
        for (const bool keep : {true, false}) {
            IntegratedFilter::Settings s = IntegratedFilter::designSettings();
            s.keep = keep;
            s.toleranceOn = true;
            s.toleranceCount = QStringLiteral("4");
            s.ticked.fill(true);
            for (ConditionRun& r : s.runs) {
                r.lowText = QStringLiteral("1");
                r.highText = QStringLiteral("6");
            }
            expectSameInBothBuilds(
                start,
                [&](CandidateTable& t) {
                    IntegratedFilter::applyToTable(t, s, [&](ConditionId id, const ConditionRun& r) {
                        return ConditionRunner::run(t, id, ctx, r).computed;
                    });
                },
                std::string(keep ? "keep, " : "remove, ") + nameOf(shape));
        }
    }
}

// Counts of a byte each reach the largest a byte holds in the middle of a pass:
// both builds leave those words for the widened column.
TEST_F(ProcessorBuilds, CountsOutgrowingTheirByteComeOutTheSame)
{
    std::mt19937 rng(130);
    for (const Shape& shape : kShapes) {
        const CandidateTable start = startTable(shape, rng);
        expectSameInBothBuilds(
            start,
            [&](CandidateTable& t) {
                t.zeroErrnum();
                for (int pass = 0; pass < 130; ++pass) {
                    DigitTest test;
                    test.position = 1 + pass % shape.positions;
                    test.fails.fill(false);
                    for (int d = 0; d <= 9; ++d)
                        test.fails[size_t(d)] = d % 3 != 1 || pass % 2 == 0;
                    test.fails[DigitTest::kNoDigit] = pass % 4 == 0;
                    t.countFailingDigits(test);
                }
                t.removeCountedOver(125);
            },
            nameOf(shape));
    }
}
