#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include "history/DrawStatistics.h"
#include "history/GameRules.h"

// The draw history of the current user, held in memory and kept in agreement with
// the draw tables of the main database (`fig`, `Ylqs`, `Gailv`) and with the short
// copy of `fig` in the candidate database.
//
// Rows run 1..drawCount() in `idx` order, oldest first; positions run 1..7.
// Every change is written to both databases before memory changes: a change that
// cannot be written leaves memory and both databases as they were.
//
// Every change recounts the frequencies and percentages from the held draws,
// rewrites `Gailv` for the game's positions and rebuilds the short copy. What the
// main window redraws afterwards: the grid rows, the percentage labels and bars
// and the next-period prompt ("在右输入" + nextPeriod() + " 期历史号码:", after
// clear() "在右输入历史号码:" with blank labels); it rewrites the history text
// file (HistoryText::write) after a typed draw, deleting the newest draw and an
// edited draw, not after reading a file or clearing.
//
// Statistics are read by `fig` column name with stat(row, "Sumnum") or by number
// with stat(row, Stat::Sumnum); flags read -1 (true) or 0, as they are stored.
class HistoryStore {
public:
    static constexpr int kMaxDraws = 4096;

    HistoryStore();

    // ---- databases and rules ----
    // Reads the history from `fig` (in idx order) and the omission counts from the
    // last `Ylqs` row (all 1 when there is none), recounts frequencies and
    // percentages. Statistics stored under other rules (or under none the
    // database records) are restated first, every statistic of every stored
    // draw (see setRules()), and `Gailv` is written again when it differs from
    // the held draws; a database that refuses either is read all the same, the
    // held draws following the rules (the next change or load tries again). A
    // restatement that cannot be read or stored is told as setRules() tells it.
    // A table of more than kMaxDraws rows gives its newest kMaxDraws
    // draws and a notice for the person (shown by the caller). False, with
    // nothing changed, when `fig` cannot be read or a held row's period is not a
    // whole number of 32 bits or a digit not one of 0..9 (empty values read as 0);
    // *problem then says which row, for the person. Uses `historyDb` for later changes.
    // A check that a database reads (LoadWrites::Nothing) restates in memory only.
    enum class LoadWrites { Restatement, Nothing };
    bool load(QSqlDatabase historyDb, const GameRules& rules, QString* notice = nullptr,
              QString* problem = nullptr, LoadWrites writes = LoadWrites::Restatement);
    void setHistoryDatabase(QSqlDatabase db) { m_historyDb = db; }
    QSqlDatabase historyDatabase() const { return m_historyDb; }
    // The candidate database whose short `fig` copy follows the history; an
    // invalid or closed handle leaves the copy alone.
    void setCandidateDatabase(QSqlDatabase db) { m_candidateDb = db; }
    // New rules recount the frequencies and percentages at once and restate
    // every statistic of every stored draw of a loaded history, held and older:
    // each is computed again from its stored digits (an empty digit reads 0),
    // the draw before it and the omission counts before it (from the `Ylqs` row
    // of the draw before) over the positions in force, the digits and `Ylqs`
    // kept; the stored percentages (`Gailv`) of another number of positions are
    // written too, and the database records the rules the statistics follow.
    // Everything then reads as after a load under the new rules. The stored
    // draws are restated aside while the windows go on painting. When the
    // database refuses the new values, or the stored ones cannot be read (the held
    // draws are then restated from memory, their omission columns kept), the
    // person is told and false returned: memory follows the new rules, the
    // database keeps its rows as they were (the next setRules() or load tries
    // again, and a draw stored meanwhile makes the next load restate them all).
    bool setRules(const GameRules& rules);
    const GameRules& rules() const { return m_rules; }

    // ---- the held history ----
    int drawCount() const { return m_d.drawCount; }
    int period(int row) const;
    int digit(int row, int pos) const;
    // Period (index 0) and digits (1..7) of a row; row 0 holds zeros.
    const DrawDigits& draw(int row) const;
    // The period the next typed draw gets: the newest period plus 1 (1 when empty).
    int nextPeriod() const { return period(drawCount()) + 1; }

    double stat(int row, const QString& column) const;
    double stat(int row, Stat::Column column) const;
    const StatRow& stats(int row) const;
    // k-th difference behind Cpxnum, k = 1..21 (computed draws only).
    int digitDiff(int row, int k) const;
    double deviation(int row, int pos) const { return stat(row, Stat::Column(Stat::Lcz1 + pos - 1)); }

    // Stored draws older than the held ones: the history grows past kMaxDraws in
    // the databases and the history text file, memory holds its newest kMaxDraws.
    int olderDrawCount() const { return m_d.idxOffset; }
    // Period and digits of those older draws, oldest first, as stored (an empty
    // digit reads 0). False when they cannot be read.
    bool olderDraws(std::vector<DrawDigits>* out) const;

    // Whether a held draw has a digit at `pos`. A draw stored while the game had
    // fewer positions has none beyond them: they are stored empty and count as no
    // digit, even after the game grows.
    bool hasDigit(int row, int pos) const;

    // Draws with `digit` at `pos` (positions 1..7, digits 0..9).
    int frequency(int pos, int digit) const;
    // Percentage of draws with `digit` at `pos`, unrounded; 0 without draws.
    double probability(int pos, int digit) const;
    // Draws since `digit` last fell at `pos`, up to the newest draw.
    int omission(int digit, int pos) const;
    void setOmission(int digit, int pos, int v);

    // False asks the next chart window to load the history again (a download
    // put a new history file in place); what is held stays what was loaded.
    bool isLoaded() const { return m_loaded; }
    void setLoaded(bool v) { m_loaded = v; }
    bool analysisValid() const { return m_analysisValid; }
    void setAnalysisValid(bool v) { m_analysisValid = v; }

    // ---- changes ----
    // Every added draw is stored; when more than kMaxDraws would be held, the oldest
    // leave memory (not the databases), and the first time in a run that happens
    // the person is told (windowNotice()), unless the load already told them.
    enum class AppendResult { Appended, Failed };
    // Appends draws read from a history file (period in [0], digits in [1..7]),
    // oldest first. When the tables refuse the rows nothing changes and the
    // database failure is told.
    // An empty list only rewrites `Gailv` and the short copy. Does not touch the
    // analysis flag (the readers clear it).
    AppendResult appendDraws(const std::vector<DrawDigits>& draws, int* appended = nullptr);
    // Replaces the whole history by `draws` (the replacing reader): the tables are
    // emptied and the draws appended with every count starting from 0; memory
    // holds the newest kMaxDraws (the reader tells limitNotice()).
    bool replaceAll(const std::vector<DrawDigits>& draws, int* stored = nullptr);
    // A typed draw (digits in [1..n]): its period is `period`, nextPeriod() when
    // 0. Marks the analysis stale.
    bool appendTypedDraw(const DrawDigits& digits, int period = 0);
    // Deletes the newest draw; omission counts come from the new last `Ylqs` row
    // (all 1 when none is left). With older draws stored, the newest of them is
    // held again. Marks the analysis stale.
    bool deleteLatest();
    // Empties the history: no draw, `Gailv1..7` 0 in every row, every omission
    // count 1. Marks the analysis stale.
    bool clear();
    // An edited draw: sets its period and digits, recomputes its statistics, the
    // next draw's comparisons, the omission counts and `Ylqs` from it on and the
    // frequencies. Marks the analysis stale.
    bool replaceDraw(int row, int period, const DrawDigits& digits);
    // Periods of rows row..drawCount() become first, first+1, ... (edited period cell).
    bool renumberPeriods(int row, int first);
    // Recomputes one stored draw from the digits in its `fig` row (memory when the
    // row is missing), keeping ZnumY and YlZfnum, and rewrites its statistics.
    // The next draw is not touched. False when a stored digit is empty.
    bool paracount(int row);

    // ---- the history text file ----
    // Every change of the stored history but clearing marks, in its own
    // transaction, that the history text file is still to be written from it;
    // clearing keeps the file as it is and takes the mark away. The writer of
    // the text takes the mark away once the file is in place, so that a mark
    // found at entry means the program ended between the two.
    bool textFilePending() const;
    // The history text file is in place for the stored history: the mark goes.
    // The held history does not change. False when the mark cannot be removed.
    bool textFileWritten() const;
    // Marks the history of a database as not yet written out (a downloaded
    // database before it takes the user's database's place).
    static bool markTextFilePending(QSqlDatabase db);
    // For tests: runs each time a change of the history has been committed,
    // before anything else (the short copy, the text file) is written.
    static void setStoredHook(std::function<void()> hook);
    // For tests: runs each time the stored statistics have been restated under
    // other rules, before the restatement is stored.
    static void setRestatedHook(std::function<void()> hook);

    // The notice that `total` draws were found and the newest kMaxDraws are held.
    static QString limitNotice(int total);
    // The notice that added draws moved the oldest held ones out of the windows.
    static QString windowNotice();

private:
    struct Data {
        std::vector<DrawDigits> digits;
        std::vector<StatRow> stats;
        std::vector<DigitDiffRow> diffs;
        std::vector<qint64> figRowId; // rowid of each row's `fig` row
        std::vector<uint8_t> digitMask; // bit p: the draw has a digit at position p
        int drawCount = 0;
        int idxOffset = 0; // older table rows that are not held
        // While older rows are not held: the draw stored just before the first
        // held one, which that draw is compared with.
        std::optional<DrawDigits> beforeFirst;
        OmissionTable omission{};
        std::array<std::array<int, 10>, 8> frequency{};
        std::array<std::array<double, 10>, 8> probability{};
    };

    int idxOf(const Data& d, int row) const { return row + d.idxOffset; }
    void computeRow(Data& d, int row, OmissionTable& om) const;
    // Moves the oldest `count` held rows out of memory; they stay stored.
    static void dropOldest(Data& d, int count);
    // Holds the newest stored draw that is not held again, as row 1.
    bool holdNewestOlderDraw(Data& d);
    // The draw a held row is compared with; nullptr for the first draw of all.
    static const DrawDigits* previousDraw(const Data& d, int row);
    void recount(Data& d) const;
    // The held rows take their restated statistics (by `fig` rowid); rows not
    // among them are restated from memory, keeping ZnumY and YlZfnum.
    void restateHeld(Data& d, const std::unordered_map<qint64, StatRow>& restated) const;
    // Whether `Gailv` holds the percentages of the held draws at the game's positions.
    bool gailvHolds(const Data& d) const;
    bool appendRows(const std::vector<DrawDigits>& draws);
    // Stores `draws` after the held ones, counting omissions on from `om`; the
    // newest kMaxDraws of all stay held.
    bool insertDraws(Data& d, const std::vector<DrawDigits>& draws, OmissionTable om);
    // Tells windowNotice() once when a change moved held draws out of memory.
    void noteWindowMoved(int olderBefore);
    bool writeGailv(const Data& d, bool zeroAll);
    bool rebuildShortCopy(const Data& d);
    // Clearing empties every percentage and leaves the history text file as it is.
    enum class Change { Draws, Clearing };
    bool commit(Data& next, const std::function<bool(Data&)>& mainWrites, Change change = Change::Draws);
    void reportShortCopyFailure() const;
    bool omissionBefore(int row, OmissionTable* out, QSqlError* error = nullptr) const;
    // The omission counts before the stored draw of that rank (1 the oldest) with
    // `digits`, from the `Ylqs` row of the draw before it; false when `Ylqs` does
    // not hold one row a stored draw.
    bool omissionBeforeStored(int rank, const DrawDigits& digits, OmissionTable* out) const;
    // Tells that the statistics restated under the rules could not be read (and
    // were restated from memory) or could not be stored.
    void reportRestatementFailure(bool read) const;
    void reportFailure() const;
    // Ends a change of the draws: the failure told, or the analysis marked stale.
    bool changed(bool ok);

    Data m_d;
    GameRules m_rules;
    QSqlDatabase m_historyDb;
    QSqlDatabase m_candidateDb;
    bool m_loaded = false;
    bool m_everLoaded = false; // the held draws came from a database (isLoaded() may be false again)
    bool m_analysisValid = false;
    bool m_windowTold = false; // the person knows that older draws are not held
    // The stored statistics do not follow the rules yet: the database refused them.
    bool m_ruleColumnsUnstored = false;
    // What made the last write of the history database fail, for its message.
    QSqlError m_writeError;
    // Keeps a failed statement's error as the cause to tell; always false.
    bool failedWith(const QSqlQuery& q);
};
