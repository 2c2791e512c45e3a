#pragma once

#include <QString>

#include "prize/PrizeCheck.h"

// The draw with those digits (as far as seven) in that period.
inline LatestDraw drawOf(const QString& digits, qint64 period = 2024050)
{
    LatestDraw d;
    d.period = period;
    for (int i = 0; i < digits.size() && i < 7; ++i)
        d.digits[i] = digits[i].digitValue();
    return d;
}

inline GameRules game(int n, bool special)
{
    GameRules g;
    g.positionCount = n;
    g.specialExists = special;
    return g;
}

// The prize rules of the user "u", of the game with or without a special number.
inline PrizeRules readRules(bool special)
{
    PrizeRules r;
    if (special)
        r.readSpecial(QStringLiteral("u"));
    else
        r.readPlain(QStringLiteral("u"));
    return r;
}
