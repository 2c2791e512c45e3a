/*
 * Runs the steps of one filter window on its candidate table, stores the result through the hub
 * and asks the window to list again. A typical step fetches the table from the hub, changes it in
 * memory, calls store() and then emits relistRequested(), falling back to a plain listing of the
 * kept rows when the store failed. Two nesting counters alter this path: while m_holding is above
 * zero, store() just notes that something changed, and while m_gathering is above zero, messages
 * are collected instead of shown. A run that uses both scopes should open NoticeGathering before
 * HeldStore, so that a failure of the final store still joins the gathered message.
 */
#include "FilterSession.h"

#include <utility>

#include "history/HistoryStore.h"
#include "platform/Prompter.h"

FilterSession::FilterSession(CandidateTableName tableName, const FilterEnvironment& env, QObject* parent)
    : QObject(parent)
    , m_tableName(tableName)
    , m_env(env)
{
    if (m_env.hub) {
        // m_ownReplace is set just for the duration of the session's own hub call, so this filter
        // depends on the signal being delivered within that call.
        connect(m_env.hub, &CandidateHub::tableReplaced, this, [this](CandidateTableName name) {
            if (name == m_tableName && !m_ownReplace)
                emit tableReplacedElsewhere();
        });
    }
}

// Asked of the hub anew each time and not kept, because the table can be replaced between steps.
// Null without a hub, so callers test the result.
std::shared_ptr<CandidateTable> FilterSession::table() const
{
    return m_env.hub ? m_env.hub->table(m_tableName) : nullptr;
}

int FilterSession::positions() const
{
    return m_env.rules ? m_env.rules->positionCount : 7;
}

ConditionContext FilterSession::conditionContext(const PositionTicks& ticked) const
{
    ConditionContext ctx;
    if (m_env.rules)
        ctx.rules = *m_env.rules;
    ctx.ticked = ticked;
    // Without a history every omission stays 1. With one, positions 1 to 7 are overwritten below,
    // while the unused slot 0 keeps the 1.
    for (auto& digit : ctx.omission)
        digit.fill(1);
    const HistoryStore* h = m_env.history;
    if (!h)
        return ctx;
    ctx.drawCount = h->drawCount();
    auto digitsOf = [h](int row) {
        std::array<int, 8> digits{};
        for (int p = 1; p <= 7; ++p)
            digits[size_t(p)] = h->digit(row, p);
        return digits;
    };
    // Draws are numbered from 1, so the latest is row drawCount. With a single draw `latest` is
    // set and `previous` stays empty.
    if (ctx.drawCount > 0) {
        ctx.latest = digitsOf(ctx.drawCount);
        ctx.latestStats = h->stats(ctx.drawCount);
    }
    if (ctx.drawCount > 1)
        ctx.previous = digitsOf(ctx.drawCount - 1);
    for (int d = 0; d <= 9; ++d)
        for (int p = 1; p <= 7; ++p)
            ctx.omission[size_t(d)][size_t(p)] = h->omission(d, p);
    return ctx;
}

std::shared_ptr<CandidateTable> FilterSession::build(const std::array<std::vector<int>, 7>& picks, int positions,
                                                     const CandidateTable::ProgressFn& progress)
{
    if (m_env.hub)
        m_env.hub->forget(m_tableName);
    // Only digits the game can draw are combined, whatever the picks hold.
    std::array<std::vector<int>, 7> drawn = picks;
    // picks[0] belongs to position 1, hence p - 1 for the array but p for the rules. Without rules
    // the picks are combined as they are.
    if (m_env.rules)
        for (int p = 1; p <= 7; ++p)
            std::erase_if(drawn[size_t(p - 1)], [&](int d) { return !m_env.rules->drawable(p, d); });
    std::optional<CandidateTable> built = CandidateTable::build(drawn, positions, progress);
    // When the build yields nothing, a CandidateTable(7) takes its place, so there is still a
    // table to store and return.
    auto t = std::make_shared<CandidateTable>(built ? std::move(*built) : CandidateTable(7));
    if (m_env.hub) {
        QString error;
        // Keeps the constructor's handler from reporting this replacement as one made by another
        // window.
        m_ownReplace = true;
        const bool ok = m_env.hub->replace(m_tableName, t, &error);
        m_ownReplace = false;
        if (!ok) {
            reportStoreFailure(QStringLiteral("组号数据保存失败："), error);
            return table(); // the stored table, which the window shows instead
        }
    }
    return t;
}

// In normal mode a computed run is stored and listed here. In the other mode the table is neither
// stored nor listed, so the caller has to do both after its last condition. A condition that could
// not compute is reported in either mode.
ConditionOutcome FilterSession::runCondition(ConditionId id, const ConditionRun& run, const PositionTicks& ticked)
{
    const ConditionDescriptor& condition = ConditionRegistry::descriptor(id);
    const bool normal = run.mode == ConditionRun::Mode::Normal;
    ConditionOutcome out;
    if (auto t = table())
        out = ConditionRunner::run(*t, id, conditionContext(ticked), run);
    // A condition without a value title (the per-position ones) lists without the value column.
    const Listing listing = condition.gridTitle.isEmpty() ? Listing::Kept : Listing::KeptWithValue;
    if (!out.computed) {
        // Nothing removed or counted: the window relists without a value column
        // (there are no values of this condition to show), and says why once.
        if (normal)
            emit relistRequested(Listing::Kept, QString());
        tell(condition.caption, out.why);
        return out;
    }
    if (normal) {
        // store() also returns true while stores are held back, so the steps of a held run are
        // listed as they happen.
        if (store())
            emit relistRequested(listing, condition.gridTitle);
        else
            emit relistRequested(Listing::Kept, QString()); // the stored rows, without this step's values
    }
    return out;
}

// Common path of the four whole-table operations. Without a table nothing is changed, but the step
// still ends in finishStep() and so in a listing request.
void FilterSession::selectionStep(void (CandidateTable::*operation)())
{
    if (auto t = table())
        ((*t).*operation)();
    finishStep(Listing::Kept);
}

void FilterSession::resetAll()
{
    selectionStep(&CandidateTable::resetAll);
}

void FilterSession::undoLast()
{
    selectionStep(&CandidateTable::undoLast);
}

void FilterSession::invertAll()
{
    selectionStep(&CandidateTable::invertAll);
}

void FilterSession::invertLast()
{
    selectionStep(&CandidateTable::invertLast);
}

bool FilterSession::toggleRow(std::optional<int64_t> idx)
{
    auto t = table();
    if (!t)
        return false;
    bool toggled = false;
    if (idx)
        toggled = t->toggleRow(*idx);
    else
        t->takeUndoCopy();
    store();
    emit rowToggled();
    return toggled;
}

bool FilterSession::addToPool(CandidateTableName pool)
{
    if (!m_env.hub)
        return false;
    QString error;
    if (!m_env.hub->addToPool(pool, m_tableName, &error)) {
        reportStoreFailure(QStringLiteral("添加组号模板失败："), error);
        return false;
    }
    return true;
}

bool FilterSession::emptyPool(CandidateTableName pool)
{
    if (!m_env.hub)
        return false;
    QString error;
    // Set just when the emptied pool is this session's own table; another session showing that
    // pool is still told that its table was replaced.
    m_ownReplace = pool == m_tableName;
    const bool ok = m_env.hub->emptyPool(pool, &error);
    m_ownReplace = false;
    if (!ok) {
        reportStoreFailure(QStringLiteral("清空组号模板失败："), error);
        return false;
    }
    emit relistRequested(Listing::KeptWithValue, QString());
    return true;
}

void FilterSession::finishStep(Listing listing, const QString& valueTitle)
{
    if (store())
        emit relistRequested(listing, valueTitle);
    else
        emit relistRequested(Listing::Kept, QString());
}

// True means that nothing has failed so far, not that the data is stored: inside a HeldStore the
// change is only noted, and the outermost release stores it.
bool FilterSession::store()
{
    if (m_holding > 0) {
        m_heldChanges = true;
        return true;
    }
    return storeNow(false);
}

// `heldRun` affects the wording of the failure, not the store itself. Without a hub there is
// nowhere to store, which counts as success.
bool FilterSession::storeNow(bool heldRun)
{
    if (!m_env.hub)
        return true;
    QString error;
    if (m_env.hub->save(m_tableName, &error))
        return true;
    // A damaged table stands as an empty one that is never stored: the step
    // shows there, but the file keeps what it held.
    const bool damaged = m_env.hub->isDamaged(m_tableName);
    reportStoreFailure(damaged   ? QStringLiteral("组号数据保存失败：")
                       : heldRun ? QStringLiteral("组号数据保存失败，过滤模板调用没有执行，组号表仍是调用前的结果：")
                                 : QStringLiteral("组号数据保存失败，此步没有执行："),
                       error, heldRun);
    return false;
}

FilterSession::HeldStore::HeldStore(FilterSession& session)
    : m_session(session)
{
    // The outermost scope alone clears the mark; a nested one must not lose the changes noted
    // before it opened.
    if (m_session.m_holding++ == 0)
        m_session.m_heldChanges = false;
}

FilterSession::HeldStore::~HeldStore()
{
    release();
}

bool FilterSession::HeldStore::release()
{
    if (m_stored)
        return *m_stored;
    // Set before anything else so that the destructor, running after an explicit release(),
    // returns above and does not lower m_holding a second time.
    m_stored = true;
    // The order of the two tests matters: an inner scope stops at the first and leaves the mark
    // for the outer one. With two scopes m_holding goes from 2 to 1 without a store, then from 1
    // to 0, where the noted changes are stored.
    if (--m_session.m_holding > 0 || !std::exchange(m_session.m_heldChanges, false))
        return true;
    m_stored = m_session.storeNow(true);
    // The table is back as stored before the run: the window lists that.
    if (!*m_stored)
        emit m_session.relistRequested(Listing::Kept, QString());
    return *m_stored;
}

// A full disk or a disk error replaces the whole text, including `error`; for other failures the
// caller's text and `error` are shown together.
void FilterSession::reportStoreFailure(const QString& what, const QString& error, bool heldRun)
{
    // A full or failing disk is named as the cause; the step (or the run of
    // steps held back) is not in the table, in memory or stored.
    QString text = what + error;
    const Database::WriteFailure failure =
        m_env.hub ? m_env.hub->lastFailure() : Database::WriteFailure::Other;
    if (failure == Database::WriteFailure::DiskFull)
        text = heldRun ? QStringLiteral("磁盘已满，过滤模板调用没有执行。组号表仍是调用前的结果；请腾出磁盘空间后再调用。")
                       : QStringLiteral("磁盘已满，此步没有执行。组号表仍是上一步的结果；请腾出磁盘空间后再做此步。");
    else if (failure == Database::WriteFailure::DiskError)
        text = heldRun ? QStringLiteral("磁盘读写错误，过滤模板调用没有执行。组号表仍是调用前的结果；请检查磁盘后再调用。")
                       : QStringLiteral("磁盘读写错误，此步没有执行。组号表仍是上一步的结果；请检查磁盘后再做此步。");
    if (m_gathering > 0) {
        // Told with the other notices at the end of the run, naming its step.
        m_gatheredStoreFailure = true;
        // The step name is the one set at this moment. A held run stores at its release, so its
        // failure carries the last step's name unless that was cleared before.
        m_notices << (m_noticeStep.isEmpty() ? text : m_noticeStep + QStringLiteral("：") + text);
        return;
    }
    Prompter::instance().message(text, QStringLiteral("数据库错误"), Prompter::Buttons::Ok, Prompter::Icon::Critical);
}

// An empty reason tells nothing. Shown at once, the message leaves out the source; gathered, the
// line names step and source. Step "模板第3步" with source "各位数和" gives "模板第3步（各位数和）：" before the
// reason, and without a step it is "各位数和：".
void FilterSession::tell(const QString& source, const QString& why)
{
    if (why.isEmpty())
        return;
    if (m_gathering == 0) {
        Prompter::instance().message(why, QStringLiteral("过滤提示"), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    QString line = m_noticeStep;
    if (!source.isEmpty())
        line += line.isEmpty() ? source : QStringLiteral("（%1）").arg(source);
    m_notices << (line.isEmpty() ? why : line + QStringLiteral("：") + why);
}

FilterSession::NoticeGathering::NoticeGathering(FilterSession& session)
    : m_session(session)
{
    ++m_session.m_gathering;
}

FilterSession::NoticeGathering::~NoticeGathering()
{
    if (--m_session.m_gathering > 0)
        return;
    // The session's lists and marks are emptied before the message is shown, so the next gathering
    // starts clean. The step name is cleared even when there is nothing to tell.
    const QStringList notices = std::exchange(m_session.m_notices, {});
    const bool storeFailed = std::exchange(m_session.m_gatheredStoreFailure, false);
    m_session.m_noticeStep.clear();
    if (notices.isEmpty())
        return;
    // A single failed store among the notices turns the whole message into a critical one.
    if (storeFailed)
        Prompter::instance().message(notices.join(QLatin1Char('\n')), QStringLiteral("数据库错误"), Prompter::Buttons::Ok,
                                     Prompter::Icon::Critical);
    else
        Prompter::instance().message(notices.join(QLatin1Char('\n')), QStringLiteral("过滤提示"), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
}
