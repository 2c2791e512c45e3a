#include "PrintText.h"

#include "platform/DateText.h"

PrintText buildPrintText(const std::vector<std::array<signed char, 7>>& candidates, int positions, int perLine,
                         long long lastPeriod, const QDateTime& now)
{
    PrintText out;
    out.heading = QStringLiteral("购买期数:") + QString::number(lastPeriod + 1);
    out.timeLine = QStringLiteral("打印时间:") + DateText::date(now.date()) + QLatin1Char(' ') + DateText::time(now.time());
    if (perLine < 1)
        return out;
    const int n = static_cast<int>(candidates.size());
    const int width = static_cast<int>(QString::number(n).size());
    QString line;
    for (int i = 1; i <= n; ++i) {
        const auto& c = candidates[static_cast<size_t>(i - 1)];
        QStringList digits;
        for (int p = 0; p < positions && p < 7; ++p)
            digits << (c[static_cast<size_t>(p)] < 0 ? QString() : QString::number(c[static_cast<size_t>(p)]));
        line += QLatin1Char('<') + QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0')) + QLatin1Char('>')
            + digits.join(QLatin1Char(' ')) + QStringLiteral("   ");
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
