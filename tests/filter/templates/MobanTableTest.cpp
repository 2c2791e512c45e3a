/*
 * Checks the table of template steps against a real database file in a temporary directory. One
 * group looks at the column list, one appends steps and reads them back, and one overwrites a page
 * of the file and expects the read to give nothing. Each database test calls MobanTable::ensure
 * before it appends or inserts, since the files are created with just the table fig. Handles have
 * to be dropped before their connection is closed, and connections closed before the file is
 * touched directly or deleted.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "filter/templates/MobanTable.h"
#include "platform/Database.h"

namespace {
// The destructor body runs before the members go, so the connection is closed before QTemporaryDir
// deletes the directory with the file in it.
struct MobanDb {
    QTemporaryDir dir;
    QSqlDatabase db;
    MobanDb()
    {
        const QString path = dir.filePath(QStringLiteral("filnum.mdb"));
        EXPECT_TRUE(Database::create(path, {QStringLiteral("CREATE TABLE fig (fig0 INTEGER)")}));
        EXPECT_EQ(Database::open(path, QStringLiteral("moban-test")), Database::OpenStatus::Ok);
        db = Database::get(QStringLiteral("moban-test"));
    }
    ~MobanDb()
    {
        // A held QSqlDatabase copy keeps the connection in use, so it is replaced by an empty one
        // before the close.
        db = QSqlDatabase();
        Database::close(QStringLiteral("moban-test"));
    }
};
} // namespace

TEST(MobanTable, HasEveryColumnOfAStepOnce)
{
    const QStringList& cols = MobanTable::columns();
    EXPECT_EQ(cols.size(), 182);
    // SQL compares column names without regard to letter case, so two names differing only in case
    // would shrink this set below 182.
    QSet<QString> lower;
    for (const QString& c : cols)
        lower.insert(c.toLower());
    EXPECT_EQ(lower.size(), 182);
    for (const char* c : {"idx", "intCmdnb", "opt36", "5v0_1", "Sjc", "7o", "RCcount", "RCchk", "ChkBt1", "ChkBt7", "chk31", "baoliu", "sknum",
                          "skzu", "sk10", "xianhou", "lianxu", "dannum", "dan1", "dan10"})
        EXPECT_TRUE(cols.contains(QString::fromLatin1(c))) << c;
    EXPECT_TRUE(MobanTable::isTextColumn(QStringLiteral("sknum")));
    EXPECT_FALSE(MobanTable::isTextColumn(QStringLiteral("sk1")));
}

TEST(MobanTable, AppendsStepsNumberedInOrderAndReadsThemBack)
{
    MobanDb m;
    ASSERT_TRUE(MobanTable::ensure(m.db));
    ASSERT_TRUE(MobanTable::ensure(m.db)); // a second time changes nothing
    EXPECT_EQ(MobanTable::stepCount(m.db), 0);

    EXPECT_EQ(MobanTable::append(m.db, 18, {}), 1);
    const QVariantMap groupStep{{QStringLiteral("sknum"), QStringLiteral("2.5")},
                                {QStringLiteral("skzu"), 2},
                                {QStringLiteral("sk1"), 5},
                                {QStringLiteral("sk2"), 1},
                                {QStringLiteral("xianhou"), false}};
    EXPECT_EQ(MobanTable::append(m.db, 13, groupStep), 2);

    QString error;
    // An unknown column name makes the append fail with a reason. The count of two steps below
    // also shows that the refused step left no row behind.
    EXPECT_FALSE(MobanTable::append(m.db, 3, {{QStringLiteral("no such"), 1}}, &error));
    EXPECT_FALSE(error.isEmpty());

    const std::vector<MobanTable::Step> steps = MobanTable::steps(m.db);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].idx, 1);
    EXPECT_EQ(steps[0].code, 18);
    EXPECT_TRUE(steps[0].values.isEmpty()); // a pool-A step carries nothing else
    EXPECT_EQ(steps[1].idx, 2);
    EXPECT_EQ(steps[1].code, 13);
    EXPECT_EQ(steps[1].values.value(QStringLiteral("sknum")).toString(), QStringLiteral("2.5")); // as typed
    EXPECT_EQ(steps[1].values.value(QStringLiteral("skzu")).toInt(), 2);
    EXPECT_EQ(steps[1].values.value(QStringLiteral("sk2")).toInt(), 1);
    EXPECT_FALSE(steps[1].values.value(QStringLiteral("xianhou")).toBool());
    EXPECT_FALSE(steps[1].values.contains(QStringLiteral("sk3"))); // not written stays empty
}

TEST(MobanTable, ADamagedPageRefusesTheWholeTemplate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filnum.mdb"));
    const QString name = QStringLiteral("moban-damaged");
    int steps = 0;
    {
        EXPECT_TRUE(Database::create(path, {QStringLiteral("CREATE TABLE fig (fig0 INTEGER)")}));
        ASSERT_EQ(Database::open(path, name), Database::OpenStatus::Ok);
        QSqlDatabase db = Database::get(name);
        ASSERT_TRUE(MobanTable::ensure(db));
        QSqlQuery q(db);
        // One transaction around all the inserts avoids a commit to disk for each of the 3000
        // rows.
        ASSERT_TRUE(db.transaction());
        q.prepare(QStringLiteral("INSERT INTO moban (idx, intCmdnb, sknum, sh_1) VALUES (?, 3, '5', ?)"));
        for (steps = 1; steps <= 3000; ++steps) {
            q.addBindValue(steps);
            // The 40 characters pad the rows: 3000 * 40 is 120000 bytes, about 29 pages of 4096,
            // which puts the file over the 20 pages required below.
            q.addBindValue(QString(40, QLatin1Char('x')));
            ASSERT_TRUE(q.exec());
        }
        // The loop ends with steps at 3001; this brings it back to the 3000 rows inserted.
        --steps;
        ASSERT_TRUE(db.commit());
        const auto whole = MobanTable::readSteps(db);
        ASSERT_TRUE(whole);
        EXPECT_EQ(int(whole->size()), steps);
        // The connection has to be gone before the file is overwritten, so that the later open
        // reads the damaged bytes from disk and not pages it still holds.
        db = QSqlDatabase();
        Database::close(name);
    }
    // A page in the middle of the file overwritten: the read stops there.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        const qint64 pages = f.size() / pageSize;
        ASSERT_GT(pages, 20);
        // Whole-number division keeps the offset on a page boundary: 41 pages give page 20, byte
        // 81920.
        ASSERT_TRUE(f.seek((pages / 2) * pageSize));
        ASSERT_EQ(f.write(QByteArray(int(pageSize), char(0x5a))), pageSize);
    }
    // The first page is untouched, so opening still reports Ok; the damage shows when the rows are
    // read.
    ASSERT_EQ(Database::open(path, name), Database::OpenStatus::Ok);
    {
        QSqlDatabase db = Database::get(name);
        QString error;
        // The steps before the damaged page are not handed out as a shorter template. steps() has
        // no error to give, so its empty list can also mean a failed read.
        EXPECT_FALSE(MobanTable::readSteps(db, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(MobanTable::steps(db).empty());
    }
    Database::close(name);
}
