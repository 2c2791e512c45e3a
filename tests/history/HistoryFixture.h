/*
 * Gives each history test its own pair of databases and the checks that compare a store with what
 * was written to them. SetUp copies the templates into an empty data folder and opens the copies
 * under fixed connection names, through which the helpers then reach them. A test usually calls
 * loadStore, changes the store with generated draws, and ends with expectAgreement, which loads a
 * second store from the same database and compares the two. The rules member is shared by both
 * loads, so it must match the rules the tested store holds.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>
#include <QString>

#include "TestEnv.h"
#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Templates.h"

// A user's main and candidate databases made from the templates in a fresh data
// folder, opened as "hist" and "cand", and a scripted prompter.
class HistoryFixture : public ::testing::Test {
protected:
    // A failed ASSERT returns from this function only, so a derived SetUp has to check
    // HasFatalFailure before it uses the databases.
    void SetUp() override
    {
        TestEnv::useFreshFolders();
        ASSERT_TRUE(Templates::ensureTemplates());
        userDir = TestEnv::dataDir() + QStringLiteral("/新用户1");
        QDir().mkpath(userDir);
        histPath = userDir + QStringLiteral("/新用户1.mdb");
        candPath = userDir + QStringLiteral("/filnum.mdb");
        // QFile::copy refuses to overwrite, so this depends on the fresh folder above.
        ASSERT_TRUE(QFile::copy(Templates::path(Templates::kHistory), histPath));
        ASSERT_TRUE(QFile::copy(Templates::path(Templates::kCandidates), candPath));
        ASSERT_EQ(Database::open(histPath, QStringLiteral("hist")), Database::OpenStatus::Ok);
        ASSERT_EQ(Database::open(candPath, QStringLiteral("cand")), Database::OpenStatus::Ok);
        Prompter::install(&prompter);
        rules.positionCount = 7;
    }
    void TearDown() override
    {
        // The prompter is a member of the fixture, so its pointer is withdrawn before the object
        // dies.
        Prompter::install(nullptr);
        Database::close(QStringLiteral("hist"));
        Database::close(QStringLiteral("cand"));
    }

    // Looked up by name on each call, so a test can close and reopen the connection.
    QSqlDatabase hist() { return Database::get(QStringLiteral("hist")); }
    QSqlDatabase cand() { return Database::get(QStringLiteral("cand")); }

    // Every stored row of the history table, every column, in stored order.
    std::vector<QVariantList> storedDraws()
    {
        std::vector<QVariantList> rows;
        QSqlQuery q(hist());
        q.setForwardOnly(true);
        // The fixed row order lets two results be compared with ==.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM fig ORDER BY rowid")));
        const int columns = q.record().count();
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < columns; ++i)
                row << q.value(i);
            rows.push_back(row);
        }
        return rows;
    }

    // A store that has loaded the fixture's databases.
    void loadStore(HistoryStore& s)
    {
        ASSERT_TRUE(s.load(hist(), rules));
        s.setCandidateDatabase(cand());
    }

    // Index 0 takes the period and the digits follow from 1: draw(5, {1, 2}) gives 5, 1, 2 and
    // leaves the rest zero.
    static DrawDigits draw(int period, std::initializer_list<int> ds)
    {
        DrawDigits d{};
        d[0] = period;
        int i = 1;
        for (int v : ds)
            d[i++] = v;
        return d;
    }

    // Draws with periods from `firstPeriod`, digits from a simple generator.
    static std::vector<DrawDigits> someDraws(int count, int firstPeriod, unsigned seed = 1)
    {
        std::vector<DrawDigits> out;
        unsigned x = seed;
        for (int i = 0; i < count; ++i) {
            DrawDigits d{};
            d[0] = firstPeriod + i;
            for (int p = 1; p <= 7; ++p) {
                // Unsigned arithmetic wraps, so a seed always yields the same digits; seed 1
                // starts with 16838 % 10 = 8.
                x = x * 1103515245u + 12345u;
                d[p] = int((x >> 16) % 10);
            }
            out.push_back(d);
        }
        return out;
    }

    int count(QSqlDatabase db, const QString& table)
    {
        QSqlQuery q(db);
        // A failed query gives -1, which no real row count can equal.
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next())
            return -1;
        return q.value(0).toInt();
    }

    // Memory, the main database and the short copy describe the same history.
    void expectAgreement(const HistoryStore& s)
    {
        HistoryStore fresh;
        ASSERT_TRUE(fresh.load(hist(), rules));
        // Checked first because the loops below index both stores by row.
        ASSERT_EQ(fresh.drawCount(), s.drawCount());
        const int n = rules.positionCount;
        for (int r = 1; r <= s.drawCount(); ++r) {
            for (int p = 0; p <= n; ++p)
                ASSERT_EQ(fresh.digit(r, p), s.digit(r, p)) << "row " << r << " pos " << p;
            for (int c = 0; c < Stat::Count; ++c)
                ASSERT_DOUBLE_EQ(fresh.stat(r, Stat::Column(c)), s.stat(r, Stat::Column(c)))
                    << "row " << r << " " << Stat::nameOf(c).toStdString();
        }
        for (int v = 0; v <= 9; ++v)
            for (int p = 1; p <= 7; ++p) {
                // omission takes the digit first, frequency the position first.
                ASSERT_EQ(fresh.omission(v, p), s.omission(v, p)) << "digit " << v << " pos " << p;
                ASSERT_EQ(fresh.frequency(p, v), s.frequency(p, v));
            }
        ASSERT_EQ(fresh.olderDrawCount(), s.olderDrawCount());
        EXPECT_EQ(count(hist(), QStringLiteral("fig")), s.olderDrawCount() + s.drawCount());
        EXPECT_EQ(count(hist(), QStringLiteral("Ylqs")), s.olderDrawCount() + s.drawCount());

        // Gailv: used positions hold the percentages, row k the digit k.
        QSqlQuery g(hist());
        ASSERT_TRUE(g.exec(QStringLiteral("SELECT * FROM Gailv ORDER BY rowid")));
        int k = 0;
        while (g.next()) {
            for (int p = 1; p <= n; ++p) {
                EXPECT_EQ(g.value(QStringLiteral("Number%1").arg(p)).toInt(), k);
                EXPECT_DOUBLE_EQ(g.value(QStringLiteral("Gailv%1").arg(p)).toDouble(), s.probability(p, k));
            }
            ++k;
        }
        // Also fails when the table is empty and the loop never ran.
        EXPECT_EQ(k, 10);

        // The short copy in the candidate database.
        QSqlQuery c(cand());
        ASSERT_TRUE(c.exec(QStringLiteral("SELECT idx, fig0, fig1, fig2, fig3, fig4, fig5, fig6, fig7 FROM fig ORDER BY rowid")));
        int r = 0;
        while (c.next()) {
            ++r;
            // Stops at a surplus row before the store is asked for a draw it does not hold; the
            // check after the loop catches missing rows.
            ASSERT_LE(r, s.drawCount());
            // Numbering continues after the older draws: with 100 of them, the first short row is
            // 101.
            const int idx = s.olderDrawCount() + r;
            EXPECT_EQ(c.value(0).toInt(), idx);
            // A draw with period 0 is stored under its running number instead.
            EXPECT_EQ(c.value(1).toInt(), s.period(r) == 0 ? idx : s.period(r));
            for (int p = 1; p <= n; ++p)
                EXPECT_EQ(c.value(1 + p).toInt(), s.digit(r, p));
        }
        EXPECT_EQ(r, s.drawCount());
    }

    ScriptedPrompter prompter;
    GameRules rules;
    QString userDir, histPath, candPath;
};
