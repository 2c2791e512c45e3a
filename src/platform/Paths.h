#pragma once

#include <QString>
#include <QStringList>

// Where the program keeps its files. Everything that lives "beside the program"
// (user folders, template databases, the history folder, print and export files)
// lives in the data folder, which follows the XDG variables.
namespace Paths {
// The data folder, created when missing. Empty when it cannot be created.
QString dataRoot();
// A path inside the data folder; `relative` may start with "/" or "\".
QString beside(const QString& relative);
// The folder that holds the settings files, created when missing.
QString configRoot();
// True when `name` can be used as one folder or file name: not empty, not "." or
// "..", no path separator, no control character and at most 255 bytes in UTF-8.
bool isSafeName(const QString& name);
// `folder` and every folder directly inside it (the data folder: the users'
// folders and the history folder), links not followed; nothing when `folder` is
// empty.
QStringList folderAndItsFolders(const QString& folder);
}
