#pragma once

#include <QString>

struct AppState;

// Opening the entered user's three databases. A missing folder or file is made
// again from the templates; any other failure tells the person and reports Fatal,
// after which the program ends.
namespace UserSession {
enum class Result { Ok, Fatal };

// Opens HistoryDb (the user's main database), CandDb (filnum.mdb) and dbSave
// (numsave.mdb), reads the omission counts of the last `Ylqs` row and loads the
// history when it is not loaded. Uses state.UserName and state.rules; sets
// UserDbRelPath when empty, and HistoryDbPath.
Result initialize(AppState& state);
// Releases the three databases (the history keeps its rows).
void close(AppState& state);

// The notice that the stored history holds more draws than are held is told
// once per user, not at every entry: the user's settings remember that it was
// told. A whole read tells it itself (rememberLimitNotice() afterwards); a
// downloaded database is entered as if it had never been told
// (forgetLimitNotice() first), so that one that again holds more tells it again.
void rememberLimitNotice(const QString& userName);
void forgetLimitNotice(const QString& userName);
}
