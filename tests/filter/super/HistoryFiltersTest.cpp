#include <gtest/gtest.h>

#include <random>
#include <set>

#include "HistoryFilterTestUtil.h"

using namespace HistoryFilterTest;
using K = HistoryFilterKind;

TEST(HistorySearch, CountsAsNumbers)
{
    EXPECT_EQ(HistoryFilters::countValue(QString()), 0.0);
    EXPECT_EQ(HistoryFilters::countValue(QStringLiteral("")), 0.0);
    EXPECT_EQ(HistoryFilters::countValue(QStringLiteral("00")), 0.0);
    EXPECT_EQ(HistoryFilters::countValue(QStringLiteral("0.0")), 0.0);
    EXPECT_EQ(HistoryFilters::countValue(QStringLiteral(" 2.5 ")), 2.5);
    EXPECT_EQ(HistoryFilters::countValue(QStringLiteral("1e2")), 100.0);
    EXPECT_FALSE(HistoryFilters::countValue(QStringLiteral("abc")));
    EXPECT_FALSE(HistoryFilters::countValue(QStringLiteral("3期")));
}

// The number of draws searched, and the row that bounds the period window, for a
// count against the number of draws held.
TEST(HistorySearch, WindowOfCountAgainstDrawsHeld)
{
    struct Case {
        double count;
        int held;
        int latest;   // draws searched by the pattern and whole-number filters
        int sameK;    // draws searched by the same-k filters for 2 to 6
        int startRow; // their bounding row (0: none)
    };
    const Case cases[] = {
        {0, 100, 100, 100, 0},     // every draw
        {1, 100, 1, 1, 100},       // the latest only
        {3, 100, 3, 3, 98},
        {98, 100, 98, 98, 3},
        {99, 100, 99, 99, 2},      // exactly the latest 99, not all 100
        {100, 100, 100, 100, 1},
        {500, 100, 100, 100, 1},   // beyond the draws held: every draw
        {2.5, 100, 2, 2, 99},      // a fraction is rounded down
        {2.5, 101, 2, 2, 100},
        {0.5, 100, 0, 0, 0},       // below one: no draw
        {-1, 100, 0, 0, 0},
        {1, 2, 1, 1, 2},
        {1, 1, 1, 1, 1},
        {2, 1, 1, 1, 1},
        {5, 0, 0, 0, 0},
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        QStringList digits;
        for (int i = 0; i < c.held; ++i)
            digits << QStringLiteral("123");
        const HeldDraws draws = drawsOf(digits);
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", held " << c.held);
        const SearchedDraws latest = HistoryFilters::latestDraws(c.count, c.held);
        ASSERT_EQ(int(latest.rows.size()), c.latest);
        for (int i = 0; i < c.latest; ++i)
            EXPECT_EQ(latest.rows[size_t(i)], c.held - i);
        const SearchedDraws window = HistoryFilters::periodWindow(c.count, draws);
        EXPECT_EQ(int(window.rows.size()), c.sameK);
        EXPECT_EQ(window.startRow, c.startRow);
        if (c.startRow) {
            EXPECT_EQ(window.startPeriod, 1000 + c.startRow);
        }
    }
}

TEST(HistorySearch, SameKWindowIsBoundedByPeriod)
{
    // An edited period renumbered rows 4 and 5 below row 3's period: the window of
    // the latest three draws starts at row 3's period and leaves them out.
    HeldDraws draws = drawsOf({QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("333"),
                               QStringLiteral("444"), QStringLiteral("555")},
                              101);
    draws[3][0] = 50;
    draws[4][0] = 51;
    const SearchedDraws w = HistoryFilters::periodWindow(3, draws);
    EXPECT_EQ(w.startRow, 3);
    EXPECT_EQ(w.startPeriod, 103);
    EXPECT_EQ(w.rows, std::vector<int>{3});

    CandidateTable t = tableOf({QStringLiteral("555"), QStringLiteral("333")});
    const HistoryFilterOutcome out = run(t, K::Same3, 3, draws, QStringLiteral("3"));
    EXPECT_EQ(out.startRow, 3);
    EXPECT_EQ(removedRows(t, 3), QStringList{QStringLiteral("333")});
}

// Whether a candidate shares a draw's pattern: the filter searching that one draw
// removes it or keeps it.
TEST(HistoryPatternFilters, SamePattern)
{
    struct Case {
        K kind;
        const char* draw;
        const char* candidate;
        bool same;
    };
    const Case cases[] = {
        {K::OddEven, "381", "527", true},
        {K::OddEven, "381", "528", false},
        {K::BigSmall, "725", "906", true},
        {K::BigSmall, "725", "904", false},
        {K::BigSmall, "454", "093", true}, // 4 is small and 5 big at every position
        {K::BigSmall, "123", "686", false},
        // The seventh digit (a special number) is classed by the same bound.
        {K::BigSmall, "5000009", "9444445", true},
        {K::BigSmall, "5000009", "4444445", false},
        {K::RiseFall, "459", "123", true},  // both rise twice
        {K::RiseFall, "355", "335", false}, // same digits, other steps
        {K::RiseFall, "355", "466", true},
        {K::RiseFall, "777", "000", true},
        {K::RiseFall, "5338", "9007", true},
        {K::RiseFall, "5338", "5328", false},
        {K::RiseFall, "0123456", "1234567", true},
        {K::DigitSet, "5351", "1335", true},
        {K::DigitSet, "335", "553", true},
        {K::DigitSet, "335", "355", true},
        {K::DigitSet, "000", "000", true},
        {K::DigitSet, "90470", "47090", true},
        {K::DigitSet, "90470", "47095", false},
        {K::DigitSet, "1234561", "6543211", true},
        // A row with an empty digit has no whole pattern.
        {K::OddEven, "311", "3_1", false},
        {K::BigSmall, "755", "7_5", false},
        {K::RiseFall, "358", "35_", false},
        {K::DigitSet, "311", "3_1", false},
    };
    for (const Case& c : cases) {
        const QString draw = QString::fromLatin1(c.draw);
        SCOPED_TRACE(std::string(c.draw) + " / " + c.candidate);
        CandidateTable t = tableOf({QString::fromLatin1(c.candidate)});
        ASSERT_TRUE(run(t, c.kind, int(draw.size()), drawsOf({draw}), QStringLiteral("0")).applied);
        EXPECT_EQ(t.unslt(0), c.same);
    }
}

// The worked examples: draws oldest first (the last one is the latest), the count,
// the candidates, and the ones removed.
TEST(HistoryPatternFilters, WorkedExamples)
{
    struct Case {
        K kind;
        int n;
        QStringList draws;
        QString count;
        QStringList candidates;
        QStringList removed;
        QString reason;
    };
    const Case cases[] = {
        {K::OddEven, 3, {"222", "444", "381"}, "1", {"527", "528"}, {"527"}, "历史奇偶检索滤 检索 1 期"},
        {K::BigSmall, 3, {"000", "999", "725"}, "1", {"906", "904"}, {"906"}, "历史大小检索滤 检索 1 期"},
        {K::BigSmall, 3, {"000", "999", "454"}, "1", {"093", "095"}, {"093"}, "历史大小检索滤 检索 1 期"},
        {K::RiseFall, 3, {"000", "459"}, "30", {"123", "321"}, {"123"}, "历史升降检索滤 检索 30 期"},
        {K::RiseFall, 3, {"355"}, "0", {"335", "477"}, {"477"}, "历史升降检索滤 检索 0 期"},
        // The two latest draws 1 2 2 and 5 5 5.
        {K::DigitSet, 3, {"123", "122", "555"}, "2",
         {"122", "212", "221", "112", "121", "211", "555", "123", "550", "125"},
         {"122", "212", "221", "112", "121", "211", "555"}, "历史同数检索滤 检索 2 期"},
        {K::DigitSet, 4, {"5313"}, "0", {"1135", "1355", "1235"}, {"1135", "1355"}, "历史同数检索滤 检索 0 期"},
        // Seven positions with a special number: the seventh digit counts.
        {K::OddEven, 7, {"1234561"}, "", {"3254763", "3254764"}, {"3254763"}, "历史奇偶检索滤 检索  期"},
        {K::DigitSet, 7, {"1234561"}, "1", {"6543211", "1234567"}, {"6543211"}, "历史同数检索滤 检索 1 期"},
        // A count with a fraction searches its whole part; 0.5 searches nothing.
        {K::OddEven, 3, {"111", "222", "444", "246"}, "2.5", {"000", "111"}, {"000"}, "历史奇偶检索滤 检索 2.5 期"},
        {K::OddEven, 3, {"111", "222", "444", "246"}, "0.5", {"000", "111"}, {}, "历史奇偶检索滤 检索 0.5 期"},
        {K::OddEven, 3, {"111", "222", "444", "246"}, "-2", {"000", "111"}, {}, "历史奇偶检索滤 检索 -2 期"},
        // Beyond the draws held every draw is searched, and the reason shows the count.
        {K::OddEven, 3, {"111", "222"}, "5000", {"000", "111", "101"}, {"000", "111"}, "历史奇偶检索滤 检索 5000 期"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason.toStdString() + " / " + c.candidates.join(',').toStdString());
        CandidateTable t = tableOf(c.candidates);
        const HistoryFilterOutcome out = run(t, c.kind, c.n, drawsOf(c.draws), c.count);
        ASSERT_TRUE(out.applied) << out.why.toStdString();
        EXPECT_EQ(removedRows(t, c.n), c.removed);
        EXPECT_EQ(out.removed, size_t(c.removed.size()));
        for (size_t r = 0; r < t.rowCount(); ++r) {
            EXPECT_EQ(t.fliter(r), t.unslt(r) ? c.reason : QString());
            EXPECT_FALSE(t.preunslt(r));
        }
    }
}

TEST(HistoryPatternFilters, EveryPatternSearchedRemovesEveryRow)
{
    QStringList draws, candidates;
    for (int m = 0; m < 8; ++m)
        draws << QStringLiteral("%1%2%3").arg(m & 1 ? 9 : 0).arg(m & 2 ? 7 : 2).arg(m & 4 ? 5 : 4);
    for (int i = 0; i < 1000; ++i)
        candidates << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    for (const K kind : {K::OddEven, K::BigSmall}) {
        CandidateTable t = tableOf(candidates);
        run(t, kind, 3, drawsOf(draws), QStringLiteral("0"));
        EXPECT_EQ(t.keptCount(), 0u);
    }
}

TEST(HistoryPatternFilters, DigitSetReplacesTheSortedKeys)
{
    CandidateTable t = tableOf({QStringLiteral("1135")});
    const HistoryFilterOutcome out = run(t, K::DigitSet, 4, drawsOf({QStringLiteral("5313")}), QStringLiteral("0"));
    EXPECT_TRUE(out.sortedKeysReplaced);
    EXPECT_TRUE(t.unslt(0));
    EXPECT_FALSE(run(t, K::OddEven, 4, drawsOf({QStringLiteral("5313")}), QStringLiteral("0")).sortedKeysReplaced);
}

// What every history filter shares: the undo copy, rows removed before, a
// second run, and the inputs it refuses.
TEST(HistoryFilters, CommonEffects)
{
    const HeldDraws draws = drawsOf({QStringLiteral("1357913"), QStringLiteral("1234567")});
    for (const HistoryFilterInfo& f : HistoryFilters::all()) {
        SCOPED_TRACE(f.caption);
        // The latest draw repeated in every way, and two rows that repeat it in none.
        const QString latest = QStringLiteral("1234567");
        CandidateTable t = tableOf({latest, latest, QStringLiteral("0000000"), QStringLiteral("8888888")});
        t.setUnslt(1, true);
        t.setFliter(1, t.dict().intern(QStringLiteral("earlier")));
        const HistoryFilterOutcome first = run(t, f.kind, 7, draws, QStringLiteral("1"));
        ASSERT_TRUE(first.applied);
        EXPECT_EQ(first.removed, 1u);
        EXPECT_TRUE(t.unslt(0));
        EXPECT_FALSE(t.unslt(2));
        EXPECT_FALSE(t.unslt(3));
        EXPECT_FALSE(t.preunslt(0));
        EXPECT_TRUE(t.preunslt(1));
        const QString reason = QString::fromUtf8(f.caption) + QStringLiteral(" 检索 1 期");
        EXPECT_EQ(t.fliter(0), reason);
        // A row removed before keeps its reason, except under the same-k filters for
        // 2 to 6, which mark every row they match again.
        const bool remarks = f.sameK >= 2 && f.sameK <= 6;
        EXPECT_EQ(t.fliter(1), remarks ? reason : QStringLiteral("earlier"));

        // A second run removes nothing more and leaves the undo copy equal to the flags.
        const HistoryFilterOutcome second = run(t, f.kind, 7, draws, QStringLiteral("1"));
        EXPECT_EQ(second.removed, 0u);
        for (size_t r = 0; r < t.rowCount(); ++r)
            EXPECT_EQ(t.preunslt(r), t.unslt(r));

        // Undo puts back what the run removed.
        CandidateTable u = tableOf({latest, QStringLiteral("0000000")});
        run(u, f.kind, 7, draws, QStringLiteral("1"));
        u.undoLast();
        EXPECT_EQ(u.keptCount(), 2u);
        EXPECT_EQ(u.fliter(0), QString());
    }
}

TEST(HistoryFilters, RefusedInputsChangeNothing)
{
    const HeldDraws draws = drawsOf({QStringLiteral("12345")});
    struct Case {
        int digitColumns;
        int n;
        QString count;
        bool withDraws;
        QString why;
    };
    const Case cases[] = {
        {3, 5, "1", true, "该组号表没有第4位号码，无法使用此过滤。"},
        {7, 8, "1", true, "号码位数设置有误（应为3到7位），无法使用此过滤。"},
        {7, 5, "abc", true, "检索期数“abc”不是数字，无法使用此过滤。"},
        {7, 5, "0", false, "还没有历史号码，无法进行历史过滤。"},
    };
    for (const HistoryFilterInfo& f : HistoryFilters::all()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.caption) + " " + c.why.toStdString());
            CandidateTable t = tableOf({QStringLiteral("12345"), QStringLiteral("12399")}, c.digitColumns);
            t.setUnslt(1, true);
            const CandidateTable before = t;
            const HistoryFilterOutcome out = run(t, f.kind, c.n, c.withDraws ? draws : HeldDraws(), c.count);
            EXPECT_FALSE(out.applied);
            EXPECT_EQ(out.why, c.why);
            EXPECT_TRUE(t.sameContent(before));
        }
    }
}

// A spreadsheet table with five digit columns in a five-position game: the
// missing sixth and seventh columns are never read.
TEST(HistoryFilters, TableWithFewerDigitColumnsThanSeven)
{
    const HeldDraws draws = drawsOf({QStringLiteral("12345")});
    for (const HistoryFilterInfo& f : HistoryFilters::all()) {
        CandidateTable t = tableOf({QStringLiteral("12345"), QStringLiteral("86420")}, 5);
        const HistoryFilterOutcome out = run(t, f.kind, 5, draws, QStringLiteral("0"));
        // Same 6 asks for more positions than the game has: refused, with why.
        if (f.sameK == 6) {
            EXPECT_FALSE(out.applied);
            EXPECT_EQ(out.why, QStringLiteral("当前选号规则只有5位号码，无法使用此过滤。"));
            EXPECT_TRUE(removedRows(t, 5).isEmpty());
            continue;
        }
        ASSERT_TRUE(out.applied) << f.caption;
        EXPECT_EQ(removedRows(t, 5), QStringList{QStringLiteral("12345")}) << f.caption;
    }
}

TEST(HistoryFilters, StepCodesAndCaptions)
{
    const std::pair<int, const char*> expected[] = {
        {3, "历史奇偶检索滤"}, {15, "历史大小检索滤"}, {17, "历史升降检索滤"}, {16, "历史同数检索滤"},
        {9, "历史同 2号过滤"}, {8, "历史同 3号过滤"}, {7, "历史同 4号过滤"}, {6, "历史同 5号过滤"},
        {5, "历史同 6号过滤"}, {4, "历史同 7号过滤"},
    };
    for (const auto& [code, caption] : expected) {
        const std::optional<K> kind = HistoryFilters::ofStepCode(code);
        ASSERT_TRUE(kind) << code;
        EXPECT_STREQ(HistoryFilters::info(*kind).caption, caption);
    }
    EXPECT_FALSE(HistoryFilters::ofStepCode(10));
}

// The four pattern filters against a plain row-by-row model of their rule, on
// random tables of 3, 5 and 7 positions: rows read one at a time (empty digits,
// rows removed before) and a built table, whose digits follow the picks.
TEST(HistoryPatternFilters, AgreeWithARowByRowModelOnRandomTables)
{
    std::mt19937 rng(4242);
    auto patternOf = [](K kind, const std::array<int, 7>& d, int n) {
        std::string key;
        if (kind == K::DigitSet) {
            std::set<int> set(d.begin(), d.begin() + n);
            for (int v : set)
                key += char('0' + v);
            return key;
        }
        for (int i = 0; i < n; ++i) {
            switch (kind) {
            case K::OddEven: key += char('0' + d[size_t(i)] % 2); break;
            case K::BigSmall: key += d[size_t(i)] > 4 ? 'B' : 'S'; break;
            default:
                if (i + 1 < n)
                    key += d[size_t(i)] < d[size_t(i + 1)] ? 'U' : d[size_t(i)] > d[size_t(i + 1)] ? 'D' : '=';
                break;
            }
        }
        return key;
    };
    for (const int n : {3, 5, 7}) {
        QStringList drawTexts;
        for (int i = 0; i < 40; ++i) {
            QString s;
            for (int p = 0; p < 7; ++p)
                s += QChar(u'0' + int(rng() % 10));
            drawTexts << s;
        }
        const HeldDraws draws = drawsOf(drawTexts);
        for (const bool built : {false, true}) {
            CandidateTable start(7);
            if (built) {
                std::array<std::vector<int>, 7> picks;
                for (int p = 0; p < n; ++p)
                    for (int v = 0; v < 10; ++v)
                        if (v == p || rng() % 3)
                            picks[size_t(p)].push_back(v);
                start = *CandidateTable::build(picks, n);
            } else {
                for (int i = 0; i < 20'011; ++i) {
                    RowDigits r;
                    for (int p = 0; p < 7; ++p)
                        r.d[size_t(p)] = rng() % 100 < 4 ? RowDigits::kEmpty : uint8_t(rng() % 10);
                    start.appendRow(r);
                }
            }
            for (size_t r = 0; r < start.rowCount(); ++r)
                if (rng() % 5 == 0)
                    start.setUnslt(r, true);
            for (const K kind : {K::OddEven, K::BigSmall, K::RiseFall, K::DigitSet}) {
                SCOPED_TRACE(testing::Message() << HistoryFilters::info(kind).caption << " n=" << n << " built=" << built);
                std::set<std::string> searched;
                for (size_t i = draws.size() - 12; i < draws.size(); ++i) {
                    std::array<int, 7> d{};
                    for (int p = 0; p < n; ++p)
                        d[size_t(p)] = draws[i][size_t(p + 1)];
                    searched.insert(patternOf(kind, d, n));
                }
                CandidateTable t = start;
                ASSERT_TRUE(run(t, kind, n, draws, QStringLiteral("12")).applied);
                size_t removed = 0;
                for (size_t r = 0; r < t.rowCount(); ++r) {
                    std::array<int, 7> d{};
                    bool whole = true;
                    for (int p = 0; p < n; ++p) {
                        const uint8_t v = start.digit(r, p + 1);
                        whole = whole && v <= 9;
                        d[size_t(p)] = v;
                    }
                    const bool hit = !start.unslt(r) && whole && searched.count(patternOf(kind, d, n)) > 0;
                    removed += hit;
                    ASSERT_EQ(t.unslt(r), start.unslt(r) || hit) << "row " << digitsOf(t, r, n).toStdString();
                }
                EXPECT_GT(removed, 0u);
                EXPECT_EQ(t.keptCount(), start.keptCount() - removed);
            }
        }
    }
}
