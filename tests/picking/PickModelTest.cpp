/*
 * Checks the pick lists of PickModel against lists worked out by hand or by a second, simpler
 * model. A test makes a model, sets rules where the game matters, sends toggles, adds or bulk
 * commands, and reads the picks back in pick order. Flags, counts, lists, slots and texts are
 * views of one state, so expectConsistent compares them with each other. Rules come before picks,
 * because they decide which digits a position takes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "PickTestUtil.h"
#include "picking/PickModel.h"

namespace {

// The defaults give digits 0 to 9 and no special number. specialMax limits nothing while special
// is false: rules(7, 0, 9, 4) still lets position 7 take 0 to 9, while adding true holds it to 0
// to 4.
GameRules rules(int n, int base = 0, int firstMax = 9, int specialMax = 9, bool special = false)
{
    GameRules r;
    r.positionCount = n;
    r.digitBase = base;
    r.firstPositionMax = firstMax;
    r.specialMax = specialMax;
    r.specialExists = special;
    return r;
}

// Checks that flags, count, list, slots and text of every position agree.
void expectConsistent(const PickModel& m, const char* step)
{
    // Looks at positions 1 to 7 whatever the size of the game, since the views must agree on empty
    // positions too. An ASSERT here leaves only this helper, so a caller that must stop has to ask
    // HasFatalFailure.
    for (int p = 1; p <= 7; ++p) {
        int flagged = 0;
        for (int d = 0; d <= 9; ++d)
            flagged += m.pickFlag(p, d) ? 1 : 0;
        // Comes before the walk over the list: once the count equals the flags found, it lies
        // between 0 and 10 and bounds the loop below.
        ASSERT_EQ(m.pickCount(p), flagged) << step << " position " << p;
        std::vector<bool> seen(10, false);
        QString text;
        for (int k = 1; k <= m.pickCount(p); ++k) {
            const int d = m.pickList(p, k);
            ASSERT_TRUE(d >= 0 && d <= 9) << step;
            ASSERT_TRUE(m.pickFlag(p, d)) << step << " listed digit not flagged";
            ASSERT_FALSE(seen[d]) << step << " digit listed twice";
            seen[d] = true;
            ASSERT_EQ(m.pickSlot(p, d), k) << step;
            // Each digit brings its own space on both sides, so neighbours stand two spaces apart,
            // and three digits make nine characters.
            text += QStringLiteral(" %1 ").arg(d);
        }
        for (int d = 0; d <= 9; ++d) {
            if (!m.pickFlag(p, d)) {
                ASSERT_EQ(m.pickSlot(p, d), 0) << step << " unpicked digit keeps a slot";
            }
        }
        ASSERT_EQ(m.pickText(p), text) << step;
    }
}

} // namespace

TEST(PickModel, RandomOperationsKeepTheModelConsistentAndInPickOrder)
{
    // A constant seed repeats the same operations on the next run with the same standard library,
    // so a failing step can be reached again.
    std::mt19937 rng(20260305);
    for (int round = 0; round < 40; ++round) {
        PickModel m;
        std::uniform_int_distribution<int> pick(0, 99);
        // The remainders mix the rules. Round 4, for example, gives 3 + 4 = 7 positions, digit
        // base 0, first maximum 9, special maximum 5 and a special number, so position 7 takes 0
        // to 5 and the others 0 to 9.
        const GameRules r = rules(3 + round % 5, round % 2, round % 3 == 0 ? 6 : 9, 1 + round % 9,
                                  round % 4 == 0);
        m.setRules(r);
        // Starts from the model's present state because connecting sends no signal by itself; from
        // then on only launchReadyChanged updates it.
        bool lastSignal = m.launchReady();
        QObject::connect(&m, &PickModel::launchReadyChanged, [&](bool ready) { lastSignal = ready; });

        // An independent picture of the lists, kept by the rules of each operation.
        std::vector<std::vector<int>> ref(8);
        // No digit is added where the game cannot draw it: past the game, above the
        // special maximum, above the first position's maximum, 0 on an ordinary
        // position 1 to 6 under basic digits 1 to 9.
        const int n = r.positionCount;
        // The special number sits at the last position and needs a game of at least five. Round 0
        // sets specialExists with three positions, and position 3 stays ordinary.
        const bool specialAt = r.specialExists && n >= 5;
        const auto drawable = [&](int p, int d) {
            if (p > n)
                return false;
            // Decided before the other limits, so the special position goes by its own maximum
            // alone and keeps 0 even under digit base 1.
            if (specialAt && p == n)
                return d <= r.specialMax;
            return !(p == 1 && r.firstPositionMax == 6 && d > 6) && !(r.digitBase == 1 && p <= 6 && d == 0);
        };
        for (int step = 0; step < 400; ++step) {
            const int p = 1 + pick(rng) % 7;
            const int d = pick(rng) % 10;
            const int op = pick(rng) % 6;
            auto& list = ref[p];
            auto it = std::find(list.begin(), list.end(), d);
            switch (op) {
            case 0:
            case 1:
                // A picked digit is removed and an unpicked one joins the end if the game can draw
                // it. Operations 0 and 1 both toggle, which makes toggles twice as frequent.
                m.clisksel(p, d);
                if (it != list.end())
                    list.erase(it);
                else if (drawable(p, d))
                    list.push_back(d);
                break;
            case 2:
                m.cliskselAdd(p, d);
                if (it == list.end() && drawable(p, d))
                    list.push_back(d);
                break;
            case 3: {
                m.selagan(p, PickModel::Invert);
                // Old picks go and the others are appended from 0 up, so the result is ascending:
                // 7, 3 becomes 0, 1, 2, 4, 5, 6, 8, 9 where ten digits can be drawn. The search is
                // repeated per digit because erase and push_back invalidate iterators.
                for (int x = 0; x <= 9; ++x) {
                    auto at = std::find(list.begin(), list.end(), x);
                    if (at != list.end())
                        list.erase(at);
                    else if (drawable(p, x))
                        list.push_back(x);
                }
                break;
            }
            case 4:
                m.selagan(p, PickModel::Clear);
                list.clear();
                break;
            case 5: {
                m.selagan(p, PickModel::SelectAll);
                // Select all forgets the earlier pick order: 7, 3 becomes 0, 1, 2 and so on, not
                // 7, 3, 0.
                list.clear();
                for (int x = 0; x <= 9; ++x)
                    if (drawable(p, x))
                        list.push_back(x);
                break;
            }
            }
            expectConsistent(m, "random step");
            // Without this the test would go on after a failed check, since the ASSERT inside the
            // helper returns from the helper alone.
            if (::testing::Test::HasFatalFailure())
                return;
            ASSERT_EQ(picksOf(m, p), list) << "operation " << op << " at position " << p;
            bool ready = true;
            for (int q = 1; q <= r.positionCount; ++q)
                ready = ready && !ref[q].empty();
            ASSERT_EQ(m.launchReady(), ready);
            ASSERT_EQ(lastSignal, ready) << "launch signal out of step";
        }
    }
}

TEST(PickModel, ToggleAppendsAndRemovesInPickOrder)
{
    // No rules are set, so this also relies on a new model taking 0 to 9 at position 1.
    PickModel m;
    m.clisksel(2, 3);
    m.clisksel(2, 7);
    m.clisksel(2, 0);
    EXPECT_EQ(picksOf(m, 2), (std::vector<int>{3, 7, 0}));
    EXPECT_EQ(m.pickSlot(2, 3), 1);
    EXPECT_EQ(m.pickSlot(2, 7), 2);
    EXPECT_EQ(m.pickSlot(2, 0), 3);
    EXPECT_EQ(m.pickText(2), QStringLiteral(" 3  7  0 "));
    EXPECT_EQ(m.pickText(2).size(), 9);

    // Unpicking slot 1 closes the gap: 7 moves from slot 2 to 1, 0 from 3 to 2, and 3 reads slot
    // 0, which means not picked.
    m.clisksel(2, 3);
    EXPECT_EQ(picksOf(m, 2), (std::vector<int>{7, 0}));
    EXPECT_EQ(m.pickSlot(2, 7), 1);
    EXPECT_EQ(m.pickSlot(2, 0), 2);
    EXPECT_EQ(m.pickSlot(2, 3), 0);
    EXPECT_EQ(m.pickText(2), QStringLiteral(" 7  0 "));

    m.clisksel(2, 3);
    EXPECT_EQ(m.pickText(2), QStringLiteral(" 7  0  3 "));

    // Adding a digit already picked changes neither order nor count.
    m.cliskselAdd(2, 7);
    EXPECT_EQ(picksOf(m, 2), (std::vector<int>{7, 0, 3}));

    // All ten picked, then the first slot unpicked: the nine others move down.
    PickModel full;
    for (int d : {5, 1, 2, 3, 4, 0, 6, 7, 8, 9})
        full.clisksel(1, d);
    EXPECT_EQ(full.pickCount(1), 10);
    EXPECT_EQ(full.pickList(1, 10), 9);
    full.clisksel(1, 5);
    EXPECT_EQ(picksOf(full, 1), (std::vector<int>{1, 2, 3, 4, 0, 6, 7, 8, 9}));
}

TEST(PickModel, LaunchRuleCountsOnlyThePositionsOfTheGame)
{
    PickModel m;
    m.setRules(rules(3));
    // Position 5 lies past a 3-position game, so this click is refused and cannot count towards
    // the launch.
    m.clisksel(5, 1);
    EXPECT_FALSE(m.launchReady());
    m.clisksel(1, 1);
    m.clisksel(2, 1);
    EXPECT_FALSE(m.launchReady());
    m.clisksel(3, 1);
    EXPECT_TRUE(m.launchReady());
    // Emptying a position above the game's size changes nothing.
    m.clisksel(5, 1);
    EXPECT_TRUE(m.launchReady());
    m.clisksel(3, 1);
    EXPECT_FALSE(m.launchReady());
    // A larger game needs its further positions too.
    m.clisksel(3, 1);
    m.setRules(rules(5));
    EXPECT_FALSE(m.launchReady());
}

// Invert rebuilds the list in digit order, so 7, 3 comes back as 3, 7: the set is restored, the
// pick order is not.
TEST(PickModel, InvertTwiceRestoresThePicksInAscendingOrder)
{
    PickModel m;
    m.clisksel(3, 7);
    m.clisksel(3, 3);
    m.selagan(3, PickModel::Invert);
    EXPECT_EQ(picksOf(m, 3), (std::vector<int>{0, 1, 2, 4, 5, 6, 8, 9}));
    EXPECT_EQ(m.pickText(3), QStringLiteral(" 0  1  2  4  5  6  8  9 "));
    m.selagan(3, PickModel::Invert);
    EXPECT_EQ(picksOf(m, 3), (std::vector<int>{3, 7}));
}

TEST(PickModel, BulkCommandRangesFollowTheGameRules)
{
    struct Case {
        const char* what;
        GameRules r;
        int position;
        std::vector<int> commands;
        std::vector<int> expected;
    };
    // Under 1~9 with first position 0~6, position 1 gets the overlap, 1 to 6. With six positions
    // and special maximum 2, position 6 gets 0, 1, 2 even under 1~9. Select all and then invert at
    // a special 7 removes 0 to 4 and adds nothing, since 5 to 9 cannot be drawn.
    const std::vector<Case> cases = {
        {"invert, first position 0~6", rules(7, 0, 6), 1, {PickModel::Invert}, {0, 1, 2, 3, 4, 5, 6}},
        {"invert, first position 0~6 under 1~9", rules(7, 1, 6), 1, {PickModel::Invert}, {1, 2, 3, 4, 5, 6}},
        {"invert at 7 keeps to the special range", rules(7, 0, 9, 4, true), 7, {PickModel::Invert},
         {0, 1, 2, 3, 4}},
        {"invert at 7 without a special number", rules(7, 0, 9, 4), 7, {PickModel::Invert},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"select all at 7, special 0~4", rules(7, 0, 9, 4, true), 7, {PickModel::SelectAll}, {0, 1, 2, 3, 4}},
        {"select all at 7, special 0~4 under 1~9", rules(7, 1, 9, 4, true), 7, {PickModel::SelectAll},
         {0, 1, 2, 3, 4}},
        {"invert at 6, special 0~2 under 1~9", rules(6, 1, 9, 2, true), 6, {PickModel::Invert}, {0, 1, 2}},
        {"select all at an ordinary 7 under 1~9", rules(7, 1, 9, 4), 7, {PickModel::SelectAll},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"select all at 1, first position 0~6", rules(5, 0, 6, 4, true), 1, {PickModel::SelectAll},
         {0, 1, 2, 3, 4, 5, 6}},
        {"select all at 3 of three positions under 1~9", rules(3, 1, 6), 3, {PickModel::SelectAll},
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"select all at 6 of six positions under 1~9", rules(6, 1), 6, {PickModel::SelectAll},
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"select all at 7 after the special number 0~4 was dropped", rules(7, 0, 9, 4), 7, {PickModel::SelectAll},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"select all then invert at 7", rules(7, 0, 9, 4, true), 7,
         {PickModel::SelectAll, PickModel::Invert}, {}},
        {"select all at 1 under 1~9, 0~6", rules(7, 1, 6), 1, {PickModel::SelectAll}, {1, 2, 3, 4, 5, 6}},
        {"select all at 4 under 1~9", rules(7, 1, 6), 4, {PickModel::SelectAll}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"select all at 7 in a 5-position game", rules(5, 0, 9, 4), 7, {PickModel::SelectAll}, {}},
        {"select all at 5, special 0~4", rules(5, 0, 9, 4, true), 5, {PickModel::SelectAll}, {0, 1, 2, 3, 4}},
        {"select all at 6, special 0~2", rules(6, 0, 9, 2, true), 6, {PickModel::SelectAll}, {0, 1, 2}},
        {"select all at 5 without a special number", rules(5, 0, 9, 4), 5, {PickModel::SelectAll},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"select all at 5 in a 4-position game", rules(4), 5, {PickModel::SelectAll}, {}},
        {"clear", rules(7), 2, {PickModel::SelectAll, PickModel::Clear}, {}},
        {"unknown command", rules(7), 2, {13}, {}},
    };
    for (const Case& c : cases) {
        PickModel m;
        m.setRules(c.r);
        for (int cmd : c.commands)
            m.selagan(c.position, cmd);
        EXPECT_EQ(picksOf(m, c.position), c.expected) << c.what;
    }
}

TEST(PickModel, SelectAllTakesTheDrawableDigitsInAscendingOrder)
{
    PickModel m;
    m.setRules(rules(7, 1, 6));
    m.clisksel(1, 0); // digit 0 under 1~9, as through its bar: not drawn, not picked
    m.clisksel(1, 8); // above the first position's range
    m.cliskselAdd(1, 7);
    m.clisksel(1, 3);
    EXPECT_EQ(picksOf(m, 1), (std::vector<int>{3}));
    m.selagan(1, PickModel::SelectAll);
    EXPECT_EQ(picksOf(m, 1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    expectConsistent(m, "select all");

    // Clear under 1~9 unpicks digit 0 as well.
    m.selagan(1, PickModel::Clear);
    EXPECT_FALSE(m.pickFlag(1, 0));
    EXPECT_EQ(m.pickCount(1), 0);
    EXPECT_EQ(m.pickText(1), QString());
}

// Whatever writes the picks, no digit lands where the game cannot draw one: above
// the special maximum on the special position, above the first position's maximum,
// a 0 on an ordinary position 1 to 6 under basic digits 1 to 9, or on a position
// past the game.
TEST(PickModel, NoDigitIsPickedWhereTheGameCannotDrawOne)
{
    struct Case {
        const char* what;
        GameRules r;
        int position;
        int digit;
        bool picked;
    };
    // The special number belongs to the last position: with six positions and basic digits 1~9 the
    // fifth is ordinary and refuses 0, while the special fifth of five takes it.
    const std::vector<Case> cases = {
        {"special 0~4 at 5, digit 4", rules(5, 0, 9, 4, true), 5, 4, true},
        {"special 0~4 at 5, digit 5", rules(5, 0, 9, 4, true), 5, 5, false},
        {"special 0~4 at 6, digit 9", rules(6, 0, 9, 4, true), 6, 9, false},
        {"special 0~4 at 7, digit 7", rules(7, 0, 9, 4, true), 7, 7, false},
        {"special 0~4, position 4 untouched", rules(5, 0, 9, 4, true), 4, 9, true},
        {"four positions, position 5", rules(4), 5, 0, false},
        {"four positions, position 7", rules(4), 7, 3, false},
        {"three positions, position 3", rules(3), 3, 9, true},
        {"first position 0~6, digit 7", rules(5, 0, 6, 4, true), 1, 7, false},
        {"first position 0~6, digit 9", rules(3, 0, 6), 1, 9, false},
        {"first position 0~6, digit 6", rules(5, 0, 6, 4, true), 1, 6, true},
        {"first position 0~6 leaves position 2", rules(5, 0, 6, 4, true), 2, 9, true},
        {"basic 1~9, 0 at position 1", rules(7, 1), 1, 0, false},
        {"basic 1~9, 0 at position 6", rules(7, 1), 6, 0, false},
        {"basic 1~9, 0 at position 3 of three", rules(3, 1), 3, 0, false},
        {"basic 1~9, 0 at an ordinary seventh", rules(7, 1), 7, 0, true},
        {"basic 1~9, 0 at the special fifth", rules(5, 1, 9, 4, true), 5, 0, true},
        {"basic 1~9, 0 at the fifth of six with a special number", rules(6, 1, 9, 4, true), 5, 0, false},
        {"basic 1~9, digit 1 at position 1", rules(7, 1, 6), 1, 1, true},
    };
    for (const Case& c : cases) {
        // Two models, because both calls must meet an unpicked digit: on a shared one the add
        // would find the toggle's pick already there and prove nothing.
        PickModel toggled, added;
        toggled.setRules(c.r);
        added.setRules(c.r);
        toggled.clisksel(c.position, c.digit);
        added.cliskselAdd(c.position, c.digit);
        EXPECT_EQ(toggled.pickFlag(c.position, c.digit), c.picked) << c.what;
        EXPECT_EQ(added.pickFlag(c.position, c.digit), c.picked) << c.what;
        expectConsistent(toggled, c.what);
    }
}

// A change of the first position's range or of the digit base drops the picks the
// new rules cannot draw, in pick order, and names them once.
TEST(PickModel, ARulesChangeDropsThePicksTheNewRulesCannotDraw)
{
    PickModel m;
    m.setRules(rules(7));
    for (int d : {0, 9, 3, 7})
        m.clisksel(1, d);
    m.clisksel(2, 0);
    m.clisksel(7, 0);
    // Base 1 drops 0 at positions 1 and 2, the new maximum 6 drops 9 and 7 at position 1, and 3
    // survives. The result is indexed by position number. Position 7 is ordinary and keeps its 0.
    const auto dropped = m.setRules(rules(7, 1, 6));
    EXPECT_EQ(dropped[1], (QVector<int>{0, 9, 7}));
    EXPECT_EQ(dropped[2], (QVector<int>{0}));
    EXPECT_TRUE(dropped[7].isEmpty());
    EXPECT_EQ(PickModel::droppedNotice(dropped),
              QStringLiteral("选号规则已改变，新的规则不会开出下列已选的号码，已从选号中去掉：第1位的0、9、7；第2位的0。"));
    EXPECT_EQ(picksOf(m, 1), (std::vector<int>{3}));
    EXPECT_EQ(m.pickCount(2), 0);
    EXPECT_EQ(picksOf(m, 7), (std::vector<int>{0}));
    expectConsistent(m, "rules change");
    // Setting the same rules again finds nothing left to drop, and the notice for no drops is
    // empty.
    EXPECT_TRUE(PickModel::droppedNotice(m.setRules(rules(7, 1, 6))).isEmpty());
}
