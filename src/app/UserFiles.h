#pragma once

#include <QString>
#include <QStringList>

#include "platform/Database.h"

// The per-user folder beside the program and the databases in it.
namespace UserFiles {
// True when `name` may become a folder name, a file name and a settings name:
// a safe single name (no separator, no control character, not "." or "..") that is
// not made of dots only, and short enough that every file named after the user
// (the longest is a dated copy of the history text, 35 bytes more) stays within
// the 255 bytes a file name may have.
bool isUsableName(const QString& name);
constexpr int kMaxNameBytes = 200;
// "/name/name.mdb", relative to the data folder.
QString mainDbRelPath(const QString& name);
QString folder(const QString& name);
QString mainDb(const QString& name);
QString candidateDb(const QString& name);
QString savedPicksDb(const QString& name);
// The settings application of the user ("OV" followed by the name).
QString settingsApp(const QString& name);

enum class TemplateSet { Three, Four }; // Four adds Gailv.mdb
// Creates the user's folder when missing. False when it could not be made
// (for instance a file of that name is in the way).
bool ensureFolder(const QString& name);
// Copies every template of the set whose target is missing in the user's folder;
// present files stay untouched. All or none: when one cannot be copied, those
// copied by this call are removed again. Returns the target paths that could not be copied.
QStringList copyMissingTemplates(const QString& name, TemplateSet set);
// Moves a damaged database file of the user's folder out of the way, under a
// dated name beside it ("filnum-损坏-20260102-030405.mdb"), with the log files
// SQLite keeps beside it. Returns the new path; empty when it could not be moved.
QString setAside(const QString& path);
// Undoes setAside: the file (and its logs) back under its own name; false when
// something is in its place or it could not be moved.
bool putBack(const QString& aside, const QString& path);
// Every file that carries the user's name: the folder (with its main database
// "name.mdb" inside), the history text and the settings file.
struct NamedFiles {
    QString folder, mainDb, historyText, settings;
};
NamedFiles namedFiles(const QString& name);
// The first of `name`'s files that is on the disk (an empty folder does not
// count), or empty when there is none: what keeps another user from taking that name.
QString firstInTheWay(const QString& name);
// Gives the files of user `from` the name `to`, all or nothing: the folder, the
// main database in it (with the log files SQLite keeps beside it), the history
// text and the settings file. A file of `from` that is missing is passed over,
// so that a move cut off halfway is finished by moving again. On failure what
// this call moved goes back, *failure says why, and false is returned.
bool moveFiles(const QString& from, const QString& to, Database::WriteFailure* failure);
// Deletes the regular files directly inside the user's folder. Links, subfolders
// and the folder itself stay; a folder that is itself a link is left alone.
void removeFiles(const QString& name);
}
