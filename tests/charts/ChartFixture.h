/*
 * Puts a chart test on a database of its own: the history template is copied to a fresh folder and
 * opened, and the store is loaded from it under the current rules. Tests then feed draws through
 * the store and read them back through it. Index 0 of a draw is its period, and the digits follow
 * from index 1.
 */
#pragma once

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include <QDir>
#include <QFile>
#include <QString>

#include "TestEnv.h"
#include "charts/DigitTables.h"
#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Templates.h"

// A user's main database made from the template in a fresh data folder, a store
// on it and a scripted prompter. setDraws() replaces the history.
class ChartFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::useFreshFolders();
        ASSERT_TRUE(Templates::ensureTemplates());
        const QString dir = TestEnv::dataDir() + QStringLiteral("/chart");
        QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/chart.mdb");
        ASSERT_TRUE(QFile::copy(Templates::path(Templates::kHistory), path));
        ASSERT_EQ(Database::open(path, kConnection), Database::OpenStatus::Ok);
        Prompter::install(&prompter);
        setPositions(7);
    }
    void TearDown() override
    {
        // The prompter is a member of this fixture, so it is uninstalled before it dies; the store
        // is replaced before its connection closes.
        Prompter::install(nullptr);
        store = HistoryStore();
        Database::close(kConnection);
    }

    QSqlDatabase db() { return Database::get(kConnection); }

    void setPositions(int n)
    {
        // Changing the rules alone is not enough: the store takes them only through load().
        rules.positionCount = n;
        ASSERT_TRUE(store.load(db(), rules));
    }
    void setDraws(const std::vector<DrawDigits>& draws)
    {
        ASSERT_TRUE(store.replaceAll(draws));
        ASSERT_EQ(store.drawCount(), int(draws.size()));
    }

    static DrawDigits draw(int period, std::initializer_list<int> digits)
    {
        // Value-initialised, so positions missing from the list stay 0.
        DrawDigits d{};
        d[0] = period;
        int i = 1;
        for (int v : digits)
            d[size_t(i++)] = v;
        return d;
    }
    // Draws with periods from `firstPeriod` and digits from a simple generator.
    static std::vector<DrawDigits> someDraws(int count, int firstPeriod = 24001, unsigned seed = 7)
    {
        // The same seed gives the same draws. Unsigned overflow wraps by definition; with seed 7
        // and 32-bit unsigned, x becomes 3429651764, whose upper half is 52332, so the first digit
        // is 2.
        std::vector<DrawDigits> out;
        unsigned x = seed;
        for (int i = 0; i < count; ++i) {
            DrawDigits d{};
            d[0] = firstPeriod + i;
            for (int p = 1; p <= 7; ++p) {
                x = x * 1103515245u + 12345u;
                d[size_t(p)] = int((x >> 16) % 10);
            }
            out.push_back(d);
        }
        return out;
    }

    inline static const QString kConnection = QStringLiteral("chartdb");
    ScriptedPrompter prompter;
    GameRules rules;
    HistoryStore store;
};

// The sum of every count of a digit table.
inline int tableSum(const Chart::DigitTable& t)
{
    int s = 0;
    for (const auto& row : t)
        s += std::accumulate(row.begin(), row.end(), 0);
    return s;
}
