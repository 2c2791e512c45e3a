#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "PasswordHash.h"
#include "platform/Database.h"
#include "platform/SettingsStore.h"

// The list of users kept in the settings application "NLMOVDX": section "Option"
// with "Usernum" and "Ftopt", and one section "Username<n>" per user with "Name"
// and "Password". Users are numbered 1 to count() in the order they were created.
// A user renamed in a running program also has "RenamedFrom" (the name its files
// still carry) and "PasswordBefore" until the next start moves the files.
class UserRegistry {
public:
    static constexpr int kMaxUsers = 1023;

    // FilesFailed: the user's databases could not be made (or, renaming, their
    // folders take no change); ListFailed: the list could not be written;
    // NameInUse: files of that name are on the disk (inTheWay() names the first).
    // Each leaves everything as it was.
    enum class Status { Done, InvalidName, NameTaken, Full, FolderFailed, FilesFailed, ListFailed, NoSuchUser, NameInUse };

    explicit UserRegistry(int iterations = PasswordHash::kDefaultIterations);

    // Reads the list from the settings store; writes nothing.
    void load();

    int count() const { return static_cast<int>(m_names.size()); }
    // Name and stored password value of user n (1-based); empty outside the list.
    QString name(int n) const;
    QString storedPassword(int n) const;
    bool hasPassword(int n) const { return !storedPassword(n).isEmpty(); }
    QStringList names() const { return m_names; }
    // The user selected when the list opens, 0 for none.
    int defaultIndex() const { return m_defaultIndex; }
    // True when another user than `except` has exactly this name (letter case counts).
    bool isTaken(const QString& name, int except = 0) const;

    // Adds a user: folder first (so a name that cannot get one changes nothing), then
    // the missing templates, then the settings; all or nothing.
    Status create(const QString& name, const QString& password);
    // As create(), with the stored value of the password made already (hashFor).
    Status createStored(const QString& name, const QString& storedPassword);
    // What stopped the last create(), rename() or remove() (None when nothing did).
    Database::WriteFailure lastFailure() const { return m_lastFailure; }
    // The file or folder that made the last rename() say NameInUse.
    QString inTheWay() const { return m_inTheWay; }
    // Deletes user n: the later users move up in the stored list, then the regular
    // files in its folder go; a list that cannot be written changes nothing.
    Status remove(int n);
    // Gives slot n a new name and password in the stored list. The running session
    // keeps the old name and its files; the next start gives the files the new name
    // (completeRenames). Refuses a name whose files are on the disk and folders that
    // take no change; all or nothing, as create().
    Status rename(int n, const QString& newName, const QString& password);
    Status renameStored(int n, const QString& newName, const QString& storedPassword);

    // A user renamed by an earlier run whose files could not take the new name.
    struct UnfinishedRename {
        QString from, to;
        Database::WriteFailure failure = Database::WriteFailure::None;
        // True when the user is listed under its old name and password again;
        // false when the move is tried again at the next start.
        bool undone = false;
    };
    // Gives the files of every user renamed by an earlier run the new name, all or
    // nothing for each, and then lists it as renamed. Run at start-up, on the
    // loaded list, before anything opens a user's files; writes nothing when no
    // user was renamed. Returns the renames that could not be completed.
    std::vector<UnfinishedRename> completeRenames();
    // Records user n as the one entered last.
    void recordEntered(int n);
    bool passwordMatches(int n, const QString& password) const;

    // The stored value for a password under this registry's iteration count.
    QString hashFor(const QString& password) const;
    void setIterations(int iterations) { m_iterations = iterations; }

    static QString sectionOf(int n) { return QStringLiteral("Username") + QString::number(n); }

private:
    // The name user n's files carry now.
    QString filesOf(int n) const;
    // The values that clear what section n holds of a rename, when it holds any.
    std::vector<SettingsStore::Value> clearedRename(int n) const;
    // Makes the user's folder and its missing databases; `undo` then takes away
    // what this made (also when it fails halfway, having done so already).
    Status makeFiles(const QString& name, std::function<void()>* undo);

    int m_iterations;
    QStringList m_names;     // user n is m_names[n - 1]
    QStringList m_passwords; // same order
    QStringList m_renamedFrom;    // same order; empty for a user not renamed
    QStringList m_passwordsBefore; // same order
    QString m_inTheWay;
    int m_defaultIndex = 0;
    Database::WriteFailure m_lastFailure = Database::WriteFailure::None;
};
