#pragma once

#include <array>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

// The text of a printed candidate list.
struct PrintText {
    QString heading;   // "购买期数:" + next period
    QStringList lines; // candidates, `perLine` to a line
    QString timeLine;  // "打印时间:" + date and time
};

// Builds the print text of `candidates` (each the digits of positions 1..n).
// Entries are numbered from 1, zero-padded to the width of the count.
// `perLine` must be at least 1.
PrintText buildPrintText(const std::vector<std::array<signed char, 7>>& candidates, int positions, int perLine,
                         long long lastPeriod, const QDateTime& now);

// The text file form: heading, candidate lines, time line, CRLF line ends.
QByteArray printFileContent(const PrintText& text);
