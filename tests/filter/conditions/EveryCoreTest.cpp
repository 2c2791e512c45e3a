// The passes over a table's rows run on every core: each condition, the
// integrated run and its tolerance and inversion, and the two inversion commands
// give exactly the table that the one-core run gives.
#include <gtest/gtest.h>

#include <functional>

#include "../TableComparison.h"
#include "filter/ConditionRunner.h"
#include "filter/conditions/IntegratedFilter.h"

namespace {

using TableComparison::expectSameOnOneAndEveryCore;

// 630,000 rows over seven positions: many ranges of rows on eight threads, and a
// last word of 48 rows.
CandidateTable sevenPositions()
{
    std::array<std::vector<int>, 7> picks;
    const int counts[7] = {10, 10, 10, 9, 7, 5, 2};
    for (int p = 0; p < 7; ++p)
        for (int d = 0; d < counts[p]; ++d)
            picks[size_t(p)].push_back((d * 3 + p) % 10);
    auto t = CandidateTable::build(picks, 7);
    EXPECT_TRUE(t);
    return std::move(*t);
}

ConditionContext context()
{
    ConditionContext ctx;
    ctx.rules.positionCount = 7;
    ctx.ticked.fill(true);
    ctx.latest = std::array<int, 8>{0, 3, 7, 7, 2, 5, 0, 9};
    ctx.previous = std::array<int, 8>{0, 1, 4, 7, 8, 0, 6, 2};
    for (int d = 0; d <= 9; ++d)
        for (int p = 1; p <= 7; ++p)
            ctx.omission[size_t(d)][size_t(p)] = (d * 7 + p * 3) % 41;
    ctx.drawCount = 2;
    return ctx;
}

} // namespace

TEST(EveryCore, EachConditionRemovesTheRowsTheOneCoreRunRemoves)
{
    const CandidateTable start = sevenPositions();
    const ConditionContext ctx = context();
    for (const ConditionDescriptor& c : ConditionRegistry::all()) {
        for (const bool listMode : {false, true}) {
            ConditionRun run;
            run.caption = c.caption;
            run.keep = true;
            run.listMode = listMode;
            run.lowText = QStringLiteral("2");
            run.highText = QStringLiteral("14");
            run.listText = QStringLiteral("0 2 3 5 8 13 21");
            expectSameOnOneAndEveryCore(
                start, [&](CandidateTable& t) { ConditionRunner::run(t, c.id, ctx, run); },
                c.caption.toStdString() + (listMode ? " list" : " range"));
        }
    }
}

TEST(EveryCore, TheIntegratedRunCountsToleratesAndInvertsAsOnOneCore)
{
    CandidateTable start = sevenPositions();
    // Some rows removed before the run, so that the inversion has both sides.
    start.computeValues([](const RowDigits& r) { return r.digit(1) + r.digit(7); });
    start.removeFailing(ValueTest::range(true, 2, 15), [](NullableInt) { return QStringLiteral("before"); });
    const ConditionContext ctx = context();
    const struct {
        bool keep, logicalAnd;
        const char* tolerance;
    } cases[] = {{true, true, "3"}, {true, false, "0"}, {false, true, "5"}, {false, false, "3"}};
    for (const auto& c : cases) {
        IntegratedFilter::Settings s = IntegratedFilter::designSettings();
        s.keep = c.keep;
        s.logicalAnd = c.logicalAnd;
        s.toleranceOn = true;
        s.toleranceCount = QString::fromLatin1(c.tolerance);
        s.ticked.fill(true);
        for (ConditionRun& r : s.runs) {
            r.lowText = QStringLiteral("1");
            r.highText = QStringLiteral("12");
        }
        expectSameOnOneAndEveryCore(
            start,
            [&](CandidateTable& t) {
                IntegratedFilter::applyToTable(t, s, [&](ConditionId id, const ConditionRun& r) {
                    return ConditionRunner::run(t, id, ctx, r).computed;
                });
            },
            std::string("keep ") + (c.keep ? "1" : "0") + " and " + (c.logicalAnd ? "1" : "0"));
    }
}

// Counts start a byte wide; a count past 127 widens the column in the middle
// of a pass, and every count still comes out as the rows failed.
TEST(EveryCore, CountsOutgrowingTheirByteWidenTheColumnMidPass)
{
    const CandidateTable start = sevenPositions();
    auto run = [](CandidateTable& t) {
        t.zeroErrnum();
        for (int pass = 0; pass < 130; ++pass) {
            DigitTest test;
            test.position = 1 + pass % 7;
            test.fails.fill(false);
            for (int d = 0; d <= 9; ++d)
                test.fails[size_t(d)] = d % 2 == 0 || test.position == 1;
            t.countFailingDigits(test);
        }
        t.removeCountedOver(120);
    };
    expectSameOnOneAndEveryCore(start, run, "130 counting passes");
    CandidateTable t = start;
    run(t);
    // Rows with every digit even failed all 130 passes.
    int most = 0;
    for (size_t r = 0; r < t.rowCount(); ++r)
        most = std::max(most, t.errnum(r).value());
    ASSERT_EQ(most, 130);
    for (size_t r : {size_t(0), size_t(47), size_t(314159), t.rowCount() - 1}) {
        int expected = 0;
        for (int pass = 0; pass < 130; ++pass) {
            const int position = 1 + pass % 7;
            expected += t.digit(r, position) % 2 == 0 || position == 1;
        }
        EXPECT_EQ(t.errnum(r), NullableInt(expected)) << r;
        EXPECT_EQ(t.unslt(r), expected > 120) << r;
    }
}

namespace {

BitVector rowsWhere(const CandidateTable& t, const std::function<bool(size_t)>& pred)
{
    BitVector rows(t.rowCount());
    for (size_t r = 0; r < t.rowCount(); ++r)
        rows.set(r, pred(r));
    return rows;
}

// 200 reasons over two rows in three, half of those rows removed with theirs; a
// counting step the rows follow; then an undo copy and a step after it.
CandidateTable withReasons()
{
    CandidateTable t = sevenPositions();
    for (int k = 0; k < 200; ++k)
        t.setRows(rowsWhere(t, [k](size_t r) { return r % 200 == size_t(k) && r % 3 != 0; }), k % 2 == 0,
                  t.dict().intern(QStringLiteral("原因%1").arg(k)));
    DigitTest test;
    test.position = 2;
    for (int d = 0; d <= 3; ++d) {
        test.fails[size_t(d)] = true;
        test.reasons[size_t(d)] = QStringLiteral(" 第二位%1").arg(d);
    }
    t.countFailingDigits(test);
    EXPECT_EQ(t.countingSteps().size(), 1u);
    t.takeUndoCopy();
    const uint32_t ninth = t.dict().intern(QStringLiteral("九"));
    t.setRows(rowsWhere(t, [](size_t r) { return r % 9 == 4; }), true, ninth);
    return t;
}

} // namespace

TEST(EveryCore, InversionsPrefixEachReasonMakingTheTextsInRowOrder)
{
    const CandidateTable start = withReasons();
    for (const bool all : {true, false}) {
        const char* prefix = all ? "全部反选-" : "上次反选-";
        auto invert = [all](CandidateTable& t) { all ? t.invertAll() : t.invertLast(); };
        CandidateTable one = start, every = start;
        {
            TableComparison::Threads n(1);
            invert(one);
        }
        {
            TableComparison::Threads n(8);
            invert(every);
        }
        // The same texts under the same ids: the dictionary grew alike.
        EXPECT_TRUE(one.sameContent(every)) << prefix;
        ASSERT_EQ(one.dict().size(), every.dict().size()) << prefix;
        size_t differing = 0;
        for (size_t r = 0; r < one.rowCount(); ++r)
            differing += one.fliterId(r) != every.fliterId(r);
        EXPECT_EQ(differing, 0u) << prefix;

        // More texts than a byte holds: the reason column widened on the way.
        const CandidateTable& t = every;
        const uint32_t before = start.dict().size();
        ASSERT_GT(t.dict().size(), 256u);
        uint32_t next = before + 1; // the prefix itself comes first
        for (size_t r = 0; r < t.rowCount(); ++r) {
            const bool flipped = all || !start.preunslt(r);
            ASSERT_EQ(t.unslt(r), flipped != start.unslt(r)) << r;
            if (!flipped) {
                ASSERT_EQ(t.fliterId(r), start.fliterId(r)) << r;
                continue;
            }
            // The counted reasons still follow the prefixed one.
            ASSERT_EQ(t.fliter(r), QString::fromUtf8(prefix) + start.fliter(r)) << r;
            // New texts appear in the order of the first row holding them.
            const uint32_t id = t.fliterId(r);
            if (id > before) {
                ASSERT_LE(id, next) << r;
                next += id == next;
            }
        }
        EXPECT_EQ(next, t.dict().size()) << prefix;
    }
}
