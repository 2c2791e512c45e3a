#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "candidates/CandidateTable.h"

class FilterSession;

// The kept candidates of a window's table written to a workbook, so that the
// person can work on them in a spreadsheet program. Sheet "Sheet1": a header row
// ("序号", then "组号结果" over the candidate columns), then `perLine` candidates
// a row in ascending idx, each the text of its digits in a text-formatted cell,
// behind a label "k~k+perLine-1" in the first column.
namespace CandidateExport {

inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetColumns = 16384;

// The workbook of a table, in the program's data folder: "Zuhe.xlsx" for both
// windows on zuhe, "zuheRead.xlsx", "zuheExl.xlsx", "zuheMoban.xlsx", "zuheMobanB.xlsx".
QString fileName(CandidateTableName table);

// Where the k-th exported candidate (from 1) goes, rows and columns from 1.
struct Place {
    int64_t row = 0;
    int64_t column = 0;
};
Place placeOf(int64_t k, int perLine);
// The label of the sheet row that starts with candidate k of `total`: the first
// and the last candidate of the row ("7~12"; "7~10" for a last row of four).
QString rowLabel(int64_t k, int perLine, int64_t total);

// Why the kept candidates cannot be exported (nothing is written then), or nothing.
std::optional<QString> refusal(const CandidateTable& table, int positions, int perLine);

struct Outcome {
    bool written = false;
    // The rows were read for the export (it was not refused for lacking digit columns).
    bool rowsRead = false;
    QString path;
    // What the person is told: the refusal, the failure, or where the file lies when
    // no program opened it. Empty after an export that was opened.
    QString message;
};

// Writes the kept rows of `table` (digits 1..positions) to `path`, through a file
// beside it that replaces an older workbook only once complete. Checks first.
Outcome write(const CandidateTable& table, int positions, int perLine, const QString& path);

// "多选参数导出": the session's table to its workbook in `folder`, then opened with
// the desktop's program for it. Leftovers of interrupted exports in `folder` and
// the folders in it are removed first.
Outcome exportKept(const FilterSession& session, const QString& folder);
// The title of the notice of an export that was written but not opened.
QString writtenTitle();
// Tells the person the outcome's message, if any (after the busy cursor is gone).
void tell(const Outcome& outcome);

} // namespace CandidateExport
