#pragma once

#include <optional>
#include <vector>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The filter template `moban` in the user's candidate database (`filnum.mdb`):
// one row a step, in the order the steps were recorded. A step carries its number
// `idx`, its step code `intCmdnb` and the columns of its code: the integrated
// filter's settings (code 0) or the super filter's inputs (`sknum`, `skzu`,
// `sk1`..`sk10`, `xianhou`, and for the digit groups the 胆 count `dannum` and
// digits `dan1`..`dan10`); every other column stays empty.
namespace MobanTable {

inline const char* const kTable = "moban";

// Every column, in table order (`idx`, `intCmdnb`, the integrated filter's
// record, then the super filters' columns).
const QStringList& columns();
// The columns that hold texts as typed (the boxes of the integrated filter, `sknum`).
bool isTextColumn(const QString& column);

// Adds the table to a candidate database that lacks it (databases made before
// templates were kept), and the columns an older table lacks. False with a
// reason when it cannot.
bool ensure(QSqlDatabase& db, QString* error = nullptr);

// The code of a step whose `intCmdnb` is empty, not a number or outside 16 bits.
inline constexpr int kUnknownCode = -1;
// A step code as the table holds it: a number rounded half to even within 16 bits.
std::optional<int> codeOf(const QVariant& value);
// Any column's value as a 16-bit control takes it: rounded half to even; nothing
// when it is empty, not a number or out of range.
std::optional<int> int16Of(const QVariant& value);

struct Step {
    qint64 idx = 0;
    int code = 0;       // kUnknownCode when the row's code is empty or not a number
    QVariantMap values; // the columns that hold a value, by name (idx and intCmdnb not included)
};

// Number of steps; nothing when the table cannot be read.
std::optional<int> stepCount(const QSqlDatabase& db);
// Appends a step with idx = number of steps + 1, its code and its columns, in
// one transaction. Names outside columns() are refused. Returns the new idx.
std::optional<qint64> append(QSqlDatabase& db, int code, const QVariantMap& values, QString* error = nullptr);
// Deletes the last step; an empty template is left as it is. False with a
// reason when the table cannot be changed.
bool deleteLast(QSqlDatabase& db, QString* error = nullptr);
// Every step in table order; none when the table is missing. Nothing, with the
// reason, when the table cannot be read whole (a damaged page stops the read
// part way): a part of a template is never handed out as the whole.
std::optional<std::vector<Step>> readSteps(const QSqlDatabase& db, QString* error = nullptr);
// Every step in table order, or none when they cannot all be read (for callers
// that only show steps).
std::vector<Step> steps(const QSqlDatabase& db);
// The step with that idx; nothing when there is none or the table cannot be read.
std::optional<Step> stepByIdx(const QSqlDatabase& db, qint64 idx);

} // namespace MobanTable
