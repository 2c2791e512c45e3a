#pragma once

#include <QString>
#include <QStringList>

#include "PasswordHash.h"

// The list of users kept in the settings application "NLMOVDX": section "Option"
// with "Usernum" and "Ftopt", and one section "Username<n>" per user with "Name"
// and "Password". Users are numbered 1 to count() in the order they were created.
class UserRegistry {
public:
    static constexpr int kMaxUsers = 1023;

    enum class Status { Done, InvalidName, NameTaken, Full, FolderFailed, NoSuchUser };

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
    // the settings, then the missing templates.
    Status create(const QString& name, const QString& password);
    // Deletes user n: the regular files in its folder, then the later users move up.
    Status remove(int n);
    // Gives slot n a new name and password (the running session keeps the old name).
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

    int m_iterations;
    QStringList m_names;     // user n is m_names[n - 1]
    QStringList m_passwords; // same order
    int m_defaultIndex = 0;
};
