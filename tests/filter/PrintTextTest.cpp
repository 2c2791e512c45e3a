/*
 * Checks how a candidate list becomes printable text and then an OpenDocument file. Synthetic
 * candidate rows go through buildPrintText, whose lines, heading and time line are compared
 * directly. The document test goes one step further: it unzips the output of printDocumentContent,
 * turns its XML back into plain paragraphs and searches those with regular expressions. A fixed
 * date and time is passed in, so no result depends on the clock.
 */
#include <gtest/gtest.h>

#include <map>

#include <QBuffer>
#include <QRegularExpression>

#include <quazip.h>
#include <quazipfile.h>

#include "filter/PrintOutput.h"
#include "filter/PrintText.h"

namespace {
// Only the first digit varies and it repeats after ten rows, so row 11 reads 0 8 5 again; -1 fills
// the positions a three-digit game does not use.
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
        // The limit of 1000000 entries per line keeps every case on one line, so the first and
        // last numbers can both be sought there.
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
    // Twelve entries at five per line split 5, 5 and 2. Ten entries fill two lines exactly, with
    // no empty third.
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

namespace {

// The paragraphs of an OpenDocument text, as plain text.
QStringList documentParagraphs(const QByteArray& odt)
{
    // The buffer is declared before the archive that reads from it, so it is destroyed after it. A
    // failed open gives an empty list, which the caller asserts against.
    QBuffer file;
    file.setData(odt);
    QuaZip zip(&file);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(QStringLiteral("content.xml")))
        return {};
    QuaZipFile content(&zip);
    if (!content.open(QIODevice::ReadOnly))
        return {};
    const QString xml = QString::fromUtf8(content.readAll());
    QStringList out;
    static const QRegularExpression paragraph(QStringLiteral("<text:p[^>]*>(.*?)</text:p>"));
    static const QRegularExpression blanks(QStringLiteral("<text:s(?: text:c=\"(\\d+)\")?/>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    for (auto m = paragraph.globalMatch(xml); m.hasNext();) {
        QString p = m.next().captured(1);
        // Blanks are expanded before the tags are stripped, or their spaces would be lost. Each
        // replacement shifts the text, so the search starts afresh.
        for (auto b = blanks.match(p); b.hasMatch(); b = blanks.match(p))
            p.replace(b.capturedStart(), b.capturedLength(), QString(b.captured(1).isEmpty() ? 1 : b.captured(1).toInt(), QLatin1Char(' ')));
        p.remove(tag);
        // Decoded only after tag removal, since a number such as <01> would otherwise be stripped
        // as a tag. The ampersand comes last so that an escaped "&lt;" is not decoded twice.
        p.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        p.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out << p;
    }
    return out;
}

} // namespace

// The document the word processor opens holds the lines of the printed page:
// a list line of 30 candidates broken between candidates, its candidates shared
// evenly, each candidate's digits held together (the word processor cannot break
// among them), in games of 3, 5 and 7 positions.
TEST(PrintText, TheDocumentHoldsThePrintedLinesWithEveryCandidateWhole)
{
    const QDateTime now(QDate(2026, 3, 5), QTime(9, 7, 2));
    for (const int positions : {3, 5, 7}) {
        SCOPED_TRACE(positions);
        std::vector<std::array<signed char, 7>> candidates(5000);
        for (size_t i = 0; i < candidates.size(); ++i)
            for (size_t p = 0; p < 7; ++p)
                candidates[i][p] = static_cast<signed char>(int(p) < positions ? (i + p) % 10 : -1);
        const PrintText t = buildPrintText(candidates, positions, 30, 2026001, now);
        const QStringList paragraphs = documentParagraphs(printDocumentContent(t));
        ASSERT_FALSE(paragraphs.isEmpty());
        const QRegularExpression number(QStringLiteral("<(\\d+)>"));
        const auto matches = [](const QRegularExpression& e, const QString& text) {
            int n = 0;
            for (auto m = e.globalMatch(text); m.hasNext(); m.next())
                ++n;
            return n;
        };
        // For three positions this wants a digit and then two more, each after a no-break space;
        // an ordinary space or an extra digit fails the match.
        const QRegularExpression whole(QStringLiteral("<\\d+>\\d(?:\\x{00A0}\\d){%1}(?!\\d)").arg(positions - 1));
        std::map<int, std::vector<int>> sharesOf; // the printed lines of each list line
        int seen = 0;
        for (const QString& p : paragraphs) {
            const int numbers = matches(number, p);
            if (numbers == 0)
                continue;
            EXPECT_EQ(matches(whole, p), numbers) << p.toStdString();
            sharesOf[(number.match(p).captured(1).toInt() - 1) / 30].push_back(numbers);
            seen += numbers;
        }
        EXPECT_EQ(seen, 5000);
        EXPECT_GT(sharesOf[0].size(), 1u) << "a line of 30 is broken on the page";
        for (const auto& [line, shares] : sharesOf)
            for (size_t i = 1; i < shares.size(); ++i) {
                // Shares may only fall, and by one at most: 8, 8, 7, 7 passes, 10, 10, 8, 2 does
                // not.
                EXPECT_LE(shares[i], shares[i - 1]) << "list line " << line;
                EXPECT_LE(shares.front() - shares[i], 1) << "list line " << line;
            }
    }
}
