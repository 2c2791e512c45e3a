/*
 * Gives main-window tests a registered user, an on-disk settings store and helpers that read the
 * window's state. SetUp prepares the user but opens nothing, so a test can change settings first
 * and then call open(). The helpers that look at menu items, labels or boxes dereference win, so
 * they need open() to have run.
 */
#pragma once

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

#include "AppTestUtil.h"
#include "app/AppState.h"
#include "app/Frmmain.h"
#include "app/GameRulesMenu.h"
#include "app/UserFiles.h"
#include "app/UserRegistry.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

// A user with a fresh data folder and the main window opened on it.
class FrmmainFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before load() so that the registry reads from the new folders.
        TestEnv::useFreshFolders();
        reg.load();
        ASSERT_EQ(reg.create(user, QString()), UserRegistry::Status::Done);
        state.UserName = user;
        state.userIndex = 2;
    }
    // Stores the game's rules before the window opens.
    void setting(const char* section, const char* key, const QString& value)
    {
        SettingsStore::save(UserFiles::settingsApp(user), QString::fromLatin1(section), QString::fromLatin1(key), value);
    }
    QString setting(const char* section, const char* key)
    {
        return SettingsStore::get(UserFiles::settingsApp(user), QString::fromLatin1(section), QString::fromLatin1(key),
                                  QStringLiteral("<none>"));
    }
    void removeSetting(const char* section, const char* key)
    {
        QSettings s(SettingsStore::fileFor(UserFiles::settingsApp(user)), QSettings::IniFormat);
        s.remove(QString::fromLatin1(section) + QLatin1Char('/') + QString::fromLatin1(key));
    }
    Frmmain& open()
    {
        // A second call replaces the window, so references from an earlier call dangle.
        win = std::make_unique<Frmmain>(state, &reg);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(win->start());
        return *win;
    }
    bool checked(const QString& name) { return win->action(name)->isChecked(); }
    // Names of the checked items among `names`.
    QStringList checkedOf(const QStringList& names)
    {
        QStringList out;
        for (const QString& n : names)
            if (checked(n))
                out << n;
        return out;
    }
    QStringList specialItems()
    {
        QStringList n;
        for (int k = 1; k <= 9; ++k)
            n << QStringLiteral("meu0%1").arg(k);
        return n << QStringLiteral("meuFls");
    }
    QString prompt() { return win->findChild<QLabel*>(QStringLiteral("Label12(1)"))->text(); }
    // isVisibleTo works even while the window itself has not been shown.
    bool noteShown() { return win->findChild<QLabel*>(QStringLiteral("Label11(0)"))->isVisibleTo(win.get()); }
    bool boxShown(int i) { return win->entryBox(i)->isVisibleTo(win.get()); }

    QString user = QStringLiteral("张 先生");
    ScriptedPrompter sp;
    UserRegistry reg{1000};
    AppState state;
    // Declared last so it is destroyed before reg, whose address it was given.
    std::unique_ptr<Frmmain> win;
};
