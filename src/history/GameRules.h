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
};
