#pragma once

#include <array>
#include <chrono>
#include <vector>

#include <QString>
#include <QTemporaryDir>

#include "candidates/CandidateStore.h"
#include "candidates/ValueBlock.h"
#include "history/DrawStatistics.h"

// Shared by every benchmark case: timing, output and the common fixtures.
namespace Bench {

using Clock = std::chrono::steady_clock;
using Picks = std::array<std::vector<int>, 7>;

double secondsSince(Clock::time_point start);
double median(std::vector<double> values);
// One figure: its name and its value, a line.
void print(const char* name, double value);
[[noreturn]] void fail(const QString& what);
// Every digit at the first `fullPositions` positions, 0 at the others.
Picks picksFor(int fullPositions);
// The sum of the digits at positions 1..7 as a block rule; a row with an empty
// digit has no value.
BlockValues digitSumValues();
// `count` draws of seven random digits (the same for the same seed), periods from 2000001.
std::vector<DrawDigits> randomDraws(int count, unsigned seed);
// A fresh candidate database in the folder, as a user's copy of the template.
QString newCandidateFile(const QTemporaryDir& dir, const QString& name);
// How a table holds its digits: as the picks' rule (a built table) or a byte a
// digit (a text import, a pool, a merged table).
enum class DigitsHeld { AsPicks, AsBytes };
// The same rows as `built`, each digit held as a byte.
CandidateTable heldAsBytes(const CandidateTable& built);
// Opens `store` on the file and stores in it, as `zuhe`, a fresh table of ten
// million candidates (every digit at seven positions), which it returns.
CandidateTable buildStored(CandidateStore& store, const QString& path, DigitsHeld held = DigitsHeld::AsPicks);

// The child process of the peak-memory case (started by the benchmark program
// itself with --peak-memory <folder>).
int peakMemoryChild(const QString& folder);
// The peak resident memory of this process so far, in bytes; -1 when unknown.
long long peakResidentBytes();
// Runs this program again with `flag folder` (a child that prints "rows N peak B")
// and returns its peak resident bytes per row.
double childPeakBytesPerRow(const char* flag, const QString& folder);
// The bytes this process has handed to the system's write calls so far (files,
// the database's log among them); -1 when unknown.
long long bytesWrittenSoFar();
// The child process of the window session's peak memory (--window-memory <folder>,
// or --window-memory-bytes <folder> for a table held a byte a digit).
int windowMemoryChild(const QString& folder, DigitsHeld held);

// A benchmark case registered from its own file; main runs every case after its
// own figures, in the order of their names.
using CaseFn = void (*)(const QTemporaryDir& dir);
struct Registrar {
    Registrar(const char* name, CaseFn run);
};

} // namespace Bench

// Registers a case: ORVANE_BENCH_CASE(sortKey) { ... uses `dir` ... }
#define ORVANE_BENCH_CASE(key)                                                                                       \
    static void benchCase_##key(const QTemporaryDir& dir);                                                            \
    static const Bench::Registrar benchRegistrar_##key(#key, &benchCase_##key);                                       \
    static void benchCase_##key([[maybe_unused]] const QTemporaryDir& dir)
