#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "candidates/ValueBlock.h"
#include "candidates/ValueTest.h"
#include "filter/ConditionRunner.h"

class CandidateTable;

// The condition on the digit at one position ("第1位" to "第7位"). In list mode
// the digit must stand anywhere in the list text ("135", "1 3 5" and "1,3,5"
// hold the same digits; "12" holds 1 and 2). Otherwise an odd/even test runs
// first, in keep and exclude mode alike ("奇" alone keeps odd digits, "偶" alone
// even ones, both or neither test nothing), then the range test. So one run can
// count a row twice in the integrated filter.
//
// A row without a digit at the position fails only the exclude-mode list test.
namespace PositionCondition {

// What the controls of one position hold when it runs.
struct Settings {
    int position = 1;  // 1..7
    bool odd = true;   // "奇" ticked
    bool even = true;  // "偶" ticked
};

// The tests of one run, in the order they apply: the list test, or the odd/even
// test and the range test. The reasons follow the run's caption and texts.
std::vector<DigitTest> tests(const Settings& settings, const ConditionRun& run);

// The value written in range mode: the digit's parity (1 odd, 0 even), empty
// without a digit.
BlockValues parityValues(int position);

// One run on a table: in normal mode the undo copy, then each test removes the
// kept rows that fail it; in counting mode each test counts every failing row and
// appends its reason. A table without the position's digit column is left alone.
ConditionOutcome run(CandidateTable& table, const Settings& settings, const ConditionRun& run);

} // namespace PositionCondition
