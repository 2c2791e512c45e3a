#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "CandidateHub.h"
#include "ConditionRunner.h"
#include "history/GameRules.h"
#include "super/SuperFilterState.h"

class HistoryStore;

// What a filter window works with, owned by the main window.
struct FilterEnvironment {
    const GameRules* rules = nullptr;   // read at every step: the game can change while a window is open
    const HistoryStore* history = nullptr;
    CandidateHub* hub = nullptr;
    QString userFolder;                  // Print.txt is written there
    // The picks of positions 1..7 in pick order (for the building window).
    std::function<std::array<std::vector<int>, 7>()> picks;
    // Makes a cell of the main window's history grid its current cell (row = draw 1..n,
    // column 1 = the period).
    std::function<void(int row, int column)> showHistoryCell;
};

// Everything a person does to one window's candidate table, without the window:
// condition runs, manual removal, reset, undo, the inversions, pool additions and
// the store after every step. Each step that changes what the window should list
// asks for the listing once (relistRequested); the window relists. Filters that
// are not parameter conditions change the table themselves and end with
// finishStep(). Template replays and tests drive a session directly.
class FilterSession : public QObject {
    Q_OBJECT
public:
    // The listing a step asks for: the kept rows, with or without the value column,
    // or with the removal flag under a caption of their own (the pool-A exclusion).
    enum class Listing { Kept, KeptWithValue, KeptWithFlag };

    FilterSession(CandidateTableName tableName, const FilterEnvironment& env, QObject* parent = nullptr);

    CandidateTableName tableName() const { return m_tableName; }
    const FilterEnvironment& environment() const { return m_env; }
    // The session's table as the hub holds it now (another window's pool add can replace it).
    std::shared_ptr<CandidateTable> table() const;
    // The game's positions (7 without rules).
    int positions() const;
    // What the conditions need besides the digits, with the given position boxes ticked.
    ConditionContext conditionContext(const PositionTicks& ticked) const;

    // Builds the table from the picks the game can draw and stores it whole; a
    // failed store is reported. Lists nothing: the window shows the build's first page.
    std::shared_ptr<CandidateTable> build(const std::array<std::vector<int>, 7>& picks, int positions,
                                          const CandidateTable::ProgressFn& progress = {});

    // A parameter condition. In normal mode it removes, stores and asks for the
    // listing with its value column; in the integrated filter's counting mode it
    // only counts (the integrated filter stores and lists once at its end). A
    // condition that cannot compute changes nothing and says why once.
    ConditionOutcome runCondition(ConditionId id, const ConditionRun& run, const PositionTicks& ticked);

    void resetAll();   // "全部复位(&U)"
    void undoLast();   // "过滤复位(&T)"
    void invertAll();  // "全部反选(&L)"
    void invertLast(); // "上次反选(&R)"
    // Manual removal of the row with that idx (or only the undo copy when there is
    // none): stored; the listing stays as it is and rowToggled() tells the window.
    bool toggleRow(std::optional<int64_t> idx);

    // Adds the kept rows to a pool table, or empties one; failures are reported.
    bool addToPool(CandidateTableName pool);
    bool emptyPool(CandidateTableName pool);

    // Ends a step that changed the table directly (a filter that is not a
    // parameter condition): stores what changed and asks for the listing once.
    void finishStep(Listing listing, const QString& valueTitle = {});
    // Stores what the last step changed; a failure is reported to the person
    // (while notices are gathered, with them at the end) and the step is taken
    // back in memory, so the window lists what is stored.
    bool store();
    // Holds back the stores of a run of steps (a template replay) while it
    // lives and stores what they changed once, when it is released or ends:
    // killed in between, the stored table is as it was before the run, never
    // part way through it. In memory each step stays an undoable step of its
    // own. When that one store fails, the table is taken back to the stored one
    // (as before the run), the window lists it and the failure is told (with
    // the other notices, while they are gathered). Nests: the outermost stores.
    class HeldStore {
    public:
        explicit HeldStore(FilterSession& session);
        ~HeldStore();
        HeldStore(const HeldStore&) = delete;
        HeldStore& operator=(const HeldStore&) = delete;
        // Stores now what the steps held back changed (nothing when none did);
        // false when that store failed. Once only: later calls return the same.
        bool release();

    private:
        FilterSession& m_session;
        std::optional<bool> m_stored;
    };

    // The inputs the super filters keep between presses.
    SuperFilterState& superFilters() { return m_superFilters; }

    // Why `source` (a condition or filter caption) could not run: told at once,
    // or, while notices are gathered, kept and told once when the gathering ends.
    void tell(const QString& source, const QString& why);
    // Gathers the notices of a run of several steps (an integrated run, a
    // template replay) and tells them in one message at its end, a line each,
    // naming its source and the step set by setNoticeStep(). Nests: the
    // outermost gathering tells.
    class NoticeGathering {
    public:
        explicit NoticeGathering(FilterSession& session);
        ~NoticeGathering();
        NoticeGathering(const NoticeGathering&) = delete;
        NoticeGathering& operator=(const NoticeGathering&) = delete;

    private:
        FilterSession& m_session;
    };
    // The template step the next gathered notices come from ("模板第3步"); empty for none.
    void setNoticeStep(const QString& step) { m_noticeStep = step; }

signals:
    // The window lists again; valueTitle, when not empty, titles the value column.
    void relistRequested(FilterSession::Listing listing, const QString& valueTitle);
    // A row was removed or restored by hand; the listing is not redone.
    void rowToggled();
    // Another window replaced this session's table (a pool add or emptying).
    void tableReplacedElsewhere();
    // This session recorded a template step.
    void templateStepAdded();

private:
    void selectionStep(void (CandidateTable::*operation)());
    // Stores the table now; `heldRun` when the store is that of a run of steps
    // held back (it tells the failure as the run's, not a step's).
    bool storeNow(bool heldRun);
    void reportStoreFailure(const QString& what, const QString& error, bool heldRun = false);

    CandidateTableName m_tableName;
    FilterEnvironment m_env;
    bool m_ownReplace = false; // this session is replacing its own table
    int m_gathering = 0;       // nested notice gatherings
    QStringList m_notices;
    bool m_gatheredStoreFailure = false; // a gathered notice is a failed store
    int m_holding = 0;          // nested HeldStore scopes
    bool m_heldChanges = false; // a step stored while held: the release stores
    QString m_noticeStep;
    SuperFilterState m_superFilters;
};
