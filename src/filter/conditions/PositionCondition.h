#pragma once

#include <optional>
#include <vector>

#include "candidates/ValueBlock.h"
#include "candidates/ValueTest.h"
#include "filter/ConditionRunner.h"

class CandidateTable;

// The condition on the digit at one position ("第1位" to "第7位"). In list mode
// the digit must stand anywhere in the list text ("135", "1 3 5" and "1,3,5"
// hold the same digits; "12" holds 1 and 2). Otherwise an odd/even test runs
// first, in keep and exclude mode alike ("奇" alone keeps odd digits, "偶" alone
// even ones, both or neither test nothing), then the range test; so one run can
// count a row twice in the integrated filter. A row without a digit at the
// position fails only the exclude-mode list test.
namespace PositionCondition {

// The position (1..7) a condition stands for; empty for the other conditions.
std::optional<int> positionOf(ConditionId id);

// The tests of one run, in the order they apply: the list test, or the odd/even
// test and the range test, with the reasons the run's caption and boxes give.
std::vector<DigitTest> tests(int position, const ConditionRun& run);

// The value written in range mode: the digit's parity (1 odd, 0 even), empty
// without a digit.
BlockValues parityValues(int position);

// One run on a table: in normal mode the undo copy, then each test removes the
// kept rows that fail it; in counting mode each test counts every failing row and
// appends its reason. A table without the position's digit column is left alone.
ConditionOutcome run(CandidateTable& table, int position, const ConditionRun& run);

} // namespace PositionCondition
