/*
 * Turns a user name into the paths of that user's folder and files, and creates, copies, renames
 * and deletes them on disk. It keeps no state: each call looks at the disk afresh. The plain path
 * builders don't check the name, so the functions that act on a name pass it through isUsableName
 * first. ensureFolder has to succeed before copyMissingTemplates, because copying a file creates
 * no folder. firstInTheWay and moveFiles both work from the set of paths that namedFiles builds.
 */
#include "UserFiles.h"

#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "history/HistoryText.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/Templates.h"

namespace UserFiles {

bool isUsableName(const QString& name)
{
    // The limit counts UTF-8 bytes, not characters: 66 Chinese characters of three bytes each make
    // 198 and pass, 67 make 201 and fail.
    if (!Paths::isSafeName(name) || name.toUtf8().size() > kMaxNameBytes)
        return false;
    for (const QChar c : name) {
        if (c != QLatin1Char('.'))
            return true;
    }
    // Reached by names of dots only, and by an empty name, for which the loop never runs.
    return false;
}

QString mainDbRelPath(const QString& name)
{
    return QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".mdb");
}

QString folder(const QString& name)
{
    return Paths::beside(name);
}

QString mainDb(const QString& name)
{
    return Paths::beside(mainDbRelPath(name));
}

QString candidateDb(const QString& name)
{
    return folder(name) + QLatin1Char('/') + QLatin1String(Templates::kCandidates);
}

QString savedPicksDb(const QString& name)
{
    return folder(name) + QLatin1Char('/') + QLatin1String(Templates::kSavedPicks);
}

QString settingsApp(const QString& name)
{
    return QStringLiteral("OV") + name;
}

bool ensureFolder(const QString& name)
{
    if (!isUsableName(name) || Paths::dataRoot().isEmpty())
        return false;
    const QString dir = folder(name);
    const QFileInfo info(dir);
    if (info.isDir())
        return true;
    // exists() follows links and is false for a dangling one, so isSymLink() is asked as well;
    // either way the name is occupied.
    if (info.exists() || info.isSymLink())
        return false;
    return QDir().mkdir(dir);
}

QStringList copyMissingTemplates(const QString& name, TemplateSet set)
{
    QStringList failed;
    // The list is empty here too, so an empty result means success only for a name already
    // checked.
    if (!isUsableName(name))
        return failed;
    Templates::ensureTemplates();
    struct Item {
        const char* tmpl;
        QString target;
    };
    QList<Item> items{{Templates::kHistory, mainDb(name)},
                      {Templates::kCandidates, candidateDb(name)},
                      {Templates::kSavedPicks, savedPicksDb(name)}};
    if (set == TemplateSet::Four)
        items.append({Templates::kGailv, folder(name) + QLatin1Char('/') + QLatin1String(Templates::kGailv)});
    QStringList copied;
    for (const Item& it : items) {
        const QFileInfo target(it.target);
        if (target.exists() || target.isSymLink())
            continue;
        if (!QFile::copy(Templates::path(it.tmpl), it.target)) {
            // A failed copy may leave a partial file. The target was absent a moment ago, so
            // removing it loses nothing of the user's.
            QFile::remove(it.target);
            failed << it.target;
            continue;
        }
        copied << it.target;
        // Templates may be read-only; the user's copy is written to.
        QFile::setPermissions(it.target, QFile::permissions(it.target) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    }
    // All or none: a folder left with some of its databases would pass for a user's.
    if (!failed.isEmpty())
        for (const QString& made : copied)
            QFile::remove(made);
    return failed;
}

QString setAside(const QString& path)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside;
    // The empty string forces the first pass. If "filnum-损坏-20260102-030405.mdb" is occupied, n =
    // 2 tries the same name ending in "-2.mdb"; after 1000 occupied names the function gives up.
    for (int n = 1; aside.isEmpty() || QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n) {
        aside = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-损坏-") + stamp
                + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QLatin1Char('.') + info.suffix();
        if (n > 1000)
            return {};
    }
    // The database moves before its logs, so a failure here leaves the whole set untouched.
    if (!QFile::rename(path, aside))
        return {};
    // A log left beside the damaged file belongs to it, not to the new one.
    for (const char* companion : {"-wal", "-journal"})
        if (QFileInfo::exists(path + QLatin1String(companion)))
            QFile::rename(path + QLatin1String(companion), aside + QLatin1String(companion));
    // The -shm file is only an index that SQLite rebuilds from the -wal file, so it is deleted and
    // not kept.
    QFile::remove(path + QStringLiteral("-shm"));
    return aside;
}

bool putBack(const QString& aside, const QString& path)
{
    if (QFileInfo::exists(path) || !QFile::rename(aside, path))
        return false;
    for (const char* companion : {"-wal", "-journal"})
        if (QFileInfo::exists(aside + QLatin1String(companion)))
            QFile::rename(aside + QLatin1String(companion), path + QLatin1String(companion));
    return true;
}

NamedFiles namedFiles(const QString& name)
{
    if (!isUsableName(name))
        return {};
    return {folder(name), mainDb(name), HistoryText::filePath(name), SettingsStore::fileFor(settingsApp(name))};
}

namespace {
bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool emptyFolder(const QString& path)
{
    const QFileInfo info(path);
    // A link to a folder doesn't count as empty, and hidden or system entries count as content, so
    // moveFiles gives way only to a real folder with nothing in it.
    return info.isDir() && !info.isSymLink()
        && QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

// The companions SQLite keeps beside a database and finds by its name.
constexpr const char* kLogs[] = {"-journal", "-wal", "-shm"};
}

QString firstInTheWay(const QString& name)
{
    const NamedFiles files = namedFiles(name);
    // An unusable name gives the same empty answer as a free one, so callers check the name first.
    if (files.folder.isEmpty())
        return {};
    if (present(files.folder) && !emptyFolder(files.folder))
        return files.folder;
    for (const QString& path : {files.historyText, files.settings})
        if (!path.isEmpty() && present(path))
            return path;
    return {};
}

bool moveFiles(const QString& from, const QString& to, Database::WriteFailure* failure)
{
    *failure = Database::WriteFailure::None;
    const NamedFiles source = namedFiles(from);
    const NamedFiles target = namedFiles(to);
    // The source's history and settings paths may be empty: move() finds nothing there and passes
    // over them.
    if (source.folder.isEmpty() || target.folder.isEmpty() || target.historyText.isEmpty() || target.settings.isEmpty()) {
        *failure = Database::WriteFailure::Other;
        return false;
    }
    struct Moved {
        QString from, to;
    };
    std::vector<Moved> done;
    bool removedEmptyFolder = false;
    // Newest first, because the database was renamed inside the folder's new path and must go back
    // before the folder does. Only then is the new folder name free for the empty folder to be
    // made again.
    const auto undo = [&] {
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            Database::renameFile(it->to, it->from);
        if (removedEmptyFolder)
            QDir().mkdir(target.folder);
    };
    const auto move = [&](const QString& a, const QString& b) {
        if (!present(a))
            return true;
        // An empty string from renameFile means success. If the target exists, that explains the
        // failure; otherwise its parent folder is asked, and None becomes Other so that a failed
        // move always carries a reason.
        if (!Database::renameFile(a, b).isEmpty()) {
            *failure = present(b) ? Database::WriteFailure::Other : Database::failedWriteIn(QFileInfo(b).absolutePath());
            if (*failure == Database::WriteFailure::None)
                *failure = Database::WriteFailure::Other;
            undo();
            return false;
        }
        done.push_back({a, b});
        return true;
    };

    // An empty folder of the new name (a deleted user's) gives way.
    if (present(source.folder) && emptyFolder(target.folder)) {
        if (!QDir().rmdir(target.folder)) {
            *failure = Database::failedWriteIn(QFileInfo(target.folder).absolutePath());
            return false;
        }
        removedEmptyFolder = true;
    }
    if (!move(source.folder, target.folder))
        return false;
    // The main database inside the moved folder, its logs first: a log left
    // behind under the old name would not be found by the database again.
    const QString oldDb = target.folder + QLatin1Char('/') + QFileInfo(source.mainDb).fileName();
    if (present(oldDb) || present(oldDb + QLatin1String(kLogs[0])) || present(oldDb + QLatin1String(kLogs[1]))) {
        for (const char* log : kLogs)
            if (!move(oldDb + QLatin1String(log), target.mainDb + QLatin1String(log)))
                return false;
        // The database goes last, so if the program stops among the logs, its old name is still
        // there to start the next attempt.
        if (!move(oldDb, target.mainDb))
            return false;
    }
    // A failing move() has already undone the earlier ones, the folder included, so its false can
    // be returned directly.
    return move(source.historyText, target.historyText) && move(source.settings, target.settings);
}

void removeFiles(const QString& name)
{
    if (!isUsableName(name))
        return;
    const QString dir = folder(name);
    const QFileInfo info(dir);
    // Deleting through a linked folder would reach files that lie elsewhere.
    if (info.isSymLink() || !info.isDir())
        return;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : entries) {
        if (f.isSymLink() || !f.isFile())
            continue;
        QFile::remove(f.absoluteFilePath());
    }
}

} // namespace UserFiles
