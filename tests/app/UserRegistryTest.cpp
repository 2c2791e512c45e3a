#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestEnv.h"
#include "app/PasswordHash.h"
#include "app/UserFiles.h"
#include "app/UserRegistry.h"
#include "platform/SettingsStore.h"

namespace {
const QString kApp = QStringLiteral("NLMOVDX");
QString setting(const QString& section, const QString& key)
{
    return SettingsStore::get(kApp, section, key, QStringLiteral("<none>"));
}

class UserRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::useFreshFolders(); }
    UserRegistry reg{1000}; // a low iteration count keeps the tests quick
};
}

TEST_F(UserRegistryTest, FreshInstallationListsOneDefaultUserAndWritesNothing)
{
    reg.load();
    ASSERT_EQ(reg.count(), 1);
    EXPECT_EQ(reg.name(1), QStringLiteral("新用户1"));
    EXPECT_EQ(reg.defaultIndex(), 1);
    EXPECT_FALSE(QFileInfo::exists(SettingsStore::fileFor(kApp)));
}

TEST_F(UserRegistryTest, StoredValuesAreClampedAndEmptyNamesDefaulted)
{
    SettingsStore::save(kApp, QStringLiteral("Option"), QStringLiteral("Usernum"), QStringLiteral("3"));
    SettingsStore::save(kApp, QStringLiteral("Option"), QStringLiteral("Ftopt"), QStringLiteral("9"));
    SettingsStore::save(kApp, QStringLiteral("Username2"), QStringLiteral("Name"), QString());
    reg.load();
    ASSERT_EQ(reg.count(), 3);
    EXPECT_EQ(reg.name(2), QStringLiteral("新用户2"));
    EXPECT_EQ(reg.defaultIndex(), 3); // beyond the list selects the last user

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
    for (const char* f : {"张先生[北京体彩7位数].mdb", "filnum.mdb", "numsave.mdb", "Gailv.mdb"})
        EXPECT_TRUE(QFileInfo::exists(dir + QLatin1Char('/') + QString::fromUtf8(f))) << f;
}

TEST_F(UserRegistryTest, CreateKeepsWhatAnExistingFolderHolds)
{
    reg.load();
    const QString dir = UserFiles::folder(QStringLiteral("old"));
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
    const QStringList before = QDir(TestEnv::dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const Case& c : cases) {
        EXPECT_EQ(reg.create(c.name, QString()), c.expected) << c.name.toStdString();
    }
    EXPECT_EQ(QDir(TestEnv::dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(reg.count(), 2);
    EXPECT_EQ(setting("Option", "Usernum"), QStringLiteral("2"));

    // Letter case makes a different name.
    EXPECT_EQ(reg.create(QStringLiteral("abc"), QString()), UserRegistry::Status::Done);
    EXPECT_EQ(reg.create(QStringLiteral(".hidden"), QString()), UserRegistry::Status::Done);

    // The longest name makes its folder and database, and the longest file named
    // after it (a dated copy of the history text) can be made too.
    const QString longest(66, QChar(0x7528));
    EXPECT_EQ(reg.create(longest, QString()), UserRegistry::Status::Done);
    EXPECT_TRUE(QFileInfo::exists(UserFiles::mainDb(longest)));
    QFile dated(UserFiles::folder(longest) + QLatin1Char('/') + longest + QStringLiteral(" 2026-12-17日前 数字号码 .TXT"));
    EXPECT_TRUE(dated.open(QIODevice::WriteOnly));
}

TEST_F(UserRegistryTest, AFolderThatCannotBeMadeChangesNothing)
{
    reg.load();
    TestEnv::writeFile(UserFiles::folder(QStringLiteral("blocked")), "a file in the way");
    EXPECT_EQ(reg.create(QStringLiteral("blocked"), QString()), UserRegistry::Status::FolderFailed);
    EXPECT_EQ(reg.count(), 1);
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
    const QStringList parts = a.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);

    UserRegistry again(1000);
    again.load();
    EXPECT_TRUE(again.passwordMatches(2, QStringLiteral("秘密pw")));
    EXPECT_FALSE(again.passwordMatches(2, QStringLiteral("秘密PW")));
    EXPECT_FALSE(again.passwordMatches(2, QString()));
}

TEST(PasswordHash, DefaultStrengthAndMalformedValues)
{
    EXPECT_EQ(PasswordHash::kDefaultIterations, 600000);
    EXPECT_EQ(PasswordHash::make(QString()), QString());
    // A known PBKDF2-HMAC-SHA256 vector (password "password", salt "salt", 1 round).
    const QString known = QStringLiteral("pbkdf2-sha256$1$") + QString::fromLatin1(QByteArray("salt").toBase64()) + QLatin1Char('$')
        + QString::fromLatin1(QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b").toBase64());
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("password"), known));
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
    const QString hashD = setting("Username4", "Password");
    SettingsStore::save(kApp, QStringLiteral("Option"), QStringLiteral("Ftopt"), QStringLiteral("2"));

    const QString dirB = UserFiles::folder(QStringLiteral("b"));
    QDir().mkpath(dirB + QStringLiteral("/duijiang"));
    TestEnv::writeFile(dirB + QStringLiteral("/duijiang/record.txt"), "r");
    TestEnv::writeFile(TestEnv::dataDir() + QStringLiteral("/outside.txt"), "o");
    QFile::link(TestEnv::dataDir() + QStringLiteral("/outside.txt"), dirB + QStringLiteral("/link.txt"));

    ASSERT_EQ(reg.remove(2), UserRegistry::Status::Done);
    EXPECT_EQ(reg.names(), (QStringList{QStringLiteral("新用户1"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(setting("Option", "Usernum"), QStringLiteral("3"));
    EXPECT_EQ(setting("Username2", "Name"), QStringLiteral("c"));
    EXPECT_EQ(setting("Username2", "Password"), QString());
    EXPECT_EQ(setting("Username3", "Name"), QStringLiteral("d"));
    EXPECT_EQ(setting("Username3", "Password"), hashD);
    EXPECT_EQ(setting("Username4", "Name"), QStringLiteral("d")); // left beyond the count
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
    reg.load();
    EXPECT_EQ(reg.count(), 0);
    EXPECT_EQ(reg.defaultIndex(), 0);
}

TEST_F(UserRegistryTest, RenameWritesOnlyTheSlotAndMakesTheNewFolder)
{
    reg.load();
    ASSERT_EQ(reg.create(QStringLiteral("b"), QString()), UserRegistry::Status::Done);
    EXPECT_EQ(reg.rename(2, QStringLiteral("新用户1"), QString()), UserRegistry::Status::NameTaken);
    EXPECT_EQ(reg.rename(2, QStringLiteral("x/y"), QString()), UserRegistry::Status::InvalidName);
    ASSERT_EQ(reg.rename(2, QStringLiteral("b"), QStringLiteral("pw")), UserRegistry::Status::Done);
    EXPECT_EQ(setting("Username2", "Name"), QStringLiteral("b"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("pw"), setting("Username2", "Password")));

    ASSERT_EQ(reg.rename(2, QStringLiteral("e"), QString()), UserRegistry::Status::Done);
    EXPECT_EQ(setting("Username2", "Name"), QStringLiteral("e"));
    EXPECT_EQ(setting("Username2", "Password"), QString());
    EXPECT_EQ(reg.name(2), QStringLiteral("b")); // this run keeps the name it was entered with
    EXPECT_TRUE(QFileInfo::exists(UserFiles::folder(QStringLiteral("e")) + QStringLiteral("/e.mdb")));
    EXPECT_TRUE(QFileInfo::exists(UserFiles::folder(QStringLiteral("b")) + QStringLiteral("/b.mdb")));
}
