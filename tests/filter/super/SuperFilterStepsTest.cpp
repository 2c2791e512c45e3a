#include <gtest/gtest.h>

#include <QFile>

#include "../FilterFixture.h"
#include "filter/super/SuperFilterSteps.h"
#include "filter/templates/MobanTable.h"

using namespace SuperFilterSteps;

namespace {

class SuperFilterStepsTest : public FilterFixture {
protected:
    // 1000 candidates of three positions, one removed by hand (so the undo copy
    // differs from the flags).
    std::shared_ptr<CandidateTable> built(FilterSession& s)
    {
        const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        auto t = s.build({all, all, all}, 3);
        s.toggleRow(6);
        return t;
    }
    void answer(const std::vector<const char*>& answers)
    {
        for (const char* a : answers)
            prompter.queueInput(QString::fromUtf8(a));
    }
    std::vector<MobanTable::Step> steps() { return MobanTable::steps(Database::get(hub.store().connectionName())); }
    QStringList prompts() const
    {
        QStringList out;
        for (const auto& c : prompter.callsOf(QStringLiteral("input")))
            out << c.text;
        return out;
    }
};

} // namespace

TEST_F(SuperFilterStepsTest, GroupQuestionsAndTheirMessages)
{
    SuperFilterState st;
    // Count: 0 and 11 out of range, letters no number, 10 accepted.
    // Size with N = 4: 0 and 5 refused; digits 3, 3 and 2 (from 2.5) accepted, letters
    // and -1 asked again; 胆 count 10 refused (three positions) and OK starts over; then
    // a full input with 胆 digits 0 and 7.
    answer({"0", "11", "abc", "4", "0", "5", "abc", "2", "3", "abc", "3", "-1", "9", "2.5", "10"});
    prompter.queueAnswer(Prompter::Answer::Ok); // on the 胆 count's error: start over
    answer({"3", "2", "1", "5", "8", "2", "0", "12", "7"});
    ASSERT_TRUE(askGroups(st, true, 3));
    EXPECT_EQ(prompter.messages(),
              QStringList({"请输入1~10之间的数字", "请输入1~10之间的数字", "请输入数字", "请输入1~4之间的数字",
                           "请输入1~4之间的数字", "请输入数字", "请输入数字", "请输入0~9之间的数字",
                           "请输入0~3之间的数字", "请输入0~9之间的数字"}));
    const QStringList asked = prompts();
    EXPECT_EQ(asked[0], "请输入相克数字的总数目，大小必须在1~10之间。");
    EXPECT_EQ(asked[4], "请输入相克数字的分组每组数目，大小必须在1~4之间。");
    EXPECT_EQ(asked[8], "请输入第1个相克数，大小必须在0~9之间。");
    EXPECT_EQ(prompter.callsOf("input")[0].extra, "4");
    EXPECT_EQ(prompter.callsOf("input")[4].extra, "2");
    EXPECT_EQ(asked.last(), "请输入第2个相克胆，大小必须在0~9之间。");
    EXPECT_EQ(st.paramNum, "3");
    EXPECT_EQ(st.groupSize, 2);
    EXPECT_EQ((std::vector<int>(st.paramDigits.begin() + 1, st.paramDigits.begin() + 5)), (std::vector<int>{1, 5, 8, 0}));
    EXPECT_EQ(st.danCount, "2");
    EXPECT_EQ(st.danDigits[0], 0); // the digit 0 can be a 胆 digit
    EXPECT_EQ(st.danDigits[1], 7);

    // The keep groups speak of 保留; a fractional count asks its whole part.
    SuperFilterState keep;
    prompter.clear();
    answer({"2.5", "2", "3", "4", "0"});
    ASSERT_TRUE(askGroups(keep, false, 3));
    EXPECT_EQ(prompts()[1], "请输入保留数字的分组每组数目，大小必须在1~2.5之间。");
    EXPECT_EQ(prompts().size(), 5);
    EXPECT_EQ(keep.paramNum, "2.5");

    // Cancel on the 胆 count's error message ends the input and keeps what was held.
    SuperFilterState cancelled = keep;
    answer({"2", "1", "3", "4", "abc"});
    prompter.queueAnswer(Prompter::Answer::Cancel);
    EXPECT_FALSE(askGroups(cancelled, true, 3));
    EXPECT_EQ(cancelled.danCount, keep.danCount);
    EXPECT_EQ(cancelled.paramNum, keep.paramNum);
    EXPECT_EQ(cancelled.paramDigits, keep.paramDigits);
}

TEST_F(SuperFilterStepsTest, SetQuestionsAndTheirMessages)
{
    SuperFilterState st;
    answer({"0", "6", "x", "4", "3", "abc", "3", "40000", "12", "-1", "9", "0"});
    ASSERT_TRUE(askSet(st, 5));
    EXPECT_EQ(prompter.messages(), QStringList({"请输入1~5之间的数字", "请输入1~5之间的数字", "请输入数字", "请输入数字",
                                                "请输入0~9之间的数字", "请输入0~9之间的数字", "请输入0~9之间的数字"}));
    EXPECT_EQ(prompter.callsOf("input")[1].extra, "2");
    EXPECT_EQ(prompts()[4], "请输入第1个相生/相克/保留数，大小必须在0~9之间。");
    EXPECT_EQ((std::vector<int>(st.paramDigits.begin() + 1, st.paramDigits.begin() + 6)), (std::vector<int>{3, 3, 9, 0, 0}));

    SuperFilterState rounded;
    answer({"2", "2.5", "3.5"});
    ASSERT_TRUE(askSet(rounded, 3));
    EXPECT_EQ(rounded.paramDigits[1], 2);
    EXPECT_EQ(rounded.paramDigits[2], 4);
    answer({"4"}); // three positions: 4 is refused, as the prompt says
    EXPECT_FALSE(askSet(rounded, 3));
    EXPECT_EQ(prompter.messages().last(), "请输入1~3之间的数字");
}

// The counts a question takes are the ones it names, in games of three, four and
// seven positions: what lies past them is refused with the same range.
TEST_F(SuperFilterStepsTest, EveryQuestionNamesTheRangeItTakes)
{
    for (int n : {3, 4, 7}) {
        SCOPED_TRACE(::testing::Message() << n << " positions");
        rules.positionCount = n;
        FilterSession s(CandidateTableName::Zuhe, env);
        const QString most = QString::number(n);
        const QString past = QString::number(n + 1);

        // The digit set: n + 1 numbers refused, n taken.
        prompter.clear();
        prompter.queueInput(past);
        prompter.queueInput(most);
        for (int k = 1; k <= n; ++k)
            prompter.queueInput(QString::number(k));
        pressSet(s, SetKind::Keep, SuperFilterSteps::Press::Record, true, false); // menu dismissed
        EXPECT_TRUE(prompts()[0].endsWith(QStringLiteral("请输入相生/相克数字的数目，大小必须在1~%1之间。").arg(n)));
        EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("请输入1~%1之间的数字").arg(n)});
        EXPECT_EQ(s.superFilters().paramNum, most);

        // The digit groups: eleven numbers refused, ten taken; a 胆 count of n + 1
        // refused (OK starts over), n taken; a 胆 digit of 10 refused, 9 taken.
        prompter.clear();
        answer({"11", "2", "2", "1", "2"});
        prompter.queueInput(past);
        prompter.queueAnswer(Prompter::Answer::Ok);
        answer({"2", "2", "1", "2"});
        prompter.queueInput(most);
        answer({"10", "9"});
        for (int k = 2; k <= n; ++k)
            prompter.queueInput(QStringLiteral("0"));
        pressGroups(s, false, SuperFilterSteps::Press::Record, true, false);
        EXPECT_EQ(prompter.messages(),
                  QStringList({"请输入1~10之间的数字", QStringLiteral("请输入0~%1之间的数字").arg(n), "请输入0~9之间的数字"}));
        const QStringList asked = prompts();
        EXPECT_EQ(asked[0], "请输入保留数字的总数目，大小必须在1~10之间。");
        EXPECT_EQ(asked[5],
                  QStringLiteral("请输入保留数字的总胆数目（每一组生克号中都必须出现的数字个数），大小必须在0~%1之间。"
                                 "如果没有胆则此处填0。")
                      .arg(n));
        EXPECT_EQ(asked.last(), QStringLiteral("请输入第%1个保留胆，大小必须在0~9之间。").arg(n));
        EXPECT_EQ(s.superFilters().danCount, most);
        EXPECT_EQ(s.superFilters().danDigits[0], 9);
    }
}

// The digits asked one by one (the set's and the groups' digits, the 胆 digits)
// take only the digits a candidate can hold, in games of three, five and seven
// positions: any other answer is refused with the range and asked again.
TEST_F(SuperFilterStepsTest, DigitsAskedOneByOneTakeOnlyDrawableDigits)
{
    struct Question {
        const char* what;
        std::vector<const char*> before; // the answers up to the digit's question
        std::vector<const char*> after;  // and those after it
        QString prompt;
        std::function<bool(SuperFilterState&, int)> ask;
        std::function<int(const SuperFilterState&)> taken;
    };
    const auto firstEntry = [](const SuperFilterState& st) { return st.paramDigits[1]; };
    const std::vector<Question> questions = {
        {"set digit", {"1"}, {}, "请输入第1个相生/相克/保留数，大小必须在0~9之间。",
         [](SuperFilterState& st, int n) { return askSet(st, n); }, firstEntry},
        {"conflict group digit", {"1", "1"}, {"0"}, "请输入第1个相克数，大小必须在0~9之间。",
         [](SuperFilterState& st, int n) { return askGroups(st, true, n); }, firstEntry},
        {"keep group digit", {"1", "1"}, {"0"}, "请输入第1个保留数，大小必须在0~9之间。",
         [](SuperFilterState& st, int n) { return askGroups(st, false, n); }, firstEntry},
        {"dan digit", {"1", "1", "5", "1"}, {}, "请输入第1个保留胆，大小必须在0~9之间。",
         [](SuperFilterState& st, int n) { return askGroups(st, false, n); },
         [](const SuperFilterState& st) { return st.danDigits[0]; }},
    };
    const std::vector<std::pair<const char*, const char*>> refused = {
        {"10", "请输入0~9之间的数字"},    {"12", "请输入0~9之间的数字"}, {"-1", "请输入0~9之间的数字"},
        {"9.5", "请输入0~9之间的数字"},   {"40000", "请输入0~9之间的数字"}, {"abc", "请输入数字"},
    };
    for (int n : {3, 5, 7}) {
        for (const Question& q : questions) {
            for (const auto& [typed, refusal] : refused) {
                SCOPED_TRACE(::testing::Message() << n << " positions, " << q.what << ", answer " << typed);
                prompter.clear();
                SuperFilterState st;
                answer(q.before);
                answer({typed, "7"});
                answer(q.after);
                ASSERT_TRUE(q.ask(st, n));
                EXPECT_EQ(prompter.messages(), QStringList{QString::fromUtf8(refusal)});
                const QStringList asked = prompts();
                const qsizetype at = qsizetype(q.before.size());
                ASSERT_GT(asked.size(), at + 1);
                EXPECT_EQ(asked[at], q.prompt);
                EXPECT_EQ(asked[at + 1], q.prompt);
                EXPECT_EQ(q.taken(st), 7);
            }
        }
    }
}

TEST_F(SuperFilterStepsTest, CancelOrAnEmptyAnswerAtAnyQuestionChangesNothing)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    built(s);
    const CandidateTable before = *s.table();
    struct Press {
        const char* what;
        std::vector<QString> answers;
        std::function<void()> press;
    };
    const std::vector<Press> presses = {
        {"conflict groups", {"3", "2", "1", "5", "8", "1", "7"},
         [&] { pressGroups(s, true, SuperFilterSteps::Press::Apply, true, false); }},
        {"keep groups", {"2", "1", "3", "4", "0"}, [&] { pressGroups(s, false, SuperFilterSteps::Press::Apply, true, false); }},
        {"keep set", {"2", "3", "5"}, [&] { pressSet(s, SetKind::Keep, SuperFilterSteps::Press::Apply, true, false); }},
        {"repeated digits", {"2", "2", "3", "5"}, [&] { repeatedDigits(s); }},
        {"pattern file", {"1"}, [&] { patternFile(s, {1, 2}); }},
    };
    for (const Press& p : presses) {
        for (size_t stopAt = 0; stopAt < p.answers.size(); ++stopAt) {
            for (bool cancel : {true, false}) {
                SCOPED_TRACE(::testing::Message() << p.what << " stopped at question " << stopAt + 1 << (cancel ? " by Cancel" : " empty"));
                for (size_t i = 0; i < stopAt; ++i)
                    prompter.queueInput(p.answers[i]);
                prompter.queueInput(cancel ? std::optional<QString>() : QString());
                p.press();
                EXPECT_TRUE(s.table()->sameContent(before));
            }
        }
    }
    // The pattern file's dialog cancelled.
    answer({"0"});
    prompter.queueFile(QString());
    patternFile(s, {1, 2});
    EXPECT_TRUE(s.table()->sameContent(before));
    EXPECT_TRUE(storedTable(CandidateTableName::Zuhe)->sameContent(before));
    EXPECT_TRUE(steps().empty());
}

TEST_F(SuperFilterStepsTest, APressRunsStoresAndLists)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    int listings = 0;
    QObject::connect(&s, &FilterSession::relistRequested, [&] { ++listings; });
    auto t = built(s);
    // Conflict groups of 1, 5, 8 in twos, order-free, 胆 7.
    answer({"3", "2", "1", "5", "8", "1", "7"});
    pressGroups(s, true, SuperFilterSteps::Press::Apply, true, false);
    EXPECT_EQ(listings, 1);
    size_t removed = 0;
    for (size_t r = 0; r < t->rowCount(); ++r)
        removed += t->fliter(r) == QStringLiteral("相克号分组过滤 1 5 82个一组");
    EXPECT_EQ(removed, 6u * 3); // {1,5,8} choose two, with a 7, in the six orders of three digits
    EXPECT_EQ(s.superFilters().paramText, "*5*8*");
    EXPECT_TRUE(s.superFilters().keyReady);
    EXPECT_TRUE(storedTable(CandidateTableName::Zuhe)->sameContent(*t));

    // Order-free with groups sorts the entries; a replay from the state gives the same result.
    const CandidateTable afterPress = *t;
    s.undoLast();
    applyGroups(s, true, true);
    EXPECT_TRUE(t->sameContent(afterPress));

    // The digit set, in position order.
    answer({"2", "1", "2"});
    pressSet(s, SetKind::Conflict, SuperFilterSteps::Press::Apply, false, true);
    EXPECT_EQ(s.superFilters().paramText, "*1**2*");
    EXPECT_FALSE(t->kept(*t->rowOfIdx(13))); // 0 1 2
    EXPECT_TRUE(t->kept(*t->rowOfIdx(22)));  // 0 2 1

    // The repeated digits: two 9s.
    answer({"2", "1", "9"});
    repeatedDigits(s);
    EXPECT_FALSE(t->kept(*t->rowOfIdx(991)));
    EXPECT_TRUE(storedTable(CandidateTableName::Zuhe)->sameContent(*t));
}

TEST_F(SuperFilterStepsTest, RepeatedDigitsRefuseAnswersOutsideTheirRangesAndAskAgain)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    auto t = built(s);
    const size_t before = t->keptCount();
    // Repeat count: 0, letters, -1 and 4 (past three positions) refused, then 2;
    // digit count: 0 and 10 refused, then 1; digit: letters and 10 refused, then 9.
    answer({"0", "abc", "-1", "4", "2", "0", "10", "1", "x", "10", "9"});
    repeatedDigits(s);
    EXPECT_EQ(prompter.messages(),
              QStringList({"请输入1~3之间的数字", "请输入数字", "请输入1~3之间的数字", "请输入1~3之间的数字",
                           "请输入1~9之间的数字", "请输入1~9之间的数字", "请输入数字", "请输入0~9之间的数字"}));
    const QString repeat = "请输入多重号重数，大小必须在1~3之间。";
    const QString count = "请输入多重号个数，大小必须在1~9之间。";
    const QString digit = "请输入第1个多重号数，大小必须在0~9之间。";
    EXPECT_EQ(prompts(), QStringList({repeat, repeat, repeat, repeat, repeat, count, count, count, digit, digit, digit}));
    // 099, 909, 990 and 999 go (28 rows hold two 9s).
    EXPECT_EQ(t->keptCount(), before - 28);
    EXPECT_FALSE(t->kept(*t->rowOfIdx(991)));
    EXPECT_TRUE(t->kept(*t->rowOfIdx(981)));

    // Refused, then cancelled or left empty at each question: nothing changes.
    const CandidateTable kept = *t;
    const std::vector<QStringList> stops = {{"0"}, {"2"}, {"2", "1"}, {"2", "2", "3"}};
    for (const QStringList& answers : stops) {
        for (const bool empty : {false, true}) {
            prompter.clear();
            for (const QString& a : answers)
                prompter.queueInput(a);
            if (empty)
                prompter.queueInput(QString());
            else
                prompter.queueInput(std::nullopt);
            repeatedDigits(s);
            EXPECT_TRUE(t->sameContent(kept));
        }
    }
}

TEST_F(SuperFilterStepsTest, ATableWithoutTheGamesDigitColumnsSaysWhyOnce)
{
    rules.positionCount = 5;
    FilterSession s(CandidateTableName::Zuhe, env);
    const std::vector<int> all{0, 1, 2};
    s.build({all, all, all}, 3);
    auto narrow = std::make_shared<CandidateTable>(3);
    narrow->appendRow(RowDigits{{1, 2, 3, RowDigits::kEmpty, RowDigits::kEmpty, RowDigits::kEmpty, RowDigits::kEmpty}});
    ASSERT_TRUE(hub.replace(CandidateTableName::ZuheExl, narrow));
    FilterSession exl(CandidateTableName::ZuheExl, env);
    answer({"2", "1", "2"});
    pressSet(exl, SetKind::Keep, SuperFilterSteps::Press::Apply, true, false);
    EXPECT_EQ(prompter.messages(), QStringList({"该组号表没有第4位号码，无法使用此过滤。"}));
    EXPECT_TRUE(narrow->kept(0));
    EXPECT_FALSE(exl.superFilters().keyReady);
    EXPECT_FALSE(prepareSortedKeys(exl)); // the order choice's preparation says the same
    EXPECT_EQ(prompter.messages().size(), 2);
    EXPECT_FALSE(exl.superFilters().keyReady);
    EXPECT_TRUE(prepareSortedKeys(s));
    EXPECT_TRUE(s.superFilters().keyReady);
}

TEST_F(SuperFilterStepsTest, ARightPressRecordsOneStep)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    auto t = built(s);
    const CandidateTable before = *t;

    // Dismissing the pop-up records nothing.
    answer({"3", "2", "1", "5", "8", "0"});
    pressGroups(s, false, SuperFilterSteps::Press::Record, true, false);
    EXPECT_TRUE(steps().empty());
    EXPECT_EQ(s.superFilters().stepCode, 14);

    answer({"3", "2", "1", "5", "8", "0"});
    prompter.queueMenuChoice(0);
    pressGroups(s, true, SuperFilterSteps::Press::Record, true, false);
    answer({"2", "3", "5"});
    prompter.queueMenuChoice(0);
    pressSet(s, SetKind::Generation, SuperFilterSteps::Press::Record, false, true);
    prompter.queueMenuChoice(0);
    pressPoolExclusion(s, SuperFilterSteps::Press::Record);

    EXPECT_TRUE(t->sameContent(before)); // recording filters nothing
    const auto menus = prompter.callsOf("menu");
    ASSERT_EQ(menus.size(), 4u);
    EXPECT_EQ(menus[0].title, "添加模板(&D)");
    EXPECT_EQ(menus[0].extra, "添加到过滤模板(&A)");

    const std::vector<MobanTable::Step> rec = steps();
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0].idx, 1);
    EXPECT_EQ(rec[0].code, 13);
    QVariantMap group{{"xianhou", 0}, {"sknum", "3"}, {"skzu", 2}, {"sk1", 1}, {"sk2", 5}, {"sk3", 8}};
    for (int k = 4; k <= 10; ++k)
        group.insert(QStringLiteral("sk%1").arg(k), 0);
    // The 胆 count as typed and the 胆 digits go with a group step.
    group.insert("dannum", "0");
    for (int j = 1; j <= 10; ++j)
        group.insert(QStringLiteral("dan%1").arg(j), 0);
    EXPECT_EQ(rec[0].values, group);
    EXPECT_EQ(rec[1].idx, 2);
    EXPECT_EQ(rec[1].code, 11);
    QVariantMap set{{"xianhou", 1}, {"sknum", "2"}, {"sk1", 3}, {"sk2", 5}};
    for (int k = 3; k <= 7; ++k)
        set.insert(QStringLiteral("sk%1").arg(k), 0);
    EXPECT_EQ(rec[1].values, set); // no skzu, no sk8 to sk10
    EXPECT_EQ(rec[2].code, 18);
    EXPECT_TRUE(rec[2].values.isEmpty());
}

TEST_F(SuperFilterStepsTest, PoolExclusionInTheWindowsOfEachTable)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    auto t = built(s);
    // Pool A gets the candidates that hold two 9s.
    answer({"2", "9", "9"});
    pressSet(s, SetKind::Keep, SuperFilterSteps::Press::Apply, true, false);
    ASSERT_EQ(t->keptCount(), 28u);
    ASSERT_TRUE(s.addToPool(CandidateTableName::ZuheMoban));
    s.resetAll();

    pressPoolExclusion(s, SuperFilterSteps::Press::Apply);
    EXPECT_EQ(t->keptCount(), 1000u - 28u);
    EXPECT_EQ(t->fliter(*t->rowOfIdx(1000)), "组合模版同号滤");

    // In the pool-A window every candidate goes.
    FilterSession poolA(CandidateTableName::ZuheMoban, env);
    pressPoolExclusion(poolA, SuperFilterSteps::Press::Apply);
    EXPECT_EQ(poolA.table()->keptCount(), 0u);
    EXPECT_TRUE(storedTable(CandidateTableName::ZuheMoban)->sameContent(*poolA.table()));
}

TEST_F(SuperFilterStepsTest, PatternFileRunsAndTellsWhatItSkipped)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    auto t = built(s);
    const QString path = userDir + QStringLiteral("/定位.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1 2\r\n3,4\r\n567\r\n");
    f.close();

    answer({"1"}); // keep mode
    prompter.queueFile(path);
    patternFile(s, {1, 3});
    EXPECT_EQ(t->keptCount(), 20u); // 1?2 and 3?4
    EXPECT_EQ(t->fliter(*t->rowOfIdx(103)), "读取定位生克滤 定位.txt");
    EXPECT_EQ(prompter.messages(), QStringList({"定位文件中有1行的数字个数与勾选的位数（2个）不同，这些行已跳过。"}));
    EXPECT_EQ(prompter.callsOf("open")[0].extra, "Text(*.txt)");
    EXPECT_EQ(prompter.callsOf("open")[0].text, userDir);

    // No usable line, or a file that cannot be read: a message and nothing changes.
    const CandidateTable before = *t;
    answer({"0"});
    prompter.queueFile(path);
    patternFile(s, {1, 2, 3, 4});
    answer({"0"});
    prompter.queueFile(userDir + QStringLiteral("/没有.txt"));
    patternFile(s, {1});
    EXPECT_TRUE(t->sameContent(before));
    EXPECT_EQ(prompter.messages().size(), 3);
    EXPECT_TRUE(prompter.messages()[1].startsWith("定位文件“定位.txt”中没有可用的行"));
    EXPECT_TRUE(prompter.messages()[2].startsWith("无法读取定位文件“没有.txt”"));

    // A type other than 0 or 1 is refused with the range and asked again.
    prompter.clear();
    answer({"2", "abc"});
    prompter.queueInput(std::nullopt);
    patternFile(s, {1, 2});
    EXPECT_EQ(prompter.messages(), QStringList({"请输入0~1之间的数字", "请输入数字"}));
    EXPECT_TRUE(prompter.callsOf("open").empty());
    EXPECT_TRUE(t->sameContent(before));
}
