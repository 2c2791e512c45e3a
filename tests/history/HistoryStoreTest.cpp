/*
 * Exercises HistoryStore against two SQLite databases: the history, with draws and their
 * statistics in fig, periods in Ylqs and percentages in Gailv, and the candidate database, whose
 * own fig is a short copy of the draws. The tests share the fixture's rules, prompter and
 * connections: they load a store under the current rules, change it, then compare its memory with
 * the raw tables, with statistics recomputed here, or through expectAgreement with a fresh load.
 * Rules have to be set before a load or passed through setRules, since both restate the stored
 * statistics they decide. Rows are numbered from 1, and omission takes value then position while
 * probability and frequency take position then value.
 */
#include "HistoryFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

using Store = HistoryFixture;

TEST_F(Store, EmptyDatabaseLoadsWithOmissionCountsOfOne)
{
    HistoryStore s;
    // The notice starts non-empty so that the later isEmpty check proves load clears it when there
    // is nothing to tell.
    QString notice = QStringLiteral("x");
    ASSERT_TRUE(s.load(hist(), rules, &notice));
    EXPECT_TRUE(s.isLoaded());
    EXPECT_TRUE(notice.isEmpty());
    EXPECT_EQ(s.drawCount(), 0);
    EXPECT_EQ(s.omission(0, 1), 1);
    EXPECT_EQ(s.omission(9, 7), 1);
    EXPECT_EQ(s.probability(1, 0), 0.0);
    // With no draw to count on from, the next period is 1.
    EXPECT_EQ(s.nextPeriod(), 1);
}

// Follows three draws through one append and checks the statistics by hand-worked numbers. Draw 2
// repeats draw 1 at positions 1, 2 and 4, so its Equlnum is 3, while draw 1 has nothing before it
// and gets 0.
TEST_F(Store, AppendIntoEmptyHistoryStoresEveryTableAndReloadsTheSame)
{
    HistoryStore s;
    loadStore(s);
    const std::vector<DrawDigits> draws = {draw(2004001, {1, 2, 3, 4, 5, 6, 7}),
                                           draw(2004002, {1, 2, 4, 4, 0, 0, 9}),
                                           draw(0, {5, 5, 5, 5, 5, 5, 5})};
    // The count is passed back separately from the result, so a caller can tell how many draws
    // were stored.
    int appended = 0;
    ASSERT_EQ(s.appendDraws(draws, &appended), HistoryStore::AppendResult::Appended);
    EXPECT_EQ(appended, 3);
    EXPECT_EQ(s.drawCount(), 3);
    EXPECT_EQ(s.stat(1, QStringLiteral("Equlnum")), 0);
    EXPECT_EQ(s.stat(2, QStringLiteral("Equlnum")), 3);
    EXPECT_EQ(s.frequency(1, 1), 2);
    // Digit 1 stands at position 1 in two of the three draws, and percentages are over the draws
    // held: 2 * 100 / 3.
    EXPECT_DOUBLE_EQ(s.probability(1, 1), 200.0 / 3);
    // Counts start at 1 in an empty history: the first draw's omission sum is n.
    EXPECT_EQ(s.stat(1, QStringLiteral("ZnumY")), 7);
    // Omission counts are those after the last draw. It has 5 at position 1, so that count is 0;
    // digit 1 was reset by draw 2 and missed once since, so its count is 1.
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

namespace {
// Statistics of a history recomputed from scratch, starting from uniform counts.
std::vector<StatRow> recomputed(const std::vector<DrawDigits>& draws, const GameRules& rules, int start)
{
    // The start value matters for the omission sums: a history built by appending to an empty one
    // counts from 1, one read whole by replaceAll counts from 0. Callers have to pass the value
    // that fits how the history came about.
    std::vector<StatRow> out;
    OmissionTable om{};
    for (auto& r : om)
        r.fill(start);
    for (size_t i = 0; i < draws.size(); ++i) {
        // The statistics read the omission counts as they stood before this draw, so the table is
        // advanced afterwards. Swapping the two steps would make each drawn digit's count 0 and
        // with it the omission sum.
        out.push_back(computeDrawStatistics(draws[i], i ? &draws[i - 1] : nullptr, om, rules, StatRow{}));
        advanceOmission(om, draws[i], rules.positionCount);
    }
    return out;
}

// Copies the draws in memory, oldest first, so index i holds row i + 1. Draws older than the held
// ones are not included.
std::vector<DrawDigits> held(const HistoryStore& s)
{
    std::vector<DrawDigits> out;
    for (int r = 1; r <= s.drawCount(); ++r)
        out.push_back(s.draw(r));
    return out;
}
} // namespace

// Past the limit every draw is stored, memory holds the newest kMaxDraws, and
// each held draw's statistics are those of the whole history counted through.
TEST_F(Store, TheHistoryGrowsPastTheLimitAndMemoryHoldsItsNewestDraws)
{
    constexpr int kMax = HistoryStore::kMaxDraws;
    // One draw short of the limit, so that the next append crosses it. This vector mirrors the
    // whole stored history from here on and is changed by hand alongside the store at each step.
    std::vector<DrawDigits> all = someDraws(kMax - 1, 1000001);
    HistoryStore s;
    loadStore(s);
    // Compares the store with the mirror after each step: counts, digits, every statistic, the
    // next period and the older draws. The name of the step goes into the trace because the same
    // assertions run many times.
    const auto expectHeldAreNewestOf = [&](const char* step) {
        SCOPED_TRACE(step);
        // Negative while the history is below the limit, for example 4095 - 4096 = -1, hence the
        // max with 0 wherever it is used.
        const int older = int(all.size()) - kMax;
        ASSERT_EQ(s.drawCount(), std::min<int>(kMax, int(all.size())));
        ASSERT_EQ(s.olderDrawCount(), std::max(0, older));
        // The reference is counted through the whole history and not just the held part, because
        // omission sums of the first held rows depend on draws that have left memory.
        const std::vector<StatRow> want = recomputed(all, rules, 1);
        for (int r = 1; r <= s.drawCount(); ++r) {
            // Maps a held row to its place in the full history. With 4098 draws, 2 are older, so
            // row 1 is index 2 and row 4096 is index 4097.
            const size_t i = size_t(std::max(0, older) + r - 1);
            ASSERT_EQ(s.draw(r), all[i]) << "row " << r;
            for (int c = 0; c < Stat::Count; ++c)
                ASSERT_DOUBLE_EQ(s.stat(r, Stat::Column(c)), want[i][size_t(c)])
                    << "row " << r << " " << Stat::nameOf(c).toStdString();
        }
        EXPECT_EQ(s.nextPeriod(), all.back()[0] + 1);
        // The older draws are read back from storage and have to match the front of the mirror, in
        // the same order.
        std::vector<DrawDigits> storedOlder;
        ASSERT_TRUE(s.olderDraws(&storedOlder));
        EXPECT_TRUE(std::equal(storedOlder.begin(), storedOlder.end(), all.begin()));
        expectAgreement(s); // a restart holds the same
    };
    ASSERT_EQ(s.appendDraws(all), HistoryStore::AppendResult::Appended);
    expectHeldAreNewestOf("one below the limit");

    // Three more at 4095: all are stored, the oldest two leave memory and the person
    // is told so once.
    int appended = 0;
    const std::vector<DrawDigits> three = someDraws(3, 2000001);
    ASSERT_EQ(s.appendDraws(three, &appended), HistoryStore::AppendResult::Appended);
    all.insert(all.end(), three.begin(), three.end());
    EXPECT_EQ(appended, 3);
    // 4095 + 3 = 4098 draws pass the limit of 4096, which raises the window notice exactly once.
    // The messages are not cleared afterwards, so the later size checks of 1 show that it is not
    // repeated.
    ASSERT_EQ(prompter.messages(), QStringList{HistoryStore::windowNotice()});
    expectHeldAreNewestOf("appended past the limit");

    // A typed draw at the limit is stored, and told no more.
    ASSERT_TRUE(s.appendTypedDraw(draw(0, {1, 2, 3, 4, 5, 6, 7})));
    all.push_back(draw(2000004, {1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(prompter.messages().size(), 1);
    expectHeldAreNewestOf("typed at the limit");

    // Deleting the newest holds the newest older draw again.
    ASSERT_TRUE(s.deleteLatest());
    all.pop_back();
    expectHeldAreNewestOf("deleted");

    // An edit of the first held draw counts on from the stored draw before it.
    DrawDigits edited = all[size_t(all.size() - kMax)];
    edited[3] = (edited[3] + 5) % 10;
    ASSERT_TRUE(s.replaceDraw(1, edited[0], edited));
    all[size_t(all.size() - kMax)] = edited;
    expectHeldAreNewestOf("edited");

    // More draws in one file than memory holds.
    const std::vector<DrawDigits> many = someDraws(kMax + 500, 3000001, 7);
    ASSERT_EQ(s.appendDraws(many), HistoryStore::AppendResult::Appended);
    all.insert(all.end(), many.begin(), many.end());
    expectHeldAreNewestOf("appended more than memory holds");
    EXPECT_EQ(prompter.messages().size(), 1);

    // Reading a whole file of 4,500 draws replaces the history with every one of them.
    all = someDraws(4500, 1000001, 3);
    ASSERT_TRUE(s.replaceAll(all));
    std::vector<StatRow> fromZero = recomputed(all, rules, 0);
    EXPECT_EQ(s.olderDrawCount(), 4500 - kMax);
    EXPECT_EQ(count(hist(), QStringLiteral("fig")), 4500);
    // Checks the first two held rows and the last one. 4500 - 4096 leaves 404 older draws, so row
    // 1 is index 404 of the reference and row 4096 is index 4499.
    for (int r : {1, 2, kMax})
        for (int c = 0; c < Stat::Count; ++c)
            ASSERT_DOUBLE_EQ(s.stat(r, Stat::Column(c)), fromZero[size_t(4500 - kMax + r - 1)][size_t(c)]) << r;
    expectAgreement(s);
    EXPECT_EQ(prompter.messages().size(), 1); // the reader tells the loader's notice itself

    // Clearing empties every table.
    ASSERT_TRUE(s.clear());
    EXPECT_EQ(s.olderDrawCount(), 0);
    EXPECT_EQ(count(hist(), QStringLiteral("fig")), 0);
}

// Fills fig directly with 5000 rows, past what a store would have written itself, and checks which
// of them the load keeps and that it tells the person the total.
TEST_F(Store, TableWithMoreThanTheLimitLoadsItsNewestDraws)
{
    {
        QSqlQuery q(hist());
        // One transaction around the inserts spares SQLite a commit for each of the 5000 rows.
        hist().transaction();
        q.prepare(QStringLiteral("INSERT INTO fig (idx, fig0, fig1, Sumnum) VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= 5000; ++i) {
            q.addBindValue(i);
            q.addBindValue(1000000 + i);
            q.addBindValue(i % 10);
            q.addBindValue(i % 60);
            ASSERT_TRUE(q.exec());
        }
        hist().commit();
    }
    HistoryStore s;
    QString notice;
    ASSERT_TRUE(s.load(hist(), rules, &notice));
    EXPECT_EQ(s.drawCount(), 4096);
    // The 904 oldest rows are skipped, so row 1 is idx 905 and row 4095 is idx 4999.
    EXPECT_EQ(s.period(1), 1000905);
    EXPECT_EQ(s.period(4096), 1005000);
    EXPECT_EQ(s.digit(4096, 1), 5000 % 10);
    EXPECT_EQ(s.digit(4095, 1), 4999 % 10);
    // Statistics stored under no known rules are restated from the digits.
    EXPECT_EQ(s.stat(4095, QStringLiteral("Sumnum")), 4999 % 10);
    EXPECT_FALSE(notice.isEmpty());
    EXPECT_TRUE(notice.contains(QStringLiteral("5000")));
}

// With older draws not held, the first held draw is still compared with the one
// stored before it when it is edited or recounted, not with no draw at all.
TEST_F(Store, TheFirstHeldDrawIsComparedWithTheDrawStoredBeforeIt)
{
    // Consecutive draws differ by 3 at each position modulo 10, so neighbours have no position in
    // common. Draw 4 reads 3 6 1 8 7 8 1 and draw 5 reads 6 9 4 1 0 1 4, which makes a later
    // Equlnum of 7 unmistakable.
    auto digitsOf = [](int i) {
        DrawDigits d{};
        d[0] = 1000000 + i;
        for (int p = 1; p <= 7; ++p)
            d[size_t(p)] = (i * 3 + p * p) % 10;
        return d;
    };
    {
        QSqlQuery q(hist());
        hist().transaction();
        q.prepare(QStringLiteral("INSERT INTO fig (idx, fig0, fig1, fig2, fig3, fig4, fig5, fig6, fig7) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Ylqs gets one row for each draw as well, with just its period, so the two tables have
        // matching rows.
        QSqlQuery y(hist());
        y.prepare(QStringLiteral("INSERT INTO Ylqs (qihao) VALUES (?)"));
        for (int i = 1; i <= 4100; ++i) {
            const DrawDigits d = digitsOf(i);
            q.addBindValue(i);
            for (int c = 0; c <= 7; ++c)
                q.addBindValue(d[size_t(c)]);
            ASSERT_TRUE(q.exec());
            y.addBindValue(d[0]);
            ASSERT_TRUE(y.exec());
        }
        hist().commit();
    }
    HistoryStore s;
    ASSERT_TRUE(s.load(hist(), rules));
    ASSERT_EQ(s.drawCount(), 4096);
    ASSERT_EQ(s.period(1), 1000005);
    const DrawDigits before = digitsOf(4);
    // These columns come from comparing a draw with the one before it. The reference below is
    // computed with a zeroed omission table, so the omission sums are left out of the comparison.
    const QStringList compared{QStringLiteral("Equlnum"), QStringLiteral("HiEqulnum"), QStringLiteral("TsqNum"),
                               QStringLiteral("CnumSj"), QStringLiteral("CnumJo"), QStringLiteral("CnumDx")};
    auto expectComparedWith = [&](const DrawDigits& prev, const DrawDigits& now, const char* what) {
        OmissionTable om{};
        const StatRow want = computeDrawStatistics(now, &prev, om, rules, StatRow{});
        for (const QString& c : compared)
            EXPECT_EQ(s.stat(1, c), want[size_t(Stat::columnOf(c))]) << what << " " << c.toStdString();
    };

    // Recounted from its stored digits.
    ASSERT_TRUE(s.paracount(1));
    expectComparedWith(before, digitsOf(5), "recounted");

    // Edited to repeat the draw before it: every position the same.
    DrawDigits edited = before;
    edited[0] = 1000005;
    ASSERT_TRUE(s.replaceDraw(1, 1000005, edited));
    EXPECT_EQ(s.stat(1, QStringLiteral("Equlnum")), 7);
    expectComparedWith(before, edited, "edited");
    // A second store reads the same database, which shows that the edited statistics were written
    // and are not just held in memory.
    HistoryStore again;
    ASSERT_TRUE(again.load(hist(), rules));
    EXPECT_EQ(again.stat(1, QStringLiteral("Equlnum")), 7);
}

// Loads twice into the same store with the database altered in between. A NULL statistic leaves
// the value already in memory, while a readable one replaces it.
TEST_F(Store, EmptyAndUnreadableFieldsKeepWhatMemoryHeld)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws({draw(11, {1, 2, 3, 4, 5, 6, 7})}), HistoryStore::AppendResult::Appended);
    const double lcz3 = s.stat(1, QStringLiteral("Lcz3"));
    QSqlQuery q(hist());
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE fig SET Lcz3=NULL, Sumnum=99")));
    ASSERT_TRUE(s.load(hist(), rules));
    EXPECT_EQ(s.stat(1, QStringLiteral("Lcz3")), lcz3);
    // The digits add up to 28, yet the stored 99 is taken: under unchanged rules the load accepts
    // stored statistics and does not recompute them.
    EXPECT_EQ(s.stat(1, QStringLiteral("Sumnum")), 99);
}

// Removing the last remaining draw has to bring every part back to the state of an empty history:
// omission counts of 1, percentages of 0, next period 1, and no rows in fig or Ylqs.
TEST_F(Store, DeletingTheOnlyDrawLeavesAnEmptyHistory)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws({draw(2004001, {1, 2, 3, 4, 5, 6, 7})}), HistoryStore::AppendResult::Appended);
    // Set beforehand so that the later check shows the deletion withdraws it; any analysis was
    // made on draws that are now gone.
    s.setAnalysisValid(true);
    ASSERT_TRUE(s.deleteLatest());
    EXPECT_EQ(s.drawCount(), 0);
    EXPECT_FALSE(s.analysisValid());
    EXPECT_EQ(count(hist(), QStringLiteral("fig")), 0);
    EXPECT_EQ(count(hist(), QStringLiteral("Ylqs")), 0);
    for (int p = 1; p <= 7; ++p)
        for (int v = 0; v <= 9; ++v) {
            ASSERT_EQ(s.omission(v, p), 1);
            ASSERT_EQ(s.probability(p, v), 0.0);
        }
    EXPECT_EQ(s.nextPeriod(), 1);
    expectAgreement(s);
    EXPECT_FALSE(s.deleteLatest()); // nothing left to delete
}

// After a deletion the omission counts have to step back to what they were before the deleted
// draw. The test proves this by replaying the remaining draws into a cleared store and comparing
// all 70 counts.
TEST_F(Store, DeletingTakesOmissionCountsFromThePreviousDraw)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(5, 100)), HistoryStore::AppendResult::Appended);
    ASSERT_TRUE(s.deleteLatest());
    EXPECT_EQ(s.drawCount(), 4);
    expectAgreement(s);
    // The counts are copied out first because clearing the store resets them.
    OmissionTable afterDelete{};
    for (int v = 0; v <= 9; ++v)
        for (int p = 1; p <= 7; ++p)
            afterDelete[v][p] = s.omission(v, p);

    // The same four draws appended to an empty history give the same counts.
    const auto draws = held(s);
    ASSERT_TRUE(s.clear());
    ASSERT_EQ(s.appendDraws(draws), HistoryStore::AppendResult::Appended);
    for (int v = 0; v <= 9; ++v)
        for (int p = 1; p <= 7; ++p)
            ASSERT_EQ(s.omission(v, p), afterDelete[v][p]) << v << " " << p;
}

TEST_F(Store, ClearingThenTypingShowsFullPercentagesAtTheDigits)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(20, 500)), HistoryStore::AppendResult::Appended);
    ASSERT_TRUE(s.clear());
    EXPECT_EQ(s.drawCount(), 0);
    EXPECT_EQ(s.omission(3, 3), 1);
    QSqlQuery g(hist());
    // The percentages are summed over all positions, so a single one left behind shows. Number5
    // holds the digits 0 to 9 in ten rows, which add up to 45.
    ASSERT_TRUE(g.exec(QStringLiteral("SELECT SUM(Gailv1+Gailv2+Gailv3+Gailv4+Gailv5+Gailv6+Gailv7), SUM(Number5), COUNT(*) FROM Gailv")) && g.next());
    EXPECT_EQ(g.value(0).toDouble(), 0.0);
    EXPECT_EQ(g.value(1).toInt(), 45); // the digits stay
    EXPECT_EQ(g.value(2).toInt(), 10);
    expectAgreement(s);
    // Clearing writes only the percentages.
    ASSERT_TRUE(g.exec(QStringLiteral("UPDATE Gailv SET Number7=8")));
    ASSERT_TRUE(s.clear());
    ASSERT_TRUE(g.exec(QStringLiteral("SELECT SUM(Number7) FROM Gailv")) && g.next());
    EXPECT_EQ(g.value(0).toInt(), 80);

    // The first draw after clearing gets period 1 in place of the typed 0. With a single draw,
    // each drawn digit has 100 percent at its position and every other digit has 0.
    ASSERT_TRUE(s.appendTypedDraw(draw(0, {3, 1, 4, 1, 5, 9, 2})));
    EXPECT_EQ(s.drawCount(), 1);
    EXPECT_EQ(s.period(1), 1);
    EXPECT_EQ(s.nextPeriod(), 2);
    EXPECT_DOUBLE_EQ(s.probability(1, 3), 100.0);
    EXPECT_DOUBLE_EQ(s.probability(6, 9), 100.0);
    EXPECT_DOUBLE_EQ(s.probability(6, 8), 0.0);
    EXPECT_EQ(s.stat(1, QStringLiteral("Equlnum")), 0);
    expectAgreement(s);
}

TEST_F(Store, GailvColumnsBeyondTheGameAreLeftAlone)
{
    // The rules have to be changed before loadStore, so that the store works with five positions
    // from the start.
    rules.positionCount = 5;
    HistoryStore s;
    loadStore(s);
    QSqlQuery q(hist());
    // Values that no recount of these draws would give are planted in the columns of positions 6
    // and 7. Appending, typing and deleting each update Gailv, and none of them may touch these.
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Gailv SET Gailv6=12.5, Gailv7=7.25, Number7=8")));
    ASSERT_EQ(s.appendDraws(someDraws(3, 1)), HistoryStore::AppendResult::Appended);
    ASSERT_TRUE(s.appendTypedDraw(draw(0, {1, 2, 3, 4, 5})));
    ASSERT_TRUE(s.deleteLatest());
    // Equal minimum and maximum show that a column holds the same value in every row, so one
    // overwritten row would be seen.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT MIN(Gailv6), MAX(Gailv6), MIN(Gailv7), MIN(Number7), MAX(Number7) FROM Gailv")) && q.next());
    EXPECT_EQ(q.value(0).toDouble(), 12.5);
    EXPECT_EQ(q.value(1).toDouble(), 12.5);
    EXPECT_EQ(q.value(2).toDouble(), 7.25);
    EXPECT_EQ(q.value(3).toInt(), 8);
    EXPECT_EQ(q.value(4).toInt(), 8);
    expectAgreement(s);
}

// Whatever part of a change fails, memory and both databases stay as they were.
TEST_F(Store, FailedWritesChangeNothing)
{
    // One way of making a write fail: inCandidate picks the connection and table names the table
    // that gets the refusing triggers.
    struct Breakage {
        const char* name;
        bool inCandidate;
        const char* table;
    };
    const std::vector<Breakage> breakages = {
        {"Ylqs refuses changes", false, "Ylqs"},
        {"Gailv refuses changes", false, "Gailv"},
    };
    for (const Breakage& b : breakages) {
        SCOPED_TRACE(b.name);
        // Each breakage gets a fixture set up anew, because all of them run inside one test and
        // would otherwise share tables and draws.
        TearDown();
        SetUp();
        HistoryStore s;
        loadStore(s);
        ASSERT_EQ(s.appendDraws(someDraws(4, 10)), HistoryStore::AppendResult::Appended);
        // Memory is copied before the failing changes, as draws and as one percentage, to compare
        // with afterwards.
        const auto before = held(s);
        const double gailv = s.probability(1, s.digit(1, 1));
        QSqlQuery q(b.inCandidate ? cand() : hist());
        // RAISE(ABORT) makes the triggering statement fail, and one trigger for each kind of write
        // covers whichever statement a change uses. The table stays readable, so just the writing
        // part of a change fails.
        for (const char* when : {"INSERT", "UPDATE", "DELETE"})
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER nope_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'no'); END")
                                   .arg(QLatin1String(when), QLatin1String(b.table))));
        prompter.clear();

        EXPECT_EQ(s.appendDraws(someDraws(2, 20)), HistoryStore::AppendResult::Failed);
        EXPECT_FALSE(s.appendTypedDraw(draw(0, {1, 2, 3, 4, 5, 6, 7})));
        const bool deleted = s.deleteLatest();
        const bool cleared = s.clear();
        // Row 2 has period 11, since the four draws start at 10. The arguments are valid, so the
        // refusal can come from nothing but the failing write.
        const bool replaced = s.replaceDraw(2, 11, draw(0, {9, 9, 9, 9, 9, 9, 9}));
        const bool renumbered = s.renumberPeriods(2, 50);
        const bool replacedAll = s.replaceAll(someDraws(3, 70));
        EXPECT_FALSE(deleted);
        EXPECT_FALSE(cleared);
        EXPECT_FALSE(replaced);
        EXPECT_FALSE(renumbered);
        EXPECT_FALSE(replacedAll);
        EXPECT_EQ(held(s), before);
        EXPECT_DOUBLE_EQ(s.probability(1, s.digit(1, 1)), gailv);
        EXPECT_FALSE(prompter.messages().isEmpty());
        // The triggers are removed before the final comparison, which then shows that none of the
        // refused changes left part of itself in the tables.
        for (const char* when : {"INSERT", "UPDATE", "DELETE"})
            ASSERT_TRUE(q.exec(QStringLiteral("DROP TRIGGER nope_%1").arg(QLatin1String(when))));
        expectAgreement(s);
    }
}

// The short copy in the candidate database is written after the history: a
// copy that cannot be written (refused, or the file damaged since entering)
// keeps every change of the draws, and is told on its own, once per change.
TEST_F(Store, AShortCopyThatCannotBeWrittenNeverUndoesADraw)
{
    for (const bool damagedFile : {false, true}) {
        SCOPED_TRACE(damagedFile ? "candidate database damaged" : "short copy refuses changes");
        // The message says that the draws are saved, that the copy in the candidate database was
        // not written for the given reason, and that the next change will write it again.
        const QString copyFailed = QStringLiteral("历史号码已保存。候选号码数据库(filnum.mdb)中的历史号码副本没能写入（%1），"
                                                  "下次修改历史号码时将再次写入该副本。")
                                       .arg(damagedFile ? QStringLiteral("已损坏") : QStringLiteral("读写出错"));
        TearDown();
        SetUp();
        HistoryStore s;
        loadStore(s);
        ASSERT_EQ(s.appendDraws(someDraws(4, 10)), HistoryStore::AppendResult::Appended);
        if (damagedFile) {
            // The file is overwritten while the connection is open. 64 KB of the letter x replace
            // the SQLite header and pages, so later access finds something that is no database.
            QFile f(candPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(QByteArray(65536, 'x')), 65536);
        } else {
            QSqlQuery q(cand());
            for (const char* when : {"INSERT", "UPDATE", "DELETE"})
                ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER nope_%1 BEFORE %1 ON fig BEGIN SELECT RAISE(ABORT, 'no'); END")
                                       .arg(QLatin1String(when))));
        }
        // The changes run in this order on the same store, so each drawsAfter builds on the one
        // before: 4 draws plus 2 make 6, the typed one makes 7, editing and renumbering keep 7,
        // deleting leaves 6, the whole read sets 3 and clearing 0.
        const struct {
            const char* what;
            std::function<bool()> change;
            int drawsAfter;
        } changes[] = {
            {"append", [&] { return s.appendDraws(someDraws(2, 20)) == HistoryStore::AppendResult::Appended; }, 6},
            {"typed", [&] { return s.appendTypedDraw(draw(0, {1, 2, 3, 4, 5, 6, 7})); }, 7},
            {"edited", [&] { return s.replaceDraw(2, 11, draw(0, {9, 9, 9, 9, 9, 9, 9})); }, 7},
            {"renumbered", [&] { return s.renumberPeriods(2, 50); }, 7},
            {"deleted", [&] { return s.deleteLatest(); }, 6},
            {"read whole", [&] { return s.replaceAll(someDraws(3, 70)); }, 3},
            {"cleared", [&] { return s.clear(); }, 0},
        };
        for (const auto& c : changes) {
            // Cleared before each change, so the comparison of the joined messages also proves
            // that the failure is told exactly once for that change.
            prompter.clear();
            EXPECT_TRUE(c.change()) << c.what;
            EXPECT_EQ(s.drawCount(), c.drawsAfter) << c.what;
            EXPECT_EQ(prompter.messages().join('|').toStdString(), copyFailed.toStdString()) << c.what;
            // The history database holds the change.
            HistoryStore fresh;
            // Loading through the history connection alone shows the change was committed there,
            // without help from the memory of the store that made it.
            ASSERT_TRUE(fresh.load(hist(), rules));
            EXPECT_EQ(fresh.drawCount(), c.drawsAfter) << c.what;
            for (int r = 1; r <= s.drawCount(); ++r)
                for (int p = 0; p <= 7; ++p)
                    ASSERT_EQ(fresh.digit(r, p), s.digit(r, p)) << c.what << " row " << r << " pos " << p;
        }
        // Dropping triggers cannot mend an overwritten file, so the recovery below applies to the
        // refusing copy.
        if (damagedFile)
            continue;
        // Once the copy can be written again, the next change writes it whole.
        QSqlQuery q(cand());
        for (const char* when : {"INSERT", "UPDATE", "DELETE"})
            ASSERT_TRUE(q.exec(QStringLiteral("DROP TRIGGER nope_%1").arg(QLatin1String(when))));
        prompter.clear();
        // The history is empty at this point, and the copy still dates from before the failed
        // changes. Writing it whole, and not adding just these two draws, is what makes it agree
        // again.
        ASSERT_EQ(s.appendDraws(someDraws(2, 90)), HistoryStore::AppendResult::Appended);
        EXPECT_TRUE(prompter.messages().isEmpty());
        expectAgreement(s);
    }
}

// Edits the first, a middle and the last row. An edit reaches beyond its own row: the next draw is
// compared with it, and the omission sums of later draws depend on its digits.
TEST_F(Store, EditingADrawRecomputesEverythingThatFollowsFromIt)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(8, 300)), HistoryStore::AppendResult::Appended);
    s.setAnalysisValid(true);
    for (int row : {1, 4, 8}) {
        SCOPED_TRACE(row);
        DrawDigits edited = s.draw(row);
        edited[2] = (edited[2] + 3) % 10;
        // Copying a digit from the neighbouring position changes a second place, so the edit does
        // not rest on one digit alone.
        edited[5] = edited[4];
        ASSERT_TRUE(s.replaceDraw(row, s.period(row), edited));
        EXPECT_FALSE(s.analysisValid());
        EXPECT_EQ(s.digit(row, 2), edited[2]);
        // The start is 1 because these draws were appended to an empty history. Each pass
        // recomputes from the held draws, so earlier edits are included.
        const auto expected = recomputed(held(s), rules, 1);
        for (int r = 1; r <= s.drawCount(); ++r)
            for (int c = 0; c < Stat::Count; ++c)
                ASSERT_DOUBLE_EQ(s.stat(r, Stat::Column(c)), expected[r - 1][c])
                    << "row " << r << " " << Stat::nameOf(c).toStdString();
        expectAgreement(s);
    }
    // Two refusals: row 9 does not exist among 8 draws, and 10 is not a digit.
    EXPECT_FALSE(s.replaceDraw(9, 1, draw(0, {1, 1, 1, 1, 1, 1, 1})));
    EXPECT_FALSE(s.replaceDraw(2, 1, draw(0, {1, 10, 1, 1, 1, 1, 1})));
}

// The store has to remember how the history was started. After a whole reading the first draw's
// omission sum is 0; recounting an edited first draw from 1 would turn it into 7.
TEST_F(Store, EditingTheFirstDrawOfAWholeFileReadingCountsFromZero)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_TRUE(s.replaceAll(someDraws(5, 300)));
    DrawDigits edited = s.draw(1);
    edited[1] = (edited[1] + 1) % 10;
    ASSERT_TRUE(s.replaceDraw(1, s.period(1), edited));
    const auto expected = recomputed(held(s), rules, 0);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(s.stat(r, Stat::ZnumY), expected[r - 1][Stat::ZnumY]) << r;
    expectAgreement(s);
}

// Periods from the given row on are counted up from the new one: row 3 becomes 2005001, so row 10
// is 2005001 + 7 = 2005008, while rows 1 and 2 keep theirs.
TEST_F(Store, RenumberingPeriodsRewritesTheRowsFromTheEditedOne)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(10, 2004001)), HistoryStore::AppendResult::Appended);
    ASSERT_TRUE(s.renumberPeriods(3, 2005001));
    EXPECT_EQ(s.period(2), 2004002);
    EXPECT_EQ(s.period(3), 2005001);
    EXPECT_EQ(s.period(10), 2005008);
    QSqlQuery q(hist());
    // Ylqs has no draw number in this query, so insertion order stands for it: qihao[1] belongs to
    // row 2 and qihao[9] to row 10.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT qihao FROM Ylqs ORDER BY rowid")));
    std::vector<int> qihao;
    while (q.next())
        qihao.push_back(q.value(0).toInt());
    ASSERT_EQ(qihao.size(), 10u);
    EXPECT_EQ(qihao[1], 2004002);
    EXPECT_EQ(qihao[9], 2005008);
    expectAgreement(s);
}

// paracount rereads one row's digits from fig, recomputes its comparison with the draw before and
// writes that row back. It leaves the omission sum and all other rows alone, unlike replaceDraw,
// which carries an edit through the later draws.
TEST_F(Store, ParacountRecomputesOneStoredDrawOnly)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_TRUE(s.appendDraws({draw(1, {1, 2, 3, 4, 5, 6, 7}), draw(2, {1, 2, 3, 0, 0, 0, 0}),
                               draw(3, {1, 2, 3, 0, 0, 0, 0})})
                == HistoryStore::AppendResult::Appended);
    ASSERT_EQ(s.stat(2, Stat::HiEqulnum), 3);
    const double znumY = s.stat(2, Stat::ZnumY);
    const double nextEqul = s.stat(3, Stat::Equlnum);
    QSqlQuery q(hist());
    // Changing fig2 behind the store's back turns draw 2 into 1 9 3 0 0 0 0. Against 1 2 3 4 5 6 7
    // it now matches at positions 1 and 3, so Equlnum falls from 3 to 2 and HiEqulnum from 3 to 1.
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE fig SET fig2=9 WHERE idx=2")));
    ASSERT_TRUE(s.paracount(2));
    EXPECT_EQ(s.digit(2, 2), 9);
    EXPECT_EQ(s.stat(2, Stat::HiEqulnum), 1); // a lower value replaces the old one
    EXPECT_EQ(s.stat(2, Stat::Equlnum), 2);
    EXPECT_EQ(s.stat(2, Stat::ZnumY), znumY);
    // Draw 3 was identical to the old draw 2, and its stored count of 7 stays although the digit
    // at position 2 now differs.
    EXPECT_EQ(s.stat(3, Stat::Equlnum), nextEqul); // the next draw is not touched
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT HiEqulnum, ZnumY FROM fig WHERE idx=2")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), int(znumY));

    // An empty stored digit stops it before anything is written.
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE fig SET fig3=NULL WHERE idx=3")));
    EXPECT_FALSE(s.paracount(3));
    // Memory still holds the old digit, so the refused recount changed nothing there either.
    EXPECT_EQ(s.digit(3, 3), 3);
    // Rows start at 1 and three draws are held, so 0 and 4 are both out of range.
    EXPECT_FALSE(s.paracount(0));
    EXPECT_FALSE(s.paracount(4));
}

// Starts from a candidate table that lacks idx and holds a stray row. The next change of the
// history has to replace both the layout and the content, so that idx and fig0 to fig7 agree with
// the history again.
TEST_F(Store, ShortCopyWithoutIdxIsRebuiltWithItsNineColumns)
{
    QSqlQuery q(cand());
    ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE fig")));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE fig (fig0 INTEGER, fig1 INTEGER, fig2 INTEGER, fig3 INTEGER, fig4 INTEGER, fig5 INTEGER, fig6 INTEGER, fig7 INTEGER)")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO fig VALUES (1,1,1,1,1,1,1,1)")));
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(3, 40)), HistoryStore::AppendResult::Appended);
    expectAgreement(s);
}

TEST_F(Store, LoadFollowsIdxOrderAndFailsWithoutTheTable)
{
    QSqlQuery q(hist());
    // Rows are inserted as 2, 3, 1, and each period and first digit carries its idx, so reading in
    // insertion order would show up at once in the periods.
    for (int idx : {2, 3, 1}) {
        q.prepare(QStringLiteral("INSERT INTO fig (idx, fig0, fig1) VALUES (?, ?, ?)"));
        q.addBindValue(idx);
        q.addBindValue(100 + idx);
        q.addBindValue(idx);
        ASSERT_TRUE(q.exec());
    }
    HistoryStore s;
    ASSERT_TRUE(s.load(hist(), rules));
    ASSERT_EQ(s.drawCount(), 3);
    EXPECT_EQ(s.period(1), 101);
    EXPECT_EQ(s.period(2), 102);
    EXPECT_EQ(s.period(3), 103);
    EXPECT_EQ(s.frequency(1, 3), 1);

    // A database without fig: nothing changes, the caller decides what to do.
    ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE fig")));
    // The flag is lowered first because the earlier load had raised it; it then shows that a
    // failed load does not raise it again. The three draws in memory stay as they were.
    s.setLoaded(false);
    EXPECT_FALSE(s.load(hist(), rules));
    EXPECT_FALSE(s.isLoaded());
    EXPECT_EQ(s.drawCount(), 3);
    EXPECT_EQ(s.period(3), 103);
}

// Each case spoils one field of the second record and expects the load to refuse the whole history
// with a message naming the record, the position and the value found.
TEST_F(Store, StoredValuesThatDoNotFitAreReportedNotTruncated)
{
    struct Case {
        const char* column;
        const char* value;
        const char* problem;
    } cases[] = {
        {"fig0", "4294967297", "历史号码表fig第2条记录的期号“4294967297”不是有效的期号"},
        {"fig0", "'abc'", "历史号码表fig第2条记录的期号“abc”不是有效的期号"},
        {"fig3", "12", "历史号码表fig第2条记录第3位的号码“12”不是0到9的数字"},
        {"fig1", "-1", "历史号码表fig第2条记录第1位的号码“-1”不是0到9的数字"},
    };
    for (const Case& c : cases) {
        QSqlQuery q(hist());
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM fig")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO fig (idx, fig0, fig1, fig2, fig3) VALUES (1, 2024001, 1, 2, 3)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO fig (idx, fig0, fig1, fig2, fig3) VALUES (2, 2024002, 4, 5, 6)")));
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE fig SET %1 = %2 WHERE idx = 2")
                               .arg(QLatin1String(c.column), QLatin1String(c.value))));
        HistoryStore s;
        QString problem;
        EXPECT_FALSE(s.load(hist(), rules, nullptr, &problem)) << c.value;
        EXPECT_EQ(problem, QString::fromUtf8(c.problem));
        // The first record is valid, yet it is not kept either: a load that fails leaves no partly
        // read history.
        EXPECT_EQ(s.drawCount(), 0) << c.value;
    }
}

// The size columns (counts, sums, the special position's flag and 大小同上期) of
// a history stored while the five-position game had no special number (split at
// 4.5 everywhere, as the special number of five and six positions once was)
// follow the game's special number 0 to 4 once the history is loaded: in memory
// and in `fig`. A draw stored while the game had four positions is restated over
// five when the game grows (its empty fifth digit reads 0); every other column
// stays as stored. Loaded again without the special number, the columns split
// at 4.5 again.
TEST_F(Store, SizeColumnsStoredUnderAnotherSplitAreRecomputedOnLoad)
{
    // The first draw is written under four positions and the rest under five, so fig holds a row
    // that setRules had to restate.
    HistoryStore writer;
    rules.positionCount = 4;
    loadStore(writer);
    ASSERT_EQ(writer.appendDraws({draw(1, {1, 2, 3, 6})}), HistoryStore::AppendResult::Appended);
    rules.positionCount = 5;
    writer.setRules(rules);
    ASSERT_EQ(writer.appendDraws({draw(2, {5, 6, 7, 8, 3}), draw(3, {0, 9, 1, 8, 1}), draw(4, {2, 2, 2, 2, 4}),
                                  draw(5, {7, 1, 0, 3, 2})}),
              HistoryStore::AppendResult::Appended);

    const QStringList sizeColumns{"Bignum", "Smlnum", "ZnumD", "ZnumX", "Bitsml5", "CnumDx"};
    const QStringList otherColumns{"Sumnum", "Bitsml4", "ZnumY", "Lcz6", "CnumJo"};
    // The stored values of a draw, by column.
    const auto stored = [this](int idx, const QStringList& columns) {
        QSqlQuery q(hist());
        q.prepare(QStringLiteral("SELECT %1 FROM fig WHERE idx=?").arg(columns.join(QLatin1Char(','))));
        q.addBindValue(idx);
        std::vector<double> out;
        if (q.exec() && q.next())
            for (int i = 0; i < columns.size(); ++i)
                out.push_back(q.value(i).toDouble());
        return out;
    };
    std::vector<std::vector<double>> split45, others;
    for (int idx = 1; idx <= 5; ++idx) {
        split45.push_back(stored(idx, sizeColumns));
        others.push_back(stored(idx, otherColumns));
    }
    // Draw 2 is 5 6 7 8 3 split at 4.5: four big digits adding up to 26, one small of 3, and -1
    // marks the fifth as small. Compared with 1 2 3 6 0 the sizes agree at positions 4 and 5,
    // which gives 2.
    ASSERT_EQ(split45[1], (std::vector<double>{4, 1, 26, 3, -1, 2}));

    // Bignum, Smlnum, ZnumD, ZnumX, Bitsml5, CnumDx with the special number 0..4
    // (2 to 4 big).
    const std::vector<std::vector<double>> special04 = {
        split45[0],           // 1 2 3 6 (0), restated over five positions
        {5, 0, 29, 0, 0, 1},  // 5 6 7 8 3 after 1 2 3 6 (0)
        {2, 3, 17, 2, -1, 2}, // 0 9 1 8 1
        {1, 4, 4, 8, 0, 2},   // 2 2 2 2 4
        {2, 3, 9, 4, 0, 4},   // 7 1 0 3 2
    };
    rules.specialExists = true;
    rules.specialMax = 4;
    // The second pass takes the special number away again, starting from the values the first pass
    // stored, so the columns are shown to follow the rules in both directions.
    for (const auto& [special, expected] : {std::pair{true, special04}, std::pair{false, split45}}) {
        rules.specialExists = special;
        HistoryStore s;
        loadStore(s);
        ASSERT_EQ(s.drawCount(), 5);
        for (int r = 1; r <= 5; ++r) {
            std::vector<double> held;
            for (const QString& c : sizeColumns)
                held.push_back(s.stat(r, c));
            EXPECT_EQ(held, expected[size_t(r - 1)]) << "special " << special << ", draw " << r;
            // Checked in fig as well as in memory, because a load that corrected just its own copy
            // would leave the table under the old split.
            EXPECT_EQ(stored(r, sizeColumns), expected[size_t(r - 1)]) << "special " << special << ", draw " << r;
            EXPECT_EQ(stored(r, otherColumns), others[size_t(r - 1)]) << "special " << special << ", draw " << r;
            // The last digit measured from the middle of the range 0~4 (the
            // four-position draw's empty fifth digit read as 0).
            const double lastFromMiddle = std::vector<double>{0 - 2, 3 - 2, 1 - 2, 4 - 2, 2 - 2}[size_t(r - 1)];
            EXPECT_EQ(stored(r, {"Lcz7"}), std::vector<double>{lastFromMiddle}) << "special " << special << ", draw " << r;
            EXPECT_EQ(s.stat(r, Stat::Lcz7), lastFromMiddle) << "special " << special << ", draw " << r;
        }
        expectAgreement(s);
    }

    // Draws older than the newest 4096, which are not held, are put right in
    // `fig` too: the parameter list reads every stored draw.
    {
        QSqlQuery q(hist());
        ASSERT_TRUE(hist().transaction());
        q.prepare(QStringLiteral("INSERT INTO fig (idx, fig0, fig1, fig2, fig3, fig4, fig5, Bignum, Smlnum, ZnumD, "
                                 "ZnumX) VALUES (?, ?, 0, 0, 0, 0, 0, 0, 5, 0, 0)"));
        // 4096 more rows push the first five draws out of memory. The added rows hold five zeros,
        // which are small under either split, so the stored 0 big and 5 small are already right
        // for them.
        for (int idx = 6; idx < 6 + HistoryStore::kMaxDraws; ++idx) {
            q.addBindValue(idx);
            q.addBindValue(1000 + idx);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(hist().commit());
    }
    // The last pass above left the five draws stored under the 4.5 split, so this load has to
    // restate them although it does not hold them.
    rules.specialExists = true;
    HistoryStore s;
    loadStore(s);
    EXPECT_EQ(s.period(1), 1006);
    for (int idx = 1; idx <= 5; ++idx)
        EXPECT_EQ(stored(idx, sizeColumns), special04[size_t(idx - 1)]) << "draw " << idx;
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// A change of the rules restates at once every statistic they decide, held and
// stored, the draws older than the held ones included: the history then reads
// as a fresh load under the new rules reads it, and that load finds nothing
// left to put right.
TEST_F(Store, ARulesChangeLeavesTheHistoryAsAFreshLoadUnderTheNewRulesFindsIt)
{
    rules.specialExists = true;
    rules.specialMax = 4;
    HistoryStore s;
    loadStore(s);
    const std::vector<DrawDigits> draws = someDraws(HistoryStore::kMaxDraws + 3, 1001);
    ASSERT_EQ(s.appendDraws(draws), HistoryStore::AppendResult::Appended);
    ASSERT_EQ(s.olderDrawCount(), 3);
    // Appending past the limit raised the window notice; it is dropped so the final check sees
    // just what the rules changes say.
    prompter.clear();

    // The columns a draw appended under the rules would be given.
    std::vector<int> ruled{Stat::Bignum, Stat::Smlnum, Stat::ZnumD, Stat::ZnumX, Stat::CnumDx};
    // These loops rely on the columns of the seven positions having consecutive numbers.
    for (int c = Stat::Bitsml1; c <= Stat::Bitsml7; ++c)
        ruled.push_back(c);
    for (int c = Stat::Lcz1; c <= Stat::Lcz7; ++c)
        ruled.push_back(c);

    struct Change {
        const char* what;
        bool special;
        int specialMax;
        int base;
    };
    // Each entry starts from the state the one before it left, so the order is part of the test.
    const Change changes[] = {
        {"special 0~4 to none", false, 4, 0},
        {"none to special 0~4", true, 4, 0},
        {"special 0~4 to 0~9", true, 9, 0},
        {"special 0~9 to 0~2", true, 2, 0},
        {"digits from 1", true, 2, 1},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const std::vector<QVariantList> before = storedDraws();
        rules.specialExists = c.special;
        rules.specialMax = c.specialMax;
        rules.digitBase = c.base;
        s.setRules(rules);
        const std::vector<QVariantList> after = storedDraws();
        // Makes sure the change really altered stored values; otherwise the comparisons below
        // could pass without anything having been restated.
        EXPECT_NE(after, before);

        QSqlQuery q(hist());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM fig ORDER BY rowid")));
        const QSqlRecord rec = q.record();
        for (size_t i = 0; i < draws.size() && q.next(); ++i) {
            // The checked columns do not depend on omission counts, so an empty table serves for
            // every draw.
            const StatRow expected = computeDrawStatistics(draws[i], i > 0 ? &draws[i - 1] : nullptr, OmissionTable{},
                                                           rules, StatRow{});
            for (int col : ruled)
                ASSERT_DOUBLE_EQ(q.value(rec.indexOf(Stat::nameOf(col))).toDouble(), expected[size_t(col)])
                    << "stored draw " << i + 1 << " " << Stat::nameOf(col).toStdString();
        }

        expectAgreement(s); // memory against a fresh load
        // The comparison above loads the history again, and a load writes back what it has to
        // restate. An unchanged table means there was nothing left to restate.
        EXPECT_EQ(storedDraws(), after) << "the load found stored values to put right";
    }
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(QLatin1Char('|')).toStdString();
}

// A change of the number of positions restates every statistic of every stored
// draw over the positions now in force, in a rules change and in a load under
// other rules alike: each stored value is the one the statistics give for the
// stored digits (an empty digit reads 0), the draw before and the omission
// counts before it, under the new rules; the digits, `Ylqs` and the values of
// positions beyond the game stay as they were. Memory holds the same, and a
// load after that (a restart) finds nothing to restate.
TEST_F(Store, APositionsChangeRestatesEveryStatisticOfEveryStoredDraw)
{
    // The part of the rules that varies here; everything else keeps the fixture's values.
    struct Rules {
        int positions;
        bool special;
        int specialMax;
    };
    const struct {
        const char* what;
        Rules before, after;
    } cases[] = {
        {"seven to five", {7, false, 9}, {5, false, 9}},
        {"seven to five with special 0~2", {7, false, 9}, {5, true, 2}},
        {"seven with special 0~4 to three", {7, true, 4}, {3, false, 9}},
        {"six with special 0~9 to four", {6, true, 9}, {4, false, 9}},
        {"five with special 0~4 to seven", {5, true, 4}, {7, false, 9}},
        {"three to seven with special 0~4", {3, false, 9}, {7, true, 4}},
        {"four to six with special 0~2", {4, false, 9}, {6, true, 2}},
    };
    // Changes the fixture's rules alone. A store learns of them at its next load or through
    // setRules.
    const auto use = [this](const Rules& r) {
        rules.positionCount = r.positions;
        rules.specialExists = r.special;
        rules.specialMax = r.specialMax;
    };
    // Runs every case along both paths, since setRules on a live store and a load of a history
    // stored under other rules have to end in the same tables.
    for (const bool atLoad : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (atLoad ? ", at a load" : ", in a rules change"));
            QSqlQuery empty(hist());
            // The cases share one database, so draws and periods of the previous case are removed
            // before the next store loads.
            ASSERT_TRUE(empty.exec(QStringLiteral("DELETE FROM fig")) && empty.exec(QStringLiteral("DELETE FROM Ylqs")));
            use(c.before);
            HistoryStore s;
            loadStore(s);
            std::vector<DrawDigits> draws = someDraws(60, 2026001, 3);
            for (DrawDigits& d : draws) {
                // Makes the draws fit the rules they are stored under: positions beyond the game
                // are 0, and the special digit is brought into its range, for example 9 % 5 = 4
                // with a maximum of 4.
                for (int p = rules.positionCount + 1; p <= 7; ++p)
                    d[size_t(p)] = 0;
                if (rules.specialExists)
                    d[size_t(rules.positionCount)] %= rules.specialMax + 1;
            }
            ASSERT_TRUE(s.replaceAll(draws));
            const std::vector<QVariantList> before = storedDraws();
            // An empty result still carries the column names, which gives the index of each column
            // in the rows that storedDraws returns.
            const QSqlRecord columns = [this] {
                QSqlQuery q(hist());
                q.exec(QStringLiteral("SELECT * FROM fig LIMIT 0"));
                return q.record();
            }();
            const auto column = [&columns](const char* name) { return columns.indexOf(QLatin1String(name)); };
            // Turns a stored row into a StatRow in the order of the statistics, whatever the order
            // of the columns in the table.
            const auto statsOf = [&](const QVariantList& row) {
                StatRow out{};
                for (int col = 0; col < Stat::Count; ++col)
                    out[size_t(col)] = row[column(Stat::nameOf(col).toLatin1().constData())].toDouble();
                return out;
            };
            std::vector<QVariantList> ylqsBefore;
            {
                QSqlQuery y(hist());
                ASSERT_TRUE(y.exec(QStringLiteral("SELECT * FROM Ylqs ORDER BY rowid")));
                while (y.next()) {
                    QVariantList row;
                    for (int i = 0; i < y.record().count(); ++i)
                        row << y.value(i);
                    ylqsBefore.push_back(row);
                }
            }

            use(c.after);
            HistoryStore loaded;
            // On the load path a new store meets the old data under the new rules. On the other
            // path the store that wrote the draws is told of the change. The checks below then use
            // whichever one applies.
            HistoryStore& now = atLoad ? loaded : s;
            if (atLoad)
                loadStore(loaded);
            else
                s.setRules(rules);

            const std::vector<QVariantList> after = storedDraws();
            ASSERT_EQ(after.size(), draws.size());
            OmissionTable om{}; // a whole read counts from 0, under the rules it was read by
            std::optional<DrawDigits> previous;
            for (size_t k = 0; k < after.size(); ++k) {
                SCOPED_TRACE(testing::Message() << "stored draw " << k + 1);
                DrawDigits digits{};
                for (int i = 0; i <= 7; ++i) {
                    const QVariant v = after[k][column(qPrintable(QStringLiteral("fig%1").arg(i)))];
                    ASSERT_EQ(v, before[k][column(qPrintable(QStringLiteral("fig%1").arg(i)))]) << "the digits are kept";
                    digits[size_t(i)] = v.toInt();
                }
                // The old row is passed in as the starting values, so columns of positions beyond
                // the new game keep what was stored, while all others are computed afresh.
                const StatRow expected
                    = computeDrawStatistics(digits, previous ? &*previous : nullptr, om, rules, statsOf(before[k]));
                // The counts advance over the old number of positions. Growing from 3 to 7,
                // positions 4 to 7 were not counted when the draws were read, so their counts stay
                // at 0 here.
                advanceOmission(om, digits, c.before.positions);
                previous = digits;
                const StatRow stored = statsOf(after[k]);
                for (int col = 0; col < Stat::Count; ++col)
                    ASSERT_DOUBLE_EQ(stored[size_t(col)], expected[size_t(col)]) << Stat::nameOf(col).toStdString();
                // Checks against plain arithmetic, apart from computeDrawStatistics: the sum
                // covers the positions in force, and big with small, like the Jnum and Onum pair,
                // has to account for each position once.
                int sum = 0;
                for (int p = 1; p <= c.after.positions; ++p)
                    sum += digits[size_t(p)];
                EXPECT_EQ(stored[Stat::Sumnum], sum);
                EXPECT_EQ(stored[Stat::Bignum] + stored[Stat::Smlnum], c.after.positions);
                EXPECT_EQ(stored[Stat::Jnum] + stored[Stat::Onum], c.after.positions);
                // All 60 draws fit in memory, so stored index k is held row k + 1.
                for (int col = 0; col < Stat::Count; ++col)
                    ASSERT_DOUBLE_EQ(now.stat(int(k) + 1, Stat::Column(col)), stored[size_t(col)])
                        << "held " << Stat::nameOf(col).toStdString();
            }
            {
                QSqlQuery y(hist());
                ASSERT_TRUE(y.exec(QStringLiteral("SELECT * FROM Ylqs ORDER BY rowid")));
                for (const QVariantList& row : ylqsBefore) {
                    ASSERT_TRUE(y.next());
                    for (int i = 0; i < row.size(); ++i)
                        ASSERT_EQ(y.value(i), row[i]) << "Ylqs is kept";
                }
            }
            expectAgreement(now); // a restart finds the same, Gailv included
            EXPECT_EQ(storedDraws(), after) << "the load found stored values to restate";
        }
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(QLatin1Char('|')).toStdString();
}

// Percentages a rules change could not store are written by the next load (a
// restart), as its message promises: `Gailv` then holds the held draws'
// percentages at the game's positions.
TEST_F(Store, PercentagesARulesChangeCouldNotStoreAreWrittenByTheNextLoad)
{
    HistoryStore s;
    loadStore(s);
    std::vector<DrawDigits> draws = someDraws(50, 2026001, 5);
    ASSERT_TRUE(s.replaceAll(draws));
    QSqlQuery q(hist());
    // Only updates of Gailv are refused, so the statistics in fig can still be restated while the
    // percentages cannot.
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER nope BEFORE UPDATE ON Gailv BEGIN SELECT RAISE(ABORT, 'no'); END")));
    rules.positionCount = 5;
    // setRules reports the failed write through its result and with a single message, which
    // promises another attempt when the program next starts.
    EXPECT_FALSE(s.setRules(rules));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().contains(QStringLiteral("下次启动程序时将再次保存")));
    ASSERT_TRUE(q.exec(QStringLiteral("DROP TRIGGER nope")));
    // The stored percentages are still those of seven positions counted before.
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Gailv SET Gailv1 = 99")));

    HistoryStore restarted;
    loadStore(restarted);
    QSqlQuery g(hist());
    ASSERT_TRUE(g.exec(QStringLiteral("SELECT Number1, Gailv1, Number5, Gailv5 FROM Gailv ORDER BY rowid")));
    int k = 0;
    // Row k, in insertion order, stands for digit k, and its percentages have to be those the
    // restarted store computes at positions 1 and 5.
    for (; g.next(); ++k) {
        EXPECT_EQ(g.value(0).toInt(), k);
        EXPECT_DOUBLE_EQ(g.value(1).toDouble(), restarted.probability(1, k));
        EXPECT_EQ(g.value(2).toInt(), k);
        EXPECT_DOUBLE_EQ(g.value(3).toDouble(), restarted.probability(5, k));
    }
    // Ten rows, one for each digit, show that the loop did compare something.
    EXPECT_EQ(k, 10);
    expectAgreement(restarted);
    EXPECT_EQ(prompter.messages().size(), 1);
}

// A change of the number of positions, with or without a special number, leaves
// the held and the stored history as a fresh load under the new rules finds it.
TEST_F(Store, APositionsChangeLeavesTheHistoryAsAFreshLoadFindsIt)
{
    struct Rules {
        int positions;
        bool special;
        int specialMax;
    };
    struct Case {
        const char* what;
        Rules before;
        // The rules applied one after another to the same store, each starting from what the
        // previous one stored.
        std::vector<Rules> after;
    };
    const Case cases[] = {
        {"seven to five with special 0~4", {7, false, 9}, {{5, true, 4}, {7, true, 4}, {7, false, 4}}},
        {"five with special 0~9 to seven and four", {5, true, 9}, {{7, true, 9}, {4, false, 9}, {5, true, 2}}},
        {"seven with special 0~4 to six and back", {7, true, 4}, {{6, true, 4}, {6, false, 4}, {7, false, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSqlQuery empty(hist());
        ASSERT_TRUE(empty.exec(QStringLiteral("DELETE FROM fig")) && empty.exec(QStringLiteral("DELETE FROM Ylqs")));
        rules.positionCount = c.before.positions;
        rules.specialExists = c.before.special;
        rules.specialMax = c.before.specialMax;
        HistoryStore s;
        loadStore(s);
        std::vector<DrawDigits> draws = someDraws(40, 2026001);
        for (DrawDigits& d : draws) {
            // As the draws are stored under the first rules, unused positions are set to 0 and the
            // special digit is reduced to its range before appending.
            for (int p = rules.positionCount + 1; p <= 7; ++p)
                d[size_t(p)] = 0;
            if (rules.specialExists)
                d[size_t(rules.positionCount)] %= rules.specialMax + 1;
        }
        ASSERT_EQ(s.appendDraws(draws), HistoryStore::AppendResult::Appended);
        for (const Rules& r : c.after) {
            SCOPED_TRACE(testing::Message() << r.positions << " positions, special " << r.special << " max "
                                            << r.specialMax);
            rules.positionCount = r.positions;
            rules.specialExists = r.special;
            rules.specialMax = r.specialMax;
            s.setRules(rules);
            // Taken before the comparison, because that loads the history and a load may itself
            // write to fig.
            const std::vector<QVariantList> after = storedDraws();
            expectAgreement(s);
            EXPECT_EQ(storedDraws(), after) << "the load found stored values to put right";
        }
    }
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(QLatin1Char('|')).toStdString();
}
