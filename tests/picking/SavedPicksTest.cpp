/*
 * Checks saving, listing, renaming, deleting and recalling sets of picked digits against a real
 * database file made afresh for each test. The usual path is to click digits into a PickModel,
 * store it through SavedPicks::Store, then recall it into another model with runCall and compare
 * the digits left at each position. Questions and messages go through a scripted prompter, so
 * answers must be queued before the call that asks. The clock is fixed as well, which makes the
 * suggested names predictable.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <vector>

#include "PickTestUtil.h"
#include "TestEnv.h"
#include "picking/PickModel.h"
#include "picking/SavedPicks.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Templates.h"

namespace {

// Fields other than positionCount keep their defaults; tests that need a special number or
// narrower digit ranges set those on top.
GameRules rules(int n)
{
    GameRules r;
    r.positionCount = n;
    return r;
}

// Owns the open connection and the scripted prompter for one test. Both the prompter and the clock
// are installed globally, so TearDown has to undo them before the fixture goes away.
class SavedPicksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString dir = TestEnv::useFreshFolders();
        const QString file = dir + QStringLiteral("/numsave.mdb");
        // A fatal failure here skips the test body, but TearDown still runs, so it must cope with
        // a db that was never assigned.
        ASSERT_TRUE(Database::create(file, Templates::savedPicksSchema()));
        ASSERT_EQ(Database::open(file, QStringLiteral("saved")), Database::OpenStatus::Ok);
        db = Database::get(QStringLiteral("saved"));
        Prompter::install(&prompter);
        // 5 March 2026, 09:07:02 is chosen for its single-digit parts, which show whether the name
        // pads them with zeros.
        SavedPicks::setClock([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2)); });
    }
    void TearDown() override
    {
        SavedPicks::setClock(nullptr);
        Prompter::install(nullptr);
        // Qt expects no QSqlDatabase copy to be alive when its connection is removed, so the
        // member is reset before the connection is closed.
        db = QSqlDatabase();
        Database::close(QStringLiteral("saved"));
    }

    // Returns the number of the new row, or -1 when the store gives none, so a failed save shows
    // up as a wrong number in the comparisons. The position count stored is that of the model's
    // own rules.
    qint32 save(const PickModel& m, const QString& name)
    {
        return SavedPicks::Store(db).save(name, m, m.rules().positionCount).value_or(-1);
    }

    // Keeps the order in which the store lists the rows; several tests compare that order too.
    QStringList names()
    {
        QStringList out;
        for (const SavedPick& s : SavedPicks::Store(db).all())
            out << s.name;
        return out;
    }

    ScriptedPrompter prompter;
    QSqlDatabase db;
};

} // namespace

TEST_F(SavedPicksTest, SuggestedNameUsesTheDatedPattern)
{
    EXPECT_EQ(SavedPicks::suggestedName(), QStringLiteral("选号保存于26-3-5日9.7.2秒"));
    // The year keeps two digits, so 2009 gives 09, while month, day and time parts are written
    // without padding, as in 30-1-1 and 0.0.0.
    EXPECT_EQ(SavedPicks::datedSuffix(QDateTime(QDate(2009, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("09-12-31日23.59.59秒"));
    EXPECT_EQ(SavedPicks::datedSuffix(QDateTime(QDate(2030, 1, 1), QTime(0, 0, 0))),
              QStringLiteral("30-1-1日0.0.0秒"));
}

TEST_F(SavedPicksTest, SaveCommandAsksWithTheSuggestedNameAndStoresNothingOnCancel)
{
    PickModel m;
    m.setRules(rules(3));
    m.clisksel(1, 7);
    // Cancel (nullopt) and a confirmed empty name are different answers, and neither may leave a
    // row behind. Both runs still ask, hence the two input calls checked below.
    prompter.queueInput(std::nullopt);
    SavedPicks::runSave(m, db);
    prompter.queueInput(QString());
    SavedPicks::runSave(m, db);
    EXPECT_TRUE(names().isEmpty());
    const auto inputs = prompter.callsOf(QStringLiteral("input"));
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].text, QStringLiteral("请输入本次选号结果的名字："));
    EXPECT_EQ(inputs[0].title, QStringLiteral("选号结果保存"));
    EXPECT_EQ(inputs[0].extra, QStringLiteral("选号保存于26-3-5日9.7.2秒"));

    prompter.queueInput(QStringLiteral(" mine "));
    SavedPicks::runSave(m, db);
    EXPECT_EQ(names(), QStringList{QStringLiteral(" mine ")}); // not trimmed
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(SavedPicksTest, NumbersContinueAfterTheLargestAndSurviveDeletions)
{
    PickModel m;
    EXPECT_EQ(save(m, QStringLiteral("a")), 1);
    EXPECT_EQ(save(m, QStringLiteral("b")), 2);
    EXPECT_EQ(save(m, QStringLiteral("c")), 3);
    ASSERT_TRUE(SavedPicks::Store(db).deleteByName(QStringLiteral("b")));
    // With rows 1 and 3 left, the next number is 3 + 1 = 4; the freed 2 is not handed out again.
    EXPECT_EQ(save(m, QStringLiteral("d")), 4);
    QVector<qint32> ids;
    for (const SavedPick& s : SavedPicks::Store(db).all())
        ids << s.idx;
    EXPECT_EQ(ids, (QVector<qint32>{1, 3, 4}));
}

TEST_F(SavedPicksTest, TypedNamesAreStoredAndMatchedAsTyped)
{
    PickModel m;
    // Quotes and SQL text as names show that a typed name reaches the database as data and does
    // not change the statement.
    const QStringList odd = {QStringLiteral("it's \"mine\""), QStringLiteral("x'; DROP TABLE SAVE; --"),
                             QStringLiteral("Abc")};
    for (const QString& n : odd)
        save(m, n);
    EXPECT_EQ(names(), odd);

    // Renaming and deleting go by name, without regard to letter case, and touch every row of it.
    save(m, QStringLiteral("abc"));
    // ABC matches both Abc and abc. Those two rows join the one already bearing the new name,
    // which makes three, and the delete below removes all three although its case differs.
    ASSERT_TRUE(SavedPicks::Store(db).rename(QStringLiteral("ABC"), QStringLiteral("x'; DROP TABLE SAVE; --")));
    EXPECT_EQ(names().count(QStringLiteral("x'; DROP TABLE SAVE; --")), 3);
    ASSERT_TRUE(SavedPicks::Store(db).deleteByName(QStringLiteral("X'; drop table save; --")));
    EXPECT_EQ(names(), QStringList{QStringLiteral("it's \"mine\"")});
}

TEST_F(SavedPicksTest, LoadingReplacesAndAddingTogglesInStoredOrder)
{
    PickModel saved;
    saved.setRules(rules(7));
    // Clicked out of numeric order on purpose: the stored set must bring the digits back in click
    // order, not sorted.
    for (int d : {7, 2, 5})
        saved.clisksel(1, d);
    for (int d : {3, 4})
        saved.clisksel(2, d);
    saved.clisksel(6, 1);
    const qint32 idx = save(saved, QStringLiteral("s"));

    PickModel m;
    m.setRules(rules(7));
    m.clisksel(2, 4);
    m.clisksel(2, 8);
    m.clisksel(3, 9);
    // The callback stands in for the finder and returns the chosen row number; the last argument
    // says whether existing picks are cleared first. Adding clicks each saved digit: position 2
    // holds 4, 8, then 3 goes on and 4 goes off, leaving 8, 3.
    SavedPicks::runCall(m, db, [&] { return idx; }, false);
    EXPECT_EQ(picksOf(m, 1), (std::vector<int>{7, 2, 5}));
    EXPECT_EQ(picksOf(m, 2), (std::vector<int>{8, 3})); // 4 was picked and is toggled off
    EXPECT_EQ(picksOf(m, 3), (std::vector<int>{9}));

    SavedPicks::runCall(m, db, [&] { return idx; }, true);
    EXPECT_EQ(picksOf(m, 1), (std::vector<int>{7, 2, 5}));
    // Each digit is written with a space on both sides, so neighbouring digits are two spaces
    // apart.
    EXPECT_EQ(m.pickText(1), QStringLiteral(" 7  2  5 "));
    EXPECT_EQ(picksOf(m, 2), (std::vector<int>{3, 4}));
    EXPECT_EQ(m.pickCount(3), 0);

    // No choice in the finder leaves the picks alone.
    SavedPicks::runCall(m, db, [] { return 0; }, true);
    EXPECT_EQ(picksOf(m, 1), (std::vector<int>{7, 2, 5}));

    // Loaded in a 5-position game: positions 6 and 7 are only cleared.
    m.setRules(rules(5));
    // This click lies beyond the five positions of the game, and the load must still leave
    // position 7 empty.
    m.clisksel(7, 0);
    SavedPicks::runCall(m, db, [&] { return idx; }, true);
    EXPECT_EQ(m.pickCount(6), 0);
    EXPECT_EQ(m.pickCount(7), 0);
    EXPECT_EQ(picksOf(m, 2), (std::vector<int>{3, 4}));
}

TEST_F(SavedPicksTest, ASetSavedInASmallerGameLeavesTheFurtherPositionsEmpty)
{
    PickModel small;
    small.setRules(rules(5));
    // Positions 6 and 7 are clicked too although the game has five, to show that the save cuts off
    // at the position count.
    for (int p = 1; p <= 7; ++p)
        small.clisksel(p, p);
    const qint32 idx = save(small, QStringLiteral("five"));
    const auto row = SavedPicks::Store(db).load(idx);
    ASSERT_TRUE(row);
    // count is indexed by position, starting at 1. A position outside the saved game has no value
    // at all, which differs from a count of 0.
    EXPECT_EQ(row->count[5], 1);
    EXPECT_FALSE(row->count[6].has_value());

    PickModel m;
    m.setRules(rules(7));
    SavedPicks::runCall(m, db, [&] { return idx; }, true);
    EXPECT_EQ(picksOf(m, 5), (std::vector<int>{5}));
    EXPECT_EQ(m.pickCount(6), 0);
    EXPECT_EQ(m.pickCount(7), 0);

    // A set saved with no picks: loading clears, adding changes nothing.
    const qint32 empty = save(PickModel(), QStringLiteral("empty"));
    SavedPicks::runCall(m, db, [&] { return empty; }, false);
    EXPECT_EQ(picksOf(m, 5), (std::vector<int>{5}));
    SavedPicks::runCall(m, db, [&] { return empty; }, true);
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(m.pickCount(p), 0);
}

// A set saved under other rules picks only what the game can draw now, and the
// person is told which saved digits were left out; building from the picks then
// meets no digit the game cannot draw.
TEST_F(SavedPicksTest, ASetSavedUnderOtherRulesPicksOnlyWhatTheGameCanDraw)
{
    const auto game = [](int n, bool special, int specialMax, int firstMax = 9, int digitBase = 0) {
        GameRules r = rules(n);
        r.specialExists = special;
        r.specialMax = specialMax;
        r.firstPositionMax = firstMax;
        r.digitBase = digitBase;
        return r;
    };
    // One recall under changed rules: what was picked and saved, and what must remain once the
    // loaded rules apply. told lists the left-out digits by position, in the order they were
    // picked.
    struct Case {
        const char* what;
        GameRules saved;
        std::vector<std::vector<int>> picks; // positions 1..7
        GameRules loaded;
        std::vector<std::vector<int>> kept;
        const char* told; // "" when nothing is left out
    };
    // The special number sits on the last position of the game, so its maximum limits position 5
    // in a five-position game. In the first case 8, 3, 9 under a maximum of 4 keeps 3 and reports
    // 8 and 9. A digit base of 1 removes 0 from the basic positions but spares the special number,
    // and also position 7 when there is no special number.
    const std::vector<Case> cases = {
        {"special 0~9 to 0~4", game(5, true, 9), {{1}, {1}, {1}, {1}, {8, 3, 9}}, game(5, true, 4),
         {{1}, {1}, {1}, {1}, {3}}, "第5位的8、9"},
        {"seven to four positions", game(7, false, 9), {{1}, {2}, {3}, {4}, {5}, {6, 0}, {7}}, game(4, false, 9),
         {{1}, {2}, {3}, {4}}, "第5位的5；第6位的6、0；第7位的7"},
        {"no special number to 0~2 on the seventh", game(7, false, 2), {{1}, {2}, {3}, {4}, {5}, {6}, {2, 7}},
         game(7, true, 2), {{1}, {2}, {3}, {4}, {5}, {6}, {2}}, "第7位的7"},
        {"dropping the special number leaves nothing out", game(6, true, 4), {{1}, {2}, {3}, {4}, {5}, {4, 0}},
         game(6, false, 4), {{1}, {2}, {3}, {4}, {5}, {4, 0}}, ""},
        {"first position 0~9 to 0~6", game(5, true, 4), {{8, 2, 9}, {9}, {9}, {9}, {4}}, game(5, true, 4, 6),
         {{2}, {9}, {9}, {9}, {4}}, "第1位的8、9"},
        {"basic 0~9 to 1~9", game(7, false, 9), {{0, 1}, {2}, {0}, {4}, {5}, {6}, {0, 7}}, game(7, false, 9, 9, 1),
         {{1}, {2}, {}, {4}, {5}, {6}, {0, 7}}, "第1位的0；第3位的0"},
        {"basic 1~9 and first 0~6 spare the special number's 0", game(6, true, 3), {{0, 7, 6}, {1}, {1}, {1}, {1}, {0}},
         game(6, true, 3, 6, 1), {{6}, {1}, {1}, {1}, {1}, {0}}, "第1位的0、7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PickModel saved;
        saved.setRules(c.saved);
        // The picks list starts at index 0 while positions start at 1.
        for (size_t p = 0; p < c.picks.size(); ++p)
            for (int d : c.picks[p])
                saved.clisksel(int(p) + 1, d);
        const qint32 idx = save(saved, QString::fromUtf8(c.what));
        // The model is new in both rounds, so adding has nothing to toggle off and must give the
        // same picks and the same message as loading.
        for (const bool clearFirst : {true, false}) {
            SCOPED_TRACE(clearFirst ? "load" : "add");
            PickModel m;
            m.setRules(c.loaded);
            // Drops the messages of the previous round, so the count below covers this recall
            // alone.
            prompter.clear();
            SavedPicks::runCall(m, db, [&] { return idx; }, clearFirst);
            for (int p = 1; p <= 7; ++p) {
                // Positions past the end of the kept list must be empty, such as 5 to 7 when a
                // seven-position set is loaded into a four-position game.
                const std::vector<int> kept = size_t(p) <= c.kept.size() ? c.kept[size_t(p - 1)] : std::vector<int>{};
                EXPECT_EQ(picksOf(m, p), kept) << "position " << p;
                // Checks the result against the rules themselves, independently of the
                // hand-written kept list.
                for (int d : picksOf(m, p))
                    EXPECT_TRUE(c.loaded.drawable(p, d)) << "position " << p << " digit " << d;
            }
            const QStringList told = prompter.messages();
            if (*c.told == '\0') {
                EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
            } else {
                // All left-out digits come in a single message, even when several positions are
                // affected.
                ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(told[0], QStringLiteral("保存的选号中有当前的选号规则不会开出的号码，没有选上：%1。")
                                       .arg(QString::fromUtf8(c.told)));
            }
        }
    }
}
