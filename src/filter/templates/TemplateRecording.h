#pragma once

#include <optional>

#include <QVariantMap>

class FilterSession;

// Records a filter as the next step of the template (`moban` in the session's
// candidate database): its step code and the columns of its inputs, in one
// transaction. A step that cannot be stored is reported to the person; the
// template is then as it was.
namespace TemplateRecording {

// Step codes of the integrated filter and the two inversions ("上次反选", "全部反选").
inline constexpr int kIntegratedStep = 0;
inline constexpr int kInvertLastStep = 1;
inline constexpr int kInvertAllStep = 2;

// The new step's idx, or nothing when it was not stored.
std::optional<qint64> record(FilterSession& session, int stepCode, const QVariantMap& values);

// The template pop-up "添加模板(&D)" of a right press: true when the person
// chooses its item "添加到过滤模板(&A)". The step code is kept as the one about
// to be recorded either way.
bool menuChosen(FilterSession& session, int stepCode);
// The pop-up, and on its item the step.
std::optional<qint64> offer(FilterSession& session, int stepCode, const QVariantMap& values);

} // namespace TemplateRecording
