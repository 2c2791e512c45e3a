/*
 * Drives the main window through its public entry points, with the user's database and settings
 * files as its input and scripted answers in place of dialogs. The fixture creates one user in
 * fresh folders; a test then alters that user's files or settings, builds a Frmmain on the shared
 * AppState and calls start(), which opens the databases and loads the history. What the user would
 * be told is read back from the scripted prompter, and what happened on disk from file hashes,
 * file lists and SQL. Preparation has to come before start(), since that is when files are
 * checked, remade or refused. Tests of commands beyond the window itself also attach a MainWiring
 * to it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "AppTestUtil.h"
#include "SmallDisk.h"
#include "app/AppState.h"
#include "app/EntryRules.h"
#include "app/Frmmain.h"
#include "app/Frmpre.h"
#include "app/GameRulesReader.h"
#include "app/MainWiring.h"
#include "app/PasswordHash.h"
#include "app/UserFiles.h"
#include "app/UserRegistry.h"
#include "history/HistoryText.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "platform/WindowPlacement.h"
#include "filter/FilterWindow.h"
#include "picking/PickModel.h"
#include "history/HistoryStore.h"

namespace {
// The name holds Chinese characters and square brackets, and it becomes part of a folder name, of
// the main database's file name and of the settings. Path handling that treats such characters
// specially would fail across the tests here.
const QString kUser = QStringLiteral("王先生[3D]");
// The general failure text, compared whole where no specific cause is expected. Its advice to
// delete the user is what other tests look for, by the phrase 删除该用户名, to prove that a recoverable
// problem is not answered with it.
const QString kFatal = QStringLiteral("数据库读写错误,程序即将退出!请您删除该用户名,然后新建用户进入.");

// Builds one Ylqs row for 2024002 with 70 value columns, ylqs10 to ylqs79, named by 10 * position
// + digit. The value is the column number plus base, so with base 100 position 3, digit 4 is
// column ylqs34 holding 134. As no two values are equal, a swap of position and digit shows in a
// comparison.
QString ylqsInsert(int base)
{
    // Columns and values are two lists filled in step; a column added to one needs its value added
    // to the other at the same place.
    QStringList cols{QStringLiteral("qihao")}, vals{QStringLiteral("2024002")};
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d) {
            cols << QStringLiteral("ylqs%1").arg(10 * p + d);
            vals << QString::number(base + 10 * p + d);
        }
    return QStringLiteral("INSERT INTO Ylqs (%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), vals.join(QLatin1Char(',')));
}

// Each test gets its own prompter, registry and state. The window is left for the test to build,
// so that files and settings can be changed between SetUp and start().
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders are renewed before the registry loads, so the list it reads and the user it
        // creates belong to this test alone.
        TestEnv::useFreshFolders();
        reg.load();
        ASSERT_EQ(reg.create(kUser, QString()), UserRegistry::Status::Done);
        state.UserName = kUser;
        // The created user takes the second slot, behind 新用户1. The rename test relies on the same
        // number when it reads Username2 from the settings.
        state.userIndex = 2;
    }
    QString file(const QString& name) const { return UserFiles::folder(kUser) + QLatin1Char('/') + name; }
    QString mainDb() const { return UserFiles::mainDb(kUser); }
    // Two draws stored without their statistics, which the first load restates
    // and stores: the database then stands as the program leaves it.
    void addTwoDraws()
    {
        // The two draws are written straight into fig, past the program's own entry checks. The
        // Ylqs row belongs to the second draw, 2024002.
        ASSERT_TRUE(AppTest::exec(mainDb(), {
            QStringLiteral("INSERT INTO fig (idx, fig0, fig1, fig2, fig3) VALUES (1, 2024001, 1, 2, 3)"),
            QStringLiteral("INSERT INTO fig (idx, fig0, fig1, fig2, fig3) VALUES (2, 2024002, 4, 5, 6)"),
            ylqsInsert(100)}));
        const QString connection = QStringLiteral("first load");
        ASSERT_EQ(Database::open(mainDb(), connection), Database::OpenStatus::Ok);
        {
            // The store lives in a block of its own so that it is gone before the connection is
            // closed; Qt complains when a connection is removed while something still uses it.
            HistoryStore first;
            // The statistics are stored under the rules in the settings at this moment. A test
            // that saves Rulebit before calling addTwoDraws gets draws that match its rules; one
            // that saves it afterwards gets draws that start() must restate.
            EXPECT_TRUE(first.load(Database::get(connection), readGameRules(kUser)));
        }
        Database::close(connection);
    }
    // The window must have a label of this name, since the result of the search is used at once.
    QString label(Frmmain& m, const QString& name) { return m.findChild<QLabel*>(name)->text(); }
    QStringList headers(Frmmain& m)
    {
        QStringList out;
        QTableWidget* g = m.historyGrid();
        for (int c = 0; c < g->columnCount(); ++c)
            out << g->horizontalHeaderItem(c)->text();
        return out;
    }
    // Row and column count from 0, so the second draw is row 1. Column 0 is the ordinal, column 1
    // the period and the digits start at column 2.
    QString cell(Frmmain& m, int r, int c) { return m.historyGrid()->item(r, c)->text(); }

    ScriptedPrompter sp;
    UserRegistry reg{1000};
    AppState state;
};
}

TEST_F(MainWindowTest, AnEmptyHistoryLoadsWithTheHistoryCommandsDisabled)
{
    // The state is handed over by reference and filled by start(), which is why the tests can read
    // the history, the rules and the database path from it afterwards.
    Frmmain m(state, &reg);
    ASSERT_TRUE(m.start());
    EXPECT_TRUE(sp.calls().empty());
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Skelmi.Orvane数字彩票助理"));
    // With no draw to count on from, the label asks for period 1.
    EXPECT_EQ(label(m, QStringLiteral("Label12(1)")), QStringLiteral("在右边输入1 期历史号码:"));
    for (const char* n : {"CmdHtyals", "CmdDellst"})
        EXPECT_FALSE(m.button(QString::fromLatin1(n))->isEnabled()) << n;
    for (const char* n : {"mnuSy", "mnuDelast"})
        EXPECT_FALSE(m.action(QString::fromLatin1(n))->isEnabled()) << n;
    // With no stored statistics each of the 70 omission counts starts at 1, not 0. The digit is
    // the first argument and the position the second.
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d)
            ASSERT_EQ(state.history.omission(d, p), 1) << p << d;
    EXPECT_EQ(m.historyGrid()->rowCount(), 0);
    // Two leading columns and seven positions: a new user has the seven-position game.
    EXPECT_EQ(headers(m), (QStringList{QStringLiteral("序数"), QStringLiteral("期号"), QStringLiteral("1位"),
                                       QStringLiteral("2位"), QStringLiteral("3位"), QStringLiteral("4位"),
                                       QStringLiteral("5位"), QStringLiteral("6位"), QStringLiteral("7位")}));
    EXPECT_EQ(state.HistoryDbPath, mainDb());
    EXPECT_NE(m.findChild<QWidget*>(QStringLiteral("pickPanelArea")), nullptr);
}

TEST_F(MainWindowTest, AThreePositionGameShowsItsDrawsAndTheLastOmissionRow)
{
    // Saved ahead of the draws, so that these are stored under the three-position rules that
    // start() will read.
    SettingsStore::save(UserFiles::settingsApp(kUser), QStringLiteral("Base"), QStringLiteral("Rulebit"), QStringLiteral("3"));
    addTwoDraws();
    Frmmain m(state, &reg);
    ASSERT_TRUE(m.start());
    EXPECT_EQ(headers(m), (QStringList{QStringLiteral("序数"), QStringLiteral("期号"), QStringLiteral("1位"),
                                       QStringLiteral("2位"), QStringLiteral("3位")}));
    ASSERT_EQ(m.historyGrid()->rowCount(), 2);
    EXPECT_EQ((QStringList{cell(m, 1, 0), cell(m, 1, 1), cell(m, 1, 2), cell(m, 1, 3), cell(m, 1, 4)}),
              (QStringList{QStringLiteral("2"), QStringLiteral("2024002"), QStringLiteral("4"), QStringLiteral("5"),
                           QStringLiteral("6")}));
    // The next period is the last one plus one: 2024002 gives 2024003.
    EXPECT_EQ(label(m, QStringLiteral("Label12(1)")), QStringLiteral("在右边输入2024003 期历史号码:"));
    for (const char* n : {"CmdHtyals", "CmdDellst"})
        EXPECT_TRUE(m.button(QString::fromLatin1(n))->isEnabled()) << n;
    EXPECT_TRUE(m.action(QStringLiteral("mnuDelast"))->isEnabled());
    // All seven positions come from the last row, whatever the game's size.
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d)
            ASSERT_EQ(state.history.omission(d, p), 100 + 10 * p + d) << p << d;
    // Of the two draws, 1 2 3 and 4 5 6, one has a 4 at position 1.
    EXPECT_EQ(state.history.frequency(1, 4), 1);
    // The window is not shown here, so isVisible() would be false for any child. isVisibleTo()
    // asks whether the box would appear along with the window, and a three-position game has no
    // fourth box.
    EXPECT_FALSE(m.findChild<QWidget*>(QStringLiteral("MaskEdBox1(4)"))->isVisibleTo(&m));
}

// Restating every stored draw under other rules takes about a second for the
// largest histories: the busy pointer shows while it runs, as the user enters
// with rules the history was not stored under and as the rules menu changes them.
TEST_F(MainWindowTest, TheBusyPointerShowsWhileTheStoredDrawsAreRestated)
{
    addTwoDraws(); // stored under the seven positions of a new user
    // Changed after the draws were stored, so that the rules at entry differ from those the
    // statistics were made under and start() has to restate them.
    SettingsStore::save(UserFiles::settingsApp(kUser), QStringLiteral("Base"), QStringLiteral("Rulebit"), QStringLiteral("5"));
    std::vector<bool> busy;
    // The hook adds one entry per call, true if the wait cursor was set at that moment. The length
    // of the vector thus tells how often the draws were restated and its values whether the
    // pointer was busy.
    HistoryStore::setRestatedHook([&] {
        const QCursor* c = QApplication::overrideCursor();
        busy.push_back(c && c->shape() == Qt::WaitCursor);
    });
    {
        Frmmain m(state, &reg);
        MainWiring wiring(m, state);
        ASSERT_TRUE(m.start());
        // Exactly one restatement, with the pointer busy. An empty vector would mean that the
        // five-position setting went unnoticed.
        EXPECT_EQ(busy, std::vector<bool>{true}) << "entering";
        // The override cursor is a stack in Qt, so a null result shows that whatever was pushed
        // has been popped again.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Going from five positions to three makes the stored statistics outdated once more, which
        // adds the second entry.
        m.action(QStringLiteral("mnubit3"))->trigger();
        EXPECT_EQ(busy, (std::vector<bool>{true, true})) << "a rules change";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // The hook is set on the class, not on one store, and refers to the local vector. It is
    // cleared before that vector ends, or a later test's load would write to a dead object.
    HistoryStore::setRestatedHook({});
}

TEST_F(MainWindowTest, AMissingFolderIsRebuiltWithoutAMessage)
{
    // The user stays in the registry while the whole folder goes, so start() has to make both the
    // folder and the three databases.
    ASSERT_TRUE(QDir(UserFiles::folder(kUser)).removeRecursively());
    Frmmain m(state, &reg);
    ASSERT_TRUE(m.start());
    EXPECT_TRUE(sp.messages().isEmpty());
    for (const QString& f : {kUser + QStringLiteral(".mdb"), QStringLiteral("filnum.mdb"), QStringLiteral("numsave.mdb")})
        EXPECT_TRUE(QFileInfo::exists(file(f))) << f.toStdString();
    // Gailv exists as a table of the main database; no file of that name is expected beside the
    // others.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Gailv.mdb"))));
    EXPECT_EQ(state.history.drawCount(), 0);
}

TEST_F(MainWindowTest, OnlyTheMissingDatabaseIsCopiedAgain)
{
    addTwoDraws();
    // The row makes filnum.mdb differ from a new copy, so that replacing it needlessly would
    // change its hash.
    ASSERT_TRUE(AppTest::exec(file(QStringLiteral("filnum.mdb")), {QStringLiteral("INSERT INTO Xhmb VALUES (1, 2, 3)")}));
    const QStringList all{kUser + QStringLiteral(".mdb"), QStringLiteral("filnum.mdb"), QStringLiteral("numsave.mdb")};
    // Each pass removes one of the three files and checks that it alone is made again while the
    // other two keep their bytes.
    for (const QString& missing : all) {
        SCOPED_TRACE(missing.toStdString());
        ASSERT_TRUE(QFile::remove(file(missing)));
        QHash<QString, QByteArray> kept;
        for (const QString& f : all)
            if (f != missing)
                kept[f] = AppTest::fileHash(file(f));
        // A new state for each pass, so that the draw count comes from this load and not from the
        // one before.
        AppState st;
        st.UserName = kUser;
        {
            // The window ends with this block, before the hashes are taken, so that its databases
            // are released when the files are compared.
            Frmmain m(st, &reg);
            ASSERT_TRUE(m.start());
            EXPECT_TRUE(sp.messages().isEmpty());
            // all[0] is the main database. Lost, it comes back without draws; when one of the
            // others was lost, both draws are still there.
            EXPECT_EQ(st.history.drawCount(), missing == all[0] ? 0 : 2);
        }
        EXPECT_TRUE(QFileInfo::exists(file(missing)));
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            EXPECT_EQ(AppTest::fileHash(file(it.key())), it.value()) << it.key().toStdString();
        // The pass that lost the main database leaves it empty. The draws are put back because the
        // two passes after it expect to find 2.
        if (missing == all[0])
            addTwoDraws();
    }
}

TEST_F(MainWindowTest, DatabasesThatCannotBeUsedEndTheProgramAndTouchNoFile)
{
    // One kind of damage: spoil applies it to a newly created user, and says selects between a
    // specific message and the general one.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* says; // what the message names; nullptr: the general database failure
        bool failsBeforeSavedPicks = true; // else numsave.mdb is opened first and stays
    };
    const QString ylqsText = QStringLiteral("INSERT INTO Ylqs (qihao, ylqs10) VALUES (1, 'x')");
    // Both values go into the SQL text as they stand, so the caller decides on the type:
    // 5000000000 is stored as a number, while '2024x' in its own quotes is stored as text.
    const auto figRow = [&](const char* period, const char* digit) {
        AppTest::exec(mainDb(), {QStringLiteral("INSERT INTO fig (idx, fig0, fig1, fig2, fig3) VALUES (1, %1, %2, 2, 3)")
                                     .arg(QString::fromLatin1(period), QString::fromLatin1(digit))});
    };
    const Case cases[] = {
        {"no Ylqs", [&] { AppTest::exec(mainDb(), {QStringLiteral("DROP TABLE Ylqs")}); }, "Ylqs"},
        {"no Gailv", [&] { AppTest::exec(mainDb(), {QStringLiteral("DROP TABLE Gailv")}); }, "Gailv"},
        {"Ylqs value not a number", [&] { AppTest::exec(mainDb(), {ylqsInsert(0), ylqsText}); }, "Ylqs"},
        // Values a draw cannot hold are told, never cut to fit.
        {"period beyond 32 bits", [&] { figRow("5000000000", "1"); }, "5000000000", false},
        {"period not a number", [&] { figRow("'2024x'", "1"); }, "2024x", false},
        {"digit above 9", [&] { figRow("2024001", "12"); }, "12", false},
        {"negative digit", [&] { figRow("2024001", "-1"); }, "-1", false},
        {"main database is not one", [&] { TestEnv::writeFile(mainDb(), QByteArray(4096, 'z')); }, nullptr},
        {"no SAVE table", [&] { AppTest::exec(file(QStringLiteral("numsave.mdb")), {QStringLiteral("DROP TABLE SAVE")}); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from new folders and a new registry, so no damage carries over from the
        // case before.
        TestEnv::useFreshFolders();
        UserRegistry r(1000);
        r.load();
        ASSERT_EQ(r.create(kUser, QString()), UserRegistry::Status::Done);
        c.spoil();
        // The file serves as a tripwire: had start() gone on to make absent files, numsave.mdb
        // would reappear and the file list below would differ. It stays in place where it is the
        // damaged file itself, and where start() opens it before it reads the bad draw.
        if (c.failsBeforeSavedPicks && QString::fromLatin1(c.what) != QLatin1String("no SAVE table"))
            QFile::remove(file(QStringLiteral("numsave.mdb"))); // would be copied on a recovery
        // List and hash are taken after the damage and before start(), so that they show only what
        // start() itself changes.
        const QStringList files = AppTest::dataFiles();
        const QByteArray mainHash = AppTest::fileHash(mainDb());
        sp.clear();
        AppState st;
        st.UserName = kUser;
        Frmmain m(st, &r);
        // The spy has to exist before start(), since the signal is sent during that call.
        QSignalSpy ended(&m, &Frmmain::programEnd);
        EXPECT_FALSE(m.start());
        EXPECT_EQ(ended.count(), 1);
        // One message only; a failure reported at two levels would give two. ASSERT is used
        // because the lines below index into the list.
        ASSERT_EQ(sp.messages().size(), 1);
        if (c.says) {
            // What is wrong, in which file; not the advice to delete the user.
            EXPECT_TRUE(sp.messages()[0].contains(QString::fromLatin1(c.says))) << sp.messages()[0].toStdString();
            EXPECT_TRUE(sp.messages()[0].contains(mainDb()));
            EXPECT_FALSE(sp.messages()[0].contains(QStringLiteral("删除该用户名")));
        } else {
            EXPECT_EQ(sp.messages()[0], kFatal);
        }
        EXPECT_EQ(sp.calls()[0].title, QStringLiteral("数据库错误"));
        EXPECT_EQ(AppTest::dataFiles(), files);
        EXPECT_EQ(AppTest::fileHash(mainDb()), mainHash);
        // A failed start also has to drop the connection name, not merely close the file:
        // isValid() is false once no connection of that name is registered.
        EXPECT_FALSE(Database::get(AppState::historyConnection()).isValid());
    }
}

// A damaged candidate database costs no history: entering sets it aside under a
// dated name, starts a new one from the template, says so and goes on.
TEST_F(MainWindowTest, ADamagedCandidateDatabaseIsSetAsideAndMadeAgainOnEntering)
{
    addTwoDraws();
    // These bytes have no SQLite header, so the file cannot be read as a database at all.
    const QByteArray damaged(4096, 'x');
    TestEnv::writeFile(file(QStringLiteral("filnum.mdb")), damaged);
    // Taken before entering, to prove further down that repairing the candidate database leaves
    // the main one untouched.
    const QByteArray mainHash = AppTest::fileHash(mainDb());
    Frmmain m(state, &reg);
    MainWiring wiring(m, state);
    QSignalSpy ended(&m, &Frmmain::programEnd);
    ASSERT_TRUE(m.start());
    EXPECT_EQ(ended.count(), 0);

    const QStringList aside = QDir(UserFiles::folder(kUser)).entryList({QStringLiteral("filnum-损坏-*.mdb")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << AppTest::dataFiles().join(' ').toStdString();
    // The entry filter above accepts anything between the dash and the extension. The expression
    // pins the form down: eight digits, a dash, six digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^filnum-损坏-\\d{8}-\\d{6}\\.mdb$")).match(aside[0]).hasMatch())
        << aside[0].toStdString();
    // The damaged bytes are kept unchanged under the new name.
    EXPECT_EQ(TestEnv::readFile(file(aside[0])), damaged);
    ASSERT_EQ(sp.messages().size(), 1);
    // The message gives the full path of the file set aside, so the user can find it.
    EXPECT_EQ(sp.messages()[0], QStringLiteral("候选号码数据库已损坏，已另存为%1，并新建了候选号码数据库。").arg(file(aside[0])));
    EXPECT_FALSE(sp.messages()[0].contains(QStringLiteral("删除该用户名")));

    // The history is as it was, and the new candidate database works.
    EXPECT_EQ(AppTest::fileHash(mainDb()), mainHash);
    EXPECT_EQ(state.history.drawCount(), 2);
    EXPECT_TRUE(Database::get(AppState::candidateConnection()).isOpen());
    sp.clear();
    EXPECT_NE(wiring.filterWindow(QStringLiteral("GAganMb")), nullptr);
    // Index 0 of DrawDigits is left at 0 and position 1 is index 1, so this is the draw 7 8 9.
    ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, 7, 8, 9, 0, 0, 0, 0}));
    EXPECT_TRUE(sp.messages().isEmpty()) << sp.messages().join('|').toStdString();
}

// A full disk is no damaged file: entering says so, sets nothing aside and gives
// no advice to delete the user; once there is room the user enters as before.
TEST_F(MainWindowTest, AFullDiskAtEntryIsToldAsSuchAndChangesNothing)
{
    addTwoDraws();
    // Once used, the candidate database keeps a write-ahead log, whose index
    // needs room on the disk even for reading.
    ASSERT_TRUE(AppTest::exec(file(QStringLiteral("filnum.mdb")), {QStringLiteral("PRAGMA journal_mode=WAL")}));
    const QString folder = UserFiles::folder(kUser);
    // The small filesystem is mounted over the user's folder and hides what is in it. The files
    // are therefore copied out first and copied into the mounted folder afterwards.
    QTemporaryDir kept;
    ASSERT_TRUE(kept.isValid());
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString& name : names)
        ASSERT_TRUE(QFile::copy(file(name), kept.filePath(name)));
    // 4 << 20 is 4194304 bytes, or 4 MiB.
    SmallDisk disk(folder, 4 << 20);
    // Mounting needs rights an ordinary test run may not have; the test is then skipped, not
    // failed.
    if (!disk.mounted())
        GTEST_SKIP() << "needs a small filesystem of its own (the superuser mounts one)";
    for (const QString& name : names)
        ASSERT_TRUE(QFile::copy(kept.filePath(name), file(name)));
    // Hashes of the files as they lie on the small disk, compared again after each failed entry.
    QMap<QString, QByteArray> hashes;
    for (const QString& name : names)
        hashes[name] = AppTest::fileHash(file(name));

    // Nothing, 8192 and 16384 bytes left. SQLite extends its write-ahead index in steps of 32 KiB,
    // so opening the candidate database fails in all three cases, though some room is left in two
    // of them.
    for (const qint64 free : {0, 8 * 1024, 16 * 1024}) {
        SCOPED_TRACE(free);
        // A fatal failure inside a helper only returns from that helper. The macro ends this test
        // as well, so nothing is concluded from a disk that was not full.
        ASSERT_NO_FATAL_FAILURE(disk.fillLeaving(free));
        sp.clear();
        AppState st;
        st.UserName = kUser;
        Frmmain m(st, &reg);
        EXPECT_FALSE(m.start());
        ASSERT_EQ(sp.messages().size(), 1);
        const QString said = sp.messages()[0];
        // The message has to name the cause and the file it concerns. The checks after it rule out
        // the two wrong readings: damage, and a user who should be deleted.
        EXPECT_TRUE(said.contains(QStringLiteral("磁盘已满"))) << said.toStdString();
        EXPECT_TRUE(said.contains(file(QStringLiteral("filnum.mdb")))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("删除该用户名"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("损坏"))) << said.toStdString();
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*损坏*")}).isEmpty());
        for (const QString& name : names)
            EXPECT_EQ(AppTest::fileHash(file(name)), hashes[name]) << name.toStdString();
        // Gives the room back before the next pass fills the disk to another level and, after the
        // last pass, for the successful entry below. The user's files stay; their hashes are
        // compared in each pass.
        disk.empty();
    }
    sp.clear();
    AppState st;
    st.UserName = kUser;
    Frmmain m(st, &reg);
    EXPECT_TRUE(m.start());
    EXPECT_TRUE(sp.messages().isEmpty()) << sp.messages().join('|').toStdString();
    // Both draws survived the three failed entries.
    EXPECT_EQ(st.history.drawCount(), 2);
}

// A whole file that cannot be opened is told with its cause, never as damage and
// never with the advice to delete the user; nothing is set aside.
TEST_F(MainWindowTest, AWholeDatabaseThatCannotBeOpenedIsToldWithItsCause)
{
    addTwoDraws();
    const struct {
        const char* what;
        std::function<void()> prepare;
        const char* says;
        QString path;
    } cases[] = {
        {"a folder in place of the candidate database",
         [&] {
             QFile::remove(file(QStringLiteral("filnum.mdb")));
             // The path becomes a folder with something in it, so it can neither be opened as a
             // database nor be removed as an empty folder.
             QDir().mkpath(file(QStringLiteral("filnum.mdb")) + QStringLiteral("/inside"));
         },
         "文件夹", file(QStringLiteral("filnum.mdb"))},
        {"the history held by another program", [] {}, "文件被其他程序占用", mainDb()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing is undone between the cases: the folder in place of filnum.mdb is still there
        // when the history is held. That the only message then names the main database shows that
        // the history is dealt with first.
        c.prepare();
        const QStringList before = AppTest::dataFiles();
        const QByteArray mainHash = AppTest::fileHash(mainDb());
        // The other program: a transaction of its own that keeps every reader out.
        const QString holder = QStringLiteral("holder");
        {
            // The second connection is opened in both cases, but takes a lock only in the one
            // about another program.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
            db.setDatabaseName(mainDb());
            ASSERT_TRUE(db.open());
            // The expected text doubles as the selector of the case that holds the lock.
            if (QLatin1String(c.says) == QLatin1String("文件被其他程序占用")) {
                QSqlQuery q(db);
                // In SQLite's default journal mode an exclusive transaction shuts out readers too,
                // so start() cannot even load the draws.
                ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
                // Writes the values back unchanged, which makes the holder a writer without
                // altering what is stored.
                ASSERT_TRUE(q.exec(QStringLiteral("UPDATE fig SET fig1 = fig1")));
            }
        }
        sp.clear();
        AppState st;
        st.UserName = kUser;
        Frmmain m(st, &reg);
        EXPECT_FALSE(m.start());
        // The false keeps Qt from opening the connection again just to return it. Closing it
        // without a commit rolls the transaction back, so the main database must have its old
        // hash.
        QSqlDatabase::database(holder, false).close();
        // The local handle and query went out of scope above, as Qt requires before a connection
        // is removed.
        QSqlDatabase::removeDatabase(holder);
        ASSERT_EQ(sp.messages().size(), 1);
        const QString said = sp.messages()[0];
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        EXPECT_TRUE(said.contains(c.path)) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("删除该用户名"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("损坏"))) << said.toStdString();
        EXPECT_EQ(AppTest::dataFiles(), before);
        EXPECT_EQ(AppTest::fileHash(mainDb()), mainHash);
    }
}

// A trigger found in the user's folder would make a stored draw vanish while
// every write reports success: entering drops it.
TEST_F(MainWindowTest, TriggersInTheUsersDatabasesAreDroppedOnEntering)
{
    // The trigger deletes the row in the same statement that inserted it, so the insert succeeds
    // and the table stays as it was.
    const QString vanish = QStringLiteral("CREATE TRIGGER vanish AFTER INSERT ON fig BEGIN "
                                          "DELETE FROM fig WHERE rowid = new.rowid; END");
    ASSERT_TRUE(AppTest::exec(mainDb(), {vanish}));
    ASSERT_TRUE(AppTest::exec(file(QStringLiteral("filnum.mdb")), {vanish}));
    Frmmain m(state, &reg);
    ASSERT_TRUE(m.start());
    EXPECT_TRUE(sp.messages().isEmpty());
    for (const QString& c : {AppState::historyConnection(), AppState::candidateConnection()})
        EXPECT_TRUE(Database::triggerNames(Database::get(c)).isEmpty()) << c.toStdString();
    // Value-initialised, so positions 4 to 7 are 0 and only the three of this draw are set.
    DrawDigits d{};
    d[1] = 1;
    d[2] = 2;
    d[3] = 3;
    ASSERT_TRUE(state.history.appendTypedDraw(d));
    // Asks the database itself and not the store's own count, which could say 1 although the row
    // had vanished.
    QSqlQuery q(Database::get(AppState::historyConnection()));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM fig")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

// A folder that cannot be written is no damaged user: the message says what is
// wrong and does not advise deleting the user.
TEST_F(MainWindowTest, AReadOnlyUserFolderIsToldAsSuch)
{
    const QString folder = UserFiles::folder(kUser);
    const struct {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        // A database kept with a write-ahead log cannot be read there at all.
        {"candidate database with a write-ahead log",
         [&] { AppTest::exec(file(QStringLiteral("filnum.mdb")), {QStringLiteral("PRAGMA journal_mode=WAL")}); }},
        {"missing database that cannot be made", [&] { QFile::remove(file(QStringLiteral("numsave.mdb"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // The list is taken once the case is prepared, while the folder can still be written.
        const QStringList before = AppTest::dataFiles();
        // Takes write access away from here until release(). A non-empty problem() means that this
        // did not work, and the checks after it would prove nothing.
        TestEnv::ReadOnlyFolder readOnly(folder);
        ASSERT_TRUE(readOnly.problem().isEmpty()) << readOnly.problem().toStdString();
        sp.clear();
        AppState st;
        st.UserName = kUser;
        Frmmain m(st, &reg);
        EXPECT_FALSE(m.start());
        // Write access returns before the next case, whose preparation deletes a file from the
        // folder.
        readOnly.release();
        EXPECT_EQ(AppTest::dataFiles(), before);
        ASSERT_EQ(sp.messages().size(), 1);
        EXPECT_TRUE(sp.messages()[0].contains(folder)) << sp.messages()[0].toStdString();
        EXPECT_FALSE(sp.messages()[0].contains(QStringLiteral("删除该用户名")));
    }
}

TEST_F(MainWindowTest, AUserFolderThatCannotBeMadeEndsWithAClearMessage)
{
    ASSERT_TRUE(QDir(UserFiles::folder(kUser)).removeRecursively());
    // A plain file now occupies the folder's path, so creating the folder must fail; removing the
    // file to make room would destroy something the program did not make.
    TestEnv::writeFile(UserFiles::folder(kUser), "a file where the folder belongs");
    const QStringList files = AppTest::dataFiles();
    Frmmain m(state, &reg);
    QSignalSpy ended(&m, &Frmmain::programEnd);
    EXPECT_FALSE(m.start());
    EXPECT_EQ(ended.count(), 1);
    ASSERT_EQ(sp.messages().size(), 1);
    EXPECT_TRUE(sp.messages()[0].contains(UserFiles::folder(kUser)));
    EXPECT_EQ(sp.calls()[0].title, QStringLiteral("数据库错误"));
    EXPECT_EQ(AppTest::dataFiles(), files);
    EXPECT_EQ(TestEnv::readFile(UserFiles::folder(kUser)), QByteArray("a file where the folder belongs"));
}

TEST(GameRulesReader, ValuesThatAreNoNumbersOrOutOfRangeReadAsDefaults)
{
    // This test does not use the fixture and so has to renew the folders itself. The user needs no
    // registry entry, as only settings are read.
    TestEnv::useFreshFolders();
    const QString user = QStringLiteral("r");
    const QString app = UserFiles::settingsApp(user);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        // A pointer to a member lets each row name the field it checks, so one loop covers fields
        // that come from different sections and keys.
        int GameRules::*field;
        int expected;
    };
    // Values that are not numbers give the default. The range is handled per field: 40 picks per
    // line is cut to kMaxPicksPerLine, while 0 picks and 12 positions fall back to the defaults 6
    // and 7.
    const Case cases[] = {
        {"setup", "dayin", "x", &GameRules::picksPerLine, 6},
        {"setup", "dayin", "0", &GameRules::picksPerLine, 6},
        {"setup", "dayin", "4", &GameRules::picksPerLine, 4},
        {"setup", "dayin", "40", &GameRules::picksPerLine, GameRules::kMaxPicksPerLine},
        {"Base", "Rulebit", "abc", &GameRules::positionCount, 7},
        {"Base", "Rulebit", "12", &GameRules::positionCount, 7},
        {"Base", "Rulebit", "5", &GameRules::positionCount, 5},
        {"Special", "Rule", "九", &GameRules::specialMax, 9},
        {"Special", "Rule", "3", &GameRules::specialMax, 3},
        {"Base", "Rule", "?", &GameRules::digitBase, 0},
        {"Base", "Rule", "1", &GameRules::digitBase, 1},
        {"Base", "intFst", "zz", &GameRules::firstPositionMax, 9},
        {"Base", "intFst", "6", &GameRules::firstPositionMax, 6},
    };
    for (const Case& c : cases) {
        // The values of earlier rows remain in the settings. That does no harm, as a row looks at
        // its own field only. The value is read as UTF-8 because one of them is a Chinese
        // character.
        SettingsStore::save(app, QString::fromLatin1(c.section), QString::fromLatin1(c.key), QString::fromUtf8(c.value));
        EXPECT_EQ(readGameRules(user).*c.field, c.expected) << c.section << "/" << c.key << "=" << c.value;
    }
    // A word that is neither true nor false reads as false.
    SettingsStore::save(app, QStringLiteral("EspeSL"), QStringLiteral("Exist"), QStringLiteral("maybe"));
    EXPECT_FALSE(readGameRules(user).specialExists);
    SettingsStore::save(app, QStringLiteral("EspeSL"), QStringLiteral("Exist"), QStringLiteral("True"));
    EXPECT_TRUE(readGameRules(user).specialExists);
}

TEST_F(MainWindowTest, SettingsThatAreNoNumbersGiveTheDefaultGame)
{
    const QString app = UserFiles::settingsApp(kUser);
    // Saved before start(), which has to find usable rules although none of these entries can be
    // read as a number.
    for (const char* key : {"Rulebit", "intFst", "Rule"})
        SettingsStore::save(app, QStringLiteral("Base"), QString::fromLatin1(key), QStringLiteral("abc"));
    SettingsStore::save(app, QStringLiteral("setup"), QStringLiteral("dayin"), QStringLiteral("six"));
    Frmmain m(state, &reg);
    ASSERT_TRUE(m.start());
    // Two leading columns and the seven positions of the default game.
    EXPECT_EQ(m.historyGrid()->columnCount(), 9);
    // The menu has to show the rule in force, not the unreadable setting: the first position runs
    // to 9, so the 0~6 entry is unchecked.
    EXPECT_TRUE(m.action(QStringLiteral("mnuF09"))->isChecked());
    EXPECT_FALSE(m.action(QStringLiteral("mnuF06"))->isChecked());
    EXPECT_EQ(state.rules.picksPerLine, 6);
    EXPECT_TRUE(sp.messages().isEmpty());
}

namespace {
// What the top of the main window shows: the window, each control with its
// place and font, and the history grid's column widths.
std::string topAreaLayout(Frmmain& m)
{
    // Writes a rectangle as x,y and widthxheight, for example 0,0 792x546, so that a difference
    // can be read in the failure text.
    const auto rect = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QStringList out{QStringLiteral("window ") + rect(m.geometry())};
    for (QWidget* w : m.findChildren<QWidget*>()) {
        // findChildren() also returns nested widgets. Only direct children of the widget named
        // central are kept, and they come in the same order on each call, so two descriptions can
        // be compared as text.
        if (w->parentWidget() && w->parentWidget()->objectName() == QLatin1String("central"))
            out << w->objectName() + QLatin1Char(' ') + rect(w->geometry()) + QLatin1Char(' ') + w->font().toString();
    }
    for (int c = 0; c < m.historyGrid()->columnCount(); ++c)
        out << QStringLiteral("column %1 %2").arg(c).arg(m.historyGrid()->columnWidth(c));
    return out.join(QLatin1Char('\n')).toStdString();
}
} // namespace

// The window fills the work area, its frame included; loading it again (after a
// download of the history database) lays it out exactly as the first load did.
TEST_F(MainWindowTest, TheWindowFillsTheWorkAreaAndASecondLoadLaysItOutAsTheFirst)
{
    Frmmain m(state, &reg);
    ASSERT_TRUE(m.start());
    // The window has no frame of its own before it is shown, so the margins come from
    // WindowPlacement here; further down the system's own figures are used.
    const QRect area = m.screen()->availableGeometry().marginsRemoved(WindowPlacement::frameMargins(&m));
    EXPECT_EQ(m.geometry(), area);
    // The scale is the ratio of the inner size to 792 by 546: a window 1584 wide would give
    // scaleX() 2.0. It must come from that size on each load and not be multiplied onto the scale
    // before.
    EXPECT_DOUBLE_EQ(m.scaleX(), area.width() / 792.0);
    EXPECT_DOUBLE_EQ(m.scaleY(), area.height() / 546.0);
    const std::string first = topAreaLayout(m);
    // Guards against comparing two nearly empty texts. 14 line breaks make at least 15 lines; one
    // is the window and nine are columns, which leaves at least five controls.
    ASSERT_GE(std::count(first.begin(), first.end(), '\n'), 14);
    m.load();
    EXPECT_EQ(topAreaLayout(m), first);
    EXPECT_DOUBLE_EQ(m.scaleX(), area.width() / 792.0);
    // Shown, the window has the frame the system reports; a load fits that,
    // and loading again changes nothing.
    m.show();
    // The frame's size is known only once the system has put the window on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    m.load();
    EXPECT_EQ(m.geometry(), m.screen()->availableGeometry().marginsRemoved(m.windowHandle()->frameMargins()));
    const std::string shown = topAreaLayout(m);
    m.load();
    EXPECT_EQ(topAreaLayout(m), shown);
}

TEST_F(MainWindowTest, MenusAndButtonsCarryTheirNamesAndOnlyWiredCommandsAreEnabled)
{
    Frmmain m(state, &reg);
    ASSERT_TRUE(m.start());
    const QStringList names = QStringLiteral(
        "mnuSelect mnuCall mnuSave mnuCallAdd mnuYHigh mnuYLow mnuHihg Gaoge Gao1 Gao7 mnuLow Dige Di1 Di7 mnusltmoban "
        "meuWid mnuSy mnuSuplst meuYk mnuzhInq mnuMbInq mnuCallfd mnuCallZhmb mnuCallZhmbB mnuRdtxt mnuCatxt mnuRdExl "
        "mnuHolmag mnuNew mnuNewol mnuLsApp mnuRed mnuRead mnuEdit mnuDelast meuCln "
        "meuT mnubit7 mnubit6 mnubit5 mnubit4 mnubit3 Jbmeu09 Jbmeu19 mnuF09 mnuF06 meu01 meu09 meuFls "
        "mnuUserset mnuName meuReg mnuPtset mnuBoun mnuYsfx mnuSerpdt mnuDown(1) mnuDown(3) "
        "meuHlp meuHelp meuDtl meuAbt mnuCont mnuMsg mnuPage mnuDmodn").split(QLatin1Char(' '));
    for (const QString& n : names) {
        QAction* a = m.action(n);
        ASSERT_NE(a, nullptr) << n.toStdString();
        // The name used to look a command up is also its object name, so action() and findChild()
        // agree.
        EXPECT_EQ(a->objectName(), n);
    }
    const std::pair<const char*, const char*> captions[] = {
        {"mnuSelect", "选号管理(&T)"}, {"Gao1", " 1位高频号码选择(&O)"}, {"Di7", " 7位低频号码选择(&S)"},
        {"mnuRdExl", "读取EXCEL组合过滤(&X)"}, {"mnubit4", "选4[篮彩](&U)"}, {"meu05", "特别号0~5(&5)"},
        {"mnuF06", "首位0~6(&I)"}, {"mnuName", "用户名设置(&N)"}, {"mnuDmodn", "演示教程下载(&D)"}};
    for (const auto& [n, c] : captions)
        EXPECT_EQ(m.action(QString::fromLatin1(n))->text(), QString::fromUtf8(c)) << n;

    const std::pair<const char*, const char*> buttons[] = {
        {"CmdSupLst", "超级排列(&I)"}, {"Command53", "历史更新(&W)"}, {"CmdDellst", "删除上次(&D)"},
        {"cmdRead", "读取历史(&E)"}, {"CmdHtyals", "历史分析(&S)"}};
    for (const auto& [n, c] : buttons) {
        QAbstractButton* b = m.button(QString::fromLatin1(n));
        ASSERT_NE(b, nullptr) << n;
        EXPECT_EQ(b->text(), QString::fromUtf8(c));
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
    EXPECT_EQ(m.button(QStringLiteral("cmdRead"))->toolTip(), QStringLiteral("从历史号码文本文件中读取历史号"));

    // Commands of other windows are disabled until wired; the window's own are not.
    EXPECT_FALSE(m.action(QStringLiteral("mnuNewol"))->isEnabled());
    // The button has no state of its own: it is disabled because the menu command mnuNewol behind
    // it is not wired yet.
    EXPECT_FALSE(m.button(QStringLiteral("Command53"))->isEnabled());
    for (const char* own : {"mnuName", "mnuRed", "mnuRead", "meuCln", "mnubit5", "meu03", "mnuPtset", "meuHelp"})
        EXPECT_TRUE(m.action(QString::fromLatin1(own))->isEnabled()) << own;
    EXPECT_TRUE(m.button(QStringLiteral("cmdRead"))->isEnabled());

    int updates = 0, analyses = 0;
    // Wiring by the menu name is enough to enable and serve the button Command53 too.
    ASSERT_TRUE(m.wire(QStringLiteral("mnuNewol"), [&] { ++updates; }));
    // Wired while the history is empty, to show below that a handler alone does not enable a
    // history command.
    ASSERT_TRUE(m.wire(QStringLiteral("mnuSy"), [&] { ++analyses; }));
    // A name no command has is a programming error: it stops a debug build.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A debug build checks in a child process that the call ends the program with this name in its
    // output; the threadsafe style starts that child afresh, which matters in a process that may
    // have threads. A build with NDEBUG simply runs the call here.
    EXPECT_DEBUG_DEATH(m.wire(QStringLiteral("noSuchCommand"), [] {}), "noSuchCommand");
    EXPECT_TRUE(m.button(QStringLiteral("Command53"))->isEnabled());
    m.button(QStringLiteral("Command53"))->click();
    m.action(QStringLiteral("mnuNewol"))->trigger();
    // One from the button and one from the menu: both reach the same handler, and neither runs it
    // twice.
    EXPECT_EQ(updates, 2);
    // The history commands follow the held draws, wired or not.
    EXPECT_FALSE(m.action(QStringLiteral("mnuSy"))->isEnabled());
    EXPECT_FALSE(m.button(QStringLiteral("CmdHtyals"))->isEnabled());
    EXPECT_EQ(analyses, 0);
}

// What Qt writes to the error output while it lives.
class QtWarnings {
public:
    // Clears the shared list and takes over Qt's message output; the destructor gives it back to
    // the handler found here. Since the list is static, only one object may live at a time.
    QtWarnings()
    {
        s_caught.clear();
        m_previous = qInstallMessageHandler(&QtWarnings::catchOne);
    }
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    // Picks out Qt's complaint about a connection removed while a query or handle still refers to
    // it.
    QStringList stillInUse() const { return s_caught.filter(QStringLiteral("still in use")); }

private:
    // Static because Qt takes a plain function pointer, which cannot carry an object. The text is
    // only collected and not passed on to the previous handler.
    static void catchOne(QtMsgType, const QMessageLogContext&, const QString& text) { s_caught << text; }
    static inline QStringList s_caught;
    QtMessageHandler m_previous;
};

TEST_F(MainWindowTest, ClosingTheWindowEndsTheProgramAndReleasesTheDatabases)
{
    // Declared outside the block so that it outlives the window and also hears what is said while
    // that is being destroyed.
    QtWarnings warnings;
    {
        Frmmain m(state, &reg);
        MainWiring wiring(m, state);
        ASSERT_TRUE(m.start());
        EXPECT_TRUE(Database::get(AppState::candidateConnection()).isOpen());
        QSignalSpy ended(&m, &Frmmain::programEnd);
        m.show();
        m.close();
        EXPECT_EQ(ended.count(), 1);
        // The connections must be gone right after close(), while the window object still exists;
        // its destructor is not what releases them.
        EXPECT_FALSE(Database::get(AppState::historyConnection()).isValid());
        EXPECT_FALSE(Database::get(AppState::candidateConnection()).isValid());
        EXPECT_FALSE(Database::get(AppState::savedPicksConnection()).isValid());
    }
    // No connection is closed while something still holds it.
    EXPECT_EQ(warnings.stillInUse(), QStringList());
}

TEST_F(MainWindowTest, RenamingTheUserWritesOnlyItsSlot)
{
    Frmmain m(state, &reg);
    ASSERT_TRUE(m.start());
    const QString listApp = QStringLiteral("NLMOVDX");

    // Another user's name is refused and asked again; Cancel then changes nothing.
    sp.queueInput(QStringLiteral("新用户1"));
    // Answers are used in the order they are queued: the first prompt gets the name already in
    // use, and the prompt that follows the refusal gets nullopt, which stands for Cancel.
    sp.queueInput(std::nullopt);
    m.renameUser();
    EXPECT_EQ(sp.messages(), QStringList{QStringLiteral("此用户名已经被注册，请换用其他的名字")});
    // The first prompt carries the current name.
    EXPECT_EQ(sp.callsOf(QStringLiteral("input"))[0].extra, kUser);
    EXPECT_EQ(SettingsStore::get(listApp, QStringLiteral("Username2"), QStringLiteral("Name")), kUser);

    // Its own name again: only the password changes, nothing is created (the
    // program's folder of history texts is where a rename looks for the user's).
    HistoryText::folder();
    const QStringList files = AppTest::dataFiles();
    sp.clear();
    // After the name come two answers for the password, the second repeating the first.
    sp.queueInput(kUser);
    sp.queueInput(QStringLiteral("neu"));
    sp.queueInput(QStringLiteral("neu"));
    m.renameUser();
    EXPECT_TRUE(sp.messages().isEmpty());
    EXPECT_EQ(AppTest::dataFiles(), files);
    // The settings do not hold the password as typed, so it is checked with verify() and not by
    // comparing text.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("neu"),
                                     SettingsStore::get(listApp, QStringLiteral("Username2"), QStringLiteral("Password"))));

    // A new name is stored; the running session and its files keep the old one
    // until the next start.
    sp.queueInput(QStringLiteral("李四"));
    m.renameUser();
    EXPECT_EQ(SettingsStore::get(listApp, QStringLiteral("Username2"), QStringLiteral("Name")), QStringLiteral("李四"));
    // No password answers were queued for this rename, and the slot ends up with an empty one: the
    // earlier password is not carried over to the new name.
    EXPECT_EQ(SettingsStore::get(listApp, QStringLiteral("Username2"), QStringLiteral("Password")), QString());
    EXPECT_EQ(AppTest::dataFiles(), files);
    EXPECT_EQ(state.UserName, kUser);
    EXPECT_EQ(state.HistoryDbPath, mainDb());

    // A name whose files are on the disk (a deleted user's settings) is told and changes nothing.
    const QString leftOver = SettingsStore::fileFor(UserFiles::settingsApp(QStringLiteral("王五")));
    TestEnv::writeFile(leftOver, "[Base]\nRulebit=5\n");
    // The raw bytes of the user list, so that a change to any slot would show.
    const QByteArray list = TestEnv::readFile(SettingsStore::fileFor(listApp));
    sp.clear();
    sp.queueInput(QStringLiteral("王五"));
    m.renameUser();
    EXPECT_EQ(sp.messages(), QStringList{QStringLiteral("无法把用户名改为\"王五\"：已有该名字的文件或文件夹\"%1\"。用户名和密码没有改变。")
                                             .arg(leftOver)});
    EXPECT_EQ(TestEnv::readFile(SettingsStore::fileFor(listApp)), list);
}

namespace {
// Every row of every table of a database, in order.
QByteArray storedContent(const QString& path)
{
    // The result is text such as [fig] followed by 1|2024001| for the first columns of a row. Rows
    // are compared and not file bytes, which can differ between databases with the same content.
    QByteArray out;
    const QString connection = QStringLiteral("stored-content");
    // A database that cannot be opened gives a fixed text, which is unequal to the content of a
    // readable one.
    if (Database::open(path, connection) != Database::OpenStatus::Ok)
        return "no database";
    {
        // Handle and queries end with this block, since the connection is closed right after it.
        QSqlDatabase db = Database::get(connection);
        QSqlQuery names(db);
        names.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
        QStringList tables;
        while (names.next())
            tables << names.value(0).toString();
        for (const QString& t : tables) {
            out += "\n[" + t.toUtf8() + "]";
            QSqlQuery q(db);
            // Ordering by rowid makes the output repeatable; without an order SQL promises none.
            // The name is quoted because it is put into the statement as text.
            q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
            while (q.next())
                for (int i = 0; q.isValid() && i < q.record().count(); ++i)
                    out += q.value(i).toByteArray() + '|';
        }
    }
    Database::close(connection);
    return out;
}

// What user `name` keeps: its three databases, its history text and its settings.
std::vector<QByteArray> keptBy(const QString& name)
{
    // The order counts: the rename test takes the history text from index 3.
    return {storedContent(UserFiles::mainDb(name)), storedContent(UserFiles::candidateDb(name)),
            storedContent(UserFiles::savedPicksDb(name)), TestEnv::readFile(HistoryText::filePath(name)),
            TestEnv::readFile(SettingsStore::fileFor(UserFiles::settingsApp(name)))};
}
}

TEST_F(MainWindowTest, ARenamedUserFindsItsDrawsTextRulesAndTableUnderTheNewNameAtTheNextStart)
{
    // The draws are of 2024, and so is the day the next one is typed.
    EntryRules::setTodayForTests([] { return QDate(2024, 11, 1); });
    // The replaced clock is global. The guard puts the real one back even when a failed ASSERT
    // leaves the test early.
    const auto restoreClock = qScopeGuard([] { EntryRules::setTodayForTests({}); });
    constexpr int kDraws = 300;
    const QString renamed = QStringLiteral("李四");
    ASSERT_TRUE(SettingsStore::save(UserFiles::settingsApp(kUser), QStringLiteral("Base"), QStringLiteral("Rulebit"),
                                    QStringLiteral("3")));
    QStringList draws;
    // The digits are worked out so that the first stays within 0 to 6, which suits the
    // first-position rule chosen later. For i = 300: period 2024300, 300 % 7 = 6, 42 % 10 = 2 and
    // 900 % 10 = 0, so the draw is 6 2 0.
    for (int i = 1; i <= kDraws; ++i)
        draws << QStringLiteral("INSERT INTO fig (idx, fig0, fig1, fig2, fig3) VALUES (%1, %2, %3, %4, %5)")
                     .arg(i)
                     .arg(2024000 + i)
                     .arg(i % 7)
                     .arg((i / 7) % 10)
                     .arg((i * 3) % 10);
    ASSERT_TRUE(AppTest::exec(mainDb(), draws));
    {
        Frmmain m(state, &reg);
        MainWiring wiring(m, state);
        ASSERT_TRUE(m.start());
        m.show();
        ASSERT_EQ(state.history.drawCount(), kDraws);
        m.action(QStringLiteral("mnuF06"))->trigger(); // a rule of its own
        // Two digits at each of three positions give 2 * 2 * 2 = 8 combinations, the count checked
        // on the table below.
        for (int p = 1; p <= 3; ++p)
            for (int d : {2, 5})
                wiring.picks().clisksel(p, d);
        FilterWindow* fw = wiring.filterWindow(QStringLiteral("GAgan"));
        ASSERT_NE(fw, nullptr);
        fw->load(); // the table is built and stored
        ASSERT_EQ(fw->table()->keptCount(), 8u);

        sp.queueInput(renamed);
        sp.queueInput(QStringLiteral("新密码"));
        sp.queueInput(QStringLiteral("新密码"));
        m.renameUser();
        EXPECT_TRUE(sp.messages().isEmpty()) << sp.messages().join('|').toStdString();
        // The running program goes on as it was: a draw typed now is kept with the others.
        m.typeNewDraw();
        // focusWidget() is asked again for each key, because the focus moves on as the digits are
        // entered. The first digit, 4, is within the 0 to 6 now allowed.
        for (const char c : {'4', '6', '8'})
            QTest::keyClick(m.focusWidget(), c);
        ASSERT_EQ(state.history.drawCount(), kDraws + 1);
        // Closing releases the databases, so that their content can be read through connections of
        // the test's own.
        m.close();
    }
    const std::vector<QByteArray> kept = keptBy(kUser);
    // Two absent texts would also be equal, so the comparison under the new name means something
    // only if this one exists.
    ASSERT_NE(kept[3], QByteArray()); // the history text was written

    // The next start lists the new name and enters it with the new password.
    UserRegistry next{1000};
    AppState entered;
    Frmpre list(next, entered);
    EXPECT_EQ(next.names(), (QStringList{QStringLiteral("新用户1"), renamed}));
    // Rows count from 0, so this is the second name, the renamed user.
    list.findChild<QListWidget*>(QStringLiteral("LstName"))->setCurrentRow(1);
    AppTest::answerLogin(list.login(), {QStringLiteral("新密码")});
    list.enterSystem();
    ASSERT_EQ(list.result(), QDialog::Accepted);
    ASSERT_EQ(entered.UserName, renamed);
    // The content already stands under the new name once the login is accepted, before any main
    // window is built for it.
    EXPECT_EQ(keptBy(renamed), kept);
    {
        Frmmain m(entered, &next);
        ASSERT_TRUE(m.start());
        EXPECT_EQ(entered.history.drawCount(), kDraws + 1);
        // The draw typed after the rename, 4 6 8, is the 301st, and its first digit is at index 1.
        EXPECT_EQ(entered.history.draw(kDraws + 1)[1], 4);
        EXPECT_EQ(entered.rules.positionCount, 3);
        EXPECT_EQ(entered.rules.firstPositionMax, 6);
        m.close();
    }
    EXPECT_TRUE(sp.messages().isEmpty()) << sp.messages().join('|').toStdString();
    // Nothing is left under the old name.
    EXPECT_FALSE(QFileInfo::exists(UserFiles::folder(kUser)));
    EXPECT_FALSE(QFileInfo::exists(HistoryText::filePath(kUser)));
    EXPECT_FALSE(QFileInfo::exists(SettingsStore::fileFor(UserFiles::settingsApp(kUser))));
}

TEST_F(MainWindowTest, ACandidateDatabaseGoneSinceEnteringIsMadeAgainWhenAFilterWindowFirstShows)
{
    QtWarnings warnings;
    Frmmain m(state, &reg);
    MainWiring wiring(m, state);
    ASSERT_TRUE(m.start());
    // Removed after start(), so the check made on entering can no longer help and the filter
    // window has to replace the file itself.
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("filnum.mdb"))));
    sp.clear();
    EXPECT_NE(wiring.filterWindow(QStringLiteral("GAganMb")), nullptr);
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("filnum.mdb"))));
    EXPECT_TRUE(sp.messages().isEmpty());
    // The connection to the deleted file has to be let go before a new one is made; a query still
    // holding it would show up here.
    EXPECT_EQ(warnings.stillInUse(), QStringList());
}

TEST_F(MainWindowTest, AnUnreadableCandidateDatabaseKeepsTheFilterWindowClosedAndTheProgramRunning)
{
    Frmmain m(state, &reg);
    MainWiring wiring(m, state);
    ASSERT_TRUE(m.start());
    // Gives the history something to lose, so that comparing the main database below is worth
    // something.
    ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, 1, 2, 3, 0, 0, 0, 0}));
    QSignalSpy ended(&m, &Frmmain::programEnd);
    // The damage comes while the program is running. On entering such a file would be set aside
    // and replaced; here it must keep its bytes and the window must stay closed.
    TestEnv::writeFile(file(QStringLiteral("filnum.mdb")), QByteArray(4096, 'x'));
    const QByteArray history = TestEnv::readFile(mainDb());
    sp.clear();
    EXPECT_EQ(wiring.filterWindow(QStringLiteral("GAganMb")), nullptr);
    ASSERT_EQ(sp.messages().size(), 1);
    EXPECT_TRUE(sp.messages()[0].contains(QStringLiteral("已损坏"))) << sp.messages()[0].toStdString();
    // The user may carry on with the rest of the program, so the message must not announce an
    // exit.
    EXPECT_FALSE(sp.messages()[0].contains(QStringLiteral("退出")));
    EXPECT_EQ(ended.count(), 0);
    EXPECT_TRUE(m.isEnabled());
    EXPECT_EQ(TestEnv::readFile(mainDb()), history);
    EXPECT_EQ(TestEnv::readFile(file(QStringLiteral("filnum.mdb"))), QByteArray(4096, 'x'));
    // The next try says it again rather than showing a window on nothing.
    sp.clear();
    EXPECT_EQ(wiring.filterWindow(QStringLiteral("GAganMb")), nullptr);
    EXPECT_EQ(sp.messages().size(), 1);
}

// The history grid keeps the newest draws in view while a candidate window searches
// the history and after it closes: the search marks where it starts in the grid
// without scrolling the grid there.
TEST_F(MainWindowTest, TheNewestDrawStaysInViewAfterACandidateWindowSearchedTheHistory)
{
    SettingsStore::save(UserFiles::settingsApp(kUser), QStringLiteral("Base"), QStringLiteral("Rulebit"),
                        QStringLiteral("3"));
    Frmmain m(state, &reg);
    MainWiring wiring(m, state);
    ASSERT_TRUE(m.start());
    // Draw i has the digits i % 10, i / 10 and 3, so the last one, i = 59, is 9 5 3 and no draw
    // repeats.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, i % 10, (i / 10) % 10, 3, 0, 0, 0, 0}));
    // The draws went straight into the store, so the grid has to be filled from it before it is
    // looked at.
    m.fillHistoryGrid();
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    QTableWidget* grid = m.historyGrid();
    // The ordinals (序数) of the top and the bottom row in view.
    const auto inView = [grid] {
        // Pending layout and scroll events are handled first, or the rows read would be those of
        // an older view.
        QCoreApplication::processEvents();
        // rowAt() gives -1 where there is no row. The top then counts as 0; the bottom counts as
        // the last row, which is right for rows that end above the lower edge.
        const int top = grid->rowAt(0);
        const int bottom = grid->rowAt(grid->viewport()->height() - 1);
        return std::pair{top < 0 ? 0 : grid->item(top, 0)->text().toInt(),
                         bottom < 0 ? grid->rowCount() : grid->item(bottom, 0)->text().toInt()};
    };
    const std::pair<int, int> before = inView();
    ASSERT_EQ(before.second, 60);
    // The grid must really be scrolled: if all 60 rows fitted, row 1 would be in view and no
    // unwanted scrolling could be noticed.
    ASSERT_GT(before.first, 1);

    const QString listFile = TestEnv::dataDir() + QStringLiteral("/list.txt");
    TestEnv::writeFile(listFile, "1 2 3\n4 5 6\n7 8 9\n");
    for (const char* count : {"60", "2"}) {
        SCOPED_TRACE(count);
        // The file and the input are queued before the command is triggered, since it asks for
        // them while it runs.
        sp.queueFile(listFile);
        sp.queueInput(QStringLiteral("1"));
        m.action(QStringLiteral("mnuRdtxt"))->trigger();
        FilterWindow* w = wiring.filterWindow(QStringLiteral("GAganRead"));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        // The same-2 filter over the newest draws, or all of them.
        sp.queueInput(QString::fromLatin1(count));
        QTest::mousePress(w->findChild<QRadioButton*>(QStringLiteral("Option7")), Qt::LeftButton);
        // The search starts at row 60 - count: row 0 for all 60 draws, far above the view, and row
        // 58 for the last two. Making a row current usually scrolls a table to it, which is what
        // the next check rules out.
        EXPECT_EQ(grid->currentRow(), 60 - QByteArray(count).toInt());
        EXPECT_EQ(inView(), before);
        w->close();
        // Looked at again after closing, since activation or focus returning to the main window
        // could scroll the grid to its current row.
        EXPECT_EQ(inView(), before);
    }
}
