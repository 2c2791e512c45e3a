#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "SuperTestUtil.h"
#include "filter/super/SuperFilters.h"

using namespace SuperFilters;
using SuperTest::keptRows;
using SuperTest::removeEarlier;
using SuperTest::tableOf;

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

GroupInput groups(std::vector<int> entries, int g, bool orderFree, int positions = 3, std::vector<int> dan = {},
                  QString danCount = {})
{
    GroupInput in;
    in.entries = std::move(entries);
    in.groupSize = g;
    in.orderFree = orderFree;
    in.positions = positions;
    in.danDigits = std::move(dan);
    in.danCountText = danCount;
    return in;
}

SetInput set(SetKind kind, std::vector<int> entries, bool orderFree, int positions = 3)
{
    SetInput in;
    in.kind = kind;
    in.entries = std::move(entries);
    in.orderFree = orderFree;
    in.positions = positions;
    return in;
}
} // namespace

TEST(GroupFilters, KeepGroupsWorkedExamples)
{
    // Order-free 3, 1, 5 in groups of two: the groups 1-3, 1-5 and 3-5.
    CandidateTable t = tableOf({{5, 3, 7}, {3, 3, 1}, {1, 2, 4}, {3, 5, 1}});
    removeEarlier(t, 3); // 3 5 1 holds a group but was removed before
    const GroupOutcome out = keepGroups(t, groups({3, 1, 5}, 2, true));
    ASSERT_TRUE(out.ran);
    EXPECT_EQ(keptRows(t, 3), QStringList({"537", "331"}));
    EXPECT_EQ(t.fliter(0), QString());
    EXPECT_FALSE(t.dict().isEmptyValue(t.fliterId(0))); // the empty text, not no value
    EXPECT_EQ(t.fliter(2), u("保留号分组过滤 3 1 52个一组"));
    EXPECT_EQ(t.fliter(3), u("更早的过滤"));
    EXPECT_EQ(out.entries, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(out.lastPattern, QStringLiteral("*3*5*"));
    EXPECT_EQ(out.removed, 1u);
    EXPECT_TRUE(t.preunslt(3));
    EXPECT_FALSE(t.preunslt(2));

    // Ordered 5, 1: the one group asks for a 5 before a 1.
    CandidateTable o = tableOf({{5, 0, 1}, {1, 0, 5}});
    const GroupOutcome ordered = keepGroups(o, groups({5, 1}, 2, false));
    EXPECT_EQ(keptRows(o, 3), QStringList({"501"}));
    EXPECT_EQ(ordered.entries, (std::vector<int>{5, 1})); // not sorted

    // 胆 digit 7: a candidate holding a group but no 7 is removed with the 胆 reason.
    CandidateTable d = tableOf({{5, 3, 7}, {5, 3, 1}, {1, 2, 4}});
    keepGroups(d, groups({3, 1, 5}, 2, true, 3, {7}, QStringLiteral("1")));
    EXPECT_EQ(keptRows(d, 3), QStringList({"537"}));
    EXPECT_EQ(d.fliter(1), u("保留号分组过滤*3*5*  1胆"));
    EXPECT_EQ(d.fliter(2), u("保留号分组过滤 3 1 52个一组"));

    // No group can be formed (a group size above 7, or above the count): every kept row goes.
    CandidateTable all = tableOf({{1, 2, 3}, {4, 5, 6}});
    keepGroups(all, groups({1, 2, 3, 4, 5, 6, 7, 8}, 8, true));
    EXPECT_TRUE(keptRows(all, 3).isEmpty());
}

TEST(GroupFilters, ConflictGroupsWorkedExamples)
{
    struct Case {
        const char* what;
        std::vector<int> entries;
        int g;
        bool orderFree;
        std::vector<int> dan;
        QStringList kept;
    };
    const std::vector<Case> cases = {
        {"ordered: a 5 before a 1", {5, 1}, 2, false, {}, {"105", "234", "130", "137", "330", "312"}},
        {"order-free: both orders", {5, 1}, 2, true, {}, {"234", "130", "137", "330", "312"}},
        {"group size 1: any entered digit", {5, 1}, 1, false, {}, {"234", "330"}},
        {"a digit twice in a group needs two of them", {3, 3}, 2, true, {}, {"501", "105", "234", "130", "137", "312"}},
        {"ordered with 胆 7: only rows with a 7 stay removed", {1, 3, 5}, 2, false, {7},
         {"501", "105", "234", "130", "330", "312"}},
        {"group size above 7 forms no group", {1, 2, 3, 4, 5, 6, 7, 8}, 8, true, {}, {"501", "105", "234", "130", "137", "330", "312"}},
        {"a number outside 0 to 9 is its digits side by side in the sorted key", {12}, 1, true, {}, {"501", "105", "234", "130", "137", "330"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CandidateTable t = tableOf({{5, 0, 1}, {1, 0, 5}, {2, 3, 4}, {1, 3, 0}, {1, 3, 7}, {3, 3, 0}, {3, 1, 2}});
        const GroupOutcome out = conflictGroups(t, groups(c.entries, c.g, c.orderFree, 3, c.dan, QString::number(c.dan.size())));
        ASSERT_TRUE(out.ran);
        EXPECT_EQ(keptRows(t, 3), c.kept);
    }

    // Reasons: the removed rows carry the group reason, a row given back for a
    // missing 胆 digit carries one blank; the snapshot allows the undo.
    CandidateTable t = tableOf({{1, 3, 0}, {1, 3, 7}, {2, 4, 6}});
    removeEarlier(t, 2);
    conflictGroups(t, groups({1, 3, 5}, 2, false, 3, {7}, QStringLiteral("1")));
    EXPECT_EQ(t.fliter(0), QStringLiteral(" "));
    EXPECT_TRUE(t.kept(0));
    EXPECT_EQ(t.fliter(1), u("相克号分组过滤 1 3 52个一组"));
    EXPECT_FALSE(t.kept(1));
    EXPECT_EQ(t.fliter(2), u("更早的过滤"));
    t.undoLast();
    EXPECT_EQ(keptRows(t, 3), QStringList({"130", "137"}));
}

TEST(GroupFilters, ATableWithoutTheGamesDigitColumnsIsLeftAlone)
{
    CandidateTable t = tableOf({{1, 2, 3}, {4, 5, 6}}, 3);
    removeEarlier(t, 1);
    const GroupOutcome out = keepGroups(t, groups({1, 2}, 1, true, 5));
    EXPECT_FALSE(out.ran);
    EXPECT_EQ(out.why, u("该组号表没有第4位号码，无法使用此过滤。"));
    EXPECT_EQ(keptRows(t, 3), QStringList({"123"}));
    EXPECT_FALSE(t.preunslt(1)); // no undo copy either
    EXPECT_FALSE(conflictGroups(t, groups({1, 2}, 1, true, 8)).ran);
}

TEST(DigitSetFilters, WorkedExamples)
{
    struct Case {
        const char* what;
        SetKind kind;
        std::vector<int> entries;
        bool orderFree;
        QStringList kept;
    };
    const auto C = SetKind::Conflict, G = SetKind::Generation, K = SetKind::Keep;
    // The candidates 2 1 5, 1 5 2, 3 4 5, 3 3 1, 3 1 2, 1 3 2.
    const std::vector<Case> cases = {
        {"ordered conflict 1 2", C, {1, 2}, false, {"215", "345", "331"}},
        {"ordered keep 1 2", K, {1, 2}, false, {"152", "312", "132"}},
        {"ordered generation 1 2", G, {1, 2}, false, {"152", "345", "312", "132"}},
        {"order-free conflict 1 2", C, {1, 2}, true, {"345", "331"}},
        {"order-free keep 3 3", K, {3, 3}, true, {"331"}},
        {"order-free conflict 3 3", C, {3, 3}, true, {"215", "152", "345", "312", "132"}},
        {"order-free generation 3 3", G, {3, 3}, true, {"215", "152", "331"}},
        {"ordered 12 is a 1 right before a 2", C, {12}, false, {"215", "152", "345", "331", "132"}},
        {"order-free 12 stands for a 1 and a 2", C, {12}, true, {"345", "331"}},
        {"one entry: generation removes nothing", G, {5}, false, {"215", "152", "345", "331", "312", "132"}},
        {"a negative entry is never held (conflict)", C, {-1}, true, {"215", "152", "345", "331", "312", "132"}},
        {"a negative entry is never held (keep)", K, {3, -1}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CandidateTable t = tableOf({{2, 1, 5}, {1, 5, 2}, {3, 4, 5}, {3, 3, 1}, {3, 1, 2}, {1, 3, 2}});
        const SetOutcome out = digitSet(t, set(c.kind, c.entries, c.orderFree));
        ASSERT_TRUE(out.ran);
        EXPECT_EQ(keptRows(t, 3), c.kept);
    }

    // Order-free entries are sorted, and the reason shows them so.
    CandidateTable t = tableOf({{2, 7, 0}, {1, 1, 1}});
    const SetOutcome out = digitSet(t, set(SetKind::Conflict, {7, 2}, true));
    EXPECT_EQ(out.entries, (std::vector<int>{2, 7}));
    EXPECT_EQ(out.pattern, QStringLiteral("*2**7*"));
    EXPECT_EQ(t.fliter(0), u("相克号过滤*2**7*"));
    EXPECT_EQ(setCaption(SetKind::Generation), u("相生号过滤"));
    // Ordered entries keep their order; the pattern writes a long number digit by digit.
    const SetOutcome ordered = digitSet(t, set(SetKind::Keep, {7, 305}, false));
    EXPECT_EQ(ordered.pattern, QStringLiteral("*7**3 0 5*"));
    EXPECT_FALSE(digitSet(t, set(SetKind::Keep, {1, 2, 3, 4, 5, 6, 7, 8}, true, 7)).ran);
}

TEST(DigitSetFilters, RowsWithoutASortedKeyAreNeverSelected)
{
    // An empty digit gives no sorted-digit key: no order-free statement selects
    // the row, the keep filter's negated one included.
    CandidateTable t = tableOf({{1, -1, 3}, {4, 5, 6}});
    digitSet(t, set(SetKind::Keep, {1}, true));
    EXPECT_EQ(keptRows(t, 3), QStringList({"1_3"}));
    // In position order an empty digit leaves an empty place, which is still a key.
    CandidateTable o = tableOf({{1, -1, 3}, {4, 5, 6}});
    digitSet(o, set(SetKind::Keep, {1}, false));
    EXPECT_EQ(keptRows(o, 3), QStringList({"1_3"}));
    digitSet(o, set(SetKind::Keep, {9}, false));
    EXPECT_TRUE(keptRows(o, 3).isEmpty());
}

TEST(RepeatedDigitFilter, WorkedExamples)
{
    struct Case {
        const char* what;
        int repeat;
        std::vector<int> digits;
        std::vector<std::vector<int>> rows;
        QStringList kept;
    };
    const std::vector<Case> cases = {
        {"two 3s", 2, {3}, {{3, 3, 5}, {3, 3, 3}, {3, 5, 1}}, {"351"}},
        {"two of each of 3 and 5", 2, {3, 5}, {{3, 5, 3, 5}, {3, 3, 1, 2}}, {"3312"}},
        {"once each of 3 and 5", 1, {3, 5}, {{3, 5, 1}, {3, 1, 1}, {5, 0, 0}}, {"311", "500"}},
        {"a digit given twice counts once", 1, {3, 3}, {{3, 1, 2}, {4, 5, 6}}, {"456"}},
        {"empty columns add nothing", 2, {0}, {{1, 2, 3}, {1, 0, 0}}, {"123"}},
        {"more repeats than positions", 4, {3}, {{3, 3, 3}}, {"333"}},
        {"a negative digit matches nothing", 1, {-1}, {{1, 2, 3}}, {"123"}},
        {"12 is searched as a text", 1, {12}, {{3, 1, 2}, {1, 3, 2}}, {"132"}},
        {"only nine digits take part", 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 7}, {{1, 2, 3}}, {}},
        {"no digit: everything goes", 2, {}, {{1, 2, 3}, {4, 5, 6}}, {}},
        {"repeat count 0: everything goes", 0, {3}, {{1, 2, 3}, {4, 5, 6}}, {}},
        {"a row without any digit has no key and goes", 2, {3}, {{-1, -1, -1}, {4, 5, 6}}, {"456"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CandidateTable t = tableOf(c.rows);
        RepeatInput in;
        in.repeatCount = c.repeat;
        in.digits = c.digits;
        const int positions = int(c.rows.front().size());
        repeatedDigits(t, in);
        EXPECT_EQ(keptRows(t, positions), c.kept);
    }

    // Earlier removals stay; the undo brings back exactly this filter's rows.
    CandidateTable t = tableOf({{3, 3, 5}, {3, 3, 1}, {3, 5, 1}});
    removeEarlier(t, 2);
    RepeatInput in;
    in.repeatCount = 2;
    in.digits = {3};
    const Outcome out = repeatedDigits(t, in);
    EXPECT_EQ(out.removed, 2u);
    EXPECT_EQ(t.fliter(0), u("多重号重号滤 3 2重"));
    EXPECT_EQ(t.fliter(2), u("更早的过滤"));
    t.undoLast();
    EXPECT_EQ(keptRows(t, 3), QStringList({"335", "331"}));
}

namespace {
PositionPatterns patterns(int positions, std::vector<int> ticked, std::initializer_list<std::vector<int>> lines)
{
    PositionPatterns p(positions, std::move(ticked));
    for (const auto& l : lines)
        p.addLine(l);
    return p;
}
} // namespace

TEST(PatternFileFilter, RemoveAndKeepModes)
{
    // Five positions, positions 1, 3 and 4 ticked; the line 2 7 9 is 2?79?.
    const PositionPatterns p = patterns(5, {1, 3, 4}, {{2, 7, 9}, {2, 7}, {2, 7, 9}});
    EXPECT_EQ(p.usedLines, 2u);
    EXPECT_EQ(p.skippedLines, 1u);
    const QString reason = u("读取定位生克滤 a.txt");

    CandidateTable removeMode = tableOf({{2, 1, 7, 9, 8}, {3, 1, 7, 9, 8}, {2, 0, 7, 9, 0}, {2, 2, 7, 9, 2}});
    removeEarlier(removeMode, 3);
    const Outcome out = positionPatterns(removeMode, p, false, reason);
    EXPECT_EQ(out.removed, 2u);
    EXPECT_EQ(keptRows(removeMode, 5), QStringList({"31798"}));
    EXPECT_EQ(removeMode.fliter(0), reason);
    EXPECT_EQ(removeMode.fliter(3), u("更早的过滤"));
    EXPECT_TRUE(removeMode.preunslt(3)); // the undo copy is taken in both modes
    EXPECT_FALSE(removeMode.preunslt(0));

    CandidateTable keepMode = tableOf({{2, 1, 7, 9, 8}, {3, 1, 7, 9, 8}, {2, 0, 7, 9, 0}, {2, 2, 7, 9, 2}});
    removeEarlier(keepMode, 3);
    positionPatterns(keepMode, p, true, reason);
    EXPECT_EQ(keptRows(keepMode, 5), QStringList({"21798", "20790"}));
    EXPECT_EQ(keepMode.fliter(0), reason); // the kept ones carry the reason too
    EXPECT_EQ(keepMode.fliter(1), reason);
    EXPECT_EQ(keepMode.fliter(3), u("更早的过滤"));
}

TEST(PatternFileFilter, EdgesOfTheLines)
{
    // No position ticked: only lines without digits are used, and they match every candidate.
    const PositionPatterns none = patterns(3, {}, {{1, 2}, {}});
    EXPECT_EQ(none.usedLines, 1u);
    CandidateTable t = tableOf({{1, 2, 3}, {4, 5, 6}});
    positionPatterns(t, none, false, u("读取定位生克滤"));
    EXPECT_TRUE(keptRows(t, 3).isEmpty());

    // No usable line: nothing changes, not even the undo copy.
    const PositionPatterns unusable = patterns(3, {1, 2, 3}, {{1, 2}});
    CandidateTable u2 = tableOf({{1, 2, 3}});
    u2.setPreunslt(0, true);
    positionPatterns(u2, unusable, true, u("读取定位生克滤"));
    EXPECT_EQ(keptRows(u2, 3), QStringList({"123"}));
    EXPECT_TRUE(u2.preunslt(0));

    // Every position ticked: a line names exactly one candidate; a row with an
    // empty digit has a shorter key and never matches, a digit beyond the game's
    // positions makes the key longer.
    const PositionPatterns all = patterns(3, {1, 2, 3}, {{1, 2, 3}, {1, 2, 0}});
    CandidateTable rows = tableOf({{1, 2, 3}, {1, 2, -1}, {1, 2, 0, 5}, {1, 2, 4}});
    positionPatterns(rows, all, false, u("读取定位生克滤"));
    EXPECT_EQ(keptRows(rows, 3), QStringList({"12_", "120", "124"}));
}

TEST(PatternFileFilter, ReadsDigitsOfEveryLineEnding)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 279 written three ways, a line with too many digits, a line of text, a blank
    // line, then CR alone, LF alone, and a last line without an end.
    f.write("279\r\n2 7 9\r\n2,7,9\r\n1234\r\nabc\r\n\r\n135\r468\n0\xef\xbc\x91" "2 3");
    f.close();
    QString error;
    const std::optional<PositionPatterns> p = readPatternFile(path, 5, {1, 3, 4}, &error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->usedLines, 6u);   // 279 three times, 135, 468, 023 (full-width digits are not digits)
    EXPECT_EQ(p->skippedLines, 2u); // 1234 and abc; the blank line is no pattern
    EXPECT_TRUE(p->tuples[279]);
    EXPECT_TRUE(p->tuples[135]);
    EXPECT_TRUE(p->tuples[468]);
    EXPECT_TRUE(p->tuples[23]);

    const std::optional<PositionPatterns> blanks = readPatternFile(path, 5, {}, &error);
    ASSERT_TRUE(blanks);
    EXPECT_EQ(blanks->usedLines, 2u); // abc and the blank line hold no digit

    EXPECT_FALSE(readPatternFile(dir.filePath(QStringLiteral("missing.txt")), 5, {1}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PoolExclusion, WorkedExamples)
{
    CandidateTable pool = tableOf({{1, 2, 3, 4, 5, 6, 7}, {4, 5, 6}, {9, 9, 9}});
    removeEarlier(pool, 2); // removed in the pool window, still counts
    CandidateTable t = tableOf({{1, 2, 3}, {4, 5, 6}, {9, 9, 9}, {4, 5, 7}, {1, 2, 4}});
    removeEarlier(t, 1);
    Outcome out = poolExclusion(t, pool, 3);
    ASSERT_TRUE(out.ran);
    EXPECT_EQ(out.removed, 2u);
    EXPECT_EQ(keptRows(t, 3), QStringList({"457", "124"}));
    EXPECT_EQ(t.fliter(0), u("组合模版同号滤"));
    EXPECT_EQ(t.fliter(1), u("更早的过滤"));
    EXPECT_TRUE(t.preunslt(1));
    EXPECT_FALSE(t.preunslt(0));
    out = poolExclusion(t, pool, 3); // a second run removes nothing more
    EXPECT_EQ(out.removed, 0u);

    // An empty pool removes nothing; pool A filtered against itself loses every row.
    CandidateTable same = tableOf({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(poolExclusion(same, CandidateTable(), 3).removed, 0u);
    EXPECT_EQ(poolExclusion(same, same, 3).removed, 2u);
    EXPECT_TRUE(keptRows(same, 3).isEmpty());

    // Keys follow the joining of texts: an empty digit adds nothing, and a key
    // of nothing but empty digits matches nothing.
    CandidateTable odd = tableOf({{1, 2, 3}, {-1, -1, -1}, {1, -1, 5}});
    const CandidateTable oddPool = tableOf({{1, 2, 3}, {-1, -1, -1}, {-1, 1, 5}});
    poolExclusion(odd, oddPool, 3);
    EXPECT_EQ(keptRows(odd, 3), QStringList({"___"}));

    CandidateTable narrow = tableOf({{1, 2, 3}}, 3);
    EXPECT_FALSE(poolExclusion(narrow, pool, 5).ran);
}
