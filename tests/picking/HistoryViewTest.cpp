#include <gtest/gtest.h>

#include "TestEnv.h"
#include "history/HistoryStore.h"
#include "picking/PickHistory.h"
#include "picking/PickModel.h"
#include "picking/Pickers.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Templates.h"

// The pickers read the real history store through HistoryView.
TEST(HistoryView, PickersReadTheHistoryStore)
{
    ScriptedPrompter prompter;
    Prompter::install(&prompter);
    const QString file = TestEnv::useFreshFolders() + QStringLiteral("/h.mdb");
    ASSERT_TRUE(Database::create(file, Templates::historySchema()));
    ASSERT_EQ(Database::open(file, QStringLiteral("hist")), Database::OpenStatus::Ok);
    {
        GameRules rules;
        rules.positionCount = 3;
        HistoryStore store;
        ASSERT_TRUE(store.load(Database::get(QStringLiteral("hist")), rules));
        // Position 1: 4, 4, 6, 4; the latest draw is 4 2 9.
        const std::vector<DrawDigits> draws = {{2024001, 4, 1, 1}, {2024002, 4, 1, 1},
                                               {2024003, 6, 1, 1}, {2024004, 4, 2, 9}};
        ASSERT_EQ(store.appendDraws(draws), HistoryStore::AppendResult::Appended);

        const HistoryView<HistoryStore> view(store);
        EXPECT_EQ(view.drawCount(), 4);
        EXPECT_EQ(view.period(4), 2024004);
        EXPECT_EQ(Pickers::frequencyOrder(view, 1, true, PeriodChoice{}).mid(0, 2), (QVector<int>{4, 6}));
        PeriodChoice range{PeriodChoice::PeriodRange, 2024003, 2024003, 0};
        EXPECT_EQ(Pickers::frequencyOrder(view, 1, true, range).front(), 6);

        PickModel m;
        m.setRules(rules);
        Pickers::pickByOmission(m, view, false, 0, {});
        EXPECT_EQ(m.picks(1), QVector<int>{4});
        EXPECT_EQ(m.picks(2), QVector<int>{2});
        EXPECT_EQ(m.picks(3), QVector<int>{9});
    }
    Database::close(QStringLiteral("hist"));
    Prompter::install(nullptr);
}
