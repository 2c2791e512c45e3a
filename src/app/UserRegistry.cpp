#include "UserRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Texts.h"
#include "UserFiles.h"
#include "platform/SettingsStore.h"

namespace {
const QString kOption = QStringLiteral("Option");
QString app() { return Texts::userListSettings(); }
}

UserRegistry::UserRegistry(int iterations)
    : m_iterations(iterations)
{
}

void UserRegistry::load()
{
    m_names.clear();
    m_passwords.clear();
    const int num = qBound(0, SettingsStore::getInt(app(), kOption, QStringLiteral("Usernum"), 1), kMaxUsers);
    for (int n = 1; n <= num; ++n) {
        QString nm = SettingsStore::get(app(), sectionOf(n), QStringLiteral("Name"));
        if (nm.isEmpty())
            nm = QStringLiteral("新用户") + QString::number(n);
        m_names << nm;
        m_passwords << SettingsStore::get(app(), sectionOf(n), QStringLiteral("Password"));
    }
    m_defaultIndex = qBound(0, SettingsStore::getInt(app(), kOption, QStringLiteral("Ftopt"), 1), num);
}

QString UserRegistry::name(int n) const
{
    return n >= 1 && n <= count() ? m_names[n - 1] : QString();
}

QString UserRegistry::storedPassword(int n) const
{
    return n >= 1 && n <= count() ? m_passwords[n - 1] : QString();
}

bool UserRegistry::isTaken(const QString& name, int except) const
{
    for (int n = 1; n <= count(); ++n) {
        if (n != except && m_names[n - 1] == name)
            return true;
    }
    return false;
}

bool UserRegistry::writeUser(int n)
{
    bool ok = SettingsStore::save(app(), sectionOf(n), QStringLiteral("Name"), m_names[n - 1]);
    ok = SettingsStore::save(app(), sectionOf(n), QStringLiteral("Password"), m_passwords[n - 1]) && ok;
    return ok;
}

UserRegistry::Status UserRegistry::makeFiles(const QString& name, std::function<void()>* undo)
{
    const QString folder = UserFiles::folder(name);
    const bool hadFolder = QFileInfo(folder).isDir();
    const QStringList hadFiles = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    *undo = [] {};
    if (!UserFiles::ensureFolder(name)) {
        m_lastFailure = Database::failedWriteIn(QFileInfo(folder).absolutePath());
        return Status::FolderFailed;
    }
    // Whatever this made goes again when the user cannot be completed.
    *undo = [folder, hadFolder, hadFiles] {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!hadFiles.contains(file))
                QFile::remove(dir.filePath(file));
        if (!hadFolder)
            QDir().rmdir(folder);
    };
    if (!UserFiles::copyMissingTemplates(name, UserFiles::TemplateSet::Four).isEmpty()) {
        m_lastFailure = Database::failedWriteIn(folder);
        (*undo)();
        return Status::FilesFailed;
    }
    return Status::Done;
}

UserRegistry::Status UserRegistry::create(const QString& name, const QString& password)
{
    m_lastFailure = Database::WriteFailure::None;
    if (!UserFiles::isUsableName(name))
        return Status::InvalidName;
    if (isTaken(name))
        return Status::NameTaken;
    if (count() >= kMaxUsers)
        return Status::Full;
    // The files first and the list last: a user is listed only with its databases.
    std::function<void()> undoFiles;
    const Status made = makeFiles(name, &undoFiles);
    if (made != Status::Done)
        return made;
    m_names << name;
    m_passwords << hashFor(password);
    const int n = count();
    if (!writeUser(n) || !SettingsStore::save(app(), kOption, QStringLiteral("Usernum"), QString::number(n))) {
        m_names.removeLast();
        m_passwords.removeLast();
        m_lastFailure = Database::failedWriteIn(QFileInfo(SettingsStore::fileFor(app())).absolutePath());
        undoFiles();
        return Status::ListFailed;
    }
    return Status::Done;
}

UserRegistry::Status UserRegistry::remove(int n)
{
    if (n < 1 || n > count())
        return Status::NoSuchUser;
    // removeFiles refuses a name that is not a plain folder name (a hand-edited list).
    m_lastFailure = Database::WriteFailure::None;
    // The list first, in one write, and the files after it: a list that cannot
    // be written leaves the user and their data as they were.
    std::vector<SettingsStore::Value> list;
    for (int i = n; i < count(); ++i) {
        list.push_back({sectionOf(i), QStringLiteral("Name"), m_names[i]});
        list.push_back({sectionOf(i), QStringLiteral("Password"), m_passwords[i]});
    }
    list.push_back({kOption, QStringLiteral("Usernum"), QString::number(count() - 1)});
    if (!SettingsStore::save(app(), list, &m_lastFailure))
        return Status::ListFailed;
    UserFiles::removeFiles(m_names[n - 1]);
    m_names.removeAt(n - 1);
    m_passwords.removeAt(n - 1);
    if (m_defaultIndex > count())
        m_defaultIndex = count();
    return Status::Done;
}

UserRegistry::Status UserRegistry::rename(int n, const QString& newName, const QString& password)
{
    if (n < 1 || n > count())
        return Status::NoSuchUser;
    if (!UserFiles::isUsableName(newName))
        return Status::InvalidName;
    if (isTaken(newName, n))
        return Status::NameTaken;
    m_lastFailure = Database::WriteFailure::None;
    std::function<void()> undoFiles;
    const Status made = makeFiles(newName, &undoFiles);
    if (made != Status::Done)
        return made;
    // The in-memory list keeps the names it had when the list window closed; only
    // the stored slot changes, so the new name shows at the next start.
    if (!SettingsStore::save(app(),
                             {{sectionOf(n), QStringLiteral("Name"), newName},
                              {sectionOf(n), QStringLiteral("Password"), hashFor(password)}},
                             &m_lastFailure)) {
        undoFiles();
        return Status::ListFailed;
    }
    return Status::Done;
}

void UserRegistry::recordEntered(int n)
{
    SettingsStore::save(app(), kOption, QStringLiteral("Ftopt"), QString::number(n));
}

bool UserRegistry::passwordMatches(int n, const QString& password) const
{
    return PasswordHash::verify(password, storedPassword(n));
}

QString UserRegistry::hashFor(const QString& password) const
{
    return PasswordHash::make(password, m_iterations);
}
