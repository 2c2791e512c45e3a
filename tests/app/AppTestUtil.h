#pragma once

#include <optional>
#include <vector>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>

#include "TestEnv.h"
#include "app/frmLogin.h"
#include "platform/SettingsStore.h"

namespace AppTest {

// Answers the next showing of the password prompt: each entry is typed and
// confirmed with OK; nullopt (or running out while it is still open) presses Cancel.
// `shown` counts the showings.
inline void answerLogin(frmLogin* dlg, std::vector<std::optional<QString>> steps, int* shown = nullptr)
{
    QTimer::singleShot(0, dlg, [dlg, steps, shown] {
        if (shown)
            ++*shown;
        auto* box = dlg->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        for (const auto& s : steps) {
            if (!dlg->isVisible())
                return;
            if (!s) {
                dlg->cancelLogin();
                return;
            }
            box->setText(*s);
            dlg->acceptLogin();
        }
        if (dlg->isVisible())
            dlg->cancelLogin();
    });
}

// All keys of a settings application, as "section/key".
inline QStringList settingKeys(const QString& app)
{
    QSettings s(SettingsStore::fileFor(app), QSettings::IniFormat);
    QStringList keys = s.allKeys();
    keys.sort();
    return keys;
}

inline QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every file under the data folder, relative, sorted.
inline QStringList dataFiles()
{
    QStringList out;
    const QString root = TestEnv::dataDir();
    QDir dir(root);
    std::function<void(const QString&)> walk = [&](const QString& rel) {
        QDir d(root + QLatin1Char('/') + rel);
        for (const QFileInfo& fi : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            const QString r = rel.isEmpty() ? fi.fileName() : rel + QLatin1Char('/') + fi.fileName();
            out << r;
            if (fi.isDir() && !fi.isSymLink())
                walk(r);
        }
    };
    walk(QString());
    out.sort();
    return out;
}

// Runs statements on a database file through a private connection.
inline bool exec(const QString& path, const QStringList& statements)
{
    const QString conn = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& s : statements) {
            if (ok && !q.exec(s))
                ok = false;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

} // namespace AppTest
