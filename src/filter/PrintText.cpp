/*
 * Gives a printed candidate list its text in two ways: one function builds all the lines at once,
 * while the list class packs each candidate into one integer and formats a line only when asked. A
 * caller of the class appends every candidate before reading lines, since the width of the entry
 * numbers and the place of the time line both follow from the current count.
 */
#include "PrintText.h"

#include <algorithm>

#include "platform/DateText.h"

QString printHeading(long long lastPeriod, long long page)
{
    QString heading = QStringLiteral("购买期数:") + QString::number(lastPeriod + 1);
    if (page != 0)
        heading += QStringLiteral(" 第%1页").arg(page);
    return heading;
}

QString printTimeLine(const QDateTime& now)
{
    return QStringLiteral("打印时间:") + DateText::date(now.date()) + QLatin1Char(' ') + DateText::time(now.time());
}

PrintText buildPrintText(const std::vector<std::array<signed char, 7>>& candidates, int positions, int perLine,
                         long long lastPeriod, const QDateTime& now)
{
    PrintText out;
    out.heading = printHeading(lastPeriod);
    out.timeLine = printTimeLine(now);
    if (perLine < 1)
        return out;
    const int n = static_cast<int>(candidates.size());
    // Width of the largest entry number: with 250 candidates it is 3, so the first entry reads
    // <001>.
    const int width = static_cast<int>(QString::number(n).size());
    QString line;
    for (int i = 1; i <= n; ++i) {
        const auto& c = candidates[static_cast<size_t>(i - 1)];
        QStringList digits;
        // A negative digit becomes an empty string but keeps its separators, so 1, none, 3 prints
        // as "1", two blanks, "3".
        for (int p = 0; p < positions && p < 7; ++p)
            digits << (c[static_cast<size_t>(p)] < 0 ? QString() : QString::number(c[static_cast<size_t>(p)]));
        line += QLatin1Char('<') + QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0')) + QLatin1Char('>')
            + digits.join(QLatin1Char(' ')) + QStringLiteral("   ");
        // The second test flushes a last line that is not full: 5 candidates at 2 to a line give 3
        // lines. An empty list gives none.
        if (i % perLine == 0 || i == n) {
            out.lines << line;
            line.clear();
        }
    }
    return out;
}

QByteArray printFileContent(const PrintText& text)
{
    QByteArray out = text.heading.toUtf8() + "\r\n";
    for (const QString& l : text.lines)
        out += l.toUtf8() + "\r\n";
    out += text.timeLine.toUtf8() + "\r\n";
    return out;
}

PrintList::PrintList(int positions, int perLine, QString heading, QString timeLine)
    : m_positions(std::clamp(positions, 1, 7))
    , m_perLine(perLine)
    , m_heading(std::move(heading))
    , m_timeLine(std::move(timeLine))
{
}

void PrintList::append(const std::array<uint8_t, 7>& digits)
{
    uint32_t packed = 0;
    bool lacking = false;
    for (size_t p = 0; p < 7; ++p) {
        // Position 1 takes the lowest four bits: 1, 2, 3 and four empty positions pack to
        // 0xFFFF321.
        packed |= (digits[p] <= 9 ? uint32_t(digits[p]) : kEmptyDigit) << (4 * p);
        // Empty positions beyond the printed ones don't count as lacking.
        lacking = lacking || (digits[p] > 9 && int(p) < m_positions);
    }
    m_lackingDigit += lacking ? 1 : 0;
    m_candidates.push_back(packed);
}

size_t PrintList::candidateLineCount() const
{
    const size_t perLine = size_t(std::max(1, m_perLine));
    // Rounds up: 5 candidates at 2 to a line give (5 + 1) / 2 = 3, and none give 0.
    return (m_candidates.size() + perLine - 1) / perLine;
}

// `k` must be below candidateLineCount(); beyond it `end` would fall below `first` and the size
// reckoned from them would be wrong.
void PrintList::appendCandidateLine(size_t k, QByteArray& out) const
{
    const size_t n = m_candidates.size();
    int width = 1;
    for (size_t rest = n; rest >= 10; rest /= 10)
        ++width;
    const size_t perLine = size_t(std::max(1, m_perLine));
    const size_t first = k * perLine;
    const size_t end = std::min(n, first + perLine);
    // Written in place, the line at its longest first (the pages of a long
    // list are counted from its lines, millions of them).
    const qsizetype start = out.size();
    // Per candidate: the number, two brackets, the digits with a blank between neighbours, and
    // three closing blanks. Width 3 and 5 positions make 17 bytes.
    out.resize(start + qsizetype(end - first) * (width + 2 * m_positions + 4));
    char* at = out.data() + start;
    for (size_t i = first; i < end; ++i) {
        *at++ = '<';
        size_t value = i + 1;
        // Filled from the right, so unused places on the left become zeros.
        for (int d = width - 1; d >= 0; --d, value /= 10)
            at[d] = char('0' + value % 10);
        at += width;
        *at++ = '>';
        const uint32_t packed = m_candidates[i];
        for (int p = 0; p < m_positions; ++p) {
            if (p > 0)
                *at++ = ' ';
            const uint32_t digit = (packed >> (4 * p)) & 0xF;
            if (digit != kEmptyDigit)
                *at++ = char('0' + digit);
        }
        *at++ = ' ';
        *at++ = ' ';
        *at++ = ' ';
    }
    // Empty digits wrote nothing, so the unused tail is cut off.
    out.resize(at - out.data());
}

QString PrintList::line(size_t index) const
{
    if (index == 0)
        return m_heading;
    if (index > candidateLineCount())
        return m_timeLine;
    QByteArray bytes;
    appendCandidateLine(index - 1, bytes);
    return QString::fromLatin1(bytes);
}

QString PrintList::text() const
{
    QString out;
    for (size_t i = 0; i < lineCount(); ++i)
        out += line(i) + QLatin1Char('\n');
    return out;
}
