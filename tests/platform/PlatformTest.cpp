#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

#include "TestEnv.h"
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
