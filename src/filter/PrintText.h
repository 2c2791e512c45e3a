#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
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

// The heading line: "购买期数:" and the period the candidates are bought for, and
// the page when one page of the list is printed.
QString printHeading(long long lastPeriod, long long page = 0);
QString printTimeLine(const QDateTime& now);

// The candidates of a print, held as they were when it was asked for (the window
// may change its table while the print is shown): four bits a digit, so that
// ten million take 40 MB, and every line of the print is made only when it is
// read. Lines: the heading (0), the candidate lines (1..candidateLineCount()),
// the time line (last); the same text as buildPrintText gives.
class PrintList {
public:
    static constexpr uint32_t kEmptyDigit = 0xF;

    // `perLine` below 1 is kept for the print to refuse; the lines then hold one candidate.
    PrintList(int positions, int perLine, QString heading, QString timeLine);
    // Appends a candidate: the digits of positions 1..7, each 0..9 or empty (any other value).
    void append(const std::array<uint8_t, 7>& digits);
    void reserve(size_t count) { m_candidates.reserve(count); }

    size_t candidateCount() const { return m_candidates.size(); }
    // Whether every candidate has a digit in each of the positions: every full
    // candidate line then has the same characters but for the digits.
    bool everyDigitGiven() const { return m_lackingDigit == 0; }
    int positions() const { return m_positions; }
    int perLine() const { return m_perLine; }
    const QString& heading() const { return m_heading; }
    const QString& timeLine() const { return m_timeLine; }
    size_t candidateLineCount() const;
    size_t lineCount() const { return candidateLineCount() + 2; }
    QString line(size_t index) const;
    // Candidate line `k` (0 for the first) appended to `out`, in the text's own
    // characters (all of them ASCII).
    void appendCandidateLine(size_t k, QByteArray& out) const;
    // The whole text, every line ended by "\n" (for a small list: it is the size of the print).
    QString text() const;

private:
    int m_positions;
    int m_perLine;
    QString m_heading;
    QString m_timeLine;
    std::vector<uint32_t> m_candidates;
    size_t m_lackingDigit = 0; // candidates lacking a digit in one of the positions
};
