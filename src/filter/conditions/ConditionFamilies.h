#pragma once

#include <vector>

#include "ConditionRegistry.h"

// The value rules of each family of conditions, one file each in this folder.
std::vector<ConditionRule> sumConditionRules();
std::vector<ConditionRule> digitClassConditionRules();
std::vector<ConditionRule> latestDrawConditionRules();
std::vector<ConditionRule> shapeConditionRules();
std::vector<ConditionRule> positionConditionRules();
