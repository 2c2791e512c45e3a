#pragma once

#include <functional>
#include <unordered_map>

#include <QSqlDatabase>
#include <QSqlError>

#include "history/DrawStatistics.h"
#include "history/GameRules.h"

// Every statistic of every stored draw, held or older, restated under the rules
// in force, and the record of the rules the stored statistics were computed
// under (`StatisticsRules`, one row; databases made before it, and downloaded
// ones, have none, and their statistics are restated once).
namespace StatisticsRestatement {

// Whether statistics computed under one set of rules may differ under the other.
bool rulesDiffer(const GameRules& a, const GameRules& b);
// Whether the database records that its stored statistics follow `rules`.
bool storedUnder(QSqlDatabase db, const GameRules& rules);
// Records that the stored statistics follow `rules`; inside the caller's
// transaction when there is one.
bool recordRules(QSqlDatabase db, const GameRules& rules, QSqlError* error);
// Takes the record away, so that the next load restates every stored draw: for
// a change that stores draws under rules the older ones do not follow yet.
bool forgetRules(QSqlDatabase db, QSqlError* error);

// One stored draw's statistics under `rules`: computed again from its digits,
// the draw stored before it and the omission counts before it. Without those
// counts (nullptr) ZnumY and YlZfnum stay as stored.
StatRow restateDraw(const DrawDigits& digits, const DrawDigits* previous, const OmissionTable* before,
                    const GameRules& rules, const StatRow& stored);

// Restated statistics of stored draws, by the rowid of their `fig` row.
using RestatedRows = std::unordered_map<qint64, StatRow>;

struct Result {
    bool read = false;   // every stored draw was read and restated
    bool stored = false; // the changed values and the rules are stored
    QSqlError error;     // what stopped it
    RestatedRows rows;
};

enum class Writes { Store, Nothing };

// Restates every stored draw under `rules` from its stored digits (an empty
// digit reads 0), the draw stored before it and the omission counts before it,
// which the `Ylqs` row of the draw before gives (when `Ylqs` does not hold one
// row a draw, ZnumY and YlZfnum stay as stored). A row whose digits cannot be
// read is left to the load to report, and the next draw is compared with none.
// With Writes::Store the changed values and the rules they follow are written in
// one transaction.
//
// Called on the window's thread with a database file, it runs on a thread of
// its own over a connection of its own to that file while the windows go on
// painting, with the busy pointer; the caller's connection must hold no
// transaction and no unfinished query meanwhile. Elsewhere it runs on `db`.
Result restate(QSqlDatabase db, const GameRules& rules, Writes writes);

// For tests: runs each time the stored statistics have been restated, before the
// restatement is stored, on the thread that restates.
void setRestatedHook(std::function<void()> hook);

} // namespace StatisticsRestatement
