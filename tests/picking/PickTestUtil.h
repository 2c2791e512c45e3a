#pragma once

#include <gtest/gtest.h>

#include <vector>

#include <QString>

#include "TestEnv.h"
#include "picking/PickModel.h"
#include "platform/Database.h"
#include "platform/Templates.h"

// The picks of position p, to compare with a list.
inline std::vector<int> picksOf(const PickModel& m, int p)
{
    const auto v = m.picks(p);
    return std::vector<int>(v.begin(), v.end());
}

// A fresh candidate database and saved-picks database, opened as "cand" and
// "saved"; call it under ASSERT_NO_FATAL_FAILURE.
inline void openCandidateAndSavedDatabases()
{
    const QString dir = TestEnv::useFreshFolders();
    ASSERT_TRUE(Database::create(dir + QStringLiteral("/filnum.mdb"), Templates::candidateSchema()));
    ASSERT_TRUE(Database::create(dir + QStringLiteral("/numsave.mdb"), Templates::savedPicksSchema()));
    ASSERT_EQ(Database::open(dir + QStringLiteral("/filnum.mdb"), QStringLiteral("cand")), Database::OpenStatus::Ok);
    ASSERT_EQ(Database::open(dir + QStringLiteral("/numsave.mdb"), QStringLiteral("saved")), Database::OpenStatus::Ok);
}
