#pragma once

#include <optional>

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "history/DrawStatistics.h"

// How a stored draw's rows of `fig` and `Ylqs` are read and written, shared by
// the history store and the restatement of its statistics.
namespace StoredRows {

// The `Ylqs` column of a digit's omission count at a position.
QString ylqsColumn(int pos, int digit);

// A statistic as it is bound for its column: fractional columns as real
// numbers, the others whole.
QVariant statValue(const StatRow& s, int col);
// Whether a statistics column holds fractional values.
bool isRealColumn(int col);

// Sets the columns of the row whose rowid is bound last.
QString updateStatement(const QString& table, const QStringList& cols);

// `fig` columns as a held row is read: rowid, fig0..fig7, then the statistics.
QString figReadColumns();
// Where the statistics start in a query row of figReadColumns().
constexpr int kFirstStatColumn = 9;

// A stored period (i 0) or digit (i 1..7); empty reads 0, and a value that does
// not fit is none: truncated, it would pass for another period or digit.
std::optional<int> storedValue(const QVariant& v, int i);

// Reads the statistics of a query row of figReadColumns(); values that are empty
// or not numbers leave what `s` held.
void readStats(const QSqlQuery& q, StatRow& s);

// The period and digits of a query row of figReadColumns(); none when one does
// not fit. `mask` (optional) gets bit p for every position stored with a digit.
std::optional<DrawDigits> readDigits(const QSqlQuery& q, uint8_t* mask = nullptr);

// The omission counts before the first stored draw, from those after it: every
// count was the same at a position, one less than the count of any digit that
// draw did not hit. Positions beyond `positionCount` keep the counts after it.
OmissionTable omissionBeforeFirstDraw(const DrawDigits& first, const OmissionTable& after, int positionCount);

} // namespace StoredRows
