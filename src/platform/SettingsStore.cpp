#include "SettingsStore.h"

#include <QSettings>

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
    const QString file = fileFor(app);
    if (file.isEmpty())
        return false;
    QSettings s(file, QSettings::IniFormat);
    s.setValue(keyPath(section, key), value);
    s.sync();
    return s.status() == QSettings::NoError;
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
