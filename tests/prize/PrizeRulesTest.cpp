/*
 * Checks how a user's prize rules are read from and written to the settings store, for games with
 * a special number and for plain ones. One PrizeRules object writes and another reads back, so the
 * stored keys are what passes between them. A read fills the tables of its object in place and can
 * leave earlier values standing, which is why some tests read twice into one object and then
 * compare with a new one.
 */
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "platform/SettingsStore.h"
#include "prize/PrizeRules.h"

namespace {

const QString kUser = QStringLiteral("七星彩");

class PrizeRulesTest : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::useFreshFolders(); }
    QString app() const { return PrizeRules::settingsApp(kUser); }
};

TEST_F(PrizeRulesTest, NewUserReadsTheDefaultsOfBothKinds)
{
    PrizeRules r;
    r.readSpecial(kUser);
    // Element 0 is unused, as levels count from 1. Levels come in pairs with the same run: 1 and 2
    // both need 6, and the odd one of a pair has the match flag set.
    const int runs[] = {0, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2};
    const qint64 money[] = {0, 5000000, 50000, 5000, 5000, 500, 500, 50, 50, 5, 5};
    const char* names[] = {"", "特等", "1等", "2等", "3等", "4等", "5等", "6等", "7等", "8等", "9等"};
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r.rule[k][0], runs[k]);
        EXPECT_EQ(r.rule[k][1], k % 2);
        EXPECT_EQ(r.money[k], money[k]);
        EXPECT_EQ(r.name[k], QString::fromUtf8(names[k]));
    }

    r.readPlain(kUser);
    const qint64 plainMoney[] = {0, 5000000, 50000, 5000, 300, 20, 5};
    const char* plainNames[] = {"", "特等奖", "1等奖", "2等奖", "3等奖", "4等奖", "5等奖"};
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r.ruleSL[k], 8 - k);
        EXPECT_EQ(r.moneySL[k], plainMoney[k]);
        EXPECT_EQ(r.name[k], QString::fromUtf8(plainNames[k]));
    }
    // The names a special read left in 7..10 must not survive a plain read.
    for (int k = 7; k <= 10; ++k)
        EXPECT_TRUE(r.name[k].isEmpty()) << k;

    r.readGroupSelection(kUser);
    EXPECT_FALSE(r.groupSelection);
}

TEST_F(PrizeRulesTest, AmountsOfLevelsOneToSixAreSharedByBothKinds)
{
    PrizeRules writer;
    writer.setPlainMoney(kUser, 4, 800);
    EXPECT_EQ(SettingsStore::get(app(), QStringLiteral("prize4"), QStringLiteral("Money")), QStringLiteral("800"));

    PrizeRules r;
    r.readSpecial(kUser);
    EXPECT_EQ(r.money[4], 800);
    EXPECT_EQ(r.money[5], 500); // untouched levels keep the special defaults
}

TEST_F(PrizeRulesTest, StoredTextThatDoesNotConvertKeepsTheEarlierValue)
{
    PrizeRules r;
    r.readSpecial(kUser); // level 3 amount 5000 from the default
    SettingsStore::save(app(), QStringLiteral("prize3"), QStringLiteral("Money"), QStringLiteral("00_5___"));
    SettingsStore::save(app(), QStringLiteral("prize3"), QStringLiteral("0"), QStringLiteral("x"));
    SettingsStore::save(app(), QStringLiteral("prize2"), QStringLiteral("Money"), QStringLiteral("0000800"));
    // Read again into the same object: level 3 keeps its amount 5000 and its run 5, while 0000800
    // converts in spite of its leading zeros and replaces 50000 by 800.
    r.readSpecial(kUser);
    EXPECT_EQ(r.money[3], 5000);
    EXPECT_EQ(r.rule[3][0], 5);
    EXPECT_EQ(r.money[2], 800);

    // In a fresh run (a new table) the element stays 0.
    PrizeRules fresh;
    // The default stands in only for a missing key. Here the key exists, so its unusable text
    // leaves the new object's 0.
    fresh.readSpecial(kUser);
    EXPECT_EQ(fresh.money[3], 0);
    EXPECT_EQ(fresh.rule[3][0], 0);
}

TEST_F(PrizeRulesTest, WritersStoreTheKeysTheReadersRead)
{
    PrizeRules w;
    w.setSpecialRun(kUser, 2, 3);
    w.setSpecialMatch(kUser, 2, true);
    w.setSpecialName(kUser, 3, QString()); // "无奖"
    w.setPlainRun(kUser, 1, 3);
    w.setPlainName(kUser, 6, QString());
    w.setGroupSelection(kUser, true);
    EXPECT_EQ(SettingsStore::get(app(), QStringLiteral("OVDX"), QStringLiteral("Rnak1")), QStringLiteral("3"));
    EXPECT_EQ(SettingsStore::get(app(), QStringLiteral("OVDX"), QStringLiteral("Zhuxuan")), QStringLiteral("True"));
    EXPECT_EQ(SettingsStore::get(app(), QStringLiteral("prize2"), QStringLiteral("1")), QStringLiteral("1"));

    PrizeRules r;
    r.readSpecial(kUser);
    EXPECT_EQ(r.rule[2][0], 3);
    EXPECT_EQ(r.rule[2][1], 1);
    // A name stored empty differs from one not stored: level 3 has no name, while the untouched
    // level 4 keeps its default.
    EXPECT_TRUE(r.name[3].isEmpty());
    EXPECT_EQ(r.name[4], QStringLiteral("3等"));
    r.readPlain(kUser);
    EXPECT_EQ(r.ruleSL[1], 3);
    EXPECT_TRUE(r.name[6].isEmpty());
    r.readGroupSelection(kUser);
    EXPECT_TRUE(r.groupSelection);
}

} // namespace
