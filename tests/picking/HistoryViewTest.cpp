#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "TestEnv.h"
#include "history/HistoryStore.h"
#include "picking/PickHistory.h"
#include "picking/PickModel.h"
#include "picking/Pickers.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Templates.h"

// The pickers read the real history store through HistoryView.
TEST(HistoryView, PickersReadTheHistoryStore)
{
    ScriptedPrompter prompter;
    Prompter::install(&prompter);
    const QString file = TestEnv::useFreshFolders() + QStringLiteral("/h.mdb");
    ASSERT_TRUE(Database::create(file, Templates::historySchema()));
    ASSERT_EQ(Database::open(file, QStringLiteral("hist")), Database::OpenStatus::Ok);
    {
        GameRules rules;
        rules.positionCount = 3;
        HistoryStore store;
        ASSERT_TRUE(store.load(Database::get(QStringLiteral("hist")), rules));
        // Position 1: 4, 4, 6, 4; the latest draw is 4 2 9.
        const std::vector<DrawDigits> draws = {{2024001, 4, 1, 1}, {2024002, 4, 1, 1},
                                               {2024003, 6, 1, 1}, {2024004, 4, 2, 9}};
        ASSERT_EQ(store.appendDraws(draws), HistoryStore::AppendResult::Appended);

        const HistoryView<HistoryStore> view(store);
        EXPECT_EQ(view.drawCount(), 4);
        EXPECT_EQ(view.period(4), 2024004);
        EXPECT_EQ(Pickers::frequencyOrder(view, 1, true, PeriodChoice{}).mid(0, 2), (QVector<int>{4, 6}));
        PeriodChoice range{PeriodChoice::PeriodRange, 2024003, 2024003, 0};
        EXPECT_EQ(Pickers::frequencyOrder(view, 1, true, range).front(), 6);
        // Position 5 holds no digit in a three-position game: no draw counts for 0 there.
        const PeriodChoice latest{PeriodChoice::LatestDraws, 0, 0, 4};
        EXPECT_EQ(view.digit(4, 5), -1);
        EXPECT_EQ(Pickers::frequencyOrder(view, 5, false, latest), (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

        PickModel m;
        m.setRules(rules);
        Pickers::pickByOmission(m, view, false, 0, {});
        EXPECT_EQ(m.picks(1), QVector<int>{4});
        EXPECT_EQ(m.picks(2), QVector<int>{2});
        EXPECT_EQ(m.picks(3), QVector<int>{9});
    }
    Database::close(QStringLiteral("hist"));
    Prompter::install(nullptr);
}

namespace {

// Plain model of a held draw: its period and, for every position, the digit or
// none (a draw stored while the game had fewer positions).
struct ModelDraw {
    int period;
    std::array<int, 8> digit; // -1: no digit
};

// Draws of `from`..end that fall in the choice, for position p: counts per digit.
std::array<int, 10> modelCounts(const std::vector<ModelDraw>& draws, int p, const PeriodChoice& c)
{
    std::array<int, 10> n{};
    const long long size = static_cast<long long>(draws.size());
    for (long long i = 0; i < size; ++i) {
        const ModelDraw& d = draws[size_t(i)];
        bool in = true;
        if (c.mode == PeriodChoice::PeriodRange)
            in = d.period >= c.first && d.period <= c.last;
        else if (c.mode == PeriodChoice::LatestDraws)
            in = i + 1 > size - c.latest; // idx above DrawCount - N
        if (in && d.digit[size_t(p)] >= 0)
            ++n[size_t(d.digit[size_t(p)])];
    }
    return n;
}

// Most (or least) counted digit first, equal counts in ascending digit order.
QVector<int> modelOrder(const std::array<int, 10>& n, bool high)
{
    QVector<int> order;
    std::vector<bool> used(10, false);
    for (int k = 0; k < 10; ++k) {
        int best = -1;
        for (int d = 0; d <= 9; ++d)
            if (!used[size_t(d)] && (best < 0 || (high ? n[size_t(d)] > n[size_t(best)] : n[size_t(d)] < n[size_t(best)])))
                best = d;
        used[size_t(best)] = true;
        order.append(best);
    }
    return order;
}

struct Shape {
    int n;
    bool special;
    int specialMax;
    int base;
    int firstMax;
};

int randomDigit(std::mt19937& rng, const Shape& s, int p)
{
    int lo = s.base, hi = 9;
    if (p == 1)
        hi = s.firstMax;
    if (s.special && p == s.n && s.n >= 5) {
        lo = 0;
        hi = s.specialMax;
    }
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

} // namespace

// Frequency and omission picking on random histories of every game shape, against
// a plain count over the held draws.
TEST(HistoryView, PickersFollowAPlainCountOfRandomHistories)
{
    ScriptedPrompter prompter;
    Prompter::install(&prompter);
    const QString file = TestEnv::useFreshFolders() + QStringLiteral("/m.mdb");
    ASSERT_TRUE(Database::create(file, Templates::historySchema()));
    ASSERT_EQ(Database::open(file, QStringLiteral("hist")), Database::OpenStatus::Ok);
    const Shape shapes[] = {
        {3, false, 9, 0, 9}, {4, false, 9, 0, 6}, {5, true, 4, 0, 6},
        {5, false, 9, 0, 9}, {7, true, 6, 1, 6}, {7, false, 9, 1, 9},
    };
    std::mt19937 rng(20261218);
    for (const Shape& s : shapes) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(QStringLiteral("n %1 special %2/%3 base %4 first %5 round %6")
                             .arg(s.n).arg(s.special).arg(s.specialMax).arg(s.base).arg(s.firstMax).arg(round)
                             .toStdString());
            GameRules rules;
            rules.positionCount = s.n;
            rules.specialExists = s.special;
            rules.specialMax = s.specialMax;
            rules.digitBase = s.base;
            rules.firstPositionMax = s.firstMax;
            HistoryStore store;
            ASSERT_TRUE(store.load(Database::get(QStringLiteral("hist")), rules));

            // Round 2 grows the game: the older draws were stored with two positions fewer.
            const int older = round == 2 && s.n >= 5 ? std::uniform_int_distribution<int>(1, 15)(rng) : 0;
            const int count = std::uniform_int_distribution<int>(round == 0 ? 0 : 1, 40)(rng);
            std::vector<ModelDraw> model;
            std::vector<DrawDigits> draws;
            int period = 2026000;
            for (int i = 0; i < older + count; ++i) {
                period += std::uniform_int_distribution<int>(1, 3)(rng);
                ModelDraw m{period, {}};
                m.digit.fill(-1);
                DrawDigits d{};
                d[0] = period;
                const int n = i < older ? s.n - 2 : s.n;
                for (int p = 1; p <= n; ++p)
                    d[size_t(p)] = m.digit[size_t(p)] = randomDigit(rng, s, p);
                model.push_back(m);
                draws.push_back(d);
            }
            if (older > 0) {
                GameRules smaller = rules;
                smaller.positionCount = s.n - 2;
                smaller.specialExists = false;
                store.setRules(smaller);
                ASSERT_TRUE(store.replaceAll({draws.begin(), draws.begin() + older}));
                store.setRules(rules);
                ASSERT_EQ(store.appendDraws({draws.begin() + older, draws.end()}),
                          HistoryStore::AppendResult::Appended);
            } else {
                ASSERT_TRUE(store.replaceAll(draws));
            }
            ASSERT_EQ(store.drawCount(), int(model.size()));
            const HistoryView<HistoryStore> view(store);

            // The order of every position over all draws, a period range and the latest draws.
            const int size = int(model.size());
            const int firstPeriod = size ? model.front().period : 0;
            const int lastPeriod = size ? model.back().period : 0;
            std::uniform_int_distribution<int> periodIn(firstPeriod - 2, lastPeriod + 2);
            for (int p = 1; p <= 7; ++p) {
                const PeriodChoice choices[] = {
                    PeriodChoice{},
                    PeriodChoice{PeriodChoice::PeriodRange, periodIn(rng), periodIn(rng), 0},
                    PeriodChoice{PeriodChoice::LatestDraws, 0, 0, std::uniform_int_distribution<int>(0, size + 3)(rng)},
                };
                for (const PeriodChoice& c : choices) {
                    // Over all draws the stored percentages cover the game's positions only.
                    const std::array<int, 10> counts = c.mode == PeriodChoice::AllDraws && p > s.n
                        ? std::array<int, 10>{}
                        : modelCounts(model, p, c);
                    for (bool high : {true, false})
                        EXPECT_EQ(Pickers::frequencyOrder(view, p, high, c), modelOrder(counts, high))
                            << "position " << p << " mode " << c.mode << " high " << high;
                }
            }

            // No digit is picked where the game cannot draw one: past the game, above
            // the special maximum, above the first position's maximum, nor a 0 on an
            // ordinary position 1 to 6 under basic digits 1 to 9.
            const auto drawable = [&](int p, int d) {
                if (p > s.n)
                    return false;
                if (s.special && s.n >= 5 && p == s.n)
                    return d <= s.specialMax;
                return !(p == 1 && d > s.firstMax) && !(s.base == 1 && p <= 6 && d == 0);
            };

            // One-position and every-position commands from random earlier picks.
            for (int command = 0; command <= 7; ++command) {
                const bool high = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
                const int want = std::uniform_int_distribution<int>(0, 11)(rng);
                const PeriodChoice c{PeriodChoice::LatestDraws, 0, 0, std::uniform_int_distribution<int>(0, size)(rng)};
                PickModel m;
                m.setRules(rules);
                std::array<QVector<int>, 8> expected;
                for (int p = 1; p <= 7; ++p)
                    for (int d = 0; d <= 9; ++d)
                        if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
                            m.clisksel(p, d);
                            if (drawable(p, d))
                                expected[size_t(p)].append(d);
                        }
                const int last = command == 0 ? s.n : command;
                // A count outside 1 to the most digits any of the command's positions
                // draws is refused (then cancelled): nothing is picked.
                int most = 0;
                for (int p = command == 0 ? 1 : command; p <= last; ++p) {
                    int drawn = 0;
                    for (int d = 0; d <= 9; ++d)
                        drawn += drawable(p, d) ? 1 : 0;
                    most = std::max(most, drawn);
                }
                const int take = want >= 1 && want <= most ? want : 0;
                for (int p = command == 0 ? 1 : command; p <= last; ++p) {
                    // Positions 5..7 of a one-position command pass over digits above the
                    // special maximum, except where a special number stands at another position.
                    const bool skipHigh = command != 0 && p >= 5 && !(s.special && s.n != p);
                    int added = 0;
                    for (int d : modelOrder(modelCounts(model, p, c), high)) {
                        if (added == take)
                            break;
                        if ((skipHigh && d > s.specialMax) || !drawable(p, d) || expected[size_t(p)].contains(d))
                            continue;
                        expected[size_t(p)].append(d);
                        ++added;
                    }
                }
                prompter.queueInput(QString::number(want));
                Pickers::runFrequencyCommand(m, view, command, high, [&] { return c; });
                for (int p = 1; p <= 7; ++p)
                    EXPECT_EQ(m.picks(p), expected[size_t(p)]) << "command " << command << " position " << p;
            }

            // Omission picking: draws since the digit last fell at the position (all draws
            // when it never fell), compared with a random bound; disabled digits skipped.
            if (older > 0)
                continue; // a grown game's older draws leave the new positions' counts open
            for (bool high : {true, false}) {
                const int bound = std::uniform_int_distribution<int>(-1, 12)(rng);
                const auto enabled = [&](int p, int d) {
                    return d >= s.base && !(p == 1 && d > s.firstMax) && !(s.special && p == s.n && d > s.specialMax);
                };
                PickModel m;
                m.setRules(rules);
                std::array<QVector<int>, 8> expected;
                for (int d = 9; d >= 0; d -= 3) {
                    m.clisksel(2, d);
                    if (drawable(2, d))
                        expected[2].append(d);
                }
                if (size > 0) {
                    for (int p = 1; p <= s.n; ++p)
                        for (int d = 0; d <= 9; ++d) {
                            int omitted = size;
                            for (int row = size; row >= 1; --row)
                                if (model[size_t(row - 1)].digit[size_t(p)] == d) {
                                    omitted = size - row;
                                    break;
                                }
                            const bool qualifies = high ? omitted >= bound : omitted <= bound;
                            if (qualifies && enabled(p, d) && !expected[size_t(p)].contains(d))
                                expected[size_t(p)].append(d);
                        }
                }
                Pickers::pickByOmission(m, view, high, bound, enabled);
                for (int p = 1; p <= 7; ++p)
                    EXPECT_EQ(m.picks(p), expected[size_t(p)]) << "omission high " << high << " bound " << bound
                                                                << " position " << p;
            }
        }
    }
    Database::close(QStringLiteral("hist"));
    Prompter::install(nullptr);
}
