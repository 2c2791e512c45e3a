#pragma once

#include <vector>

#include <QString>

#include "Database.h"

// The per-application settings store: text values by application, section and key,
// with a default on reading. Each application is one INI file in the settings folder.
// Application names are file names, so an unsafe one reads defaults and writes nothing.
namespace SettingsStore {
QString get(const QString& app, const QString& section, const QString& key, const QString& def = {});
// Returns false when the value could not be written.
bool save(const QString& app, const QString& section, const QString& key, const QString& value);
// Several values written together: all of them, or (false) none; then `failure`,
// when given, says why.
struct Value {
    QString section, key, value;
};
bool save(const QString& app, const std::vector<Value>& values, Database::WriteFailure* failure = nullptr);
// Reads an integer; a missing value or one that is not a whole number gives `def`.
int getInt(const QString& app, const QString& section, const QString& key, int def);
// Reads "True"/"False" (any letter case, or a number: 0 is false); anything else gives `def`.
bool getBool(const QString& app, const QString& section, const QString& key, bool def);
bool saveBool(const QString& app, const QString& section, const QString& key, bool value);
// The file that holds an application's settings (empty for an unsafe name).
QString fileFor(const QString& app);
}
