#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "candidates/CandidateTable.h"

class Workbook;

// Candidate lists made elsewhere, brought in as candidate tables:
//   readTextCommand      "读取组号文本过滤(&E)": one candidate a line of a text file
//                        becomes the table `zuheRead`;
//   readWorkbookCommand  "读取EXCEL组合过滤(&X)": the numbers that stand in only one
//                        of two workbook columns become the table `zuheExl`.
// Each command asks its questions through Prompter::instance() and returns what
// to do; the caller stores a new table through the candidate hub and shows the
// filter window of that table (GAganRead or GAganExl) when showWindow() is true.
namespace CandidateImport {

struct Result {
    enum Status {
        Cancelled,    // nothing changes and no window opens
        KeptPrevious, // no usable line: the table of the last import stays and its window opens
        NewTable      // `table` replaces the stored table and its window opens
    };
    Status status = Cancelled;
    std::optional<CandidateTable> table;
    bool showWindow() const { return status != Cancelled; }
};

// ---- text file -> zuheRead ----
// Every line that yields `positionCount` digits at or after character `startChar`
// (counted from 1) gives one row: the first positionCount digits found there,
// whatever stands between them; fig<k> above positionCount stay empty. Empty
// when no line yields a row. Lines beyond the table's capacity are counted in
// *ignored.
std::optional<CandidateTable> tableFromLines(const QStringList& lines, int startChar, int positionCount,
                                             size_t* ignored = nullptr);
// Asks for the file, reads it (UTF-8, or GB18030 when it is not valid UTF-8),
// then asks for the start character, from 1 to the last one at which the
// longest line still holds `positionCount` characters.
Result readTextCommand(int positionCount);

// ---- two workbook columns -> zuheExl ----
// The texts of the numeric cells of a column from `firstRow` down to the first
// empty cell; cells that are not numbers are passed over. Rows and columns from 1.
// Empty, with the reason in *error, when the sheet cannot be read.
std::optional<QStringList> readColumn(const Workbook& book, int sheet, int firstRow, int column,
                                      QString* error = nullptr);
// The numbers of `first` that are not in `second`, then those of `second` not in
// `first`, compared by text: each number of `second` removes every equal number
// of `first` still held, or is added when there is none. fig<k> is the k-th
// character of the text (empty when it is no digit or missing); the rows of the
// first list keep their text in `Numstring`. `digits` is 2 to 7.
CandidateTable tableFromLists(const QStringList& first, const QStringList& second, int digits);
// Asks for the two workbooks, their sheets, then the first row and the column
// within the larger of the two sheets and the digits per ticket (2 to 7).
// `waiting` is asked in turns while the .xls reader works (Workbook::Limits);
// when it stops a read, the command ends without a word.
Result readWorkbookCommand(const std::function<bool(qint64 elapsedMs)>& waiting = {});

} // namespace CandidateImport
