/*
 * Gives each test its own folders and databases, links the objects by pointer, and takes them
 * apart in the order their connections need. Setup goes from files to connections to history and
 * hub, and fills the environment last. Tests may change the rules and picks afterwards, because
 * the environment refers to the fixture's own members instead of holding copies.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestEnv.h"
#include "filter/FilterSession.h"
#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Templates.h"

// A user with a fresh history and candidate database, a three-position game, the
// candidate tables through a hub and the environment a filter window or session gets.
class FilterFixture : public ::testing::Test {
protected:
    using Picks = std::array<std::vector<int>, 7>;

    void SetUp() override
    {
        TestEnv::useFreshFolders();
        ASSERT_TRUE(Templates::ensureTemplates());
        userDir = TestEnv::dataDir() + QStringLiteral("/甲");
        QDir().mkpath(userDir);
        ASSERT_TRUE(QFile::copy(Templates::path(Templates::kHistory), userDir + "/甲.mdb"));
        ASSERT_TRUE(QFile::copy(Templates::path(Templates::kCandidates), userDir + "/filnum.mdb"));
        ASSERT_EQ(Database::open(userDir + "/甲.mdb", "fw-hist"), Database::OpenStatus::Ok);
        ASSERT_EQ(Database::open(userDir + "/filnum.mdb", "fw-cand"), Database::OpenStatus::Ok);
        rules.positionCount = 3;
        ASSERT_TRUE(history.load(Database::get("fw-hist"), rules));
        history.setCandidateDatabase(Database::get("fw-cand"));
        ASSERT_TRUE(hub.open(userDir + "/filnum.mdb"));
        env.rules = &rules;
        env.history = &history;
        env.hub = &hub;
        env.userFolder = userDir;
        // Picks are read at each call, so a test may assign them after setup. The lambda holds
        // this and must not outlive the fixture.
        env.picks = [this] { return picks; };
    }
    void TearDown() override
    {
        hub.store().close();
        // The handles go before the connections are closed, because Qt counts a connection as in
        // use while a QSqlDatabase copy of it is alive.
        history.setHistoryDatabase(QSqlDatabase());
        history.setCandidateDatabase(QSqlDatabase());
        Database::close("fw-hist");
        Database::close("fw-cand");
    }

    void addDraws(std::initializer_list<std::array<int, 3>> draws)
    {
        std::vector<DrawDigits> v;
        // Periods go on from the draws already held: with three stored, the next is 2026004.
        int period = 2026001 + history.drawCount();
        for (const auto& d : draws)
            v.push_back(DrawDigits{period++, d[0], d[1], d[2], 0, 0, 0, 0});
        ASSERT_EQ(history.appendDraws(v), HistoryStore::AppendResult::Appended);
    }

    // The candidate table stored now, read by a hub of its own.
    std::shared_ptr<CandidateTable> storedTable(CandidateTableName name)
    {
        CandidateHub again;
        // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(again.open(userDir + "/filnum.mdb"));
        auto t = again.table(name);
        again.store().close();
        return t;
    }

    QString userDir;
    GameRules rules;
    HistoryStore history;
    CandidateHub hub;
    FilterEnvironment env;
    Picks picks;
    ScriptedPrompter prompter;
};
