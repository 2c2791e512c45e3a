#pragma once

// A person's data folder and settings on a small disk of their own, and the ways
// a write can fail there: the disk full to 0 bytes, to a few KB or to a few
// hundred KB, a folder that cannot be written, a database another connection
// holds locked. Every writing command runs under each of them as one row of a
// table; a row checks that the command either completed or left every file the
// person has as it was, that what is stored is what the window shows, that one
// Chinese message names the cause with no progress window over it, and that the
// same command works once the cause is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QUrl>

#include "SmallDisk.h"
#include "TestEnv.h"
#include "app/AppState.h"
#include "app/Frmmain.h"
#include "app/UserFiles.h"
#include "app/UserRegistry.h"
#include "filter/CandidateHub.h"
#include "filter/FilterSession.h"
#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "platform/Templates.h"

namespace WriteTable {

enum class Condition { NoSpace, FewKB, FewHundredKB, ReadOnlyFolder, Locked };

inline const char* nameOf(Condition c)
{
    switch (c) {
    case Condition::NoSpace: return "0 bytes free";
    case Condition::FewKB: return "4 KB free";
    case Condition::FewHundredKB: return "300 KB free";
    case Condition::ReadOnlyFolder: return "read-only folder";
    case Condition::Locked: return "database locked";
    }
    return "?";
}

inline QString causeOf(Condition c)
{
    switch (c) {
    case Condition::NoSpace:
    case Condition::FewKB:
    case Condition::FewHundredKB: return QStringLiteral("磁盘已满");
    case Condition::ReadOnlyFolder: return QStringLiteral("没有写入权限");
    case Condition::Locked: return QStringLiteral("文件被其他程序占用");
    }
    return {};
}

inline bool needsSmallDisk(Condition c)
{
    return c == Condition::NoSpace || c == Condition::FewKB || c == Condition::FewHundredKB;
}

inline qint64 bytesLeft(Condition c)
{
    return c == Condition::FewKB ? 4 * 1024 : c == Condition::FewHundredKB ? 300 * 1024 : 0;
}

// Keeps the notices (messages with only an OK button) apart from the questions,
// and records, with each notice, whether a progress window was showing over it.
class RecordingPrompter : public ScriptedPrompter {
public:
    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override
    {
        if (buttons == Buttons::Ok) {
            notices << text;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog*>(w) && w->isVisible())
                    windowsOver << text;
        }
        return ScriptedPrompter::message(text, title, buttons, icon);
    }
    void forget()
    {
        clear();
        notices.clear();
        windowsOver.clear();
    }
    QStringList notices;
    QStringList windowsOver;
};

// The data and settings folders on a tmpfs of their own, with the user "甲": a
// history database, a candidate database and a three-position game. Without a
// mount (not the superuser, or ORVANE_TEST_NO_MOUNT set) the folders are ordinary
// ones and the rows that need a full disk are skipped.
class Bench {
public:
    static bool canMount() { return geteuid() == 0 && !qEnvironmentVariableIsSet("ORVANE_TEST_NO_MOUNT"); }

    // Where the commands run: a filter window's session on the user's candidate
    // database, or the whole program (its user list and main window).
    enum class Mode { Filter, Program };

    explicit Bench(Mode mode = Mode::Filter)
        : m_mode(mode)
    {
        static int counter = 0;
        const QString base = TestEnv::useFreshFolders();
        m_mount = base + QStringLiteral("/small%1").arg(++counter);
        m_disk = std::make_unique<SmallDisk>(m_mount, 16 << 20);
        QDir().mkpath(m_mount + QStringLiteral("/data"));
        QDir().mkpath(m_mount + QStringLiteral("/config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_mount + QStringLiteral("/data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_mount + QStringLiteral("/config")));
        EXPECT_TRUE(Templates::ensureTemplates());
        userDir = Paths::dataRoot() + QStringLiteral("/甲");
        if (mode == Mode::Program) {
            registry.load();
            EXPECT_EQ(registry.create(QStringLiteral("甲"), QString()), UserRegistry::Status::Done);
            state.UserName = QStringLiteral("甲");
            state.userIndex = registry.count(); // entered from the list, as its slot
            SettingsStore::save(UserFiles::settingsApp(QStringLiteral("甲")), QStringLiteral("Base"),
                                QStringLiteral("Rulebit"), QStringLiteral("3"));
            EXPECT_EQ(UserFiles::mainDb(QStringLiteral("甲")), historyPath());
            EXPECT_EQ(UserFiles::candidateDb(QStringLiteral("甲")), candidatePath());
            return;
        }
        QDir().mkpath(userDir);
        EXPECT_TRUE(QFile::copy(Templates::path(Templates::kHistory), historyPath()));
        EXPECT_TRUE(QFile::copy(Templates::path(Templates::kCandidates), candidatePath()));
        for (const QString& f : {historyPath(), candidatePath()})
            QFile::setPermissions(f, QFile::permissions(f) | QFileDevice::WriteOwner);
        EXPECT_EQ(Database::open(historyPath(), kHistoryConnection), Database::OpenStatus::Ok);
        rules.positionCount = 3;
        EXPECT_TRUE(history->load(Database::get(kHistoryConnection), rules));
        EXPECT_TRUE(hub.open(candidatePath()));
        openReaders();
        env.rules = &rules;
        env.history = history.get();
        env.hub = &hub;
        env.userFolder = userDir;
        env.picks = [] {
            std::array<std::vector<int>, 7> p;
            for (int i = 0; i < 3; ++i)
                p[size_t(i)] = {0, 1, 2, 3, 4};
            return p;
        };
        shortenWaits();
    }
    ~Bench()
    {
        release();
        window.reset();
        hub.store().close();
        Database::close(kCandidateReader);
        Database::close(kHistoryReader);
        history.reset();
        Database::close(kHistoryConnection);
        m_disk.reset();
        TestEnv::useFreshFolders();
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    bool mounted() const { return m_disk->mounted(); }
    QString historyPath() const { return userDir + QStringLiteral("/甲.mdb"); }
    QString candidatePath() const { return userDir + QStringLiteral("/filnum.mdb"); }
    QSqlDatabase candidates() { return Database::get(hub.store().connectionName()); }
    QSqlDatabase storedCandidates() const { return Database::get(kCandidateReader); }
    // The stored history, read through a connection of its own.
    QSqlDatabase storedHistory()
    {
        if (!QSqlDatabase::contains(kHistoryReader)) {
            EXPECT_EQ(Database::open(historyPath(), kHistoryReader), Database::OpenStatus::Ok);
        }
        return Database::get(kHistoryReader);
    }

    // A lock waits a moment, not the program's five seconds.
    void shortenWaits()
    {
        for (const QString& name : QSqlDatabase::connectionNames())
            if (name != kLocker)
                QSqlQuery(Database::get(name)).exec(QStringLiteral("PRAGMA busy_timeout=50"));
    }

    // Closes every connection to the user's databases, as the download does
    // before it swaps the history database.
    void closeDatabases()
    {
        hub.store().close();
        history->setHistoryDatabase(QSqlDatabase());
        history->setCandidateDatabase(QSqlDatabase());
        for (const QString& name : {kHistoryConnection, kHistoryReader, kCandidateReader})
            Database::close(name);
    }

    // Starts the program's main window on the user, as entering the user does.
    bool start()
    {
        window = std::make_unique<Frmmain>(state, &registry);
        const bool started = window->start();
        if (started)
            window->show();
        shortenWaits();
        return started;
    }

    // Every file under the data and settings folders: its bytes, or for a
    // database what it stores (its log files left out: a write the database
    // refused may leave unused frames there).
    std::map<QString, QByteArray> snapshot() const
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(m_mount, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            if (name == QLatin1String("filler") || name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm"))
                || name.endsWith(QLatin1String("-journal")))
                continue;
            files[path] = name.endsWith(QLatin1String(".mdb")) ? contentOf(path) : TestEnv::readFile(path);
        }
        return files;
    }

    // Brings on the condition: `folder` is the one made read-only, `locked` the
    // database another connection holds.
    void apply(Condition c, const QString& folder, const QString& locked)
    {
        switch (c) {
        case Condition::NoSpace:
        case Condition::FewKB:
        case Condition::FewHundredKB:
            fillLeaving(bytesLeft(c));
            break;
        case Condition::ReadOnlyFolder:
            m_readOnly = std::make_unique<TestEnv::ReadOnlyFolder>(folder);
            ASSERT_EQ(m_readOnly->problem(), QString());
            // Files opened before stay writable: the program starts afresh on the folder.
            reopenCandidates();
            break;
        case Condition::Locked: {
            ASSERT_EQ(Database::open(locked.isEmpty() ? candidatePath() : locked, kLocker), Database::OpenStatus::Ok);
            QSqlQuery q(Database::get(kLocker));
            ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            break;
        }
        }
    }
    // Takes the condition away again.
    void release()
    {
        m_disk->empty();
        if (m_readOnly) {
            m_readOnly.reset();
            reopenCandidates();
        }
        releaseLock();
    }
    void releaseLock()
    {
        if (QSqlDatabase::contains(kLocker)) {
            QSqlQuery(Database::get(kLocker)).exec(QStringLiteral("ROLLBACK"));
            Database::close(kLocker);
        }
    }

    QString userDir;
    GameRules rules;
    std::unique_ptr<HistoryStore> history = std::make_unique<HistoryStore>();
    CandidateHub hub;
    FilterEnvironment env;
    RecordingPrompter prompter;
    // The whole program (Mode::Program).
    UserRegistry registry{1000};
    AppState state;
    std::unique_ptr<Frmmain> window;

private:
    static inline const QString kHistoryConnection = QStringLiteral("writes-history");
    static inline const QString kCandidateReader = QStringLiteral("writes-candidates-reader");
    static inline const QString kHistoryReader = QStringLiteral("writes-history-reader");
    static inline const QString kLocker = QStringLiteral("writes-locker");
    static inline const QString kDump = QStringLiteral("writes-dump");

    // Readers of their own keep the write-ahead logs in place, so that a
    // connection opened on a read-only folder can still read, and read what is
    // stored for the snapshots.
    void openReaders()
    {
        EXPECT_EQ(Database::open(candidatePath(), kCandidateReader), Database::OpenStatus::Ok);
        EXPECT_EQ(Database::open(historyPath(), kHistoryReader), Database::OpenStatus::Ok);
    }

    void reopenCandidates()
    {
        // The running program finds its folder read-only (started on it, it
        // could not open its databases: entering a user is that row).
        if (m_mode == Mode::Program)
            return;
        hub.store().close();
        hub.open(candidatePath());
        shortenWaits();
    }

    void fillLeaving(qint64 free)
    {
        ASSERT_TRUE(mounted());
        m_disk->fillLeaving(free);
    }

    // What a database stores: every table's rows in order, read through the
    // readers (an open connection reads a locked database too).
    QByteArray contentOf(const QString& path) const
    {
        QString connection = path == candidatePath() ? kCandidateReader : path == historyPath() ? kHistoryReader : QString();
        if (!QSqlDatabase::contains(connection))
            connection.clear();
        const bool own = connection.isEmpty();
        if (own) {
            connection = kDump;
            if (Database::open(path, connection) != Database::OpenStatus::Ok && !openUnchanging(path, connection))
                return QByteArray("unreadable database");
        }
        QByteArray out;
        {
            QSqlDatabase db = Database::get(connection);
            QStringList tables;
            QSqlQuery names(db);
            names.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
            while (names.next())
                tables << names.value(0).toString();
            for (const QString& t : tables) {
                out += "\n[" + t.toUtf8() + "]";
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if (!q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t)))
                    q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(t));
                while (q.next()) {
                    out += '\n';
                    for (int i = 0; i < q.record().count(); ++i)
                        out += q.value(i).toByteArray().toHex() + '|';
                }
            }
        }
        if (own)
            Database::close(connection);
        return out;
    }

    Mode m_mode;
    // A database that cannot be opened for writing (a read-only folder without
    // the files of its write-ahead log) is read as a file that nothing changes.
    static bool openUnchanging(const QString& path, const QString& connection)
    {
        Database::close(connection);
        bool opened = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
            db.setDatabaseName(QStringLiteral("file:%1?immutable=1").arg(QString::fromUtf8(QUrl::toPercentEncoding(path, "/"))));
            opened = db.open();
        }
        if (!opened)
            QSqlDatabase::removeDatabase(connection);
        return opened;
    }

    QString m_mount;
    std::unique_ptr<SmallDisk> m_disk;
    std::unique_ptr<TestEnv::ReadOnlyFolder> m_readOnly;
};

// One writing command.
struct Command {
    const char* name;
    // Sets up what the command needs, before the condition.
    std::function<void(Bench&)> prepare;
    // The folder a read-only row makes read-only.
    std::function<QString(Bench&)> folder;
    // Runs the command; true when it completed.
    std::function<bool(Bench&)> run;
    // After the command: what is stored is what the window shows (and what it
    // says it did).
    std::function<void(Bench&, bool completed)> stored;
    // Whether the command writes a database (a lock stops it).
    bool writesDatabase = true;
    // Conditions under which it completes where a larger write would fail.
    std::vector<Condition> fitsUnder = {};
    // Where it runs, and the database a locked row holds (the candidate database
    // when empty).
    Bench::Mode mode = Bench::Mode::Filter;
    std::function<QString(Bench&)> lockedDatabase = {};
};

// What a row expects: the command completes or fails.
enum class Expect { Completes, Fails };

inline Expect expectedOf(const Command& c, Condition cond)
{
    if (std::find(c.fitsUnder.begin(), c.fitsUnder.end(), cond) != c.fitsUnder.end())
        return Expect::Completes;
    switch (cond) {
    case Condition::NoSpace:
    case Condition::FewKB:
    case Condition::ReadOnlyFolder: return Expect::Fails;
    case Condition::FewHundredKB: return Expect::Completes; // room for every command's small write
    case Condition::Locked: return c.writesDatabase ? Expect::Fails : Expect::Completes;
    }
    return Expect::Fails;
}

// A message in the driver's or the system's English ("database is locked",
// "No space left on device"): two English words in a row.
inline bool hasEnglishWords(const QString& text)
{
    static const QRegularExpression words(QStringLiteral("[A-Za-z]{2,}\\s+[A-Za-z]{2,}"));
    // A file name in quotes is the person's or the program's, not the message's words.
    static const QRegularExpression quoted(QStringLiteral("“[^”]*”"));
    return QString(text).remove(quoted).contains(words);
}

// Runs one command under one condition and checks the row.
inline void runRow(const Command& c, Condition cond)
{
    SCOPED_TRACE(std::string(c.name) + ", " + nameOf(cond));
    // As the program runs: Qt's Chinese texts change the system's words for a
    // failure, never its cause.
    TestEnv::ChineseQtTexts chinese;
    ASSERT_TRUE(chinese.installed());
    if (needsSmallDisk(cond) && !Bench::canMount())
        GTEST_SKIP() << "needs a small filesystem of its own (mounting one is for the superuser)";
    Bench bench(c.mode);
    if (needsSmallDisk(cond) && !bench.mounted())
        GTEST_SKIP() << "mounting a small filesystem was refused";
    if (c.prepare)
        c.prepare(bench);
    if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped())
        return;
    // Taken before the condition: a database held locked cannot be read.
    const auto before = bench.snapshot();
    bench.apply(cond, c.folder ? c.folder(bench) : bench.userDir, c.lockedDatabase ? c.lockedDatabase(bench) : QString());
    if (::testing::Test::HasFatalFailure())
        return;
    bench.prompter.forget();
    const bool completed = c.run(bench);
    bench.releaseLock();
    const QStringList messages = bench.prompter.notices;
    const Expect expect = expectedOf(c, cond);
    if (expect == Expect::Completes) {
        EXPECT_TRUE(completed) << messages.join('|').toStdString();
    } else {
        EXPECT_FALSE(completed);
    }
    if (completed) {
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    } else {
        // The person's files as they were, one Chinese message with the cause.
        const auto after = bench.snapshot();
        for (const auto& [path, bytes] : before) {
            const auto now = after.find(path);
            EXPECT_TRUE(now != after.end() && now->second == bytes) << "changed or gone: " << path.toStdString();
        }
        for (const auto& [path, bytes] : after)
            EXPECT_TRUE(before.count(path)) << "left behind: " << path.toStdString();
        EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        for (const QString& m : messages) {
            EXPECT_TRUE(m.contains(causeOf(cond))) << m.toStdString();
            EXPECT_FALSE(hasEnglishWords(m)) << m.toStdString();
        }
        EXPECT_TRUE(bench.prompter.windowsOver.isEmpty()) << bench.prompter.windowsOver.join('|').toStdString();
    }
    c.stored(bench, completed);
    if (completed)
        return;

    // Once the cause is gone, the same command works.
    bench.release();
    bench.prompter.forget();
    EXPECT_TRUE(c.run(bench)) << "after the cause was gone: " << bench.prompter.notices.join('|').toStdString();
    EXPECT_TRUE(bench.prompter.notices.isEmpty()) << bench.prompter.notices.join('|').toStdString();
    c.stored(bench, true);
}

// One row of the table: a command under a condition.
struct Row {
    Command command;
    Condition condition;
};

inline void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.command.name << ", " << nameOf(row.condition);
}

// Every command of `commands` under every condition.
inline std::vector<Row> rowsOf(const std::vector<Command>& commands)
{
    std::vector<Row> rows;
    for (const Command& c : commands)
        for (Condition cond : {Condition::NoSpace, Condition::FewKB, Condition::FewHundredKB, Condition::ReadOnlyFolder,
                               Condition::Locked})
            rows.push_back({c, cond});
    return rows;
}

// A row's test name: the command's words and the condition, letters and digits only.
inline std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    std::string out;
    bool upper = true;
    for (const char* p : {info.param.command.name, " ", nameOf(info.param.condition)}) {
        for (; *p; ++p) {
            const unsigned char ch = static_cast<unsigned char>(*p);
            if (std::isalnum(ch)) {
                out += upper ? char(std::toupper(ch)) : char(ch);
                upper = false;
            } else {
                upper = true;
            }
        }
    }
    return out;
}

} // namespace WriteTable
