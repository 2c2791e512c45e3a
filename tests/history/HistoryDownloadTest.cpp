/*
 * Tests the two ways of downloading a user's history, as a text file and as a whole database,
 * against a server on the loopback interface. A test sets what the server answers for a path,
 * queues the user's answers at the prompter, runs the download with a context whose callbacks
 * report to the fixture, and then compares the status, the messages, the requests and the files on
 * disk. The fixture starts from a main database with one known draw and a store marked as loaded,
 * so both a change and the lack of one can be seen. Through the database tests runs one order of
 * steps: fetch, check, confirm, close the connections, swap, with the old history still there when
 * a step fails.
 */
#include "HistoryFixture.h"

#include <array>
#include <optional>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "../platform/LoopbackServer.h"
#include "SmallDisk.h"
#include "history/HistoryDownload.h"
#include "history/HistoryText.h"
#include "platform/Download.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"

namespace {

using Row = std::array<int, 8>; // fig0 (period), fig1..fig7
const QString kUser = QStringLiteral("新用户1");
// The settings are kept under this name, which is the user name with a prefix; the tests read and
// write the stored choice through it.
const QString kApp = QStringLiteral("OV新用户1");

// A main database file of the program's layout with these `fig` rows, as bytes.
QByteArray historyDbBytes(const std::vector<Row>& rows, const QStringList& extra = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.mdb"));
    QStringList statements = Templates::historySchema();
    int idx = 0;
    for (const Row& r : rows) {
        QStringList vals{QString::number(++idx)};
        for (int v : r)
            vals << QString::number(v);
        statements << QStringLiteral("INSERT INTO fig (idx, fig0, fig1, fig2, fig3, fig4, fig5, fig6, fig7) VALUES (%1)")
                          .arg(vals.join(QLatin1Char(',')));
    }
    statements << extra;
    // Not a fatal check, since those cannot be used in a function that returns a value.
    EXPECT_TRUE(Database::create(path, statements));
    return TestEnv::readFile(path);
}

// A `Ylqs` row whose every count is `value` (an SQL literal).
QString ylqsRow(const QString& value)
{
    QStringList cols{QStringLiteral("qihao")}, vals{QStringLiteral("2004001")};
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d) {
            cols << QStringLiteral("ylqs%1").arg(10 * p + d);
            vals << value;
        }
    return QStringLiteral("INSERT INTO Ylqs (%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), vals.join(QLatin1Char(',')));
}

// Rows of a table the loader never reads, so that the file has pages no first
// look touches.
QStringList padding()
{
    QStringList out{QStringLiteral("CREATE TABLE notes (t TEXT)")};
    for (int i = 0; i < 400; ++i)
        out << QStringLiteral("INSERT INTO notes VALUES ('%1')").arg(QString(200, QLatin1Char('a' + i % 26)));
    return out;
}

// The database with one page in its middle overwritten.
QByteArray withDamagedMiddlePage(QByteArray bytes)
{
    // An SQLite file holds its page size in bytes 16 and 17, high byte first: 0x10 0x00 is 4096.
    // The casts to uchar keep a byte above 127 from turning negative.
    const int page = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    // Dividing by the page size first and multiplying at the end puts the offset on a page
    // boundary. With 4096-byte pages and 30 of them, page 15 is overwritten from byte 61440; the
    // header and the length of the file stay as they were.
    const qsizetype at = (bytes.size() / page / 2) * page;
    bytes.replace(at, page, QByteArray(page, '\xff'));
    return bytes;
}

// Reads the nine columns that the main and the candidate database have in common, in stored order
// and not by period, so two results are equal only if the rows were also copied in the same order.
std::vector<std::array<int, 9>> shortCopy(QSqlDatabase db)
{
    std::vector<std::array<int, 9>> out;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT idx, fig0, fig1, fig2, fig3, fig4, fig5, fig6, fig7 FROM fig ORDER BY rowid"));
    while (q.next()) {
        std::array<int, 9> r{};
        for (int i = 0; i < 9; ++i)
            r[size_t(i)] = q.value(i).toInt();
        out.push_back(r);
    }
    return out;
}

} // namespace

// Holds the server, the store and the counters that the context callbacks write to. The contexts
// capture `this`, so they must not outlive the test. The defaults suit a run that succeeds; a test
// changes `choice`, the timeouts or a callback before it starts the download.
class HistoryDownloadTest : public HistoryFixture {
protected:
    void SetUp() override
    {
        HistoryFixture::SetUp();
        ASSERT_TRUE(server.listening());
        // Download addresses are built on this base, so requests go to the local server from here
        // on.
        ASSERT_TRUE(Download::setBaseUrl(server.baseUrl()));
        // The user's present history: one draw, so that a swap shows.
        QSqlQuery q(hist());
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO fig (idx, fig0, fig1, fig2, fig3, fig4, fig5, fig6, fig7) "
                                          "VALUES (1, 1999001, 9, 9, 9, 9, 9, 9, 9)")));
        // Closed before the bytes are read, so that oldMain is the finished file, and opened again
        // because the tests start with the user's databases open.
        Database::close(QStringLiteral("hist"));
        oldMain = TestEnv::readFile(histPath);
        ASSERT_EQ(Database::open(histPath, QStringLiteral("hist")), Database::OpenStatus::Ok);
        // Both marks start as true, so that a download which clears them can be told from one that
        // leaves them alone.
        store.setLoaded(true);
        store.setAnalysisValid(true);
    }

    // The callbacks count their calls and record what they were given. Tests use closeCalls to
    // tell a refusal before the swap, where it stays 0, from a failure during it.
    HistoryDownload::DatabaseContext dbContext()
    {
        HistoryDownload::DatabaseContext c;
        c.choose = [this] {
            ++chooseCalls;
            return choice;
        };
        c.userName = kUser;
        c.userFolder = userDir;
        c.mainDbPath = histPath;
        c.candidateDbPath = candPath;
        c.settingsApp = kApp;
        c.store = &store;
        c.closeDatabases = [this] {
            ++closeCalls;
            // As the program does: the store lets go of its handles first.
            store.setHistoryDatabase(QSqlDatabase());
            store.setCandidateDatabase(QSqlDatabase());
            Database::close(QStringLiteral("hist"));
            Database::close(QStringLiteral("cand"));
        };
        c.setBusy = [this](bool b) { busy.push_back(b); };
        c.options.timeoutMs = 3000;
        return c;
    }
    // The text download has no databases to close and no stored choice to look up, so the chooser,
    // the store and the time limit are enough.
    HistoryDownload::TextContext textContext()
    {
        HistoryDownload::TextContext c;
        c.choose = [this] {
            ++chooseCalls;
            return choice;
        };
        c.store = &store;
        c.options.timeoutMs = 3000;
        return c;
    }
    // Keeps just the messages under the title of the history update, in the order shown. Refusals
    // do not appear here, which is why the tests look for them in prompter.messages().
    QStringList questions() const
    {
        QStringList out;
        for (const auto& c : prompter.callsOf(QStringLiteral("message")))
            if (c.title == QStringLiteral("历史更新"))
                out << c.text;
        return out;
    }
    bool failureShown() const { return prompter.messages().contains(HistoryDownload::failureMessage()); }
    // Three things together show that no swap was begun: the file has the same bytes, no kept copy
    // was made beside it, and the connections were never asked to close.
    void expectMainUntouched()
    {
        EXPECT_EQ(TestEnv::readFile(histPath), oldMain);
        EXPECT_FALSE(QFile::exists(HistoryDownload::backupPath(histPath)));
        EXPECT_EQ(closeCalls, 0);
    }

    LoopbackServer server;
    HistoryStore store;
    HistoryDownload::Choice choice{HistoryDownload::historyFileNames().at(0), 0};
    int chooseCalls = 0;
    int closeCalls = 0;
    std::vector<bool> busy;
    QByteArray oldMain;
};

TEST(HistoryDownloadList, NamesPathsAndPositions)
{
    // The position of a name in this list is part of the second download address, so moving or
    // inserting a name would point existing positions at other files. The count, both ends and
    // some positions are therefore pinned.
    const QStringList& names = HistoryDownload::historyFileNames();
    ASSERT_EQ(names.size(), 38);
    EXPECT_EQ(names.first(), QStringLiteral("安徽风采数字5"));
    EXPECT_EQ(names.last(), QStringLiteral("中国福利彩票3D"));
    EXPECT_EQ(HistoryDownload::listIndex(QStringLiteral("海南体育4+1")), 8);
    EXPECT_EQ(HistoryDownload::listIndex(QStringLiteral("中国福利彩票3D")), 37);
    // A name must match exactly. A trailing space, another letter case or a path in front gives
    // -1, so text from outside the list cannot become part of a file name.
    for (const char* bad : {"", "../新用户1", "安徽风采数字5 ", "中国福利彩票3d"})
        EXPECT_EQ(HistoryDownload::listIndex(QString::fromUtf8(bad)), -1) << bad;
    // The names become file names in the user's folder, so each has to pass the same check as
    // other names.
    for (const QString& n : names)
        EXPECT_TRUE(Paths::isSafeName(n + QStringLiteral(".mdb"))) << n.toStdString();

    EXPECT_EQ(HistoryDownload::textPath(QStringLiteral("安徽体育10选3")),
              QStringLiteral("/download/lshm/TXT/安徽体育10选3历史开奖号码.Txt"));
    EXPECT_EQ(HistoryDownload::databasePath(QStringLiteral("海南体育4+1")), QStringLiteral("/download/lshm/海南体育4+1.mdb"));
    EXPECT_EQ(HistoryDownload::secondDatabasePath(0), QStringLiteral("/download/lshm/Sz0.mdb"));
    EXPECT_EQ(HistoryDownload::secondDatabasePath(37), QStringLiteral("/download/lshm/Sz37.mdb"));
}

TEST_F(HistoryDownloadTest, TextFileIsDownloadedAndReadIntoTheHistory)
{
    const QString base = HistoryDownload::historyFileNames().at(8); // "海南体育4+1"
    choice = {base, 8};
    const QString target = HistoryText::folder() + QLatin1Char('/') + base + QStringLiteral(".Txt");
    TestEnv::writeFile(target, "old file\r\n"); // an earlier download gives way
    server.serve(HistoryDownload::textPath(base), "2004001 1234567\r\n2004002 7654321\r\n2004003 1112223\r\n");

    // No answers are queued, so the prompter's default ones carry the run through both questions
    // to the reading.
    const HistoryDownload::TextResult r = HistoryDownload::downloadHistoryText(textContext());
    ASSERT_EQ(r.status, HistoryDownload::TextResult::ReadRequested);
    EXPECT_EQ(server.requests(), QStringList{HistoryDownload::textPath(base)});
    EXPECT_EQ(r.file, target);
    EXPECT_EQ(TestEnv::readFile(target), QByteArray("2004001 1234567\r\n2004002 7654321\r\n2004003 1112223\r\n"));
    // The body goes to a .tmp file first; none may be left once the file has its final name.
    EXPECT_FALSE(QFile::exists(HistoryText::folder() + QLatin1Char('/') + base + QStringLiteral(".tmp")));
    // The download does not read the new file into the store. It just clears the loaded mark, so
    // that the history is read again.
    EXPECT_FALSE(store.isLoaded());
    ASSERT_EQ(questions().size(), 2);
    EXPECT_TRUE(questions().at(1).startsWith(QStringLiteral("您已经成功下载所需要的历史号码文本文件")));

    // The caller then runs the replacing reader on the downloaded file.
    HistoryStore reader;
    // A store of its own, loaded from the main database, so the fixture's store keeps the state
    // the download left it in.
    loadStore(reader);
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueFile(r.file);
    const HistoryText::ReadResult read = HistoryText::readReplacing(reader, kUser);
    ASSERT_EQ(read.status, HistoryText::ReadResult::Read);
    ASSERT_EQ(reader.drawCount(), 3);
    EXPECT_EQ(reader.period(3), 2004003);
    // The second draw is 7654321, so its first position holds 7. Draws and positions both count
    // from 1.
    EXPECT_EQ(reader.digit(2, 1), 7);
}

TEST_F(HistoryDownloadTest, TextFileKeptWhenReadingIsDeclinedAndOldFileKeptOnFailure)
{
    const QString base = HistoryDownload::historyFileNames().at(1);
    choice = {base, 1};
    const QString target = HistoryText::folder() + QLatin1Char('/') + base + QStringLiteral(".Txt");
    server.serve(HistoryDownload::textPath(base), "2004001 123\r\n");
    // The first answer starts the download, the second declines reading the file at once. Saved is
    // therefore still a success, and the loaded mark is cleared all the same.
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueAnswer(Prompter::Answer::Cancel);
    HistoryDownload::TextResult r = HistoryDownload::downloadHistoryText(textContext());
    EXPECT_EQ(r.status, HistoryDownload::TextResult::Saved);
    EXPECT_EQ(TestEnv::readFile(target), QByteArray("2004001 123\r\n"));
    EXPECT_FALSE(store.isLoaded());

    // The service fails now: the earlier file stays as it was.
    server.set(HistoryDownload::textPath(base), {503, "busy"});
    // Forgets the messages of the first run, so that failureShown() can be true only because of
    // the second.
    prompter.clear();
    r = HistoryDownload::downloadHistoryText(textContext());
    EXPECT_EQ(r.status, HistoryDownload::TextResult::Failed);
    EXPECT_TRUE(failureShown());
    EXPECT_EQ(TestEnv::readFile(target), QByteArray("2004001 123\r\n"));
}

// A body that is no history text, sent with success, never takes the place of
// the earlier file: an error page, an empty body and a body cut off inside a
// line are refused and told as a refused download, and the earlier file, the
// held history and its "to be read again" mark stay as they were. A file whose
// last line has no line end but is whole is taken, and so is the history of a
// game of fewer positions (the reader tells about those once it is read).
TEST_F(HistoryDownloadTest, ABodyThatIsNoHistoryTextIsRefusedAndTheEarlierFileKept)
{
    const QString base = HistoryDownload::historyFileNames().at(4);
    choice = {base, 4};
    const QString target = HistoryText::folder() + QLatin1Char('/') + base + QStringLiteral(".Txt");
    const QByteArray earlier = "2004001 12345\r\n2004002 54321\r\n2004003 11122\r\n";
    struct Case {
        const char* what;
        LoopbackServer::Answer answer;
        const char* reason; // nullptr: the body is taken
    };
    // The cut bodies are sent without an announced length, so nothing but their content can give
    // them away. After two lines of five digits, a last line "2004003 111" is too short and the
    // file counts as incomplete, while "2004004 67890" has all its digits and passes without a
    // line end. With "2004001 1" there is no complete line before it, so no history is recognised
    // at all.
    const Case cases[] = {
        {"an error page", {200, "<html><body>Service Unavailable</body></html>"}, "没有可以识别的历史号码"},
        {"an error page of lines", {200, "Error 503\r\nplease try again later\r\n"}, "没有可以识别的历史号码"},
        {"an empty body", {200, ""}, "没有可以识别的历史号码"},
        {"blank lines", {200, "\r\n  \r\n\r\n"}, "没有可以识别的历史号码"},
        {"a body cut inside the digits", {200, "2004001 12345\r\n2004002 54321\r\n2004003 111", false, false},
         "文件不完整"},
        {"a body cut inside the period", {200, "2004001 12345\r\n2004002 54321\r\n20040", false, false},
         "文件不完整"},
        {"a body cut in its first line", {200, "2004001 1", false, false}, "没有可以识别的历史号码"},
        {"a last line without its line end", {200, "2004001 12345\r\n2004004 67890"}, nullptr},
        {"a three-digit game", {200, "2004001 123\r\n2004002 456\r\n"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // File and loaded mark are set afresh for each case, because a case whose body is taken
        // changes both.
        TestEnv::writeFile(target, earlier);
        server.set(HistoryDownload::textPath(base), c.answer);
        store.setLoaded(true);
        prompter.clear();
        prompter.queueAnswer(Prompter::Answer::Ok);
        prompter.queueAnswer(Prompter::Answer::Cancel); // a file taken is read later
        const HistoryDownload::TextResult r = HistoryDownload::downloadHistoryText(textContext());
        if (!c.reason) {
            EXPECT_EQ(r.status, HistoryDownload::TextResult::Saved);
            EXPECT_EQ(TestEnv::readFile(target), c.answer.body);
            EXPECT_FALSE(store.isLoaded());
            continue;
        }
        EXPECT_EQ(r.status, HistoryDownload::TextResult::Failed);
        EXPECT_EQ(TestEnv::readFile(target), earlier);
        EXPECT_TRUE(store.isLoaded());
        // The transfer itself succeeded, so the general failure message would tell the user the
        // wrong cause.
        EXPECT_FALSE(failureShown());
        ASSERT_FALSE(prompter.messages().isEmpty());
        EXPECT_EQ(prompter.messages().last(),
                  QStringLiteral("下载的历史号码文本文件未能通过检查（%1），没有保存，原来的历史号码文本文件没有改变。")
                      .arg(QString::fromUtf8(c.reason)));
        for (const QString& q : questions())
            EXPECT_FALSE(q.startsWith(QStringLiteral("您已经成功下载"))) << q.toStdString();
        // The earlier file must be the only one in the folder: a refused body leaves no temporary
        // file behind.
        EXPECT_EQ(QDir(HistoryText::folder()).entryList(QDir::Files), QStringList{QFileInfo(target).fileName()});
    }
}

// A downloaded text file marks the held history to be read again by the next
// chart window. A change of the rules made before that, with the file read or
// not, still restates the held and the stored statistics at once: a fresh load
// under the new rules finds the same values and nothing to put right.
TEST_F(HistoryDownloadTest, ARulesChangeAfterATextDownloadRestatesTheStatistics)
{
    // Takes a picture of the whole stored table, statistics included, so that a value rewritten in
    // any column shows as a difference.
    const auto table = [this] {
        std::vector<QVariantList> rows;
        QSqlQuery q(hist());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM fig ORDER BY rowid")));
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows.push_back(row);
        }
        return rows;
    };
    const QString base = HistoryDownload::historyFileNames().at(8); // "海南体育4+1"
    choice = {base, 8};
    // Each line has five digits: four from 1000 + (i * 37) % 9000 and a last one from 0 to 4,
    // which fits a special number with a maximum of 4. For i = 29 that is 2073 and 4, so the line
    // reads "2004030 20734".
    QByteArray text;
    for (int i = 0; i < 30; ++i)
        text += QByteArray::number(2004001 + i) + ' ' + QByteArray::number(1000 + i * 37 % 9000) + QByteArray::number(i % 5)
            + "\r\n";
    server.serve(HistoryDownload::textPath(base), text);
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read ? "the downloaded file read" : "reading declined");
        // The rules have to be in place before the store is loaded, as the statistics of the 20
        // draws are computed under them.
        rules.positionCount = 5;
        rules.specialExists = true;
        rules.specialMax = 4;
        HistoryStore s;
        loadStore(s);
        ASSERT_TRUE(s.replaceAll(someDraws(20, 2003001)));
        HistoryDownload::TextContext c = textContext();
        c.store = &s;
        prompter.clear();
        prompter.queueAnswer(Prompter::Answer::Ok);
        prompter.queueAnswer(read ? Prompter::Answer::Ok : Prompter::Answer::Cancel);
        const HistoryDownload::TextResult r = HistoryDownload::downloadHistoryText(c);
        ASSERT_EQ(r.status, read ? HistoryDownload::TextResult::ReadRequested : HistoryDownload::TextResult::Saved);
        if (read) {
            prompter.queueAnswer(Prompter::Answer::Ok);
            prompter.queueFile(r.file);
            ASSERT_EQ(HistoryText::readReplacing(s, kUser).status, HistoryText::ReadResult::Read);
        }
        EXPECT_FALSE(s.isLoaded());

        // The store starts with a maximum of 4, so 9 has to come first: each step is then a real
        // change. A last digit of 2, for example, is big under 4 and small under 9. With 4 first
        // nothing would differ and the comparison of the tables would fail.
        for (const int specialMax : {9, 4}) {
            SCOPED_TRACE(specialMax);
            const std::vector<QVariantList> before = table();
            rules.specialMax = specialMax;
            s.setRules(rules);
            const std::vector<QVariantList> after = table();
            EXPECT_TRUE(after != before) << "the stored statistics kept the old split";
            // A load corrects stored statistics that do not fit the rules. If the table is the
            // same after this load as before it, setRules had already stored them completely.
            expectAgreement(s); // memory against a fresh load
            EXPECT_TRUE(table() == after) << "the load found stored values to put right";
        }
    }
}

TEST_F(HistoryDownloadTest, DatabaseIsCheckedSwappedInAndTheOldOneKept)
{
    const QString base = HistoryDownload::historyFileNames().at(37);
    choice = {base, 37};
    // Periods out of order: the first and last rows in stored order are shown.
    const std::vector<Row> rows = {{2004003, 1, 2, 3, 4, 5, 6, 7}, {2004001, 0, 0, 0, 0, 0, 0, 0}, {2004002, 9, 8, 7, 6, 5, 4, 3}};
    server.serve(HistoryDownload::databasePath(base), historyDbBytes(rows));

    const HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(dbContext());
    ASSERT_EQ(r.status, HistoryDownload::DatabaseResult::Replaced);
    EXPECT_TRUE(r.needsReinitialise());
    EXPECT_EQ(chooseCalls, 1);
    EXPECT_EQ(closeCalls, 1);
    EXPECT_EQ(server.requests(), QStringList{HistoryDownload::databasePath(base)});
    // The choice is remembered as a name and a position, since the first address is made from the
    // name and the second from the position.
    EXPECT_EQ(SettingsStore::get(kApp, QStringLiteral("Initial"), QStringLiteral("SelectHst")), base);
    EXPECT_EQ(SettingsStore::get(kApp, QStringLiteral("Initial"), QStringLiteral("Selectint")), QStringLiteral("37"));
    ASSERT_EQ(questions().size(), 2);
    EXPECT_EQ(questions().at(1), QStringLiteral("您下载的是：中国福利彩票3D 2004003 至 2004002期，是否确认为当前历史号码？"));
    EXPECT_FALSE(store.isLoaded());
    // The analysis belongs to the replaced draws, so its mark has to be cleared together with the
    // loaded mark.
    EXPECT_FALSE(store.analysisValid());
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_TRUE(prompter.messages().filter(HistoryDownload::failureMessage()).isEmpty());

    // The old main database is kept; the new one holds the downloaded draws.
    EXPECT_EQ(TestEnv::readFile(r.backupFile), oldMain);
    EXPECT_EQ(r.backupFile, HistoryDownload::backupPath(histPath));
    EXPECT_FALSE(QFile::exists(r.downloadedFile));
    // The download closed both connections and leaves opening them to the caller, which is what
    // needsReinitialise() reports. The test does so here before it reads the files.
    ASSERT_EQ(Database::open(histPath, QStringLiteral("hist")), Database::OpenStatus::Ok);
    ASSERT_EQ(Database::open(candPath, QStringLiteral("cand")), Database::OpenStatus::Ok);
    const auto mainRows = shortCopy(hist());
    ASSERT_EQ(mainRows.size(), 3u);
    EXPECT_EQ(mainRows[0][1], 2004003);
    // The short copy holds exactly the downloaded rows, in their order.
    EXPECT_EQ(shortCopy(cand()), mainRows);

    // The new database loads as the user's history.
    HistoryStore reloaded;
    ASSERT_TRUE(reloaded.load(hist(), rules));
    EXPECT_EQ(reloaded.drawCount(), 3);
}

TEST_F(HistoryDownloadTest, SecondPathServesWhenTheFirstFailsAndTheStoredChoiceIsUsed)
{
    // A stored choice whose stored position differs from its list position: the
    // second path uses the stored position, the question and file use the name.
    const QString base = HistoryDownload::historyFileNames().at(3);
    SettingsStore::save(kApp, QStringLiteral("Initial"), QStringLiteral("SelectHst"), base);
    SettingsStore::save(kApp, QStringLiteral("Initial"), QStringLiteral("Selectint"), QStringLiteral("7"));
    // Nothing is served at the first path, so the request there fails and the second path is
    // tried.
    server.serve(HistoryDownload::secondDatabasePath(7), historyDbBytes({{2005010, 1, 1, 1, 1, 1, 1, 1}}));

    const HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(dbContext());
    ASSERT_EQ(r.status, HistoryDownload::DatabaseResult::Replaced);
    // With a usable stored choice the list is not shown. A question naming the file to be updated
    // takes its place, so three questions are asked here where the run with the list has two.
    EXPECT_EQ(chooseCalls, 0);
    EXPECT_EQ(server.requests(),
              QStringList({HistoryDownload::databasePath(base), HistoryDownload::secondDatabasePath(7)}));
    EXPECT_EQ(r.downloadedFile, userDir + QLatin1Char('/') + base + QStringLiteral(".mdb"));
    ASSERT_EQ(questions().size(), 3);
    EXPECT_EQ(questions().at(1), QStringLiteral("您将更新的历史号码文件：北京体育数字7"));
    // One row: first and last are the same period.
    EXPECT_EQ(questions().at(2), QStringLiteral("您下载的是：北京体育数字7 2005010 至 2005010期，是否确认为当前历史号码？"));
}

TEST_F(HistoryDownloadTest, FileThatIsNotAUsableDatabaseIsRefused)
{
    const QString base = HistoryDownload::historyFileNames().at(5);
    choice = {base, 5};
    // Both addresses answer, each with an unusable file: the first is no database at all, the
    // second has the right tables but not a single draw. A failed check at the first address
    // therefore still leads to the second.
    server.serve(HistoryDownload::databasePath(base), "<html>busy</html>");
    server.serve(HistoryDownload::secondDatabasePath(5), historyDbBytes({}));

    const HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(dbContext());
    EXPECT_EQ(r.status, HistoryDownload::DatabaseResult::Failed);
    EXPECT_EQ(server.requests().size(), 2);
    // The person learns why the file was refused, not of a network failure, and
    // the refused file is not left in the user's folder.
    EXPECT_FALSE(failureShown());
    ASSERT_FALSE(prompter.messages().isEmpty());
    const QString told = prompter.messages().last();
    EXPECT_TRUE(told.startsWith(QStringLiteral("下载的历史号码数据库未能通过检查（"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("已将其删除"))) << told.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(userDir).filePath(base + QStringLiteral(".mdb"))));
    // An empty path tells the caller that there is no file to look for, in line with the deletion.
    EXPECT_TRUE(r.downloadedFile.isEmpty());
    EXPECT_EQ(questions().size(), 1); // no confirmation
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_TRUE(store.isLoaded());
    expectMainUntouched();
}

// A whole, valid download that this computer has no room for, neither to save
// it nor to keep the replaced database: told as a full disk, not as a network
// failure; nothing of it is left in the user's folder and the history stays as
// it was. Once there is room the same download goes through.
TEST_F(HistoryDownloadTest, ADownloadThatCannotBeStoredIsToldAsAFullDisk)
{
    // 4 << 20 is 4 MiB. Where such a disk cannot be mounted the test still runs, and the hook
    // below plays the full disk instead.
    SmallDisk disk(TestEnv::dataDir() + QStringLiteral("/small"), 4 << 20);
    const QString folder = disk.path() + QStringLiteral("/") + kUser;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString main = folder + QStringLiteral("/") + kUser + QStringLiteral(".mdb");
    const QString base = HistoryDownload::historyFileNames().at(2);
    choice = {base, 2};
    std::vector<Row> rows;
    for (int i = 1; i <= 300; ++i)
        rows.push_back({2004000 + i, i % 10, 1, 2, 3, 4, 5, 6});
    // Padded so that the file spans many pages and half of it is a clear shortage of room.
    const QByteArray download = historyDbBytes(rows, padding());
    // The person's history, of a size whose kept copy needs more room than a half of it.
    const QByteArray before = historyDbBytes({{1999001, 9, 9, 9, 9, 9, 9, 9}}, padding());
    const qint64 mainSize = before.size();
    // The second case leaves room for half a copy of this file. At 64 KiB or more the missing half
    // is at least 32 KiB, so the small inexactness of filling a disk cannot turn the result
    // around.
    ASSERT_GE(mainSize, 64 * 1024);
    server.serve(HistoryDownload::databasePath(base), download);
    server.serve(HistoryDownload::secondDatabasePath(2), download);
    // The main database on the small disk is not open in this test, so closing is only counted.
    // There is no candidate file either, which leaves the download and the kept copy as what needs
    // room.
    const auto context = [&] {
        HistoryDownload::DatabaseContext c = dbContext();
        c.userFolder = folder;
        c.mainDbPath = main;
        c.candidateDbPath.clear();
        c.closeDatabases = [this] { ++closeCalls; };
        return c;
    };
    // Leaves about `free` bytes: on the small disk, or through the hook counting
    // what the download commands write.
    const auto leave = [&](qint64 free) {
        if (disk.mounted()) {
            disk.fillLeaving(free);
            return;
        }
        // Shared, because the hook is stored as a copy and the counter must live on after this
        // function returns. Each call starts a new count. The hook reports a failure from the
        // write that takes the sum above `free`.
        auto written = std::make_shared<qint64>(0);
        HistoryDownload::setWriteFailureHook([written, free](const QString&, qint64 bytes) {
            *written += bytes;
            return *written > free;
        });
    };
    // Undoes both ways of running out of room. The hook stays set until it is replaced, so leaving
    // it in place would make later downloads fail as well.
    const auto makeRoom = [&] {
        disk.empty();
        HistoryDownload::setWriteFailureHook({});
    };

    // With half the size of the download free, saving already fails. With the whole download plus
    // half of the main file free, the download is saved and checked, and the copy of the old
    // database is what no longer fits. One request is expected in both, because the second address
    // would not bring more room.
    const struct {
        const char* name;
        qint64 free;
        const char* step;
        HistoryDownload::DatabaseResult::Status status;
        int requests;
    } cases[] = {
        {"no room for the download", download.size() / 2, "保存", HistoryDownload::DatabaseResult::Failed, 1},
        {"no room for the kept copy", download.size() + mainSize / 2, "换入",
         HistoryDownload::DatabaseResult::ReplaceFailed, 1},
    };
    // Qt's translations change the system's words for a full disk, not the cause.
    for (size_t run = 0; run < 2 * std::size(cases); ++run) {
        const auto& c = cases[run % std::size(cases)];
        const bool chinese = run >= std::size(cases);
        SCOPED_TRACE(std::string(c.name) + (chinese ? ", under Qt's Chinese texts" : ""));
        // Declared inside the loop, so the translation object is destroyed at the end of its run.
        std::optional<TestEnv::ChineseQtTexts> texts;
        if (chinese) {
            ASSERT_TRUE(texts.emplace().installed());
        }
        TestEnv::writeFile(main, before);
        // A kept copy left by an earlier run would take up room and hide whether this run cleaned
        // up after itself.
        QFile::remove(HistoryDownload::backupPath(main));
        leave(c.free);
        prompter.clear();
        // The server's list of requests grows over the runs, so the count before the download is
        // subtracted later.
        const qsizetype asked = server.requests().size();
        const HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(context());
        // Room is made before the checks, so that a failed one cannot leave the disk full or the
        // hook set.
        makeRoom();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(server.requests().size() - asked, c.requests);
        EXPECT_FALSE(failureShown());
        ASSERT_FALSE(prompter.messages().isEmpty());
        EXPECT_EQ(prompter.messages().last(),
                  QStringLiteral("下载的历史号码数据库无法%1（磁盘已满），下载的文件已删除，原来的历史号码没有改变。")
                      .arg(QString::fromUtf8(c.step)))
            << prompter.messages().last().toStdString();
        EXPECT_TRUE(r.downloadedFile.isEmpty());
        // Hidden files are listed too, so a temporary file with a leading dot would also be
        // noticed.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{kUser + QStringLiteral(".mdb")});
        EXPECT_EQ(TestEnv::readFile(main), before);
        EXPECT_EQ(busy.back(), false);
    }

    // With room again the same download replaces the history.
    prompter.clear();
    const HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(context());
    EXPECT_EQ(r.status, HistoryDownload::DatabaseResult::Replaced);
    // The main file is the download byte for byte, and the kept copy is the old history byte for
    // byte.
    EXPECT_EQ(TestEnv::readFile(main), download);
    EXPECT_EQ(TestEnv::readFile(HistoryDownload::backupPath(main)), before);
}

// The same for the text download: a file that cannot be saved is told with its
// cause and the earlier file stays.
TEST_F(HistoryDownloadTest, ATextDownloadThatCannotBeSavedSaysWhy)
{
    const QString base = HistoryDownload::historyFileNames().at(1);
    choice = {base, 1};
    const QString target = HistoryText::folder() + QLatin1Char('/') + base + QStringLiteral(".Txt");
    TestEnv::writeFile(target, "2004001 123\r\n");
    server.serve(HistoryDownload::textPath(base), "2004001 123\r\n2004002 456\r\n");
    // Fails each write, whatever the file and the size; the command takes this for a full disk.
    // The hook is removed right after the call, before anything is checked.
    HistoryDownload::setWriteFailureHook([](const QString&, qint64) { return true; });
    const HistoryDownload::TextResult r = HistoryDownload::downloadHistoryText(textContext());
    HistoryDownload::setWriteFailureHook({});
    EXPECT_EQ(r.status, HistoryDownload::TextResult::Failed);
    EXPECT_FALSE(failureShown());
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("下载的历史号码文本文件无法保存（磁盘已满），下载的文件已删除，原来的历史号码没有改变。"));
    EXPECT_EQ(TestEnv::readFile(target), QByteArray("2004001 123\r\n"));
    // Nothing new was saved, so there is no reason to have the history read again.
    EXPECT_TRUE(store.isLoaded());
}

TEST_F(HistoryDownloadTest, ChecksOfADownloadedDatabase)
{
    QTemporaryDir dir;
    const std::vector<Row> one = {{2004001, 1, 2, 3, 4, 5, 6, 7}};
    // Each refused file departs from the good one in a single respect. The period 5000000000 is
    // above 2147483647, the largest signed 32-bit number. The trigger would delete a draw as soon
    // as it is added, which reading the present rows does not show. The padded file without damage
    // proves that the damaged page, and not the padding, causes the refusal.
    const struct {
        const char* name;
        QByteArray bytes;
        bool ok;
    } cases[] = {
        {"good", historyDbBytes(one), true},
        {"text", QByteArray("2004001 1234567\r\n"), false},
        {"empty file", QByteArray(), false},
        {"empty fig", historyDbBytes({}), false},
        {"no Ylqs", historyDbBytes(one, {QStringLiteral("DROP TABLE Ylqs")}), false},
        {"no Gailv", historyDbBytes(one, {QStringLiteral("DROP TABLE Gailv")}), false},
        {"period not a number", historyDbBytes(one, {QStringLiteral("UPDATE fig SET fig0 = 'abc'")}), false},
        {"empty period", historyDbBytes(one, {QStringLiteral("UPDATE fig SET fig0 = NULL")}), false},
        {"fig lacks a statistic", historyDbBytes(one, {QStringLiteral("ALTER TABLE fig DROP COLUMN Sumnum")}), false},
        // Files that passed a first look and then locked the user out or lost draws.
        {"omission count not a number", historyDbBytes(one, {ylqsRow(QStringLiteral("'x'"))}), false},
        {"period beyond 32 bits", historyDbBytes(one, {QStringLiteral("UPDATE fig SET fig0 = 5000000000")}), false},
        {"digit above 9", historyDbBytes(one, {QStringLiteral("UPDATE fig SET fig3 = 12")}), false},
        {"trigger that drops new draws",
         historyDbBytes(one, {QStringLiteral("CREATE TRIGGER vanish AFTER INSERT ON fig BEGIN "
                                             "DELETE FROM fig WHERE rowid = new.rowid; END")}),
         false},
        {"damaged middle page", withDamagedMiddlePage(historyDbBytes(one, padding())), false},
        {"good with padding", historyDbBytes(one, padding()), true},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".mdb"));
        TestEnv::writeFile(path, c.bytes);
        int first = 0, last = 0;
        QString why;
        EXPECT_EQ(HistoryDownload::checkHistoryDatabase(path, &first, &last, &why), c.ok) << c.name;
        if (c.ok) {
            // The database has one draw, so it is both the first and the last in stored order.
            EXPECT_EQ(first, 2004001);
            EXPECT_EQ(last, 2004001);
        } else {
            // A refusal has to come with a reason, since the message to the user quotes it.
            EXPECT_FALSE(why.isEmpty()) << c.name;
        }
    }
}

TEST_F(HistoryDownloadTest, ServerThatDoesNotAnswerTimesOut)
{
    const QString base = HistoryDownload::historyFileNames().at(0);
    // The third field makes the server take the request and never answer, so the time limit alone
    // can end the wait.
    server.set(HistoryDownload::databasePath(base), {200, {}, true});
    server.set(HistoryDownload::secondDatabasePath(0), {200, {}, true});
    auto ctx = dbContext();
    ctx.options.timeoutMs = 300;
    QElapsedTimer t;
    t.start();
    const HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(ctx);
    // Two addresses at 300 ms each come to about 600 ms; the wide bound allows for a slow computer
    // and still catches a wait without a limit.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(r.status, HistoryDownload::DatabaseResult::Failed);
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(failureShown());
    expectMainUntouched();
}

TEST_F(HistoryDownloadTest, DatabaseThatFailsInItsPlaceIsTakenBackAndTheOldOneRestored)
{
    const QString base = HistoryDownload::historyFileNames().at(1);
    choice = {base, 1};
    server.serve(HistoryDownload::databasePath(base), historyDbBytes({{2004001, 1, 2, 3, 4, 5, 6, 7}}));
    auto ctx = dbContext();
    const QString saved = userDir + QLatin1Char('/') + base + QStringLiteral(".mdb");
    // A copy of the fixture's callback, taken before the member is replaced; the new callback
    // calls it first, so the connections really are closed.
    const auto close = ctx.closeDatabases;
    // This callback runs after the file has been checked and confirmed and before it is moved into
    // place. Overwriting it here gives the swap a file that passed the check and yet cannot be
    // used, which only another look after the swap can find.
    ctx.closeDatabases = [&] {
        close();
        // The disk gives back something else between the check and the swap.
        TestEnv::writeFile(saved, QByteArray(8192, 'z'));
    };
    const HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(ctx);
    EXPECT_EQ(r.status, HistoryDownload::DatabaseResult::ReplaceFailed);
    // The old file is back, but the connections to it were closed, so they have to be opened again
    // just as after a successful swap.
    EXPECT_TRUE(r.needsReinitialise());
    EXPECT_EQ(TestEnv::readFile(histPath), oldMain);
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("已恢复原来的历史号码数据库")))
        << prompter.messages().last().toStdString();
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

TEST_F(HistoryDownloadTest, StalledTransferEndsSoonAndACancelledOneTriesNothingMore)
{
    const QString base = HistoryDownload::historyFileNames().at(0);
    choice = {base, 0};
    // Headers and a first part, then nothing.
    server.set(HistoryDownload::databasePath(base), {200, QByteArray(100000, 'x'), false, true, 1000});
    server.set(HistoryDownload::secondDatabasePath(0), {200, QByteArray(100000, 'x'), false, true, 1000});
    auto ctx = dbContext();
    // With a whole minute for the transfer, an end within five seconds can come only from the
    // stall limit: 300 ms at each of the two addresses.
    ctx.options.timeoutMs = 60000;
    ctx.options.stallTimeoutMs = 300;
    QElapsedTimer t;
    t.start();
    HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(ctx);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(r.status, HistoryDownload::DatabaseResult::Failed);
    EXPECT_TRUE(failureShown());
    EXPECT_EQ(server.requests().size(), 2);

    // Cancelled from the progress window: no failure message, no second address.
    prompter.clear();
    // Raised well above the time allowed below, so that the stall limit cannot be what ends this
    // transfer.
    ctx.options.stallTimeoutMs = 20000;
    qint64 seen = -1;
    // Returning false cancels. The first call that reports received bytes does so, and `seen`
    // keeps the total taken from the announced length. A negative `received` marks the end of the
    // transfer, where there is nothing left to cancel.
    ctx.options.progress = [&](qint64 received, qint64 total) {
        if (received < 0)
            return true; // the transfer is over
        seen = total;
        return received == 0;
    };
    t.restart();
    r = HistoryDownload::downloadHistoryDatabase(ctx);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(r.status, HistoryDownload::DatabaseResult::Cancelled);
    EXPECT_EQ(seen, 100000);
    EXPECT_FALSE(failureShown());
    EXPECT_EQ(prompter.messages().last(), HistoryDownload::cancelledMessage());
    // Two requests from the stalled run and one from this one: a cancelled transfer does not go on
    // to the second address.
    EXPECT_EQ(server.requests().size(), 3);
    expectMainUntouched();
}

// A file beyond the size limit, announced by its length or found while it
// arrives: refused at once, told as a refused file ("文件过大"), not as a
// network failure, and never fetched a second time from the other address.
TEST_F(HistoryDownloadTest, AFileOverTheSizeLimitIsRefusedOnceAndToldAsSuch)
{
    const QString base = HistoryDownload::historyFileNames().at(9);
    choice = {base, 9};
    const qint64 limit = 64 * 1024;
    for (const bool announced : {false, true}) {
        SCOPED_TRACE(announced ? "length announced" : "no length sent");
        // Five times the limit, 327680 bytes against 65536. With the length announced the size is
        // known from the headers; without it the limit has to be noticed while counting what
        // arrives.
        const LoopbackServer::Answer big{200, QByteArray(5 * limit, 'x'), false, announced};
        server.set(HistoryDownload::databasePath(base), big);
        server.set(HistoryDownload::secondDatabasePath(9), big);
        server.set(HistoryDownload::textPath(base), big);
        // Requests from the earlier round stay in the list, so only those from this index on are
        // looked at.
        const int before = int(server.requests().size());
        prompter.clear();

        auto db = dbContext();
        db.options.maxBytes = limit;
        const HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(db);
        EXPECT_EQ(r.status, HistoryDownload::DatabaseResult::Failed);
        // Asked for at the first address only. (Qt's network layer may send an
        // aborted request again on its own, a moment later; nothing reads that.)
        const QStringList asked = server.requests().mid(before);
        EXPECT_TRUE(asked.contains(HistoryDownload::databasePath(base))) << asked.join(' ').toStdString();
        EXPECT_FALSE(asked.contains(HistoryDownload::secondDatabasePath(9))) << asked.join(' ').toStdString();
        EXPECT_FALSE(failureShown());
        ASSERT_FALSE(prompter.messages().isEmpty());
        EXPECT_EQ(prompter.messages().last(),
                  QStringLiteral("下载的历史号码数据库未能通过检查（文件过大，超过64KB），原来的历史号码没有改变。"));
        EXPECT_FALSE(QFileInfo::exists(QDir(userDir).filePath(base + QStringLiteral(".mdb"))));
        for (const QString& q : questions()) // no confirmation
            EXPECT_FALSE(q.startsWith(QStringLiteral("您下载的是"))) << q.toStdString();
        expectMainUntouched();

        prompter.clear();
        // The same limit holds for the text download, which must not leave a file in its folder
        // either.
        auto text = textContext();
        text.options.maxBytes = limit;
        EXPECT_EQ(HistoryDownload::downloadHistoryText(text).status, HistoryDownload::TextResult::Failed);
        EXPECT_FALSE(failureShown());
        ASSERT_FALSE(prompter.messages().isEmpty());
        EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("文件过大")))
            << prompter.messages().last().toStdString();
        EXPECT_FALSE(QFile::exists(HistoryText::folder() + QLatin1Char('/') + base + QStringLiteral(".Txt")));
        EXPECT_TRUE(store.isLoaded());
    }
    // The limit of the program itself.
    EXPECT_EQ(Download::Options{}.maxBytes, 256LL * 1024 * 1024);
    EXPECT_EQ(HistoryDownload::tooLargeReason(Download::Options{}.maxBytes), QStringLiteral("文件过大，超过256MB"));
}

TEST_F(HistoryDownloadTest, DeclinedConfirmationLeavesTheDownloadBesideTheUntouchedDatabase)
{
    const QString base = HistoryDownload::historyFileNames().at(2);
    choice = {base, 2};
    server.serve(HistoryDownload::databasePath(base), historyDbBytes({{2004001, 1, 2, 3, 4, 5, 6, 7}}));
    prompter.queueAnswer(Prompter::Answer::Ok);
    // Declines the confirmation, which comes after the file was saved and checked. The valid file
    // therefore stays in the user's folder, unlike one that was refused.
    prompter.queueAnswer(Prompter::Answer::Cancel);
    const HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(dbContext());
    EXPECT_EQ(r.status, HistoryDownload::DatabaseResult::Declined);
    EXPECT_FALSE(r.needsReinitialise());
    EXPECT_TRUE(QFile::exists(userDir + QLatin1Char('/') + base + QStringLiteral(".mdb")));
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_TRUE(store.isLoaded());
    expectMainUntouched();
}

// A main database another program holds is refused before the person's own
// connections close: they stay open, nothing needs opening again (which the
// other program's hold would refuse), and the download is not kept.
TEST_F(HistoryDownloadTest, AMainDatabaseAnotherProgramHoldsIsRefusedWithTheDatabasesOpen)
{
    const QString base = HistoryDownload::historyFileNames().at(2);
    choice = {base, 2};
    server.serve(HistoryDownload::databasePath(base), historyDbBytes({{2004001, 1, 2, 3, 4, 5, 6, 7}}));
    // A second connection to the same file plays the other program; SQLite locks apply between
    // connections, even within one process.
    ASSERT_EQ(Database::open(histPath, QStringLiteral("other program")), Database::OpenStatus::Ok);
    QSqlQuery hold(Database::get(QStringLiteral("other program")));
    // An exclusive transaction keeps other connections from writing, and a swap at this moment
    // would pull the file away under its holder.
    ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    const HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(dbContext());
    // The lock is given back and the query finished before the connection closes, so the checks
    // below and the end of the test find the file free.
    hold.exec(QStringLiteral("ROLLBACK"));
    hold.finish();
    Database::close(QStringLiteral("other program"));
    EXPECT_EQ(r.status, HistoryDownload::DatabaseResult::ReplaceFailed);
    // The fixture's connections were never closed, so there is nothing for the caller to open
    // again.
    EXPECT_FALSE(r.needsReinitialise());
    EXPECT_TRUE(prompter.messages().contains(
        QStringLiteral("下载的历史号码数据库无法换入（文件被其他程序占用），下载的文件已删除，原来的历史号码没有改变。")))
        << prompter.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QFile::exists(userDir + QLatin1Char('/') + base + QStringLiteral(".mdb")));
    EXPECT_TRUE(hist().isOpen());
    EXPECT_TRUE(store.isLoaded());
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    expectMainUntouched();
}

TEST_F(HistoryDownloadTest, DownloadNamedLikeTheUserNeverLandsOnTheMainDatabase)
{
    const QString base = HistoryDownload::historyFileNames().at(0);
    choice = {base, 0};
    auto ctx = dbContext();
    ctx.userName = base;
    // The main database now has exactly the path under which this download would normally be
    // saved, the base name with .mdb in the user's folder.
    ctx.mainDbPath = userDir + QLatin1Char('/') + base + QStringLiteral(".mdb");
    ASSERT_TRUE(QFile::copy(histPath, ctx.mainDbPath));
    const QByteArray before = TestEnv::readFile(ctx.mainDbPath);
    server.serve(HistoryDownload::databasePath(base), historyDbBytes({{2004001, 1, 2, 3, 4, 5, 6, 7}}));
    prompter.queueAnswer(Prompter::Answer::Ok);
    prompter.queueAnswer(Prompter::Answer::Cancel); // decline: the main database must be as it was
    const HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(ctx);
    EXPECT_EQ(r.status, HistoryDownload::DatabaseResult::Declined);
    // The download has to be stored under another name. Comparing the paths and the bytes shows
    // that it neither took the place of the main file nor wrote into it.
    EXPECT_NE(r.downloadedFile, ctx.mainDbPath);
    EXPECT_EQ(TestEnv::readFile(ctx.mainDbPath), before);
}

TEST_F(HistoryDownloadTest, StoredNameOutsideTheListIsNeverUsed)
{
    // A stored name is used only if it is in the list. This one climbs out of the folder, so the
    // list is shown as if nothing were stored, and its valid position 3 is ignored along with it.
    SettingsStore::save(kApp, QStringLiteral("Initial"), QStringLiteral("SelectHst"), QStringLiteral("../../新用户1"));
    SettingsStore::save(kApp, QStringLiteral("Initial"), QStringLiteral("Selectint"), QStringLiteral("3"));
    const QString base = HistoryDownload::historyFileNames().at(4);
    choice = {base, 4};
    const HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(dbContext());
    EXPECT_EQ(chooseCalls, 1);
    for (const QString& q : questions())
        EXPECT_FALSE(q.contains(QStringLiteral("新用户1"))) << q.toStdString();
    // The stored text must not reach an address either, so no requested path may contain the two
    // dots.
    for (const QString& p : server.requests())
        EXPECT_FALSE(p.contains(QStringLiteral(".."))) << p.toStdString();
    EXPECT_EQ(server.requests().value(0), HistoryDownload::databasePath(base));
    EXPECT_EQ(r.status, HistoryDownload::DatabaseResult::Failed); // the service has nothing for it
    // A download that failed leaves the settings as they were: the list's answer
    // is remembered only with a history it brought in.
    EXPECT_EQ(SettingsStore::get(kApp, QStringLiteral("Initial"), QStringLiteral("SelectHst")), QStringLiteral("../../新用户1"));
    EXPECT_EQ(SettingsStore::get(kApp, QStringLiteral("Initial"), QStringLiteral("Selectint")), QStringLiteral("3"));

    // A list closed without any choice in the run gives no name: nothing is fetched or stored.
    SettingsStore::save(kApp, QStringLiteral("Initial"), QStringLiteral("SelectHst"), QString());
    choice = {};
    const int requestsBefore = int(server.requests().size());
    EXPECT_EQ(HistoryDownload::downloadHistoryDatabase(dbContext()).status, HistoryDownload::DatabaseResult::Cancelled);
    EXPECT_EQ(HistoryDownload::downloadHistoryText(textContext()).status, HistoryDownload::TextResult::Cancelled);
    EXPECT_EQ(server.requests().size(), requestsBefore);
    EXPECT_TRUE(SettingsStore::get(kApp, QStringLiteral("Initial"), QStringLiteral("SelectHst")).isEmpty());
}

TEST_F(HistoryDownloadTest, CancelAtTheFirstQuestionChangesNothing)
{
    // One Cancel for each download. The first question comes before the list, the network and the
    // busy mark, so none of them may show a trace of the run.
    prompter.queueAnswer(Prompter::Answer::Cancel);
    EXPECT_EQ(HistoryDownload::downloadHistoryDatabase(dbContext()).status, HistoryDownload::DatabaseResult::Cancelled);
    prompter.queueAnswer(Prompter::Answer::Cancel);
    EXPECT_EQ(HistoryDownload::downloadHistoryText(textContext()).status, HistoryDownload::TextResult::Cancelled);
    EXPECT_EQ(chooseCalls, 0);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(busy.empty());
    // The default "none" tells an entry that was never written from one written without content.
    EXPECT_TRUE(SettingsStore::get(kApp, QStringLiteral("Initial"), QStringLiteral("SelectHst"), QStringLiteral("none"))
                == QStringLiteral("none"));
    expectMainUntouched();
}

// Tried as a new user would: nothing set up, then the network out of reach.
TEST_F(HistoryDownloadTest, NewUserWithoutAddressOrNetworkIsToldAndNothingChanges)
{
    ASSERT_TRUE(Download::setBaseUrl(QString()));
    EXPECT_EQ(HistoryDownload::downloadHistoryDatabase(dbContext()).status, HistoryDownload::DatabaseResult::NoAddress);
    EXPECT_EQ(HistoryDownload::downloadHistoryText(textContext()).status, HistoryDownload::TextResult::NoAddress);
    ASSERT_EQ(prompter.messages().size(), 2);
    for (const QString& m : prompter.messages()) {
        // The message has to name the setting and its section, so that the user can find what to
        // fill in. The address is looked for before any question is asked.
        EXPECT_TRUE(m.contains(QStringLiteral("BaseUrl"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("[Download]"))) << m.toStdString();
    }
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_EQ(chooseCalls, 0);

    prompter.clear();
    // A port on this computer where nothing listens: the connection is refused, so the failure
    // does not depend on a real network.
    ASSERT_TRUE(Download::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
    const QString base = HistoryDownload::historyFileNames().at(6);
    choice = {base, 6};
    EXPECT_EQ(HistoryDownload::downloadHistoryText(textContext()).status, HistoryDownload::TextResult::Failed);
    EXPECT_TRUE(failureShown());
    EXPECT_FALSE(QFile::exists(HistoryText::folder() + QLatin1Char('/') + base + QStringLiteral(".Txt")));
    EXPECT_FALSE(QFile::exists(HistoryText::folder() + QLatin1Char('/') + base + QStringLiteral(".tmp")));
    // A failed text download must not clear the loaded mark, as the history on disk is still the
    // one in the store.
    EXPECT_TRUE(store.isLoaded());

    prompter.clear();
    EXPECT_EQ(HistoryDownload::downloadHistoryDatabase(dbContext()).status, HistoryDownload::DatabaseResult::Failed);
    EXPECT_TRUE(failureShown());
    expectMainUntouched();
}
