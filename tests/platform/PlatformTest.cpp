#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "TestEnv.h"
#include "SmallDisk.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/QtTranslations.h"
#include "platform/SettingsStore.h"
#include "platform/Templates.h"

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::useFreshFolders(); }
};

TEST_F(PlatformTest, SettingsDefaultsAndRoundTrip)
{
    EXPECT_EQ(SettingsStore::get("NLMOVDX", "Option", "Usernum", "1"), "1");
    EXPECT_TRUE(SettingsStore::save("NLMOVDX", "Username1", "Name", QStringLiteral("张先生[北京]")));
    EXPECT_EQ(SettingsStore::get("NLMOVDX", "Username1", "Name"), QStringLiteral("张先生[北京]"));
    EXPECT_TRUE(SettingsStore::saveBool("OVa", "EspeSL", "Exist", true));
    EXPECT_EQ(SettingsStore::get("OVa", "EspeSL", "Exist"), "True");
    EXPECT_TRUE(SettingsStore::getBool("OVa", "EspeSL", "Exist", false));
}

TEST_F(PlatformTest, SettingsWithNonNumbersGiveDefaults)
{
    SettingsStore::save("OVa", "Base", "Rulebit", "seven");
    SettingsStore::save("OVa", "EspeSL", "Exist", "maybe");
    EXPECT_EQ(SettingsStore::getInt("OVa", "Base", "Rulebit", 7), 7);
    EXPECT_FALSE(SettingsStore::getBool("OVa", "EspeSL", "Exist", false));
}

TEST_F(PlatformTest, UnsafeApplicationNamesNeverBecomeFiles)
{
    for (const QString& app : {QStringLiteral("OV../x"), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\nb")}) {
        EXPECT_FALSE(SettingsStore::save(app, "s", "k", "v")) << app.toStdString();
        EXPECT_EQ(SettingsStore::get(app, "s", "k", "d"), "d");
    }
}

TEST_F(PlatformTest, SafeNames)
{
    EXPECT_TRUE(Paths::isSafeName(QStringLiteral("张先生[北京体彩7位数]")));
    EXPECT_TRUE(Paths::isSafeName(QStringLiteral("a.b")));
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\tb", "x\x01"})
        EXPECT_FALSE(Paths::isSafeName(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(Paths::isSafeName(QString(300, QLatin1Char('a'))));
}

TEST_F(PlatformTest, OpenTellsMissingFromNotADatabase)
{
    const QString missing = Paths::beside("nothere.mdb");
    EXPECT_EQ(Database::open(missing, "t1"), Database::OpenStatus::Missing);
    EXPECT_FALSE(QFileInfo::exists(missing)) << "opening must not create the file";

    const QString garbage = Paths::beside("garbage.mdb");
    TestEnv::writeFile(garbage, QByteArray("this is not a database at all, just some text.").repeated(20));
    EXPECT_EQ(Database::open(garbage, "t2"), Database::OpenStatus::NotDatabase);
    EXPECT_FALSE(QSqlDatabase::contains("t2"));
}

// Only a file that opens and is not a sound database is damaged: a folder in its
// place, another program's lock or a disk too full for the log's index leave a
// whole file that the caller must not set aside.
TEST_F(PlatformTest, OpenTellsDamageFromWhatElseStopsIt)
{
    const QString folder = Paths::beside("in-the-way.mdb");
    ASSERT_TRUE(QDir().mkpath(folder));
    Database::WriteFailure failure = Database::WriteFailure::None;
    EXPECT_EQ(Database::open(folder, "t3", &failure), Database::OpenStatus::Failed);
    EXPECT_EQ(failure, Database::WriteFailure::Other);

    const QString garbage = Paths::beside("garbage.mdb");
    TestEnv::writeFile(garbage, QByteArray("not a database").repeated(100));
    EXPECT_EQ(Database::open(garbage, "t4", &failure), Database::OpenStatus::NotDatabase);
    EXPECT_EQ(failure, Database::WriteFailure::Damaged);

    const QString held = Paths::beside("held.mdb");
    ASSERT_TRUE(Database::create(held, {QStringLiteral("CREATE TABLE t (x)")}));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "another-program");
        other.setDatabaseName(held);
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("BEGIN EXCLUSIVE"));
        ASSERT_TRUE(q.exec("INSERT INTO t VALUES (1)"));
        EXPECT_EQ(Database::open(held, "t5", &failure), Database::OpenStatus::Failed);
        EXPECT_EQ(failure, Database::WriteFailure::Locked);
        q.exec("ROLLBACK");
        other.close();
    }
    QSqlDatabase::removeDatabase("another-program");
    EXPECT_EQ(Database::open(held, "t5", &failure), Database::OpenStatus::Ok);
    Database::close("t5");

    const QString small = Paths::beside("small");
    SmallDisk disk(small, 1 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "the full disk needs a small filesystem of its own (the superuser mounts one)";
    const QString logged = small + QStringLiteral("/filnum.mdb");
    ASSERT_TRUE(Database::create(logged, {QStringLiteral("CREATE TABLE t (x)")}));
    // Once used, a candidate database keeps a write-ahead log, whose index needs
    // room on the disk even for reading.
    ASSERT_EQ(Database::open(logged, "t6"), Database::OpenStatus::Ok);
    ASSERT_TRUE(QSqlQuery(Database::get("t6")).exec(QStringLiteral("PRAGMA journal_mode=WAL")));
    Database::close("t6");
    ASSERT_NO_FATAL_FAILURE(disk.fillLeaving(0));
    const QByteArray before = TestEnv::readFile(logged);
    EXPECT_EQ(Database::open(logged, "t6", &failure), Database::OpenStatus::Failed);
    EXPECT_EQ(failure, Database::WriteFailure::DiskFull);
    EXPECT_EQ(TestEnv::readFile(logged), before);
    EXPECT_FALSE(Database::candidateDatabaseUnopenedMessage(failure).contains(QStringLiteral("损坏")));
    EXPECT_TRUE(Database::candidateDatabaseUnopenedMessage(failure).startsWith(QStringLiteral("磁盘已满")));
    disk.empty();
    EXPECT_EQ(Database::open(logged, "t6", &failure), Database::OpenStatus::Ok);
    Database::close("t6");
}

TEST_F(PlatformTest, TemplatesAreCreatedOnceAndOpen)
{
    ASSERT_TRUE(Templates::ensureTemplates());
    const QString hist = Templates::path(Templates::kHistory);
    ASSERT_EQ(Database::open(hist, "h"), Database::OpenStatus::Ok);
    {
        QSqlDatabase db = Database::get("h");
        for (const char* t : {"fig", "Ylqs", "Gailv", "Gailvtmp"})
            EXPECT_TRUE(Database::hasTable(db, t)) << t;
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT count(*) FROM Gailv") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 10);
        ASSERT_TRUE(q.exec("SELECT * FROM fig"));
        EXPECT_EQ(q.record().count(), 1 + 8 + 58);
        ASSERT_TRUE(q.exec("SELECT * FROM Ylqs"));
        EXPECT_EQ(q.record().count(), 71);
    }
    Database::close("h");

    // An existing template is never overwritten.
    QFile::remove(Templates::path(Templates::kSavedPicks));
    TestEnv::writeFile(Templates::path(Templates::kGailv), "keep");
    ASSERT_TRUE(Templates::ensureTemplates());
    EXPECT_EQ(TestEnv::readFile(Templates::path(Templates::kGailv)), QByteArray("keep"));
    ASSERT_EQ(Database::open(Templates::path(Templates::kSavedPicks), "s"), Database::OpenStatus::Ok);
    {
        QSqlQuery q(Database::get("s"));
        ASSERT_TRUE(q.exec("SELECT * FROM SAVE"));
        EXPECT_EQ(q.record().count(), 79);
    }
    Database::close("s");
}

TEST_F(PlatformTest, TransactionRollsBackUnlessCommitted)
{
    ASSERT_TRUE(Database::create(Paths::beside("t.mdb"), {"CREATE TABLE t (a INTEGER)"}));
    ASSERT_EQ(Database::open(Paths::beside("t.mdb"), "tx"), Database::OpenStatus::Ok);
    QSqlDatabase db = Database::get("tx");
    {
        Database::Transaction t(db);
        QSqlQuery(db).exec("INSERT INTO t VALUES (1)");
    }
    QStringList bad{"INSERT INTO t VALUES (2)", "INSERT INTO nosuch VALUES (3)"};
    EXPECT_FALSE(Database::execAll(db, bad));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT count(*) FROM t") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    q.finish();
    db = QSqlDatabase();
    Database::close("tx");
}

// A child process writes a staged copy of `target` and is killed before it commits.
static void stageAndKill(const QString& target)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QString why;
        const std::unique_ptr<Database::StagedFile> cut = Database::StagedFile::write(target, "cut off", &why);
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// A file's new content takes its name only when committed; dropped, or cut off
// by a kill, it leaves the old file as it was. What a kill left is removed at the
// next start, in the data folder and the folders in it, and nothing else is.
TEST_F(PlatformTest, AStagedFileReplacesTheOldOneOnlyWhenCommitted)
{
    const QString folder = Paths::beside(QStringLiteral("历史号码"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/王先生 数字号码.TXT");
    TestEnv::writeFile(path, "older");
    const auto stagedLeft = [&](const QString& dir) {
        return QDir(dir).entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden);
    };
    QString cause;
    {
        const std::unique_ptr<Database::StagedFile> dropped = Database::StagedFile::write(path, "dropped", &cause);
        ASSERT_TRUE(dropped) << cause.toStdString();
        EXPECT_EQ(stagedLeft(folder).size(), 1);
        EXPECT_EQ(TestEnv::readFile(path), QByteArray("older"));
    }
    EXPECT_TRUE(stagedLeft(folder).isEmpty());
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("older"));
    const std::unique_ptr<Database::StagedFile> kept = Database::StagedFile::write(path, "newer", &cause);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->commit(), QString());
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("newer"));
    EXPECT_TRUE(stagedLeft(folder).isEmpty());

    // Killed with a copy written and not committed, here and in the data folder.
    for (const QString& target : {path, Paths::beside(QStringLiteral("Instructions.txt"))}) {
        ASSERT_NO_FATAL_FAILURE(stageAndKill(target));
    }
    EXPECT_EQ(stagedLeft(folder).size(), 1);
    EXPECT_EQ(stagedLeft(Paths::dataRoot()).size(), 1);
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("newer"));
    // The person's own files that look alike stay, and so does what a link leads to.
    TestEnv::writeFile(folder + QStringLiteral("/.notes.part-1"), "mine");
    TestEnv::writeFile(folder + QStringLiteral("/notes.part-0123456789abcdef0123456789abcdef"), "mine");
    QTemporaryDir elsewhere;
    TestEnv::writeFile(elsewhere.filePath(QStringLiteral(".a.part-0123456789abcdef0123456789abcdef")), "theirs");
    ASSERT_TRUE(QFile::link(elsewhere.path(), Paths::beside(QStringLiteral("linked"))));
    Database::removeUnfinishedWrites(Paths::dataRoot());
    EXPECT_EQ(stagedLeft(folder), QStringList({QStringLiteral(".notes.part-1")}));
    EXPECT_TRUE(stagedLeft(Paths::dataRoot()).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/notes.part-0123456789abcdef0123456789abcdef")));
    EXPECT_EQ(stagedLeft(elsewhere.path()).size(), 1);
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("newer"));
}

// A copy cut off by a kill in a folder the person chose (a print to a file) is
// removed at the next start too, however far from the data folder it lies; the
// person's own files there stay, and the next start after that looks there no more.
TEST_F(PlatformTest, ACopyCutOffOutsideTheDataFolderIsRemovedAtTheNextStart)
{
    QTemporaryDir chosen;
    const QString deep = Paths::beside(QStringLiteral("甲/duijiang/old"));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QStringList targets = {chosen.filePath(QStringLiteral("打印.pdf")), deep + QStringLiteral("/record.txt")};
    const auto staged = [](const QString& dir) {
        return QDir(dir).entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden);
    };
    for (const QString& target : targets) {
        ASSERT_NO_FATAL_FAILURE(stageAndKill(target));
    }
    TestEnv::writeFile(chosen.filePath(QStringLiteral(".notes.part-1")), "mine");
    TestEnv::writeFile(chosen.filePath(QStringLiteral("打印.pdf")), "older print");
    ASSERT_EQ(staged(chosen.path()).size(), 2);
    ASSERT_EQ(staged(deep).size(), 1);

    Database::removeUnfinishedWrites(Paths::dataRoot());
    EXPECT_EQ(staged(chosen.path()), QStringList{QStringLiteral(".notes.part-1")});
    EXPECT_EQ(staged(deep), QStringList());
    EXPECT_EQ(TestEnv::readFile(chosen.filePath(QStringLiteral("打印.pdf"))), QByteArray("older print"));
    // Nothing is left to look at: a copy of the person's own there stays.
    TestEnv::writeFile(chosen.filePath(QStringLiteral(".a.part-0123456789abcdef0123456789abcdef")), "theirs");
    Database::removeUnfinishedWrites(Paths::dataRoot());
    EXPECT_EQ(staged(chosen.path()).size(), 2);
    EXPECT_EQ(QDir(Paths::dataRoot()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("staged")), QStringList());
}

namespace {
// Every failed store or file operation is told by one cause in Chinese; the
// driver's or system's English never stands alone.
void checkCauses()
{
    using Database::WriteFailure;
    const struct {
        QString nativeCode;
        QString words;
        WriteFailure kind;
        QString cause;
    } sqlCases[] = {
        {"13", "database or disk is full", WriteFailure::DiskFull, "磁盘已满"},
        {"", "database or disk is full", WriteFailure::DiskFull, "磁盘已满"},
        {"522", "disk I/O error", WriteFailure::DiskError, "磁盘读写错误"},
        {"5", "database is locked", WriteFailure::Locked, "文件被其他程序占用"},
        {"", "database is locked", WriteFailure::Locked, "文件被其他程序占用"},
        {"6", "database table is locked", WriteFailure::Locked, "文件被其他程序占用"},
        {"8", "attempt to write a readonly database", WriteFailure::NoPermission, "没有写入权限"},
        {"11", "database disk image is malformed", WriteFailure::Damaged, "已损坏"},
        {"26", "file is not a database", WriteFailure::Damaged, "已损坏"},
        {"1", "no such table: x", WriteFailure::Other, "读写出错（no such table: x）"},
    };
    for (const auto& c : sqlCases) {
        SCOPED_TRACE(c.words.toStdString());
        const QSqlError error(QString(), c.words, QSqlError::StatementError, c.nativeCode);
        EXPECT_EQ(Database::failureOf(error), c.kind);
        EXPECT_EQ(Database::causeOf(error), c.cause);
    }
    EXPECT_EQ(Database::failureOf(QSqlError()), WriteFailure::None);

    const struct {
        int error;
        WriteFailure kind;
    } errnoCases[] = {{ENOSPC, WriteFailure::DiskFull}, {EDQUOT, WriteFailure::DiskFull}, {EIO, WriteFailure::DiskError},
                      {EACCES, WriteFailure::NoPermission}, {EROFS, WriteFailure::NoPermission},
                      {EBUSY, WriteFailure::Locked}, {EINVAL, WriteFailure::Other}, {0, WriteFailure::None}};
    for (const auto& c : errnoCases)
        EXPECT_EQ(Database::failureOfErrno(c.error), c.kind) << c.error;

    // A device that is always full fails a write as a full disk does.
    QFile full(QStringLiteral("/dev/full"));
    if (full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        errno = 0;
        EXPECT_EQ(full.write(QByteArray(4096, 'x')), -1);
        const int error = errno;
        EXPECT_EQ(Database::failureOfWrite(full, error), WriteFailure::DiskFull);
        EXPECT_EQ(Database::causeOfWrite(full, error), QStringLiteral("磁盘已满"));
    }
    QFile missing(Paths::beside(QStringLiteral("no-such-folder/x.txt")));
    EXPECT_FALSE(missing.open(QIODevice::WriteOnly));
    EXPECT_TRUE(Database::causeOfWrite(missing, errno).startsWith(QStringLiteral("读写出错（")));
    EXPECT_TRUE(Database::causeOfRead(missing).startsWith(QStringLiteral("读写出错（")));
    EXPECT_EQ(Database::folderFailure(Paths::dataRoot()), WriteFailure::None);

    // Whole-file writes, renames and the probe of a folder, on a disk with no
    // room left and in a folder the person may not write.
    const QString folder = Paths::beside(QStringLiteral("causes"));
    const QString older = folder + QStringLiteral("/older.txt");
    const QString free = folder + QStringLiteral("/free.txt");
    const QString diskFull = QStringLiteral("磁盘已满");
    const struct {
        const char* what;
        std::function<QString()> run;
        QString onFullDisk; // a rename needs no room
    } operations[] = {
        {"whole-file write", [&] { return Database::writeWhole(older, QByteArray(64 * 1024, 'n')); }, diskFull},
        {"rename", [&] { return Database::renameFile(older, free); }, QString()},
        {"folder probe", [&] { return Database::causeOf(Database::folderFailure(folder)); }, diskFull},
        {"failed write in the folder", [&] { return Database::causeOf(Database::failedWriteIn(folder)); }, diskFull},
    };
    for (const bool noRoom : {true, false}) {
        SmallDisk disk(folder, 1 << 20);
        if (noRoom && !disk.mounted())
            continue;
        TestEnv::writeFile(older, "older");
        ASSERT_EQ(TestEnv::readFile(older), QByteArray("older"));
        std::unique_ptr<TestEnv::DeniedFolder> denied;
        if (noRoom) {
            disk.fillLeaving(0);
        } else {
            denied = std::make_unique<TestEnv::DeniedFolder>(folder);
            ASSERT_EQ(denied->problem(), QString());
        }
        for (const auto& o : operations) {
            SCOPED_TRACE(std::string(o.what) + (noRoom ? " on a full disk" : " in a folder without write permission"));
            EXPECT_EQ(o.run(), noRoom ? o.onFullDisk : QStringLiteral("没有写入权限"));
            if (QFileInfo::exists(free)) {
                ASSERT_TRUE(QFile::rename(free, older));
            }
            EXPECT_EQ(TestEnv::readFile(older), QByteArray("older"));
        }
        denied.reset();
        disk.empty();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("older.txt")});
        QFile::remove(older);
    }
}
} // namespace

TEST_F(PlatformTest, FailuresAreToldByTheirCauseInChinese)
{
    checkCauses();
}

// Qt's translations change the words of a system error ("No space left on
// device" reads "设备中已没有剩余空间"): the causes stay the same under them.
TEST_F(PlatformTest, FailuresAreToldByTheirCauseUnderTheProgramsTranslations)
{
    TestEnv::ChineseQtTexts chinese;
    ASSERT_TRUE(chinese.installed());
    ASSERT_EQ(QCoreApplication::translate("QIODevice", "No space left on device"), QStringLiteral("设备中已没有剩余空间"));
    checkCauses();
}

// A failed commit says why, in Chinese, as a failed statement does.
TEST_F(PlatformTest, AFailedTransactionGivesItsCause)
{
    ASSERT_TRUE(Database::create(Paths::beside("c.mdb"), {"CREATE TABLE t (a INTEGER)"}));
    ASSERT_EQ(Database::open(Paths::beside("c.mdb"), "cause"), Database::OpenStatus::Ok);
    QSqlDatabase db = Database::get("cause");
    QString error;
    EXPECT_FALSE(Database::execAll(db, {"INSERT INTO nosuch VALUES (3)"}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("读写出错（"))) << error.toStdString();
    EXPECT_TRUE(Database::execAll(db, {"INSERT INTO t VALUES (1)"}, &error));
    db = QSqlDatabase();
    Database::close("cause");
}

// A connection keeps its large sorts, temporary tables and statement journals in
// memory: a full temporary folder does not stop a read or a write of the
// person's database.
TEST_F(PlatformTest, AFullTemporaryFolderStopsNoStatement)
{
    SmallDisk temporary(Paths::beside(QStringLiteral("tmp")), 1 << 20);
    if (!temporary.mounted())
        GTEST_SKIP() << "a full temporary folder needs a filesystem of its own";
    ASSERT_TRUE(Database::create(Paths::beside("big.mdb"), {"CREATE TABLE t (a REAL, b TEXT)"}));
    ASSERT_EQ(Database::open(Paths::beside("big.mdb"), "big"), Database::OpenStatus::Ok);
    QSqlDatabase db = Database::get("big");
    constexpr int kRows = 20000; // sorted, about 4 MB: more than a sort holds in memory by default
    {
        Database::Transaction tx(db);
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare("INSERT INTO t VALUES (?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, double((i * 7919) % kRows));
            q.bindValue(1, QString(200, QLatin1Char('x')));
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(tx.commit());
    }
    temporary.fillLeaving(0);
    {
        QSqlQuery q(db);
        // Where SQLite puts what it keeps in files.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA temp_store_directory='%1'").arg(temporary.path())));
    }
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        ASSERT_TRUE(q.exec("SELECT a, b FROM t ORDER BY a")) << q.lastError().text().toStdString();
        int rows = 0;
        double last = -1;
        while (q.next()) {
            EXPECT_GT(q.value(0).toDouble(), last);
            last = q.value(0).toDouble();
            ++rows;
        }
        EXPECT_FALSE(q.lastError().isValid()) << q.lastError().text().toStdString();
        EXPECT_EQ(rows, kRows);
    }
    QString error;
    EXPECT_TRUE(Database::execAll(db, {"CREATE TEMP TABLE copy AS SELECT * FROM t", "UPDATE t SET a = a + 1"}, &error))
        << error.toStdString();
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("PRAGMA temp_store_directory=''"));
    }
    db = QSqlDatabase();
    Database::close("big");
}

TEST_F(PlatformTest, ScriptedPrompterRecordsAndAnswers)
{
    ScriptedPrompter p;
    p.queueAnswer(Prompter::Answer::Cancel);
    p.queueInput(QStringLiteral("abc"));
    EXPECT_EQ(Prompter::instance().message("m", "t", Prompter::Buttons::OkCancel), Prompter::Answer::Cancel);
    EXPECT_EQ(Prompter::instance().input("p", "t"), QStringLiteral("abc"));
    EXPECT_EQ(Prompter::instance().input("p", "t"), std::nullopt);
    ASSERT_EQ(p.calls().size(), 3u);
    EXPECT_EQ(p.messages(), QStringList{"m"});
}

// The standard dialogs take their words from Qt's translations: once installed,
// buttons and file dialog captions read in Chinese.
TEST(QtTranslations, StandardDialogTextsAreChinese)
{
    ASSERT_TRUE(installQtTranslations(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_NE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
}

// Lists and grids show periods, indexes and counts as plain digits under the
// desktop's locale, as the program sets it at start.
TEST(QtTranslations, NumbersShowWithoutGroupSeparatorsWhateverTheLocale)
{
    const QLocale before;
    QStyledItemDelegate delegate;
    for (const QLocale& l : {QLocale(QLocale::Chinese, QLocale::China), QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::German)}) {
        QLocale::setDefault(l);
        useProgramNumberFormat();
        QTableWidget grid(1, 1);
        auto* item = new QTableWidgetItem;
        item->setData(Qt::DisplayRole, 2025194);
        grid.setItem(0, 0, item);
        EXPECT_EQ(delegate.displayText(item->data(Qt::DisplayRole), grid.locale()), QStringLiteral("2025194"))
            << l.name().toStdString();
        EXPECT_EQ(delegate.displayText(QVariant(qlonglong(10000000)), QLocale()), QStringLiteral("10000000"));
        EXPECT_EQ(QLocale().toString(38312), QStringLiteral("38312"));
    }
    QLocale::setDefault(before);
}

// Shown and printed dates keep the Chinese forms under any locale (a C locale
// gave "17 Dec 2026" and a time zone name).
TEST(DateText, ChineseFormsWhateverTheLocale)
{
    const QLocale before;
    for (const QLocale& l : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
        QLocale::setDefault(l);
        EXPECT_EQ(DateText::date(QDate(2026, 12, 17)), QStringLiteral("2026/12/17"));
        EXPECT_EQ(DateText::time(QTime(9, 5, 3)), QStringLiteral("09:05:03"));
        EXPECT_EQ(DateText::stamp(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2))), QStringLiteral("26-3-5日9.7.2秒"));
    }
    QLocale::setDefault(before);
}
