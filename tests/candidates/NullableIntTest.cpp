/*
 * Checks how optional integers behave in arithmetic, range tests, logic, text joining and list
 * membership. Tables of cases give the operands and the wanted results, and a loop runs the
 * operators over them. Emptiness passes through arithmetic and range tests, where it becomes a
 * third truth value that selects() finally turns into a plain false. List membership departs from
 * this: an empty value is simply not in the list. The last test holds the parsed ValueTest to that
 * same text rule.
 */
#include <gtest/gtest.h>

#include "candidates/NullableInt.h"
#include "candidates/ValueTest.h"

using namespace EmptyRules;

namespace {
const NullableInt E; // empty
}

TEST(NullableInt, ArithmeticWithEmptyIsEmpty)
{
    struct Case {
        NullableInt a, b;
        NullableInt sum, diff, product;
    } cases[] = {
        {3, 4, 7, -1, 12},
        {3, E, E, E, E},
        {E, 4, E, E, E},
        {E, E, E, E, E},
        {0, E, E, E, E}, // empty times zero stays empty
        {-2, 5, 3, -7, -10},
    };
    for (const Case& c : cases) {
        // Equality is not three-valued: an empty result has to equal the empty expected value for
        // these checks to pass.
        EXPECT_EQ(c.a + c.b, c.sum);
        EXPECT_EQ(c.a - c.b, c.diff);
        EXPECT_EQ(c.a * c.b, c.product);
    }
}

TEST(NullableInt, RangeTestsNeverSelectEmpty)
{
    // With the bounds crossed, 15 against 20..10 is outside, being below 20 and also above 10. An
    // empty value is neither inside nor outside, so the two tests are not each other's negation.
    struct Case {
        NullableInt v;
        double low, high;
        bool inside, outside;
    } cases[] = {
        {10, 10, 20, true, false}, // both bounds included
        {20, 10, 20, true, false},
        {9, 10, 20, false, true},
        {21, 10, 20, false, true},
        {5, 2.5, 7.5, true, false},
        {15, 20, 10, false, true}, // low above high: nothing inside
        {E, 10, 20, false, false},
        {E, 20, 10, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(selects(inRange(c.v, c.low, c.high)), c.inside) << c.v.valueOr(-999);
        EXPECT_EQ(selects(outsideRange(c.v, c.low, c.high)), c.outside) << c.v.valueOr(-999);
        // Negating an empty comparison is still empty: "not inside" never selects it.
        EXPECT_EQ(selects(operator_not(inRange(c.v, c.low, c.high))), c.v.hasValue() && !c.inside);
    }
}

TEST(NullableInt, ThreeValuedLogic)
{
    const Truth T = Truth::True, F = Truth::False, U = Truth::Empty;
    // False decides an "and" and True decides an "or", even beside Empty; otherwise Empty carries
    // through.
    struct Case {
        Truth a, b, andR, orR;
    } cases[] = {
        {T, T, T, T}, {T, F, F, T}, {F, F, F, F}, {T, U, U, T}, {F, U, F, U}, {U, U, U, U},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(operator_and(c.a, c.b), c.andR);
        EXPECT_EQ(operator_or(c.a, c.b), c.orR);
        EXPECT_EQ(operator_and(c.b, c.a), c.andR);
    }
    EXPECT_FALSE(selects(U));
}

TEST(NullableInt, JoinTreatsEmptyAsEmptyText)
{
    // One missing text counts as nothing, but two give a missing result, which differs from a
    // present text of length zero.
    struct Case {
        std::optional<QString> a, b, joined;
    } cases[] = {
        {QString("全部反选-"), std::nullopt, QString("全部反选-")},
        {std::nullopt, QString("R"), QString("R")},
        {QString("A"), QString("B"), QString("AB")},
        {QString(""), std::nullopt, QString("")},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(join(c.a, c.b), c.joined);
    EXPECT_EQ(join(QString("大小:"), text(E)), QString("大小:"));
    EXPECT_EQ(join(QString("大小:"), text(7)), QString("大小:7"));
}

TEST(NullableInt, ListMembershipIsAPlainBlankSeparatedTest)
{
    // Items match as whole text between blanks: 5 is not in "05", and "3,5" is a single item that
    // matches neither 3 nor 5.
    struct Case {
        NullableInt v;
        const char* list;
        Truth in;
    } cases[] = {
        {3, "3 12 15", Truth::True},     {12, "3 12 15", Truth::True},   {1, "3 12 15", Truth::False},
        {5, "3 12 15", Truth::False},    {5, "05", Truth::False},        {3, "3,5", Truth::False},
        {5, "3,5", Truth::False},        {5, "  5  ", Truth::True},      {-1, "-1 2", Truth::True},
        {0, "", Truth::False},           {E, "", Truth::False},          {E, " 1  2 ", Truth::False},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inList(c.v, QString::fromUtf8(c.list)), c.in) << c.list;
}

TEST(NullableInt, ConditionListTestAgreesWithTheTextRule)
{
    // The conditions parse the list once; every value must come out as the text rule says.
    const char* lists[] = {"3 12 15", "05", "3,5", "  5  ", "-1 2", "", "+5 -0 007 7", "1\t2 3", "12 1 2"};
    for (const char* l : lists) {
        const QString list = QString::fromUtf8(l);
        for (bool keep : {true, false}) {
            const ValueTest t = ValueTest::valueList(keep, list);
            for (int v = -3; v <= 20; ++v) {
                const bool in = selects(inList(v, list));
                // A kept list fails the values outside it, an excluding list those inside: with "3
                // 12 15", 4 fails the first and 3 the second.
                EXPECT_EQ(t.fails(v), keep ? !in : in) << l << " " << v;
            }
            EXPECT_EQ(t.fails(NullableInt()), keep) << l;
        }
    }
}
