#include "IntegratedFilter.h"

#include "filter/FilterSession.h"
#include "platform/Numbers.h"

namespace IntegratedFilter {

int toleranceOf(const QString& countText)
{
    return Numbers::roundToInt16(Numbers::leadingNumber(countText)).value_or(0);
}

Outcome run(FilterSession& session, const Settings& settings)
{
    Outcome out;
    const std::shared_ptr<CandidateTable> table = session.table();
    if (!table)
        return out;
    CandidateTable& t = *table;
    // Whichever of "保留"/"排除" is shown, the conditions count what "逻辑和"/"逻辑或"
    // asks: a row outside its range under "逻辑和", inside it under "逻辑或".
    const bool countOutside = settings.logicalAnd;
    t.zeroErrnum();
    t.takeUndoCopy();
    for (int i = 0; i < ConditionRegistry::kCount; ++i) {
        if (!settings.ticked[size_t(i)])
            continue;
        ConditionRun r = settings.runs[size_t(i)];
        r.mode = ConditionRun::Mode::Integrated;
        r.keep = countOutside;
        session.runCondition(ConditionRegistry::idAt(i), r, settings.positions);
    }
    out.tolerance = settings.toleranceOn ? toleranceOf(settings.toleranceCount) : 0;

    const size_t rows = t.rowCount();
    const size_t keptBefore = t.keptCount();
    for (size_t row = 0; row < rows; ++row) {
        const NullableInt failures = t.errnum(row);
        if (failures.hasValue() && failures.value() > out.tolerance && !t.unslt(row))
            t.setUnslt(row, true);
    }
    // "保留" with "逻辑或" and "排除" with "逻辑和": what stays is the other side of
    // the rows that were kept before the run.
    if (settings.keep != settings.logicalAnd) {
        for (size_t row = 0; row < rows; ++row)
            if (!t.preunslt(row))
                t.setUnslt(row, !t.unslt(row));
    }
    out.removed = keptBefore - std::min(keptBefore, t.keptCount());
    out.ran = true;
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
        }
    }
    if (!settings.listMode) {
        for (int p = 1; p <= 7; ++p) {
            m.insert(QStringLiteral("%1j").arg(p), flag(settings.oddTicked[size_t(p)]));
            m.insert(QStringLiteral("%1o").arg(p), flag(settings.evenTicked[size_t(p)]));
        }
    }
    m.insert(QStringLiteral("RCperct"), settings.tolerancePercent);
    m.insert(QStringLiteral("RCcount"), settings.toleranceCount);
    for (int i = 0; i < ConditionRegistry::kCount; ++i)
        m.insert(QStringLiteral("chk%1").arg(i), settings.ticked[size_t(i)] ? 1 : 0);
    m.insert(QStringLiteral("ljh"), flag(settings.logicalAnd));
    m.insert(QStringLiteral("baoliu"), flag(settings.keep));
    return m;
}

} // namespace IntegratedFilter
