#include "HistoryFixture.h"

#include <QDir>
#include <QProcess>

#include "history/HistoryText.h"
#include "platform/Paths.h"

namespace {
const QString kEnteringUser = QStringLiteral("新用户1");

QByteArray textLinesOf(const std::vector<DrawDigits>& draws)
{
    QByteArray out;
    for (const DrawDigits& d : draws) {
        out += QByteArray::number(d[0]).rightJustified(7, '0') + ' ';
        for (int p = 1; p <= 7; ++p)
            out += char('0' + d[p]);
        out += "\r\n";
    }
    return out;
}
} // namespace

// The program ended (killed, or the power cut) after a change of the history
// was stored and before its text file was written.
class HistoryTextAfterAKill : public HistoryFixture {
protected:
    // The stored history as its text file holds it: every `fig` row, oldest first.
    QByteArray storedText()
    {
        std::vector<DrawDigits> draws;
        QSqlQuery q(hist());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT fig0, fig1, fig2, fig3, fig4, fig5, fig6, fig7 FROM fig ORDER BY idx, rowid")));
        while (q.next()) {
            DrawDigits d{};
            for (int i = 0; i <= 7; ++i)
                d[size_t(i)] = q.value(i).toInt();
            draws.push_back(d);
        }
        return textLinesOf(draws);
    }
    // Runs the command in a program of its own, which is killed once the change is stored.
    void killedDuring(const char* command, const QString& file = {})
    {
        Database::close(QStringLiteral("hist"));
        Database::close(QStringLiteral("cand"));
        QProcess helper;
        QStringList args{histPath, candPath, kEnteringUser, QString::fromLatin1(command)};
        if (!file.isEmpty())
            args << file;
        helper.start(TestEnv::besideProgram(QStringLiteral("history_text_kill_helper")), args);
        ASSERT_TRUE(helper.waitForFinished(60000));
        EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit) << helper.readAllStandardError().toStdString();
        EXPECT_EQ(helper.readAllStandardOutput(), QByteArray("stored\n"));
        ASSERT_EQ(Database::open(histPath, QStringLiteral("hist")), Database::OpenStatus::Ok);
        ASSERT_EQ(Database::open(candPath, QStringLiteral("cand")), Database::OpenStatus::Ok);
    }
    // Enters the user again as the main window does: loads the history and
    // writes a text the store marks as not written. How often the person was told.
    int enter()
    {
        HistoryStore s;
        EXPECT_TRUE(s.load(hist(), rules));
        s.setCandidateDatabase(cand());
        prompter.clear();
        EXPECT_TRUE(HistoryText::writePendingOrTell(s, kEnteringUser));
        int told = 0;
        for (const QString& m : prompter.messages())
            told += m.contains(QStringLiteral("程序在写入历史号码文本文件之前中断")) ? 1 : 0;
        EXPECT_EQ(told, int(prompter.messages().size())) << prompter.messages().join(QLatin1Char('|')).toStdString();
        return told;
    }

    void SetUp() override
    {
        HistoryFixture::SetUp();
        text = HistoryText::filePath(kEnteringUser);
    }

    QString text;
};

// Killed between the store and the text write, the next entry finds the text
// behind the stored history, writes it from the store and says so once; the
// entry after that finds nothing to do. Clearing keeps the text as it is, killed or not.
TEST_F(HistoryTextAfterAKill, TheNextEntryWritesTheTextFromTheStoreAndSaysSoOnce)
{
    const std::vector<DrawDigits> held = someDraws(300, 2020001);
    // The file a whole read takes: another history of 5,000 draws.
    const QString own = TestEnv::dataDir() + QStringLiteral("/own files");
    const QString whole = own + QStringLiteral("/全部.txt");
    const QString newer = own + QStringLiteral("/新的.txt");
    const struct {
        const char* command;
        QString file;
        bool textFollows; // false: the text keeps what it held
    } cases[] = {
        {"typed", {}, true}, {"delete", {}, true}, {"whole", whole, true}, {"append", newer, true}, {"clear", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        {
            HistoryStore s;
            loadStore(s);
            ASSERT_TRUE(s.replaceAll(held));
            ASSERT_TRUE(HistoryText::write(s, kEnteringUser));
        }
        const QByteArray before = TestEnv::readFile(text);
        ASSERT_EQ(before, textLinesOf(held));
        TestEnv::writeFile(whole, textLinesOf(someDraws(5000, 2000001, 7)));
        std::vector<DrawDigits> more = held;
        for (const DrawDigits& d : someDraws(40, 2020301, 9))
            more.push_back(d);
        TestEnv::writeFile(newer, textLinesOf(more));

        killedDuring(c.command, c.file);
        // The copies the read had written for after the store are removed as the
        // program starts again.
        Database::removeUnfinishedWrites(Paths::dataRoot());
        for (const QString& name : QDir(HistoryText::folder()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(name.endsWith(QStringLiteral(".TXT"))) << name.toStdString() << " is left";
        EXPECT_NE(storedText(), textLinesOf(held)) << "the change was stored";
        EXPECT_EQ(TestEnv::readFile(text), before) << "the text was not written";

        EXPECT_EQ(enter(), c.textFollows ? 1 : 0);
        EXPECT_EQ(TestEnv::readFile(text), c.textFollows ? storedText() : before);
        EXPECT_EQ(enter(), 0);
        EXPECT_EQ(TestEnv::readFile(text), c.textFollows ? storedText() : before);
        // The chosen files stay where and as they were.
        EXPECT_EQ(TestEnv::readFile(whole), textLinesOf(someDraws(5000, 2000001, 7)));
        EXPECT_EQ(TestEnv::readFile(newer), textLinesOf(more));
    }
}

// Without the mark the text is the person's: a text edited by hand after the
// last change, and a text beside a history database made anew, are left as
// they are, and nothing is told.
TEST_F(HistoryTextAfterAKill, ATextWithoutTheMarkIsLeftAsItIs)
{
    {
        HistoryStore s;
        loadStore(s);
        ASSERT_TRUE(s.replaceAll(someDraws(20, 2020001)));
        ASSERT_TRUE(s.appendTypedDraw(DrawDigits{0, 1, 2, 3, 4, 5, 6, 7}));
        ASSERT_TRUE(HistoryText::writeOrTell(s, kEnteringUser));
    }
    // Ended after the text was written and before the mark went: the text is
    // the stored history already, and the mark goes without a word.
    ASSERT_TRUE(HistoryStore::markTextFilePending(hist()));
    const QByteArray written = TestEnv::readFile(text);
    EXPECT_EQ(enter(), 0);
    EXPECT_EQ(TestEnv::readFile(text), written);
    EXPECT_FALSE(HistoryStore().textFilePending());
    {
        HistoryStore s;
        loadStore(s);
        EXPECT_FALSE(s.textFilePending());
    }

    const QByteArray edited = "2020001 1234567\r\n2020002 7654321\r\n";
    TestEnv::writeFile(text, edited);
    EXPECT_EQ(enter(), 0);
    EXPECT_EQ(TestEnv::readFile(text), edited);

    // A typed draw stored and killed, then the database made anew from the template.
    killedDuring("typed");
    Database::close(QStringLiteral("hist"));
    ASSERT_TRUE(QFile::remove(histPath));
    ASSERT_TRUE(QFile::copy(Templates::path(Templates::kHistory), histPath));
    ASSERT_EQ(Database::open(histPath, QStringLiteral("hist")), Database::OpenStatus::Ok);
    EXPECT_EQ(enter(), 0);
    EXPECT_EQ(TestEnv::readFile(text), edited);
}

// The copy a read makes of the person's older text (a whole read's dated copy of
// the history text it replaces, an append's copy of a history text edited by
// hand) is there after a kill right after the store, holding the text as it
// was before the read, hand edits included; the next entry writes the history
// text from the store.
TEST_F(HistoryTextAfterAKill, TheCopyOfTheOlderTextIsKeptWhenKilledRightAfterTheStore)
{
    const std::vector<DrawDigits> held = someDraws(300, 2020001);
    const QString whole = TestEnv::dataDir() + QStringLiteral("/own files/全部.txt");
    const struct {
        const char* command;
        bool onTheText; // the read takes the history text itself
        QString keptAs; // a wildcard in the history folder
    } cases[] = {
        {"whole", false, kEnteringUser + QStringLiteral(" *日前 数字号码 .TXT")},
        {"append", true, HistoryText::filePath(kEnteringUser).section(QLatin1Char('/'), -1) + QStringLiteral(" By ")
                             + kEnteringUser + QStringLiteral(".TXT")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        for (const QString& f : QDir(HistoryText::folder()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(HistoryText::folder() + QLatin1Char('/') + f);
        {
            HistoryStore s;
            loadStore(s);
            ASSERT_TRUE(s.replaceAll(held));
            ASSERT_TRUE(HistoryText::write(s, kEnteringUser));
        }
        // Edited by hand: an older draw corrected, and newer draws added for the append.
        QByteArray edited = TestEnv::readFile(text);
        edited.replace("2020002 ", "2020002 9");
        edited.remove(edited.indexOf("2020002 9") + 15, 1);
        edited += textLinesOf(someDraws(40, 2020301, 9));
        TestEnv::writeFile(text, edited);
        TestEnv::writeFile(whole, textLinesOf(someDraws(5000, 2000001, 7)));

        killedDuring(c.command, c.onTheText ? text : whole);
        Database::removeUnfinishedWrites(Paths::dataRoot());
        const QStringList kept = QDir(HistoryText::folder()).entryList({c.keptAs}, QDir::Files);
        ASSERT_EQ(kept.size(), 1) << QDir(HistoryText::folder()).entryList(QDir::Files).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(TestEnv::readFile(HistoryText::folder() + QLatin1Char('/') + kept[0]), edited);
        EXPECT_EQ(enter(), 1);
        EXPECT_EQ(TestEnv::readFile(text), storedText());
        EXPECT_EQ(TestEnv::readFile(HistoryText::folder() + QLatin1Char('/') + kept[0]), edited);
    }
}
