#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "SmallDisk.h"
#include "TestEnv.h"
#include "app/SingleInstance.h"

namespace {
// A runtime folder of its own for the starts made while it lives, as a second
// login of the same account has.
class RuntimeFolder {
public:
    RuntimeFolder()
        : m_previous(qgetenv("XDG_RUNTIME_DIR"))
        , m_hadPrevious(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
    }
    ~RuntimeFolder() { leave(); }
    // The starts made from now on are another login's; the folder stays, as the
    // folder of a login that goes on.
    void leave()
    {
        if (m_hadPrevious)
            qputenv("XDG_RUNTIME_DIR", m_previous);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// No runtime folder given to the starts made while it lives.
class NoRuntimeFolder {
public:
    NoRuntimeFolder()
        : m_previous(qgetenv("XDG_RUNTIME_DIR"))
        , m_hadPrevious(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        qunsetenv("XDG_RUNTIME_DIR");
    }
    ~NoRuntimeFolder()
    {
        if (m_hadPrevious)
            qputenv("XDG_RUNTIME_DIR", m_previous);
    }

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir data;
};
}

TEST_F(SingleInstanceTest, ASecondStartIsRefusedAndBringsTheFirstForward)
{
    SingleInstance first(data.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy raised(&first, &SingleInstance::activationRequested);

    SingleInstance second(data.path());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.activateRunning());
    EXPECT_TRUE(raised.count() > 0 || raised.wait(3000));
    EXPECT_TRUE(first.claim()); // the first is undisturbed
}

TEST_F(SingleInstanceTest, TwoLoginsWithRuntimeFoldersOfTheirOwnCannotBothRunOnOneDataFolder)
{
    RuntimeFolder login1;
    SingleInstance first(data.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy raised(&first, &SingleInstance::activationRequested);
    login1.leave();

    RuntimeFolder login2;
    SingleInstance second(data.path());
    EXPECT_FALSE(second.claim());
    // The same folder reached through another path is the same folder.
    const QString link = data.path() + QStringLiteral("-link");
    ASSERT_TRUE(QFile::link(data.path(), link));
    SingleInstance throughLink(link + QStringLiteral("/../") + QFileInfo(link).fileName());
    EXPECT_FALSE(throughLink.claim());
    QFile::remove(link);
    // The second login reaches the running program and brings it forward.
    EXPECT_TRUE(second.activateRunning());
    EXPECT_TRUE(raised.count() > 0 || raised.wait(3000));
    // Nothing of the second start is left in its runtime folder.
    EXPECT_EQ(QDir(login2.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
}

TEST_F(SingleInstanceTest, ProgramsOnDifferentDataFoldersRunSideBySideAndEachIsBroughtForwardAlone)
{
    QTemporaryDir otherData;
    SingleInstance first(data.path());
    SingleInstance other(otherData.path());
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(other.claim());
    QSignalSpy firstRaised(&first, &SingleInstance::activationRequested);
    QSignalSpy otherRaised(&other, &SingleInstance::activationRequested);

    SingleInstance again(otherData.path());
    EXPECT_FALSE(again.claim());
    EXPECT_TRUE(again.activateRunning());
    EXPECT_TRUE(otherRaised.count() > 0 || otherRaised.wait(3000));
    QCoreApplication::processEvents();
    EXPECT_EQ(firstRaised.count(), 0);
}

TEST_F(SingleInstanceTest, TheLockIsFreedWhenTheRunningInstanceEnds)
{
    {
        SingleInstance first(data.path());
        ASSERT_TRUE(first.claim());
        EXPECT_TRUE(QFile::exists(SingleInstance::lockFileIn(data.path())));
    }
    EXPECT_FALSE(QFile::exists(SingleInstance::lockFileIn(data.path())));
    SingleInstance next(data.path());
    EXPECT_TRUE(next.claim());
}

TEST_F(SingleInstanceTest, ALockLeftByAKilledProgramDoesNotKeepTheNextStartOut)
{
    // A program killed outright leaves its lock file, naming a process that is gone.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForFinished(5000));
    const qint64 pid = gone.processId() ? gone.processId() : 999999;
    TestEnv::writeFile(SingleInstance::lockFileIn(data.path()),
                       QByteArray::number(pid) + "\norvane\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    SingleInstance next(data.path());
    EXPECT_TRUE(next.claim());
}

// A killed program's lock in a data folder that takes no new file now (the disk
// filled up, the folder made read-only): the lock cannot be taken over there, so
// the next start runs guarded in the runtime folder instead of being told that
// the program runs already.
TEST_F(SingleInstanceTest, ALockLeftByAKilledProgramInAFolderThatTakesNoFileDoesNotKeepTheNextStartOut)
{
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForFinished(5000));
    const qint64 pid = gone.processId() ? gone.processId() : 999999;
    const QByteArray lockContent = QByteArray::number(pid) + "\norvane\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "read-only folder");
        const QString folder = data.path() + (full ? QStringLiteral("/full") : QStringLiteral("/read-only"));
        std::unique_ptr<SmallDisk> disk;
        std::unique_ptr<TestEnv::ReadOnlyFolder> readOnly;
        if (full) {
            disk = std::make_unique<SmallDisk>(folder, 1 << 20);
            if (!disk->mounted())
                continue; // a full disk needs one of its own
            TestEnv::writeFile(SingleInstance::lockFileIn(folder), lockContent);
            disk->fillLeaving(0);
        } else {
            QDir().mkpath(folder);
            TestEnv::writeFile(SingleInstance::lockFileIn(folder), lockContent);
            readOnly = std::make_unique<TestEnv::ReadOnlyFolder>(folder);
            ASSERT_EQ(readOnly->problem(), QString());
        }
        RuntimeFolder login;
        SingleInstance next(folder);
        EXPECT_TRUE(next.claim());
        SingleInstance second(folder);
        EXPECT_FALSE(second.claim());
        // Once the folder takes files again, a later start of this login is still kept out.
        if (disk)
            disk->empty();
        else
            readOnly.reset();
        {
            SingleInstance later(folder);
            EXPECT_FALSE(later.claim());
        }
        // A lock whose program runs still keeps a start out.
        const QByteArray running = QByteArray::number(QCoreApplication::applicationPid()) + "\n"
            + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + "\n"
            + QSysInfo::machineHostName().toUtf8() + "\n";
        TestEnv::writeFile(SingleInstance::lockFileIn(folder), running);
        if (disk)
            disk->fillLeaving(0);
        else
            readOnly = std::make_unique<TestEnv::ReadOnlyFolder>(folder);
        RuntimeFolder otherLogin;
        SingleInstance third(folder);
        EXPECT_FALSE(third.claim());
    }
}

TEST_F(SingleInstanceTest, AReadOnlyDataFolderIsGuardedInTheRuntimeFolder)
{
    RuntimeFolder login;
    TestEnv::ReadOnlyFolder readOnly(data.path());
    ASSERT_EQ(readOnly.problem(), QString());
    SingleInstance first(data.path());
    EXPECT_TRUE(first.claim()); // the person can still look at their data
    SingleInstance second(data.path());
    EXPECT_FALSE(second.claim());
}

// The socket that brings the running program forward lies in a folder only this
// account may enter: the login's runtime folder, or, without one or with one
// that others may enter, a folder of the program's own. It never takes a name
// in the shared temporary folder that another account could take first, and a
// second start still brings the first forward.
TEST_F(SingleInstanceTest, TheBringForwardSocketLiesInAFolderOfTheAccountsOwn)
{
    QTemporaryDir shared;
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                         | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                         | QFileDevice::ExeOther));
    enum Runtime { Private, Missing, Shared };
    const struct {
        const char* what;
        Runtime runtime;
    } cases[] = {{"the login's runtime folder", Private}, {"no runtime folder", Missing},
                 {"a runtime folder others may enter", Shared}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<RuntimeFolder> login;
        std::optional<NoRuntimeFolder> none;
        if (c.runtime == Private)
            login.emplace();
        else
            none.emplace();
        if (c.runtime == Shared)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));

        SingleInstance first(data.path());
        ASSERT_TRUE(first.claim());
        QSignalSpy raised(&first, &SingleInstance::activationRequested);
        const QString socket = first.socketPath();
        ASSERT_FALSE(socket.isEmpty());
        const QString folder = QFileInfo(socket).absolutePath();
        if (login) {
            EXPECT_EQ(folder, login->path());
        }
        EXPECT_NE(folder, shared.path());
        EXPECT_NE(QDir(folder).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
        EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QLatin1Char('/') + SingleInstance::keyFor(data.path())));
        struct stat st{};
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ASSERT_EQ(::lstat(QFile::encodeName(socket).constData(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));

        SingleInstance second(data.path());
        EXPECT_FALSE(second.claim());
        EXPECT_TRUE(second.activateRunning());
        EXPECT_TRUE(raised.count() > 0 || raised.wait(3000));
    }
}
