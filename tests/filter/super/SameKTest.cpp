/*
 * Checks the same-k history filters against a plain comparison of each candidate with each
 * searched draw, then against worked examples and exact search bounds. For random tables, direct()
 * works out the expected flags, reasons and count from the table as it stands, so it has to run
 * before the filter changes that table. The filter then runs on the same table and the two results
 * are compared row by row. One seeded generator is passed along by reference, so the cases repeat
 * from run to run but change when a random call is added or moved.
 */
#include <random>

#include <gtest/gtest.h>

#include "HistoryFilterTestUtil.h"

using namespace HistoryFilterTest;
using K = HistoryFilterKind;

namespace {

const K kSameK[] = {K::Same2, K::Same3, K::Same4, K::Same5, K::Same6, K::Same7};

// Candidate against one draw, position by position.
bool agrees(const RowDigits& c, const DrawDigits& h, int n, int k, bool consecutive)
{
    // Candidate digits are counted from 0 and draw digits from 1, hence p - 1 against p. 120
    // against the draw 123 agrees at positions 1 and 2, enough for k = 2. One empty digit among
    // the first n rules out a match even when the others reach k.
    if (!consecutive) {
        int equal = 0;
        for (int p = 1; p <= n; ++p) {
            if (!c.has(p))
                return false; // an empty digit leaves the count without a value
            equal += c.d[size_t(p - 1)] == h[size_t(p)];
        }
        return equal >= k;
    }
    // Tries each run of k neighbouring positions: for n = 7 and k = 4 the starts are 1 to 4. With
    // k above n the loop never starts and the answer is no. An empty digit spoils only the runs
    // that contain it.
    for (int s = 1; s + k - 1 <= n; ++s) {
        bool run = true;
        for (int p = s; p < s + k; ++p)
            run = run && c.has(p) && c.d[size_t(p - 1)] == h[size_t(p)];
        if (run)
            return true;
    }
    return false;
}

// One flag and one reason per row, in row order. The count takes in only rows this filter newly
// removes, not those removed before it.
struct Expected {
    std::vector<bool> unslt;
    std::vector<QString> fliter;
    size_t removed = 0;
};

// Every candidate compared with every searched draw.
Expected direct(const CandidateTable& t, K kind, int n, const HeldDraws& draws, const QString& count, bool consecutive)
{
    const HistoryFilterInfo& f = HistoryFilters::info(kind);
    // Same 7 stands for the whole number: it compares all n positions even when n is below 7,
    // ignores the consecutive choice and takes its draws from latestDraws instead of periodWindow.
    const bool whole = f.sameK == 7;
    // The count must be a text that countValue accepts; the empty text is one of them.
    const double v = *HistoryFilters::countValue(count);
    const SearchedDraws searched = whole ? HistoryFilters::latestDraws(v, int(draws.size()))
                                         : HistoryFilters::periodWindow(v, draws);
    const QString reason = HistoryFilters::reason(kind, count);
    Expected e;
    for (size_t r = 0; r < t.rowCount(); ++r) {
        bool match = false;
        // The searched rows are numbered from 1, so row 1 is draws[0].
        for (const int row : searched.rows)
            match = match
                || agrees(t.rowDigits(r), draws[size_t(row - 1)], n, whole ? n : f.sameK, consecutive && !whole);
        const bool wasRemoved = t.unslt(r);
        // A match on a row that was already removed replaces its reason, except with the
        // whole-number filter. A row marked "earlier" takes the new reason from Same3 but keeps
        // "earlier" under Same7.
        const bool marks = match && !(whole && wasRemoved);
        e.unslt.push_back(wasRemoved || match);
        e.fliter.push_back(marks ? reason : t.fliter(r));
        e.removed += match && !wasRemoved;
    }
    return e;
}

QString randomDigits(std::mt19937& rng, int length, int alphabet)
{
    QString s;
    for (int i = 0; i < length; ++i)
        s += QChar(u'0' + int(rng() % unsigned(alphabet)));
    return s;
}

// Needs digitColumns to be at least n and at most 7. The table may be wider than the game, and the
// extra columns must not affect the result.
void compareWithDirect(std::mt19937& rng, K kind, int n, bool consecutive, size_t rows, int digitColumns)
{
    // Few distinct digits, so that agreements in many positions happen often.
    const int alphabet = 2 + int(rng() % 3);
    QStringList drawTexts;
    // Few draws are compared with each row, many looked up by projection: both.
    const int drawCount = rng() % 2 ? 1 + int(rng() % 30) : 80 + int(rng() % 120);
    // Draws always have seven digits, though only the first n take part in the comparison.
    for (int i = 0; i < drawCount; ++i)
        drawTexts << randomDigits(rng, 7, alphabet);
    const HeldDraws draws = drawsOf(drawTexts);
    // Covers the whole history ("0" and the empty text), fractions, a fraction below one, and 100,
    // which is more than a short history holds.
    const QString counts[] = {"0", "1", "3", "2.5", "0.5", "100", ""};
    const QString count = counts[rng() % 7];

    CandidateTable t(digitColumns);
    for (size_t i = 0; i < rows; ++i) {
        RowDigits d;
        for (int p = 0; p < digitColumns; ++p)
            d.d[size_t(p)] = rng() % 100 < 4 ? RowDigits::kEmpty : uint8_t(rng() % unsigned(alphabet));
        t.appendRow(d);
    }
    // About one row in five starts out removed with a reason of its own, which tests both the
    // count of new removals and the rule on replacing reasons.
    for (size_t r = 0; r < t.rowCount(); ++r)
        if (rng() % 5 == 0) {
            t.setUnslt(r, true);
            t.setFliter(r, t.dict().intern(QStringLiteral("earlier")));
        }
    // Taken before the run, because the expected result builds on the flags and reasons the table
    // has now.
    const Expected e = direct(t, kind, n, draws, count, consecutive);
    const std::vector<bool> before = [&] {
        std::vector<bool> v;
        for (size_t r = 0; r < t.rowCount(); ++r)
            v.push_back(t.unslt(r));
        return v;
    }();

    const HistoryFilterOutcome out = run(t, kind, n, draws, count, consecutive);
    // More positions than the game has: nothing is compared, and the filter says so.
    if (HistoryFilters::info(kind).sameK > n && HistoryFilters::info(kind).sameK < 7) {
        EXPECT_FALSE(out.applied);
        EXPECT_EQ(out.why, QStringLiteral("当前选号规则只有%1位号码，无法使用此过滤。").arg(n));
        // A refused filter must leave the earlier flags as they were.
        for (size_t r = 0; r < t.rowCount(); ++r)
            ASSERT_EQ(t.unslt(r), before[r]);
        return;
    }
    ASSERT_TRUE(out.applied) << out.why.toStdString();
    EXPECT_EQ(out.removed, e.removed);
    for (size_t r = 0; r < t.rowCount(); ++r) {
        ASSERT_EQ(t.unslt(r), e.unslt[r]) << "row " << digitsOf(t, r, n).toStdString();
        ASSERT_EQ(t.fliter(r), e.fliter[r]) << "row " << digitsOf(t, r, n).toStdString();
        // After the run preunslt holds the flags from before it, the state an undo goes back to.
        ASSERT_EQ(t.preunslt(r), before[r]);
    }
}

} // namespace

TEST(SameKFilters, AgreeWithDirectComparison)
{
    std::mt19937 rng(20240611);
    for (int n = 3; n <= 7; ++n)
        for (const K kind : kSameK)
            for (const bool consecutive : {false, true})
                for (int round = 0; round < 4; ++round) {
                    // Between n and 7 columns: for n = 3 the remainder is 0 to 4, giving 3 to 7,
                    // and for n = 7 it is always 0.
                    const int digitColumns = n + int(rng() % unsigned(8 - n));
                    SCOPED_TRACE(testing::Message() << HistoryFilters::info(kind).caption << " n=" << n
                                                    << " consecutive=" << consecutive << " columns=" << digitColumns);
                    compareWithDirect(rng, kind, n, consecutive, 300, digitColumns);
                }
}

// Large tables are worked in several parts at once; the parts meet exactly.
TEST(SameKFilters, AgreeWithDirectComparisonOnALargeTable)
{
    std::mt19937 rng(7);
    // One kind that compares k positions and the whole-number kind, since the two choose draws and
    // replace reasons differently.
    for (const K kind : {K::Same3, K::Same7})
        for (const bool consecutive : {false, true}) {
            SCOPED_TRACE(HistoryFilters::info(kind).caption);
            compareWithDirect(rng, kind, 7, consecutive, 250'001, 7);
        }
}

TEST(SameKFilters, WorkedExamples)
{
    // The removed list holds the digits of the removed candidates in table order. For a refused
    // filter it is empty.
    struct Case {
        K kind;
        int n;
        bool consecutive;
        QStringList draws;
        QStringList candidates;
        QStringList removed;
    };
    const Case cases[] = {
        // Three positions, same 2: neighbouring pairs 1-2 and 2-3 only; any two
        // positions also take 1 and 3.
        {K::Same2, 3, true, {"123"}, {"120", "023", "103", "321"}, {"120", "023"}},
        {K::Same2, 3, false, {"123"}, {"120", "023", "103", "321"}, {"120", "023", "103"}},
        // Same 3 on three positions: the whole number in both forms.
        {K::Same3, 3, true, {"123"}, {"123", "124", "023"}, {"123"}},
        {K::Same3, 3, false, {"123"}, {"123", "124", "023"}, {"123"}},
        // Seven positions, same 4: agreeing at 1, 2, 3 and 5, 6, 7 is no run of four.
        {K::Same4, 7, true, {"1234567"}, {"1230567", "1234000"}, {"1234000"}},
        {K::Same4, 7, false, {"1234567"}, {"1230567", "1234000"}, {"1230567", "1234000"}},
        // The four different digits of a draw in reverse order agree nowhere.
        {K::Same4, 4, false, {"1234"}, {"4321", "1234"}, {"1234"}},
        // Fewer positions than k: refused, nothing removed.
        {K::Same4, 3, false, {"123"}, {"123"}, {}},
        {K::Same6, 5, true, {"12345"}, {"12345"}, {}},
        // The whole number: every position of the game, with or without the tick.
        {K::Same7, 5, false, {"12345"}, {"12345", "12346"}, {"12345"}},
        {K::Same7, 5, true, {"12345"}, {"12345", "12346"}, {"12345"}},
        // An empty digit counts no agreement; a run beside it still does.
        {K::Same2, 4, false, {"1234"}, {"12_4"}, {}},
        {K::Same2, 4, true, {"1234"}, {"12_4"}, {"12_4"}},
        // A draw held twice is one draw.
        {K::Same3, 3, false, {"123", "123"}, {"123"}, {"123"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << HistoryFilters::info(c.kind).caption << " n=" << c.n << " consecutive="
                                        << c.consecutive << " " << c.candidates.join(',').toStdString());
        CandidateTable t = tableOf(c.candidates);
        const HistoryFilterOutcome out = run(t, c.kind, c.n, drawsOf(c.draws), QStringLiteral("0"), c.consecutive);
        // A filter applies exactly when usable() says so for this position count, so the refused
        // cases are checked by the same line.
        EXPECT_EQ(out.applied, HistoryFilters::usable(c.kind, c.n));
        EXPECT_EQ(removedRows(t, c.n), c.removed);
    }
}

TEST(SameKFilters, ReasonsAndSearchBounds)
{
    // A hundred draws of 000 with two exceptions near the end, so whether 111 or 222 is removed
    // shows where the search began.
    QStringList texts;
    for (int i = 0; i < 100; ++i)
        texts << QStringLiteral("000");
    texts[97] = QStringLiteral("111"); // rows 98 and 99
    texts[98] = QStringLiteral("222");
    const HeldDraws draws = drawsOf(texts);
    // 555 is never drawn and must stay under every count.
    const QStringList candidates = {"111", "222", "555"};

    // With 100 draws a count of 30 starts at row 100 - 30 + 1 = 71, and 5000 stops at row 1. A
    // start row of 0 means none is reported: so it is when the whole history is searched, for
    // Same7, and for 0.5, which searches nothing.
    struct Case {
        K kind;
        QString count;
        QStringList removed;
        int startRow;
        QString reason;
    };
    const Case cases[] = {
        {K::Same2, "30", {"111", "222"}, 71, "历史同 2号过滤 检索 30 期"},
        {K::Same4, "0", {}, 0, "历史同 4号过滤 检索 0 期"}, // three positions: refused
        {K::Same3, "", {"111", "222"}, 0, "历史同 3号过滤 检索  期"},
        {K::Same3, "00", {"111", "222"}, 0, "历史同 3号过滤 检索 00 期"},
        // 2.5 searches the two latest: 0 0 0 and 2 2 2, not 1 1 1.
        {K::Same3, "2.5", {"222"}, 99, "历史同 3号过滤 检索 2.5 期"},
        {K::Same7, "2.5", {"222"}, 0, "历史同 7号过滤 检索 2.5 期"},
        {K::Same3, "1", {}, 100, "历史同 3号过滤 检索 1 期"},
        {K::Same3, "0.5", {}, 0, "历史同 3号过滤 检索 0.5 期"},
        {K::Same3, "5000", {"111", "222"}, 1, "历史同 3号过滤 检索 5000 期"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        CandidateTable t = tableOf(candidates);
        const HistoryFilterOutcome out = run(t, c.kind, 3, draws, c.count);
        // Same4 does not fit three positions, so there is no start row or reason to check, only
        // that nothing was removed.
        if (!HistoryFilters::usable(c.kind, 3)) {
            EXPECT_FALSE(out.applied);
            EXPECT_TRUE(removedRows(t, 3).isEmpty());
            continue;
        }
        ASSERT_TRUE(out.applied);
        EXPECT_EQ(removedRows(t, 3), c.removed);
        EXPECT_EQ(out.startRow, c.startRow);
        // The test draws number their periods from 1001, so row 71 is period 1071. Without a start
        // row there is no period to compare.
        if (c.startRow) {
            EXPECT_EQ(out.startPeriod, 1000 + c.startRow);
        }
        // The reason repeats the count as typed: "00" stays "00", and an empty count leaves two
        // spaces in a row. Kept rows have no reason.
        for (size_t r = 0; r < t.rowCount(); ++r)
            EXPECT_EQ(t.fliter(r), t.unslt(r) ? c.reason : QString());
    }
}
