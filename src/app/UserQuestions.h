#pragma once

#include <functional>
#include <optional>

#include <QString>

// The name and password questions of creating and renaming a user.
namespace UserQuestions {
// Asks for a user name until the answer is usable and free. An empty answer or
// Cancel gives nothing. `taken` tells whether a name belongs to another user.
std::optional<QString> askName(const QString& defaultName, const std::function<bool(const QString&)>& taken);
// Asks for the password twice until both answers agree; empty means no password.
QString askNewPassword();
}
