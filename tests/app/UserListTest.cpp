/*
 * Checks the user list window together with the registry, the settings and the data folder it
 * changes. A test queues scripted answers first, then calls a window method such as createUser or
 * enterSystem, which takes the answers while it runs. Afterwards the test compares the messages
 * shown, the rows listed, the stored settings and the files on disk. Entering fills the shared
 * AppState, from which the main window then starts. Refused or failed actions are compared with a
 * snapshot taken before them, to show that they left nothing behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include <QFileInfo>
#include <QListWidget>
#include <QTimer>
#include <QTest>

#include "AppTestUtil.h"
#include "SmallDisk.h"
#include "app/AppState.h"
#include "app/Frmmain.h"
#include "app/Frmpre.h"
#include "app/PasswordHash.h"
#include "app/UserFiles.h"
#include "app/UserRegistry.h"
#include "platform/Prompter.h"
#include "platform/Templates.h"

namespace {
// Settings are looked up under this name. Option/Usernum is the number of users, Option/Ftopt the
// number of the user last entered, and UsernameN holds the Name and Password of user N, counted
// from 1.
const QString kApp = QStringLiteral("NLMOVDX");

class UserListTest : public ::testing::Test {
protected:
    // Runs after the fixture's members are constructed and before the test body, so a window built
    // in the body finds the fresh folders.
    void SetUp() override { TestEnv::useFreshFolders(); }

    // The list is found by its object name. findChild gives null when no child has that name, and
    // the tests use the result directly, so the name in the window and here must change together.
    QListWidget* list(Frmpre& f) { return f.findChild<QListWidget*>(QStringLiteral("LstName")); }
    QStringList items(Frmpre& f)
    {
        // The texts are kept in row order, so comparing the result checks the order of the users
        // as well as their presence.
        QStringList out;
        for (int r = 0; r < list(f)->count(); ++r)
            out << list(f)->item(r)->text();
        return out;
    }
    // Creates a user through the list window's questions.
    void createThroughList(Frmpre& f, const QString& name, const QString& password)
    {
        // The answers are queued before createUser because it asks while it runs: the name, then
        // the password twice. An empty string is a real answer meaning no password, whereas
        // std::nullopt stands for Cancel.
        sp.queueInput(name);
        sp.queueInput(password);
        sp.queueInput(password);
        f.createUser();
    }

    ScriptedPrompter sp;
    UserRegistry reg{1000};
    AppState state;
};
}

TEST_F(UserListTest, FreshInstallationEntersTheDefaultUserAndTheMainWindowMakesItsFiles)
{
    Frmpre f(reg, state);
    EXPECT_EQ(items(f), QStringList{QStringLiteral("新用户1")});
    EXPECT_EQ(list(f)->currentRow(), 0);
    // Listing the default user makes no files for it; they appear only once the main window has
    // started below.
    EXPECT_TRUE(AppTest::dataFiles().filter(QStringLiteral("新用户1")).isEmpty());

    f.enterSystem();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(sp.calls().empty());
    EXPECT_EQ(state.UserName, QStringLiteral("新用户1"));
    EXPECT_EQ(state.UserDbRelPath, QStringLiteral("/新用户1/新用户1.mdb"));
    // Entering stores the choice alone. The default user itself is not written, so neither Usernum
    // nor Username1 exists yet.
    EXPECT_EQ(AppTest::settingKeys(kApp), QStringList{QStringLiteral("Option/Ftopt")});
    EXPECT_EQ(SettingsStore::get(kApp, QStringLiteral("Option"), QStringLiteral("Ftopt")), QStringLiteral("1"));

    Frmmain m(state, &reg);
    ASSERT_TRUE(m.start());
    EXPECT_TRUE(sp.messages().isEmpty());
    const QStringList files = AppTest::dataFiles().filter(QStringLiteral("新用户1"));
    // An exact list, with the user's folder as an entry of its own, so an additional or leftover
    // file for this user fails the test too.
    EXPECT_EQ(files, (QStringList{QStringLiteral("新用户1"), QStringLiteral("新用户1/filnum.mdb"),
                                  QStringLiteral("新用户1/numsave.mdb"), QStringLiteral("新用户1/新用户1.mdb")}));
}

TEST_F(UserListTest, EmptyListAndNoSelectionAreAnswered)
{
    // The zero has to be stored: with no Usernum at all the list would show the default user, as
    // in the test before.
    SettingsStore::save(kApp, QStringLiteral("Option"), QStringLiteral("Usernum"), QStringLiteral("0"));
    Frmpre f(reg, state);
    EXPECT_EQ(list(f)->count(), 0);
    f.enterSystem();
    f.deleteSelectedUser();
    EXPECT_EQ(sp.messages(), (QStringList{QStringLiteral("请建立或选择一个用户名然后再进入。"),
                                          QStringLiteral("请选择一个用户名然后再删除。")}));
    EXPECT_EQ(sp.calls()[0].title, QStringLiteral("用户名错误"));
    EXPECT_NE(f.result(), QDialog::Accepted);

    // Esc leaves the list without a user, which ends the program.
    f.show();
    // A dialog's result is Rejected before it is ever closed, so it is the visibility check that
    // proves Esc closed the window. That is why the window is shown first.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(UserListTest, CreateAsksAgainForTakenOrUnusableNamesAndAcceptsOtherLetterCase)
{
    Frmpre f(reg, state);
    createThroughList(f, QStringLiteral("Abc"), QString());
    sp.clear();
    // Taken after Abc was created, so its files count as already there and only traces of the
    // refused names would show.
    const QStringList before = AppTest::dataFiles();

    // Each refused answer brings its message and the question again; Cancel ends.
    for (const QString& n : {QStringLiteral("Abc"), QStringLiteral("新用户1"), QStringLiteral("a/b"),
                             QStringLiteral(".."), QStringLiteral("x\x01y"), QStringLiteral("tab\there")})
        sp.queueInput(n);
    // Six refused names and this Cancel make the seven questions counted below.
    sp.queueInput(std::nullopt);
    f.createUser();
    const auto inputs = sp.callsOf(QStringLiteral("input"));
    ASSERT_EQ(inputs.size(), 7u);
    EXPECT_EQ(inputs[0].text, QStringLiteral("请输入用户名和彩票标示(比如:张先生[北京体彩7位数])："));
    EXPECT_EQ(inputs[0].title, QStringLiteral("用户名输入"));
    // The suggested name carries the next user number: two users are listed, so it ends in 3.
    EXPECT_EQ(inputs[0].extra, QStringLiteral("新用户3"));
    const QStringList msgs = sp.messages();
    ASSERT_EQ(msgs.size(), 6);
    EXPECT_EQ(msgs[0], QStringLiteral("此用户名已经被注册，请换用其他的名字"));
    EXPECT_EQ(msgs[1], QStringLiteral("此用户名已经被注册，请换用其他的名字"));
    // Unusable names get a message different from the one for a taken name.
    for (int i = 2; i < 6; ++i)
        EXPECT_NE(msgs[i], msgs[0]);
    EXPECT_EQ(AppTest::dataFiles(), before);
    EXPECT_EQ(items(f), (QStringList{QStringLiteral("新用户1"), QStringLiteral("Abc")}));
    EXPECT_EQ(SettingsStore::get(kApp, QStringLiteral("Option"), QStringLiteral("Usernum")), QStringLiteral("2"));

    // Differs from the listed Abc in letter case alone. It becomes the third user, which is row 2
    // because rows count from 0.
    createThroughList(f, QStringLiteral("abc"), QString());
    EXPECT_EQ(items(f).last(), QStringLiteral("abc"));
    EXPECT_EQ(list(f)->currentRow(), 2);
    EXPECT_TRUE(QFileInfo::exists(UserFiles::mainDb(QStringLiteral("abc"))));
}

TEST_F(UserListTest, DifferingPasswordsAreAskedAgain)
{
    Frmpre f(reg, state);
    sp.queueInput(QStringLiteral("p"));
    // The first pair differs and brings the message, the second pair matches, so four password
    // questions are asked. The name is queued once because it is not asked again.
    for (const char* pw : {"one", "two", "three", "three"})
        sp.queueInput(QString::fromLatin1(pw));
    f.createUser();
    EXPECT_EQ(sp.messages(), QStringList{QStringLiteral("您两次设置的密码不同，请确认后再次输入")});
    const auto asked = sp.callsOf(QStringLiteral("password")); // masked questions
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].text, QStringLiteral("请输入用户密码(如果不需要密码则不输入)："));
    EXPECT_EQ(asked[1].text, QStringLiteral("请再次输入用户密码(如果不需要密码则不输入)："));
    EXPECT_EQ(asked[1].title, QStringLiteral("用户密码设置"));
    const QString stored = SettingsStore::get(kApp, QStringLiteral("Username2"), QStringLiteral("Password"));
    // The stored text is checked with verify and not by comparison, since what is stored must not
    // contain the password itself.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("three"), stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("three")));
}

TEST_F(UserListTest, APasswordIsAskedOnEnteringAndAWrongOneChangesNothing)
{
    {
        Frmpre f(reg, state);
        createThroughList(f, QStringLiteral("locked"), QStringLiteral("密码1"));
    }
    // User 1 is preset as the last one entered, while row 1 selects user 2. A refused login must
    // leave the 1, and the later successful one must turn it into 2.
    SettingsStore::save(kApp, QStringLiteral("Option"), QStringLiteral("Ftopt"), QStringLiteral("1"));
    sp.clear();

    Frmpre f(reg, state);
    list(f)->setCurrentRow(1);
    int shown = 0;
    // Two wrong passwords, the second being the right one without its last character, and then
    // Cancel. The prompt is shown once but gives two messages, so it stays open after a wrong
    // password.
    AppTest::answerLogin(f.login(), {QStringLiteral("wrong"), QStringLiteral("密码"), std::nullopt}, &shown);
    f.enterSystem();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(sp.messages(), (QStringList{QStringLiteral("无效的密码，请重试!"), QStringLiteral("无效的密码，请重试!")}));
    EXPECT_EQ(sp.calls()[0].title, QStringLiteral("登录"));
    EXPECT_FALSE(f.login()->LoginSucceeded);
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_TRUE(state.UserName.isEmpty());
    EXPECT_EQ(SettingsStore::get(kApp, QStringLiteral("Option"), QStringLiteral("Ftopt")), QStringLiteral("1"));

    sp.clear();
    AppTest::answerLogin(f.login(), {QStringLiteral("密码1")}, &shown);
    f.enterSystem();
    // The counter runs on over both logins: one prompt from the refused attempt and one from this.
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(sp.messages().isEmpty());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(state.UserName, QStringLiteral("locked"));
    // Users count from 1 and rows from 0, so row 1 is user 2.
    EXPECT_EQ(state.userIndex, 2);
    EXPECT_EQ(SettingsStore::get(kApp, QStringLiteral("Option"), QStringLiteral("Ftopt")), QStringLiteral("2"));
}

TEST_F(UserListTest, DeletingAsksToConfirmAndForThePassword)
{
    Frmpre f(reg, state);
    createThroughList(f, QStringLiteral("b"), QStringLiteral("pw"));
    createThroughList(f, QStringLiteral("c"), QString());
    createThroughList(f, QStringLiteral("d"), QString());
    sp.clear();
    const QString mainB = UserFiles::mainDb(QStringLiteral("b"));

    // Cancel at the confirmation.
    list(f)->setCurrentRow(1);
    // Queued for this one confirmation. The two deletions further down queue no answer, and there
    // the prompter lets the deletion go on to the password.
    sp.queueAnswer(Prompter::Answer::Cancel);
    f.deleteSelectedUser();
    // The confirmation is the sole call, so after Cancel no further question or message follows.
    ASSERT_EQ(sp.calls().size(), 1u);
    EXPECT_EQ(sp.calls()[0].text, QStringLiteral("确实要删除该用户吗？删除之后将不可恢复其数据！"));
    EXPECT_EQ(sp.calls()[0].title, QStringLiteral("读入历史"));

    // A wrong password, then Cancel in the prompt: refused, nothing deleted.
    sp.clear();
    int shown = 0;
    AppTest::answerLogin(f.login(), {QStringLiteral("nope")}, &shown);
    f.deleteSelectedUser();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(sp.messages().last(), QStringLiteral("密码有误，没有权限删除该用户"));
    EXPECT_EQ(items(f).size(), 4);
    EXPECT_TRUE(QFileInfo::exists(mainB));

    // The right password deletes user 2 of 4; the later users move up.
    AppTest::answerLogin(f.login(), {QStringLiteral("pw")}, &shown);
    f.deleteSelectedUser();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(items(f), (QStringList{QStringLiteral("新用户1"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(list(f)->selectedItems().size(), 0);
    EXPECT_FALSE(QFileInfo::exists(mainB));
    EXPECT_EQ(SettingsStore::get(kApp, QStringLiteral("Option"), QStringLiteral("Usernum")), QStringLiteral("3"));
    EXPECT_EQ(SettingsStore::get(kApp, QStringLiteral("Username2"), QStringLiteral("Name")), QStringLiteral("c"));
    EXPECT_EQ(SettingsStore::get(kApp, QStringLiteral("Username3"), QStringLiteral("Name")), QStringLiteral("d"));
    // Deleting user 2 of 4 copies user 3 to section 2 and user 4 to section 3, and leaves section
    // 4 as it was. Usernum is 3 now, so the leftover is not listed, as the fresh registry below
    // confirms.
    EXPECT_EQ(SettingsStore::get(kApp, QStringLiteral("Username4"), QStringLiteral("Name")), QStringLiteral("d"));

    // A later start shows the shifted list.
    UserRegistry again(1000);
    AppState other;
    Frmpre g(again, other);
    EXPECT_EQ(items(g), (QStringList{QStringLiteral("新用户1"), QStringLiteral("c"), QStringLiteral("d")}));
}

TEST_F(UserListTest, AUserFolderThatCannotBeMadeIsReportedAndNothingChanges)
{
    Frmpre f(reg, state);
    // A plain file under the folder's name keeps the folder from being made. It is written before
    // the snapshot, so it belongs to the state that must stay unchanged.
    TestEnv::writeFile(UserFiles::folder(QStringLiteral("blocked")), "in the way");
    const QStringList before = AppTest::dataFiles();
    createThroughList(f, QStringLiteral("blocked"), QString());
    ASSERT_EQ(sp.messages().size(), 1);
    EXPECT_TRUE(sp.messages()[0].contains(QStringLiteral("无法建立用户文件夹")));
    EXPECT_EQ(items(f), QStringList{QStringLiteral("新用户1")});
    EXPECT_EQ(AppTest::dataFiles(), before);
    EXPECT_TRUE(AppTest::settingKeys(kApp).isEmpty());
}

TEST_F(UserListTest, AHandEditedNameThatIsNoFolderNameIsNotEntered)
{
    // Written straight into the settings, the name passes by the checks that createUser makes.
    // Used as a folder name it would lead out of the data folder, so entering has to check it
    // again.
    SettingsStore::save(kApp, QStringLiteral("Username1"), QStringLiteral("Name"), QStringLiteral("../x"));
    Frmpre f(reg, state);
    f.enterSystem();
    EXPECT_EQ(sp.messages().size(), 1);
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_TRUE(state.UserName.isEmpty());
}

// A user that cannot be made whole is not made: on a full disk or a folder that
// cannot be written nothing is created or listed, the message names the cause
// (also under Qt's Chinese texts, which change the system's words), and the
// same user is created once there is room.
TEST_F(UserListTest, AUserThatCannotBeCreatedWholeLeavesEverythingAsItWas)
{
    SmallDisk disk(TestEnv::dataDir(), 4 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "needs a small filesystem of its own (the superuser mounts one)";
    // The templates are made while there is room, so the failures below come from creating the
    // user and the snapshots already contain the templates.
    ASSERT_TRUE(Templates::ensureTemplates());
    Frmpre f(reg, state);
    const QString name = QStringLiteral("新用户2");
    // Negative, so that they cannot be mistaken for a number of free bytes, which may be 0.
    constexpr qint64 kReadOnly = -1, kNoPermission = -2;
    const struct {
        const char* what;
        qint64 free; // or what keeps the data folder from being written
        const char* says;
    } cases[] = {
        {"no room", 0, "磁盘已满"},
        {"a few KB", 8 * 1024, "磁盘已满"},
        {"room for some of the files", 40 * 1024, "磁盘已满"},
        {"read-only folder", kReadOnly, "没有写入权限"},
        {"no write permission", kNoPermission, "没有写入权限"},
    };
    // Goes through the five cases twice, the second time under the Chinese texts. Run 7, for
    // example, is case 2, the one with room for some of the files.
    for (size_t run = 0; run < 2 * std::size(cases); ++run) {
        const auto& c = cases[run % std::size(cases)];
        const bool chinese = run >= std::size(cases);
        SCOPED_TRACE(std::string(c.what) + (chinese ? ", under Qt's Chinese texts" : ""));
        std::optional<TestEnv::ChineseQtTexts> texts;
        if (chinese) {
            ASSERT_TRUE(texts.emplace().installed());
        }
        // Empty unless the case needs them. They are held in optionals so that the folder stays
        // blocked through the attempt and can be released before the round ends.
        std::optional<TestEnv::ReadOnlyFolder> readOnly;
        std::optional<TestEnv::DeniedFolder> denied;
        if (c.free >= 0) {
            // A fatal failure inside a helper ends just that helper, so this macro is needed to
            // end the test as well.
            ASSERT_NO_FATAL_FAILURE(disk.fillLeaving(c.free));
        } else {
            const QString problem = c.free == kReadOnly ? readOnly.emplace(TestEnv::dataDir()).problem()
                                                        : denied.emplace(TestEnv::dataDir()).problem();
            ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        }
        // Taken once the folder is full or blocked, so whatever the preparation itself put there
        // is not held against createUser.
        const QStringList before = AppTest::dataFiles();
        sp.clear();
        createThroughList(f, name, QString());
        // One message and no second round of questions, also where some of the files would still
        // fit; those must be gone again in the comparison below.
        ASSERT_EQ(sp.messages().size(), 1);
        EXPECT_TRUE(sp.messages()[0].contains(QString::fromUtf8(c.says))) << sp.messages()[0].toStdString();
        EXPECT_EQ(items(f), QStringList{QStringLiteral("新用户1")});
        EXPECT_EQ(AppTest::dataFiles(), before);
        EXPECT_TRUE(AppTest::settingKeys(kApp).isEmpty());
        // The folder is made writable again before the disk is emptied, and the next case starts
        // from there.
        readOnly.reset();
        denied.reset();
        disk.empty();
    }
    sp.clear();
    // The same name is accepted now, which shows that the ten failed attempts did not leave it
    // taken.
    createThroughList(f, name, QString());
    EXPECT_TRUE(sp.messages().isEmpty()) << sp.messages().join('|').toStdString();
    EXPECT_EQ(items(f), (QStringList{QStringLiteral("新用户1"), name}));
    EXPECT_TRUE(QFileInfo::exists(UserFiles::candidateDb(name)));
}

namespace {
// Records the pointer the program shows, every few milliseconds while the
// event loop runs.
class PointerWatch {
public:
    PointerWatch()
    {
        m_timer.setInterval(5);
        // The lambda uses this object, which works because the timer is a member and ends with it.
        // Being declared last, the timer is destroyed before the list it fills.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Null means that no override is set, which is recorded as the ordinary arrow.
            const QCursor* c = QApplication::overrideCursor();
            seen.push_back(c ? c->shape() : Qt::ArrowCursor);
        });
        m_timer.start();
    }
    // Samples are taken only when the event loop runs. A hash that blocked it would leave no busy
    // sample even with the pointer set, so a true result shows that events were handled during the
    // wait.
    bool sawBusy() const { return std::count(seen.begin(), seen.end(), Qt::WaitCursor) > 0; }
    std::vector<Qt::CursorShape> seen;

private:
    QTimer m_timer;
};
}

TEST_F(UserListTest, TheSlowPasswordHashShowsTheBusyPointerWhileTheWindowsGoOnPainting)
{
    // A hash slow enough to be watched.
    reg.setIterations(200000);
    Frmpre f(reg, state);
    {
        SCOPED_TRACE("creating a user with a password");
        PointerWatch watch;
        createThroughList(f, QStringLiteral("慢"), QStringLiteral("密码"));
        EXPECT_TRUE(watch.sawBusy());
        EXPECT_EQ(items(f).last(), QStringLiteral("慢"));
    }
    // Override pointers stack up in Qt, so null here means that each one set was also taken back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        SCOPED_TRACE("entering with the password");
        list(f)->setCurrentRow(1);
        PointerWatch watch;
        // Arranged before enterSystem, which shows the login prompt and hashes the password before
        // it returns.
        AppTest::answerLogin(f.login(), {QStringLiteral("密码")});
        f.enterSystem();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_TRUE(watch.sawBusy());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        SCOPED_TRACE("renaming the user with a password");
        // Starts with the user that the block before entered, since that login filled the state.
        Frmmain m(state, &reg);
        ASSERT_TRUE(m.start());
        PointerWatch watch;
        // Renaming asks for the new name and then for the new password twice, so it has a slow
        // hash to compute too.
        sp.queueInput(QStringLiteral("快"));
        sp.queueInput(QStringLiteral("新密码"));
        sp.queueInput(QStringLiteral("新密码"));
        m.renameUser();
        EXPECT_TRUE(watch.sawBusy());
        EXPECT_TRUE(sp.messages().isEmpty()) << sp.messages().join('|').toStdString();
        m.close();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
