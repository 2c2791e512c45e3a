#pragma once

#include <vector>

#include "ConditionRegistry.h"

// The value rules of each family of conditions: every family file
// `<Name>Conditions.cpp` (or `<Name>Condition.cpp`) in this folder defines
// `<name>ConditionRules()`, and the build lists them all.
#define ORVANE_CONDITION_FAMILY(rules) std::vector<ConditionRule> rules();
#include "ConditionFamilyList.inc"
#undef ORVANE_CONDITION_FAMILY
