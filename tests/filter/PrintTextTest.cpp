#include <gtest/gtest.h>

#include "filter/PrintText.h"

namespace {
std::vector<std::array<signed char, 7>> rows(int n)
{
    std::vector<std::array<signed char, 7>> out;
    for (int i = 0; i < n; ++i)
        out.push_back({static_cast<signed char>(i % 10), 8, 5, -1, -1, -1, -1});
    return out;
}
}

TEST(PrintText, NumberingWidthFollowsTheCount)
{
    const QDateTime now(QDate(2026, 3, 5), QTime(9, 7, 2));
    const struct {
        int n;
        const char* first;
        const char* last;
    } cases[] = {{1, "<1>", "<1>"}, {9, "<1>", "<9>"}, {10, "<01>", "<10>"}, {100, "<001>", "<100>"}, {1234, "<0001>", "<1234>"}};
    for (const auto& c : cases) {
        const PrintText t = buildPrintText(rows(c.n), 3, 1000000, 2026001, now);
        ASSERT_EQ(t.lines.size(), 1);
        EXPECT_TRUE(t.lines.first().startsWith(QString::fromLatin1(c.first))) << c.n;
        EXPECT_TRUE(t.lines.first().contains(QString::fromLatin1(c.last))) << c.n;
    }
}

TEST(PrintText, LinesAndEntries)
{
    const QDateTime now(QDate(2026, 3, 5), QTime(9, 7, 2));
    const PrintText t = buildPrintText(rows(12), 3, 5, 2026041, now);
    EXPECT_EQ(t.heading, "购买期数:2026042");
    ASSERT_EQ(t.lines.size(), 3);
    EXPECT_TRUE(t.lines[0].startsWith("<01>0 8 5   <02>1 8 5   "));
    EXPECT_EQ(t.lines[2], "<11>0 8 5   <12>1 8 5   ");
    EXPECT_EQ(buildPrintText(rows(10), 3, 5, 1, now).lines.size(), 2);
    EXPECT_EQ(buildPrintText(rows(13), 3, 6, 1, now).lines.size(), 3);
    EXPECT_EQ(t.timeLine, "打印时间:2026/3/5 09:07:02"); // whatever the system's locale

    // An empty list prints the heading and time lines only.
    const PrintText empty = buildPrintText({}, 3, 6, 1, now);
    EXPECT_TRUE(empty.lines.isEmpty());
    const QByteArray file = printFileContent(empty);
    EXPECT_EQ(file.count("\r\n"), 2);
}
