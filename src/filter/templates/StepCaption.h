#pragma once

#include <QString>

#include "MobanTable.h"

// What the step viewer says about a template step: "模板过滤第<idx>步，使用…",
// quoting the caption of the control that recorded it.
namespace StepCaption {

// The caption with the controls' captions as they stand, access keys ("&") included.
QString of(const MobanTable::Step& step);
// The caption as the viewer's label shows it: the access-key marks left out.
QString shown(const MobanTable::Step& step);
// The caption of the control that records steps of `code`; empty for a code no control records.
QString controlCaption(int code);

} // namespace StepCaption
