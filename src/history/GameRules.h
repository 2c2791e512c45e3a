#pragma once

// The rules of the game the current user follows, read from the user's settings.
struct GameRules {
    int positionCount = 7;     // 3 to 7 positions
    bool specialExists = false; // the last position is a special number
    int specialMax = 9;        // highest special digit
    int digitBase = 0;         // 0: digits 0..9, 1: digits 1..9
    int firstPositionMax = 9;  // 9 or 6
    int picksPerLine = 6;      // candidates per printed line, 1 to kMaxPicksPerLine

    // More than a line of the widest usual paper (A3 across) holds at the
    // smallest printed size; a longer line is broken on the page anyway.
    static constexpr int kMaxPicksPerLine = 30;

    // The position that holds the special number: the last one of a game of five
    // to seven positions with a special number, else 0.
    int specialPosition() const
    {
        return specialExists && positionCount >= 5 && positionCount <= 7 ? positionCount : 0;
    }
    // Whether the game can draw the digit at the position, as the pick panel offers
    // it: nothing past the game's positions; on position 1 nothing above the first
    // position's maximum; on the special number nothing above its maximum; with
    // basic digits 1 to 9 no 0 on the ordinary positions 1 to 6 (a special number
    // starts at 0, and so does an ordinary seventh position). Every pick, the build
    // of candidates and a change of the rules keep to it.
    bool drawable(int position, int digit) const
    {
        const int n = positionCount < 3 ? 3 : positionCount > 7 ? 7 : positionCount;
        if (position < 1 || position > n || digit < 0 || digit > 9)
            return false;
        const bool special = specialExists && n >= 5 && position == n;
        if (special)
            return digit <= specialMax;
        if (position == 1 && firstPositionMax != 9 && digit > 6)
            return false;
        return !(digitBase == 1 && position <= 6 && digit == 0);
    }
};
