#pragma once

#include <QString>
#include <QStringList>

// The template databases in the data folder, from which every user's databases
// are made, and the column lists of their tables.
namespace Templates {

// File names of the templates in the data folder.
inline const char* const kHistory = "Lishihaoma.mdb";
inline const char* const kCandidates = "filnum.mdb";
inline const char* const kSavedPicks = "numsave.mdb";
inline const char* const kGailv = "Gailv.mdb";

// The statistics columns of `fig` in the order a new row fills them (idx, fig0..fig7 not included).
const QStringList& figStatColumns();
// True for the `fig` statistics stored as doubles (the deviations).
bool isDoubleColumn(const QString& column);

// The statements that build each template database.
QStringList historySchema();   // fig, Ylqs, Gailv, Gailvtmp (ten rows each)
QStringList candidateSchema(); // short fig, Xhmb
QStringList savedPicksSchema(); // SAVE
QStringList gailvSchema();     // Gailv

// Creates the missing template files in the data folder. Existing files are left
// as they are. Returns false when one could not be created.
bool ensureTemplates();
// Path of a template in the data folder.
QString path(const char* name);

} // namespace Templates
