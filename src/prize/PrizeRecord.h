#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "prize/PrizeCheck.h"

// The record file every prize check leaves behind ("duijiang" in the user's
// folder), and what the profit and loss viewer does with those files.
namespace PrizeRecord {

// The user's folder and its record folder ("duijiang"); empty for an unsafe name.
QString userFolder(const QString& userName);
QString recordFolder(const QString& userName);

// "yy-m-d日" "h.m.s秒" "兑奖.txt", no leading zeros, hours 0 to 23.
QString fileName(const QDateTime& when);

// The lines of the record: date and time, the draw (left out when no draw is held),
// every level the win-count grid lists with its kept winners, what the kept rows
// cost and won, then the rows of the kept list as last listed (`listRows`), four
// to a line.
QStringList lines(const PrizeCheckResult& result, const PrizeCandidates& rows,
                  const std::vector<std::uint32_t>& listRows, const std::optional<LatestDraw>& draw,
                  const QDateTime& when);

// Writes the lines (UTF-8, CRLF) into the record folder, creating it; a file of the
// same name is replaced. Returns the file's path, empty when it could not be written;
// then `cause`, when given, says why in the person's words (causeOf).
QString write(const QString& folder, const QDateTime& when, const QStringList& recordLines, QString* cause = nullptr);

// One listed record.
struct Entry {
    QString path;
    QString itemText; // first line, five blanks, second line
    QDateTime time;   // from the file name (its modification time when the name has none)
};

constexpr int MaxEntries = 1025;

// The record files ("*兑奖.txt") of the folder in time order, oldest first; past
// MaxEntries only the newest are listed. Links and anything but regular files are left out.
std::vector<Entry> list(const QString& folder);

// The text of a record (UTF-8, or GB18030 when it is not valid UTF-8); empty
// optional when the file cannot be read.
std::optional<QString> read(const QString& path);

// Deletes the given records; a path outside `folder`, a link or anything but a
// regular record file is left alone. Returns how many files were deleted.
int remove(const QString& folder, const QStringList& paths);
// Deletes every record file of the folder (and nothing else).
int removeAll(const QString& folder);

// The time a record's name gives, if it follows the naming pattern.
std::optional<QDateTime> timeFromName(const QString& name);
}
