/*
 * Keeps the picked digits of the seven positions in arrays that must agree: a flag per digit, a
 * count, an ordered list, and for each digit its slot in that list. addDigit and removeDigit
 * maintain them one digit at a time, and each edit of a position ends in finish, which rebuilds
 * the text before it emits, so listeners read a settled position. Digits the rules cannot draw are
 * stopped in addDigit, and setRules removes those a rule change leaves behind.
 */
#include "PickModel.h"

#include <QStringList>

PickModel::PickModel(QObject* parent)
    : QObject(parent)
{
}

bool PickModel::valid(int position, int digit)
{
    return position >= 1 && position <= 7 && digit >= 0 && digit <= 9;
}

bool PickModel::pickFlag(int position, int digit) const
{
    return valid(position, digit) && m_flag[position][digit];
}

int PickModel::pickCount(int position) const
{
    return position >= 1 && position <= 7 ? m_count[position] : 0;
}

// Slots past pickCount are not rejected and may hold a leftover digit, and the 0 returned for a
// bad index is also a real digit, so callers need to stay within 1..pickCount.
int PickModel::pickList(int position, int slot) const
{
    if (position < 1 || position > 7 || slot < 1 || slot > 10)
        return 0;
    return m_list[position][slot];
}

int PickModel::pickSlot(int position, int digit) const
{
    return valid(position, digit) ? m_slot[position][digit] : 0;
}

QString PickModel::pickText(int position) const
{
    return position >= 1 && position <= 7 ? m_text[position] : QString();
}

QVector<int> PickModel::picks(int position) const
{
    QVector<int> out;
    if (position < 1 || position > 7)
        return out;
    for (int k = 1; k <= m_count[position]; ++k)
        out.append(m_list[position][k]);
    return out;
}

QString PickModel::buildPickText(const QVector<int>& digits)
{
    QString text;
    for (int d : digits)
        text += QLatin1Char(' ') + QString::number(d) + QLatin1Char(' ');
    return text;
}

bool PickModel::drawable(int position, int digit) const
{
    return m_rules.drawable(position, digit);
}

// The caller makes sure the digit is not picked yet; a second add would list it twice and could
// push the count past slot 10.
void PickModel::addDigit(int p, int d)
{
    if (!drawable(p, d))
        return;
    m_flag[p][d] = true;
    ++m_count[p];
    m_list[p][m_count[p]] = d;
    m_slot[p][d] = m_count[p];
}

// The digit must be picked, since its slot is where the shift starts. With picks 3, 7, 5, removing
// 7 lowers the count to 2, moves 5 from slot 3 to slot 2 and sets the slot of 7 to 0.
void PickModel::removeDigit(int p, int d)
{
    m_flag[p][d] = false;
    --m_count[p];
    // The later picks move down one slot; the old last slot keeps a stale digit.
    for (int k = m_slot[p][d]; k <= m_count[p]; ++k) {
        m_list[p][k] = m_list[p][k + 1];
        m_slot[p][m_list[p][k]] -= 1;
    }
    m_slot[p][d] = 0;
}

void PickModel::rebuildText(int p)
{
    m_text[p] = buildPickText(picks(p));
}

void PickModel::finish(int p)
{
    rebuildText(p);
    emit positionChanged(p);
    // m_launchReady remembers the last announced result, so the signal goes out only when the
    // result flips.
    const bool ready = launchReady();
    if (ready != m_launchReady) {
        m_launchReady = ready;
        emit launchReadyChanged(ready);
    }
}

void PickModel::clisksel(int position, int digit)
{
    if (!valid(position, digit))
        return;
    if (m_flag[position][digit])
        removeDigit(position, digit);
    else
        addDigit(position, digit);
    // Reached even when addDigit refused the digit, so positionChanged still lets a view put its
    // control back.
    finish(position);
}

void PickModel::cliskselAdd(int position, int digit)
{
    if (!valid(position, digit))
        return;
    if (!m_flag[position][digit])
        addDigit(position, digit);
    finish(position);
}

void PickModel::selagan(int position, int command)
{
    if (position < 1 || position > 7)
        return;
    const int p = position;
    // The bulk commands cover exactly the digits the game can draw at the
    // position; the model holds no other pick.
    switch (command) {
    case Invert:
        // Added digits are appended in ascending order, whatever the old pick order: 7, 2 becomes
        // 0 1 3 4 5 6 8 9 where all ten can be drawn.
        for (int d = 0; d <= 9; ++d) {
            if (m_flag[p][d])
                removeDigit(p, d);
            else
                addDigit(p, d);
        }
        break;
    case Clear:
    case SelectAll:
        // The list needs no wiping, because picks() reads no further than the count.
        m_count[p] = 0;
        for (int d = 0; d <= 9; ++d) {
            m_flag[p][d] = false;
            m_slot[p][d] = 0;
        }
        if (command == SelectAll)
            for (int d = 0; d <= 9; ++d)
                addDigit(p, d);
        break;
    default:
        break;
    }
    finish(p);
}

std::array<QVector<int>, 8> PickModel::setRules(const GameRules& rules)
{
    // Stored first, because drawable() judges the old picks by m_rules.
    m_rules = rules;
    std::array<QVector<int>, 8> dropped;
    for (int p = 1; p <= 7; ++p) {
        for (int d : picks(p))
            if (!drawable(p, d))
                dropped[size_t(p)].append(d);
        if (dropped[size_t(p)].isEmpty())
            continue;
        for (int d : dropped[size_t(p)])
            removeDigit(p, d);
        finish(p);
    }
    // A new position count can change the launch result without dropping a pick, and then finish
    // has not run.
    const bool ready = launchReady();
    if (ready != m_launchReady) {
        m_launchReady = ready;
        emit launchReadyChanged(ready);
    }
    return dropped;
}

QString PickModel::droppedNotice(const std::array<QVector<int>, 8>& dropped)
{
    const QString named = namedByPosition(dropped);
    if (named.isEmpty())
        return {};
    return QStringLiteral("选号规则已改变，新的规则不会开出下列已选的号码，已从选号中去掉：%1。").arg(named);
}

QString PickModel::namedByPosition(const std::array<QVector<int>, 8>& digits)
{
    // The alias keeps the parameter reachable inside the loop, where a local list takes the name
    // digits.
    const auto& dropped = digits;
    QStringList parts;
    for (int p = 1; p <= 7; ++p) {
        if (dropped[size_t(p)].isEmpty())
            continue;
        QStringList digits;
        for (int d : dropped[size_t(p)])
            digits << QString::number(d);
        parts << QStringLiteral("第%1位的%2").arg(p).arg(digits.join(QStringLiteral("、")));
    }
    return parts.join(QStringLiteral("；"));
}

bool PickModel::launchReady() const
{
    const int n = qBound(1, m_rules.positionCount, 7);
    for (int q = 1; q <= n; ++q)
        if (m_count[q] < 1)
            return false;
    return true;
}
