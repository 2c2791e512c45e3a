/*
 * Tests the commands that pick digits by frequency and by omission. A command asks for a number
 * through the prompter, ranks or filters the digits of a position from the history, and adds the
 * results to a PickModel, whose rules decide which digits count. The frequency commands ask for a
 * period choice after an accepted number, and position 0 stands for every position of the game.
 * New picks go behind those already there, so the expected lists depend on order. Answers have to
 * be queued before the command, since it asks while it runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakeHistory.h"
#include "PickTestUtil.h"
#include "picking/PickModel.h"
#include "picking/Pickers.h"
#include "platform/Prompter.h"

namespace {

GameRules rules(int n, int specialMax = 9, bool special = false)
{
    GameRules r;
    r.positionCount = n;
    r.specialMax = specialMax;
    r.specialExists = special;
    return r;
}

// Percentages of one position sorted (descending) as 7, 3, 5, 1, 9, 0, 2, 4, 6, 8.
const std::array<double, 10> kSorted = {5, 15, 4, 18, 3, 16, 2, 20, 1, 6};

class PickersTest : public ::testing::Test {
protected:
    void SetUp() override { Prompter::install(&prompter); }
    void TearDown() override { Prompter::install(nullptr); }

    // Runs one command with one queued answer and checks how far it got: the period callback must
    // run exactly when the answer converts to a count from 1 to mostDigits. At position 2 of a
    // plain game 12 is above 10, so asked has to stay false.
    void runFrequency(PickModel& m, int position, bool high, const std::optional<QString>& answer,
                      PeriodChoice choice = {})
    {
        prompter.queueInput(answer);
        bool asked = false;
        Pickers::runFrequencyCommand(m, history, position, high, [&] {
            asked = true;
            return choice;
        });
        // An answer that gives no count of 1 to the digits drawn there ends the command
        // before the period dialog.
        const std::optional<int> count = Pickers::inputInt16(answer);
        EXPECT_EQ(asked, count && *count >= 1 && *count <= Pickers::mostDigits(m.rules(), position));
    }

    ScriptedPrompter prompter;
    FakeHistory history;
};

} // namespace

TEST_F(PickersTest, HighFrequencyPassesOverPickedDigitsAndAsksWithItsTexts)
{
    history.setProbability(1, kSorted);
    PickModel m;
    m.clisksel(1, 7);
    m.clisksel(1, 3);
    // The two picked digits do not use up the count: after 7 and 3 the ranking goes on with 5 and
    // 1.
    runFrequency(m, 1, true, QStringLiteral("2"));
    EXPECT_EQ(picksOf(m, 1), (std::vector<int>{7, 3, 5, 1}));
    ASSERT_EQ(prompter.callsOf(QStringLiteral("input")).size(), 1u);
    const auto call = prompter.callsOf(QStringLiteral("input")).front();
    EXPECT_EQ(call.title, QStringLiteral("高频选号"));
    EXPECT_EQ(call.extra, QStringLiteral("2"));

    PickModel low;
    runFrequency(low, 1, false, QStringLiteral("3"));
    EXPECT_EQ(picksOf(low, 1), (std::vector<int>{8, 6, 4}));
    EXPECT_EQ(prompter.callsOf(QStringLiteral("input")).back().title, QStringLiteral("低频选号"));
}

TEST_F(PickersTest, CountAnswersConvertLikeTheInputBoxes)
{
    history.setProbability(2, kSorted);
    struct Case {
        std::optional<QString> answer;
        int added;
    };
    // Spaces around a number are ignored and halves go to the even number: 2.5 becomes 2 and 3.5
    // becomes 4. 12 is more than the ten digits, 40000 does not fit in 16 bits, and Cancel, empty
    // text and letters give no count.
    const std::vector<Case> cases = {
        {QStringLiteral(" 3 "), 3}, {std::nullopt, 0},        {QStringLiteral(""), 0}, {QStringLiteral("abc"), 0},
        {QStringLiteral("-1"), 0},  {QStringLiteral("2.5"), 2}, {QStringLiteral("3.5"), 4},
        {QStringLiteral("12"), 0}, {QStringLiteral("40000"), 0},
    };
    for (const Case& c : cases) {
        PickModel m;
        runFrequency(m, 2, true, c.answer);
        EXPECT_EQ(m.pickCount(2), c.added) << (c.answer ? c.answer->toStdString() : "Cancel");
    }
}

TEST_F(PickersTest, SpecialNumberTestOfTheOnePositionCommands)
{
    // Position 7 of a 7-position game with a special number 0~4: 5..9 never came out.
    history.setProbability(7, {20, 30, 10, 25, 15, 0, 0, 0, 0, 0});
    history.setProbability(6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    PickModel m;
    m.setRules(rules(7, 4, true));
    // 5 to 9 stand at 0 percent and would fill a low ranking first; the special maximum 4 keeps
    // them out. That leaves 2 at 10, 4 at 15, 0 at 20, 3 at 25 and 1 at 30 percent.
    runFrequency(m, 7, false, QStringLiteral("5"));
    EXPECT_EQ(picksOf(m, 7), (std::vector<int>{2, 4, 0, 3, 1}));

    // Every position at once passes over the digits the special number cannot be too.
    PickModel all;
    all.setRules(rules(7, 4, true));
    runFrequency(all, 0, false, QStringLiteral("5"));
    EXPECT_EQ(picksOf(all, 7), (std::vector<int>{2, 4, 0, 3, 1}));
    PickModel five;
    five.setRules(rules(5, 4, true));
    // Position 5 has no percentages set in this history, and its digits come in digit order.
    // Position 6 lies past the game and stays empty.
    runFrequency(five, 0, false, QStringLiteral("3"));
    EXPECT_EQ(picksOf(five, 5), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(five.pickCount(6), 0);

    // Without a special number the range chosen before it was dropped limits no
    // position: positions 5 to 7 draw 0 to 9.
    PickModel plain;
    plain.setRules(rules(7, 4, false));
    runFrequency(plain, 6, true, QStringLiteral("10"));
    EXPECT_EQ(picksOf(plain, 6), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));

    // With the special number at position 7, position 5 of the same game has no test.
    EXPECT_FALSE(Pickers::specialTestApplies(rules(7, 4, true), 5));
    EXPECT_TRUE(Pickers::specialTestApplies(rules(7, 4, true), 7));
    // Goes by the place alone: the last position of a 5-position game passes although
    // specialExists is false. The limit on the digits still depends on that flag, as the plain
    // model shows.
    EXPECT_TRUE(Pickers::specialTestApplies(rules(5, 4, false), 5));
    EXPECT_FALSE(Pickers::specialTestApplies(rules(7, 4, false), 4));
}

// The frequency pickers pass over the digits the first position's range and the
// digit base leave out, as they pass over picked ones.
TEST_F(PickersTest, FrequencyPickersPassOverDigitsTheGameDoesNotDraw)
{
    history.setProbability(1, kSorted);
    history.setProbability(2, kSorted);
    GameRules narrow = rules(5);
    narrow.firstPositionMax = 6;
    narrow.digitBase = 1;
    PickModel m;
    m.setRules(narrow);
    // 7 leads the ranking but lies above 6, so the count of three is made up by 3, 5 and 1.
    runFrequency(m, 1, true, QStringLiteral("3"));
    EXPECT_EQ(picksOf(m, 1), (std::vector<int>{3, 5, 1}));
    runFrequency(m, 2, false, QStringLiteral("5"));
    EXPECT_EQ(picksOf(m, 2), (std::vector<int>{8, 6, 4, 2, 9}));
    // Every position at once, the high end of the first position.
    PickModel all;
    all.setRules(narrow);
    // A count of 9 is accepted because position 2 draws nine digits; position 1 draws six and
    // gives what it has: 6, 4, 2, 1, 5, 3.
    runFrequency(all, 0, false, QStringLiteral("9"));
    EXPECT_EQ(picksOf(all, 1), (std::vector<int>{6, 4, 2, 1, 5, 3}));
    EXPECT_EQ(picksOf(all, 2), (std::vector<int>{8, 6, 4, 2, 9, 1, 5, 3, 7}));
}

TEST_F(PickersTest, PeriodRangeAndLatestDrawsCountTheHeldDraws)
{
    // Periods 2024001..2024006; position 1 digits 1 1 2 2 2 3.
    const std::vector<int> firsts = {1, 1, 2, 2, 2, 3};
    for (int i = 0; i < 6; ++i)
        history.add(2024001 + i, {firsts[i], 0, 0});

    // Both ends of the range count: the draws 2024001 to 2024003 hold 1, 1, 2, so 1 leads with
    // two, 2 follows with one, and the rest tie at zero from 0 up.
    PeriodChoice range{PeriodChoice::PeriodRange, 2024001, 2024003, 0};
    EXPECT_EQ(Pickers::frequencyOrder(history, 1, true, range).mid(0, 3), (QVector<int>{1, 2, 0}));

    // The last two draws hold 2 and 3, once each; the tie puts the smaller digit first.
    PeriodChoice latest{PeriodChoice::LatestDraws, 0, 0, 2};
    EXPECT_EQ(Pickers::frequencyOrder(history, 1, true, latest).mid(0, 3), (QVector<int>{2, 3, 0}));

    // At least as many as held: every draw counts; 0 counts none, so ties keep digit order.
    PeriodChoice every{PeriodChoice::LatestDraws, 0, 0, 100};
    EXPECT_EQ(Pickers::frequencyOrder(history, 1, true, every).mid(0, 3), (QVector<int>{2, 1, 3}));
    PeriodChoice none{PeriodChoice::LatestDraws, 0, 0, 0};
    EXPECT_EQ(Pickers::frequencyOrder(history, 1, true, none), (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // A range whose start lies after its end holds no draw. The digits tie, and ties go upwards in
    // the low ranking too, not in reverse.
    PeriodChoice reversed{PeriodChoice::PeriodRange, 2024006, 2024001, 0};
    EXPECT_EQ(Pickers::frequencyOrder(history, 1, false, reversed), (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // A count so large that DrawCount minus it would wrap in 32 bits still means every draw.
    PeriodChoice huge{PeriodChoice::LatestDraws, 0, 0, INT32_MAX};
    EXPECT_EQ(Pickers::frequencyOrder(history, 1, true, huge).front(), 2);
}

TEST_F(PickersTest, EveryPositionCommandCoversThePositionsOfTheGame)
{
    history.add(1, {1, 2, 3});
    PickModel overAll;
    overAll.setRules(rules(3));
    runFrequency(overAll, 0, true, QStringLiteral("1"));
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(overAll.pickCount(p), p <= 3 ? 1 : 0) << p;
    // One position past the game picks nothing.
    PickModel past;
    past.setRules(rules(4));
    runFrequency(past, 6, true, QStringLiteral("3"));
    EXPECT_EQ(past.pickCount(6), 0);

    PickModel overSpan;
    overSpan.setRules(rules(3));
    // The one draw counted is 1, 2, 3, so each position picks its own drawn digit.
    runFrequency(overSpan, 0, true, QStringLiteral("1"), PeriodChoice{PeriodChoice::LatestDraws, 0, 0, 1});
    EXPECT_EQ(picksOf(overSpan, 1), (std::vector<int>{1}));
    EXPECT_EQ(picksOf(overSpan, 3), (std::vector<int>{3}));
    for (int p = 4; p <= 7; ++p)
        EXPECT_EQ(overSpan.pickCount(p), 0) << p;
}

TEST_F(PickersTest, OmissionPickingByBound)
{
    // An empty history would pick nothing, so one draw is held; the omission counts are set by
    // hand, in digit order.
    history.add(1, {4, 5, 6});
    history.setOmission(1, {0, 9, 3, 7, 2, 6, 12, 1, 5, 8});
    history.setOmission(2, {1, 2, 3, 4, 5, 0, 7, 8, 9, 10});
    history.setOmission(3, {6, 6, 6, 6, 6, 6, 0, 6, 6, 6});
    auto enabled = [](int p, int d) { return !(p == 1 && d == 9); };

    struct Case {
        const char* what;
        bool high;
        int bound;
        std::vector<int> first, second, third;
    };
    // The bound itself is included. High 6 at position 1 takes 1 (9), 3 (7), 5 (6) and 6 (12);
    // digit 9 has 8 but is disabled there. Low 0 takes the one digit with count 0 at each
    // position.
    const std::vector<Case> cases = {
        {"high 6", true, 6, {1, 3, 5, 6}, {6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 7, 8, 9}},
        {"high 0 takes every enabled digit", true, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"low 0 takes the latest draw", false, 0, {0}, {5}, {6}},
        {"low negative takes nothing", false, -1, {}, {}, {}},
        {"high above every count", true, 100, {}, {}, {}},
    };
    for (const Case& c : cases) {
        PickModel m;
        m.setRules(rules(3));
        Pickers::pickByOmission(m, history, c.high, c.bound, enabled);
        EXPECT_EQ(picksOf(m, 1), c.first) << c.what;
        EXPECT_EQ(picksOf(m, 2), c.second) << c.what;
        EXPECT_EQ(picksOf(m, 3), c.third) << c.what;
        for (int p = 4; p <= 7; ++p)
            EXPECT_EQ(m.pickCount(p), 0) << c.what;
    }

    // Earlier picks keep their place; the new ones follow in ascending order.
    PickModel m;
    m.setRules(rules(3));
    m.clisksel(1, 6);
    m.clisksel(1, 4);
    // 1, 3 and 6 reach the bound 7. 6 is already picked and keeps slot 1 rather than being toggled
    // off, and 4, with count 2, stays although it is below the bound.
    Pickers::pickByOmission(m, history, true, 7, enabled);
    EXPECT_EQ(picksOf(m, 1), (std::vector<int>{6, 4, 1, 3}));
}

TEST_F(PickersTest, OmissionCommandRoundsTheBoundAndPicksNothingWithoutHistory)
{
    history.add(1, {0, 0, 0});
    history.setOmission(1, {6, 7, 8, 5, 5, 5, 5, 5, 5, 5});
    struct Case {
        std::optional<QString> answer;
        std::vector<int> picks;
    };
    // Halves go to the even number here too: 6.5 becomes 6 and takes the counts 6, 7 and 8, while
    // 7.5 becomes 8 and takes only the last of them.
    const std::vector<Case> cases = {
        {QStringLiteral("6.5"), {0, 1, 2}},
        {QStringLiteral("7.5"), {2}},
        // No bound: nothing is picked.
        {QStringLiteral("x"), {}},
        {QStringLiteral(""), {}},
        {std::nullopt, {}},
    };
    for (const Case& c : cases) {
        PickModel m;
        m.setRules(rules(3));
        prompter.queueInput(c.answer);
        Pickers::runOmissionCommand(m, history, true, {});
        EXPECT_EQ(picksOf(m, 1), c.picks);
    }
    EXPECT_EQ(prompter.callsOf(QStringLiteral("input")).front().title, QStringLiteral("高次遗漏选号"));
    EXPECT_EQ(prompter.callsOf(QStringLiteral("input")).front().extra, QStringLiteral("6"));

    FakeHistory empty;
    PickModel m;
    m.setRules(rules(3));
    // With a held draw a high bound of 0 would take every digit, so the empty result comes from
    // the lack of history.
    Pickers::pickByOmission(m, empty, true, 0, {});
    EXPECT_EQ(m.pickCount(1), 0);
}

// Every pick question names the range it takes and refuses an answer outside it
// with that range (anything not a number with a word of its own), then asks again.
TEST_F(PickersTest, PickQuestionsNameTheirRangeAndRefuseAnswersOutsideIt)
{
    history.add(1, {1, 2, 3});
    struct Question {
        const char* what;
        int low, high;
        std::function<void(PickModel&)> ask;
    };
    // Each ask runs one command on the model it is given; low and high are the limits its question
    // must name.
    const std::vector<Question> questions = {
        {"frequency of every position", 1, 10,
         [this](PickModel& m) { Pickers::runFrequencyCommand(m, history, 0, true, [] { return PeriodChoice{}; }); }},
        {"frequency of one position", 1, 10,
         [this](PickModel& m) { Pickers::runFrequencyCommand(m, history, 3, false, [] { return PeriodChoice{}; }); }},
        {"high omission", 0, 4096, [this](PickModel& m) { Pickers::runOmissionCommand(m, history, true, {}); }},
        {"low omission", 0, 4096, [this](PickModel& m) { Pickers::runOmissionCommand(m, history, false, {}); }},
    };
    for (const Question& q : questions) {
        const QString range = QStringLiteral("请输入%1~%2之间的数字").arg(q.low).arg(q.high);
        // One below and one above the limits: 0 and 11 for the frequency questions, -1 and 4097
        // for omission. 40000 is still a number and gets the range; abc gets the plain request for
        // a number.
        const std::vector<std::pair<QString, QString>> refused = {
            {QString::number(q.low - 1), range}, {QString::number(q.high + 1), range},
            {QStringLiteral("40000"), range},    {QStringLiteral("abc"), QStringLiteral("请输入数字")},
        };
        for (const auto& [answer, message] : refused) {
            SCOPED_TRACE(::testing::Message() << q.what << ", answer " << answer.toStdString());
            prompter.clear();
            PickModel m;
            m.setRules(rules(3));
            prompter.queueInput(answer);
            // The refused answer makes the command ask again; Cancel is what ends it.
            prompter.queueInput(std::nullopt);
            q.ask(m);
            EXPECT_EQ(prompter.messages(), QStringList{message});
            const auto asked = prompter.callsOf(QStringLiteral("input"));
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_TRUE(asked[0].text.endsWith(QStringLiteral("，大小必须在%1~%2之间。").arg(q.low).arg(q.high)))
                << asked[0].text.toStdString();
            EXPECT_EQ(asked[1].text, asked[0].text);
            for (int p = 1; p <= 3; ++p)
                EXPECT_EQ(m.pickCount(p), 0);
        }
    }
}

// The count question of a frequency command takes 1 to the digits the game draws
// at the position (for every position, the most any of them draws), names that
// range and refuses a count past it.
TEST_F(PickersTest, TheCountQuestionTakesTheDigitsThePositionDraws)
{
    GameRules firstToSix = rules(7);
    firstToSix.firstPositionMax = 6;
    GameRules oneToNine = rules(7);
    oneToNine.digitBase = 1;
    GameRules both = rules(5);
    both.firstPositionMax = 6;
    both.digitBase = 1;
    // most follows from the digits left: 基本号1~9 with 首位0~6 leaves 1 to 6 at position 1, six
    // digits. For every position it is the largest single count, so that pair gives 9 from the
    // other positions, and 首位0~6 alone gives 10.
    struct Case {
        const char* what;
        GameRules rules;
        int position;
        int most;
    } cases[] = {
        {"0~9, position 1", rules(7), 1, 10},
        {"0~9, every position", rules(3), 0, 10},
        {"首位0~6, position 1", firstToSix, 1, 7},
        {"首位0~6, position 2", firstToSix, 2, 10},
        {"首位0~6, every position", firstToSix, 0, 10},
        {"基本号1~9, position 1", oneToNine, 1, 9},
        {"基本号1~9, position 7", oneToNine, 7, 10},
        {"基本号1~9 and 首位0~6, position 1", both, 1, 6},
        {"基本号1~9 and 首位0~6, every position", both, 0, 9},
        {"special number 0~4", rules(5, 4, true), 5, 5},
    };
    for (const Case& c : cases) {
        for (const bool high : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.what << (high ? ", high" : ", low"));
            prompter.clear();
            PickModel m;
            m.setRules(c.rules);
            int chosen = 0;
            // One past the limit must be refused and the limit itself accepted, so the question
            // comes twice, with one message and one period choice.
            prompter.queueInput(QString::number(c.most + 1));
            prompter.queueInput(QString::number(c.most));
            Pickers::runFrequencyCommand(m, history, c.position, high, [&] {
                ++chosen;
                return PeriodChoice{};
            });
            const auto asked = prompter.callsOf(QStringLiteral("input"));
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_TRUE(asked[0].text.endsWith(QStringLiteral("，大小必须在1~%1之间。").arg(c.most))) << asked[0].text.toStdString();
            EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("请输入1~%1之间的数字").arg(c.most)});
            EXPECT_EQ(chosen, 1);
            // The largest count takes every digit the position draws.
            if (c.position != 0) {
                // Checked for a single position only, because the positions of one game can draw
                // different numbers of digits.
                EXPECT_EQ(m.pickCount(c.position), c.most);
            }
        }
    }
}
