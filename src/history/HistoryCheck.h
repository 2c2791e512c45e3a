#pragma once

#include <QSqlDatabase>
#include <QString>

#include "history/DrawStatistics.h"

// The checks a main database passes before the program uses it: the ones made
// when a user is opened, and the stricter ones a downloaded database passes
// before it may take the place of the user's.
namespace HistoryCheck {

// The omission counts of the last `Ylqs` row; false when a value is not a number
// that fits 16 bits. *found tells whether the table has a row.
bool readLastOmission(QSqlDatabase db, OmissionTable& out, bool& found);

// What opening a user checks: `Ylqs` and `Gailv` exist, the newest `Ylqs` row
// reads, and the history loads (HistoryStore::load). False with the reason, for
// the person, in *why.
bool openingChecks(QSqlDatabase db, QString* why = nullptr);

// Opening checks plus everything a replacement must have: the database passes
// SQLite's own quick check, holds no trigger, has `fig`, `Ylqs` and `Gailv` with
// every column the program reads, and `fig` has rows whose first and last (stored
// order) periods are whole numbers; those two are given.
bool replacementChecks(QSqlDatabase db, int* firstPeriod, int* lastPeriod, QString* why = nullptr);

} // namespace HistoryCheck
