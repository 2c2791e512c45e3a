#include "IntegratedFilter.h"

#include "PositionCondition.h"
#include "filter/FilterSession.h"
#include "filter/templates/MobanTable.h"
#include "platform/Numbers.h"

namespace IntegratedFilter {

namespace {

QString parityColumn(int position, bool odd)
{
    return QStringLiteral("%1%2").arg(position).arg(odd ? QLatin1Char('j') : QLatin1Char('o'));
}

// A column's whole number; nothing when it is empty or not a number.
std::optional<int> wholeNumberOf(const QVariantMap& values, const QString& column)
{
    return MobanTable::int16Of(values.value(column));
}

void takeText(const QVariantMap& values, const QString& column, QString& target)
{
    const QVariant v = values.value(column);
    if (!v.isNull())
        target = v.toString();
}

} // namespace

Settings designSettings()
{
    Settings s;
    s.positions.fill(true);
    for (const ConditionDescriptor& d : ConditionRegistry::all()) {
        ConditionRun& r = s.runs[size_t(d.index())];
        r.caption = d.caption;
        r.lowText = d.lowDefault;
        r.highText = d.highDefault;
    }
    return s;
}

int toleranceOf(const QString& countText)
{
    return Numbers::roundToInt16(Numbers::leadingNumber(countText)).value_or(0);
}

Outcome applyToTable(CandidateTable& t, const Settings& settings, const ConditionFn& runCondition)
{
    Outcome out;
    // Whichever of "保留"/"排除" is shown, the conditions count what "逻辑和"/"逻辑或"
    // asks: a row outside its range under "逻辑和", inside it under "逻辑或".
    const bool countOutside = settings.logicalAnd;
    t.zeroErrnum();
    bool anyTicked = false, anyComputed = false;
    for (int i = 0; i < ConditionRegistry::kCount; ++i) {
        if (!settings.ticked[size_t(i)])
            continue;
        ConditionRun r = settings.runs[size_t(i)];
        r.mode = ConditionRun::Mode::Integrated;
        r.keep = countOutside;
        r.listMode = settings.listMode;
        anyTicked = true;
        anyComputed = runCondition(ConditionRegistry::idAt(i), r) || anyComputed;
    }
    // When no ticked condition could compute, nothing was compared: the rows
    // stay as they were, whichever way the switches combine them, and the undo
    // still takes back the step before.
    if (anyTicked && !anyComputed)
        return out;
    out.tolerance = settings.toleranceOn ? toleranceOf(settings.toleranceCount) : 0;

    // Counting leaves the kept rows as they are, so the undo copy taken now is
    // the rows kept before the run.
    t.takeUndoCopy();
    const size_t keptBefore = t.keptCount();
    t.removeCountedOver(out.tolerance);
    // "保留" with "逻辑或" and "排除" with "逻辑和": what stays is the other side of
    // the rows that were kept before the run.
    if (settings.keep != settings.logicalAnd)
        t.flipRowsKeptInUndoCopy();
    out.removed = keptBefore - std::min(keptBefore, t.keptCount());
    out.ran = true;
    return out;
}

Outcome run(FilterSession& session, const Settings& settings)
{
    const std::shared_ptr<CandidateTable> table = session.table();
    if (!table)
        return {};
    // The conditions that cannot compute say so together, once, at the end.
    FilterSession::NoticeGathering gather(session);
    const Outcome out = applyToTable(*table, settings, [&](ConditionId id, const ConditionRun& r) {
        return session.runCondition(id, r, settings.positions).computed;
    });
    session.finishStep(FilterSession::Listing::KeptWithValue);
    return out;
}

QVariantMap record(const Settings& settings)
{
    QVariantMap m;
    // Booleans as the database kept them: -1 true, 0 false.
    auto flag = [](bool on) { return on ? -1 : 0; };
    m.insert(QStringLiteral("opt36"), flag(settings.listMode));
    for (const ConditionDescriptor& c : ConditionRegistry::all()) {
        const ConditionRun& r = settings.runs[size_t(c.index())];
        if (settings.listMode) {
            m.insert(c.savedList, r.listText);
        } else {
            m.insert(c.savedLow, r.lowText);
            m.insert(c.savedHigh, r.highText);
            if (const std::optional<int> p = PositionCondition::positionOf(c.id)) {
                m.insert(parityColumn(*p, true), flag(r.oddTicked));
                m.insert(parityColumn(*p, false), flag(r.evenTicked));
            }
        }
    }
    m.insert(QStringLiteral("RCperct"), settings.tolerancePercent);
    m.insert(QStringLiteral("RCcount"), settings.toleranceCount);
    m.insert(QStringLiteral("RCchk"), settings.toleranceOn ? 1 : 0);
    // The positions the conditions counted ("参数过滤选择"), 1 or 0.
    for (int p = 1; p <= 7; ++p)
        m.insert(QStringLiteral("ChkBt%1").arg(p), settings.positions[size_t(p)] ? 1 : 0);
    for (int i = 0; i < ConditionRegistry::kCount; ++i)
        m.insert(QStringLiteral("chk%1").arg(i), settings.ticked[size_t(i)] ? 1 : 0);
    m.insert(QStringLiteral("ljh"), flag(settings.logicalAnd));
    m.insert(QStringLiteral("baoliu"), flag(settings.keep));
    return m;
}

Settings fromRecord(const QVariantMap& values, Settings s)
{
    if (const std::optional<int> v = wholeNumberOf(values, QStringLiteral("opt36")))
        s.listMode = *v != 0;
    for (const ConditionDescriptor& c : ConditionRegistry::all()) {
        ConditionRun& r = s.runs[size_t(c.index())];
        if (s.listMode) {
            takeText(values, c.savedList, r.listText);
            continue;
        }
        takeText(values, c.savedLow, r.lowText);
        takeText(values, c.savedHigh, r.highText);
        if (const std::optional<int> p = PositionCondition::positionOf(c.id)) {
            // Ticks are kept negated: -1 ticked, 0 clear; anything else leaves the box.
            for (bool odd : {true, false}) {
                const std::optional<int> v = wholeNumberOf(values, parityColumn(*p, odd));
                if (v && (*v == 0 || *v == -1))
                    (odd ? r.oddTicked : r.evenTicked) = *v == -1;
            }
        }
    }
    takeText(values, QStringLiteral("RCperct"), s.tolerancePercent);
    for (int i = 0; i < ConditionRegistry::kCount; ++i) {
        const std::optional<int> v = wholeNumberOf(values, QStringLiteral("chk%1").arg(i));
        if (v && *v >= 0 && *v <= 2) // 2 is a greyed box, which takes no part
            s.ticked[size_t(i)] = *v == 1;
    }
    // After the ticks, so their recount does not replace what was recorded.
    takeText(values, QStringLiteral("RCcount"), s.toleranceCount);
    // Whether the count applies, as the tick was when the step was recorded; a
    // step recorded before the tick was kept runs with the window's.
    if (const std::optional<int> v = wholeNumberOf(values, QStringLiteral("RCchk")); v && (*v == 0 || *v == 1))
        s.toleranceOn = *v == 1;
    // The positions counted, as they were ticked when the step was recorded; a
    // step recorded before they were kept counts the window's.
    for (int p = 1; p <= 7; ++p)
        if (const std::optional<int> v = wholeNumberOf(values, QStringLiteral("ChkBt%1").arg(p)); v && (*v == 0 || *v == 1))
            s.positions[size_t(p)] = *v == 1;
    if (const std::optional<int> v = wholeNumberOf(values, QStringLiteral("ljh")))
        s.logicalAnd = *v != 0;
    if (const std::optional<int> v = wholeNumberOf(values, QStringLiteral("baoliu")))
        s.keep = *v != 0;
    return s;
}

} // namespace IntegratedFilter
