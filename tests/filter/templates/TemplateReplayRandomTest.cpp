/*
 * Checks that stored filter steps carry enough to reproduce a run, including the window inputs
 * they were pressed with. For four game sizes it makes three tables, then runs four rounds on
 * each: one session presses random steps and appends them to the moban table, and a second session
 * replays moban from the window inputs saved before the first press. The tables, the draws and
 * pool A stay the same for a game's rounds, while moban and the table under test are reset. The
 * replayed rows are compared both in memory and as stored.
 */
#include <gtest/gtest.h>

#include <random>

#include <QSqlQuery>

#include "../FilterFixture.h"
#include "../TableComparison.h"
#include "filter/conditions/PositionCondition.h"
#include "filter/super/HistoryFilterSteps.h"
#include "filter/super/HistoryFilters.h"
#include "filter/super/SuperFilterState.h"
#include "filter/super/SuperFilterSteps.h"
#include "filter/templates/MobanTable.h"
#include "filter/templates/TemplateRecording.h"
#include "filter/templates/TemplateReplay.h"

// Random runs of every kind of step that can be recorded, pressed by hand on
// one copy of a table while they are recorded, then replayed from the stored
// template on a fresh copy: both copies must agree row by row.
namespace {

using K = HistoryFilterKind;
using namespace SuperFilterSteps;

// Random choices come from one generator, so adding, removing or reordering a pick changes the
// tables and steps of everything after it.
class TemplateReplayRandomTest : public FilterFixture {
protected:
    // The fixed seed repeats the same sequence on every run with the same standard library, so a
    // failing round can be run again.
    std::mt19937 rng{20261218};
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool coin() { return pick(0, 1) == 1; }

    // Sets the number of positions and appends draws with random digits. Periods go on from the
    // number of draws held, so they don't collide with those of an earlier game: with 14 held, the
    // next period is 2026015.
    void useGame(int n, int draws)
    {
        rules.positionCount = n;
        history.setRules(rules);
        std::vector<DrawDigits> v;
        int period = 2026001 + history.drawCount();
        for (int i = 0; i < draws; ++i) {
            // Slot 0 holds the period and slots 1 to 7 the digits; positions beyond the game stay
            // 0.
            DrawDigits d{period++, 0, 0, 0, 0, 0, 0, 0};
            for (int p = 1; p <= n; ++p)
                d[size_t(p)] = pick(0, 9);
            v.push_back(d);
        }
        ASSERT_EQ(history.appendDraws(v), HistoryStore::AppendResult::Appended);
    }

    // A random integrated run as the window's boxes would hold it.
    IntegratedFilter::Settings integratedPress(const IntegratedFilter::Settings& window)
    {
        // Starting from the window keeps what is not redrawn below: the tolerance tick, and the
        // texts of conditions that are not ticked this time.
        IntegratedFilter::Settings s = window;
        s.ticked.fill(false);
        s.listMode = pick(0, 3) == 0;
        // The same condition can be drawn twice, which overwrites its run, so one to four
        // conditions end up ticked.
        for (int k = pick(1, 4); k > 0; --k) {
            const int i = pick(0, ConditionRegistry::kCount - 1);
            s.ticked[size_t(i)] = true;
            ConditionRun& r = s.runs[size_t(i)];
            const int low = pick(0, 20);
            r.lowText = QString::number(low);
            // Adding to the low bound keeps the range in order: low 20 with 15 added gives 20 to
            // 35, the highest possible.
            r.highText = QString::number(low + pick(0, 15));
            r.listText.clear();
            for (int d = pick(1, 4); d > 0; --d)
                r.listText += QString::number(pick(0, 9));
            // Only position conditions get odd and even ticks here; each is clear one time in
            // four, so now and then both are.
            if (PositionCondition::positionOf(ConditionRegistry::idAt(i))) {
                r.oddTicked = pick(0, 3) != 0;
                r.evenTicked = pick(0, 3) != 0;
            }
        }
        s.keep = coin();
        s.logicalAnd = coin();
        s.toleranceCount = QString::number(pick(0, 2));
        s.tolerancePercent = QString::number(pick(0, 50));
        return s;
    }

    // Presses `steps` random steps on the session's table, recording each.
    void pressAndRecord(FilterSession& s, int steps, TemplateReplay::WindowInputs& window, std::string& trail)
    {
        SuperFilterState& state = s.superFilters();
        const int n = rules.positionCount;
        for (int i = 0; i < steps; ++i) {
            // Kinds 4 and 5 are both history steps, which gives them two chances in seven because
            // they cover ten filters.
            const int kind = pick(0, 6);
            trail += std::to_string(kind) + " ";
            if (kind == 0) {
                // The settings are written back to the window, so the next integrated press builds
                // on this one.
                window.integrated = integratedPress(window.integrated);
                IntegratedFilter::run(s, window.integrated);
                ASSERT_TRUE(TemplateRecording::record(s, 0, IntegratedFilter::record(window.integrated)));
            } else if (kind == 1) {
                const int code = coin() ? TemplateRecording::kInvertAllStep : TemplateRecording::kInvertLastStep;
                code == TemplateRecording::kInvertAllStep ? s.invertAll() : s.invertLast();
                ASSERT_TRUE(TemplateRecording::record(s, code, {}));
            } else if (kind == 2) { // a digit set, as its questions leave the inputs
                // Relies on the three set codes being consecutive and in the order of SetKind, as
                // the subtraction in the applySet call turns the code back into the kind.
                const int code = SetConflict + pick(0, 2);
                window.orderFree = coin();
                state.paramNum = QString::number(pick(1, n));
                state.paramText.clear();
                // Parameter digits are counted from slot 1, unlike the 胆 digits below, which start
                // at slot 0.
                state.paramDigits.fill(0);
                for (int k = 1; k <= state.paramNum.toInt(); ++k)
                    state.paramDigits[size_t(k)] = pick(0, 9);
                // The columns are taken from the inputs before the filter runs. They store the
                // opposite of orderFree, hence the negation.
                ASSERT_TRUE(TemplateRecording::record(s, code, setColumns(state, !window.orderFree)));
                applySet(s, SetKind(code - SetConflict), window.orderFree);
            } else if (kind == 3) { // digit groups, with or without 胆 digits
                const bool conflict = coin();
                window.orderFree = coin();
                const int count = pick(1, 10);
                state.paramNum = QString::number(count);
                // A group never holds more digits than were given: with a count of 2 the size is 1
                // or 2, and with 10 it is at most 3.
                state.groupSize = pick(1, std::min(count, 3));
                state.paramText.clear();
                state.paramDigits.fill(0);
                for (int k = 1; k <= count; ++k)
                    state.paramDigits[size_t(k)] = pick(0, 9);
                // At most two, which stays within the smallest game's three positions; a replay
                // skips a step whose 胆 count exceeds the positions.
                const int dan = pick(0, 2);
                state.danCount = QString::number(dan);
                state.danDigits.fill(0);
                for (int j = 0; j < dan; ++j)
                    state.danDigits[size_t(j)] = pick(0, 9);
                ASSERT_TRUE(TemplateRecording::record(s, conflict ? ConflictGroups : KeepGroups,
                                                      groupColumns(state, !window.orderFree)));
                applyGroups(s, conflict, window.orderFree);
            } else if (kind == 4 || kind == 5) {
                static const K kinds[]{K::OddEven, K::BigSmall, K::RiseFall, K::DigitSet, K::Same2,
                                       K::Same3,   K::Same4,    K::Same5,    K::Same6,    K::Same7};
                // Covers an empty text, zero, a fraction and 100, which is more than the 56 draws
                // the four games append together.
                static const char* counts[]{"", "0", "1", "3", "2.5", "7", "100"};
                const K k = kinds[pick(0, 9)];
                const QString count = QString::fromLatin1(counts[pick(0, 6)]);
                // The tick is the one chosen at the start of the round, as no step here changes
                // it.
                HistoryFilterSteps::run(s, k, count, window.consecutiveOnly);
                ASSERT_TRUE(HistoryFilterSteps::record(s, k, count, window.consecutiveOnly));
            } else {
                applyPoolExclusion(s);
                ASSERT_TRUE(TemplateRecording::record(s, PoolA, {}));
            }
        }
    }

    static void expectSame(const CandidateTable& byHand, const CandidateTable& replayed, const std::string& what)
    {
        TableComparison::expectSameRows(byHand, replayed, what);
        size_t differing = 0;
        // Stops at the shorter table, so a difference in row count cannot read past the end of
        // either.
        for (size_t r = 0; r < byHand.rowCount() && r < replayed.rowCount(); ++r)
            if (byHand.fliter(r) != replayed.fliter(r) && differing++ == 0)
                ADD_FAILURE() << what << ": reason of row " << r << " by hand " << byHand.fliter(r).toStdString()
                              << ", replayed " << replayed.fliter(r).toStdString();
    }
};

} // namespace

TEST_F(TemplateReplayRandomTest, ReplayingARecordedRunGivesTheTableTheRunGave)
{
    struct Game {
        int positions;
        int narrowColumns; // digit columns of the narrow table
    };
    for (const Game game : {Game{3, 2}, Game{4, 3}, Game{5, 3}, Game{7, 5}}) {
        const int n = game.positions;
        useGame(n, 14);
        // Tables of the game: built from picks, made row by row (some digits
        // empty or beyond 9), and one with fewer digit columns than the game.
        Picks picks{};
        // Small games take about six digits in ten, larger ones three in ten, to limit the
        // combinations: all ten digits at seven positions would make ten million rows. The digit
        // equal to the position index is always taken, so no position is left without a pick.
        for (int p = 0; p < n; ++p)
            for (int d = 0; d <= 9; ++d)
                if (pick(0, 9) < (n <= 4 ? 6 : 3) || d == p)
                    picks[size_t(p)].push_back(d);
        const std::optional<CandidateTable> builtTable = CandidateTable::build(picks, n);
        ASSERT_TRUE(builtTable);
        CandidateTable rowByRow(7), narrow(game.narrowColumns);
        for (int r = 0; r < 400; ++r) {
            RowDigits d;
            // Positions beyond the game are always empty; one within it is empty about once in 41
            // rows.
            for (int p = 0; p < 7; ++p)
                d.d[size_t(p)] = p < n ? uint8_t(pick(0, 40) == 0 ? RowDigits::kEmpty : pick(0, 9)) : RowDigits::kEmpty;
            rowByRow.appendRow(d);
            narrow.appendRow(d);
        }
        // Pool A: a few candidates of the built table.
        {
            auto pool = std::make_shared<CandidateTable>(7);
            // Takes rows 0, 7, 14 and so on, so the exclusion step finds candidates to remove
            // without emptying the built table.
            for (size_t r = 0; r < builtTable->rowCount(); r += 7)
                pool->appendRow(builtTable->rowDigits(r));
            ASSERT_TRUE(hub.replace(CandidateTableName::ZuheMoban, pool));
        }
        const struct {
            CandidateTableName name;
            const CandidateTable* table;
        } tables[]{{CandidateTableName::Zuhe, &*builtTable},
                   {CandidateTableName::ZuheRead, &rowByRow},
                   {CandidateTableName::ZuheExl, &narrow}};
        for (const auto& t : tables) {
            for (int round = 0; round < 4; ++round) {
                QSqlDatabase db = Database::get(hub.store().connectionName());
                ASSERT_TRUE(MobanTable::ensure(db));
                // Recording appends, so steps left from the previous round would be replayed as
                // well.
                QSqlQuery(db).exec(QStringLiteral("DELETE FROM moban"));
                TemplateReplay::WindowInputs window{.consecutiveOnly = coin()};
                window.integrated.toleranceOn = coin();
                // Copied before the presses change the window, so the replay has to get later
                // inputs from the recorded steps.
                const TemplateReplay::WindowInputs atStart = window;

                // The hub gets a copy, which leaves the source table unfiltered for the replay and
                // for later rounds.
                ASSERT_TRUE(hub.replace(t.name, std::make_shared<CandidateTable>(*t.table)));
                std::string trail;
                CandidateTable byHand;
                {
                    FilterSession s(t.name, env);
                    pressAndRecord(s, pick(4, 12), window, trail);
                    // Copied out because the table under this name is replaced before the
                    // comparison.
                    byHand = *s.table();
                }
                const std::string what = "game " + std::to_string(n) + ", table " + std::to_string(int(t.name))
                                         + ", round " + std::to_string(round) + ", steps " + trail;
                ASSERT_TRUE(hub.replace(t.name, std::make_shared<CandidateTable>(*t.table)));
                FilterSession fresh(t.name, env);
                const TemplateReplay::Outcome out = TemplateReplay::replay(fresh, atStart);
                // A same-k filter that needs more positions than the game has only leaves a
                // message and is not counted as skipped, so zero holds for such steps too.
                EXPECT_EQ(out.skipped, 0) << what;
                expectSame(byHand, *fresh.table(), what);
                // The session's table could be right while the stored one is not, so the stored
                // rows are compared separately.
                expectSame(byHand, *storedTable(t.name), what + " (stored)");
                // Drops the notices of history steps that could not filter, so they don't pile up
                // over the rounds.
                prompter.clear();
            }
        }
    }
}

