#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "PasswordHash.h"
#include "platform/Database.h"

// The list of users kept in the settings application "NLMOVDX": section "Option"
// with "Usernum" and "Ftopt", and one section "Username<n>" per user with "Name"
// and "Password". Users are numbered 1 to count() in the order they were created.
class UserRegistry {
public:
    static constexpr int kMaxUsers = 1023;

    // FilesFailed: the user's databases could not be made; ListFailed: the list
    // could not be written. Either leaves everything as it was.
    enum class Status { Done, InvalidName, NameTaken, Full, FolderFailed, FilesFailed, ListFailed, NoSuchUser };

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
    // What stopped the last create(), rename() or remove() (None when nothing did).
    Database::WriteFailure lastFailure() const { return m_lastFailure; }
    // Deletes user n: the later users move up in the stored list, then the regular
    // files in its folder go; a list that cannot be written changes nothing.
    Status remove(int n);
    // Gives slot n a new name and password (the running session keeps the old name);
    // all or nothing, as create().
    Status rename(int n, const QString& newName, const QString& password);
    // Records user n as the one entered last.
    void recordEntered(int n);
    bool passwordMatches(int n, const QString& password) const;

    // The stored value for a password under this registry's iteration count.
    QString hashFor(const QString& password) const;
    void setIterations(int iterations) { m_iterations = iterations; }

    static QString sectionOf(int n) { return QStringLiteral("Username") + QString::number(n); }

private:
    bool writeUser(int n);
    // Makes the user's folder and its missing databases; `undo` then takes away
    // what this made (also when it fails halfway, having done so already).
    Status makeFiles(const QString& name, std::function<void()>* undo);

    int m_iterations;
    QStringList m_names;     // user n is m_names[n - 1]
    QStringList m_passwords; // same order
    int m_defaultIndex = 0;
    Database::WriteFailure m_lastFailure = Database::WriteFailure::None;
};
