#include "HistoryFixture.h"

#include <QSqlQuery>

using Store = HistoryFixture;

TEST_F(Store, EmptyDatabaseLoadsWithOmissionCountsOfOne)
{
    HistoryStore s;
    QString notice = QStringLiteral("x");
    ASSERT_TRUE(s.load(hist(), rules, &notice));
    EXPECT_TRUE(s.isLoaded());
    EXPECT_TRUE(notice.isEmpty());
    EXPECT_EQ(s.drawCount(), 0);
    EXPECT_EQ(s.omission(0, 1), 1);
    EXPECT_EQ(s.omission(9, 7), 1);
    EXPECT_EQ(s.probability(1, 0), 0.0);
    EXPECT_EQ(s.nextPeriod(), 1);
}

TEST_F(Store, AppendIntoEmptyHistoryStoresEveryTableAndReloadsTheSame)
{
    HistoryStore s;
    loadStore(s);
    const std::vector<DrawDigits> draws = {draw(2004001, {1, 2, 3, 4, 5, 6, 7}),
                                           draw(2004002, {1, 2, 4, 4, 0, 0, 9}),
                                           draw(0, {5, 5, 5, 5, 5, 5, 5})};
    int appended = 0;
    ASSERT_EQ(s.appendDraws(draws, &appended), HistoryStore::AppendResult::Appended);
    EXPECT_EQ(appended, 3);
    EXPECT_EQ(s.drawCount(), 3);
    EXPECT_EQ(s.stat(1, QStringLiteral("Equlnum")), 0);
    EXPECT_EQ(s.stat(2, QStringLiteral("Equlnum")), 3);
    EXPECT_EQ(s.frequency(1, 1), 2);
    EXPECT_DOUBLE_EQ(s.probability(1, 1), 200.0 / 3);
    // Counts start at 1 in an empty history: the first draw's omission sum is n.
    EXPECT_EQ(s.stat(1, QStringLiteral("ZnumY")), 7);
    EXPECT_EQ(s.omission(5, 1), 0);
    EXPECT_EQ(s.omission(1, 1), 1);
    expectAgreement(s);

    // A period of 0 is stored as the row number in fig and as 0 in Ylqs.
    QSqlQuery q(hist());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT fig0 FROM fig WHERE idx=3")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT qihao FROM Ylqs ORDER BY rowid DESC LIMIT 1")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_TRUE(prompter.messages().isEmpty());
}
