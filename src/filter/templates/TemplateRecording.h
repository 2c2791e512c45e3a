#pragma once

#include <optional>

#include <QVariantMap>

class FilterSession;

// Records a filter as the next step of the template (`moban` in the session's
// candidate database): its step code and the columns of its inputs, in one
// transaction. A step that cannot be stored is reported to the person; the
// template is then as it was.
namespace TemplateRecording {

// The new step's idx, or nothing when it was not stored.
std::optional<qint64> record(FilterSession& session, int stepCode, const QVariantMap& values);

} // namespace TemplateRecording
