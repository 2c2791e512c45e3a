#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QProcess>
#include <QSqlQuery>

#include <zstd.h>

#include "CountingStepSupport.h"
#include "TestEnv.h"
#include "SmallDisk.h"
#include "candidates/CandidateStore.h"
#include "platform/Database.h"

namespace {

// The digit at one position as a counting step's values; stored as "fig<position>".
BlockValues digitValues(int position)
{
    BlockValues b;
    b.low = 0;
    b.high = 9;
    b.compute = [position](const DigitBlock& block, int16_t* out) {
        const uint8_t* column = block.fig[size_t(position - 1)];
        for (size_t j = 0; j < block.count; ++j)
            out[j] = column && column[j] <= 9 ? int16_t(column[j]) : kEmptyValue;
    };
    return b;
}

const bool digitRecipes = (setValueRecipeReader([](const QByteArray& recipe, const CandidateTable&) {
                               const int position = recipe.startsWith("fig") ? recipe.mid(3).toInt() : 0;
                               return position >= 1 && position <= 7 ? std::optional(digitValues(position))
                                                                     : std::nullopt;
                           }),
                           true);

using Picks = std::array<std::vector<int>, 7>;

CandidateTable buildTable(const Picks& picks, int positions)
{
    auto t = CandidateTable::build(picks, positions);
    EXPECT_TRUE(t);
    return std::move(*t);
}

Picks threePositions()
{
    Picks p;
    p[0] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    p[1] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    p[2] = {1, 3, 5, 7, 9};
    return p;
}

QString sumReason(NullableInt v)
{
    return QStringLiteral("各位数和大小:%1 保留").arg(v.isEmpty() ? QString() : QString::number(v.value()));
}

void digitSumStep(CandidateTable& t, double low, double high)
{
    t.computeValues([](const RowDigits& r) { return r.digit(1) + r.digit(2) + r.digit(3); });
    t.takeUndoCopy();
    t.removeFailing(ValueTest::range(true, low, high), sumReason);
}

QString keptDigits(const CandidateTable& t)
{
    QStringList s;
    t.forEachKept([&](size_t row) {
        QString d;
        for (int p = 1; p <= 7; ++p)
            d += t.digit(row, p) == RowDigits::kEmpty ? QChar('-') : QChar('0' + t.digit(row, p));
        s << QString::number(t.idx(row)) + ':' + d;
    });
    return s.join(' ');
}

class CandidateStoreTest : public ::testing::Test {
protected:
    // Replaces the first part of a stored column with `data` and its matching
    // checksum, as a file made to pass the checksums would: what the decoding
    // itself refuses.
    bool rewriteBlob(const QString& column, const QByteArray& data)
    {
        QSqlQuery q(Database::get(m_store.connectionName()));
        q.prepare(QStringLiteral("SELECT enc FROM candidate_blobs WHERE table_name = 'zuhe' AND column_name = ? "
                                 "AND part = 0"));
        q.addBindValue(column);
        if (!q.exec() || !q.next())
            return false;
        const int enc = q.value(0).toInt();
        q.finish();
        q.prepare(QStringLiteral("UPDATE candidate_blobs SET data = ?, crc = ? WHERE table_name = 'zuhe' AND "
                                 "column_name = ? AND part = 0"));
        q.addBindValue(data);
        q.addBindValue(qlonglong(CandidateStore::partChecksum(column, 0, enc, data)));
        q.addBindValue(column);
        return q.exec() && q.numRowsAffected() == 1;
    }

    void SetUp() override
    {
        TestEnv::useFreshFolders();
        m_path = QDir(TestEnv::dataDir()).filePath(QStringLiteral("filnum.mdb"));
        ASSERT_TRUE(Database::create(m_path, {QStringLiteral("CREATE TABLE fig (idx INTEGER)")}));
        ASSERT_TRUE(m_store.open(m_path));
    }
    QString m_path;
    CandidateStore m_store;
};

} // namespace

TEST_F(CandidateStoreTest, OpeningNeverCreatesTheFile)
{
    CandidateStore other;
    const QString missing = QDir(TestEnv::dataDir()).filePath(QStringLiteral("none/filnum.mdb"));
    QString error;
    EXPECT_FALSE(other.open(missing, &error));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(m_store.load(CandidateTableName::ZuheRead, &error));
    EXPECT_FALSE(m_store.exists(CandidateTableName::ZuheRead));
}

TEST_F(CandidateStoreTest, ATableReadsBackExactlyAsLeftAfterEachStep)
{
    CandidateTable t = buildTable(threePositions(), 3);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    EXPECT_EQ(t.dirty(), 0u);

    // Steps of every kind, each stored on its own; the table is read back after
    // every one in a fresh connection, as a restart would.
    struct Step {
        const char* name;
        std::function<void(CandidateTable&)> run;
    } steps[] = {
        {"condition", [](CandidateTable& t) { digitSumStep(t, 8, 16); }},
        {"integrated", [](CandidateTable& t) {
             t.zeroErrnum();
             t.computeValues([](const RowDigits& r) { return r.digit(3); });
             t.countFailing(CountingStepSupport::step(digitValues(3), ValueTest::valueList(false, "1 9"), "D", ";",
                                                      "fig3"));
         }},
        {"invert last", [](CandidateTable& t) { t.invertLast(); }},
        {"toggle", [](CandidateTable& t) { t.toggleRow(17); }},
        {"keys and extras", [](CandidateTable& t) {
             for (size_t i = 0; i < t.rowCount(); i += 7)
                 t.setNumstring(i, t.dict().intern(QString::number(i % 300))); // dictionary past 256 ids
             IntColumn& sk = t.addExtra(QStringLiteral("SKnum"));
             sk.set(t.rowCount(), 3, -70000);
             t.touchExtra(QStringLiteral("SKnum"));
         }},
        {"undo", [](CandidateTable& t) { t.undoLast(); }},
        {"invert all", [](CandidateTable& t) { t.invertAll(); }},
        {"drop extra", [](CandidateTable& t) { t.dropExtra(QStringLiteral("sknum")); }},
        {"reset", [](CandidateTable& t) { t.resetAll(); }},
    };
    for (const Step& s : steps) {
        s.run(t);
        QString error;
        ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t, &error)) << s.name << error.toStdString();
        CandidateStore again;
        ASSERT_TRUE(again.open(m_path));
        auto back = again.load(CandidateTableName::Zuhe, &error);
        ASSERT_TRUE(back) << s.name << error.toStdString();
        EXPECT_TRUE(back->sameContent(t)) << s.name;
        EXPECT_EQ(keptDigits(*back), keptDigits(t)) << s.name;
        // Continue from what was read back, as the next window opening would.
        t = std::move(*back);
    }
    // The reset leaves the empty text, not the empty value.
    EXPECT_EQ(t.fliter(16), QString(""));
    EXPECT_NE(t.fliterId(16), StringDict::kEmpty);
}

TEST_F(CandidateStoreTest, AnImportedTableKeepsItsDigitsAndMissingColumns)
{
    CandidateTable t(4); // a spreadsheet import with four digits a ticket
    for (int i = 0; i < 1001; ++i) {
        RowDigits r;
        r.d = {uint8_t(i % 10), uint8_t(i / 10 % 10), uint8_t(i / 100 % 10), RowDigits::kEmpty, 5, 5, 5};
        t.appendRow(r);
    }
    t.setNumstring(0, t.dict().intern(QStringLiteral("001")));
    ASSERT_TRUE(m_store.save(CandidateTableName::ZuheExl, t));
    auto back = m_store.load(CandidateTableName::ZuheExl);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameContent(t));
    EXPECT_EQ(back->digitColumnCount(), 4);
    EXPECT_EQ(back->digit(1000, 4), RowDigits::kEmpty);
    EXPECT_EQ(back->digit(1000, 5), RowDigits::kEmpty); // the table lacks fig5
    EXPECT_EQ(back->numstring(0), QStringLiteral("001"));
}

TEST_F(CandidateStoreTest, NumstringAsTheDigitTextOfEveryRow)
{
    CandidateTable t(4);
    t.appendRow(RowDigits{{1, 2, 3, 4}});
    t.appendRow(RowDigits{{0, RowDigits::kEmpty, 9, 9}});
    t.appendRow(RowDigits{{RowDigits::kEmpty, RowDigits::kEmpty, RowDigits::kEmpty, 7}});
    t.setNumstring(0, t.dict().intern(QStringLiteral("old key")));
    // Written along with a rule's values; positions beyond 3 are not part of it.
    BlockValues zero;
    zero.compute = [](const DigitBlock& b, int16_t* out) { std::fill(out, out + b.count, int16_t(0)); };
    zero.alsoWrite = [](CandidateTable& table) { table.setNumstringToDigits(3); };
    t.computeValueBlocks(zero);
    EXPECT_EQ(t.numstring(0), QStringLiteral("123"));
    EXPECT_EQ(t.numstring(1), QStringLiteral("09"));
    EXPECT_TRUE(t.numstring(2).isEmpty());

    ASSERT_TRUE(m_store.save(CandidateTableName::ZuheExl, t));
    auto back = m_store.load(CandidateTableName::ZuheExl);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameContent(t));
    EXPECT_EQ(back->numstringDigitKey(), 3);
    EXPECT_EQ(back->numstring(1), QStringLiteral("09"));

    // A filter building its own key sets every row in turn: the rule is gone once
    // the last row is set, without a text made for each row on the way.
    CandidateTable rewritten = *back;
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(rewritten.numstringDigitKey(), 3);
        rewritten.setNumstring(r, r == 1 ? rewritten.dict().intern(QStringLiteral("odd")) : StringDict::kEmpty);
    }
    EXPECT_EQ(rewritten.numstringDigitKey(), 0);
    EXPECT_EQ(rewritten.numstring(0), QString());
    EXPECT_EQ(rewritten.numstring(1), QStringLiteral("odd"));

    // Rows set while others still follow the rule keep both, stored too; a new
    // row has no key.
    back->setNumstring(2, back->dict().intern(QStringLiteral("x")));
    EXPECT_EQ(back->numstring(0), QStringLiteral("123"));
    EXPECT_EQ(back->numstring(2), QStringLiteral("x"));
    ASSERT_TRUE(m_store.save(CandidateTableName::ZuheExl, *back));
    auto again = m_store.load(CandidateTableName::ZuheExl);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->sameContent(*back));
    EXPECT_EQ(again->numstring(1), QStringLiteral("09"));
    EXPECT_EQ(again->numstring(2), QStringLiteral("x"));
    again->appendRow(RowDigits{{5, 5, 5, 5}});
    EXPECT_EQ(again->numstring(0), QStringLiteral("123"));
    EXPECT_TRUE(again->numstring(3).isEmpty());
}

TEST_F(CandidateStoreTest, AStoreKilledMidStepLeavesTheLastCompletedStep)
{
    CandidateTable t = buildTable(threePositions(), 3);
    digitSumStep(t, 5, 20);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    m_store.close();

    // The step the helper runs, worked out here for comparison.
    CandidateTable second = t;
    digitSumStep(second, 12, 20);
    ASSERT_FALSE(second.sameContent(t));

    QProcess killed;
    killed.start(TestEnv::besideProgram(QStringLiteral("candidates_crash_helper")), {m_path, QStringLiteral("kill")});
    ASSERT_TRUE(killed.waitForFinished(30000));
    EXPECT_EQ(killed.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(killed.readAllStandardOutput(), QByteArray("killing\n"));

    ASSERT_TRUE(m_store.open(m_path));
    auto back = m_store.load(CandidateTableName::Zuhe);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameContent(t));
    QSqlQuery q(Database::get(m_store.connectionName()));
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
    m_store.close();

    // Left to finish, the same helper stores the step.
    QProcess finished;
    finished.start(TestEnv::besideProgram(QStringLiteral("candidates_crash_helper")), {m_path, QStringLiteral("finish")});
    ASSERT_TRUE(finished.waitForFinished(30000));
    EXPECT_EQ(finished.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(finished.exitCode(), 0);
    ASSERT_TRUE(m_store.open(m_path));
    back = m_store.load(CandidateTableName::Zuhe);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameContent(second));
}

TEST_F(CandidateStoreTest, AStepThatReportedDoneSurvivesAKillRightAfter)
{
    CandidateTable t = buildTable(threePositions(), 3);
    digitSumStep(t, 5, 20);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    m_store.close();
    CandidateTable second = t;
    digitSumStep(second, 12, 20);

    QProcess killed;
    killed.start(TestEnv::besideProgram(QStringLiteral("candidates_crash_helper")), {m_path, QStringLiteral("killdone")});
    ASSERT_TRUE(killed.waitForFinished(30000));
    EXPECT_EQ(killed.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(killed.readAllStandardOutput(), QByteArray("done\n"));

    ASSERT_TRUE(m_store.open(m_path));
    auto back = m_store.load(CandidateTableName::Zuhe);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameContent(second));
}

namespace {
// The table as the database file alone holds it, without its write-ahead log:
// what is left when the log is not copied back.
std::shared_ptr<CandidateTable> fromFileAlone(const QString& path)
{
    const QString copy = path + QStringLiteral(".alone");
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-wal"));
    QFile::remove(copy + QStringLiteral("-shm"));
    if (!QFile::copy(path, copy))
        return nullptr;
    CandidateStore store;
    if (!store.open(copy))
        return nullptr;
    return store.load(CandidateTableName::Zuhe);
}

qint64 logSize(const QString& path)
{
    return QFileInfo(path + QStringLiteral("-wal")).size();
}
} // namespace

TEST_F(CandidateStoreTest, StepsLeaveTheLogToTheIdleCheckpointAndCloseCopiesItBack)
{
    // Commits are synced, and only the store's own checkpoint copies the log back.
    QSqlQuery q(Database::get(m_store.connectionName()));
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA synchronous")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2); // FULL
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    q.finish();
    {
        // Every other database of the program syncs its rollback journal's end too.
        ASSERT_EQ(Database::open(m_path, QStringLiteral("durability-check")), Database::OpenStatus::Ok);
        QSqlQuery other(Database::get(QStringLiteral("durability-check")));
        ASSERT_TRUE(other.exec(QStringLiteral("PRAGMA synchronous")) && other.next());
        EXPECT_EQ(other.value(0).toInt(), 3); // EXTRA
    }
    Database::close(QStringLiteral("durability-check"));

    CandidateTable t = buildTable(threePositions(), 3);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    ASSERT_TRUE(m_store.checkpointIdle());
    const CandidateTable built = t;

    // A step is in the log only; once the person is idle it is in the file.
    digitSumStep(t, 5, 20);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    auto alone = fromFileAlone(m_path);
    ASSERT_TRUE(alone);
    EXPECT_TRUE(alone->sameContent(built));
    QElapsedTimer waited;
    waited.start();
    // The file is copied while the checkpoint may be writing it: a torn copy is tried again.
    auto fileHolds = [&](const CandidateTable& expected) {
        const auto alone = fromFileAlone(m_path);
        return alone && alone->sameContent(expected);
    };
    while (waited.elapsed() < 10 * CandidateStore::kIdleCheckpointMs && !fileHolds(t)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    EXPECT_TRUE(fromFileAlone(m_path)->sameContent(t));
    // The file can hold the step before the worker's checkpoint has ended; a
    // checkpoint of our own meanwhile would find it busy.
    m_store.waitForIdleCheckpoint();

    // Checkpointed after every step, the log is written from its start again
    // instead of growing.
    const qint64 oneStep = logSize(m_path);
    ASSERT_GT(oneStep, 0);
    for (int i = 0; i < 6; ++i) {
        digitSumStep(t, 5 + i, 20);
        ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
        ASSERT_TRUE(m_store.checkpointIdle());
    }
    EXPECT_LT(logSize(m_path), 2 * oneStep);

    // Closing copies a last step back into the file.
    digitSumStep(t, 12, 20);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    m_store.close();
    EXPECT_TRUE(fromFileAlone(m_path)->sameContent(t));
}

// The idle checkpoint copies the log into the file on a thread of its own: while
// it runs, the event loop goes on and steps are saved, durable at once.
TEST_F(CandidateStoreTest, TheIdleCheckpointRunsBesideTheSavingThread)
{
    // The hook's state outlives this test: a checkpoint may start once more
    // while the test ends, and must then find itself released.
    struct HookState {
        std::atomic<bool> entered{false}, release{false};
        std::atomic<std::thread::id> checkpointThread;
    };
    const auto state = std::make_shared<HookState>();
    std::atomic<bool>& entered = state->entered;
    std::atomic<bool>& release = state->release;
    CandidateStore::setIdleCheckpointHook([state] {
        state->checkpointThread = std::this_thread::get_id();
        state->entered = true;
        while (!state->release)
            QThread::msleep(5);
    });
    // Released, the checkpoint thread stopped, then unhooked: the hook is never
    // swapped while that thread may be calling it.
    struct Unhook {
        HookState& state;
        CandidateStore& store;
        ~Unhook()
        {
            state.release = true;
            store.close();
            CandidateStore::setIdleCheckpointHook({});
        }
    } unhook{*state, m_store};

    CandidateTable t = buildTable(threePositions(), 3);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    QElapsedTimer waited;
    waited.start();
    while (!entered && waited.elapsed() < 20 * CandidateStore::kIdleCheckpointMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(entered);
    EXPECT_NE(state->checkpointThread.load(), std::this_thread::get_id());

    // The checkpoint is held on its thread; here the steps go on.
    for (int i = 0; i < 3; ++i) {
        digitSumStep(t, 5 + i, 20);
        ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
        QCoreApplication::processEvents();
        CandidateStore other;
        ASSERT_TRUE(other.open(m_path));
        const auto back = other.load(CandidateTableName::Zuhe);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->sameContent(t));
    }
    release = true;
    waited.restart();
    auto fileHolds = [&] {
        const auto alone = fromFileAlone(m_path);
        return alone && alone->sameContent(t);
    };
    while (!fileHolds() && waited.elapsed() < 20 * CandidateStore::kIdleCheckpointMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(fileHolds());
}

TEST_F(CandidateStoreTest, PoolsMergeDistinctRowsAllOrNothing)
{
    Picks p;
    p[0] = {1, 2};
    p[1] = {3, 4};
    p[2] = {5};
    CandidateTable zuhe = buildTable(p, 3); // 135 145 235 245
    zuhe.takeUndoCopy();
    zuhe.toggleRow(2); // 145 removed
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, zuhe));

    auto a = m_store.addToPool(CandidateTableName::ZuheMoban, CandidateTableName::Zuhe, zuhe);
    ASSERT_TRUE(a);
    EXPECT_EQ(keptDigits(*a), QStringLiteral("1:135---- 2:235---- 3:245----"));

    // Adding the same kept list again adds nothing and numbers 1..n again.
    a = m_store.addToPool(CandidateTableName::ZuheMoban, CandidateTableName::Zuhe, zuhe);
    ASSERT_TRUE(a);
    EXPECT_EQ(keptDigits(*a), QStringLiteral("1:135---- 2:235---- 3:245----"));

    // Filtering in the pool, a key and an extra column are gone after the next add,
    // and duplicates within the source enter once.
    a->toggleRow(1);
    a->addExtra(QStringLiteral("jiben")).set(a->rowCount(), 0, 3);
    a->computeValues([](const RowDigits& r) { return r.digit(1); });
    ASSERT_TRUE(m_store.save(CandidateTableName::ZuheMoban, *a));
    CandidateTable read(7);
    for (const auto& digits : {std::array<uint8_t, 7>{2, 4, 5, 255, 255, 255, 255},
                               std::array<uint8_t, 7>{9, 9, 9, 255, 255, 255, 255},
                               std::array<uint8_t, 7>{9, 9, 9, 255, 255, 255, 255}}) {
        RowDigits r;
        r.d = digits;
        read.appendRow(r);
    }
    a = m_store.addToPool(CandidateTableName::ZuheMoban, CandidateTableName::ZuheRead, read);
    ASSERT_TRUE(a);
    EXPECT_EQ(keptDigits(*a), QStringLiteral("1:135---- 2:235---- 3:245---- 4:999----"));
    EXPECT_EQ(a->keptCount(), 4u);
    EXPECT_FALSE(a->hasExtra(QStringLiteral("jiben")));
    EXPECT_TRUE(a->canshu(0).isEmpty());
    EXPECT_EQ(a->fliterId(0), StringDict::kEmpty);
    auto stored = m_store.load(CandidateTableName::ZuheMoban);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->sameContent(*a));

    // Pool A's window adds to pool B; no pool adds to itself.
    auto b = m_store.addToPool(CandidateTableName::ZuheMobanB, CandidateTableName::ZuheMoban, *a);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->rowCount(), 4u);
    EXPECT_FALSE(m_store.addToPool(CandidateTableName::ZuheMoban, CandidateTableName::ZuheMoban, *a));
    EXPECT_FALSE(m_store.addToPool(CandidateTableName::Zuhe, CandidateTableName::ZuheRead, read));

    // Emptying pool A touches neither pool B nor zuhe.
    auto emptied = m_store.emptyPool(CandidateTableName::ZuheMoban);
    ASSERT_TRUE(emptied);
    EXPECT_EQ(m_store.load(CandidateTableName::ZuheMoban)->rowCount(), 0u);
    EXPECT_TRUE(m_store.load(CandidateTableName::ZuheMobanB)->sameContent(*b));
    EXPECT_TRUE(m_store.load(CandidateTableName::Zuhe)->sameContent(zuhe));

    // An add with no kept row still renumbers and keeps every pool row.
    CandidateTable none = zuhe;
    none.invertAll();
    none.toggleRow(2);
    ASSERT_EQ(none.keptCount(), 0u);
    b = m_store.addToPool(CandidateTableName::ZuheMobanB, CandidateTableName::Zuhe, none);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->keptCount(), 4u);
}

TEST_F(CandidateStoreTest, AFailedPoolAddLeavesThePoolAsItWas)
{
    CandidateTable zuhe = buildTable(threePositions(), 3);
    auto a = m_store.addToPool(CandidateTableName::ZuheMoban, CandidateTableName::Zuhe, zuhe);
    ASSERT_TRUE(a);
    // Another connection holds a write lock: the add fails and the pool is unchanged.
    CandidateStore other;
    ASSERT_TRUE(other.open(m_path));
    QSqlDatabase db = Database::get(other.connectionName());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA busy_timeout=0")));
    QSqlQuery mine(Database::get(m_store.connectionName()));
    ASSERT_TRUE(mine.exec(QStringLiteral("PRAGMA busy_timeout=0")));
    ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
    CandidateTable more(7);
    RowDigits r;
    r.d = {7, 7, 7, 7, 7, 7, 7};
    more.appendRow(r);
    EXPECT_FALSE(m_store.addToPool(CandidateTableName::ZuheMoban, CandidateTableName::ZuheRead, more));
    ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
    auto stored = m_store.load(CandidateTableName::ZuheMoban);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->sameContent(*a));
}

TEST_F(CandidateStoreTest, WideValuesAndManyReasonsSurviveTheirNarrowStart)
{
    // 10000 rows whose value is idx - 1: the first block fits a byte, later ones
    // need two bytes, then four; every value is its own reason (ids past 255).
    Picks p;
    for (int i = 0; i < 4; ++i)
        p[size_t(i)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    CandidateTable t = buildTable(p, 4);
    auto number = [](const RowDigits& r) {
        return r.digit(1) * 1000 + r.digit(2) * 100 + r.digit(3) * 10 + r.digit(4);
    };
    t.computeValues(number);
    for (size_t i : {size_t(0), size_t(127), size_t(128), size_t(9999)})
        EXPECT_EQ(t.canshu(i), NullableInt(int(i)));
    t.takeUndoCopy();
    auto own = [](NullableInt v) { return QStringLiteral("v%1").arg(v.value()); };
    EXPECT_EQ(t.removeFailing(ValueTest::range(false, 100, 9000), own), 8901u);
    EXPECT_EQ(t.fliter(100), QStringLiteral("v100"));
    EXPECT_EQ(t.fliter(9000), QStringLiteral("v9000"));
    EXPECT_EQ(t.fliterId(99), StringDict::kEmpty);
    t.computeValues([&](const RowDigits& r) { return number(r) * 100000; });
    EXPECT_EQ(t.canshu(9999), NullableInt(999900000));
    t.setErrnum(5, -1);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    auto back = m_store.load(CandidateTableName::Zuhe);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameContent(t));

    // A new build replaces the stored table whole: nothing of the old one stays.
    Picks small;
    small[0] = {1};
    small[1] = {2};
    small[2] = {3};
    CandidateTable fresh = buildTable(small, 3);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, fresh));
    back = m_store.load(CandidateTableName::Zuhe);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rowCount(), 1u);
    EXPECT_TRUE(back->canshu(0).isEmpty());
    EXPECT_TRUE(back->errnum(0).isEmpty());
    EXPECT_EQ(back->fliterId(0), StringDict::kEmpty);
    EXPECT_TRUE(back->sameContent(fresh));
}

TEST_F(CandidateStoreTest, ColumnsLargerThanOnePartReadBackWhole)
{
    Picks p;
    for (int i = 0; i < 6; ++i)
        p[size_t(i)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    CandidateTable t = buildTable(p, 6); // a million rows: four-byte values take 4 MB
    t.computeValues([](const RowDigits& r) {
        NullableInt v = 0;
        for (int q = 1; q <= 6; ++q)
            v = v * 10 + r.digit(q);
        return v;
    });
    t.takeUndoCopy();
    t.removeFailing(ValueTest::range(true, 1000, 998999), [](NullableInt) { return QStringLiteral("out"); });
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    auto back = m_store.load(CandidateTableName::Zuhe);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->canshu(999999), NullableInt(999999));
    EXPECT_EQ(back->keptCount(), 998000u);
    EXPECT_EQ(back->fliter(999999), QStringLiteral("out"));
    EXPECT_TRUE(back->sameContent(t));
}

TEST_F(CandidateStoreTest, TextsNoRowUsesAreDroppedOnSaveOnceTheDictionaryDoubled)
{
    CandidateTable t(7);
    for (int i = 0; i < 100; ++i) {
        RowDigits r;
        r.d[0] = uint8_t(i % 10);
        t.appendRow(r);
    }
    // Seventy thousand keys written, of which the last hundred stay; reasons built by
    // joining stay too.
    for (int k = 0; k < 70000; ++k)
        t.setNumstring(size_t(k % 100), t.dict().intern(QStringLiteral("key%1").arg(k)));
    t.takeUndoCopy();
    t.removeKeptWhere([](size_t row) { return row < 10; }, QStringLiteral("R"));
    t.invertAll();
    CandidateTable before = t;
    ASSERT_GT(t.dict().size(), 70000u);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    EXPECT_LT(t.dict().size(), 300u);
    EXPECT_TRUE(t.sameContent(before));
    EXPECT_EQ(t.numstring(99), QStringLiteral("key69999"));
    EXPECT_EQ(t.fliter(3), QStringLiteral("全部反选-R"));
    auto back = m_store.load(CandidateTableName::Zuhe);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameContent(before));
    // Joining after the compaction still finds the same texts.
    back->invertAll();
    EXPECT_EQ(back->fliter(3), QStringLiteral("全部反选-全部反选-R"));
}

TEST_F(CandidateStoreTest, AStepWritesOnlyTheColumnsItChanged)
{
    QStringList written;
    CandidateStore::setColumnWrittenHook([&](const QString& c) { written << c; });
    CandidateTable t = buildTable(threePositions(), 3);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    EXPECT_EQ(written.size(), 18) << written.join(' ').toStdString(); // a new table: every column

    struct Case {
        const char* name;
        std::function<void(CandidateTable&)> run;
        QStringList columns;
    } cases[] = {
        {"condition", [](CandidateTable& t) { digitSumStep(t, 8, 16); },
         {"canshu", "unslt", "preunslt", "Fliter", "dict"}},
        {"undo", [](CandidateTable& t) { t.undoLast(); }, {"unslt", "Fliter"}},
        {"undo with nothing to undo", [](CandidateTable& t) { t.undoLast(); }, {}},
        {"invert last", [](CandidateTable& t) { t.invertLast(); },
         {"unslt", "preunslt", "tmpunslt", "Fliter", "dict"}},
        {"integrated count", [](CandidateTable& t) {
             t.zeroErrnum();
             t.computeValues([](const RowDigits& r) { return r.digit(2); });
             t.countFailing(CountingStepSupport::step(digitValues(2), ValueTest::range(true, 0, 0), "e", ";", "fig2"));
         }, {"canshu", "Errnum", "FliterSteps", "FliterFirstStep"}},
        {"an extra column", [](CandidateTable& t) {
             t.addExtra(QStringLiteral("SKnum")).set(t.rowCount(), 0, 1);
         }, {"x:SKnum"}},
        {"writing into it", [](CandidateTable& t) {
             t.extra(QStringLiteral("SKnum"))->set(t.rowCount(), 1, 2);
             t.touchExtra(QStringLiteral("sknum"));
         }, {"x:SKnum"}},
        {"reset", [](CandidateTable& t) { t.resetAll(); }, {"unslt", "Fliter", "FliterSteps", "FliterFirstStep"}},
    };
    for (const Case& c : cases) {
        c.run(t);
        written.clear();
        ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t)) << c.name;
        EXPECT_EQ(written, c.columns) << c.name;
        auto back = m_store.load(CandidateTableName::Zuhe);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->sameContent(t)) << c.name;
    }
    CandidateStore::setColumnWrittenHook({});
}

TEST_F(CandidateStoreTest, DamagedOrDroppedTablesReadAsMissing)
{
    CandidateTable t = buildTable(threePositions(), 3);
    digitSumStep(t, 8, 16);
    ASSERT_TRUE(m_store.save(CandidateTableName::ZuheRead, t));
    QSqlQuery q(Database::get(m_store.connectionName()));
    struct Case {
        const char* column;
        QByteArray data;
    } cases[] = {{"canshu", QByteArray::fromHex("0102")},
                 {"Fliter", QByteArray::fromHex("FFFFFFFF")},
                 {"fig2", QByteArray::fromHex("00")},
                 {"dict", QByteArray::fromHex("01")}};
    for (const Case& c : cases) {
        ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
        ASSERT_TRUE(rewriteBlob(QString::fromLatin1(c.column), c.data)) << c.column;
        QString error;
        EXPECT_FALSE(m_store.load(CandidateTableName::Zuhe, &error)) << c.column;
        EXPECT_FALSE(error.isEmpty());
        ASSERT_TRUE(m_store.drop(CandidateTableName::Zuhe));
        EXPECT_FALSE(m_store.exists(CandidateTableName::Zuhe));
    }
    // The other table is untouched.
    auto read = m_store.load(CandidateTableName::ZuheRead);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->sameContent(t));
}

// Counts read from a built column's blob size its allocation: each one is
// checked against the table's rows and the blob's size before it is used.
TEST_F(CandidateStoreTest, DamagedDigitPatternsAreRefusedBeforeTheyAllocate)
{
    CandidateTable t = buildTable(threePositions(), 3); // 500 rows; fig1 repeats 50, fig2 5, fig3 1
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    const auto pattern = [](quint64 repeat, quint32 count, QByteArray values) {
        QByteArray b;
        for (int i = 0; i < 8; ++i)
            b += char((repeat >> (8 * i)) & 0xFF);
        for (int i = 0; i < 4; ++i)
            b += char((count >> (8 * i)) & 0xFF);
        return b + values;
    };
    const QByteArray ten = QByteArray::fromHex("00010203040506070809");
    const struct {
        const char* what;
        QByteArray blob;
        bool ok;
    } cases[] = {
        {"as stored", pattern(50, 10, ten), true},
        {"repeat of 2^62 (allocation of exabytes)", pattern(quint64(1) << 62, 3, QByteArray::fromHex("010203")), false},
        {"repeat times count wraps to a small period", pattern(quint64(1) << 63, 2, QByteArray::fromHex("0102")), false},
        {"count beyond the blob", pattern(50, 0xFFFFFFFFu, ten), false},
        {"count of eleven digits", pattern(50, 11, ten + QByteArray(1, 0)), false},
        {"period longer than the table", pattern(100, 10, ten), false},
        {"period that does not divide the rows", pattern(3, 10, ten), false},
        {"no count at all", QByteArray(8, 1), false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(rewriteBlob(QStringLiteral("fig1"), c.blob)) << c.what;
        QString error;
        const auto loaded = m_store.load(CandidateTableName::Zuhe, &error);
        EXPECT_EQ(bool(loaded), c.ok) << c.what;
        if (loaded) {
            EXPECT_TRUE(loaded->sameContent(t)) << c.what;
        } else {
            EXPECT_TRUE(error.contains(QStringLiteral("已损坏"))) << c.what;
        }
    }
}

TEST_F(CandidateStoreTest, DamagedCountingStepsAreRefused)
{
    CandidateTable t = buildTable(threePositions(), 3);
    t.zeroErrnum();
    t.computeValues([](const RowDigits& r) { return r.digit(3); });
    t.countFailing(CountingStepSupport::step(digitValues(3), ValueTest::range(true, 3, 7), "D", ";", "fig3"));
    t.toggleRow(6); // row 5 follows no step any more
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    auto stepsWith = [](const char* recipe) {
        CountingSteps steps;
        steps.add(std::make_shared<const CountingStep>(
            CountingStepSupport::step(digitValues(3), ValueTest::range(true, 3, 7), "D", ";", recipe)));
        return steps.serialize();
    };
    const QByteArray stored = stepsWith("fig3");
    const struct {
        const char* what;
        const char* column;
        QByteArray blob;
        bool ok;
    } cases[] = {
        {"as stored", "FliterSteps", stored, true},
        {"cut short", "FliterSteps", stored.left(stored.size() - 3), false},
        {"a recipe nothing makes values of", "FliterSteps", stepsWith("fig9"), false},
        {"a million steps announced", "FliterSteps", QByteArray::fromHex("0000000100100000"), false},
        {"trailing bytes", "FliterSteps", stored + QByteArray(1, 0), false},
        {"a row following a step not there", "FliterFirstStep", QByteArray(500, 2), false},
        {"first steps of the wrong size", "FliterFirstStep", QByteArray(499, 1), false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
        ASSERT_TRUE(rewriteBlob(QString::fromLatin1(c.column), c.blob)) << c.what;
        QString error;
        const auto loaded = m_store.load(CandidateTableName::Zuhe, &error);
        EXPECT_EQ(bool(loaded), c.ok) << c.what;
        if (loaded) {
            EXPECT_TRUE(loaded->sameContent(t)) << c.what;
            EXPECT_EQ(loaded->fliter(4), QStringLiteral("D9;"));
            EXPECT_EQ(loaded->fliter(5), QStringLiteral("手工删除"));
        } else {
            EXPECT_TRUE(error.contains(QStringLiteral("已损坏"))) << c.what;
        }
        ASSERT_TRUE(m_store.drop(CandidateTableName::Zuhe));
    }
}

TEST_F(CandidateStoreTest, TwoCopiesSavingInTurnNeverMixTheirColumns)
{
    CandidateTable t = buildTable(threePositions(), 3);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    auto a = m_store.load(CandidateTableName::Zuhe);
    auto b = m_store.load(CandidateTableName::Zuhe);
    ASSERT_TRUE(a && b);
    digitSumStep(*a, 8, 16); // writes canshu, flags and reasons
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, *a));
    b->toggleRow(5); // changes only flags and one reason
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, *b));
    auto stored = m_store.load(CandidateTableName::Zuhe);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->sameContent(*b)); // b's whole state, not b's flags over a's values
    EXPECT_TRUE(stored->canshu(0).isEmpty());
}

namespace {
// A table with something in every stored column but `Gpslt` (which nothing
// sets): digits of its own (not a build's pattern), values, counts, flags,
// reasons both stored and counted, keys, and an extra column.
CandidateTable tableWithEveryColumn()
{
    CandidateTable t(3);
    for (int i = 0; i < 700; ++i) {
        RowDigits r;
        r.d = {uint8_t(i % 10), uint8_t((i / 10) % 10), uint8_t((i * 7) % 10), 0, 0, 0, 0};
        t.appendRow(r);
    }
    digitSumStep(t, 8, 16);
    t.invertLast();
    t.zeroErrnum();
    t.computeValues([](const RowDigits& r) { return r.digit(3); });
    t.countFailing(CountingStepSupport::step(digitValues(3), ValueTest::valueList(false, "1 9"), "D", ";", "fig3"));
    t.toggleRow(6);
    for (size_t i = 0; i < t.rowCount(); i += 3) {
        t.setNumstring(i, t.dict().intern(QString::number(i)));
        t.setNumstringArr(i, t.dict().intern(QStringLiteral("a%1").arg(i % 5)));
    }
    t.setExtra(QStringLiteral("SKnum"), 4, 12);
    return t;
}

struct StoredPart {
    QString column;
    qlonglong part = 0;
    qlonglong bytes = 0;
};

std::vector<StoredPart> storedParts(const CandidateStore& store)
{
    std::vector<StoredPart> parts;
    QSqlQuery q(Database::get(store.connectionName()));
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT column_name, part, length(data) FROM candidate_blobs "
                                      "WHERE table_name = 'zuhe' ORDER BY column_name, part")));
    while (q.next())
        parts.push_back({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    return parts;
}
} // namespace

// Without one of its columns a table would read back as another one (every row
// kept again, every counted reason gone), and the next step would store that
// for good: a column missing since the last save makes the table damaged.
TEST_F(CandidateStoreTest, ATableMissingAStoredColumnIsDamagedNotDifferent)
{
    const CandidateTable t = tableWithEveryColumn();
    CandidateTable saved = t;
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, saved));
    const std::vector<StoredPart> parts = storedParts(m_store);
    QStringList columns;
    for (const StoredPart& p : parts)
        columns << p.column;
    for (const char* expected : {"unslt", "preunslt", "tmpunslt", "Gpslt", "canshu", "Errnum", "Fliter", "FliterSteps",
                                 "FliterFirstStep", "Numstring", "NumstringArr", "dict", "fig1", "x:SKnum"})
        ASSERT_TRUE(columns.contains(QString::fromLatin1(expected))) << expected;

    QSqlQuery q(Database::get(m_store.connectionName()));
    for (const StoredPart& p : parts) {
        ASSERT_TRUE(q.exec(QStringLiteral("SAVEPOINT lose")));
        q.prepare(QStringLiteral("DELETE FROM candidate_blobs WHERE table_name = 'zuhe' AND column_name = ?"));
        q.addBindValue(p.column);
        ASSERT_TRUE(q.exec());
        QString error;
        EXPECT_FALSE(m_store.load(CandidateTableName::Zuhe, &error)) << p.column.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("已损坏"))) << p.column.toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK TO lose")));
        ASSERT_TRUE(q.exec(QStringLiteral("RELEASE lose")));
    }
    // A column the table never had, added since, is as wrong as one lost.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO candidate_blobs(table_name, column_name, part, enc, data) "
                                      "VALUES('zuhe', 'fig4', 0, 3, x'00')")));
    EXPECT_FALSE(m_store.load(CandidateTableName::Zuhe));
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM candidate_blobs WHERE table_name = 'zuhe' AND column_name = 'fig4'")));
    auto back = m_store.load(CandidateTableName::Zuhe);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameContent(t));

    // After a step that writes some columns only, the list still names them all.
    back->toggleRow(20);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, *back));
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM candidate_blobs WHERE table_name = 'zuhe' AND column_name = 'Errnum'")));
    EXPECT_FALSE(m_store.load(CandidateTableName::Zuhe));
}

// A table whose parts carry checksums was saved with its column list: a list
// that reads empty is damage, not a table from before the lists, which would
// load unchecked (with `unslt` lost too, every removed row kept again).
TEST_F(CandidateStoreTest, AColumnListLostUnderCheckedPartsIsDamage)
{
    const CandidateTable t = tableWithEveryColumn();
    ASSERT_LT(t.keptCount(), t.rowCount());
    CandidateTable saved = t;
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, saved));
    QSqlQuery q(Database::get(m_store.connectionName()));
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE candidate_tables SET columns = NULL WHERE name = 'zuhe'")));
    for (const char* damage : {"", "DELETE FROM candidate_blobs WHERE table_name = 'zuhe' AND column_name = 'unslt'"}) {
        if (*damage) {
            ASSERT_TRUE(q.exec(QString::fromLatin1(damage)));
        }
        QString error;
        EXPECT_FALSE(m_store.load(CandidateTableName::Zuhe, &error)) << damage;
        EXPECT_TRUE(error.contains(QStringLiteral("已损坏"))) << damage;
    }
    // Parts without checksums and no list: a table from before either, read as it is.
    CandidateTable again = t;
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, again));
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE candidate_tables SET columns = NULL WHERE name = 'zuhe'")));
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE candidate_blobs SET crc = NULL WHERE table_name = 'zuhe'")));
    const auto back = m_store.load(CandidateTableName::Zuhe);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameContent(t));
}

// A bit flipped anywhere in a stored column, even one that leaves every value
// in range, makes the table damaged instead of loading other reasons or counts.
TEST_F(CandidateStoreTest, AFlippedBitInAnyStoredPartIsDamaged)
{
    Picks p;
    for (int i = 0; i < 6; ++i)
        p[size_t(i)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    CandidateTable big = buildTable(p, 6); // a million rows: four-byte values take more than one part
    big.computeValues([](const RowDigits& r) { return r.digit(1) * 100000 + r.digit(2) * 100 + r.digit(6); });
    big.takeUndoCopy();
    const struct {
        const char* what;
        CandidateTable table;
    } tables[] = {{"every column", tableWithEveryColumn()}, {"parts", std::move(big)}};
    QSqlQuery q(Database::get(m_store.connectionName()));
    for (const auto& c : tables) {
        CandidateTable saved = c.table;
        ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, saved));
        int flipped = 0;
        for (const StoredPart& part : storedParts(m_store)) {
            if (part.bytes == 0)
                continue;
            q.prepare(QStringLiteral("SELECT data FROM candidate_blobs WHERE table_name = 'zuhe' AND column_name = ? "
                                     "AND part = ?"));
            q.addBindValue(part.column);
            q.addBindValue(part.part);
            ASSERT_TRUE(q.exec() && q.next());
            const QByteArray original = q.value(0).toByteArray();
            q.finish();
            for (qlonglong at : {qlonglong(0), part.bytes / 2, part.bytes - 1}) {
                QByteArray damaged = original;
                damaged[at] = char(damaged[at] ^ (1 << (at % 8)));
                q.prepare(QStringLiteral("UPDATE candidate_blobs SET data = ? WHERE table_name = 'zuhe' AND "
                                         "column_name = ? AND part = ?"));
                for (const QVariant& v : {QVariant(damaged), QVariant(part.column), QVariant(part.part)})
                    q.addBindValue(v);
                ASSERT_TRUE(q.exec());
                QString error;
                EXPECT_FALSE(m_store.load(CandidateTableName::Zuhe, &error))
                    << c.what << " " << part.column.toStdString() << " part " << part.part << " byte " << at;
                EXPECT_TRUE(error.contains(QStringLiteral("已损坏")));
                ++flipped;
            }
            q.prepare(QStringLiteral("UPDATE candidate_blobs SET data = ? WHERE table_name = 'zuhe' AND "
                                     "column_name = ? AND part = ?"));
            for (const QVariant& v : {QVariant(original), QVariant(part.column), QVariant(part.part)})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec());
        }
        EXPECT_GE(flipped, 9) << c.what;
        // A layout changed under its bytes is damage too.
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE candidate_blobs SET enc = enc + 100 WHERE table_name = 'zuhe' AND "
                                          "column_name = 'canshu'")));
        EXPECT_FALSE(m_store.load(CandidateTableName::Zuhe)) << c.what;
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE candidate_blobs SET enc = enc - 100 WHERE table_name = 'zuhe' AND "
                                          "column_name = 'canshu'")));
        auto back = m_store.load(CandidateTableName::Zuhe);
        ASSERT_TRUE(back) << c.what;
        EXPECT_TRUE(back->sameContent(c.table)) << c.what;
        ASSERT_TRUE(m_store.drop(CandidateTableName::Zuhe));
    }
}

// Files stored before the column lists and checksums (without their columns in
// the database at all) read back as they were, and gain both at the next save.
TEST_F(CandidateStoreTest, TablesStoredBeforeChecksumsReadBackAsTheyWere)
{
    const CandidateTable t = tableWithEveryColumn();
    CandidateTable saved = t;
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, saved));
    m_store.close();
    {
        const QString old = QStringLiteral("old-layout");
        ASSERT_EQ(Database::open(m_path, old), Database::OpenStatus::Ok);
        {
            QSqlDatabase db = Database::get(old);
            ASSERT_TRUE(Database::execAll(db, {QStringLiteral("ALTER TABLE candidate_blobs DROP COLUMN crc"),
                                               QStringLiteral("ALTER TABLE candidate_tables DROP COLUMN columns")}));
        }
        Database::close(old);
    }
    ASSERT_TRUE(m_store.open(m_path));
    auto back = m_store.load(CandidateTableName::Zuhe);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameContent(t));
    // The next step writes the table whole, with its list and checksums.
    back->toggleRow(3);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, *back));
    QSqlQuery q(Database::get(m_store.connectionName()));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM candidate_blobs WHERE crc IS NULL")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    q.finish();
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM candidate_blobs WHERE table_name = 'zuhe' AND column_name = 'unslt'")));
    EXPECT_FALSE(m_store.load(CandidateTableName::Zuhe));
}

namespace {
// Something in every stored column of a table of `positions` positions: digits
// as a build's picks or two a row, counts and counted reasons, values `scale`
// times the digit sum, removed rows and their reasons, the flags of an inverted
// step, keys (as the digit rule or texts) and an extra column.
CandidateTable everyKind(const Picks& picks, int positions, bool built, int scale)
{
    CandidateTable t = buildTable(picks, positions);
    if (!built) {
        CandidateTable appended(7);
        for (size_t i = 0; i < t.rowCount(); ++i)
            appended.appendRow(t.rowDigits(i));
        t = std::move(appended);
    }
    t.zeroErrnum();
    t.computeValues([](const RowDigits& r) { return r.digit(1); });
    t.countFailing(CountingStepSupport::step(digitValues(1), ValueTest::valueList(false, "1 9"), "D", ";", "fig1"));
    t.computeValues([&](const RowDigits& r) {
        NullableInt sum = 0;
        for (int p = 1; p <= positions; ++p)
            sum = sum + r.digit(p);
        return sum * scale;
    });
    t.takeUndoCopy();
    t.removeFailing(ValueTest::range(true, 3 * scale, 5 * positions * scale), sumReason);
    t.invertLast();
    if (built)
        t.setNumstringToDigits(positions);
    for (size_t i = 0; i < t.rowCount(); i += 3) {
        if (!built)
            t.setNumstring(i, t.dict().intern(QString::number(i % 700)));
        t.setNumstringArr(i, t.dict().intern(QStringLiteral("a%1").arg(i % 5)));
    }
    t.setExtra(QStringLiteral("SKnum"), 4, 12);
    t.toggleRow(6);
    return t;
}

struct PartLayouts {
    int packed = 0, plain = 0;
    QStringList packedOverParts; // packed columns of more than one part
};

PartLayouts partLayouts(const CandidateStore& store, const QString& table = QStringLiteral("zuhe"))
{
    PartLayouts l;
    QSqlQuery q(Database::get(store.connectionName()));
    q.prepare(QStringLiteral("SELECT column_name, part, enc FROM candidate_blobs WHERE table_name = ?"));
    q.addBindValue(table);
    EXPECT_TRUE(q.exec());
    while (q.next()) {
        const bool packed = q.value(2).toInt() >= 16;
        (packed ? l.packed : l.plain)++;
        if (packed && q.value(1).toInt() > 0 && !l.packedOverParts.contains(q.value(0).toString()))
            l.packedOverParts << q.value(0).toString();
    }
    return l;
}
} // namespace

namespace {
// Stores every column of `table` again in parts of `partBytes` bytes (each packed
// when that pays, with its checksum) and the column list to match, as a store
// that cut its columns in parts of that size would have left them.
void restoreInParts(const CandidateStore& store, const QString& table, qsizetype partBytes)
{
    QSqlDatabase db = Database::get(store.connectionName());
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT column_name, enc, data FROM candidate_blobs WHERE table_name = ? "
                             "ORDER BY column_name, part"));
    q.addBindValue(table);
    ASSERT_TRUE(q.exec());
    std::vector<std::pair<QString, std::pair<int, QByteArray>>> columns;
    while (q.next()) {
        const QString column = q.value(0).toString();
        const int enc = q.value(1).toInt();
        QByteArray data = q.value(2).toByteArray();
        if (enc & 16) {
            QByteArray plain(qsizetype(ZSTD_getFrameContentSize(data.constData(), size_t(data.size()))),
                             Qt::Uninitialized);
            ASSERT_EQ(ZSTD_decompress(plain.data(), size_t(plain.size()), data.constData(), size_t(data.size())),
                      size_t(plain.size()));
            data = plain;
        }
        if (columns.empty() || columns.back().first != column)
            columns.push_back({column, {enc & ~16, QByteArray()}});
        columns.back().second.second += data;
    }
    q.finish();
    ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
    q.prepare(QStringLiteral("DELETE FROM candidate_blobs WHERE table_name = ?"));
    q.addBindValue(table);
    ASSERT_TRUE(q.exec());
    QStringList list;
    for (const auto& [column, blob] : columns) {
        const auto& [layout, bytes] = blob;
        qlonglong part = 0;
        for (qsizetype at = 0; at < bytes.size() || part == 0; at += partBytes, ++part) {
            const QByteArray plain = bytes.mid(at, partBytes);
            QByteArray packed(qsizetype(ZSTD_compressBound(size_t(plain.size()))), Qt::Uninitialized);
            packed.truncate(qsizetype(ZSTD_compress(packed.data(), size_t(packed.size()), plain.constData(),
                                                    size_t(plain.size()), 1)));
            const bool pack = plain.size() >= 4096 && packed.size() < plain.size() - plain.size() / 8;
            const int enc = pack ? layout | 16 : layout;
            const QByteArray data = pack ? packed : plain.isNull() ? QByteArray("") : plain;
            q.prepare(QStringLiteral("INSERT INTO candidate_blobs(table_name, column_name, part, enc, data, crc) "
                                     "VALUES(?, ?, ?, ?, ?, ?)"));
            for (const QVariant& v : {QVariant(table), QVariant(column), QVariant(part), QVariant(enc), QVariant(data),
                                      QVariant(qlonglong(CandidateStore::partChecksum(column, part, enc, data)))})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << column.toStdString();
        }
        list << column + QLatin1Char(':') + QString::number(part);
    }
    q.prepare(QStringLiteral("UPDATE candidate_tables SET columns = ? WHERE name = ?"));
    q.addBindValue(list.join(QLatin1Char(';')));
    q.addBindValue(table);
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
}
} // namespace

// Tables stored by earlier versions, whose parts were a quarter megabyte, a
// megabyte or the most a part may hold, read back as they were; a step on them
// stores its columns in today's parts of a megabyte beside the older parts of the
// others, and reads back too.
TEST_F(CandidateStoreTest, TablesStoredInOtherPartSizesReadBack)
{
    Picks p;
    for (int i = 0; i < 6; ++i)
        p[size_t(i)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    p[6] = {0, 1, 2};
    // The parts of the stored canshu column and the bytes of its rows.
    auto canshuParts = [&] {
        QSqlQuery q(Database::get(m_store.connectionName()));
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*), MIN(enc) % 16 FROM candidate_blobs WHERE "
                                          "table_name = 'zuhe' AND column_name = 'canshu'"))
                    && q.next());
        return std::pair(q.value(0).toLongLong(), q.value(1).toLongLong());
    };
    const qlonglong kTodaysPart = qlonglong(1) << 20;
    for (qsizetype partBytes : {qsizetype(1) << 18, qsizetype(1) << 20, qsizetype(1) << 22}) {
        // Three million rows: four-byte values and reasons fill several parts of any of these sizes.
        CandidateTable t = everyKind(p, 7, true, 100000);
        CandidateTable saved = t;
        ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, saved));
        restoreInParts(m_store, QStringLiteral("zuhe"), partBytes);
        EXPECT_EQ(canshuParts().first, (qlonglong(t.rowCount()) * 4 + partBytes - 1) / partBytes);
        ASSERT_FALSE(partLayouts(m_store).packedOverParts.isEmpty());
        auto back = m_store.load(CandidateTableName::Zuhe);
        ASSERT_TRUE(back) << partBytes;
        EXPECT_TRUE(back->sameContent(t)) << partBytes;
        digitSumStep(*back, 20, 40);
        ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, *back)) << partBytes;
        const auto [parts, width] = canshuParts();
        ASSERT_GT(width, 0) << partBytes;
        EXPECT_EQ(parts, (qlonglong(back->rowCount()) * width + kTodaysPart - 1) / kTodaysPart) << partBytes;
        auto again = m_store.load(CandidateTableName::Zuhe);
        ASSERT_TRUE(again) << partBytes;
        EXPECT_TRUE(again->sameContent(*back)) << partBytes;
    }
}

TEST_F(CandidateStoreTest, EveryColumnKindReadsBackPackedOnThreeFiveAndSevenPositions)
{
    Picks three = threePositions(), five, seven;
    for (int p = 0; p < 5; ++p)
        five[size_t(p)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int p = 0; p < 4; ++p)
        seven[size_t(p)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    seven[4] = {1, 3, 5};
    seven[5] = {0, 5};
    seven[6] = {2, 4, 6, 8, 0};
    const struct {
        const char* what;
        CandidateTable table;
        bool packed;           // some parts are packed (a small table stores its parts as they are)
        bool packedOverParts;  // a packed column of more than one part
    } cases[] = {
        {"3 positions, 500 rows, digits two a row", everyKind(three, 3, false, 1), false, false},
        {"5 positions, 100000 rows built, two-byte values", everyKind(five, 5, true, 100), true, false},
        {"7 positions, 300000 rows, digits two a row, four-byte values", everyKind(seven, 7, false, 100000), true,
         true},
    };
    for (const auto& c : cases) {
        CandidateTable saved = c.table;
        ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, saved)) << c.what;
        const PartLayouts layouts = partLayouts(m_store);
        EXPECT_EQ(layouts.packed > 0, c.packed) << c.what;
        EXPECT_EQ(!layouts.packedOverParts.isEmpty(), c.packedOverParts) << c.what;
        auto back = m_store.load(CandidateTableName::Zuhe);
        ASSERT_TRUE(back) << c.what;
        EXPECT_TRUE(back->sameContent(c.table)) << c.what;
        // A step on the table read back, then read back again.
        digitSumStep(*back, 10, 20);
        ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, *back)) << c.what;
        auto again = m_store.load(CandidateTableName::Zuhe);
        ASSERT_TRUE(again) << c.what;
        EXPECT_TRUE(again->sameContent(*back)) << c.what;
    }
}

// Each part is packed or not on its own: a column whose first part does not pack
// keeps it as it is beside its packed parts, and a step that changes a few rows
// of one part reads back with every other part as it was.
TEST_F(CandidateStoreTest, PartsOfOneColumnPackedOrNotReadBackWhole)
{
    Picks p;
    for (int i = 0; i < 5; ++i)
        p[size_t(i)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    p[5] = {0, 1, 2};
    CandidateTable t = buildTable(p, 6); // 300000 rows: four-byte values fill more than one part
    // Values with nothing to pack in the first megabyte, one value after.
    uint32_t x = 12345;
    for (size_t row = 0; row < t.rowCount(); ++row) {
        x = x * 1664525u + 1013904223u;
        t.setCanshu(row, row < (1 << 18) ? NullableInt(int(x | 1)) : NullableInt(7));
    }
    t.takeUndoCopy();
    t.removeKeptWhere([](size_t row) { return row % 7 == 0; }, QStringLiteral("seventh"));
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    QSqlQuery q(Database::get(m_store.connectionName()));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT part, enc FROM candidate_blobs WHERE table_name = 'zuhe' AND "
                                      "column_name = 'canshu' ORDER BY part")));
    QList<int> encs;
    while (q.next())
        encs << q.value(1).toInt();
    q.finish();
    ASSERT_GE(encs.size(), 2);
    EXPECT_EQ(encs.front(), 4);      // four bytes a row, as they are
    EXPECT_EQ(encs.back(), 4 + 16);  // the same, packed
    auto back = m_store.load(CandidateTableName::Zuhe);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameContent(t));

    for (int64_t idx : {int64_t(3), int64_t(299999)}) {
        ASSERT_TRUE(back->toggleRow(idx));
        back->setCanshu(size_t(idx - 1), 99);
        ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, *back));
        auto again = m_store.load(CandidateTableName::Zuhe);
        ASSERT_TRUE(again) << idx;
        EXPECT_TRUE(again->sameContent(*back)) << idx;
        EXPECT_EQ(again->canshu(size_t(idx - 1)), NullableInt(99));
    }
}

// A packed part that fails to unpack to exactly the bytes it was made of, even
// with a checksum made to match, makes the table damaged; so does a frame that
// claims more bytes than a part ever holds, before anything is allocated for it.
TEST_F(CandidateStoreTest, ADamagedPackedPartIsRefused)
{
    Picks p;
    for (int i = 0; i < 5; ++i)
        p[size_t(i)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    CandidateTable t = buildTable(p, 5);
    digitSumStep(t, 5, 20);
    ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
    QSqlQuery q(Database::get(m_store.connectionName()));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT enc, data FROM candidate_blobs WHERE table_name = 'zuhe' AND "
                                      "column_name = 'canshu' AND part = 0")) && q.next());
    ASSERT_EQ(q.value(0).toInt(), 1 + 16); // a byte a row, packed
    const QByteArray packed = q.value(1).toByteArray();
    q.finish();
    const auto pack = [](const QByteArray& bytes) {
        QByteArray out(qsizetype(ZSTD_compressBound(size_t(bytes.size()))), Qt::Uninitialized);
        out.resize(qsizetype(ZSTD_compress(out.data(), size_t(out.size()), bytes.constData(), size_t(bytes.size()), 1)));
        return out;
    };
    QByteArray flipped = packed;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
    const struct {
        const char* what;
        QByteArray blob;
        bool ok;
    } cases[] = {
        {"as stored", packed, true},
        {"cut short", packed.left(packed.size() - 3), false},
        {"trailing bytes", packed + QByteArray(1, 0), false},
        {"a byte changed inside the frame", flipped, false},
        {"the bytes as they are, unpacked", QByteArray(100000, 9), false},
        {"a frame of fewer rows than the table", pack(QByteArray(99999, 9)), false},
        {"a frame of more bytes than a part holds", pack(QByteArray(5 << 20, 0)), false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(rewriteBlob(QStringLiteral("canshu"), c.blob)) << c.what;
        QString error;
        const auto loaded = m_store.load(CandidateTableName::Zuhe, &error);
        EXPECT_EQ(bool(loaded), c.ok) << c.what;
        if (loaded)
            EXPECT_TRUE(loaded->sameContent(t)) << c.what;
        else
            EXPECT_TRUE(error.contains(QStringLiteral("已损坏"))) << c.what;
    }
    // A packed part is never stored without its checksum, and a column without
    // bytes is never packed.
    for (const char* damage : {"UPDATE candidate_blobs SET crc = NULL WHERE table_name = 'zuhe' AND column_name = "
                               "'canshu' AND part = 0",
                               "UPDATE candidate_blobs SET enc = 16 WHERE table_name = 'zuhe' AND column_name = 'Gpslt'"}) {
        ASSERT_TRUE(m_store.save(CandidateTableName::Zuhe, t));
        ASSERT_TRUE(q.exec(QString::fromLatin1(damage))) << damage;
        ASSERT_EQ(q.numRowsAffected(), 1) << damage;
        EXPECT_FALSE(m_store.load(CandidateTableName::Zuhe)) << damage;
        ASSERT_TRUE(m_store.drop(CandidateTableName::Zuhe));
    }
}

namespace {
// Two tables with every layout a stored column can have: zuhe, 1,100,000 rows
// of three digits kept two a byte, four-byte values over more than one part,
// two-byte counts, reasons stored and counted, keys and an extra column; zuheRead,
// a build of five positions (digits kept as the picks) with two-byte values and
// reasons and Numstring as the digit rule.
CandidateTable everyLayoutTable(CandidateTableName name)
{
    if (name == CandidateTableName::ZuheRead) {
        Picks p;
        for (int i = 0; i < 4; ++i)
            p[size_t(i)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        p[4] = {1, 3, 5, 7, 9};
        CandidateTable t = buildTable(p, 5);
        t.computeValues([](const RowDigits& r) { return r.digit(1) * 100 + r.digit(2) * 10 + r.digit(3); });
        t.takeUndoCopy();
        t.removeFailing(ValueTest::range(true, 300, 599), sumReason);
        t.setNumstringToDigits(5);
        return t;
    }
    CandidateTable t(3);
    for (int i = 0; i < 1'100'000; ++i) {
        RowDigits r;
        r.d[0] = uint8_t(i % 10);
        r.d[1] = uint8_t((i / 10) % 10);
        r.d[2] = uint8_t((i / 100 * 7) % 10);
        t.appendRow(r);
    }
    t.zeroErrnum();
    t.computeValues([](const RowDigits& r) { return r.digit(3); });
    t.countFailing(CountingStepSupport::step(digitValues(3), ValueTest::valueList(false, "1 9"), "D", ";", "fig3"));
    t.setErrnum(5, 1000);
    t.computeValues([](const RowDigits& r) { return r.digit(1) * 1000000 + r.digit(2) * 1000 + r.digit(3); });
    t.takeUndoCopy();
    t.removeFailing(ValueTest::range(true, 2000000, 7999999), sumReason);
    t.invertLast();
    for (size_t i = 0; i < t.rowCount(); i += 3) {
        t.setNumstring(i, t.dict().intern(QString::number(i % 1000)));
        t.setNumstringArr(i, t.dict().intern(QStringLiteral("a%1").arg(i % 5)));
    }
    t.setExtra(QStringLiteral("SKnum"), 4, 12);
    return t;
}
} // namespace

// The file holds everyLayoutTable()'s two tables as the store wrote them before
// it packed parts (its pages made smaller since, its rows as they were written):
// they read back as they were, and steps on them store and read back too.
TEST_F(CandidateStoreTest, TablesStoredBeforePartsWerePackedReadBack)
{
    QFile packedFile(TestEnv::besideProgram(QStringLiteral("data/unpacked-parts.mdb.zst")));
    ASSERT_TRUE(packedFile.open(QIODevice::ReadOnly));
    const QByteArray frame = packedFile.readAll();
    QByteArray file(qsizetype(ZSTD_getFrameContentSize(frame.constData(), size_t(frame.size()))), Qt::Uninitialized);
    ASSERT_EQ(ZSTD_decompress(file.data(), size_t(file.size()), frame.constData(), size_t(frame.size())),
              size_t(file.size()));
    const QString path = QDir(TestEnv::dataDir()).filePath(QStringLiteral("unpacked.mdb"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    out.close();

    CandidateStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(partLayouts(store).packed, 0);
    QSqlQuery q(Database::get(store.connectionName()));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(DISTINCT enc) FROM candidate_blobs")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 8); // every layout
    q.finish();
    for (CandidateTableName name : {CandidateTableName::Zuhe, CandidateTableName::ZuheRead}) {
        const CandidateTable expected = everyLayoutTable(name);
        auto back = store.load(name);
        ASSERT_TRUE(back) << tableNameText(name).toStdString();
        EXPECT_TRUE(back->sameContent(expected)) << tableNameText(name).toStdString();
        // The columns a step writes are packed beside those left as they were.
        back->toggleRow(8);
        ASSERT_TRUE(store.save(name, *back));
        EXPECT_GT(partLayouts(store, tableNameText(name)).packed, 0) << tableNameText(name).toStdString();
        auto again = store.load(name);
        ASSERT_TRUE(again) << tableNameText(name).toStdString();
        EXPECT_TRUE(again->sameContent(*back)) << tableNameText(name).toStdString();
    }
}

namespace {

// A plain model of the selection state, one struct a row, each command applied
// row by row as the commands are defined.
struct ModelRow {
    std::array<int, 7> digit{-1, -1, -1, -1, -1, -1, -1}; // -1: no digit
    bool unslt = false, preunslt = false, tmpunslt = false;
    std::optional<QString> fliter; // nullopt: the empty value
    NullableInt errnum, canshu;
};

struct Model {
    std::vector<ModelRow> rows;
    int digitColumns = 7;

    NullableInt digitAt(const ModelRow& r, int p) const
    {
        return p <= digitColumns && r.digit[size_t(p - 1)] >= 0 ? NullableInt(r.digit[size_t(p - 1)]) : NullableInt();
    }
    static QString joined(const std::optional<QString>& f, const QString& s) { return f.value_or(QString()) + s; }
    void resetAll()
    {
        for (ModelRow& r : rows) {
            r.unslt = false;
            r.fliter = QString("");
        }
    }
    void undoLast()
    {
        for (ModelRow& r : rows)
            if (!r.preunslt && r.unslt) {
                r.unslt = false;
                r.fliter = QString("");
            }
    }
    void invertAll()
    {
        for (ModelRow& r : rows) {
            r.preunslt = r.unslt;
            r.unslt = !r.unslt;
            r.fliter = QStringLiteral("全部反选-") + r.fliter.value_or(QString());
        }
    }
    void invertLast()
    {
        for (ModelRow& r : rows) {
            r.tmpunslt = r.preunslt;
            r.preunslt = r.unslt;
            if (!r.tmpunslt) {
                r.unslt = !r.unslt;
                r.fliter = QStringLiteral("上次反选-") + r.fliter.value_or(QString());
            }
        }
    }
    void undoCopy()
    {
        for (ModelRow& r : rows)
            r.preunslt = r.unslt;
    }
    void toggle(int64_t idx)
    {
        undoCopy();
        if (idx < 1 || idx > int64_t(rows.size()))
            return;
        ModelRow& r = rows[size_t(idx - 1)];
        r.unslt = !r.unslt;
        r.fliter = r.unslt ? QStringLiteral("手工删除") : QString("");
    }
};

// A value test as the conditions define it: a range or a blank-separated list,
// kept or excluded; an empty value is never inside or outside a range, and never
// in a list.
struct ModelTest {
    bool list = false, keep = true;
    int low = 0, high = 0;
    std::vector<int> values;
    QString listText() const
    {
        QStringList s;
        for (int v : values)
            s << QString::number(v);
        return s.join(' ');
    }
    ValueTest program() const
    {
        return list ? ValueTest::valueList(keep, listText()) : ValueTest::range(keep, low, high);
    }
    bool fails(NullableInt v) const
    {
        if (list) {
            const bool in = v.hasValue() && std::find(values.begin(), values.end(), v.value()) != values.end();
            return keep ? !in : in;
        }
        if (v.isEmpty())
            return false;
        const bool inside = v.value() >= low && v.value() <= high;
        return keep ? !inside : inside;
    }
};

} // namespace

// Long random sequences of selection commands and filter steps, on built tables
// of 3, 5 and 7 positions and on tables made row by row (narrow ones too), each
// row compared with the model after every step, and the store giving back what
// every step left.
TEST_F(CandidateStoreTest, RandomStepSequencesAgreeWithAPlainModelAndReadBack)
{
    std::mt19937 rng(20261218);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int sequences = 300;
    for (int seq = 0; seq < sequences; ++seq) {
        Model m;
        std::optional<CandidateTable> table;
        if (seq % 2 == 0) {
            const int positions = std::array{3, 5, 7}[size_t(uniform(0, 2))];
            Picks picks;
            size_t rows = 1;
            for (int p = 0; p < positions; ++p) {
                const int maxCount = positions == 3 ? 10 : positions == 5 ? 5 : 3;
                std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
                std::shuffle(all.begin(), all.end(), rng);
                all.resize(size_t(uniform(1, maxCount)));
                picks[size_t(p)] = all;
                rows *= all.size();
            }
            table = CandidateTable::build(picks, positions);
            ASSERT_TRUE(table);
            m.rows.resize(rows);
            for (size_t i = 0; i < rows; ++i) {
                size_t rest = i;
                for (int p = positions - 1; p >= 0; --p) {
                    const auto& pk = picks[size_t(p)];
                    m.rows[i].digit[size_t(p)] = pk[rest % pk.size()];
                    rest /= pk.size();
                }
            }
        } else {
            const int columns = uniform(1, 7);
            m.digitColumns = columns;
            table.emplace(columns);
            const int rows = uniform(1, 1500);
            m.rows.resize(size_t(rows));
            for (ModelRow& r : m.rows) {
                RowDigits d;
                for (int p = 0; p < 7; ++p) {
                    const int v = uniform(0, 24) == 0 ? -1 : uniform(0, 9);
                    d.d[size_t(p)] = v < 0 ? RowDigits::kEmpty : uint8_t(v);
                    if (p < columns)
                        r.digit[size_t(p)] = v;
                }
                table->appendRow(d);
            }
        }
        CandidateTable& t = *table;
        const size_t n = m.rows.size();
        ASSERT_EQ(t.rowCount(), n);
        ASSERT_TRUE(m_store.save(CandidateTableName::ZuheRead, t));

        auto randomTest = [&](int lo, int hi) {
            ModelTest mt;
            mt.list = uniform(0, 2) == 0;
            mt.keep = uniform(0, 1) == 0;
            mt.low = uniform(lo, hi);
            mt.high = uniform(mt.low, hi);
            for (int k = uniform(0, 4); k > 0; --k)
                mt.values.push_back(uniform(lo, hi));
            return mt;
        };
        auto randomDigitTest = [&](DigitTest& dt) {
            dt.position = uniform(1, 7);
            for (int k = 0; k <= DigitTest::kNoDigit; ++k) {
                dt.fails[size_t(k)] = uniform(0, 2) == 0;
                dt.reasons[size_t(k)] = QStringLiteral("位%1=%2;").arg(dt.position).arg(k);
            }
        };
        auto digitFails = [&](const DigitTest& dt, const ModelRow& r, QString& reason) {
            if (dt.position > m.digitColumns)
                return false;
            const NullableInt d = m.digitAt(r, dt.position);
            const size_t k = d.isEmpty() ? size_t(DigitTest::kNoDigit) : size_t(d.value());
            reason = dt.reasons[k];
            return dt.fails[k];
        };

        const int steps = uniform(5, 30);
        QStringList done;
        for (int step = 0; step < steps; ++step) {
            const int kind = uniform(0, 9);
            switch (kind) {
            case 0:
                t.resetAll();
                m.resetAll();
                done << "reset";
                break;
            case 1:
                t.undoLast();
                m.undoLast();
                done << "undo";
                break;
            case 2:
                t.invertAll();
                m.invertAll();
                done << "invertAll";
                break;
            case 3:
                t.invertLast();
                m.invertLast();
                done << "invertLast";
                break;
            case 4: {
                const int64_t idx = uniform(0, int(n) + 2);
                EXPECT_EQ(t.toggleRow(idx), idx >= 1 && idx <= int64_t(n));
                m.toggle(idx);
                done << QStringLiteral("toggle %1").arg(idx);
                break;
            }
            case 5: {
                // A parameter condition: values, undo copy, removal with a reason made from the value.
                const int p = uniform(1, 7), q = uniform(1, 7), scale = std::array{1, 100, 5000}[size_t(uniform(0, 2))];
                auto value = [&](NullableInt a, NullableInt b) { return a * NullableInt(scale) - b; };
                t.computeValues([&](const RowDigits& r) { return value(r.digit(p), r.digit(q)); });
                for (ModelRow& r : m.rows)
                    r.canshu = value(m.digitAt(r, p), m.digitAt(r, q));
                const ModelTest mt = randomTest(-9, 9 * scale);
                const QString head = QStringLiteral("条件%1:").arg(step) + QString(uniform(0, 3) == 0 ? 120 : 0, QChar(u'长'));
                t.takeUndoCopy();
                t.removeFailing(mt.program(), [&](NullableInt v) {
                    return head + (v.isEmpty() ? QString() : QString::number(v.value()));
                });
                m.undoCopy();
                for (ModelRow& r : m.rows)
                    if (!r.unslt && mt.fails(r.canshu)) {
                        r.unslt = true;
                        r.fliter = head + (r.canshu.isEmpty() ? QString() : QString::number(r.canshu.value()));
                    }
                done << QStringLiteral("condition %1*%2-%3 %4").arg(p).arg(scale).arg(q).arg(mt.list ? mt.listText() : QString("%1..%2").arg(mt.low).arg(mt.high));
                break;
            }
            case 6: {
                // The integrated filter: counts zeroed, undo copy, counting passes, removal over the tolerance.
                t.zeroErrnum();
                t.takeUndoCopy();
                for (ModelRow& r : m.rows)
                    r.errnum = 0;
                m.undoCopy();
                QString what = "integrated";
                for (int pass = uniform(1, 4); pass > 0; --pass) {
                    if (uniform(0, 1)) {
                        const int p = uniform(1, 7);
                        t.computeValues([&](const RowDigits& r) { return r.digit(p); });
                        const ModelTest mt = randomTest(0, 9);
                        const QString head = QStringLiteral("计%1-%2:").arg(step).arg(pass), tail = QStringLiteral("；");
                        t.countFailing(CountingStepSupport::step(digitValues(p), mt.program(), head, tail,
                                                                 QByteArray("fig") + QByteArray::number(p)));
                        for (ModelRow& r : m.rows) {
                            r.canshu = m.digitAt(r, p);
                            if (mt.fails(r.canshu)) {
                                r.errnum = r.errnum + 1;
                                r.fliter = Model::joined(r.fliter, head + (r.canshu.isEmpty() ? QString() : QString::number(r.canshu.value())) + tail);
                            }
                        }
                        what += QStringLiteral(" count fig%1").arg(p);
                    } else {
                        DigitTest dt;
                        randomDigitTest(dt);
                        t.countFailingDigits(dt);
                        for (ModelRow& r : m.rows) {
                            QString reason;
                            if (digitFails(dt, r, reason)) {
                                r.errnum = r.errnum + 1;
                                r.fliter = Model::joined(r.fliter, reason);
                            }
                        }
                        what += QStringLiteral(" count digit %1").arg(dt.position);
                    }
                }
                const int tolerance = uniform(-1, 3);
                t.removeCountedOver(tolerance);
                for (ModelRow& r : m.rows)
                    if (r.errnum.hasValue() && r.errnum.value() > tolerance)
                        r.unslt = true;
                if (uniform(0, 3) == 0) {
                    // Keep mode and the AND/OR choice differ.
                    t.flipRowsKeptInUndoCopy();
                    for (ModelRow& r : m.rows)
                        if (!r.preunslt)
                            r.unslt = !r.unslt;
                    what += " flipped";
                }
                done << what + QStringLiteral(" tolerance %1").arg(tolerance);
                break;
            }
            case 7: {
                DigitTest dt;
                randomDigitTest(dt);
                t.takeUndoCopy();
                t.removeFailingDigits(dt);
                m.undoCopy();
                for (ModelRow& r : m.rows) {
                    QString reason;
                    if (!r.unslt && digitFails(dt, r, reason)) {
                        r.unslt = true;
                        r.fliter = reason;
                    }
                }
                done << QStringLiteral("digit test %1").arg(dt.position);
                break;
            }
            case 8: {
                // A filter that picks rows itself.
                const int mod = uniform(2, 9), rem = uniform(0, mod - 1);
                const QString reason = QStringLiteral("超级%1").arg(step);
                t.takeUndoCopy();
                t.removeKeptWhere([&](size_t row) { return int(row) % mod == rem; }, reason);
                m.undoCopy();
                for (size_t i = 0; i < n; ++i)
                    if (!m.rows[i].unslt && int(i) % mod == rem) {
                        m.rows[i].unslt = true;
                        m.rows[i].fliter = reason;
                    }
                done << QStringLiteral("removeKeptWhere %1 %2").arg(mod).arg(rem);
                break;
            }
            default: {
                // A filter that marks rows as removed or kept, with a reason (or the empty text).
                BitVector marked;
                for (size_t i = 0; i < n; ++i)
                    marked.pushBack(uniform(0, 3) == 0);
                const bool removed = uniform(0, 3) != 0;
                const QString reason = removed ? QStringLiteral("模式%1").arg(step) : QString("");
                t.takeUndoCopy();
                t.setRows(marked, removed, t.dict().intern(reason));
                m.undoCopy();
                for (size_t i = 0; i < n; ++i)
                    if (marked.get(i)) {
                        m.rows[i].unslt = removed;
                        m.rows[i].fliter = reason;
                    }
                done << QStringLiteral("setRows %1").arg(removed);
                break;
            }
            }

            const std::string where = QStringLiteral("sequence %1 (%2 rows, %3 digit columns): %4")
                                          .arg(seq).arg(n).arg(m.digitColumns).arg(done.join(", ")).toStdString();
            auto compare = [&](const CandidateTable& x, const char* which) {
                ASSERT_EQ(x.rowCount(), n) << which << ' ' << where;
                size_t kept = 0;
                for (size_t i = 0; i < n; ++i) {
                    const ModelRow& r = m.rows[i];
                    kept += !r.unslt;
                    const bool same = x.unslt(i) == r.unslt && x.preunslt(i) == r.preunslt && x.tmpunslt(i) == r.tmpunslt
                                      && x.hasFliter(i) == r.fliter.has_value()
                                      && x.fliter(i) == r.fliter.value_or(QString()).left(255) && x.errnum(i) == r.errnum
                                      && x.canshu(i) == r.canshu && x.idx(i) == int32_t(i + 1);
                    ASSERT_TRUE(same) << which << " row " << i << ": got " << x.unslt(i) << x.preunslt(i) << x.tmpunslt(i)
                                      << " '" << x.fliter(i).toStdString() << "' has " << x.hasFliter(i) << " err "
                                      << (x.errnum(i).hasValue() ? x.errnum(i).value() : -999) << ", expected " << r.unslt
                                      << r.preunslt << r.tmpunslt << " '" << r.fliter.value_or("<empty>").toStdString()
                                      << "' err " << (r.errnum.hasValue() ? r.errnum.value() : -999) << "; " << where;
                }
                EXPECT_EQ(x.keptCount(), kept) << which << ' ' << where;
            };
            compare(t, "table");
            if (HasFatalFailure())
                return;
            // Every third sequence is stored after each step, and half of those go on
            // from what was read back.
            if (seq % 3 != 0)
                continue;
            QString error;
            ASSERT_TRUE(m_store.save(CandidateTableName::ZuheRead, t, &error)) << error.toStdString() << ' ' << where;
            auto back = m_store.load(CandidateTableName::ZuheRead, &error);
            ASSERT_TRUE(back) << error.toStdString() << ' ' << where;
            EXPECT_TRUE(back->sameContent(t)) << where;
            compare(*back, "read back");
            if (HasFatalFailure())
                return;
            if (seq / 3 % 4 < 2)
                t = std::move(*back);
        }
    }
}

// A window opening its table on a full disk is told so, not that the file is damaged.
TEST_F(CandidateStoreTest, AFullDiskIsNotTakenForADamagedFile)
{
    SmallDisk disk(QDir(TestEnv::dataDir()).filePath(QStringLiteral("small")), 1 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "needs a small filesystem of its own (the superuser mounts one)";
    const QString path = QDir(TestEnv::dataDir()).filePath(QStringLiteral("small/filnum.mdb"));
    ASSERT_TRUE(Database::create(path, {QStringLiteral("CREATE TABLE fig (idx INTEGER)")}));
    CandidateStore store;
    ASSERT_TRUE(store.open(path)); // from now on kept with a write-ahead log
    store.close();
    ASSERT_NO_FATAL_FAILURE(disk.fillLeaving(0));
    QString error;
    EXPECT_FALSE(store.open(path, &error));
    EXPECT_EQ(store.lastFailure(), Database::WriteFailure::DiskFull) << error.toStdString();
    EXPECT_FALSE(Database::candidateDatabaseUnopenedMessage(store.lastFailure()).contains(QStringLiteral("损坏")));
    disk.empty();
    EXPECT_TRUE(store.open(path, &error)) << error.toStdString();
}
