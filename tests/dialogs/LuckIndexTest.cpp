/*
 * Checks the calculations behind the luck and tips windows without opening a window. Two dates and
 * a set of weights go into compute, which derives the days lived, three cycle values, a weighted
 * fortune, an index and a rating word. The other tests cover the rating bands, the accepted date
 * forms, the wrapping cursor over the tips and the version text. Nothing is shared between the
 * tests, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "dialogs/Instructions.h"
#include "dialogs/LuckIndex.h"
#include "dialogs/VersionText.h"

namespace {

TEST(LuckIndex, ChosenDayOnTheBirthDateGivesTheMiddleForEveryType)
{
    for (int type = 1; type <= 4; ++type) {
        const auto c = LuckIndex::compute(QDate(1980, 5, 5), QDate(1980, 5, 5), LuckIndex::weightsOf(type));
        ASSERT_TRUE(c) << type;
        // With zero days lived each cycle stands at its middle, 50. The fortune is 200 for all
        // four types, so their weights must each add up to 4; the index is then (400 - 200) * 1000
        // = 200000.
        EXPECT_EQ(c->daysLived, 0);
        EXPECT_EQ(c->value28[0], 50);
        EXPECT_FLOAT_EQ(c->value23[0], 50.0f);
        EXPECT_FLOAT_EQ(c->value33[0], 50.0f);
        EXPECT_EQ(c->fortune[0], 200.0f) << type;
        EXPECT_EQ(c->index, 200000) << type;
        EXPECT_EQ(c->rating, QStringLiteral("一般")) << type;
    }
}

TEST(LuckIndex, WorkedExampleOf1970And2000)
{
    struct Case {
        int type;
        float fortune;
        const char* rating;
    };
    // The expected numbers agree with 50 - 50 * sin(2 * pi * rest / length): 18/23 gives 98.954
    // and 2/33 gives 31.417. The 28-day value is a whole number, 10.9 becoming 11.
    const float v28 = 11, v23 = 98.95421f, v33 = 31.41688f;
    const Case cases[] = {
        {1, v28 + 2 * v23 + v33, "较低"},
        {2, v28 + v23 + 2 * v33, "一般"},
        {3, 2 * v28 + v23 + v33, "较高"},
        {4, 4.0f / 3.0f * (v28 + v23 + v33), "一般"},
    };
    for (const Case& k : cases) {
        const auto c = LuckIndex::compute(QDate(1970, 1, 1), QDate(2000, 11, 27), LuckIndex::weightsOf(k.type));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->daysLived, 11288);
        EXPECT_EQ(c->rest23, 18);
        EXPECT_EQ(c->rest28, 4);
        EXPECT_EQ(c->rest33, 2);
        EXPECT_EQ(c->value28[0], 11);
        EXPECT_NEAR(c->value23[0], v23, 1e-4);
        EXPECT_NEAR(c->value33[0], v33, 1e-4);
        EXPECT_NEAR(c->fortune[0], k.fortune, 1e-3) << k.type;
        // Worked out from the computed fortune instead of the constants above, so a tiny float
        // difference cannot tip the floor to a neighbouring number.
        EXPECT_EQ(c->index, int(std::floor((400.0 - double(c->fortune[0])) * 1000.0)));
        EXPECT_EQ(c->rating, QString::fromUtf8(k.rating)) << k.type;
    }
    EXPECT_EQ(LuckIndex::compute(QDate(1970, 1, 1), QDate(2000, 11, 27), LuckIndex::weightsOf(1))->index, 159674);
}

TEST(LuckIndex, NoTypeChosenGivesTheTopIndexAndABirthAfterTheDayGivesNothing)
{
    // Type 0 has weights of zero, which makes the fortune 0 and the index 400000, the top rating.
    const auto c = LuckIndex::compute(QDate(1970, 1, 1), QDate(2026, 12, 17), LuckIndex::weightsOf(0));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->index, 400000);
    EXPECT_EQ(c->rating, QStringLiteral("千载难逢"));
    EXPECT_FALSE(LuckIndex::compute(QDate(2000, 1, 2), QDate(2000, 1, 1), LuckIndex::weightsOf(1)));
}

TEST(LuckIndex, RatingBands)
{
    // Bands are 80 wide and include their lower end, so 79.99 and 80 get different words. A value
    // below 0 gets the top word, not the lowest.
    const std::pair<float, const char*> cases[] = {{0, "很低"},   {79.99f, "很低"}, {80, "较低"},  {159.9f, "较低"},
                                                   {160, "一般"}, {240, "较高"},    {320, "很好"}, {399.9f, "很好"},
                                                   {400, "千载难逢"}, {-0.5f, "千载难逢"}};
    for (const auto& [x, word] : cases)
        EXPECT_EQ(LuckIndex::ratingOf(x), QString::fromUtf8(word)) << x;
}

TEST(LuckIndex, DateForms)
{
    // Dash, slash and dot all separate, and surrounding blanks are ignored. Two-digit years fall
    // in different centuries: 05 is 2005, 70 is 1970.
    const std::pair<const char*, QDate> good[] = {
        {"2000-11-27", QDate(2000, 11, 27)}, {"2000/1/5", QDate(2000, 1, 5)}, {" 1999.12.31 ", QDate(1999, 12, 31)},
        {"05-3-9", QDate(2005, 3, 9)},       {"70-1-1", QDate(1970, 1, 1)},
    };
    for (const auto& [text, date] : good)
        EXPECT_EQ(LuckIndex::parseDate(QString::fromLatin1(text)), date) << text;
    // 2001-02-29 fails because 2001 is no leap year; the last two have too few parts and a
    // five-digit year.
    for (const char* bad : {"", "2000-13-01", "2001-02-29", "yesterday", "2000-1", "12345-1-1"})
        EXPECT_FALSE(LuckIndex::parseDate(QString::fromLatin1(bad))) << bad;
}

TEST(Instructions, CursorWrapsAtBothEnds)
{
    // The empty middle entry must count as a tip, which is why "3-2:" below has nothing after its
    // colon.
    Instructions::Cursor three({QStringLiteral("a"), QString(), QStringLiteral("c")});
    EXPECT_EQ(three.positionText(), QStringLiteral("3-1"));
    EXPECT_EQ(three.current(), QStringLiteral("a"));
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        three.next();
        seen << three.positionText() + QLatin1Char(':') + three.current();
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("3-2:"), QStringLiteral("3-3:c"), QStringLiteral("3-1:a")}));
    three.previous();
    EXPECT_EQ(three.positionText(), QStringLiteral("3-3"));

    // An empty cursor has to move without failing: its position swings between 1 and 0 while the
    // count stays 0.
    Instructions::Cursor none;
    EXPECT_EQ(none.positionText(), QStringLiteral("0-1"));
    none.previous();
    EXPECT_EQ(none.positionText(), QStringLiteral("0-0"));
    none.next();
    EXPECT_EQ(none.positionText(), QStringLiteral("0-1"));
}

TEST(VersionText, ThreeNumbers)
{
    EXPECT_EQ(versionText(QStringLiteral("3.5.12")), QStringLiteral("版本 3.5.12"));
    // Missing parts are filled with zeros, so an empty version becomes 0.0.0.
    EXPECT_EQ(versionText(QStringLiteral("0.1")), QStringLiteral("版本 0.1.0"));
    EXPECT_EQ(versionText(QString()), QStringLiteral("版本 0.0.0"));
}

} // namespace
