#pragma once

#include <QString>

// "版本 " and the program's major, minor and revision numbers ("版本 3.5.12"),
// from a version such as "3.5.12" or "0.1" (missing numbers read 0).
QString versionText(const QString& version);
// The same for the running program's own version.
QString programVersionText();
