#include <gtest/gtest.h>

#include "PrizeTestData.h"
#include "TestEnv.h"
#include "platform/Prompter.h"
#include "prize/PrizeCheck.h"
#include "prize/PrizeLists.h"
#include "prize/PrizeRecord.h"

namespace {

PrizeRules defaults(bool special)
{
    TestEnv::useFreshFolders();
    return readRules(special);
}

struct MatchCase {
    bool special;
    const char* draw;
    const char* candidate; // "_" = empty digit
    int run;
    int tebie; // -1 empty
    int level; // 0 none
    qint64 amount;
};

TEST(PrizeMatching, WorkedExamplesUnderTheDefaultRules)
{
    const MatchCase cases[] = {
        // With a special number, five positions, draw 1 2 3 4 5.
        {true, "12345", "12345", 4, 1, 5, 500},
        {true, "12345", "12340", 4, 0, 6, 500},
        {true, "12345", "92345", 3, 1, 7, 50},
        {true, "12345", "12945", 2, 1, 9, 5},
        {true, "12345", "19395", 1, 1, 0, 0},
        {true, "12345", "56789", 0, 0, 0, 0},
        {true, "12345", "12999", 2, 0, 10, 5},  // a run from position 1 counts
        {true, "12345", "99945", 1, 1, 0, 0},   // the special position never joins a run
        // Six positions, draw 1 2 3 4 5 6.
        {true, "123456", "123456", 5, 1, 3, 5000},
        {true, "123456", "123450", 5, 0, 4, 5000},
        {true, "123456", "023456", 4, 1, 5, 500},
        {true, "123456", "123056", 3, 1, 7, 50},
        // Seven positions, draw 1 2 3 4 5 6 7.
        {true, "1234567", "1234567", 6, 1, 1, 5000000},
        {true, "1234567", "1234560", 6, 0, 2, 50000},
        {true, "1234567", "9234567", 5, 1, 3, 5000},
        {true, "1234567", "1204567", 3, 1, 7, 50},
        {true, "1234567", "0204067", 1, 1, 0, 0},
        // An empty digit neither matches nor breaks the run around it.
        {true, "12345", "1_345", 3, 1, 7, 50},
        {true, "12345", "1234_", 4, 0, 6, 500},
        // Without a special number, four positions, draw 1 2 3 4.
        {false, "1234", "1234", 4, -1, 4, 300},
        {false, "1234", "9234", 3, -1, 5, 20},
        {false, "1234", "1294", 2, -1, 6, 5},
        {false, "1234", "1939", 1, -1, 0, 0},
        {false, "1234", "5678", 0, -1, 0, 0},
        {false, "1234", "4321", 0, -1, 0, 0}, // positional whatever the group flag says
        // Five positions, draw 1 2 3 4 5: a run ending at the last position counts.
        {false, "12345", "99945", 2, -1, 6, 5},
        {false, "12345", "12395", 3, -1, 5, 20},
        {false, "12345", "19395", 1, -1, 0, 0},
        // Seven positions, draw 1 2 3 4 5 6 7.
        {false, "1234567", "1234567", 7, -1, 1, 5000000},
        {false, "1234567", "1204567", 4, -1, 4, 300},
        {false, "1234567", "1234507", 5, -1, 3, 5000},
        {false, "1234567", "0234567", 6, -1, 2, 50000},
        // Three positions: run 3 wins level 5.
        {false, "123", "123", 3, -1, 5, 20},
    };
    const PrizeRules special = defaults(true);
    const PrizeRules plain = defaults(false);
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.draw) + " / " + c.candidate);
        const int n = static_cast<int>(strlen(c.draw));
        CandidateRows rows;
        rows.add(QString::fromLatin1(c.candidate));
        rows.add(QString::fromLatin1(c.candidate), true); // removed rows are marked alike
        const PrizeCheckResult r = PrizeCheck::check(rows, drawOf(QString::fromLatin1(c.draw)), game(n, c.special),
                                                     c.special ? special : plain);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(r.jiben[i], c.run);
            EXPECT_EQ(r.tebie[i], c.tebie);
            EXPECT_EQ(r.level[i], c.level);
            if (c.level == 0) {
                EXPECT_TRUE(r.jiang(i).isEmpty());
                EXPECT_FALSE(r.jing(i).has_value());
            } else {
                EXPECT_EQ(r.jing(i).value_or(-1), c.amount);
                EXPECT_EQ(r.jiang(i), (c.special ? special : plain).name[c.level]);
            }
        }
    }
}

TEST(PrizeMatching, RulesAreEqualitiesAndTheLowerLevelWins)
{
    PrizeRules r = defaults(true);
    PrizeMatch run5{5, 1};
    EXPECT_EQ(PrizeMatching::level(run5, r, true), 3);
    r.rule[3] = {4, 1}; // a level asking for 4 is not won by a run of 5
    EXPECT_EQ(PrizeMatching::level(run5, r, true), 0);
    r.rule[3] = {4, 1}; // same rule as level 5: level 3 wins
    EXPECT_EQ(PrizeMatching::level(PrizeMatch{4, 1}, r, true), 3);
    r.name[3].clear(); // an empty name awards nothing; level 5 keeps its mark
    EXPECT_EQ(PrizeMatching::level(PrizeMatch{4, 1}, r, true), 5);
    r.rule[1] = {6, 0}; // special must not match: a matched special digit misses it
    EXPECT_EQ(PrizeMatching::level(PrizeMatch{6, 1}, r, true), 0);
    EXPECT_EQ(PrizeMatching::level(PrizeMatch{6, 0}, r, true), 1);

    PrizeRules p = defaults(false);
    p.ruleSL[5] = 2; // same run as level 6
    EXPECT_EQ(PrizeMatching::level(PrizeMatch{2, -1}, p, false), 5);
    p.ruleSL[1] = 8; // unreachable in any game
    EXPECT_EQ(PrizeMatching::level(PrizeMatch{7, -1}, p, false), 0);
}

// Five-position special game, draw 1 2 3 4 5: three kept level-5 winners ("4等"),
// one kept level-10 winner, two kept losers, and removed rows that win too.
CandidateRows fixtureRows()
{
    CandidateRows rows;
    rows.add("12345");
    rows.add("12345");
    rows.add("12345");
    rows.add("12999");                        // level 10, 5
    rows.add("56789");
    rows.add("19395");
    rows.add("12345", true, "和值:15 保留1~9"); // removed level 5
    rows.add("12340", true, "跨度");           // removed level 6
    return rows;
}

TEST(PrizeCheck, CountsCostWinningsAndProfitOfAFixture)
{
    const CandidateRows rows = fixtureRows();
    PrizeRules rules = defaults(true);
    const PrizeCheckResult r = PrizeCheck::check(rows, drawOf("12345"), game(5, true), rules);

    ASSERT_TRUE(r.matched);
    EXPECT_EQ(r.keptRows, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(r.removedRows, (std::vector<std::uint32_t>{6, 7}));
    ASSERT_EQ(r.winRows.size(), 10u); // ten distinct names: every level listed
    EXPECT_EQ(r.winCount[5], 3);
    EXPECT_EQ(r.winCount[10], 1);
    EXPECT_EQ(r.winCount[6], 0);
    EXPECT_EQ(r.winRows[4].removed, 1); // level 5 among the removed
    EXPECT_EQ(r.winRows[5].removed, 1); // level 6 among the removed
    EXPECT_EQ(r.totals.betCount, 6);
    EXPECT_EQ(r.totals.betCost, 12);
    EXPECT_EQ(r.totals.prizeIncome, 3 * 500 + 5); // removed winners never count
    EXPECT_EQ(r.totals.profit(), 1505 - 12);
}

TEST(PrizeCheck, WinnersAreCountedByLevelName)
{
    const CandidateRows rows = fixtureRows();
    PrizeRules rules = defaults(true);
    rules.name[6] = rules.name[5]; // level 6 named like level 5: not listed, counted with it
    rules.name[10] = rules.name[5]; // named like level 5 with a different level between: listed again
    const PrizeCheckResult r = PrizeCheck::check(rows, drawOf("12345"), game(5, true), rules);
    QStringList listed;
    for (const WinCountRow& w : r.winRows)
        listed << QString::number(w.level);
    EXPECT_EQ(listed.join(','), QStringLiteral("1,2,3,4,5,7,8,9,10"));
    EXPECT_EQ(r.winCount[5], 4);    // 3 of level 5 and 1 of level 10, all named "4等"
    EXPECT_EQ(r.winCount[10], 4);
    EXPECT_EQ(r.winCount[6], 0);    // not listed
    EXPECT_EQ(r.winRows[4].removed, 2);
}

TEST(PrizeCheck, IncomeOfTenMillionTopPrizesDoesNotOverflow)
{
    std::array<qint64, 11> kept{};
    std::array<qint64, 11> amounts{};
    kept[1] = 10000000;
    amounts[1] = 9999999; // the largest amount the dialogs take
    const PrizeTotals t = PrizeTotals::fromCounts(10000000, kept, amounts);
    EXPECT_EQ(t.betCost, 20000000);
    EXPECT_EQ(t.prizeIncome, Q_INT64_C(99999990000000));
    EXPECT_EQ(t.profit(), Q_INT64_C(99999970000000));
}

TEST(PrizeCheck, WithNoDrawItSaysSoAndMarksNoLevel)
{
    TestEnv::useFreshFolders();
    ScriptedPrompter prompter;
    const CandidateRows rows = fixtureRows();
    const PrizeCheckResult r = PrizeCheck::run(QStringLiteral("u"), rows, std::nullopt, game(5, true));
    EXPECT_FALSE(r.drawHeld);
    EXPECT_EQ(prompter.messages(), QStringList{PrizeCheck::noDrawMessage()});
    for (std::size_t i = 0; i < rows.rowCount(); ++i) {
        EXPECT_EQ(r.level[i], 0);
        EXPECT_EQ(r.jiben[i], 0);
    }
    EXPECT_EQ(r.totals.prizeIncome, 0);
    EXPECT_EQ(r.totals.betCost, 12); // the bets are still this check's kept rows
    for (const WinCountRow& w : r.winRows)
        EXPECT_EQ(w.kept + w.removed, 0);
}

TEST(PrizeCheck, SpecialGameOfFourPositionsIsNeitherMatchedNorListed)
{
    TestEnv::useFreshFolders();
    ScriptedPrompter prompter;
    CandidateRows rows;
    rows.add("1234");
    const PrizeCheckResult r = PrizeCheck::run(QStringLiteral("u"), rows, drawOf("1234"), game(4, true));
    EXPECT_FALSE(r.matched);
    EXPECT_TRUE(r.keptRows.empty());
    EXPECT_EQ(r.level[0], 0);
    EXPECT_EQ(r.totals.betCost, 0);
    EXPECT_EQ(prompter.messages(), QStringList{PrizeCheck::noSizeMessage()});
    // The grid still lists the ten levels with 0, and so does the record.
    const QStringList levelLines = PrizeRecord::lines(r, rows, r.keptRows, drawOf("1234"), QDateTime::currentDateTime())
                                       .filter(QStringLiteral("中出"));
    ASSERT_EQ(levelLines.size(), 10);
    EXPECT_EQ(levelLines.first(), QStringLiteral("特等中出0注"));
    EXPECT_EQ(levelLines.last(), QStringLiteral("9等中出0注"));
}

TEST(PrizeCheck, ReadsTheStoredRulesAtEveryCheck)
{
    TestEnv::useFreshFolders();
    ScriptedPrompter prompter;
    PrizeRules rules;
    rules.setSpecialName(QStringLiteral("u"), 5, QString()); // "无奖"
    CandidateRows rows;
    rows.add("12345");
    PrizeCheckResult r = PrizeCheck::run(QStringLiteral("u"), rows, drawOf("12345"), game(5, true), rules);
    EXPECT_EQ(r.level[0], 0);
    rules.setSpecialName(QStringLiteral("u"), 5, QStringLiteral("头奖"));
    r = PrizeCheck::run(QStringLiteral("u"), rows, drawOf("12345"), game(5, true), rules);
    EXPECT_EQ(r.jiang(0), QStringLiteral("头奖"));
}

TEST(PrizeLists, ColumnsAndHeadersPerGameKind)
{
    EXPECT_EQ(PrizeLists::headers(true, 6, false).join(','),
              QStringLiteral("号码索引,1位,2位,3位,4位,5位,6位,中基,中特,奖级,奖金"));
    EXPECT_EQ(PrizeLists::headers(true, 5, true).join(','),
              QStringLiteral("索引,1位,2位,3位,4位,5位,中基,中特,奖级,奖金,过滤缘故"));
    // Without a special number the run column has one name in both lists.
    EXPECT_EQ(PrizeLists::headers(false, 3, true).join(','),
              QStringLiteral("索引,1位,2位,3位,中号,奖级,奖金,过滤缘故"));
    EXPECT_EQ(PrizeLists::headers(false, 4, false).join(','), QStringLiteral("号码索引,1位,2位,3位,4位,中号,奖级,奖金"));
    const auto cols = PrizeLists::columns(false, 3, true);
    EXPECT_EQ(cols.back().widthTwips, 4800);
    EXPECT_EQ(cols[cols.size() - 2].widthTwips, 500);
    EXPECT_EQ(cols[1].widthTwips, 400);
    EXPECT_EQ(PrizeLists::title(25000), QStringLiteral("投注组合情况排列总表(合计：25000注)"));
}

TEST(PrizeLists, PagesAreWindowsOverIdx)
{
    // 25000 kept rows spread over idx 1..30000: every sixth row is removed.
    CandidateRows rows;
    std::vector<std::uint32_t> kept;
    for (int i = 1; i <= 30000; ++i) {
        CandidateRow r;
        r.idx = i;
        r.removed = (i % 6 == 0);
        if (!r.removed)
            kept.push_back(static_cast<std::uint32_t>(rows.rows.size()));
        rows.rows.push_back(r);
    }
    ASSERT_EQ(kept.size(), 25000u);
    struct Case { const char* text; bool valid; qint64 first; qint64 last; std::size_t count; };
    const Case cases[] = {
        {"1", true, 1, 10000, 8334},
        {"3", true, 20001, 29999, 8333},
        {"1.5", true, 1, 10000, 8334},     // q = 0.5 rounds to 0
        {"2.5", true, 20001, 29999, 8333}, // q = 1.5 rounds to 2
        {"3.5", true, 20001, 29999, 8333}, // q = 2.5 rounds to 2
        {"0", true, 0, 0, 0},
        {"-2", true, 0, 0, 0},
        {"9", true, 0, 0, 0},
        {"abc", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"999999", false, 0, 0, 0}, // bounds beyond 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto page = PrizeLists::page(rows, kept, QString::fromLatin1(c.text));
        ASSERT_EQ(page.has_value(), c.valid);
        if (!c.valid)
            continue;
        ASSERT_EQ(page->size(), c.count);
        if (c.count) {
            EXPECT_EQ(rows.idx(page->front()), c.first);
            EXPECT_EQ(rows.idx(page->back()), c.last);
        }
    }
}

TEST(PrizeLists, PrizeOrderPutsTheBestMatchesFirst)
{
    CandidateRows rows;
    rows.add("56789"); // (0,0)
    rows.add("12349"); // (4,0)
    rows.add("12340"); // (4,0) ties keep table order
    rows.add("99345"); // (3,1)
    rows.add("12345"); // (4,1)
    const PrizeCheckResult r = PrizeCheck::check(rows, drawOf("12345"), game(5, true), defaults(true));
    EXPECT_EQ(PrizeLists::prizeOrder(r, r.keptRows), (std::vector<std::uint32_t>{4, 1, 2, 3, 0}));

    CandidateRows plain;
    plain.add("1299"); // 2
    plain.add("9999"); // 0
    plain.add("1239"); // 3
    plain.add("9934"); // 2
    const PrizeCheckResult p = PrizeCheck::check(plain, drawOf("1234"), game(4, false), defaults(false));
    EXPECT_EQ(PrizeLists::prizeOrder(p, p.keptRows), (std::vector<std::uint32_t>{2, 0, 3, 1}));
}

TEST(PrizeLists, CellsShowEmptyValuesAsEmpty)
{
    CandidateRows rows;
    rows.add("1939", true, QString(300, QLatin1Char('x')));
    const PrizeCheckResult r = PrizeCheck::check(rows, drawOf("1234"), game(4, false), defaults(false));
    const auto cols = PrizeLists::columns(false, 4, true);
    EXPECT_EQ(PrizeLists::cell(rows, r, 0, cols[0]).toLongLong(), 1);
    EXPECT_EQ(PrizeLists::cell(rows, r, 0, cols[2]).toInt(), 9);
    EXPECT_EQ(PrizeLists::cell(rows, r, 0, cols[5]).toInt(), 1); // run
    EXPECT_FALSE(PrizeLists::cell(rows, r, 0, cols[6]).isValid()); // no level name
    EXPECT_FALSE(PrizeLists::cell(rows, r, 0, cols[7]).isValid()); // no amount
    EXPECT_EQ(PrizeLists::cell(rows, r, 0, cols[8]).toString().size(), 255);
}

} // namespace
