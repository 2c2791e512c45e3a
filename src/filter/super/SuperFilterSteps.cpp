/*
 * Carries a press on a super filter from its questions to its result. The answers land in the
 * session's held inputs, from which the press either records a template step or filters the
 * session's table. The apply functions ask nothing and read only those held inputs, so the inputs
 * must be in place before they run. The repeated-digit and pattern-file filters keep their answers
 * local, apart from the path of the chosen file, and run at once.
 */
#include "SuperFilterSteps.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>

#include "filter/FilterSession.h"
#include "filter/templates/TemplateRecording.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RangeQuestion.h"

namespace SuperFilterSteps {

using namespace SuperFilters;

namespace {

const QString kInputError = QStringLiteral("输入错误");
const QString kNotANumber = RangeQuestion::notANumber();

Prompter& prompter()
{
    return Prompter::instance();
}

std::optional<double> numberOf(const QString& text)
{
    if (!Numbers::isNumber(text))
        return std::nullopt;
    return text.trimmed().toDouble();
}

// The whole part of a count held as text (no number counts as none).
int wholeCount(const QString& text)
{
    const std::optional<double> v = numberOf(text);
    if (!v || *v < 0)
        return 0;
    // "2.7" gives 2 and "5000" gives 1000. The cap keeps the conversion to int in range and bounds
    // the loop in heldEntries.
    return int(std::min(std::floor(*v), 1000.0));
}

// A whole number from -32768 to 32767 after rounding, half to even.
std::optional<int> wholeNumber(const QString& text)
{
    const std::optional<double> v = numberOf(text);
    // Text that is no number and a number outside the range both come back empty, so patternFile
    // answers both with the not-a-number message.
    return v ? Numbers::roundToInt16(*v) : std::nullopt;
}

// An input box whose empty answer ends the press.
std::optional<QString> ask(const QString& prompt, const QString& title, const QString& defaultText = {})
{
    std::optional<QString> answer = prompter().input(prompt, title, defaultText);
    if (!answer || answer->isEmpty())
        return std::nullopt;
    return answer;
}

// Offers only OK, so the calling loop simply asks its question again.
void refuse(const QString& text)
{
    prompter().message(text, kInputError, Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

// True means the user wants to go on, and askGroups then starts over; any other answer ends the
// press.
bool refuseOrCancel(const QString& text)
{
    return prompter().message(text, kInputError, Prompter::Buttons::OkCancel, Prompter::Icon::Warning)
        == Prompter::Answer::Ok;
}

QString rangeText(const QString& low, const QString& high)
{
    return QStringLiteral("请输入%1~%2之间的数字").arg(low, high);
}

void tellWhy(FilterSession& session, const QString& caption, const QString& why)
{
    session.tell(caption, why);
}

// The entered digits 1..count, each one a candidate can hold (asked again
// otherwise); `prompt` takes the number's place as %1.
bool askEntries(SuperFilterState& state, int count, const QString& prompt, const QString& title)
{
    // New inputs drop the pattern of the last run, and the entries beyond the count become 0. The
    // count must not exceed 10, the last index of paramDigits. Both callers pass a copy of the
    // held inputs, so an unfinished round of questions loses nothing.
    state.paramText.clear();
    state.paramDigits.fill(0);
    for (int k = 1; k <= count; ++k) {
        const std::optional<int> v = RangeQuestion::ask(prompt.arg(k), title, {}, 0, 9);
        if (!v)
            return false;
        state.paramDigits[size_t(k)] = *v;
    }
    return true;
}

// Entries 1..n of the held numbers (n the whole part of the held count).
std::vector<int> heldEntries(const SuperFilterState& state)
{
    std::vector<int> entries;
    const int count = wholeCount(state.paramNum);
    // The list has as many entries as the count says, even beyond the ten held: a count of "12"
    // gives the ten digits and two zeros.
    for (int k = 1; k <= count; ++k)
        entries.push_back(k <= 10 ? state.paramDigits[size_t(k)] : 0);
    return entries;
}

// What a run leaves in the held inputs: the entries as it used them (sorted in
// any-order matching) and its last pattern.
void keepRun(SuperFilterState& state, const std::vector<int>& entries, const QString& pattern, bool orderFree)
{
    // Entry k goes to slot k + 1 because slot 0 is unused, and the limit of 10 keeps the write
    // inside the array. If an any-order run was given 7, 3 and sorted them, the held inputs read
    // 3, 7 afterwards.
    for (size_t k = 0; k < entries.size() && k < 10; ++k)
        state.paramDigits[k + 1] = entries[k];
    state.paramText = pattern;
    // Once set, the flag survives later runs in fixed order.
    state.keyReady = state.keyReady || orderFree;
}

// The wording in which the two group filters differ, so that askGroups can put the same questions
// for both.
struct GroupTexts {
    QString word; // 相克 or 保留
    QString countTitle, sizeTitle, numberTitle, danTitle;
};

GroupTexts groupTexts(bool conflict)
{
    const QString w = conflict ? QStringLiteral("相克") : QStringLiteral("保留");
    return {w, w + QStringLiteral("号码总个数"), w + QStringLiteral("号码组个数"), w + QStringLiteral("数输入"),
            w + QStringLiteral("胆输入")};
}

} // namespace

// Returns true only when every question has been answered, and only then are the held inputs
// replaced. The order matters: the count of numbers bounds the group size and sets how many
// numbers are asked for.
bool askGroups(SuperFilterState& held, bool conflict, int positions)
{
    const GroupTexts t = groupTexts(conflict);
    const QString most = QString::number(positions);
    // Answers go into a copy: a question ended halfway leaves the held inputs.
    SuperFilterState state = held;
    for (;;) { // an error at the 胆 count starts over from the first question
        // The count of numbers: 1 to 10.
        for (;;) {
            const std::optional<QString> a = ask(QStringLiteral("请输入%1数字的总数目，大小必须在1~10之间。").arg(t.word),
                                                 t.countTitle, QStringLiteral("4"));
            state.paramNum = a.value_or(QString());
            if (!a)
                return false;
            const std::optional<double> v = numberOf(*a);
            if (!v)
                refuse(kNotANumber);
            else if (*v < 1 || *v > 10)
                refuse(rangeText(QStringLiteral("1"), QStringLiteral("10")));
            else
                break;
        }
        const QString typedCount = state.paramNum;
        // The range check looks at the number as typed, so "4.7" passes and four numbers are asked
        // for, while "10.5" is refused. The typed text itself is what is held and shown in the
        // next question.
        const int count = wholeCount(typedCount);
        // The group size: 1 to the count.
        for (;;) {
            const std::optional<QString> a =
                ask(QStringLiteral("请输入%1数字的分组每组数目，大小必须在1~%2之间。").arg(t.word, typedCount),
                    t.sizeTitle, QStringLiteral("2"));
            if (!a)
                return false;
            const std::optional<double> v = numberOf(*a);
            if (!v) {
                refuse(kNotANumber);
                continue;
            }
            // Rounds half to even, so "2.5" becomes a size of 2 and "3.5" a size of 4. A number
            // too large for 16 bits gives no value and is refused with the range message.
            const std::optional<int> g = Numbers::roundToInt16(*v);
            if (g)
                state.groupSize = *g;
            // The size is a whole number, so comparing it with the typed count is enough: with
            // "4.7", 4 passes and 5 is refused. The typed count can be read without a check
            // because the first loop let only numbers through.
            if (!g || *g < 1 || *g > *numberOf(typedCount)) {
                refuse(rangeText(QStringLiteral("1"), typedCount));
                continue;
            }
            break;
        }
        if (!askEntries(state, count, QStringLiteral("请输入第%1个") + t.word + QStringLiteral("数"), t.numberTitle))
            return false;
        // The 胆 count: 0 to the game's positions (a candidate holds no more
        // digits); its errors start over.
        const std::optional<QString> a = ask(
            QStringLiteral("请输入%1数字的总胆数目（每一组生克号中都必须出现的数字个数），大小必须在0~%2之间。"
                           "如果没有胆则此处填0。")
                .arg(t.word, most),
            t.countTitle, QStringLiteral("0"));
        state.danCount = a.value_or(QString());
        if (!a)
            return false;
        const std::optional<double> d = numberOf(*a);
        // Compared before the fraction is dropped: in a game of five positions "5.5" is refused,
        // while "2.9" passes and asks for two digits.
        if (!d || *d < 0 || *d > positions) {
            if (!refuseOrCancel(d ? rangeText(QStringLiteral("0"), most) : kNotANumber))
                return false;
            // This continues the outer loop, so the count, the size and all the numbers are asked
            // for again and overwrite the answers in the copy.
            continue;
        }
        // Clears the digits of an earlier input, so that the slots beyond the new 胆 count hold 0.
        state.danDigits.fill(0);
        const int danCount = wholeCount(*a);
        for (int j = 0; j < danCount; ++j) {
            const std::optional<int> v =
                RangeQuestion::ask(QStringLiteral("请输入第%1个%2胆").arg(j + 1).arg(t.word), t.danTitle, {}, 0, 9);
            if (!v)
                return false;
            state.danDigits[size_t(j)] = *v;
        }
        // The one place where the answers reach the held inputs.
        held = state;
        return true;
    }
}

// Works on a copy in the same way as askGroups. The group size and the 胆 values of an earlier
// group input come through unchanged, because the copy carries them along. The count may not
// exceed the game's positions.
bool askSet(SuperFilterState& held, int positions)
{
    SuperFilterState state = held;
    for (;;) {
        const std::optional<QString> a = ask(
            QStringLiteral("相生表示所选的若干个号码单独出现的时候全部过滤掉，只有全部出现或者全部不出现的时候才保留；"
                           "相克表示所选号码全部同时出现的时候将过滤掉；保留号表示所选的号码只有全部出现的时候才保留。"
                           "请输入相生/相克数字的数目，大小必须在1~%1之间。")
                .arg(positions),
            QStringLiteral("相生/相克/保留个数"), QStringLiteral("2"));
        state.paramNum = a.value_or(QString());
        if (!a)
            return false;
        const std::optional<double> v = numberOf(*a);
        if (!v)
            refuse(kNotANumber);
        else if (*v < 1 || *v > positions)
            refuse(rangeText(QStringLiteral("1"), QString::number(positions)));
        else
            break;
    }
    // A count of "2.5" in range asks for two numbers, as its fraction is dropped here.
    if (!askEntries(state, wholeCount(state.paramNum), QStringLiteral("请输入第%1个相生/相克/保留数"),
                    QStringLiteral("相生/相克/保留数输入")))
        return false;
    held = state;
    return true;
}

// Works out no keys itself: it checks that the table can be filtered and then sets the flag that
// the order choice goes by.
bool prepareSortedKeys(FilterSession& session)
{
    const std::shared_ptr<CandidateTable> table = session.table();
    // An empty text means that nothing stands in the way. That is also the result without a table,
    // so the flag is set then too.
    const QString why = table ? cannotFilter(*table, session.positions()) : QString();
    session.tell(QString(), why);
    if (!why.isEmpty())
        return false;
    session.superFilters().keyReady = true;
    return true;
}

// Runs on whatever the held inputs contain, whether askGroups or a template step put them there.
// It therefore can't rely on the ranges askGroups enforces.
GroupOutcome applyGroups(FilterSession& session, bool conflict, bool orderFree)
{
    SuperFilterState& state = session.superFilters();
    GroupInput in;
    in.entries = heldEntries(state);
    in.groupSize = state.groupSize;
    // The 胆 count is held as text and danDigits has ten slots, so the limit keeps the loop inside
    // the array. The text itself is handed over uncut in danCountText.
    const int danCount = std::min(wholeCount(state.danCount), 10);
    for (int j = 0; j < danCount; ++j)
        in.danDigits.push_back(state.danDigits[size_t(j)]);
    in.danCountText = state.danCount;
    in.lastPattern = state.paramText;
    in.orderFree = orderFree;
    in.positions = session.positions();
    GroupOutcome out;
    if (const std::shared_ptr<CandidateTable> table = session.table())
        out = conflict ? conflictGroups(*table, in) : keepGroups(*table, in);
    // Only a filter that ran may change the held inputs; after a refusal they stay as entered.
    if (out.ran)
        keepRun(state, out.entries, out.lastPattern, orderFree);
    // Reached without a table or after a refusal as well, so the step is finished in every case
    // and the reason is told after it.
    session.finishStep(FilterSession::Listing::Kept);
    tellWhy(session, QString::fromUtf8(conflict ? kConflictGroupsCaption : kKeepGroupsCaption), out.why);
    return out;
}

// The counterpart of applyGroups for the digit-set filters, with the same write-back after a run.
// It hands over no earlier pattern, but its own pattern replaces the one in paramText, which the
// next group run receives as its last pattern.
SetOutcome applySet(FilterSession& session, SetKind kind, bool orderFree)
{
    SuperFilterState& state = session.superFilters();
    SetInput in;
    in.kind = kind;
    in.entries = heldEntries(state);
    in.orderFree = orderFree;
    in.positions = session.positions();
    SetOutcome out;
    if (const std::shared_ptr<CandidateTable> table = session.table())
        out = digitSet(*table, in);
    if (out.ran)
        keepRun(state, out.entries, out.pattern, orderFree);
    session.finishStep(FilterSession::Listing::Kept);
    tellWhy(session, SuperFilters::setCaption(kind), out.why);
    return out;
}

Outcome applyPoolExclusion(FilterSession& session)
{
    Outcome out;
    const std::shared_ptr<CandidateTable> table = session.table();
    CandidateHub* hub = session.environment().hub;
    if (table && hub) {
        // The window of pool A compares pool A with itself, so every candidate
        // there goes; every other window, pool B's included, compares its own
        // table with pool A.
        const bool poolAWindow = session.tableName() == CandidateTableName::ZuheMoban;
        const std::shared_ptr<CandidateTable> pool = poolAWindow ? table : hub->table(CandidateTableName::ZuheMoban);
        // The conditional yields a table of its own, a copy of pool A or a default-constructed one
        // when the hub has none, and not a reference to the pool. In pool A's window the filter
        // thus compares the table with a copy of itself.
        out = poolExclusion(*table, pool ? *pool : CandidateTable(), session.positions());
    }
    session.finishStep(FilterSession::Listing::KeptWithFlag);
    tellWhy(session, QString::fromUtf8(kPoolExclusionCaption), out.why);
    return out;
}

// Here orderFree steers the matching of a run, while orderYes is only stored in a recorded step.
// False means that a question was left unanswered. True doesn't tell whether the filter ran, since
// its outcome is not passed on. Recording leaves the table alone, but the answers stay in the held
// inputs either way.
bool pressGroups(FilterSession& session, bool conflict, Press press, bool orderFree, bool orderYes)
{
    if (!askGroups(session.superFilters(), conflict, session.positions()))
        return false;
    if (press == Press::Record)
        recordStep(session, conflict ? ConflictGroups : KeepGroups, groupColumns(session.superFilters(), orderYes));
    else
        applyGroups(session, conflict, orderFree);
    return true;
}

bool pressSet(FilterSession& session, SetKind kind, Press press, bool orderFree, bool orderYes)
{
    if (!askSet(session.superFilters(), session.positions()))
        return false;
    // The step codes of the digit-set filters follow one another from SetConflict in the order of
    // SetKind, so reordering the kinds would change the codes that get recorded.
    if (press == Press::Record)
        recordStep(session, SetConflict + int(kind), setColumns(session.superFilters(), orderYes));
    else
        applySet(session, kind, orderFree);
    return true;
}

// This filter takes no inputs, so there is nothing to ask and the recorded step has no columns.
void pressPoolExclusion(FilterSession& session, Press press)
{
    if (press == Press::Record)
        recordStep(session, PoolA, {});
    else
        applyPoolExclusion(session);
}

// Leaves the held inputs untouched and has no way to record a step. The upper limit of the repeat
// count is raised to at least 1, so that its range isn't empty in a session without positions.
bool repeatedDigits(FilterSession& session)
{
    // Each answer must lie in the range its question names (a repeat count of 0
    // would remove every candidate, one above the game's positions none).
    const std::optional<int> repeat = RangeQuestion::ask(QStringLiteral("请输入多重号重数"), QStringLiteral("重数输入"),
                                                         QStringLiteral("2"), 1, std::max(1, session.positions()));
    if (!repeat)
        return false;
    // At most nine digits take part.
    const std::optional<int> count = RangeQuestion::ask(QStringLiteral("请输入多重号个数"), QStringLiteral("个数输入"),
                                                        QStringLiteral("2"), 1, 9);
    if (!count)
        return false;
    RepeatInput in;
    in.repeatCount = *repeat;
    for (int i = 1; i <= *count; ++i) {
        const std::optional<int> d = RangeQuestion::ask(QStringLiteral("请输入第%1个多重号数").arg(i),
                                                        QStringLiteral("多重号输入"), QStringLiteral("0"), 0, 9);
        if (!d)
            return false;
        // A digit entered twice is passed on twice.
        in.digits.push_back(*d);
    }
    if (const std::shared_ptr<CandidateTable> table = session.table())
        SuperFilters::repeatedDigits(*table, in);
    session.finishStep(FilterSession::Listing::Kept);
    return true;
}

// False means that the user ended a question or chose no file. An unreadable file or one without a
// usable line returns true after its message; the table is then unchanged and no step is finished.
bool patternFile(FilterSession& session, const std::vector<int>& ticked)
{
    SuperFilterState& state = session.superFilters();
    std::optional<int> type;
    for (;;) {
        const std::optional<QString> a =
            ask(QStringLiteral("请输入定位生克的类型,0表示过滤,1表示保留."), QStringLiteral("定位过滤"), QStringLiteral("0"));
        if (!a)
            return false;
        // The answer is rounded before it is compared: "0.5" counts as 0, while "1.5" becomes 2
        // and is refused.
        type = wholeNumber(*a);
        if (type && (*type == 0 || *type == 1))
            break;
        refuse(type ? rangeText(QStringLiteral("0"), QStringLiteral("1")) : kNotANumber);
    }
    const bool keepMatching = *type == 1;
    const QString startDir = state.lastPatternFile.isEmpty() ? session.environment().userFolder
                                                             : QFileInfo(state.lastPatternFile).absolutePath();
    const QString path = prompter().openFileName(QString(), startDir, QStringLiteral("Text(*.txt)"));
    if (path.isEmpty())
        return false;
    // Kept before the file is read, so the next dialog opens in this folder even if reading fails.
    state.lastPatternFile = path;
    const QString title = QStringLiteral("定位过滤");
    QString error;
    const std::optional<PositionPatterns> patterns = readPatternFile(path, session.positions(), ticked, &error);
    if (!patterns) {
        prompter().message(QStringLiteral("无法读取定位文件“%1”：%2").arg(QFileInfo(path).fileName(), error), title,
                           Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return true;
    }
    if (patterns->usedLines == 0) {
        prompter().message(QStringLiteral("定位文件“%1”中没有可用的行：每行的数字个数要与勾选的位数（%2个）相同。")
                               .arg(QFileInfo(path).fileName())
                               .arg(ticked.size()),
                           title, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return true;
    }
    if (const std::shared_ptr<CandidateTable> table = session.table())
        positionPatterns(*table, *patterns, keepMatching,
                         QString::fromUtf8(kPatternFileCaption) + QLatin1Char(' ') + QFileInfo(path).fileName());
    session.finishStep(FilterSession::Listing::Kept);
    // The step has already run with the usable lines; this only informs the user about the others.
    if (patterns->skippedLines)
        prompter().message(QStringLiteral("定位文件中有%1行的数字个数与勾选的位数（%2个）不同，这些行已跳过。")
                               .arg(patterns->skippedLines)
                               .arg(ticked.size()),
                           title, Prompter::Buttons::Ok, Prompter::Icon::Information);
    return true;
}

// The count is stored as typed, not as a whole number, and the entries beyond it are stored too.
// Seven entries are enough for a game of up to seven positions, because askSet limits the count to
// the positions.
QVariantMap setColumns(const SuperFilterState& state, bool orderYes)
{
    QVariantMap m{{QStringLiteral("xianhou"), orderYes}, {QStringLiteral("sknum"), state.paramNum}};
    for (int k = 1; k <= 7; ++k)
        m.insert(QStringLiteral("sk%1").arg(k), state.paramDigits[size_t(k)]);
    return m;
}

// Extends the digit-set columns, since a group input can have ten numbers. The columns count from
// 1 for both lists, but danDigits counts from 0, so dan1 comes from slot 0 while sk1 comes from
// slot 1.
QVariantMap groupColumns(const SuperFilterState& state, bool orderYes)
{
    QVariantMap m = setColumns(state, orderYes);
    m.insert(QStringLiteral("skzu"), state.groupSize);
    for (int k = 8; k <= 10; ++k)
        m.insert(QStringLiteral("sk%1").arg(k), state.paramDigits[size_t(k)]);
    m.insert(QStringLiteral("dannum"), state.danCount);
    for (int j = 1; j <= 10; ++j)
        m.insert(QStringLiteral("dan%1").arg(j), state.danDigits[size_t(j - 1)]);
    return m;
}

// The press functions above ignore the returned value, so a recording that yields none goes
// unnoticed by them.
std::optional<qint64> recordStep(FilterSession& session, int code, const QVariantMap& columns)
{
    return TemplateRecording::offer(session, code, columns);
}

} // namespace SuperFilterSteps
