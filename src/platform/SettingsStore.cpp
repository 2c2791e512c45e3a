#include "SettingsStore.h"

#include <QFileInfo>
#include <QSettings>
#include <QStorageInfo>

#include "Numbers.h"
#include "Paths.h"

namespace SettingsStore {

QString fileFor(const QString& app)
{
    if (!Paths::isSafeName(app))
        return {};
    const QString root = Paths::configRoot();
    if (root.isEmpty())
        return {};
    return root + QLatin1Char('/') + app + QStringLiteral(".ini");
}

namespace {
// Room kept free beyond a second copy of a settings file: the new values and the
// filesystem's own blocks.
constexpr qint64 kRoomToSpare = 16 * 1024;

QString keyPath(const QString& section, const QString& key)
{
    // QSettings reads "/" as a group separator; neither part may carry one.
    QString s = section, k = key;
    s.replace(QLatin1Char('/'), QLatin1Char('_'));
    k.replace(QLatin1Char('/'), QLatin1Char('_'));
    return s + QLatin1Char('/') + k;
}
}

QString get(const QString& app, const QString& section, const QString& key, const QString& def)
{
    const QString file = fileFor(app);
    if (file.isEmpty())
        return def;
    QSettings s(file, QSettings::IniFormat);
    const QVariant v = s.value(keyPath(section, key));
    if (!v.isValid())
        return def;
    return v.toString();
}

bool save(const QString& app, const QString& section, const QString& key, const QString& value)
{
    return save(app, {Value{section, key, value}});
}

bool save(const QString& app, const std::vector<Value>& values, Database::WriteFailure* failure)
{
    const auto fail = [failure](Database::WriteFailure why) {
        if (failure)
            *failure = why;
        return false;
    };
    const QString file = fileFor(app);
    if (file.isEmpty())
        return fail(Database::WriteFailure::Other);
    // The whole file is written anew beside the old one, and Qt reports a write
    // whose last part did not fit as done, leaving a cut file in place of the
    // settings: without room for a second copy nothing is written.
    const QString folder = QFileInfo(file).absolutePath();
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < QFileInfo(file).size() + kRoomToSpare)
        return fail(Database::WriteFailure::DiskFull);
    QSettings s(file, QSettings::IniFormat);
    std::vector<QVariant> before;
    for (const Value& v : values) {
        before.push_back(s.value(keyPath(v.section, v.key)));
        s.setValue(keyPath(v.section, v.key), v.value);
    }
    s.sync();
    if (s.status() == QSettings::NoError)
        return true;
    // Qt keeps the unwritten values for every later reader in this process, as
    // if stored: put back what the file still holds.
    for (size_t i = 0; i < values.size(); ++i) {
        const QString key = keyPath(values[i].section, values[i].key);
        if (before[i].isValid())
            s.setValue(key, before[i]);
        else
            s.remove(key);
    }
    const Database::WriteFailure why = Database::folderFailure(folder);
    return fail(why == Database::WriteFailure::None ? Database::WriteFailure::Other : why);
}

int getInt(const QString& app, const QString& section, const QString& key, int def)
{
    const QString text = get(app, section, key, QString());
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : def;
}

bool getBool(const QString& app, const QString& section, const QString& key, bool def)
{
    const QString text = get(app, section, key, QString()).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok)
        return v != 0;
    return def;
}

bool saveBool(const QString& app, const QString& section, const QString& key, bool value)
{
    return save(app, section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace SettingsStore
