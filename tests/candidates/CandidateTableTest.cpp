#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <QStringList>

#include "candidates/CandidateTable.h"
#include "CountingStepSupport.h"

namespace {

using Picks = std::array<std::vector<int>, 7>;

QString digitsOf(const CandidateTable& t, size_t row, int positions)
{
    QString s;
    for (int p = 1; p <= positions; ++p) {
        const uint8_t d = t.digit(row, p);
        s += d == RowDigits::kEmpty ? QChar('-') : QChar('0' + d);
    }
    return s;
}

// The reason as stored: "<empty>" for the empty value, apart from the empty text.
QString reason(const CandidateTable& t, size_t row)
{
    return t.hasFliter(row) ? t.fliter(row) : QStringLiteral("<empty>");
}

// One row's state as "U P T reason" with 1 for true.
QString state(const CandidateTable& t, size_t row)
{
    return QStringLiteral("%1%2%3 %4")
        .arg(int(t.unslt(row)))
        .arg(int(t.preunslt(row)))
        .arg(int(t.tmpunslt(row)))
        .arg(reason(t, row));
}

QStringList states(const CandidateTable& t)
{
    QStringList out;
    for (size_t i = 0; i < t.rowCount(); ++i)
        out << state(t, i);
    return out;
}

CandidateTable rowsTable(int rows)
{
    CandidateTable t(7);
    for (int i = 0; i < rows; ++i) {
        RowDigits r;
        r.d[0] = uint8_t(i % 10);
        t.appendRow(r);
    }
    return t;
}

// Four rows, one for each combination of unslt and preunslt, with tmpunslt set
// apart from preunslt so that its copy shows:
//   row 1: kept, kept before the last step, no reason
//   row 2: removed by the last step, reason "A"
//   row 3: removed before the last step, reason "B"
//   row 4: kept, but removed before the last step (restored), reason ""
CandidateTable flagFixture()
{
    CandidateTable t = rowsTable(4);
    const bool u[] = {false, true, true, false}, p[] = {false, false, true, true}, tmp[] = {false, true, false, true};
    const char* f[] = {nullptr, "A", "B", ""};
    for (size_t i = 0; i < 4; ++i) {
        t.setUnslt(i, u[i]);
        t.setPreunslt(i, p[i]);
        t.setTmpunslt(i, tmp[i]);
        if (f[i])
            t.setFliter(i, t.dict().intern(QString::fromUtf8(f[i])));
    }
    return t;
}

} // namespace

TEST(CandidateBuild, EveryCombinationPositionOneOutermostInPickOrder)
{
    Picks picks;
    picks[0] = {1, 2};
    picks[1] = {3};
    picks[2] = {4, 5, 6};
    const auto t = CandidateTable::build(picks, 3);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rowCount(), 6u);
    const QStringList expected{"134", "135", "136", "234", "235", "236"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(digitsOf(*t, i, 3), expected[int(i)]);
        EXPECT_EQ(t->idx(i), int32_t(i + 1));
        // Positions beyond the game are there and empty; a fresh row is kept with
        // every value empty and every flag false.
        EXPECT_EQ(digitsOf(*t, i, 7).mid(3), QStringLiteral("----"));
        EXPECT_TRUE(t->kept(i));
        EXPECT_FALSE(t->preunslt(i) || t->tmpunslt(i) || t->gpslt(i));
        EXPECT_TRUE(t->canshu(i).isEmpty());
        EXPECT_TRUE(t->errnum(i).isEmpty());
        EXPECT_EQ(t->fliterId(i), StringDict::kEmpty);
    }
    EXPECT_EQ(t->keptCount(), 6u);

    // Picks entered 9 then 0 put 9 first; the order of entry is kept as it is.
    Picks order;
    order[0] = {9, 0};
    order[1] = {5, 1};
    order[2] = {2};
    const auto o = CandidateTable::build(order, 3);
    ASSERT_TRUE(o);
    QStringList got;
    for (size_t i = 0; i < o->rowCount(); ++i)
        got << digitsOf(*o, i, 3);
    EXPECT_EQ(got, (QStringList{"952", "912", "052", "012"}));
}

// Random picks of every game size against the combinations written out by nested
// loops: every combination once, position 1 outermost, each position in pick order.
TEST(CandidateBuild, RandomPicksGiveEveryCombinationOnceInOrder)
{
    std::mt19937 rng(1218);
    for (int round = 0; round < 40; ++round) {
        const int n = std::array<int, 4>{3, 4, 5, 7}[size_t(round % 4)];
        Picks picks;
        for (int p = 0; p < 7; ++p) {
            std::vector<int> digits{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
            std::shuffle(digits.begin(), digits.end(), rng);
            // Picks beyond the game stay in the model and must not count.
            digits.resize(size_t(std::uniform_int_distribution<int>(1, n == 7 ? 3 : 5)(rng)));
            picks[size_t(p)] = digits;
        }
        QStringList expected;
        std::vector<size_t> at(size_t(n), 0);
        for (;;) {
            QString row;
            for (int p = 0; p < n; ++p)
                row += QString::number(picks[size_t(p)][at[size_t(p)]]);
            expected << row + QString(7 - n, QLatin1Char('-'));
            int p = n - 1;
            while (p >= 0 && ++at[size_t(p)] == picks[size_t(p)].size())
                at[size_t(p--)] = 0;
            if (p < 0)
                break;
        }
        const auto t = CandidateTable::build(picks, n);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->rowCount(), size_t(expected.size())) << round;
        for (size_t i = 0; i < t->rowCount(); ++i)
            ASSERT_EQ(digitsOf(*t, i, 7), expected[qsizetype(i)]) << round << " row " << i;
    }
}

TEST(CandidateBuild, SizesProgressAndLimits)
{
    struct Case {
        std::vector<size_t> counts; // picks per position
        size_t rows;
        int progressCalls;
        int64_t lastDone;
    } cases[] = {
        {{1, 1, 1}, 1, 1, 1},
        {{10, 10, 1}, 100, 100, 100},     // below 128 rows: every row
        {{2, 8, 8}, 128, 64, 128},        // step 2
        {{10, 10, 10}, 1000, 66, 990},    // step 15: the last call at 990
        {{10, 10, 0}, 0, 0, 0},           // a position without picks
    };
    for (const Case& c : cases) {
        Picks picks;
        for (size_t p = 0; p < c.counts.size(); ++p)
            for (size_t k = 0; k < c.counts[p]; ++k)
                picks[p].push_back(int(k));
        int calls = 0;
        int64_t last = 0;
        const auto t = CandidateTable::build(picks, int(c.counts.size()), [&](int64_t done, int64_t total) {
            ++calls;
            last = done;
            EXPECT_EQ(total, int64_t(c.rows));
        });
        ASSERT_TRUE(t);
        EXPECT_EQ(t->rowCount(), c.rows);
        EXPECT_EQ(calls, c.progressCalls) << c.rows;
        EXPECT_EQ(last, c.lastDone) << c.rows;
    }

    // More than ten million combinations, or a digit that is not one, builds nothing.
    Picks big;
    for (int p = 0; p < 7; ++p)
        big[size_t(p)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    big[6].push_back(0);
    EXPECT_FALSE(CandidateTable::build(big, 7));
    Picks bad;
    bad[0] = {10};
    bad[1] = {1};
    bad[2] = {1};
    EXPECT_FALSE(CandidateTable::build(bad, 3));
}

TEST(CandidateSelection, EffectOfEachCommand)
{
    // Expected "U P T reason" of the four fixture rows after each command.
    struct Case {
        const char* name;
        std::function<void(CandidateTable&)> run;
        QStringList after;
    } cases[] = {
        {"reset all", [](CandidateTable& t) { t.resetAll(); },
         {"000 ", "001 ", "010 ", "011 "}},
        {"undo last", [](CandidateTable& t) { t.undoLast(); },
         {"000 <empty>", "001 ", "110 B", "011 "}},
        {"invert all", [](CandidateTable& t) { t.invertAll(); },
         {"100 全部反选-", "011 全部反选-A", "010 全部反选-B", "101 全部反选-"}},
        {"invert last", [](CandidateTable& t) { t.invertLast(); },
         {"100 上次反选-", "010 上次反选-A", "111 B", "001 "}},
        {"toggle a removed row", [](CandidateTable& t) { EXPECT_TRUE(t.toggleRow(2)); },
         {"000 <empty>", "011 ", "110 B", "001 "}},
        {"toggle a kept row", [](CandidateTable& t) { EXPECT_TRUE(t.toggleRow(1)); },
         {"100 手工删除", "111 A", "110 B", "001 "}},
        {"toggle an unknown idx", [](CandidateTable& t) { EXPECT_FALSE(t.toggleRow(99)); },
         {"000 <empty>", "111 A", "110 B", "001 "}},
        // Two in a row.
        {"undo twice", [](CandidateTable& t) { t.undoLast(); t.undoLast(); },
         {"000 <empty>", "001 ", "110 B", "011 "}},
        {"invert all twice", [](CandidateTable& t) { t.invertAll(); t.invertAll(); },
         {"010 全部反选-全部反选-", "101 全部反选-全部反选-A", "100 全部反选-全部反选-B", "011 全部反选-全部反选-"}},
        // Together they undo the step before them, the restoration of row 4 included.
        {"invert last twice", [](CandidateTable& t) { t.invertLast(); t.invertLast(); },
         {"010 上次反选-上次反选-", "001 上次反选-A", "111 B", "100 上次反选-"}},
        {"reset then undo", [](CandidateTable& t) { t.resetAll(); t.undoLast(); },
         {"000 ", "001 ", "010 ", "011 "}},
        {"invert all then undo", [](CandidateTable& t) { t.invertAll(); t.undoLast(); },
         {"000 ", "011 全部反选-A", "010 全部反选-B", "001 "}},
        {"toggle the same row twice", [](CandidateTable& t) { t.toggleRow(1); t.toggleRow(1); },
         {"010 ", "111 A", "110 B", "001 "}},
        {"two removals then undo", [](CandidateTable& t) { t.toggleRow(1); t.toggleRow(4); t.undoLast(); },
         {"110 手工删除", "111 A", "110 B", "001 "}},
    };
    for (const Case& c : cases) {
        CandidateTable t = flagFixture();
        c.run(t);
        EXPECT_EQ(states(t), c.after) << c.name;
    }
}

TEST(CandidateSelection, CommandsOnAnEmptyTableChangeNothing)
{
    CandidateTable t(7);
    t.resetAll();
    t.undoLast();
    t.invertAll();
    t.invertLast();
    EXPECT_FALSE(t.toggleRow(1));
    EXPECT_EQ(t.rowCount(), 0u);
    EXPECT_EQ(t.keptCount(), 0u);
}

namespace {
// Seven rows with the values: empty, 0, 5, 10, 15, 20, 25.
CandidateTable valueFixture()
{
    CandidateTable t = rowsTable(7);
    const NullableInt values[] = {NullableInt(), 0, 5, 10, 15, 20, 25};
    for (size_t i = 0; i < 7; ++i)
        t.setCanshu(i, values[i]);
    return t;
}

QString removedIdx(const CandidateTable& t)
{
    QStringList s;
    for (size_t i = 0; i < t.rowCount(); ++i)
        if (t.unslt(i))
            s << QString::number(t.idx(i));
    return s.join(' ');
}

QString sumReason(NullableInt v)
{
    return QStringLiteral("各位数和大小:") + (v.isEmpty() ? QString() : QString::number(v.value()));
}
} // namespace

TEST(CandidateConditions, RemoveFailingKeepsOrExcludesRangesAndLists)
{
    // idx:   1     2  3  4   5   6   7
    // value: empty 0  5  10  15  20  25
    struct Case {
        ValueTest test;
        const char* removed;
    } cases[] = {
        {ValueTest::range(true, 10, 20), "2 3 7"},
        {ValueTest::range(false, 10, 20), "4 5 6"},
        {ValueTest::range(true, 20, 10), "2 3 4 5 6 7"}, // low above high
        {ValueTest::range(false, 20, 10), ""},
        {ValueTest::range(true, 2.5, 7.5), "2 4 5 6 7"},
        {ValueTest::range(true, 0, 0), "3 4 5 6 7"},
        {ValueTest::valueList(true, "5 15"), "1 2 4 6 7"}, // no value is never in the list
        {ValueTest::valueList(false, " 5  15 "), "3 5"},
        {ValueTest::valueList(true, "05 3,5"), "1 2 3 4 5 6 7"},
        {ValueTest::valueList(true, ""), "1 2 3 4 5 6 7"},
        {ValueTest::valueList(false, ""), ""},
        {ValueTest::valueList(false, "  "), ""}, // an empty value is never in a list
    };
    for (const Case& c : cases) {
        CandidateTable t = valueFixture();
        t.takeUndoCopy();
        t.removeFailing(c.test, sumReason);
        EXPECT_EQ(removedIdx(t), QString::fromUtf8(c.removed)) << c.test.list().toStdString() << c.test.low();
        for (size_t i = 0; i < t.rowCount(); ++i) {
            if (t.unslt(i))
                EXPECT_EQ(t.fliter(i), sumReason(t.canshu(i)));
            else
                EXPECT_EQ(t.fliterId(i), StringDict::kEmpty);
            EXPECT_FALSE(t.preunslt(i));
        }
    }
}

TEST(CandidateConditions, RemovedRowsKeepTheirReasonAndUndoBringsBackTheStep)
{
    CandidateTable t = valueFixture();
    t.takeUndoCopy();
    EXPECT_EQ(t.removeFailing(ValueTest::range(true, 0, 20), sumReason), 1u); // idx 7
    t.takeUndoCopy();
    EXPECT_EQ(t.removeFailing(ValueTest::range(true, 10, 15), [](NullableInt) { return QStringLiteral("second"); }),
              3u); // idx 2, 3, 6; idx 7 already removed
    EXPECT_EQ(removedIdx(t), QStringLiteral("2 3 6 7"));
    EXPECT_EQ(t.fliter(6), QStringLiteral("各位数和大小:25"));
    EXPECT_EQ(t.fliter(1), QStringLiteral("second"));
    t.undoLast();
    EXPECT_EQ(removedIdx(t), QStringLiteral("7"));
    EXPECT_EQ(t.fliter(1), QString(""));
    EXPECT_EQ(t.fliter(6), QStringLiteral("各位数和大小:25"));
}

TEST(CandidateConditions, IntegratedModeCountsAndAppendsWithoutRemoving)
{
    CandidateTable t = valueFixture();
    t.setUnslt(6, true); // idx 7 removed earlier
    t.setFliter(6, t.dict().intern(QStringLiteral("old;")));
    t.takeUndoCopy();
    t.zeroErrnum();
    using CountingStepSupport::stepOnValues;
    EXPECT_EQ(t.countFailing(stepOnValues(t, ValueTest::range(true, 10, 20), "A:", ";")), 3u);   // 0, 5, 25
    EXPECT_EQ(t.countFailing(stepOnValues(t, ValueTest::valueList(false, "5 25"), "B:", ";")), 2u); // 5, 25
    const int err[] = {0, 1, 2, 0, 0, 0, 2};
    const char* reasons[] = {"<empty>", "A:0;", "A:5;B:5;", "<empty>", "<empty>", "<empty>", "old;A:25;B:25;"};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(t.errnum(i), NullableInt(err[i])) << i;
        EXPECT_EQ(reason(t, i), QString::fromUtf8(reasons[i])) << i;
        EXPECT_EQ(t.unslt(i), i == 6);
        EXPECT_EQ(t.preunslt(i), i == 6);
    }
    // Without the zeroing first, an empty count stays empty.
    CandidateTable u = valueFixture();
    u.countFailing(stepOnValues(u, ValueTest::range(true, 10, 20), "A:", ";"));
    EXPECT_TRUE(u.errnum(1).isEmpty());
    EXPECT_EQ(u.fliter(1), QStringLiteral("A:0;"));
}

TEST(CandidateConditions, ValuesFromDigitsFollowTheEmptyRules)
{
    // A three-position table summed over four positions: every value empty, so a
    // range test removes nothing, while keeping a list drops every row.
    Picks picks;
    picks[0] = {1, 2};
    picks[1] = {3};
    picks[2] = {4, 5};
    auto t = *CandidateTable::build(picks, 3);
    auto sum4 = [](const RowDigits& r) { return r.digit(1) + r.digit(2) + r.digit(3) + r.digit(4); };
    t.computeValues(sum4);
    for (size_t i = 0; i < t.rowCount(); ++i)
        EXPECT_TRUE(t.canshu(i).isEmpty());
    t.takeUndoCopy();
    EXPECT_EQ(t.removeFailing(ValueTest::range(true, 100, 200), sumReason), 0u);
    EXPECT_EQ(t.removeFailing(ValueTest::valueList(false, ""), sumReason), 0u);
    EXPECT_EQ(t.removeFailing(ValueTest::valueList(true, ""), sumReason), 4u);

    auto sum3 = [](const RowDigits& r) { return r.digit(1) + r.digit(2) + r.digit(3); };
    t.computeValues(sum3);
    EXPECT_EQ(t.canshu(0), NullableInt(8));
    EXPECT_EQ(t.canshu(3), NullableInt(10));

    // A table that lacks a digit column reads it as empty.
    CandidateTable two(2);
    RowDigits r;
    r.d = {1, 2, 3, 4, 5, 6, 7};
    two.appendRow(r);
    EXPECT_FALSE(two.hasDigitColumn(3));
    EXPECT_EQ(two.digit(0, 3), RowDigits::kEmpty);
    two.computeValues(sum3);
    EXPECT_TRUE(two.canshu(0).isEmpty());
}

TEST(CandidateConditions, ReasonsAreShownAtMost255CharactersButStillCount)
{
    CandidateTable t = valueFixture();
    for (int i = 0; i < 200; ++i)
        t.invertAll();
    EXPECT_EQ(t.fliter(0).size(), 255);
    EXPECT_TRUE(t.fliter(0).startsWith(QStringLiteral("全部反选-全部反选-")));
    // The integrated count does not depend on the length.
    t.zeroErrnum();
    EXPECT_EQ(t.countFailing(CountingStepSupport::stepOnValues(t, ValueTest::range(true, 10, 20), "各位数和大小:")), 3u);
    EXPECT_EQ(t.errnum(2), NullableInt(1));
    EXPECT_EQ(t.fliter(2).size(), 255);
}

TEST(CandidateTableBasics, NamesAndExtraColumnsInAnyLetterCase)
{
    EXPECT_EQ(tableNameFromText(QStringLiteral("Zuhe")), CandidateTableName::Zuhe);
    EXPECT_EQ(tableNameFromText(QStringLiteral("ZUHEMOBANB")), CandidateTableName::ZuheMobanB);
    EXPECT_FALSE(tableNameFromText(QStringLiteral("zuhe; DROP TABLE fig")));

    CandidateTable t = rowsTable(3);
    IntColumn& sk = t.addExtra(QStringLiteral("SKnum"));
    sk.set(t.rowCount(), 1, 42);
    EXPECT_TRUE(t.hasExtra(QStringLiteral("sknum")));
    EXPECT_EQ(t.extra(QStringLiteral("SKNUM"))->get(1), NullableInt(42));
    EXPECT_TRUE(t.extra(QStringLiteral("sknum"))->get(0).isEmpty());
    t.dropExtra(QStringLiteral("skNum"));
    EXPECT_FALSE(t.hasExtra(QStringLiteral("SKnum")));
    t.clearDirty();
    t.setExtra(QStringLiteral("jing"), 2, 70000);
    EXPECT_EQ(t.extraValue(QStringLiteral("JING"), 2), NullableInt(70000));
    EXPECT_TRUE(t.extraValue(QStringLiteral("jing"), 0).isEmpty());
    EXPECT_TRUE(t.extraValue(QStringLiteral("temp"), 0).isEmpty());
    EXPECT_EQ(t.dirtyExtras(), QStringList{"jing"});
}
