#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Paths.h"

namespace {
QString g_root;
int g_counter = 0;
}

namespace TestEnv {

void setRoot(const QString& root)
{
    g_root = root;
}

QString useFreshFolders()
{
    const QString base = g_root + QStringLiteral("/env%1").arg(++g_counter);
    QDir().mkpath(base + QStringLiteral("/data"));
    QDir().mkpath(base + QStringLiteral("/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
    return base;
}

QString dataDir()
{
    return Paths::dataRoot();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString besideProgram(const QString& relative)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}

} // namespace TestEnv
