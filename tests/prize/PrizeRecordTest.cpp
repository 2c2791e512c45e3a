/*
 * Takes the text record of a prize check through its life: naming the file after the time,
 * building the lines, writing them, then listing and deleting the records of a folder. Candidate
 * rows and a draw go through PrizeCheck::check, and its result and kept rows feed
 * PrizeRecord::lines; write, list, remove and removeAll work on a folder path. The expected counts
 * and sums rest on the default prize rules, which hold because the fixture starts each test in
 * fresh settings folders.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include "PrizeTestData.h"
#include "TestEnv.h"
#include "prize/PrizeCheck.h"
#include "prize/PrizeRecord.h"

namespace {

// Month, day, hour, minute and second are single digits, so a padded zero in a file name would
// show. A fraction of a second would be lost in the name and break the way back through
// timeFromName.
const QDateTime kWhen(QDate(2024, 5, 6), QTime(9, 5, 7));

class PrizeRecordTest : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::useFreshFolders(); }
};

TEST_F(PrizeRecordTest, FileNameHasNoLeadingZeros)
{
    EXPECT_EQ(PrizeRecord::fileName(kWhen), QStringLiteral("24-5-6日9.5.7秒兑奖.txt"));
    EXPECT_EQ(PrizeRecord::fileName(QDateTime(QDate(2031, 12, 25), QTime(23, 59, 0))),
              QStringLiteral("31-12-25日23.59.0秒兑奖.txt"));
    EXPECT_EQ(PrizeRecord::timeFromName(QStringLiteral("24-5-6日9.5.7秒兑奖.txt")), kWhen);
}

TEST_F(PrizeRecordTest, RecordOfACheckHasEveryLineIncludingTheTenthLevel)
{
    // Five-position special game, draw 1 2 3 4 5 of period 2024050.
    CandidateRows rows;
    rows.add("12345");                       // level 5
    rows.add("12999");                       // level 10
    rows.add("56789");
    rows.add("12340", true, "removed");      // removed winners never reach the record
    rows.add("67890");
    rows.add("13579");
    const auto draw = std::optional<LatestDraw>(drawOf("12345", 2024050));
    const PrizeCheckResult r = PrizeCheck::check(rows, draw, game(5, true), readRules(true));
    // The five kept candidates cost 10; level 5 brings 500 and level 10 brings 5, so 505 - 10
    // leaves 495. The removed 12340 would have added another 500.
    const QStringList lines = PrizeRecord::lines(r, rows, r.keptRows, draw, kWhen);

    // The Chinese forms whatever the system's locale, no time zone.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("兑奖日期:2024/5/6"));
    EXPECT_EQ(lines[1], QStringLiteral("兑奖时间:09:05:07"));
    const QStringList rest = lines.mid(2);
    // Names run one behind the level numbers, as level 1 is 特等: the level 5 win counts under 4等,
    // the level 10 win under 9等. A candidate has four spaces before it and five after, four
    // candidates to a line.
    const QStringList want = {
        QStringLiteral("组号方式:超级组合"),
        QStringLiteral("开奖期数:2024050"),
        QStringLiteral("开奖结果1 2 3 4 5"),
        QStringLiteral("特等中出0注"),
        QStringLiteral("1等中出0注"),
        QStringLiteral("2等中出0注"),
        QStringLiteral("3等中出0注"),
        QStringLiteral("4等中出1注"),
        QStringLiteral("5等中出0注"),
        QStringLiteral("6等中出0注"),
        QStringLiteral("7等中出0注"),
        QStringLiteral("8等中出0注"),
        QStringLiteral("9等中出1注"),
        QStringLiteral("购买5注"),
        QStringLiteral("支出10圆"),
        QStringLiteral("收入505圆"),
        QStringLiteral("盈亏495圆"),
        QStringLiteral("个人购买情况如下:"),
        QStringLiteral("    12345         12999         56789         67890     "),
        QStringLiteral("    13579     "),
    };
    EXPECT_EQ(rest, want);

    // Written as UTF-8 with CRLF line ends into the user's record folder.
    const QString folder = PrizeRecord::recordFolder(QStringLiteral("u"));
    const QString path = PrizeRecord::write(folder, kWhen, lines);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(path, folder + QStringLiteral("/24-5-6日9.5.7秒兑奖.txt"));
    // join puts CRLF only between lines; the one added here ends the last line too.
    EXPECT_EQ(TestEnv::readFile(path), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());

    // A second check in the same second replaces the first record.
    EXPECT_EQ(PrizeRecord::write(folder, kWhen, {QStringLiteral("x")}), path);
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("x\r\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

TEST_F(PrizeRecordTest, PlainGameListsSixLevelsAndItsOwnDigits)
{
    CandidateRows rows;
    // 120 to 128 against the draw 123: the candidate 123 matches all three digits, which is level
    // 5, named 4等奖; the other eight share the first two, level 6 or 5等奖. The levels above cannot
    // be won with three digits, yet they are listed too.
    for (int i = 0; i < 9; ++i)
        rows.add(QStringLiteral("12%1").arg(i));
    const auto draw = std::optional<LatestDraw>(drawOf("123", 7));
    const PrizeCheckResult r = PrizeCheck::check(rows, draw, game(3, false), readRules(false));
    const QStringList lines = PrizeRecord::lines(r, rows, r.keptRows, draw, kWhen);
    EXPECT_TRUE(lines.contains(QStringLiteral("开奖结果1 2 3")));
    EXPECT_TRUE(lines.contains(QStringLiteral("4等奖中出1注")));
    EXPECT_TRUE(lines.contains(QStringLiteral("5等奖中出8注")));
    EXPECT_EQ(lines.filter(QStringLiteral("中出")).size(), 6);
    const int start = lines.indexOf(QStringLiteral("个人购买情况如下:")) + 1;
    EXPECT_EQ(lines.size() - start, 3); // nine candidates: 4 + 4 + 1
    EXPECT_EQ(lines.last(), QStringLiteral("    128     "));

    // Eight candidates make exactly two lines.
    std::vector<std::uint32_t> eight(r.keptRows.begin(), r.keptRows.begin() + 8);
    // The same check result with a shorter row list: the listing follows the rows passed in, and a
    // full last line is not followed by a blank one.
    const QStringList l8 = PrizeRecord::lines(r, rows, eight, draw, kWhen);
    EXPECT_EQ(l8.size() - (l8.indexOf(QStringLiteral("个人购买情况如下:")) + 1), 2);
}

// The draw line holds the game's own digits, one a position, whatever the size
// of the game and whether it has a special number.
TEST_F(PrizeRecordTest, TheDrawLineHoldsOnlyTheGamesPositions)
{
    CandidateRows rows;
    rows.add("1234567");
    // A draw holding digits past the game's positions too: none of them may show.
    const auto draw = std::optional<LatestDraw>(drawOf("2703798", 2025194));
    // Indexed by the number of positions; 0 to 2 are padding, as the smallest game tried has
    // three.
    const QString want[] = {{}, {}, {}, QStringLiteral("开奖结果2 7 0"), QStringLiteral("开奖结果2 7 0 3"),
                            QStringLiteral("开奖结果2 7 0 3 7"), QStringLiteral("开奖结果2 7 0 3 7 9"),
                            QStringLiteral("开奖结果2 7 0 3 7 9 8")};
    for (int n = 3; n <= 7; ++n) {
        for (const bool special : {false, true}) {
            SCOPED_TRACE(::testing::Message() << n << " positions" << (special ? ", special number" : ""));
            const PrizeCheckResult r = PrizeCheck::check(rows, draw, game(n, special), readRules(special));
            const QStringList lines = PrizeRecord::lines(r, rows, r.keptRows, draw, kWhen);
            // Comparing the whole filtered list also rules out a second draw line. With n = 4 the
            // digits 7 9 8 must be cut, leaving 2 7 0 3.
            EXPECT_EQ(lines.filter(QStringLiteral("开奖结果")), QStringList{want[n]});
            EXPECT_TRUE(lines.contains(QStringLiteral("开奖期数:2025194")));
        }
    }
}

TEST_F(PrizeRecordTest, NoKeptRowsAndNoDraw)
{
    CandidateRows rows;
    rows.add("12345", true);
    const PrizeCheckResult r = PrizeCheck::check(rows, std::nullopt, game(5, true), readRules(true));
    const QStringList lines = PrizeRecord::lines(r, rows, r.keptRows, std::nullopt, kWhen);
    // The date and time lines say 兑奖, not 开奖, so they do not count here.
    EXPECT_TRUE(lines.filter(QStringLiteral("开奖")).isEmpty()); // no draw lines
    // The heading of the listing stays even with nothing under it, and the sums are written as 0.
    const QStringList tail = lines.mid(lines.indexOf(QStringLiteral("购买0注")));
    EXPECT_EQ(tail, (QStringList{QStringLiteral("购买0注"), QStringLiteral("支出0圆"), QStringLiteral("收入0圆"),
                                 QStringLiteral("盈亏0圆"), QStringLiteral("个人购买情况如下:")}));
}

TEST_F(PrizeRecordTest, ListingIsInTimeOrderAndDeletingTouchesOnlyRecords)
{
    const QString folder = PrizeRecord::recordFolder(QStringLiteral("u"));
    // Name order differs from time order (no leading zeros).
    const QStringList names = {QStringLiteral("24-5-6日10.0.0秒兑奖.txt"), QStringLiteral("24-5-6日9.5.7秒兑奖.txt"),
                               QStringLiteral("24-12-1日0.0.0秒兑奖.txt"), QStringLiteral("23-11-30日8.0.0秒兑奖.txt")};
    // The date line repeats the file name, so an entry's text later tells which file it was read
    // from; the third line must not reach that text.
    for (const QString& n : names)
        TestEnv::writeFile(folder + '/' + n, ("兑奖日期:" + n + "\r\n兑奖时间:t\r\nrest\r\n").toUtf8());
    TestEnv::writeFile(folder + QStringLiteral("/notes.txt"), "keep");
    const QString elsewhere = PrizeRecord::userFolder(QStringLiteral("u")) + QStringLiteral("/24-5-6日1.1.1秒兑奖.txt");
    TestEnv::writeFile(elsewhere, "keep");
    // A record written in the old code page is still read.
    QStringEncoder gbk("GB18030");
    TestEnv::writeFile(folder + QStringLiteral("/22-1-1日1.1.1秒兑奖.txt"),
                       QByteArray(gbk.encode(QStringLiteral("兑奖日期:旧\r\n兑奖时间:早\r\n"))));

    auto entries = PrizeRecord::list(folder);
    QStringList order;
    for (const auto& e : entries)
        order << QFileInfo(e.path).fileName();
    // Oldest first: 2022, 2023, then 9:05 before 10:00 on the same day, then December. Sorted as
    // text, 24-12-1 would come before 24-5-6 and 10.0.0 before 9.5.7.
    EXPECT_EQ(order, (QStringList{QStringLiteral("22-1-1日1.1.1秒兑奖.txt"), names[3], names[1], names[0], names[2]}));
    EXPECT_EQ(entries[0].itemText, QStringLiteral("兑奖日期:旧     兑奖时间:早"));
    EXPECT_EQ(entries[2].itemText, QStringLiteral("兑奖日期:") + names[1] + QStringLiteral("     兑奖时间:t"));

    // Deleting two records removes exactly those; a path outside the folder is refused.
    EXPECT_EQ(PrizeRecord::remove(folder, {entries[1].path, entries[3].path, elsewhere}), 2);
    EXPECT_FALSE(QFile::exists(entries[1].path));
    EXPECT_FALSE(QFile::exists(entries[3].path));
    EXPECT_TRUE(QFile::exists(elsewhere));
    entries = PrizeRecord::list(folder);
    EXPECT_EQ(entries.size(), 3u);

    // Deleting all leaves other files and records elsewhere alone.
    EXPECT_EQ(PrizeRecord::removeAll(folder), 3);
    EXPECT_TRUE(PrizeRecord::list(folder).empty());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/notes.txt")));
    EXPECT_TRUE(QFile::exists(elsewhere));
}

TEST_F(PrizeRecordTest, LinksAreNeitherListedNorFollowedWhenDeleting)
{
    const QString folder = PrizeRecord::recordFolder(QStringLiteral("u"));
    const QString target = PrizeRecord::userFolder(QStringLiteral("u")) + QStringLiteral("/precious.txt");
    TestEnv::writeFile(target, "keep");
    QDir().mkpath(folder);
    // The link bears a valid record name, so only its being a link can keep it out of the listing.
    // If it could not be made, the checks below would pass without testing anything, hence the
    // ASSERT.
    ASSERT_TRUE(QFile::link(target, folder + QStringLiteral("/24-1-1日1.1.1秒兑奖.txt")));
    EXPECT_TRUE(PrizeRecord::list(folder).empty());
    PrizeRecord::removeAll(folder);
    EXPECT_EQ(TestEnv::readFile(target), QByteArray("keep"));
}

TEST_F(PrizeRecordTest, UnsafeUserNameHasNoRecordFolder)
{
    EXPECT_TRUE(PrizeRecord::recordFolder(QStringLiteral("..")).isEmpty());
    EXPECT_TRUE(PrizeRecord::recordFolder(QStringLiteral("a/b")).isEmpty());
    // An empty folder is what a refused name yields. Joined with a file name it would point at the
    // root of the filesystem, so nothing may be written.
    EXPECT_TRUE(PrizeRecord::write(QString(), kWhen, {QStringLiteral("x")}).isEmpty());
}

} // namespace
