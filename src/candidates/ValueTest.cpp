#include "ValueTest.h"

#include <algorithm>

#include <QStringList>

ValueTest ValueTest::range(bool keep, double low, double high)
{
    ValueTest t;
    t.m_kind = Kind::Range;
    t.m_keep = keep;
    t.m_low = low;
    t.m_high = high;
    return t;
}

ValueTest ValueTest::valueList(bool keep, const QString& list)
{
    ValueTest t;
    t.m_kind = Kind::List;
    t.m_keep = keep;
    t.m_list = list;
    // " " + list + " " holds " " + v + " " exactly when one blank-separated entry is
    // the decimal text of v, so the entries that are such a text are collected once.
    const QStringList entries = list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& e : entries) {
        bool ok = false;
        const int v = e.toInt(&ok);
        if (ok && QString::number(v) == e)
            t.m_listed.push_back(v);
    }
    std::sort(t.m_listed.begin(), t.m_listed.end());
    return t;
}

bool ValueTest::listed(int value) const
{
    return std::binary_search(m_listed.begin(), m_listed.end(), value);
}

bool ValueTest::fails(NullableInt value) const
{
    using namespace EmptyRules;
    Truth inside;
    if (m_kind == Kind::Range)
        inside = inRange(value, m_low, m_high);
    else
        // A row without a value is never in the list: keeping a list drops it.
        inside = value.isEmpty() ? Truth::False : truth(listed(value.value()));
    return selects(m_keep ? operator_not(inside) : inside);
}
