// A restatement of the stored statistics under other rules that meets a full
// temporary folder, a table it cannot read or a database that refuses its
// writes: what the person is told, what memory holds and what the database
// holds once the writes go through again.
#include "HistoryFixture.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include "SmallDisk.h"

namespace {

class Restatement : public HistoryFixture {
protected:
    // Every stored draw, oldest first: its digits, its statistics and the
    // omission counts after it.
    struct StoredDraw {
        DrawDigits digits{};
        StatRow stats{};
        OmissionTable after{};
    };
    std::vector<StoredDraw> stored()
    {
        std::vector<StoredDraw> out;
        QSqlQuery f(hist());
        EXPECT_TRUE(f.exec(QStringLiteral("SELECT * FROM fig ORDER BY rowid")));
        const QSqlRecord rec = f.record();
        std::array<int, 8> digitAt{};
        for (int i = 0; i <= 7; ++i)
            digitAt[size_t(i)] = rec.indexOf(QStringLiteral("fig%1").arg(i));
        std::array<int, Stat::Count> statAt{};
        for (int c = 0; c < Stat::Count; ++c)
            statAt[size_t(c)] = rec.indexOf(Stat::nameOf(c));
        while (f.next()) {
            StoredDraw d;
            for (int i = 0; i <= 7; ++i)
                d.digits[size_t(i)] = f.value(digitAt[size_t(i)]).toInt();
            for (int c = 0; c < Stat::Count; ++c)
                d.stats[size_t(c)] = f.value(statAt[size_t(c)]).toDouble();
            out.push_back(d);
        }
        QSqlQuery y(hist());
        y.exec(QStringLiteral("SELECT * FROM Ylqs ORDER BY rowid")); // none when the table is gone
        if (!y.isActive())
            return out;
        std::array<std::array<int, 8>, 10> omissionAt{};
        for (int p = 1; p <= 7; ++p)
            for (int v = 0; v <= 9; ++v)
                omissionAt[size_t(v)][size_t(p)] = y.record().indexOf(QStringLiteral("ylqs%1").arg(10 * p + v));
        for (size_t k = 0; y.next() && k < out.size(); ++k)
            for (int p = 1; p <= 7; ++p)
                for (int v = 0; v <= 9; ++v)
                    out[k].after[size_t(v)][size_t(p)] = y.value(omissionAt[size_t(v)][size_t(p)]).toInt();
        return out;
    }

    // Every stored value is the one the rules give for its digits, the draw
    // before it and the omission counts before it (a whole read counts from 0),
    // and the held draws hold the stored values.
    void expectStoredFollowDigits(const HistoryStore& s)
    {
        const std::vector<StoredDraw> all = stored();
        ASSERT_EQ(int(all.size()), s.olderDrawCount() + s.drawCount());
        for (size_t k = 0; k < all.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "stored draw " << k + 1);
            const StatRow expected = computeDrawStatistics(all[k].digits, k > 0 ? &all[k - 1].digits : nullptr,
                                                           k > 0 ? all[k - 1].after : OmissionTable{}, rules,
                                                           all[k].stats);
            for (int c = 0; c < Stat::Count; ++c)
                ASSERT_DOUBLE_EQ(all[k].stats[size_t(c)], expected[size_t(c)]) << Stat::nameOf(c).toStdString();
            const int row = int(k) + 1 - s.olderDrawCount();
            for (int c = 0; row >= 1 && c < Stat::Count; ++c)
                ASSERT_DOUBLE_EQ(s.stat(row, Stat::Column(c)), all[k].stats[size_t(c)])
                    << "held " << Stat::nameOf(c).toStdString();
        }
    }

    void refuseStatisticsWrites()
    {
        QSqlQuery q(hist());
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON fig BEGIN SELECT RAISE(ABORT, 'no'); END")));
    }
    void allowWrites()
    {
        QSqlQuery q(hist());
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TRIGGER refuse")));
    }
};

} // namespace

// 20,000 draws stored under seven positions, loaded under five. A full temporary
// folder does not stop the restatement; a restatement that cannot be read (no
// `Ylqs`) or not stored still gives memory the new rules' statistics, and the
// person is told that the stored ones were not brought up to date.
TEST_F(Restatement, ALoadUnderOtherRulesHoldsTheNewRulesStatisticsWhateverStopsTheStoredOnes)
{
    enum class Stop { FullTemporaryFolder, NoYlqs, WritesRefused };
    const struct {
        const char* what;
        Stop stop;
        const char* told; // empty: restated and stored, nothing told
    } cases[] = {
        {"a full temporary folder", Stop::FullTemporaryFolder, ""},
        {"no Ylqs", Stop::NoYlqs, "历史号码数据库读取失败"},
        {"writes refused", Stop::WritesRefused, "历史号码数据库写入失败"},
    };
    constexpr int kStored = 20000;
    {
        HistoryStore writer;
        loadStore(writer);
        ASSERT_TRUE(writer.replaceAll(someDraws(kStored, 2000001, 11)));
    }
    const std::vector<StoredDraw> sevens = stored();
    const QString copy = histPath + QStringLiteral(".seven");
    Database::close(QStringLiteral("hist"));
    ASSERT_TRUE(QFile::copy(histPath, copy));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database::close(QStringLiteral("hist"));
        QFile::remove(histPath);
        ASSERT_TRUE(QFile::copy(copy, histPath));
        ASSERT_EQ(Database::open(histPath, QStringLiteral("hist")), Database::OpenStatus::Ok);
        prompter.clear();
        rules.positionCount = 5;

        std::unique_ptr<SmallDisk> temporary;
        if (c.stop == Stop::FullTemporaryFolder) {
            temporary = std::make_unique<SmallDisk>(TestEnv::dataDir() + QStringLiteral("/tmp"), 1 << 20);
            if (!temporary->mounted()) {
                std::cout << "[  SKIPPED ] a full temporary folder needs a filesystem of its own\n";
                continue;
            }
            temporary->fillLeaving(0);
            // Where SQLite puts the sorts and tables it keeps in files.
            QSqlQuery q(hist());
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA temp_store_directory='%1'").arg(temporary->path())));
        } else if (c.stop == Stop::NoYlqs) {
            QSqlQuery q(hist());
            ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE Ylqs RENAME TO YlqsAside")));
        } else {
            refuseStatisticsWrites();
        }

        HistoryStore s;
        ASSERT_TRUE(s.load(hist(), rules));
        s.setCandidateDatabase(cand());

        // The newest draw as the person sees it.
        const DrawDigits& newest = s.draw(s.drawCount());
        int sum = 0, odd = 0;
        for (int p = 1; p <= 5; ++p) {
            sum += newest[size_t(p)];
            odd += newest[size_t(p)] % 2;
        }
        EXPECT_EQ(s.stat(s.drawCount(), Stat::Sumnum), sum);
        EXPECT_EQ(s.stat(s.drawCount(), Stat::Jnum), odd);
        ASSERT_EQ(s.olderDrawCount(), kStored - HistoryStore::kMaxDraws);
        for (int r = 1; r <= s.drawCount(); ++r) {
            const DrawDigits& previous = r > 1 ? s.draw(r - 1) : sevens[size_t(s.olderDrawCount() - 1)].digits;
            const StatRow expected = computeDrawStatistics(s.draw(r), &previous, OmissionTable{}, rules, s.stats(r));
            for (int col = 0; col < Stat::Count; ++col) {
                if (col == Stat::ZnumY || col == Stat::YlZfnum)
                    continue; // the omission columns need `Ylqs`
                ASSERT_DOUBLE_EQ(s.stat(r, Stat::Column(col)), expected[size_t(col)])
                    << "held row " << r << " " << Stat::nameOf(col).toStdString();
            }
        }

        if (QString::fromUtf8(c.told).isEmpty()) {
            EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(QLatin1Char('|')).toStdString();
            expectStoredFollowDigits(s);
        } else {
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_TRUE(prompter.messages().first().startsWith(QString::fromUtf8(c.told)))
                << prompter.messages().first().toStdString();
            EXPECT_TRUE(prompter.messages().first().contains(QStringLiteral("下次启动程序时将再次")));
            const std::vector<StoredDraw> now = stored();
            ASSERT_EQ(now.size(), sevens.size());
            for (size_t k = 0; k < now.size(); ++k)
                ASSERT_EQ(now[k].stats, sevens[k].stats) << "stored draw " << k + 1 << " was changed";
        }

        if (temporary) {
            QSqlQuery q(hist());
            EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA temp_store_directory=''")));
        }
    }
}

// After a write refused in a change of the number of positions, a delete brings
// an older draw back into the window: it is held with the positions' statistics
// in force, and once the writes go through again a restart finds every stored
// value following its digits.
TEST_F(Restatement, ADrawBroughtBackIntoTheWindowFollowsTheRulesAfterARefusedRestatement)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_TRUE(s.replaceAll(someDraws(HistoryStore::kMaxDraws + 2, 2010001, 5)));
    ASSERT_EQ(s.olderDrawCount(), 2);
    refuseStatisticsWrites();
    rules.positionCount = 5;
    EXPECT_FALSE(s.setRules(rules));
    ASSERT_EQ(prompter.messages().size(), 1);

    ASSERT_TRUE(s.deleteLatest());
    ASSERT_EQ(s.olderDrawCount(), 1);
    const std::vector<StoredDraw> all = stored();
    const StatRow expected = computeDrawStatistics(all[1].digits, &all[0].digits, all[0].after, rules, s.stats(1));
    for (int c = 0; c < Stat::Count; ++c)
        ASSERT_DOUBLE_EQ(s.stat(1, Stat::Column(c)), expected[size_t(c)])
            << "the draw brought back " << Stat::nameOf(c).toStdString();

    allowWrites();
    HistoryStore restarted;
    loadStore(restarted);
    expectStoredFollowDigits(restarted);
    for (int r = 1; r <= s.drawCount(); ++r)
        for (int c = 0; c < Stat::Count; ++c)
            ASSERT_DOUBLE_EQ(s.stat(r, Stat::Column(c)), restarted.stat(r, Stat::Column(c)))
                << "row " << r << " " << Stat::nameOf(c).toStdString();
}

// Draws typed between two positions changes whose restatements were refused are
// stored under the positions of the moment; a restart under the positions the
// database last recorded still restates them.
TEST_F(Restatement, DrawsTypedAfterARefusedRestatementFollowTheRulesAfterARestart)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_TRUE(s.replaceAll(someDraws(60, 2020001, 9)));
    refuseStatisticsWrites();
    rules.positionCount = 5;
    EXPECT_FALSE(s.setRules(rules));
    ASSERT_TRUE(s.appendTypedDraw(draw(0, {9, 8, 7, 6, 5})));
    ASSERT_TRUE(s.appendTypedDraw(draw(0, {1, 3, 5, 7, 9})));
    rules.positionCount = 7;
    EXPECT_FALSE(s.setRules(rules));
    EXPECT_EQ(prompter.messages().size(), 2);

    allowWrites();
    HistoryStore restarted;
    loadStore(restarted);
    expectStoredFollowDigits(restarted);
    EXPECT_EQ(restarted.stat(restarted.drawCount(), Stat::Sumnum), 1 + 3 + 5 + 7 + 9);
    EXPECT_EQ(prompter.messages().size(), 2);
}

// A rules change restates the stored draws aside: the window's thread goes on
// serving its events (a timer here) until the restatement is stored.
TEST_F(Restatement, TheWindowsThreadServesItsEventsWhileTheStoredDrawsAreRestated)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_TRUE(s.replaceAll(someDraws(300, 2030001, 3)));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    HistoryStore::setRestatedHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
    rules.positionCount = 4;
    const bool restated = s.setRules(rules);
    HistoryStore::setRestatedHook({});
    timer.stop();
    EXPECT_TRUE(restated);
    EXPECT_GT(ticks, 0);
    expectStoredFollowDigits(s);
    EXPECT_TRUE(prompter.messages().isEmpty());
}
