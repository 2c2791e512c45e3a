/*
 * Checks how the user list is loaded, created, renamed and deleted, and how its stored slots stay
 * in step with the files of each user. The tests with the fixture start from fresh folders, drive
 * a registry, then look at the result from outside it: the stored settings, the files on disk, or
 * a second registry that loads the same list. That second registry stands for the next start of
 * the program. This matters most for renames, which happen in two steps: `rename` changes the
 * stored slot at once, and `completeRenames`, called after `load` on a later registry, moves the
 * files. One separate test checks the password hash format without a registry.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "AppTestUtil.h"
#include "TestEnv.h"
#include "app/PasswordHash.h"
#include "app/UserFiles.h"
#include "app/UserRegistry.h"
#include "history/HistoryText.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"

namespace {
const QString kApp = QStringLiteral("NLMOVDX");
QString setting(const QString& section, const QString& key)
{
    return SettingsStore::get(kApp, section, key, QStringLiteral("<none>"));
}

// True when the list holds no rename of slot n still to be given to the files.
bool noRenameIn(int n)
{
    // A pending rename leaves two traces in the slot: the name the files still carry and the
    // password to go back to. Either one with text in it counts as pending; a missing key and an
    // empty value both count as cleared.
    const QString section = UserRegistry::sectionOf(n);
    for (const char* key : {"RenamedFrom", "PasswordBefore"}) {
        const QString v = setting(section, QString::fromLatin1(key));
        if (v != QStringLiteral("<none>") && !v.isEmpty())
            return false;
    }
    return true;
}

// Gives each test empty folders and a registry with cheap hashing. The registry member is
// constructed before SetUp runs, so a test has to call `load`, directly or through `makeUserB`,
// before it uses the list; what a test stores before that call is what the registry then finds.
class UserRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::useFreshFolders(); }
    // User b with a password, a history text and a settings file of its own.
    void makeUserB()
    {
        // On fresh folders the loaded list holds one default user, so b takes slot 2. The tests
        // that call this helper rely on that number.
        reg.load();
        ASSERT_EQ(reg.create(QStringLiteral("b"), QStringLiteral("旧密码")), UserRegistry::Status::Done);
        TestEnv::writeFile(HistoryText::filePath(QStringLiteral("b")), "2024001 123\r\n2024002 456\r\n");
        ASSERT_TRUE(SettingsStore::save(UserFiles::settingsApp(QStringLiteral("b")), QStringLiteral("Base"),
                                        QStringLiteral("Rulebit"), QStringLiteral("3")));
    }
    // The bytes of every file of the data and settings folders.
    static std::map<QString, QByteArray> everything()
    {
        // Keyed by full path, so comparing two of these maps shows an added, a removed and a
        // changed file alike. Folders are not recorded: an empty one that appears or vanishes
        // makes no difference here.
        std::map<QString, QByteArray> files;
        for (const QString& root : {Paths::dataRoot(), Paths::configRoot()}) {
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                files[path] = TestEnv::readFile(path);
            }
        }
        return files;
    }
    // What user `name` has: its main database, history text and settings file.
    static std::vector<QByteArray> filesOf(const QString& name)
    {
        // The order is fixed and the paths are left out, so the result for the old name can be
        // compared directly with the result for the new name after a move.
        return {TestEnv::readFile(UserFiles::mainDb(name)), TestEnv::readFile(HistoryText::filePath(name)),
                TestEnv::readFile(SettingsStore::fileFor(UserFiles::settingsApp(name)))};
    }
    UserRegistry reg{1000}; // a low iteration count keeps the tests quick
};
}

TEST_F(UserRegistryTest, FreshInstallationListsOneDefaultUserAndWritesNothing)
{
    reg.load();
    ASSERT_EQ(reg.count(), 1);
    EXPECT_EQ(reg.name(1), QStringLiteral("新用户1"));
    EXPECT_EQ(reg.defaultIndex(), 1);
    // The default user exists in memory only: loading a missing list must not create its file.
    EXPECT_FALSE(QFileInfo::exists(SettingsStore::fileFor(kApp)));
}

TEST_F(UserRegistryTest, StoredValuesAreClampedAndEmptyNamesDefaulted)
{
    SettingsStore::save(kApp, QStringLiteral("Option"), QStringLiteral("Usernum"), QStringLiteral("3"));
    SettingsStore::save(kApp, QStringLiteral("Option"), QStringLiteral("Ftopt"), QStringLiteral("9"));
    // An empty name is stored on purpose for slot 2. Loading fills it with the default text
    // followed by the slot number, which gives 新用户2.
    SettingsStore::save(kApp, QStringLiteral("Username2"), QStringLiteral("Name"), QString());
    reg.load();
    ASSERT_EQ(reg.count(), 3);
    EXPECT_EQ(reg.name(2), QStringLiteral("新用户2"));
    EXPECT_EQ(reg.defaultIndex(), 3); // beyond the list selects the last user

    // A count that is not a number falls back to one user, and a negative default becomes 0. With
    // the case above, a default of 9 among 3 users becomes 3 and -4 becomes 0.
    SettingsStore::save(kApp, QStringLiteral("Option"), QStringLiteral("Usernum"), QStringLiteral("many"));
    SettingsStore::save(kApp, QStringLiteral("Option"), QStringLiteral("Ftopt"), QStringLiteral("-4"));
    reg.load();
    EXPECT_EQ(reg.count(), 1);
    EXPECT_EQ(reg.defaultIndex(), 0);
}

TEST_F(UserRegistryTest, CreateWritesTheListAndCopiesTheTemplatesIntoTheFolder)
{
    reg.load();
    ASSERT_EQ(reg.create(QStringLiteral("张先生[北京体彩7位数]"), QString()), UserRegistry::Status::Done);
    EXPECT_EQ(reg.count(), 2);
    EXPECT_EQ(setting("Option", "Usernum"), QStringLiteral("2"));
    EXPECT_EQ(setting("Username2", "Name"), QStringLiteral("张先生[北京体彩7位数]"));
    EXPECT_EQ(setting("Username2", "Password"), QString());
    const QString dir = UserFiles::folder(QStringLiteral("张先生[北京体彩7位数]"));
    // The user's main database is named after the user, while the other three have fixed names.
    // The list holds Chinese text, so it must be decoded as UTF-8 and not as Latin-1.
    for (const char* f : {"张先生[北京体彩7位数].mdb", "filnum.mdb", "numsave.mdb", "Gailv.mdb"})
        EXPECT_TRUE(QFileInfo::exists(dir + QLatin1Char('/') + QString::fromUtf8(f))) << f;
}

TEST_F(UserRegistryTest, CreateKeepsWhatAnExistingFolderHolds)
{
    reg.load();
    const QString dir = UserFiles::folder(QStringLiteral("old"));
    // The folder is there before its user, with one of the template names already in use. Creation
    // must fill in what is missing, such as old.mdb, without overwriting this file.
    TestEnv::writeFile(dir + QStringLiteral("/filnum.mdb"), "kept");
    ASSERT_EQ(reg.create(QStringLiteral("old"), QString()), UserRegistry::Status::Done);
    EXPECT_EQ(TestEnv::readFile(dir + QStringLiteral("/filnum.mdb")), QByteArray("kept"));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/old.mdb")));
}

TEST_F(UserRegistryTest, NamesAreCheckedBeforeAnythingIsCreated)
{
    reg.load();
    ASSERT_EQ(reg.create(QStringLiteral("Abc"), QString()), UserRegistry::Status::Done);
    struct Case {
        QString name;
        UserRegistry::Status expected;
    };
    // These cover a name already listed, path separators, names made of dots alone, control
    // characters, an empty name and one that is too long. The length rule counts UTF-8 bytes: this
    // character takes three, so 67 of them make 201 bytes, while the 66 accepted further down make
    // 198.
    const Case cases[] = {
        {QStringLiteral("Abc"), UserRegistry::Status::NameTaken},
        {QStringLiteral("a/b"), UserRegistry::Status::InvalidName},
        {QStringLiteral("a\\b"), UserRegistry::Status::InvalidName},
        {QStringLiteral(".."), UserRegistry::Status::InvalidName},
        {QStringLiteral("."), UserRegistry::Status::InvalidName},
        {QStringLiteral("..."), UserRegistry::Status::InvalidName},
        {QStringLiteral("a\nb"), UserRegistry::Status::InvalidName},
        {QStringLiteral("a\tb"), UserRegistry::Status::InvalidName},
        {QString(), UserRegistry::Status::InvalidName},
        {QString(67, QChar(0x7528)), UserRegistry::Status::InvalidName}, // 201 bytes: its files' names would not fit
    };
    // Taken after Abc was created, so the later comparison shows only what the refused names leave
    // behind. It lists the top level of the data folder, where a name such as a/b would show up as
    // a new folder a.
    const QStringList before = QDir(TestEnv::dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const Case& c : cases) {
        EXPECT_EQ(reg.create(c.name, QString()), c.expected) << c.name.toStdString();
    }
    EXPECT_EQ(QDir(TestEnv::dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(reg.count(), 2);
    EXPECT_EQ(setting("Option", "Usernum"), QStringLiteral("2"));

    // Letter case makes a different name.
    EXPECT_EQ(reg.create(QStringLiteral("abc"), QString()), UserRegistry::Status::Done);
    // A leading dot is allowed; what is refused above are names that consist of nothing but dots.
    EXPECT_EQ(reg.create(QStringLiteral(".hidden"), QString()), UserRegistry::Status::Done);

    // The longest name makes its folder and database, and the longest file named
    // after it (a dated copy of the history text) can be made too.
    const QString longest(66, QChar(0x7528));
    EXPECT_EQ(reg.create(longest, QString()), UserRegistry::Status::Done);
    EXPECT_TRUE(QFileInfo::exists(UserFiles::mainDb(longest)));
    // The suffix adds 35 bytes in UTF-8, so the whole file name has 198 + 35 = 233 bytes, within
    // the 255 that common Linux file systems allow for one name.
    QFile dated(UserFiles::folder(longest) + QLatin1Char('/') + longest + QStringLiteral(" 2026-12-17日前 数字号码 .TXT"));
    EXPECT_TRUE(dated.open(QIODevice::WriteOnly));
}

TEST_F(UserRegistryTest, AFolderThatCannotBeMadeChangesNothing)
{
    reg.load();
    // A plain file at the folder's path makes creating the folder fail whatever the permissions
    // are, so the test also works for the superuser.
    TestEnv::writeFile(UserFiles::folder(QStringLiteral("blocked")), "a file in the way");
    EXPECT_EQ(reg.create(QStringLiteral("blocked"), QString()), UserRegistry::Status::FolderFailed);
    EXPECT_EQ(reg.count(), 1);
    // The list's file never existed in this test, so its absence shows that the failed creation
    // left no entry for the next start to load.
    EXPECT_FALSE(QFileInfo::exists(SettingsStore::fileFor(kApp)));
}

TEST_F(UserRegistryTest, PasswordsAreStoredAsSaltedSlowHashes)
{
    reg.load();
    ASSERT_EQ(reg.create(QStringLiteral("u"), QStringLiteral("秘密pw")), UserRegistry::Status::Done);
    ASSERT_EQ(reg.create(QStringLiteral("v"), QStringLiteral("秘密pw")), UserRegistry::Status::Done);
    const QString a = setting("Username2", "Password");
    const QString b = setting("Username3", "Password");
    EXPECT_FALSE(a.contains(QStringLiteral("秘密pw")));
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_NE(a, b); // a fresh salt each time
    // The stored value has four fields separated by $: the scheme, the iteration count, the salt
    // and the hash, the last two in Base64. The 32 bytes of the hash are the full output of
    // SHA-256.
    const QStringList parts = a.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);

    // A second registry has only the stored text to go by, so a match proves that the salt and
    // iteration count needed for checking can be read back from it.
    UserRegistry again(1000);
    again.load();
    EXPECT_TRUE(again.passwordMatches(2, QStringLiteral("秘密pw")));
    EXPECT_FALSE(again.passwordMatches(2, QStringLiteral("秘密PW")));
    EXPECT_FALSE(again.passwordMatches(2, QString()));
}

TEST(PasswordHash, DefaultStrengthAndMalformedValues)
{
    EXPECT_EQ(PasswordHash::kDefaultIterations, 600000);
    // An empty password gives an empty string instead of a hash of nothing, which is how a user
    // without a password appears in the list.
    EXPECT_EQ(PasswordHash::make(QString()), QString());
    // A known PBKDF2-HMAC-SHA256 vector (password "password", salt "salt", 1 round).
    const QString known = QStringLiteral("pbkdf2-sha256$1$") + QString::fromLatin1(QByteArray("salt").toBase64()) + QLatin1Char('$')
        + QString::fromLatin1(QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b").toBase64());
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("password"), known));
    // The second value has a round count that is not a number. The third and fourth keep the salt
    // and hash of the good value and differ from it only in the count. The last one cuts the hash
    // short: 32 bytes are 44 Base64 characters, and dropping 4 leaves 30 bytes, so a shortened
    // hash must not match on the part that remains.
    for (const QString& bad : {QStringLiteral("password"), QStringLiteral("pbkdf2-sha256$x$AA==$AA=="),
                               QStringLiteral("pbkdf2-sha256$0$c2FsdA==$") + known.section(QLatin1Char('$'), 3),
                               QStringLiteral("pbkdf2-sha256$999999999$c2FsdA==$") + known.section(QLatin1Char('$'), 3),
                               known.left(known.size() - 4)}) {
        EXPECT_FALSE(PasswordHash::verify(QStringLiteral("password"), bad)) << bad.toStdString();
    }
}

TEST_F(UserRegistryTest, DeletingUserTwoOfFourRenumbersTheLaterUsers)
{
    reg.load();
    ASSERT_EQ(reg.create(QStringLiteral("b"), QStringLiteral("pb")), UserRegistry::Status::Done);
    ASSERT_EQ(reg.create(QStringLiteral("c"), QString()), UserRegistry::Status::Done);
    ASSERT_EQ(reg.create(QStringLiteral("d"), QStringLiteral("pd")), UserRegistry::Status::Done);
    // Hashes are salted, so the same password cannot be hashed again for comparison; the stored
    // text itself has to be kept to recognise it after it moves to slot 3.
    const QString hashD = setting("Username4", "Password");
    SettingsStore::save(kApp, QStringLiteral("Option"), QStringLiteral("Ftopt"), QStringLiteral("2"));

    const QString dirB = UserFiles::folder(QStringLiteral("b"));
    QDir().mkpath(dirB + QStringLiteral("/duijiang"));
    TestEnv::writeFile(dirB + QStringLiteral("/duijiang/record.txt"), "r");
    TestEnv::writeFile(TestEnv::dataDir() + QStringLiteral("/outside.txt"), "o");
    // The link lies in the folder being emptied and points to a file outside it. Deleting through
    // the link would destroy outside.txt, which is checked below.
    QFile::link(TestEnv::dataDir() + QStringLiteral("/outside.txt"), dirB + QStringLiteral("/link.txt"));

    ASSERT_EQ(reg.remove(2), UserRegistry::Status::Done);
    EXPECT_EQ(reg.names(), (QStringList{QStringLiteral("新用户1"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(setting("Option", "Usernum"), QStringLiteral("3"));
    EXPECT_EQ(setting("Username2", "Name"), QStringLiteral("c"));
    // User c has no password, so its empty value must overwrite the hash that b had in this slot;
    // otherwise c would be asked for b's password.
    EXPECT_EQ(setting("Username2", "Password"), QString());
    EXPECT_EQ(setting("Username3", "Name"), QStringLiteral("d"));
    EXPECT_EQ(setting("Username3", "Password"), hashD);
    EXPECT_EQ(setting("Username4", "Name"), QStringLiteral("d")); // left beyond the count
    // The stored default is a slot number and is not adjusted: 2 meant b before the deletion and
    // means c after it.
    EXPECT_EQ(setting("Option", "Ftopt"), QStringLiteral("2"));

    // Only the regular files directly in the folder go; the link is not followed.
    EXPECT_TRUE(QFileInfo(dirB).isDir());
    EXPECT_FALSE(QFileInfo::exists(dirB + QStringLiteral("/b.mdb")));
    EXPECT_FALSE(QFileInfo::exists(dirB + QStringLiteral("/filnum.mdb")));
    EXPECT_TRUE(QFileInfo::exists(dirB + QStringLiteral("/duijiang/record.txt")));
    EXPECT_EQ(TestEnv::readFile(TestEnv::dataDir() + QStringLiteral("/outside.txt")), QByteArray("o"));
    EXPECT_TRUE(QFileInfo(dirB + QStringLiteral("/link.txt")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(UserFiles::folder(QStringLiteral("c")) + QStringLiteral("/c.mdb")));
}

TEST_F(UserRegistryTest, DeletingAHandEditedUnsafeNameTouchesNoFile)
{
    SettingsStore::save(kApp, QStringLiteral("Option"), QStringLiteral("Usernum"), QStringLiteral("2"));
    // Written straight into the settings because `create` refuses this name. Loading still lists
    // the entry, and `remove` must drop it without treating the path built from it as a user's
    // folder.
    SettingsStore::save(kApp, QStringLiteral("Username2"), QStringLiteral("Name"), QStringLiteral(".."));
    TestEnv::writeFile(TestEnv::dataDir() + QStringLiteral("/Lishihaoma.mdb"), "template");
    reg.load();
    ASSERT_EQ(reg.remove(2), UserRegistry::Status::Done);
    EXPECT_EQ(reg.count(), 1);
    EXPECT_EQ(TestEnv::readFile(TestEnv::dataDir() + QStringLiteral("/Lishihaoma.mdb")), QByteArray("template"));
}

TEST_F(UserRegistryTest, DeletingTheOnlyUserLeavesAnEmptyList)
{
    reg.load();
    ASSERT_EQ(reg.remove(1), UserRegistry::Status::Done);
    EXPECT_EQ(reg.count(), 0);
    EXPECT_EQ(setting("Option", "Usernum"), QStringLiteral("0"));
    // A stored count of 0 is respected on loading. It differs from a missing or unreadable count,
    // which gives one default user, so a deleted last user does not come back.
    reg.load();
    EXPECT_EQ(reg.count(), 0);
    EXPECT_EQ(reg.defaultIndex(), 0);
}

TEST_F(UserRegistryTest, RenameWritesTheSlotAndTheNextStartGivesTheFilesTheNewName)
{
    reg.load();
    ASSERT_EQ(reg.create(QStringLiteral("b"), QString()), UserRegistry::Status::Done);
    EXPECT_EQ(reg.rename(2, QStringLiteral("新用户1"), QString()), UserRegistry::Status::NameTaken);
    EXPECT_EQ(reg.rename(2, QStringLiteral("x/y"), QString()), UserRegistry::Status::InvalidName);
    // Renaming a user to its own name is how the password alone is changed. The name is not
    // reported as taken, although it is in the list, and no move is recorded.
    ASSERT_EQ(reg.rename(2, QStringLiteral("b"), QStringLiteral("pw")), UserRegistry::Status::Done);
    EXPECT_EQ(setting("Username2", "Name"), QStringLiteral("b"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("pw"), setting("Username2", "Password")));
    EXPECT_TRUE(noRenameIn(2)); // its own name: nothing to move

    SettingsStore::save(UserFiles::settingsApp(QStringLiteral("b")), QStringLiteral("Base"), QStringLiteral("Rulebit"),
                        QStringLiteral("5"));
    const QByteArray db = TestEnv::readFile(UserFiles::mainDb(QStringLiteral("b")));
    HistoryText::folder(); // the program's own folder, made where the history text is looked for
    const QStringList before = AppTest::dataFiles();
    // The password argument replaces the old one, so an empty string here removes the password set
    // above rather than keeping it.
    ASSERT_EQ(reg.rename(2, QStringLiteral("e"), QString()), UserRegistry::Status::Done);
    EXPECT_EQ(setting("Username2", "Name"), QStringLiteral("e"));
    EXPECT_EQ(setting("Username2", "Password"), QString());
    EXPECT_EQ(reg.name(2), QStringLiteral("b")); // this run keeps the name it was entered with
    EXPECT_EQ(AppTest::dataFiles(), before);     // and the files theirs until the next start

    UserRegistry next{1000};
    next.load();
    // The result lists the renames that could not be finished, so an empty one means success. The
    // checks below confirm the move itself, since the result is also empty when nothing was
    // pending.
    EXPECT_TRUE(next.completeRenames().empty());
    EXPECT_EQ(next.names(), (QStringList{QStringLiteral("新用户1"), QStringLiteral("e")}));
    EXPECT_FALSE(next.hasPassword(2));
    EXPECT_EQ(TestEnv::readFile(UserFiles::mainDb(QStringLiteral("e"))), db);
    EXPECT_FALSE(QFileInfo::exists(UserFiles::folder(QStringLiteral("b"))));
    EXPECT_EQ(SettingsStore::get(UserFiles::settingsApp(QStringLiteral("e")), QStringLiteral("Base"), QStringLiteral("Rulebit")),
              QStringLiteral("5"));
    EXPECT_FALSE(QFileInfo::exists(SettingsStore::fileFor(UserFiles::settingsApp(QStringLiteral("b")))));
    EXPECT_TRUE(noRenameIn(2));
    // A start after that has nothing to move and writes nothing.
    const QByteArray list = TestEnv::readFile(SettingsStore::fileFor(QStringLiteral("NLMOVDX")));
    UserRegistry third{1000};
    third.load();
    EXPECT_TRUE(third.completeRenames().empty());
    EXPECT_EQ(TestEnv::readFile(SettingsStore::fileFor(QStringLiteral("NLMOVDX"))), list);
}

TEST_F(UserRegistryTest, ARenameIsRefusedWhileFilesOfTheNewNameAreOnTheDisk)
{
    makeUserB();
    struct Case {
        const char* what;
        QString path;
    };
    const QString e = QStringLiteral("e");
    // The three places where files of a user can be, each blocked in turn. A rename has to be
    // refused as soon as one is occupied, because the move at the next start would otherwise meet
    // files of another user.
    for (const Case& c : {Case{"a folder with a file in it", UserFiles::folder(e) + QStringLiteral("/note.txt")},
                          Case{"a history text", HistoryText::filePath(e)},
                          Case{"a settings file", SettingsStore::fileFor(UserFiles::settingsApp(e))}}) {
        SCOPED_TRACE(c.what);
        TestEnv::writeFile(c.path, "left by a deleted user");
        const auto before = everything();
        EXPECT_EQ(reg.rename(2, e, QString()), UserRegistry::Status::NameInUse);
        // For a file inside the user folder the folder is reported, since that is what cannot be
        // replaced; the other two are reported as the files themselves.
        const QString expected = c.path.endsWith(QStringLiteral("note.txt")) ? UserFiles::folder(e) : c.path;
        EXPECT_EQ(reg.inTheWay(), expected);
        EXPECT_EQ(everything(), before);
        // Clears the way for the next round, so that each round tests one obstacle. The folder
        // from the first round stays behind empty, and the later rounds must still name their own
        // file as the obstacle.
        QFile::remove(c.path);
    }
    // An empty folder of that name gives way.
    ASSERT_TRUE(QDir().mkpath(UserFiles::folder(e)));
    const std::vector<QByteArray> files = filesOf(QStringLiteral("b"));
    ASSERT_EQ(reg.rename(2, e, QString()), UserRegistry::Status::Done);
    UserRegistry next{1000};
    next.load();
    EXPECT_TRUE(next.completeRenames().empty());
    EXPECT_EQ(next.name(2), e);
    EXPECT_EQ(filesOf(e), files);
}

TEST_F(UserRegistryTest, RenamedTwiceAndBackTheFilesFollowTheLastName)
{
    makeUserB();
    const std::vector<QByteArray> files = filesOf(QStringLiteral("b"));
    ASSERT_EQ(reg.rename(2, QStringLiteral("e"), QStringLiteral("一")), UserRegistry::Status::Done);
    ASSERT_EQ(reg.rename(2, QStringLiteral("f"), QStringLiteral("二")), UserRegistry::Status::Done);
    // After b, e and f in one run the slot still says b, because that is the name on the disk. Had
    // the second rename recorded e, the next start would look for files that never existed under
    // that name.
    EXPECT_EQ(setting("Username2", "RenamedFrom"), QStringLiteral("b"));
    UserRegistry next{1000};
    next.load();
    EXPECT_TRUE(next.completeRenames().empty());
    EXPECT_EQ(next.name(2), QStringLiteral("f"));
    EXPECT_TRUE(next.passwordMatches(2, QStringLiteral("二")));
    EXPECT_EQ(filesOf(QStringLiteral("f")), files);
    EXPECT_FALSE(QFileInfo::exists(UserFiles::folder(QStringLiteral("e"))));

    // Back to the name the files carry: nothing is left to move.
    ASSERT_EQ(next.rename(2, QStringLiteral("g"), QString()), UserRegistry::Status::Done);
    // The folder f exists at this point, but it is the user's own, so the rename is accepted
    // instead of being refused as in use. The record made by the step to g is dropped, and just
    // the new password remains.
    ASSERT_EQ(next.rename(2, QStringLiteral("f"), QStringLiteral("三")), UserRegistry::Status::Done);
    EXPECT_TRUE(noRenameIn(2));
    UserRegistry third{1000};
    third.load();
    EXPECT_TRUE(third.completeRenames().empty());
    EXPECT_TRUE(third.passwordMatches(2, QStringLiteral("三")));
    EXPECT_EQ(filesOf(QStringLiteral("f")), files);
}

TEST_F(UserRegistryTest, FilesThatCannotTakeTheNewNameAtTheNextStartKeepTheOldOneAndThePasswordBefore)
{
    makeUserB();
    const std::vector<QByteArray> files = filesOf(QStringLiteral("b"));
    ASSERT_EQ(reg.rename(2, QStringLiteral("e"), QStringLiteral("新密码")), UserRegistry::Status::Done);
    std::vector<UserRegistry::UnfinishedRename> unfinished;
    {
        // The folder is locked only inside this block; leaving it makes the folder writable again
        // before the later checks. The list of unfinished renames is declared outside so that it
        // outlives the block.
        TestEnv::ReadOnlyFolder readOnly(Paths::dataRoot());
        ASSERT_EQ(readOnly.problem(), QString());
        UserRegistry next{1000};
        next.load();
        unfinished = next.completeRenames();
        // This run lists the user under the name its files carry.
        EXPECT_EQ(next.name(2), QStringLiteral("b"));
        // The rename had already stored the new password, so the user gets back the old one
        // together with the old name. This is what the password kept beside the pending rename is
        // for.
        EXPECT_TRUE(next.passwordMatches(2, QStringLiteral("旧密码")));
    }
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_EQ(unfinished[0].from, QStringLiteral("b"));
    EXPECT_EQ(unfinished[0].to, QStringLiteral("e"));
    EXPECT_EQ(unfinished[0].failure, Database::WriteFailure::NoPermission);
    EXPECT_TRUE(unfinished[0].undone);
    // Listed as before the rename, with every file as it was.
    EXPECT_EQ(setting("Username2", "Name"), QStringLiteral("b"));
    EXPECT_TRUE(noRenameIn(2));
    EXPECT_EQ(filesOf(QStringLiteral("b")), files);
    EXPECT_FALSE(QFileInfo::exists(UserFiles::folder(QStringLiteral("e"))));
    // An undone rename is given up, not tried again: although the folder can be written now, this
    // start finds nothing pending.
    UserRegistry after{1000};
    after.load();
    EXPECT_TRUE(after.completeRenames().empty());
    EXPECT_TRUE(after.passwordMatches(2, QStringLiteral("旧密码")));
}

TEST_F(UserRegistryTest, AMoveCutOffHalfwayIsFinishedAtTheNextStart)
{
    makeUserB();
    const std::vector<QByteArray> files = filesOf(QStringLiteral("b"));
    ASSERT_EQ(reg.rename(2, QStringLiteral("e"), QString()), UserRegistry::Status::Done);
    // Killed after the folder and its database took the new name.
    ASSERT_TRUE(QDir().rename(UserFiles::folder(QStringLiteral("b")), UserFiles::folder(QStringLiteral("e"))));
    // The state is now split: the folder and main database carry e, while the history text and
    // settings file still carry b and the slot still records the rename.
    ASSERT_TRUE(QFile::rename(UserFiles::folder(QStringLiteral("e")) + QStringLiteral("/b.mdb"),
                              UserFiles::mainDb(QStringLiteral("e"))));
    UserRegistry next{1000};
    next.load();
    EXPECT_TRUE(next.completeRenames().empty());
    EXPECT_EQ(next.name(2), QStringLiteral("e"));
    // Completion has to accept the parts already moved and move the rest. Here a folder named e
    // with files in it is the user's own half-finished move, not an obstacle as it is for a new
    // rename.
    EXPECT_EQ(filesOf(QStringLiteral("e")), files);
    EXPECT_TRUE(noRenameIn(2));
}

TEST_F(UserRegistryTest, ARenameNotYetGivenToTheFilesMovesUpWithItsUserWhenAnEarlierOneIsDeleted)
{
    makeUserB();
    ASSERT_EQ(reg.create(QStringLiteral("c"), QString()), UserRegistry::Status::Done);
    const QByteArray db = TestEnv::readFile(UserFiles::mainDb(QStringLiteral("c")));
    ASSERT_EQ(reg.rename(3, QStringLiteral("f"), QString()), UserRegistry::Status::Done);
    ASSERT_EQ(reg.remove(2), UserRegistry::Status::Done);
    EXPECT_EQ(setting("Username2", "Name"), QStringLiteral("f"));
    // The record must move from slot 3 to slot 2 with the name. Without it the next start would
    // list f but leave its files under c.
    EXPECT_EQ(setting("Username2", "RenamedFrom"), QStringLiteral("c"));
    // An old name may stay in a slot beyond the count, but a pending rename may not: the next user
    // created in slot 3 would inherit it, and the following start would try to give c's files to
    // that user.
    EXPECT_TRUE(noRenameIn(3));
    // A user made in the freed slot starts with no rename of its own.
    ASSERT_EQ(reg.create(QStringLiteral("h"), QString()), UserRegistry::Status::Done);
    EXPECT_TRUE(noRenameIn(3));
    UserRegistry next{1000};
    next.load();
    EXPECT_TRUE(next.completeRenames().empty());
    EXPECT_EQ(next.names(), (QStringList{QStringLiteral("新用户1"), QStringLiteral("f"), QStringLiteral("h")}));
    EXPECT_EQ(TestEnv::readFile(UserFiles::mainDb(QStringLiteral("f"))), db);
}
