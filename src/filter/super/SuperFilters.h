#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "candidates/CandidateTable.h"

// The super filters that remove candidates by the digits they hold: digit groups,
// digit sets, repeated digits, positional patterns and pool A. Each takes its
// inputs as values (the template replay calls them without questions), works on
// a whole table a column at a time and leaves storing and relisting to the caller.
//
// A filter that cannot work on the table (a game size outside 3 to 7, a digit
// column of the game that the table lacks) changes nothing and says why.
namespace SuperFilters {

// Captions of the option buttons; removal reasons start with them.
inline const char* const kConflictGroupsCaption = "相克号分组过滤";
inline const char* const kKeepGroupsCaption = "保留号分组过滤";
inline const char* const kConflictSetCaption = "相克号过滤";
inline const char* const kGenerationSetCaption = "相生号过滤";
inline const char* const kKeepSetCaption = "保留号过滤";
inline const char* const kRepeatedDigitsCaption = "多重号重号滤";
inline const char* const kPatternFileCaption = "读取定位生克滤";
inline const char* const kPoolExclusionCaption = "组合模版同号滤";

struct Outcome {
    bool ran = false; // false: nothing changed, `why` says why
    QString why;
    size_t removed = 0; // rows this run removed
};

// Why a filter over positions 1..positions cannot work on the table; empty when it can.
QString cannotFilter(const CandidateTable& table, int positions);

// --- digit groups
struct GroupInput {
    // The entered numbers, entries 1..n in entry order (n is the whole part of the
    // entered count; at most 10).
    std::vector<int> entries;
    int groupSize = 0;
    // The 胆 digits, in entry order: a candidate must hold every one of them.
    std::vector<int> danDigits;
    QString danCountText; // the 胆 count as typed, shown in the keep filter's reason
    QString lastPattern;  // the match pattern of the last group of a previous run
    bool orderFree = true;
    int positions = 0;
};
struct GroupOutcome : Outcome {
    std::vector<int> entries; // as the run leaves them: sorted in order-free matching with groups above 1
    QString lastPattern;      // the match pattern of the last group (as before when no group was formed)
};
// "相克号分组过滤": removes every kept candidate that holds a whole group of
// `groupSize` of the entries (and every 胆 digit; one that lacks a 胆 digit stays,
// with the reason " ").
GroupOutcome conflictGroups(CandidateTable& table, const GroupInput& in);
// "保留号分组过滤": keeps only the kept candidates that hold a whole group and
// every 胆 digit; the kept ones get an empty reason.
GroupOutcome keepGroups(CandidateTable& table, const GroupInput& in);

// --- digit sets
enum class SetKind { Conflict = 0, Generation = 1, Keep = 2 };
struct SetInput {
    SetKind kind = SetKind::Conflict;
    std::vector<int> entries; // entries 1..n (at most 7)
    bool orderFree = true;
    int positions = 0;
};
struct SetOutcome : Outcome {
    std::vector<int> entries; // sorted ascending in order-free matching
    QString pattern;          // the all-entries pattern the reason shows
};
QString setCaption(SetKind kind);
// Conflict: removes the kept candidates that hold every entry; generation: those
// that hold some but not all; keep: those that do not hold every entry.
SetOutcome digitSet(CandidateTable& table, const SetInput& in);

// --- repeated digits
struct RepeatInput {
    int repeatCount = 0;
    std::vector<int> digits; // at most nine take part
};
// "多重号重号滤": removes every kept candidate in which each given digit occurs
// at least `repeatCount` times.
Outcome repeatedDigits(CandidateTable& table, const RepeatInput& in);

// --- positional patterns
// The usable lines of a pattern file, as tuples of the digits at the ticked positions.
struct PositionPatterns {
    int positions = 0;
    std::vector<int> ticked; // ticked positions, ascending
    std::vector<bool> tuples; // 10^ticked entries: the digits at the ticked positions read as a number
    size_t usedLines = 0;
    size_t skippedLines = 0; // lines whose count of digits is not that of the ticked positions

    PositionPatterns(int positions, std::vector<int> ticked);
    // Takes one line's digits: used when there are as many as ticked positions.
    void addLine(const std::vector<int>& digits);
};
// Reads a pattern file: the ASCII digits of each line in order (anything else is
// skipped), lines ending at CR LF, CR or LF. Nothing when the file cannot be read.
std::optional<PositionPatterns> readPatternFile(const QString& path, int positions, const std::vector<int>& ticked,
                                                QString* error = nullptr);
// "读取定位生克滤": removes the kept candidates that match a line (keepMatching
// false), or keeps only the kept candidates that match a line, every one of them
// getting the reason. Nothing changes when no line is usable.
Outcome positionPatterns(CandidateTable& table, const PositionPatterns& patterns, bool keepMatching,
                         const QString& reason);

// --- pool A
// "组合模版同号滤": removes every kept candidate whose digits of positions
// 1..positions are those of a row of pool A (any row, removed or not). `poolA`
// may be the table itself.
Outcome poolExclusion(CandidateTable& table, const CandidateTable& poolA, int positions);

} // namespace SuperFilters
