/*
 * Finds the program's data and settings folders, creating them on request, and builds or checks
 * names and paths for use in them. Nothing is cached: each request asks for the folder again and
 * remakes it if it has gone.
 */
#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Paths {

namespace {
// The writable folder of that kind, made when missing; empty when it cannot be.
QString madeLocation(QStandardPaths::StandardLocation kind)
{
    const QString root = QStandardPaths::writableLocation(kind);
    if (root.isEmpty() || !QDir().mkpath(root))
        return {};
    return root;
}
} // namespace

QString dataRoot()
{
    return madeLocation(QStandardPaths::AppDataLocation);
}

QString beside(const QString& relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A leading separator is dropped so the path joins below the data folder: "\a\b" becomes
    // "a/b".
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return dataRoot() + QLatin1Char('/') + rel;
}

QString configRoot()
{
    return madeLocation(QStandardPaths::AppConfigLocation);
}

bool isSafeName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Counted in bytes, not characters: 85 Chinese characters of 3 bytes each just fit.
    if (name.toUtf8().size() > 255)
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QStringList folderAndItsFolders(const QString& folder)
{
    // QDir takes an empty path as the current folder, which would be listed instead.
    if (folder.isEmpty())
        return {};
    QStringList folders{folder};
    for (const QFileInfo& sub :
         QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks))
        folders.append(sub.absoluteFilePath());
    return folders;
}

} // namespace Paths
