#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "history/DrawStatistics.h"

class HistoryStore;

// The user's history text file: one draw a line, oldest first, CR LF line ends,
// "PPPPPPP DDDDDDD" (seven-digit period, a blank, the digits) or the digits alone
// when the period is 0. It lives in the folder "数字历史号码" of the data folder.
//
// The main window calls:
//   writeOrTell(store, user)    after a typed draw, deleting the newest draw, an
//                               edited grid cell and the online update;
//   readReplacing(store, user)  for "整体读取历史号码文本(&R)", the read button and the
//                               text download;
//   readAppending(store, user)  for "追加读取历史号码文本(&D)", which writes the
//                               history text itself;
//   writePendingOrTell(store, user) at entry, after the history is loaded;
// and refreshes its grid, labels, bars and prompt afterwards when the result says
// the history changed. The readers take no cursor of their own: the window shows
// the busy cursor around them.
namespace HistoryText {

// The folder "数字历史号码" in the data folder, created when missing.
QString folder();
// The history text file of a user ("{user} 数字号码.TXT" in folder()); empty for a
// name that cannot be a file name.
QString filePath(const QString& userName);
// The lines the held draws give (without line ends).
QStringList lines(const HistoryStore& store);
// Rewrites the user's history text file from the stored history (the held draws
// and the older stored ones), atomically: on failure the old file stays as it
// was. False when it could not be written; *cause then says why, in the
// person's words.
bool write(const HistoryStore& store, const QString& userName, QString* cause = nullptr);
// write(), telling the person when the file could not be written: the history
// is stored, but the file keeps its older lines.
bool writeOrTell(const HistoryStore& store, const QString& userName);

// At entry: when the stored history was changed and the program ended before
// its text file was written (HistoryStore::textFilePending()), writes the file
// from the store and tells the person so; a failure is told as writeOrTell()
// tells it. Without the mark (the file as the person edited it, or beside a
// database made anew) nothing is written.
bool writePendingOrTell(const HistoryStore& store, const QString& userName);

// One line of a history text file.
struct Line {
    bool hasPeriod = false; // the line starts with a seven-digit period
    int period = 0;         // the period read, or previousPeriod + 1
    bool digitsOk = false;  // the digit part gave every position a digit
    int digitCount = 0;     // the digits of the digit part (0 when it is not 1 to 8 digits)
    DrawDigits digits{};    // [0] period, [1..n] digits
};
// Reads one line. A line of 11 or more characters whose first seven characters
// are digits carries a period (character 8 is passed over, the digits are
// characters 9..17); when character 8 is a digit too, the period is longer than
// seven digits and the line is unreadable. Any other line is digits alone with
// the period previousPeriod + 1. The digit part must be 1 to 8 digits, at least
// positionCount of them; position k takes the k-th.
Line parseLine(const QString& line, int previousPeriod, int positionCount);

// The draws that the lines of a file give.
struct FileDraws {
    std::vector<DrawDigits> draws;
    int found = 0;        // readable draws in the lines (the size of `draws`)
    int unreadable = 0;   // lines passed over because their digits could not be read
    int shortDigits = 0;  // of those, the most common digit count of lines with too few digits
};
// The draws of a whole file for the replacing reader: blank lines and lines
// whose digits cannot be read are passed over.
FileDraws drawsOfFile(const QStringList& lines, int positionCount);
// The draws of a file newer than `newestPeriod` for the appending reader: only
// lines whose first seven characters (the whole line when shorter) are a number
// above newestPeriod, in file order.
FileDraws newerDrawsOfFile(const QStringList& lines, int newestPeriod, int positionCount);
// Why the bytes of a history text are not one the replacing reader can take
// whole: empty when its lines give draws (of a game of any number of
// positions) and the last line is whole; else the reason, in the person's
// words: no line gives a draw (an error page, an empty file), or the last line
// stops inside its digits (a transfer cut off).
QString whyNotAHistoryText(const QByteArray& bytes);
// Larger files are not history files and are not read.
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
// The lines of a text file (CR, LF or CR LF ends), read as UTF-8, or as GB18030
// when it is not valid UTF-8. False when the file cannot be opened or is larger
// than `maxBytes` (when given).
bool readFileLines(const QString& path, QStringList* out, qint64 maxBytes = -1);
// The lines of a text file's bytes, decoded as readFileLines() does.
QStringList linesOfBytes(const QByteArray& bytes);

// What a reading command did.
struct ReadResult {
    enum Status {
        Cancelled,      // the question or the file dialog was cancelled, or the name is not a .txt
        RenameConflict, // a file of the history name was in the way; nothing was read
        CannotOpen,     // the file could not be read or renamed; nothing changed
        CannotWrite,    // a copy the read keeps, or the appended history text, could not be written; nothing changed
        NoReadableDraw, // not one line gave a draw; nothing changed, nothing renamed
        NothingNewer,   // the appending reader found no draw newer than the held ones; nothing changed
        Refused,        // the store refused the draws (a database failure)
        Read            // the draws were read and stored
    };
    Status status = Cancelled;
    int drawsStored = 0; // draws added to the history
    int unreadable = 0;  // lines passed over because their digits could not be read
    QString file;        // the file that was read
    bool historyChanged() const { return status == Read; }
};

// The replacing reader: asks, lets the person choose a .txt file and reads it; a
// file without one readable draw is told and changes nothing. Otherwise replaces
// the whole history by its draws (all stored, the newest kMaxDraws held, with
// the loader's notice) and then places the file: a file of the history folder is
// kept as a copy "{file} By {user}.TXT" beside it and takes the user's history
// name; a file elsewhere is copied in under that name, the history file it replaces kept
// under a dated name. The copies are written before the history is stored and
// take their names after it: a copy or a history that cannot be written leaves
// every file as it was, told with its cause. Reading the user's own history file
// asks first when the history holds newer draws than the file. Marks the
// analysis stale.
ReadResult readReplacing(HistoryStore& store, const QString& userName);
// The appending reader: asks and reads the chosen file as the replacing reader
// does, and appends its draws newer than the newest held period; a file without
// one says so and changes nothing. The history text file is then written from the
// stored history, as after a typed draw: it is written beside before the draws
// are stored and takes its name after, so that a text that cannot be written
// stops the append with nothing changed. A file of the history folder is kept as
// its " By " copy (its own name goes, as the replacing reader's does); so is the
// history text itself when the person edited it in a way the rewrite drops (an
// older draw corrected, a line that cannot be read), with a word where it went.
// A file elsewhere is left alone. Marks the analysis stale.
ReadResult readAppending(HistoryStore& store, const QString& userName);

// For tests on a disk that cannot be filled: while set, a file of the history
// folder about to be written (its path and size) fails as on a full disk when
// the hook says so.
void setWriteFailureHook(std::function<bool(const QString& path, qint64 bytes)> hook);

} // namespace HistoryText
