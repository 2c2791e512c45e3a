#include "HistoryFixture.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include "history/HistoryText.h"

namespace {
const QString kUser = QStringLiteral("新用户1");

QByteArray linesOf(std::initializer_list<const char*> ls)
{
    QByteArray out;
    for (const char* l : ls)
        out += QByteArray(l) + "\r\n";
    return out;
}

QString digitsText(const DrawDigits& d, int n)
{
    QString s;
    for (int k = 1; k <= n; ++k)
        s += QString::number(d[k]);
    return s;
}
} // namespace

TEST(HistoryTextLine, ParsingTable)
{
    struct Case {
        const char* line;
        int previous;
        int n;
        bool hasPeriod;
        int period;
        bool ok;
        const char* digits;
    };
    const Case cases[] = {
        {"2004014 1234567", 0, 7, true, 2004014, true, "1234567"},
        {"2004014,1234567", 0, 7, true, 2004014, true, "1234567"},   // character 8 is passed over
        {"2004014 12345678", 0, 7, true, 2004014, true, "1234567"},  // an eighth digit is ignored
        {"2004014 123456789", 0, 7, true, 2004014, false, ""},       // nine digits read as nothing
        {"1234567", 2004014, 7, false, 2004015, true, "1234567"},    // digits alone follow the row before
        {"123", 0, 3, false, 1, true, "123"},
        {"  456  ", 1, 3, false, 2, true, "456"},
        {"1234567,901", 0, 3, true, 1234567, true, "901"},          // 11 characters, first seven digits
        {"12345678901", 0, 3, false, 1, false, ""},                 // an eight-digit period is not cut to seven
        {"20040141 1234567", 0, 7, false, 1, false, ""},
        {"2004015 123", 0, 3, true, 2004015, true, "123"},
        {"12", 0, 3, false, 1, false, ""},                          // fewer digits than positions
        {"20a4014 1234567", 5, 7, false, 6, false, ""},             // garbled
        {"2004014 12 4567", 0, 7, true, 2004014, false, ""},
        {"", 3, 3, false, 4, false, ""},
    };
    for (const Case& c : cases) {
        const HistoryText::Line l = HistoryText::parseLine(QString::fromUtf8(c.line), c.previous, c.n);
        EXPECT_EQ(l.hasPeriod, c.hasPeriod) << c.line;
        EXPECT_EQ(l.period, c.period) << c.line;
        EXPECT_EQ(l.digitsOk, c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(digitsText(l.digits, c.n), QString::fromLatin1(c.digits)) << c.line;
        }
    }
}

TEST(HistoryTextLine, FileDrawsSkipBlankAndUnreadableLines)
{
    const QStringList lines = {QStringLiteral("2004014 123"), QString(), QStringLiteral("456"),
                               QStringLiteral("xyz"), QStringLiteral("   "), QStringLiteral("789")};
    const HistoryText::FileDraws file = HistoryText::drawsOfFile(lines, 3);
    const auto& draws = file.draws;
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(file.found, 3);
    EXPECT_EQ(file.unreadable, 1); // blank lines are not counted
    EXPECT_EQ(draws[0][0], 2004014);
    EXPECT_EQ(draws[1][0], 2004015);
    EXPECT_EQ(draws[2][0], 2004016);
    EXPECT_EQ(digitsText(draws[2], 3), QStringLiteral("789"));

    // Only lines newer than the newest held period, in file order, duplicates kept.
    const QStringList more = {QStringLiteral("2004013 111"), QStringLiteral("2004016 222"),
                              QStringLiteral("2004015 333"), QStringLiteral("2004016 444"),
                              QStringLiteral("abcdefg 555"), QString(), QStringLiteral("2004017 12")};
    const HistoryText::FileDraws newer = HistoryText::newerDrawsOfFile(more, 2004014, 3);
    ASSERT_EQ(newer.draws.size(), 3u);
    EXPECT_EQ(newer.draws[0][0], 2004016);
    EXPECT_EQ(newer.draws[1][0], 2004015);
    EXPECT_EQ(newer.draws[2][0], 2004016);
    EXPECT_EQ(newer.unreadable, 1);
}

TEST(HistoryTextLine, FilesWithOtherLineEndsAndEncodingsRead)
{
    TestEnv::useFreshFolders();
    const QString path = TestEnv::dataDir() + QStringLiteral("/mixed.txt");
    // CR alone, LF alone and CR LF, and a byte sequence that is not UTF-8.
    TestEnv::writeFile(path, QByteArray("2004001 123\r2004002 456\n\xb6\xc1\xc8\xeb\r\n2004003 789\r\n"));
    QStringList lines;
    ASSERT_TRUE(HistoryText::readFileLines(path, &lines));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("2004001 123"));
    EXPECT_EQ(lines[1], QStringLiteral("2004002 456"));
    EXPECT_EQ(lines[3], QStringLiteral("2004003 789"));
    const HistoryText::FileDraws file = HistoryText::drawsOfFile(lines, 3);
    EXPECT_EQ(file.draws.size(), 3u);
    EXPECT_EQ(file.unreadable, 1);
    EXPECT_FALSE(HistoryText::readFileLines(path + QStringLiteral(".missing"), &lines));
}

using HistoryFile = HistoryFixture;

TEST_F(HistoryFile, WriterGivesOneLinePerDrawOldestFirst)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws({draw(2004012, {1, 2, 3, 4, 5, 6, 7}), draw(2004013, {0, 0, 0, 0, 0, 0, 0}),
                             draw(2004014, {9, 8, 7, 6, 5, 4, 3})}),
              HistoryStore::AppendResult::Appended);
    QDir(HistoryText::folder()).removeRecursively(); // the writer makes the folder again
    ASSERT_TRUE(HistoryText::write(s, kUser));
    const QString path = HistoryText::filePath(kUser);
    EXPECT_TRUE(path.endsWith(QStringLiteral("/数字历史号码/新用户1 数字号码.TXT")));
    EXPECT_EQ(TestEnv::readFile(path), linesOf({"2004012 1234567", "2004013 0000000", "2004014 9876543"}));

    // A period of 0 writes the digits alone.
    ASSERT_TRUE(s.appendTypedDraw(draw(0, {1, 1, 1, 1, 1, 1, 1})));
    ASSERT_TRUE(s.renumberPeriods(4, 0));
    ASSERT_TRUE(HistoryText::write(s, kUser));
    EXPECT_TRUE(TestEnv::readFile(path).endsWith("2004014 9876543\r\n1111111\r\n"));

    // Deleting every draw leaves an empty file.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(s.deleteLatest());
    ASSERT_TRUE(HistoryText::write(s, kUser));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(TestEnv::readFile(path).isEmpty());
    EXPECT_FALSE(HistoryText::write(s, QStringLiteral("../x")));
}

TEST_F(HistoryFile, ReplacingReaderReadsAWholeFile)
{
    rules.positionCount = 3;
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(5, 900)), HistoryStore::AppendResult::Appended);
    const QString chosen = HistoryText::folder() + QStringLiteral("/abc.txt");
    TestEnv::writeFile(chosen, "123\r\n\r\n456\nxx9\r\n789\r\n");
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(chosen);
    s.setAnalysisValid(true);

    const HistoryText::ReadResult r = HistoryText::readReplacing(s, kUser);
    ASSERT_EQ(r.status, HistoryText::ReadResult::Read);
    EXPECT_EQ(r.drawsStored, 3);
    EXPECT_EQ(r.unreadable, 1);
    EXPECT_FALSE(s.analysisValid());
    EXPECT_EQ(s.drawCount(), 3);
    EXPECT_EQ(s.period(1), 1);
    EXPECT_EQ(s.period(3), 3);
    EXPECT_EQ(s.digit(3, 1), 7);
    EXPECT_EQ(s.stat(1, Stat::Equlnum), 0);
    // A whole-file reading counts omissions from 0.
    EXPECT_EQ(s.stat(1, Stat::ZnumY), 0);

    // The chosen file now carries the history name; a copy keeps the original.
    EXPECT_FALSE(QFileInfo::exists(chosen));
    EXPECT_EQ(r.file, HistoryText::filePath(kUser));
    EXPECT_TRUE(QFileInfo::exists(HistoryText::filePath(kUser)));
    EXPECT_TRUE(QFileInfo::exists(chosen + QStringLiteral(" By 新用户1.TXT")));

    const auto calls = prompter.calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].title, QStringLiteral("读入历史"));
    EXPECT_TRUE(calls[0].text.endsWith(QStringLiteral("读取时可能要花费一段时间,请耐心等候！")));
    EXPECT_TRUE(calls[0].text.startsWith(QStringLiteral("确实要读入历史号码吗？")));
    EXPECT_EQ(calls[1].kind, QStringLiteral("open"));
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("1行")));
    expectAgreement(s);

    // Reading the history file again gives the same history.
    std::vector<DrawDigits> first;
    for (int i = 1; i <= s.drawCount(); ++i)
        first.push_back(s.draw(i));
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(HistoryText::filePath(kUser));
    ASSERT_EQ(HistoryText::readReplacing(s, kUser).status, HistoryText::ReadResult::Read);
    ASSERT_EQ(s.drawCount(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(s.draw(i), first[i - 1]);
}

// Files that give not one draw: both readers change nothing, copy and rename
// nothing, and say so.
TEST_F(HistoryFile, FilesWithoutAReadableDrawChangeNothing)
{
    QByteArray utf16 = QByteArray("\xff\xfe");
    for (char c : QByteArray("2004001 1234567\r\n"))
        utf16 += QByteArray(1, c) + '\0';
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"empty", ""},
        {"blank lines", "\r\n   \r\n\r\n"},
        {"binary", QByteArray("\x00\x01\x02\xff\xfe\x89PNG\r\n\x1a\n", 12)},
        {"UTF-16", utf16},
        {"comma-separated", "期号,1,2,3,4,5,6,7\r\n2004001,1,2,3,4,5,6,7\r\n"},
        {"six digits for seven positions", "2004001 123456\r\n654321\r\n"},
        {"eight-digit periods", "20040011 1234567\r\n20040012 7654321\r\n"},
    };
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(3, 10)), HistoryStore::AppendResult::Appended);
    const std::vector<DrawDigits> before = {s.draw(1), s.draw(2), s.draw(3)};
    for (const auto& c : cases) {
        for (const auto read : {&HistoryText::readReplacing, &HistoryText::readAppending}) {
            const QString chosen = HistoryText::folder() + QStringLiteral("/bad.txt");
            TestEnv::writeFile(chosen, c.content);
            prompter.clear();
            prompter.queueAnswer(Prompter::Answer::Ok);
            prompter.queueFile(chosen);
            s.setAnalysisValid(true);
            const HistoryText::ReadResult r = read(s, kUser);
            EXPECT_EQ(r.status, HistoryText::ReadResult::NoReadableDraw) << c.name;
            EXPECT_FALSE(r.historyChanged()) << c.name;
            ASSERT_EQ(s.drawCount(), 3) << c.name;
            for (int i = 1; i <= 3; ++i)
                EXPECT_EQ(s.draw(i), before[size_t(i - 1)]) << c.name;
            EXPECT_TRUE(s.analysisValid()) << c.name;
            EXPECT_EQ(TestEnv::readFile(chosen), c.content) << c.name;
            EXPECT_FALSE(QFileInfo::exists(chosen + QStringLiteral(" By 新用户1.TXT"))) << c.name;
            EXPECT_FALSE(QFileInfo::exists(HistoryText::filePath(kUser))) << c.name;
            ASSERT_EQ(prompter.messages().size(), 2) << c.name;
            EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("没有可以识别的历史号码"))) << c.name;
        }
    }
    expectAgreement(s);
}

// A file of another game (fewer digits a line than the game has positions) says
// so, and where the game is chosen; nothing changes.
TEST_F(HistoryFile, AFileOfAGameWithFewerDigitsSaysWhereTheGameIsChosen)
{
    const struct {
        int positions;
        QByteArray content;
        QString digits, item;
    } cases[] = {
        {7, "2004001 1234\r\n2004002 5678\r\n2004003 9012\r\n", QStringLiteral("4位数字"), QStringLiteral("“选4[篮彩]”")},
        {5, "123\r\n456\r\n7890\r\n321\r\n", QStringLiteral("3位数字"), QStringLiteral("“天天彩选3”")},
        {4, "12\r\n34\r\n", QStringLiteral("2位数字"), QStringLiteral("“选号规则”菜单")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.positions);
        rules.positionCount = c.positions;
        HistoryStore s;
        loadStore(s);
        const QString chosen = HistoryText::folder() + QStringLiteral("/short.txt");
        TestEnv::writeFile(chosen, c.content);
        prompter.clear();
        prompter.queueAnswer(Prompter::Answer::Ok);
        prompter.queueFile(chosen);
        EXPECT_EQ(HistoryText::readReplacing(s, kUser).status, HistoryText::ReadResult::NoReadableDraw);
        EXPECT_EQ(s.drawCount(), 0);
        ASSERT_EQ(prompter.messages().size(), 2);
        const QString told = prompter.messages()[1];
        EXPECT_TRUE(told.contains(c.digits)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("%1位").arg(c.positions))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("选号规则"))) << told.toStdString();
        EXPECT_TRUE(told.contains(c.item)) << told.toStdString();
        EXPECT_EQ(TestEnv::readFile(chosen), c.content);
    }
}

TEST_F(HistoryFile, LongFilesAreStoredWholeAndMemoryHoldsTheirNewestDraws)
{
    HistoryStore s;
    loadStore(s);
    QByteArray content;
    for (int i = 1; i <= 5000; ++i)
        content += QByteArray::number(1000000 + i) + ' ' + QByteArray::number(1000000 + i).right(7) + "\r\n";
    const QString chosen = HistoryText::folder() + QStringLiteral("/big.TXT");
    TestEnv::writeFile(chosen, content);
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(chosen);
    auto r = HistoryText::readReplacing(s, kUser);
    ASSERT_EQ(r.status, HistoryText::ReadResult::Read);
    EXPECT_EQ(r.drawsStored, 5000);
    EXPECT_EQ(s.drawCount(), 4096);
    EXPECT_EQ(s.period(1), 1000905);
    EXPECT_EQ(s.period(4096), 1005000); // the prize check compares against the newest draw
    EXPECT_EQ(count(hist(), QStringLiteral("fig")), 5000);
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(prompter.messages().last(), HistoryStore::limitNotice(5000));
    expectAgreement(s);
    // The history text written from the store keeps every draw.
    ASSERT_TRUE(HistoryText::write(s, kUser));
    EXPECT_EQ(TestEnv::readFile(HistoryText::filePath(kUser)), content);

    // Appending after deleting six: the deleted ones come back and ten more are
    // stored, with no second notice.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(s.deleteLatest());
    EXPECT_EQ(s.drawCount(), 4096);
    EXPECT_EQ(s.period(1), 1000899);
    content.clear();
    for (int p = 1004991; p <= 1005010; ++p)
        content += QByteArray::number(p) + ' ' + QByteArray::number(p).right(7) + "\r\n";
    TestEnv::writeFile(HistoryText::filePath(kUser), content);
    prompter.clear();
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(HistoryText::filePath(kUser));
    r = HistoryText::readAppending(s, kUser);
    ASSERT_EQ(r.status, HistoryText::ReadResult::Read);
    EXPECT_EQ(r.drawsStored, 16);
    EXPECT_EQ(s.period(4096), 1005010);
    EXPECT_EQ(s.period(1), 1000915);
    EXPECT_EQ(count(hist(), QStringLiteral("fig")), 5010);
    EXPECT_EQ(prompter.messages().size(), 1);
    // The history text holds every stored draw, not the lines of the file read.
    EXPECT_EQ(TestEnv::readFile(HistoryText::filePath(kUser)).count('\n'), 5010);
    expectAgreement(s);
}

TEST_F(HistoryFile, AppendingReaderTakesOnlyNewerDrawsOnce)
{
    HistoryStore s;
    loadStore(s);
    const int P = 2004010;
    ASSERT_EQ(s.appendDraws(someDraws(4, P - 3)), HistoryStore::AppendResult::Appended);
    QByteArray content;
    for (int p = P - 3; p <= P + 3; ++p)
        content += QByteArray::number(p) + " " + QByteArray::number(p).right(7) + "\r\n";
    const QString chosen = HistoryText::folder() + QStringLiteral("/new.txt");
    TestEnv::writeFile(chosen, content);

    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(chosen);
    auto r = HistoryText::readAppending(s, kUser);
    ASSERT_EQ(r.status, HistoryText::ReadResult::Read);
    EXPECT_EQ(r.drawsStored, 3);
    EXPECT_EQ(s.drawCount(), 7);
    EXPECT_EQ(s.period(5), P + 1);
    EXPECT_EQ(s.period(7), P + 3);
    EXPECT_EQ(s.digit(7, 7), (P + 3) % 10);
    EXPECT_TRUE(prompter.calls()[0].text.startsWith(QStringLiteral("确实要读入追加历史号码吗？")));
    expectAgreement(s);

    // The second run reads the history file itself: nothing new.
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(HistoryText::filePath(kUser));
    r = HistoryText::readAppending(s, kUser);
    ASSERT_EQ(r.status, HistoryText::ReadResult::NothingNewer);
    EXPECT_EQ(r.drawsStored, 0);
    EXPECT_EQ(s.drawCount(), 7);
    expectAgreement(s);
}

TEST_F(HistoryFile, AppendingIntoADatabaseThatRefusesWritesBlamesTheDatabase)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(2, 2004001)), HistoryStore::AppendResult::Appended);
    QSqlQuery q(hist());
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER nope BEFORE INSERT ON fig BEGIN SELECT RAISE(ABORT, 'no'); END")));
    const QString chosen = HistoryText::folder() + QStringLiteral("/new.txt");
    TestEnv::writeFile(chosen, "2004003 1234567\r\n");

    prompter.clear();
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(chosen);
    const auto r = HistoryText::readAppending(s, kUser);
    EXPECT_EQ(r.status, HistoryText::ReadResult::Refused);
    EXPECT_EQ(s.drawCount(), 2);
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("历史号码数据库写入失败：读写出错（no）。历史号码没有改变。"));
}

// At 4096 held draws the appending reader stores what it reads, like any other
// time, and says once that the oldest draw left the windows.
TEST_F(HistoryFile, AppendingReaderAtTheLimitStoresTheDraw)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(4096, 1000001)), HistoryStore::AppendResult::Appended);
    const QString chosen = HistoryText::folder() + QStringLiteral("/new.txt");
    TestEnv::writeFile(chosen, "2000001 1234567\r\n");
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(chosen);
    const auto r = HistoryText::readAppending(s, kUser);
    EXPECT_EQ(r.status, HistoryText::ReadResult::Read);
    EXPECT_EQ(r.drawsStored, 1);
    EXPECT_EQ(s.drawCount(), 4096);
    EXPECT_EQ(s.period(4096), 2000001);
    EXPECT_EQ(s.period(1), 1000002);
    EXPECT_EQ(count(hist(), QStringLiteral("fig")), 4097);
    const QStringList shown = prompter.messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], HistoryStore::windowNotice());
    expectAgreement(s);
}

TEST_F(HistoryFile, TakenHistoryNameIsMovedAsideAndNothingIsRead)
{
    HistoryStore s;
    loadStore(s);
    const QString target = HistoryText::filePath(kUser);
    TestEnv::writeFile(target, "2004001 1234567\r\n");
    const QString chosen = HistoryText::folder() + QStringLiteral("/other.txt");
    TestEnv::writeFile(chosen, "2004001 7654321\r\n");
    const QString dated = HistoryText::folder() + QStringLiteral("/新用户1 ")
        + QDate::currentDate().toString(QStringLiteral("yyyy-M-d")) + QStringLiteral("日前 数字号码 .TXT");

    // Cancel: nothing moves.
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(chosen);
    prompter.queueAnswer(Prompter::Answer::Cancel);
    auto r = HistoryText::readReplacing(s, kUser);
    EXPECT_EQ(r.status, HistoryText::ReadResult::RenameConflict);
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(dated));

    // OK: the old history file takes the dated name; still nothing is read.
    prompter.clear();
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(chosen);
    prompter.queueAnswer(Prompter::Answer::Ok);
    r = HistoryText::readReplacing(s, kUser);
    EXPECT_EQ(r.status, HistoryText::ReadResult::RenameConflict);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(TestEnv::readFile(dated), QByteArray("2004001 1234567\r\n"));
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_EQ(s.drawCount(), 0);
    const auto msg = prompter.calls()[2];
    EXPECT_EQ(msg.title, QStringLiteral("Vantor数字型"));
    EXPECT_TRUE(msg.text.startsWith(QStringLiteral("读取的历史号码将保存为名为: 新用户1 数字号码.TXT 的文本文件,")));
    // The question names the file the old one becomes.
    EXPECT_TRUE(msg.text.contains(QStringLiteral("改名为:") + QFileInfo(dated).fileName())) << msg.text.toStdString();

    // The next try reads the chosen file.
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(chosen);
    r = HistoryText::readReplacing(s, kUser);
    EXPECT_EQ(r.status, HistoryText::ReadResult::Read);
    EXPECT_EQ(s.digit(1, 1), 7);

    // A second history file moved aside on the same day keeps the first one's copy.
    const QString second = HistoryText::folder() + QStringLiteral("/third.txt");
    TestEnv::writeFile(second, "2004001 5555555\r\n");
    prompter.clear();
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(second);
    prompter.queueAnswer(Prompter::Answer::Ok);
    EXPECT_EQ(HistoryText::readReplacing(s, kUser).status, HistoryText::ReadResult::RenameConflict);
    const QString secondDated = QString(dated).replace(QStringLiteral(" .TXT"), QStringLiteral(" (2).TXT"));
    EXPECT_EQ(TestEnv::readFile(dated), QByteArray("2004001 1234567\r\n"));
    EXPECT_EQ(TestEnv::readFile(secondDated), QByteArray("2004001 7654321\r\n"));
    EXPECT_TRUE(prompter.calls()[2].text.contains(QStringLiteral("改名为:") + QFileInfo(secondDated).fileName()));
}

// A history name that cannot be moved aside says why in the person's words, also
// under Qt's Chinese texts (which change the system's words for the refusal),
// and every file stays where it was.
TEST_F(HistoryFile, AHistoryNameThatCannotBeMovedAsideSaysWhy)
{
    TestEnv::ChineseQtTexts chinese;
    ASSERT_TRUE(chinese.installed());
    HistoryStore s;
    loadStore(s);
    const QString target = HistoryText::filePath(kUser);
    TestEnv::writeFile(target, "2004001 1234567\r\n");
    const QString chosen = HistoryText::folder() + QStringLiteral("/other.txt");
    TestEnv::writeFile(chosen, "2004001 7654321\r\n");
    const QStringList before = QDir(HistoryText::folder()).entryList(QDir::Files | QDir::Hidden);
    {
        TestEnv::DeniedFolder denied(HistoryText::folder());
        ASSERT_EQ(denied.problem(), QString());
        prompter.queueAnswer(Prompter::Answer::Ok);
        prompter.queueFile(chosen);
        prompter.queueAnswer(Prompter::Answer::Ok);
        EXPECT_EQ(HistoryText::readReplacing(s, kUser).status, HistoryText::ReadResult::RenameConflict);
    }
    const QStringList shown = prompter.messages();
    ASSERT_EQ(shown.size(), 3); // the two questions, then why nothing moved
    EXPECT_TRUE(shown[2].startsWith(QStringLiteral("无法把文件“%1”改名为“").arg(QDir::toNativeSeparators(target))))
        << shown[2].toStdString();
    EXPECT_TRUE(shown[2].endsWith(QStringLiteral("（没有写入权限）。"))) << shown[2].toStdString();
    EXPECT_EQ(QDir(HistoryText::folder()).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_EQ(TestEnv::readFile(target), QByteArray("2004001 1234567\r\n"));
    EXPECT_EQ(s.drawCount(), 0);
}

TEST_F(HistoryFile, CancelledOrWrongChoicesChangeNothing)
{
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(2, 10)), HistoryStore::AppendResult::Appended);
    const QString notText = HistoryText::folder() + QStringLiteral("/draws.csv");
    TestEnv::writeFile(notText, "123\r\n");
    struct Step {
        Prompter::Answer answer;
        QString file;
    };
    for (const Step& step : {Step{Prompter::Answer::Cancel, QString()}, Step{Prompter::Answer::Ok, QString()},
                             Step{Prompter::Answer::Ok, notText}}) {
        prompter.queueAnswer(step.answer);
        prompter.queueFile(step.file);
        EXPECT_EQ(HistoryText::readReplacing(s, kUser).status, HistoryText::ReadResult::Cancelled);
        EXPECT_EQ(s.drawCount(), 2);
    }
    EXPECT_TRUE(QFileInfo::exists(notText));
    EXPECT_FALSE(QFileInfo::exists(notText + QStringLiteral(" By 新用户1.TXT")));
}

// A file chosen outside the history folder is the person's own: it is copied in
// under the history name and stays where and as it was, with nothing written
// beside it. An older history file there is kept under the dated name. Appending
// the same file again finds nothing newer and changes no file.
TEST_F(HistoryFile, AFileOutsideTheHistoryFolderIsCopiedInAndLeftAlone)
{
    HistoryStore s;
    loadStore(s);
    const QString own = TestEnv::dataDir() + QStringLiteral("/own files");
    ASSERT_TRUE(QDir().mkpath(own));
    const QString chosen = own + QStringLiteral("/cash3.txt");
    const QByteArray bytes("2004001 1234567\r\n2004002 7654321\r\n");
    TestEnv::writeFile(chosen, bytes);
    const QString dated = HistoryText::folder() + QStringLiteral("/新用户1 ")
        + QDate::currentDate().toString(QStringLiteral("yyyy-M-d")) + QStringLiteral("日前 数字号码 .TXT");

    for (const bool appending : {false, true}) {
        SCOPED_TRACE(appending ? "appending" : "replacing");
        TestEnv::writeFile(HistoryText::filePath(kUser), appending ? "older 2\r\n" : "older 1\r\n");
        prompter.clear();
        prompter.queueAnswer(Prompter::Answer::Ok);
        prompter.queueFile(chosen);
        const auto r = appending ? HistoryText::readAppending(s, kUser) : HistoryText::readReplacing(s, kUser);
        EXPECT_EQ(r.status, appending ? HistoryText::ReadResult::NothingNewer : HistoryText::ReadResult::Read);
        EXPECT_EQ(s.drawCount(), 2);
        EXPECT_EQ(TestEnv::readFile(chosen), bytes);
        EXPECT_EQ(QDir(own).entryList(QDir::Files), QStringList{QStringLiteral("cash3.txt")});
        EXPECT_EQ(TestEnv::readFile(HistoryText::filePath(kUser)), appending ? QByteArray("older 2\r\n") : bytes);
        EXPECT_EQ(TestEnv::readFile(dated), QByteArray("older 1\r\n"));
        EXPECT_FALSE(QFileInfo::exists(QString(dated).replace(QStringLiteral(" .TXT"), QStringLiteral(" (2).TXT"))));
        if (!appending) {
            EXPECT_EQ(r.file, HistoryText::filePath(kUser));
        }
        // Only the first question and the file choice: nothing asks to read again.
        EXPECT_EQ(prompter.callsOf(QStringLiteral("message")).size(), appending ? 2u : 1u);
    }
}

namespace {
// Every stored draw as the history text writes it, read from the database.
QByteArray storedHistoryText(QSqlDatabase db, int positions)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM fig ORDER BY idx")));
    QByteArray out;
    while (q.next()) {
        QByteArray line = QByteArray::number(q.value(QStringLiteral("fig0")).toInt()).rightJustified(7, '0') + ' ';
        for (int p = 1; p <= positions; ++p)
            line += QByteArray::number(q.value(QStringLiteral("fig%1").arg(p)).toInt());
        out += line + "\r\n";
    }
    return out;
}
} // namespace

// After an append the history text holds every stored draw, however few lines the
// chosen file had; a file without a newer draw says so and changes no file. The
// chosen file is kept as a copy inside the history folder and left alone outside it.
TEST_F(HistoryFile, AppendingLeavesTheHistoryTextHoldingEveryStoredDraw)
{
    rules.positionCount = 5;
    const struct {
        const char* name;
        int held;        // stored draws before the append
        bool inside;     // chosen in the history folder
        bool newer;      // the file holds one draw newer than the held ones
        const char* bad; // an unreadable newer line, if any
    } cases[] = {
        {"inside, one newer", 12, true, true, nullptr},
        {"inside, none newer", 12, true, false, nullptr},
        {"outside, one newer", 12, false, true, nullptr},
        {"outside, none newer", 12, false, false, nullptr},
        {"outside, none newer, one unreadable", 12, false, false, "2025199 270"},
        {"inside, one newer, one unreadable", 12, true, true, "2025199 2x037"},
        {"more than memory holds, one newer", HistoryStore::kMaxDraws + 4, false, true, nullptr},
    };
    const QString own = TestEnv::dataDir() + QStringLiteral("/own files");
    const QString text = HistoryText::filePath(kUser);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryStore s;
        loadStore(s);
        const int newest = 2025194;
        ASSERT_TRUE(s.replaceAll(someDraws(c.held, newest - c.held + 1)));
        QDir(HistoryText::folder()).removeRecursively();
        QDir(own).removeRecursively();
        ASSERT_TRUE(HistoryText::write(s, kUser));
        const QByteArray textBefore = TestEnv::readFile(text);
        ASSERT_EQ(textBefore.count('\n'), c.held);

        // The file's older lines are the stored draws of their periods.
        QByteArray chosenBytes;
        for (int r = s.drawCount() - 1; r <= s.drawCount(); ++r) {
            chosenBytes += QByteArray::number(s.period(r)) + ' ';
            for (int p = 1; p <= 5; ++p)
                chosenBytes += QByteArray::number(s.digit(r, p));
            chosenBytes += "\r\n";
        }
        if (c.newer)
            chosenBytes += "2025195 27038\r\n";
        if (c.bad)
            chosenBytes += QByteArray(c.bad) + "\r\n";
        const QString chosen = (c.inside ? HistoryText::folder() : own) + QStringLiteral("/next.txt");
        const QString byCopy = chosen + QStringLiteral(" By 新用户1.TXT");
        TestEnv::writeFile(chosen, chosenBytes);
        prompter.clear();
        prompter.queueAnswer(Prompter::Answer::Ok);
        prompter.queueFile(chosen);
        const HistoryText::ReadResult r = HistoryText::readAppending(s, kUser);

        const int stored = c.held + (c.newer ? 1 : 0);
        EXPECT_EQ(count(hist(), QStringLiteral("fig")), stored);
        EXPECT_EQ(s.period(s.drawCount()), c.newer ? 2025195 : newest);
        const QByteArray textAfter = TestEnv::readFile(text);
        EXPECT_EQ(textAfter.count('\n'), stored);
        EXPECT_EQ(textAfter, storedHistoryText(hist(), 5));
        QStringList told = prompter.messages().mid(1);
        told.removeAll(HistoryStore::windowNotice());
        const QString unreadable = QStringLiteral("历史号码文本中有1行号码无法识别，这些行已跳过。");
        if (c.newer) {
            EXPECT_EQ(r.status, HistoryText::ReadResult::Read);
            EXPECT_EQ(r.drawsStored, 1);
            EXPECT_TRUE(textAfter.startsWith(textBefore));
            EXPECT_TRUE(textAfter.endsWith("2025195 27038\r\n"));
            EXPECT_EQ(told, c.bad ? QStringList{unreadable} : QStringList{});
            // Inside the history folder the chosen file is kept as its copy.
            EXPECT_EQ(QFileInfo::exists(chosen), !c.inside);
            EXPECT_EQ(TestEnv::readFile(c.inside ? byCopy : chosen), chosenBytes);
        } else {
            EXPECT_EQ(r.status, HistoryText::ReadResult::NothingNewer);
            EXPECT_FALSE(r.historyChanged());
            EXPECT_EQ(textAfter, textBefore);
            QStringList want{QStringLiteral("文件中没有比2025194期更新的历史号码，历史号码没有改变。")};
            if (c.bad)
                want << unreadable;
            EXPECT_EQ(told, want);
            EXPECT_EQ(TestEnv::readFile(chosen), chosenBytes);
            EXPECT_FALSE(QFileInfo::exists(byCopy));
        }
        // Nothing else is left in either folder: no dated copy of the older text.
        QStringList expected{QFileInfo(text).fileName()};
        if (c.inside)
            expected << QFileInfo(c.newer ? byCopy : chosen).fileName();
        expected.sort();
        EXPECT_EQ(QDir(HistoryText::folder()).entryList(QDir::Files, QDir::Name), expected);
        if (!c.inside) {
            EXPECT_EQ(QDir(own).entryList(QDir::Files), QStringList{QStringLiteral("next.txt")});
        }
        expectAgreement(s);
    }
}

// The person edits the history text by hand and appends from it: the text is
// written from the stored history again, and what the rewrite drops of the
// person's version (a corrected older draw, a line that cannot be read) is kept
// as its " By " copy and told. A text whose every line the rewrite keeps needs
// no copy.
TEST_F(HistoryFile, AppendingFromTheEditedHistoryTextKeepsThePersonsVersion)
{
    rules.positionCount = 3;
    const QString text = HistoryText::filePath(kUser);
    const QString byCopy = text + QStringLiteral(" By 新用户1.TXT");
    const struct {
        const char* name;
        const char* edited; // the text after the person's edit
        bool kept;
    } cases[] = {
        {"a newer line added", "2004001 123\r\n2004002 456\r\n2004003 789\r\n", false},
        {"an older draw corrected", "2004001 123\r\n2004002 455\r\n2004003 789\r\n", true},
        {"a line that cannot be read", "2004001 123\r\n2004002 456\r\n2004003 789\r\n2004004 7x9\r\n", true},
        {"lines ended the other way", "2004001 123\n2004002 456\n2004003 789\n", false},
        {"older lines taken out", "2004003 789\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryStore s;
        loadStore(s);
        ASSERT_TRUE(s.replaceAll({draw(2004001, {1, 2, 3}), draw(2004002, {4, 5, 6})}));
        QDir(HistoryText::folder()).removeRecursively();
        ASSERT_TRUE(HistoryText::write(s, kUser));
        TestEnv::writeFile(text, c.edited);
        prompter.clear();
        prompter.queueAnswer(Prompter::Answer::Ok);
        prompter.queueFile(text);
        const HistoryText::ReadResult r = HistoryText::readAppending(s, kUser);
        ASSERT_EQ(r.status, HistoryText::ReadResult::Read);
        EXPECT_EQ(s.drawCount(), 3);
        EXPECT_EQ(TestEnv::readFile(text), linesOf({"2004001 123", "2004002 456", "2004003 789"}));
        EXPECT_EQ(QFileInfo::exists(byCopy), c.kept);
        if (c.kept) {
            EXPECT_EQ(TestEnv::readFile(byCopy), QByteArray(c.edited));
            EXPECT_TRUE(prompter.messages().contains(
                QStringLiteral("历史号码文本“%1”已按存储的历史号码重写，读入前的文本保存为“%2”。")
                    .arg(QDir::toNativeSeparators(text), QDir::toNativeSeparators(byCopy))))
                << prompter.messages().join(QLatin1Char('|')).toStdString();
        }
        // A corrected older draw is a stored period with other digits: asked about first.
        const bool corrected = QByteArray(c.edited).contains("455");
        EXPECT_EQ(prompter.messages().size(),
                  1 + (corrected ? 1 : 0) + (c.kept ? 1 : 0) + (QByteArray(c.edited).contains("7x9") ? 1 : 0))
            << prompter.messages().join(QLatin1Char('|')).toStdString();
        expectAgreement(s);
    }
}
