#pragma once

#include <optional>

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include "FilterParameters.h"

// Saving a filter window's settings under a name the person gives, through the
// prompts of the installed Prompter.
namespace NamedSettings {

// "过滤设置保存于" with the date and time, e.g. "过滤设置保存于03-7-5日9.5.3秒".
QString defaultName(const QDateTime& when);
// Why a typed name cannot be used, or nothing when it can. A blank name is not
// judged here: it saves nothing.
std::optional<QString> nameProblem(const QString& name);

enum class SaveResult { Saved, NotSaved, Failed };

// Asks for a name (offering the default name of `when`) and saves `record` under
// it. Cancel or a blank name saves nothing. A name that cannot be used is told and
// asked again; a name already saved (in any letter case) is overwritten only when
// the person agrees, and otherwise asked again. A save that fails is told.
SaveResult save(QSqlDatabase db, const FilterParameters::Record& record, const QDateTime& when);

} // namespace NamedSettings
