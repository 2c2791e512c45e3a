#pragma once

#include <array>

#include <QString>

// What a filter window keeps for its super filters from one press to the next
// (the template replay and the step viewer write the same values from a step).
struct SuperFilterState {
    // The count of the last input as typed: numbers entered, or draws searched.
    QString paramNum;
    int groupSize = 0;
    // The entered numbers in entries 1..10 (entry 0 unused), 0 beyond the count.
    std::array<int, 11> paramDigits{};
    // The 胆 count as typed and the 胆 digits of the last group input of either group
    // filter; a replayed group step uses them as they stand.
    QString danCount;
    std::array<int, 10> danDigits{};
    // The match pattern of the last group or digit-set run.
    QString paramText;
    // The step code of the last recording.
    int stepCode = 0;
    // Whether the order-free filters have worked out the sorted-digit keys since the
    // window was opened (the order choice asks before the first time).
    bool keyReady = false;
    // The pattern file chosen last in this window (the file dialog starts there).
    QString lastPatternFile;
};
