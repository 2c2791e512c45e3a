/*
 * Looks up the addresses, captions and editor program behind the main window's commands in the
 * program's settings. A page's own setting wins; without one, some pages are derived from the base
 * address. An empty result means there is nothing to open.
 */
#include "Links.h"

#include "platform/SettingsStore.h"

namespace Links {
namespace {

QString web(const QString& key)
{
    return SettingsStore::get(settingsApp(), QStringLiteral("Web"), key).trimmed();
}

// Trailing slashes are cut because path brings its own: a base ending in "//" joined with
// "/contact.html" keeps a single slash. An empty base gives an empty result, not a bare path.
QString fromBase(const QString& path)
{
    QString base = SettingsStore::get(settingsApp(), QStringLiteral("Download"), QStringLiteral("BaseUrl")).trimmed();
    if (base.isEmpty())
        return {};
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + path;
}

} // namespace

QString settingsApp()
{
    return QStringLiteral("NLMOVDX");
}

QString keyOf(Page page)
{
    switch (page) {
    case Page::Home: return QStringLiteral("HomePage");
    case Page::Contact: return QStringLiteral("ContactPage");
    case Page::Tutorial: return QStringLiteral("Tutorial");
    case Page::Download1: return QStringLiteral("Download1");
    case Page::Download2: return QStringLiteral("Download2");
    case Page::Download3: return QStringLiteral("Download3");
    }
    return {};
}

QString address(Page page)
{
    const QString set = web(keyOf(page));
    if (!set.isEmpty())
        return set;
    switch (page) {
    case Page::Home: return fromBase(QStringLiteral("/"));
    case Page::Contact: return fromBase(QStringLiteral("/contact.html"));
    case Page::Tutorial: return fromBase(QStringLiteral("/download/sz.rar"));
    // The download sites have no derived address.
    default: return {};
    }
}

QString mailAddress()
{
    return web(QStringLiteral("Mail"));
}

// A missing or blank name falls back to the numbered caption.
QString downloadCaption(int i)
{
    const QString set = web(QStringLiteral("Download%1Name").arg(i));
    return set.isEmpty() ? QStringLiteral("软件下载站点%1").arg(i) : set;
}

QString editorProgram()
{
    return SettingsStore::get(settingsApp(), QStringLiteral("Program"), QStringLiteral("Editor")).trimmed();
}

} // namespace Links
