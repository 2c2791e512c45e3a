#include "UserRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Texts.h"
#include "UserFiles.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"

namespace {
const QString kOption = QStringLiteral("Option");
const QString kName = QStringLiteral("Name");
const QString kPassword = QStringLiteral("Password");
const QString kRenamedFrom = QStringLiteral("RenamedFrom");
const QString kPasswordBefore = QStringLiteral("PasswordBefore");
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
    m_renamedFrom.clear();
    m_passwordsBefore.clear();
    const int num = qBound(0, SettingsStore::getInt(app(), kOption, QStringLiteral("Usernum"), 1), kMaxUsers);
    for (int n = 1; n <= num; ++n) {
        QString nm = SettingsStore::get(app(), sectionOf(n), kName);
        if (nm.isEmpty())
            nm = QStringLiteral("新用户") + QString::number(n);
        m_names << nm;
        m_passwords << SettingsStore::get(app(), sectionOf(n), kPassword);
        m_renamedFrom << SettingsStore::get(app(), sectionOf(n), kRenamedFrom);
        m_passwordsBefore << SettingsStore::get(app(), sectionOf(n), kPasswordBefore);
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

QString UserRegistry::filesOf(int n) const
{
    return m_renamedFrom[n - 1].isEmpty() ? m_names[n - 1] : m_renamedFrom[n - 1];
}

std::vector<SettingsStore::Value> UserRegistry::clearedRename(int n) const
{
    // Written only where a section holds them, so that a list with no rename in it
    // stays as it was.
    std::vector<SettingsStore::Value> values;
    for (const QString& key : {kRenamedFrom, kPasswordBefore})
        if (!SettingsStore::get(app(), sectionOf(n), key).isEmpty())
            values.push_back({sectionOf(n), key, QString()});
    return values;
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
    if (!UserFiles::isUsableName(name) || isTaken(name) || count() >= kMaxUsers)
        return createStored(name, QString()); // refused before the slow hash
    return createStored(name, hashFor(password));
}

UserRegistry::Status UserRegistry::createStored(const QString& name, const QString& storedPassword)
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
    const int n = count() + 1;
    // One write: the slot (with what an earlier user of it left of a rename) and the count.
    std::vector<SettingsStore::Value> values{{sectionOf(n), kName, name}, {sectionOf(n), kPassword, storedPassword}};
    for (const SettingsStore::Value& v : clearedRename(n))
        values.push_back(v);
    values.push_back({kOption, QStringLiteral("Usernum"), QString::number(n)});
    if (!SettingsStore::save(app(), values, &m_lastFailure)) {
        if (m_lastFailure == Database::WriteFailure::None || m_lastFailure == Database::WriteFailure::Other)
            m_lastFailure = Database::failedWriteIn(QFileInfo(SettingsStore::fileFor(app())).absolutePath());
        undoFiles();
        return Status::ListFailed;
    }
    m_names << name;
    m_passwords << storedPassword;
    m_renamedFrom << QString();
    m_passwordsBefore << QString();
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
        // A user renamed in this run is stored under the new name (this run keeps
        // the old one), and that rename, not yet given to the files, moves up too.
        const bool renamed = !m_renamedFrom[i].isEmpty();
        list.push_back({sectionOf(i), kName, renamed ? SettingsStore::get(app(), sectionOf(i + 1), kName) : m_names[i]});
        list.push_back({sectionOf(i), kPassword,
                        renamed ? SettingsStore::get(app(), sectionOf(i + 1), kPassword) : m_passwords[i]});
        if (renamed || !clearedRename(i).empty()) {
            list.push_back({sectionOf(i), kRenamedFrom, m_renamedFrom[i]});
            list.push_back({sectionOf(i), kPasswordBefore, m_passwordsBefore[i]});
        }
    }
    for (const SettingsStore::Value& v : clearedRename(count()))
        list.push_back(v);
    list.push_back({kOption, QStringLiteral("Usernum"), QString::number(count() - 1)});
    if (!SettingsStore::save(app(), list, &m_lastFailure))
        return Status::ListFailed;
    UserFiles::removeFiles(filesOf(n));
    m_names.removeAt(n - 1);
    m_passwords.removeAt(n - 1);
    m_renamedFrom.removeAt(n - 1);
    m_passwordsBefore.removeAt(n - 1);
    if (m_defaultIndex > count())
        m_defaultIndex = count();
    return Status::Done;
}

UserRegistry::Status UserRegistry::rename(int n, const QString& newName, const QString& password)
{
    if (n < 1 || n > count() || !UserFiles::isUsableName(newName) || isTaken(newName, n))
        return renameStored(n, newName, QString()); // refused before the slow hash
    return renameStored(n, newName, hashFor(password));
}

UserRegistry::Status UserRegistry::renameStored(int n, const QString& newName, const QString& storedPassword)
{
    if (n < 1 || n > count())
        return Status::NoSuchUser;
    if (!UserFiles::isUsableName(newName))
        return Status::InvalidName;
    if (isTaken(newName, n))
        return Status::NameTaken;
    m_lastFailure = Database::WriteFailure::None;
    m_inTheWay.clear();
    const QString files = filesOf(n);
    std::vector<SettingsStore::Value> values{{sectionOf(n), kName, newName}, {sectionOf(n), kPassword, storedPassword}};
    QString renamedFrom, passwordBefore;
    if (newName == files) {
        // The name its files carry: nothing is to move.
        for (const SettingsStore::Value& v : clearedRename(n))
            values.push_back(v);
    } else {
        m_inTheWay = UserFiles::firstInTheWay(newName);
        if (!m_inTheWay.isEmpty())
            return Status::NameInUse;
        // The folders the next start renames in must take the change; so must the
        // list, which the write below finds out.
        const UserFiles::NamedFiles old = UserFiles::namedFiles(files);
        QStringList folders{Paths::dataRoot()};
        if (QFileInfo(old.folder).isDir())
            folders << old.folder;
        if (QFileInfo::exists(old.historyText))
            folders << QFileInfo(old.historyText).absolutePath();
        for (const QString& folder : folders) {
            const Database::WriteFailure failure = Database::folderFailure(folder);
            if (failure != Database::WriteFailure::None) {
                m_lastFailure = failure;
                return Status::FilesFailed;
            }
        }
        renamedFrom = files;
        passwordBefore = m_renamedFrom[n - 1].isEmpty() ? m_passwords[n - 1] : m_passwordsBefore[n - 1];
        values.push_back({sectionOf(n), kRenamedFrom, renamedFrom});
        values.push_back({sectionOf(n), kPasswordBefore, passwordBefore});
    }
    if (!SettingsStore::save(app(), values, &m_lastFailure))
        return Status::ListFailed;
    // This run keeps the name the user was entered with, and the files theirs.
    m_passwords[n - 1] = storedPassword;
    m_renamedFrom[n - 1] = renamedFrom;
    m_passwordsBefore[n - 1] = passwordBefore;
    return Status::Done;
}

std::vector<UserRegistry::UnfinishedRename> UserRegistry::completeRenames()
{
    std::vector<UnfinishedRename> unfinished;
    for (int n = 1; n <= count(); ++n) {
        const QString from = m_renamedFrom[n - 1];
        if (from.isEmpty())
            continue;
        const QString to = m_names[n - 1];
        UnfinishedRename u{from, to};
        if (from == to || UserFiles::moveFiles(from, to, &u.failure)) {
            if (SettingsStore::save(app(), clearedRename(n), &u.failure)) {
                m_renamedFrom[n - 1].clear();
                m_passwordsBefore[n - 1].clear();
                continue;
            }
            // The list still says the files carry the old name: so they do again.
            Database::WriteFailure ignored = Database::WriteFailure::None;
            if (from != to)
                UserFiles::moveFiles(to, from, &ignored);
        } else {
            // What a move cut off at an earlier start gave the new name goes back
            // too, and the user is listed as before the rename.
            Database::WriteFailure ignored = Database::WriteFailure::None;
            std::vector<SettingsStore::Value> before{{sectionOf(n), kName, from},
                                                     {sectionOf(n), kPassword, m_passwordsBefore[n - 1]}};
            for (const SettingsStore::Value& v : clearedRename(n))
                before.push_back(v);
            u.undone = UserFiles::moveFiles(to, from, &ignored) && SettingsStore::save(app(), before, &ignored);
        }
        // This run lists and enters the user under the name its files carry.
        m_names[n - 1] = from;
        m_passwords[n - 1] = m_passwordsBefore[n - 1];
        if (u.undone) {
            m_renamedFrom[n - 1].clear();
            m_passwordsBefore[n - 1].clear();
        }
        unfinished.push_back(u);
    }
    return unfinished;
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
