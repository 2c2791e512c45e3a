#pragma once

#include <QString>
#include <QStringList>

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
// Deletes the regular files directly inside the user's folder. Links, subfolders
// and the folder itself stay; a folder that is itself a link is left alone.
void removeFiles(const QString& name);
}
