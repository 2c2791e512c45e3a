#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "PrizeTestData.h"
#include "TestEnv.h"
#include "prize/PrizeCheck.h"
#include "prize/PrizeLists.h"
#include "prize/PrizeRecord.h"

namespace {

// The check restated from the rules, written apart from the program: a row's run
// is the most matches inside one stretch of (basic) positions with no mismatch, an
// empty digit being neither; levels are applied from the last to the first, each
// overwriting, so the lowest fitting level stays; winners are counted by name.
struct Model {
    std::vector<int> run, tebie, level;
    std::map<QString, qint64> keptByName, removedByName;
    qint64 kept = 0, income = 0;
};

Model model(const CandidateRows& rows, const std::optional<LatestDraw>& draw, int n, bool special,
            const PrizeRules& rules)
{
    Model m;
    const bool sizeOk = special ? (n >= 5 && n <= 7) : (n >= 3 && n <= 7);
    const int levels = special ? 10 : 6;
    for (const CandidateRow& row : rows.rows) {
        int run = 0, sp = special ? 0 : -1, lv = 0;
        if (sizeOk && draw) {
            const int basic = special ? n - 1 : n;
            int inStretch = 0;
            for (int p = 0; p < basic; ++p) {
                if (row.digits[p] < 0)
                    continue;
                if (row.digits[p] != draw->digits[p])
                    inStretch = 0;
                else
                    run = std::max(run, ++inStretch);
            }
            if (special)
                sp = row.digits[n - 1] >= 0 && row.digits[n - 1] == draw->digits[n - 1] ? 1 : 0;
            for (int k = levels; k >= 1; --k) {
                const bool fits = special ? (run == rules.rule[k][0] && sp == rules.rule[k][1])
                                          : run == rules.ruleSL[k];
                if (fits && !rules.name[k].isEmpty())
                    lv = k;
            }
        }
        m.run.push_back(run);
        m.tebie.push_back(sp);
        m.level.push_back(lv);
        if (!sizeOk)
            continue;
        if (!row.removed)
            ++m.kept;
        if (lv) {
            (row.removed ? m.removedByName : m.keptByName)[rules.name[lv]] += 1;
            if (!row.removed)
                m.income += special ? rules.money[lv] : rules.moneySL[lv];
        }
    }
    return m;
}

TEST(PrizeModel, RandomChecksAgreeWithThePlainRules)
{
    TestEnv::useFreshFolders();
    std::mt19937 rng(20240506);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Few names, repeats and "no prize" among them, so that shared names and gaps occur.
    const QString names[] = {QString(), QStringLiteral("头奖"), QStringLiteral("二奖"), QStringLiteral("三奖"),
                             QStringLiteral("安慰")};
    const struct { int n; bool special; } games[] = {{3, false}, {5, false}, {7, false}, {5, true}, {6, true},
                                                    {7, true}, {4, true}, {3, true}};
    for (int iter = 0; iter < 400; ++iter) {
        const auto g = games[iter % std::size(games)];
        SCOPED_TRACE(testing::Message() << "iteration " << iter << ", n " << g.n << ", special " << g.special);
        const int specialMax = g.special ? pick(9, 15) : 9;
        const bool fewDigits = pick(0, 3) == 0; // a narrow alphabet gives long runs
        auto digitAt = [&](int p) {
            if (g.special && p == g.n - 1)
                return pick(0, fewDigits ? 1 : specialMax);
            return pick(0, fewDigits ? 1 : 9);
        };

        std::optional<LatestDraw> draw;
        if (pick(0, 9) != 0) {
            draw = LatestDraw{};
            draw->period = pick(1, 9999999);
            for (int p = 0; p < 7; ++p)
                draw->digits[size_t(p)] = p < g.n ? digitAt(p) : pick(0, 9);
        }

        PrizeRules rules;
        for (int k = 1; k <= 10; ++k) {
            // Runs the dialogs offer, now and then one the game cannot reach or 0.
            rules.rule[k] = {pick(0, 9) == 0 ? pick(0, 7) : pick(1, 6), pick(0, 1)};
            rules.money[k] = pick(0, 3) == 0 ? 9999999 : pick(0, 9999999);
            rules.name[k] = names[pick(0, 4)];
        }
        for (int k = 1; k <= 6; ++k) {
            rules.ruleSL[k] = pick(0, 9) == 0 ? pick(0, 8) : pick(2, 7);
            rules.moneySL[k] = pick(0, 9999999);
        }
        if (!g.special)
            for (int k = 7; k <= 10; ++k)
                rules.name[k].clear();

        CandidateRows rows;
        const int count = pick(0, 60);
        for (int i = 0; i < count; ++i) {
            CandidateRow r;
            r.idx = i + 1;
            for (int p = 0; p < g.n; ++p) {
                const int roll = pick(0, 19);
                r.digits[size_t(p)] = roll == 0 ? -1 : (roll < 8 && draw ? draw->digits[size_t(p)] : digitAt(p));
            }
            r.removed = pick(0, 2) == 0;
            r.reason = r.removed ? QStringLiteral("滤") : QString();
            rows.rows.push_back(r);
        }

        const PrizeCheckResult got = PrizeCheck::check(rows, draw, game(g.n, g.special), rules);
        const Model want = model(rows, draw, g.n, g.special, rules);

        for (std::size_t i = 0; i < rows.rows.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "row " << i);
            ASSERT_EQ(got.jiben[i], want.run[i]);
            ASSERT_EQ(got.tebie[i], want.tebie[i]);
            ASSERT_EQ(got.level[i], want.level[i]);
            const int lv = want.level[i];
            ASSERT_EQ(got.jiang(i), lv ? rules.name[lv] : QString());
            ASSERT_EQ(got.jing(i), lv ? std::optional<qint64>(g.special ? rules.money[lv] : rules.moneySL[lv])
                                      : std::nullopt);
        }
        ASSERT_EQ(got.totals.betCount, want.kept);
        ASSERT_EQ(got.totals.betCost, 2 * want.kept);
        ASSERT_EQ(got.totals.prizeIncome, want.income);
        ASSERT_EQ(got.totals.profit(), want.income - 2 * want.kept);

        // The lists hold the rows of their kind in table order.
        std::vector<std::uint32_t> kept, removed;
        const bool sizeOk = PrizeMatching::sizeSupported(game(g.n, g.special));
        for (std::size_t i = 0; sizeOk && i < rows.rows.size(); ++i)
            (rows.rows[i].removed ? removed : kept).push_back(std::uint32_t(i));
        ASSERT_EQ(got.keptRows, kept);
        ASSERT_EQ(got.removedRows, removed);

        // The grid lists a level when its name is set and differs from the level
        // before; its counts are of every row bearing that name. The record writes
        // one line per listed level with the kept count.
        QStringList levelLines;
        std::vector<WinCountRow> listed;
        QString before;
        for (int k = 1; k <= 10; ++k) {
            const QString name = rules.name[k];
            if (!name.isEmpty() && name != before) {
                const qint64 keptWins = want.keptByName.count(name) ? want.keptByName.at(name) : 0;
                const qint64 removedWins = want.removedByName.count(name) ? want.removedByName.at(name) : 0;
                listed.push_back({k, name, keptWins, removedWins});
                levelLines << name + QStringLiteral("中出") + QString::number(keptWins) + QStringLiteral("注");
            }
            before = name;
        }
        ASSERT_EQ(got.winRows.size(), listed.size());
        for (std::size_t j = 0; j < listed.size(); ++j) {
            EXPECT_EQ(got.winRows[j].level, listed[j].level);
            EXPECT_EQ(got.winRows[j].name, listed[j].name);
            EXPECT_EQ(got.winRows[j].kept, listed[j].kept);
            EXPECT_EQ(got.winRows[j].removed, listed[j].removed);
            EXPECT_EQ(got.winCount[listed[j].level], listed[j].kept);
        }
        const QDateTime when(QDate(2024, 5, 6), QTime(9, 5, 7));
        const QStringList record = PrizeRecord::lines(got, rows, got.keptRows, draw, when);
        EXPECT_EQ(record.filter(QStringLiteral("中出")), levelLines);

        // Prize order: every row once, runs falling, a matched special digit first
        // within a run, ties in table order.
        const auto ordered = PrizeLists::prizeOrder(got, got.keptRows);
        auto expected = kept;
        std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
            if (want.run[a] != want.run[b])
                return want.run[a] > want.run[b];
            return want.tebie[a] > want.tebie[b];
        });
        ASSERT_EQ(ordered, expected);
    }
}

} // namespace
