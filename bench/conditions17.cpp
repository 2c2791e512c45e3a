// The shape conditions (AC value, omission spread, digit spread, distinct and
// repeated digits) and the per-position condition: one normal-mode run each on a
// freshly built and stored table of ten million rows, from the values to the
// stored result.
#include <QDir>

#include "BenchSupport.h"
#include "candidates/CandidateStore.h"
#include "platform/Numbers.h"
#include "filter/ConditionRunner.h"
#include "filter/conditions/PositionCondition.h"
#include "filter/conditions/ShapeConditions.h"

using namespace Bench;

namespace {

ConditionContext everyPosition()
{
    ConditionContext ctx;
    ctx.rules.positionCount = 7;
    for (int p = 1; p <= 7; ++p)
        ctx.ticked[size_t(p)] = true;
    return ctx;
}

ConditionRun rangeRun(const char* caption, const char* low, const char* high)
{
    ConditionRun run;
    run.caption = QString::fromUtf8(caption);
    run.lowText = QString::fromLatin1(low);
    run.highText = QString::fromLatin1(high);
    return run;
}

// Builds and stores a fresh table, then times `step` and the store after it.
template <class Step> double timed(const QString& path, Step step)
{
    CandidateStore store;
    QString error;
    if (!store.open(path, &error))
        fail(error);
    auto built = CandidateTable::build(picksFor(7), 7);
    if (!built || !store.save(CandidateTableName::Zuhe, *built, &error))
        fail(QStringLiteral("build for the condition: ") + error);
    const auto start = Clock::now();
    step(*built);
    if (!store.save(CandidateTableName::Zuhe, *built, &error))
        fail(error);
    return secondsSince(start);
}

void runShape(CandidateTable& t, const std::optional<BlockValues>& values, const ConditionRun& run)
{
    if (!values)
        fail(QStringLiteral("no value rule"));
    t.computeValueBlocks(*values);
    t.takeUndoCopy();
    t.removeFailing(ValueTest::range(true, Numbers::leadingNumber(run.lowText), Numbers::leadingNumber(run.highText)),
                    [&run](NullableInt v) { return ConditionRunner::reason(run, v); });
}

} // namespace

ORVANE_BENCH_CASE(conditions17)
{
    const ConditionContext ctx = everyPosition();
    OmissionTable omission{};
    for (int d = 0; d <= 9; ++d)
        for (int p = 1; p <= 7; ++p)
            omission[size_t(d)][size_t(p)] = (d * 7 + p * 3) % 23;
    const QString path = newCandidateFile(dir, QStringLiteral("conditions17.mdb"));
    const struct {
        const char* figure;
        const char* caption;
        const char* low;
        const char* high;
    } shapes[] = {
        {"condition_ac_10M_s", "复杂度AC值", "4", "7"},
        {"condition_omissionspread_10M_s", "遗漏振幅", "5", "15"},
        {"condition_spread_10M_s", "振幅极差", "5", "8"},
        {"condition_distinct_10M_s", "数字个数", "4", "6"},
        {"condition_repeated_10M_s", "同号个数", "0", "1"},
    };
    for (size_t i = 0; i < std::size(shapes); ++i) {
        const ConditionRun run = rangeRun(shapes[i].caption, shapes[i].low, shapes[i].high);
        print(shapes[i].figure, timed(path, [&](CandidateTable& t) {
                  std::optional<BlockValues> v;
                  switch (i) {
                  case 0: v = ShapeConditions::acValues(ctx, t, nullptr); break;
                  case 1: v = ShapeConditions::omissionSpreadValues(ctx, omission, t, nullptr); break;
                  case 2: v = ShapeConditions::spreadValues(ctx, t, nullptr); break;
                  case 3: v = ShapeConditions::distinctValues(ctx, t, nullptr); break;
                  default: v = ShapeConditions::repeatedValues(ctx, t, nullptr); break;
                  }
                  runShape(t, v, run);
              }));
    }
    // Position 1 in range mode, odd digits only, 2 to 7.
    const ConditionRun position = rangeRun("第1位", "2", "7");
    print("condition_position_10M_s", timed(path, [&](CandidateTable& t) {
              if (!PositionCondition::run(t, {1, true, false}, position).computed)
                  fail(QStringLiteral("position condition"));
          }));
}
