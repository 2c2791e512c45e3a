// The whole-column passes of the engine against a row-by-row reading of the same
// rules, on tables that span several 64-row words and value blocks.
#include <gtest/gtest.h>

#include <QStringList>

#include "candidates/CandidateTable.h"
#include "CountingStepSupport.h"

namespace {

// `rows` rows; row i has the value values(i) (empty where it gives an empty
// value) and is removed beforehand when i % 7 == 3.
template <class ValueOf> CandidateTable valueTable(size_t rows, ValueOf values)
{
    CandidateTable t(7);
    for (size_t i = 0; i < rows; ++i) {
        RowDigits r;
        r.d[0] = uint8_t(i % 10);
        t.appendRow(r);
    }
    for (size_t i = 0; i < rows; ++i) {
        t.setCanshu(i, values(i));
        if (i % 7 == 3)
            t.setUnslt(i, true);
    }
    return t;
}

QString reasonOf(NullableInt v)
{
    return QStringLiteral("值:") + (v.isEmpty() ? QStringLiteral("空") : QString::number(v.value()));
}

struct Snapshot {
    std::vector<bool> removed;
    QStringList reasons;
    std::vector<NullableInt> errnum;
};

Snapshot snapshot(const CandidateTable& t)
{
    Snapshot s;
    for (size_t i = 0; i < t.rowCount(); ++i) {
        s.removed.push_back(t.unslt(i));
        s.reasons << (t.hasFliter(i) ? t.fliter(i) : QStringLiteral("<none>"));
        s.errnum.push_back(t.errnum(i));
    }
    return s;
}

const ValueTest kTests[] = {
    ValueTest::range(true, 20, 90),
    ValueTest::range(false, 20, 90),
    ValueTest::range(true, 20.5, 89.5),
    ValueTest::range(true, 90, 20),
    ValueTest::range(false, -1e9, 1e9),
    ValueTest::range(true, -1e9, 1e9),
    ValueTest::range(true, 500, 700),
    ValueTest::range(true, -126, -100),
    ValueTest::valueList(true, "3 17 64 99 650"),
    ValueTest::valueList(false, "3 17 64 99 650"),
    ValueTest::valueList(true, ""),
};

} // namespace

TEST(ValuePasses, RemoveAndCountMatchRowByRowAtEveryWidth)
{
    // Values at one, two and four bytes, each with empty rows and a row count
    // that ends inside a word.
    const size_t rows = 1000;
    const std::function<NullableInt(size_t)> columns[] = {
        [](size_t i) { return i % 11 == 0 ? NullableInt() : NullableInt(int(i % 100)); },
        [](size_t i) { return i % 13 == 0 ? NullableInt() : NullableInt(int(i) - 300); },
        [](size_t i) { return i % 17 == 0 ? NullableInt() : NullableInt(int(i) * 1000); },
        [](size_t i) { return NullableInt(int(i % 5) * 100 + (i % 2 ? -127 : 126)); },
    };
    for (const auto& column : columns) {
        for (const ValueTest& test : kTests) {
            const std::string what = test.list().toStdString() + " " + std::to_string(test.low()) + ".."
                                     + std::to_string(test.high()) + (test.keep() ? " keep" : " exclude");
            CandidateTable t = valueTable(rows, column);
            const Snapshot before = snapshot(t);
            size_t expected = 0;
            for (size_t i = 0; i < rows; ++i)
                expected += !before.removed[i] && test.fails(t.canshu(i));
            EXPECT_EQ(t.removeFailing(test, reasonOf), expected) << what;
            for (size_t i = 0; i < rows; ++i) {
                const bool fails = !before.removed[i] && test.fails(t.canshu(i));
                ASSERT_EQ(t.unslt(i), before.removed[i] || fails) << what << " row " << i;
                ASSERT_EQ(t.fliter(i), fails ? reasonOf(t.canshu(i)) : QString()) << what << " row " << i;
            }

            // Counting mode: every row, removed or not; an empty count stays empty.
            CandidateTable c = valueTable(rows, column);
            for (size_t i = 0; i < rows; i += 2)
                c.setErrnum(i, i % 4 == 0 ? 126 : 5);
            c.setFliter(5, c.dict().intern(QStringLiteral("先;")));
            const Snapshot cBefore = snapshot(c);
            size_t counted = 0;
            for (size_t i = 0; i < rows; ++i)
                counted += test.fails(c.canshu(i));
            const ReasonPattern counting{QStringLiteral("值:"), QStringLiteral(";")};
            for (int twice = 0; twice < 2; ++twice)
                EXPECT_EQ(c.countFailing(CountingStepSupport::stepOnValues(c, test, counting.head, counting.tail)),
                          counted)
                    << what;
            for (size_t i = 0; i < rows; ++i) {
                const bool fails = test.fails(c.canshu(i));
                ASSERT_EQ(c.unslt(i), cBefore.removed[i]) << what << " row " << i;
                const NullableInt err = cBefore.errnum[i];
                ASSERT_EQ(c.errnum(i), fails && err.hasValue() ? err + 2 : err) << what << " row " << i;
                // Reasons are spelled from values worked out again, which value
                // rules give in 16 bits; wider values are only ever set directly.
                const NullableInt v = c.canshu(i);
                if (v.hasValue() && (v.value() < INT16_MIN || v.value() > INT16_MAX))
                    continue;
                const QString old = i == 5 ? QStringLiteral("先;") : QString();
                ASSERT_EQ(c.fliter(i), fails ? old + counting.spell(v) + counting.spell(v) : old)
                    << what << " row " << i;
            }
        }
    }
}

TEST(ValuePasses, ReasonsBeyondWhatTheReasonColumnHoldsWidenIt)
{
    // Six hundred distinct failing values: the reason ids outgrow one byte and then
    // two bytes' worth of a dictionary that is already large, in the middle of the pass.
    const size_t rows = 5000;
    for (uint32_t texts : {0u, 65400u}) {
        CandidateTable t = valueTable(rows, [](size_t i) { return NullableInt(int(i % 600)); });
        for (uint32_t k = 0; k < texts; ++k)
            t.dict().intern(QString::number(k));
        t.takeUndoCopy();
        t.removeFailing(ValueTest::range(true, 600, 700), reasonOf);
        for (size_t i = 0; i < rows; ++i) {
            ASSERT_TRUE(t.unslt(i));
            if (i % 7 != 3) {
                ASSERT_EQ(t.fliter(i), reasonOf(NullableInt(int(i % 600)))) << i;
            }
        }
    }
}

TEST(ValuePasses, EveryValueEmptyFailsOnlyAKeptList)
{
    CandidateTable t = valueTable(130, [](size_t) { return NullableInt(); });
    for (size_t i = 0; i < 130; ++i)
        t.setCanshu(i, NullableInt());
    EXPECT_EQ(t.removeFailing(ValueTest::range(true, 1, 2), reasonOf), 0u);
    EXPECT_EQ(t.removeFailing(ValueTest::valueList(false, "1"), reasonOf), 0u);
    EXPECT_EQ(t.removeFailing(ValueTest::valueList(true, "1"), reasonOf), 130u - 19u);
    EXPECT_EQ(t.keptCount(), 0u);
    EXPECT_EQ(t.fliter(0), QStringLiteral("值:空"));
    EXPECT_EQ(t.fliterId(3), StringDict::kEmpty); // removed before, reason untouched
}

namespace {
// Digit sum of positions 1..3 and the row number within its block as a check.
BlockValues sumOfFirstThree(int low, int high, int add = 0)
{
    BlockValues v;
    v.low = low;
    v.high = high;
    v.compute = [add](const DigitBlock& b, int16_t* out) {
        for (size_t j = 0; j < b.count; ++j) {
            bool empty = false;
            int s = add;
            for (int p = 0; p < 3; ++p) {
                const uint8_t d = b.fig[size_t(p)] ? b.fig[size_t(p)][j] : DigitBlock::kEmptyDigit;
                empty |= d == DigitBlock::kEmptyDigit;
                s += d;
            }
            out[j] = empty ? kEmptyValue : int16_t(s);
        }
    };
    return v;
}

std::array<std::vector<int>, 7> picks(std::initializer_list<std::vector<int>> first)
{
    std::array<std::vector<int>, 7> p;
    size_t i = 0;
    for (const auto& v : first)
        p[i++] = v;
    return p;
}
} // namespace

TEST(ValuePasses, BlockValuesAreStoredAtTheWidthTheyNeed)
{
    // 10 x 10 x 10 x 30 = 30,000 rows: several blocks, the last one partial.
    std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<int> thirty;
    for (int i = 0; i < 30; ++i)
        thirty.push_back(i % 10);
    auto t = *CandidateTable::build(picks({all, all, all, thirty}), 4);
    ASSERT_EQ(t.rowCount(), 30000u);
    auto expectSums = [&](int add) {
        for (size_t i = 0; i < t.rowCount(); ++i)
            ASSERT_EQ(t.canshu(i), NullableInt(t.digit(i, 1) + t.digit(i, 2) + t.digit(i, 3) + add)) << i;
    };
    struct Case {
        int low, high, add;
        size_t bytes;
    } cases[] = {
        {0, 27, 0, 30000},         // a byte a row
        {0, 1000, 1000, 60000},    // two bytes
        {0, 27, 100, 30000},       // within its bounds again: back to one byte
        {0, 27, -128, 60000},      // a value past the bounds the rule gave widens the column
        {-127, 127, 100, 30000},
    };
    const size_t withoutValues = t.memoryBytes();
    for (const Case& c : cases) {
        t.clearDirty();
        t.computeValueBlocks(sumOfFirstThree(c.low, c.high, c.add));
        expectSums(c.add);
        EXPECT_TRUE(t.dirty() & uint32_t(Col::Canshu));
        EXPECT_EQ(t.memoryBytes() - withoutValues, c.bytes) << c.add;
    }

    // A table without the third digit column: every value empty.
    CandidateTable two(2);
    RowDigits r;
    r.d = {1, 2, 3, 4, 5, 6, 7};
    two.appendRow(r);
    two.computeValueBlocks(sumOfFirstThree(0, 27));
    EXPECT_TRUE(two.canshu(0).isEmpty());
    CandidateTable none(7);
    none.computeValueBlocks(sumOfFirstThree(0, 27));
    EXPECT_EQ(none.rowCount(), 0u);
}

TEST(ValuePasses, CountedReasonsFollowEveryRowUntilItsReasonIsReplaced)
{
    // 5000 rows over five blocks of values worked out together; three counting
    // steps, then every operation that gives a row a reason of its own.
    const size_t rows = 5000;
    const auto first = [](size_t i) { return NullableInt(int(i % 50)); };
    const auto second = [](size_t i) { return i % 9 == 0 ? NullableInt() : NullableInt(int(i % 7)); };
    CandidateTable t = valueTable(rows, first);
    t.zeroErrnum();
    const ReasonPattern a{QStringLiteral("A"), QStringLiteral(";")}, b{QStringLiteral("B"), QStringLiteral(";")};
    t.countFailing(CountingStepSupport::stepOnValues(t, ValueTest::range(true, 10, 40), a.head, a.tail));
    for (size_t i = 0; i < rows; ++i)
        t.setCanshu(i, second(i));
    t.countFailing(CountingStepSupport::stepOnValues(t, ValueTest::valueList(false, "2 3"), b.head, b.tail));
    DigitTest digits;
    digits.position = 1;
    digits.fails[4] = true;
    digits.reasons[4] = QStringLiteral("第一位4;");
    t.countFailingDigits(digits);
    ASSERT_EQ(t.countingSteps().size(), 3u);

    // What a row shows: its own reason, then what it failed, capped.
    std::vector<QString> own(rows);
    std::vector<bool> counts(rows, true);
    auto expected = [&](size_t i) {
        QString text = own[i];
        if (counts[i]) {
            if (ValueTest::range(true, 10, 40).fails(first(i)))
                text += a.spell(first(i));
            if (ValueTest::valueList(false, "2 3").fails(second(i)))
                text += b.spell(second(i));
            if (i % 10 == 4)
                text += QStringLiteral("第一位4;");
        }
        return text;
    };
    auto checkAll = [&](const CandidateTable& table, const char* after) {
        // Rows read out of order, so the kept values of a block are left and come back.
        for (size_t k = 0; k < rows; ++k) {
            const size_t i = (k * 2711) % rows;
            ASSERT_EQ(table.fliter(i), expected(i)) << after << " row " << i;
        }
    };
    checkAll(t, "counting");
    EXPECT_EQ(t.errnum(4), NullableInt(2)); // 4 fails A and the digit 4; 4 % 7 = 4 passes B
    EXPECT_FALSE(t.hasFliter(20));          // 20 passes A, 20 % 7 = 6 passes B, digit 0
    EXPECT_TRUE(t.hasFliter(4));

    // A removal replaces the reason of the rows it removes.
    for (size_t i = 0; i < rows; ++i)
        t.setCanshu(i, NullableInt(int(i % 100)));
    t.takeUndoCopy();
    t.removeFailing(ValueTest::range(true, 0, 97), [](NullableInt v) { return QStringLiteral("R%1").arg(v.value()); });
    for (size_t i = 0; i < rows; ++i)
        if (i % 7 != 3 && i % 100 >= 98) {
            own[i] = QStringLiteral("R%1").arg(i % 100);
            counts[i] = false;
        }
    checkAll(t, "removal");
    // A manual toggle, the undo (back to the empty text), set rows and the
    // inversion's prefix in front of everything.
    t.toggleRow(1001); // row 1000, kept: removed by hand
    own[1000] = QStringLiteral("手工删除");
    counts[1000] = false;
    checkAll(t, "toggle");
    t.undoLast();
    own[1000] = QString("");
    checkAll(t, "undo");
    BitVector marked(rows);
    marked.set(2000, true);
    t.setRows(marked, true, t.dict().intern(QStringLiteral("S")));
    own[2000] = QStringLiteral("S");
    counts[2000] = false;
    t.invertAll();
    for (size_t i = 0; i < rows; ++i)
        own[i] = QStringLiteral("全部反选-") + own[i];
    checkAll(t, "invert");

    // Spelling the reasons out changes nothing shown; so does a copy.
    const CandidateTable copy = t;
    t.spellOutCountingSteps();
    EXPECT_TRUE(t.countingSteps().empty());
    checkAll(t, "spelled out");
    checkAll(copy, "copy");
    EXPECT_TRUE(copy.sameContent(t));
    // A row appended after counting failed nothing.
    CandidateTable grown = copy;
    grown.appendRow(RowDigits{});
    EXPECT_FALSE(grown.hasFliter(rows));
    EXPECT_EQ(grown.fliter(14), expected(14));
    // The reset ends every step.
    grown.resetAll();
    EXPECT_TRUE(grown.countingSteps().empty());
    EXPECT_EQ(grown.fliter(14), QString(""));
}

TEST(ValuePasses, CountingWhileComputingEqualsComputingThenCounting)
{
    // 30,000 rows over four blocks worked out on every core; counts set close to
    // what a byte holds (and some empty), so that words are left for after the
    // pass and the column widens; values at one byte, two bytes, and past the
    // bounds their rule gave.
    std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<int> thirty;
    for (int i = 0; i < 30; ++i)
        thirty.push_back(i % 10);
    const CandidateTable built = *CandidateTable::build(picks({all, all, all, thirty}), 4);
    auto prepared = [&] {
        CandidateTable t = built;
        t.zeroErrnum();
        for (size_t i = 0; i < t.rowCount(); i += 97)
            t.setErrnum(i, i % 3 == 0 ? NullableInt() : NullableInt(i % 2 ? 126 : 127));
        return t;
    };
    const struct {
        int low, high, add;
    } rules[] = {{0, 27, 0}, {0, 1000, 1000}, {0, 27, -128}};
    const ValueTest tests[] = {ValueTest::range(true, 5, 20), ValueTest::range(false, 5, 20),
                               ValueTest::range(true, 900, 1010), ValueTest::valueList(true, "3 9 1012 -120"),
                               ValueTest::valueList(false, "3 9 1012 -120")};
    DigitTest parity;
    parity.position = 2;
    for (int d = 1; d <= 9; d += 2)
        parity.fails[size_t(d)] = true;
    DigitTest high;
    high.position = 4;
    for (int d = 5; d <= 9; ++d)
        high.fails[size_t(d)] = true;
    DigitTest nothing;
    nothing.position = 3;
    const ReasonPattern counting{QStringLiteral("和:"), QStringLiteral(";")};
    for (const auto& r : rules) {
        for (const ValueTest& test : tests) {
            const std::string what = std::to_string(r.add) + " " + test.list().toStdString() + " "
                                     + std::to_string(test.low()) + (test.keep() ? " keep" : " exclude");
            CandidateTable apart = prepared(), together = prepared();
            size_t failedApart = 0;
            // Twice over, so that the second step starts from counts the first widened.
            for (int twice = 0; twice < 2; ++twice) {
                const BlockValues values = sumOfFirstThree(r.low, r.high, r.add);
                apart.computeValueBlocks(values);
                failedApart = apart.countFailing(CountingStepSupport::step(values, test, counting.head, counting.tail));
                EXPECT_EQ(together.computeAndCountFailing(
                              CountingStepSupport::step(values, test, counting.head, counting.tail)),
                          failedApart)
                    << what;
            }
            EXPECT_EQ(together.countingSteps().size(), apart.countingSteps().size()) << what;
            EXPECT_TRUE(together.sameContent(apart)) << what;

            // The digit tests of a position, on the values of a rule.
            size_t digitsApart = 0;
            apart.computeValueBlocks(sumOfFirstThree(r.low, r.high, r.add));
            for (const DigitTest& d : {parity, nothing, high})
                digitsApart += apart.countFailingDigits(d);
            EXPECT_EQ(together.computeAndCountFailingDigits(sumOfFirstThree(r.low, r.high, r.add), {parity, nothing, high}),
                      digitsApart)
                << what;
            EXPECT_EQ(together.countingSteps().size(), apart.countingSteps().size()) << what;
            EXPECT_TRUE(together.sameContent(apart)) << what;
        }
    }
}
