#pragma once

#include <climits>
#include <optional>

#include <QString>

// Values that can be empty, under the rules of the candidate database that every
// filter relies on: arithmetic with an empty value is empty, a comparison with an
// empty value is neither true nor false (so a range test never selects it), the
// text join treats an empty operand as empty text, and a condition that comes out
// empty selects nothing.
class NullableInt {
public:
    constexpr NullableInt() = default;
    constexpr NullableInt(int value) : m_value(value), m_has(true) {}

    constexpr bool isEmpty() const { return !m_has; }
    constexpr bool hasValue() const { return m_has; }
    constexpr int value() const { return m_value; }
    constexpr int valueOr(int fallback) const { return m_has ? m_value : fallback; }

    // Same value, or both empty (a storage comparison, not the database's "=").
    friend constexpr bool operator==(NullableInt a, NullableInt b)
    {
        return a.m_has == b.m_has && (!a.m_has || a.m_value == b.m_value);
    }

    friend constexpr NullableInt operator+(NullableInt a, NullableInt b)
    {
        return (a.m_has && b.m_has) ? NullableInt(a.m_value + b.m_value) : NullableInt();
    }
    friend constexpr NullableInt operator-(NullableInt a, NullableInt b)
    {
        return (a.m_has && b.m_has) ? NullableInt(a.m_value - b.m_value) : NullableInt();
    }
    // Empty times zero is still empty.
    friend constexpr NullableInt operator*(NullableInt a, NullableInt b)
    {
        return (a.m_has && b.m_has) ? NullableInt(a.m_value * b.m_value) : NullableInt();
    }

    // The value as stored in a 32-bit column, INT_MIN standing for empty.
    static constexpr int kStoredEmpty = INT_MIN;
    static constexpr NullableInt fromStored(int stored)
    {
        return stored == kStoredEmpty ? NullableInt() : NullableInt(stored);
    }
    constexpr int toStored() const { return m_has ? m_value : kStoredEmpty; }

private:
    int m_value = 0;
    bool m_has = false;
};

// Three-valued truth of a condition over values that can be empty.
enum class Truth { False, True, Empty };

namespace EmptyRules {

constexpr Truth truth(bool b) { return b ? Truth::True : Truth::False; }

constexpr Truth operator_not(Truth t)
{
    return t == Truth::Empty ? Truth::Empty : truth(t == Truth::False);
}
constexpr Truth operator_and(Truth a, Truth b)
{
    if (a == Truth::False || b == Truth::False)
        return Truth::False;
    if (a == Truth::Empty || b == Truth::Empty)
        return Truth::Empty;
    return Truth::True;
}
constexpr Truth operator_or(Truth a, Truth b)
{
    if (a == Truth::True || b == Truth::True)
        return Truth::True;
    if (a == Truth::Empty || b == Truth::Empty)
        return Truth::Empty;
    return Truth::False;
}

// A condition selects a row only when it is true; empty selects nothing.
constexpr bool selects(Truth t) { return t == Truth::True; }

constexpr Truth less(NullableInt v, double bound)
{
    return v.isEmpty() ? Truth::Empty : truth(v.value() < bound);
}
constexpr Truth greater(NullableInt v, double bound)
{
    return v.isEmpty() ? Truth::Empty : truth(v.value() > bound);
}

// low <= v <= high.
constexpr Truth inRange(NullableInt v, double low, double high)
{
    return v.isEmpty() ? Truth::Empty : truth(low <= v.value() && v.value() <= high);
}
// v < low or v > high.
constexpr Truth outsideRange(NullableInt v, double low, double high)
{
    return operator_or(less(v, low), greater(v, high));
}

// The text join: empty counts as empty text; only empty joined to empty stays empty.
inline std::optional<QString> join(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (!a && !b)
        return std::nullopt;
    return a.value_or(QString()) + b.value_or(QString());
}

// A number as text for a join: empty stays empty.
inline std::optional<QString> text(NullableInt v)
{
    if (v.isEmpty())
        return std::nullopt;
    return QString::number(v.value());
}

// Whether v stands in a value list written as values separated by blanks: the list
// framed by blanks holds a blank, the value in decimal and a blank. A plain text test
// ("05" is not 5, "3,5" holds neither 3 nor 5). An empty value is never in a list.
inline Truth inList(NullableInt v, const QString& list)
{
    if (v.isEmpty())
        return Truth::False;
    const QString framed = QLatin1Char(' ') + list + QLatin1Char(' ');
    const QString needle = QLatin1Char(' ') + QString::number(v.value()) + QLatin1Char(' ');
    return truth(framed.contains(needle));
}

} // namespace EmptyRules
