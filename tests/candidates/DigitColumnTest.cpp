#include <gtest/gtest.h>

#include <random>

#include <QTemporaryDir>

#include "candidates/CandidateStore.h"
#include "candidates/CandidateTable.h"
#include "candidates/DigitColumn.h"
#include "platform/Database.h"

namespace {

constexpr size_t kBlock = DigitColumn::kMaxBlock;

std::vector<uint8_t> modelOf(size_t rows, const std::vector<uint8_t>& values, uint64_t repeat)
{
    std::vector<uint8_t> m(rows);
    for (size_t i = 0; i < rows; ++i)
        m[i] = values[(i / repeat) % values.size()];
    return m;
}

// Every way of reading a column gives the digits of `model`.
void expectReads(const DigitColumn& c, const std::vector<uint8_t>& model, std::mt19937& rng, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(c.size(), model.size());
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(c.at(i), model[i]) << "row " << i;
    // Blocks at any row and of any length, across runs, periods and blocks.
    std::vector<uint8_t> scratch(kBlock);
    for (int k = 0; k < 300 && !model.empty(); ++k) {
        const size_t first = rng() % model.size();
        const size_t n = 1 + rng() % std::min(kBlock, model.size() - first);
        const uint8_t* got = c.rows(first, n, scratch.data());
        ASSERT_TRUE(std::equal(got, got + n, model.begin() + ptrdiff_t(first))) << first << "+" << n;
    }
    // A reader, in order and then at random rows.
    std::array<const DigitColumn*, 7> columns{&c};
    DigitReader reader(columns, 1);
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(reader.digit(i, 0), model[i]) << "row " << i;
    for (int k = 0; k < 300 && !model.empty(); ++k) {
        const size_t i = rng() % model.size();
        ASSERT_EQ(reader.digit(i, 0), model[i]) << "row " << i;
        ASSERT_EQ(reader.column(0)[i - reader.first()], model[i]);
    }
}

ColumnVector<uint8_t> bytesOf(const std::vector<uint8_t>& v)
{
    return ColumnVector<uint8_t>(v.begin(), v.end());
}

} // namespace

TEST(FastDivider, QuotientsAndRemaindersAreExact)
{
    std::mt19937_64 rng(7);
    for (uint64_t d : {1ull, 2ull, 3ull, 7ull, 10ull, 1000ull, 4096ull, 8191ull, 100000ull, 1000000ull, 10000000ull,
                       (1ull << 31) - 1, (1ull << 32) - 1}) {
        const FastDivider div(d);
        std::vector<uint64_t> ns{0, 1, d - 1, d, d + 1, 2 * d - 1, 9'999'999, 10'000'000, (1ull << 32) - 1,
                                 1ull << 32, (1ull << 40) + 3};
        for (int k = 0; k < 2000; ++k)
            ns.push_back(rng() >> (32 + rng() % 32));
        for (uint64_t n : ns) {
            ASSERT_EQ(div.quotient(n), n / d) << n << " / " << d;
            ASSERT_EQ(div.remainder(n), n % d) << n << " % " << d;
        }
    }
}

TEST(DigitColumn, ARuleReadsAsItsRowsEverywhere)
{
    std::mt19937 rng(11);
    struct Case {
        std::vector<uint8_t> values;
        uint64_t repeat;
        size_t periods;
    } cases[] = {
        {{3}, 1, 5},                          // one pick, every row the same
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 3000}, // the last position of a game
        {{9, 4, 7}, 7, 1000},                  // a period of 21 rows
        {{2, 5}, 100, 300},
        {{1, 8, 3, 0}, kBlock - 1, 3},         // runs just shorter than a block
        {{6, 2}, kBlock, 3},                   // exactly a block
        {{5, 0, 9}, kBlock + 1, 3},            // runs crossing every block
        {{7, 3, 1, 2, 4, 6, 8, 9, 0, 5}, 10000, 2},
        {{4, 4, 1}, 3000, 4},                  // a pick given twice
    };
    for (const Case& c : cases) {
        const size_t rows = size_t(c.repeat) * c.values.size() * c.periods;
        const DigitColumn col = DigitColumn::repeating(rows, c.values, c.repeat);
        const std::vector<uint8_t> model = modelOf(rows, c.values, c.repeat);
        expectReads(col, model, rng, "repeat " + std::to_string(c.repeat));
        EXPECT_TRUE(col == DigitColumn::ofBytes(bytesOf(model)));
        EXPECT_LT(col.memoryBytes(), size_t(200'000)) << "a rule does not take a byte a row";

        // A row appended spells the column out a byte a row.
        DigitColumn grown = col;
        grown.pushBack(DigitColumn::kEmpty);
        std::vector<uint8_t> longer = model;
        longer.push_back(DigitColumn::kEmpty);
        EXPECT_FALSE(grown.isRule());
        expectReads(grown, longer, rng, "appended to repeat " + std::to_string(c.repeat));
    }

    // A column of one value whatever the row count, and columns that differ in one row.
    for (size_t rows : {size_t(0), size_t(1), size_t(5000), 3 * kBlock + 17}) {
        const DigitColumn empty = DigitColumn::constant(rows, DigitColumn::kEmpty);
        expectReads(empty, std::vector<uint8_t>(rows, DigitColumn::kEmpty), rng, "empty " + std::to_string(rows));
    }
    const std::vector<uint8_t> model = modelOf(30000, {1, 2, 3}, 9);
    std::vector<uint8_t> changed = model;
    changed[29999] = 7;
    EXPECT_FALSE(DigitColumn::repeating(30000, {1, 2, 3}, 9) == DigitColumn::ofBytes(bytesOf(changed)));
    EXPECT_FALSE(DigitColumn::repeating(30000, {1, 2, 3}, 9) == DigitColumn::repeating(29997, {1, 2, 3}, 9));
}

// A built table keeps its digits as the picks' rule; a table holding the same
// rows a byte a row must give the same result in every pass, and the rule must
// survive the store.
TEST(DigitColumn, BuiltTablesAgreeWithTheSameRowsHeldAsBytes)
{
    std::mt19937 rng(5);
    using Picks = std::array<std::vector<int>, 7>;
    auto pickSet = [&](size_t count) {
        std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::shuffle(all.begin(), all.end(), rng);
        all.resize(count);
        return all;
    };
    struct Case {
        std::vector<size_t> counts;
    } cases[] = {{{10, 10, 10}}, {{3, 10, 1, 7, 9}}, {{2, 4, 10, 10, 10, 3, 10}}, {{10, 1, 10, 10, 10, 10, 2}}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.mdb"));
    ASSERT_TRUE(Database::create(path, {QStringLiteral("CREATE TABLE fig (idx INTEGER)")}));
    CandidateStore store;
    ASSERT_TRUE(store.open(path));
    for (const Case& c : cases) {
        const int positions = int(c.counts.size());
        SCOPED_TRACE(positions);
        Picks picks;
        for (int p = 0; p < positions; ++p)
            picks[size_t(p)] = pickSet(c.counts[size_t(p)]);
        auto built = CandidateTable::build(picks, positions);
        ASSERT_TRUE(built);
        CandidateTable bytes(7);
        for (size_t i = 0; i < built->rowCount(); ++i)
            bytes.appendRow(built->rowDigits(i));
        ASSERT_TRUE(built->digitColumn(1)->isRule());
        ASSERT_FALSE(bytes.digitColumn(1)->isRule());
        ASSERT_TRUE(built->sameContent(bytes));

        // A value rule that reads every position: the digits weighted by position.
        BlockValues weighted;
        weighted.low = -1;
        weighted.high = 7 * 9 * 7;
        weighted.compute = [](const DigitBlock& b, int16_t* out) {
            for (size_t j = 0; j < b.count; ++j) {
                int v = 0;
                for (int p = 0; p < 7; ++p) {
                    const uint8_t d = b.fig[size_t(p)] ? b.fig[size_t(p)][j] : DigitBlock::kEmptyDigit;
                    v += d == DigitBlock::kEmptyDigit ? 0 : (p + 1) * d;
                }
                out[j] = int16_t(v);
            }
        };
        const ValueTest test = ValueTest::range(true, 40, 120);
        const auto reason = [](NullableInt v) { return QStringLiteral("和%1").arg(v.isEmpty() ? -1 : v.value()); };
        std::array<DigitTest, 2> digitTests;
        for (int k = 0; k < 2; ++k) {
            DigitTest& d = digitTests[size_t(k)];
            d.position = 1 + int(rng() % size_t(positions));
            for (int v = 0; v <= DigitTest::kNoDigit; ++v) {
                d.fails[size_t(v)] = rng() % 3 == 0;
                d.reasons[size_t(v)] = QStringLiteral("位%1=%2").arg(d.position).arg(v);
            }
            d.fails[size_t(picks[size_t(d.position - 1)][0])] = false; // some rows pass
        }
        for (CandidateTable* t : {&*built, &bytes}) {
            t->computeValueBlocks(weighted);
            t->takeUndoCopy();
            t->removeFailing(test, reason);
            t->removeFailingDigits(digitTests[0]);
            t->zeroErrnum();
            t->countFailingDigits(digitTests[1]);
            CountingStep step;
            step.values = weighted;
            step.test = ValueTest::range(true, 60, 90);
            step.reason = {QStringLiteral("加权"), QString()};
            t->computeValueBlocks(weighted);
            t->countFailing(step);
            t->removeCountedOver(1);
            t->computeValues([](const RowDigits& r) { return NullableInt(r.d[0] == RowDigits::kEmpty ? -1 : r.d[0]); });
        }
        EXPECT_GT(built->keptCount(), size_t(0));
        EXPECT_LT(built->keptCount(), built->rowCount());
        EXPECT_TRUE(built->sameContent(bytes));
        for (size_t i = 0; i < built->rowCount(); i += 1 + rng() % 50)
            ASSERT_EQ(built->fliter(i), bytes.fliter(i)) << i;

        // The store keeps the rule and gives it back as the rule (the counted
        // reasons spelled out, as a value rule made here has no recipe to store).
        built->spellOutCountingSteps();
        bytes.spellOutCountingSteps();
        QString error;
        ASSERT_TRUE(store.save(CandidateTableName::Zuhe, *built, &error)) << error.toStdString();
        const auto back = store.load(CandidateTableName::Zuhe, &error);
        ASSERT_TRUE(back) << error.toStdString();
        for (int p = 1; p <= positions; ++p)
            EXPECT_TRUE(back->digitColumn(p)->isRule()) << p;
        EXPECT_TRUE(back->sameContent(bytes));
    }
}
