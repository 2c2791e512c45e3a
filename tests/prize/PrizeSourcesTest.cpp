/*
 * Runs a prize check on a candidate table read through CandidateTableRows, and asks an empty
 * history for its latest draw.
 */
#include <gtest/gtest.h>

#include "PrizeTestData.h"
#include "TestEnv.h"
#include "prize/PrizeSources.h"

namespace {

const QString kUser = QStringLiteral("u");

TEST(PrizeSources, ChecksATableOfTheCandidateEngine)
{
    TestEnv::useFreshFolders();
    CandidateTable table(5);
    for (const char* digits : {"12345", "12340", "99999"}) {
        RowDigits d;
        for (int p = 0; p < 5; ++p)
            d.d[size_t(p)] = uint8_t(digits[p] - '0');
        table.appendRow(d);
    }
    table.setUnslt(1, true);
    table.setFliter(1, table.dict().intern(QStringLiteral("手工删除")));
    const CandidateTableRows rows(table);
    PrizeRules rules;
    rules.readSpecial(kUser);
    const PrizeCheckResult r = PrizeCheck::check(rows, drawOf("12345", 1), game(5, true), rules);
    EXPECT_EQ(r.keptRows, (std::vector<std::uint32_t>{0, 2}));
    // Rows 0 and 1 differ only in the last digit, which parts level 5 from level 6. Row 1 gets its
    // level although it was removed; only keptRows leaves it out.
    EXPECT_EQ(r.level[0], 5);
    EXPECT_EQ(r.level[1], 6);
    EXPECT_EQ(rows.reason(1), QStringLiteral("手工删除"));
    EXPECT_EQ(rows.digit(0, 6), -1); // a column the table lacks is empty

    HistoryStore empty;
    EXPECT_FALSE(latestDrawOf(empty).has_value());
}

} // namespace
