#include "UserSession.h"

#include <QFileInfo>
#include <QSqlDatabase>

#include "AppState.h"
#include "Texts.h"
#include "UserFiles.h"
#include "history/HistoryCheck.h"
#include "platform/BusyCursor.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace UserSession {

namespace {
// Where the user's settings remember that the history limit notice was told.
const QString kLimitSection = QStringLiteral("History");
const QString kLimitKey = QStringLiteral("LimitNoticeTold");

bool limitNoticeTold(const QString& userName)
{
    return SettingsStore::getBool(UserFiles::settingsApp(userName), kLimitSection, kLimitKey, false);
}

// Damaged: the file opened and is not a sound database.
enum class Step { Ok, Missing, Damaged, Fatal };

QString remedyFor(Database::WriteFailure failure)
{
    switch (failure) {
    case Database::WriteFailure::DiskFull:
        return QStringLiteral("腾出磁盘空间");
    case Database::WriteFailure::DiskError:
        return QStringLiteral("检查磁盘");
    case Database::WriteFailure::Locked:
        return QStringLiteral("关闭占用该文件的其他程序");
    case Database::WriteFailure::NoPermission:
        return QStringLiteral("检查该文件夹和文件的读写权限");
    default:
        break;
    }
    return QStringLiteral("排除此问题");
}

// What to tell when a whole file could not be opened: its cause, never the
// advice to delete the user.
QString notOpened(const QString& path, Database::WriteFailure failure)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Texts::notAFile(path);
    if (failure == Database::WriteFailure::NoPermission) {
        // (A database kept with a write-ahead log cannot even be read where its
        // folder is not writable.)
        if (info.exists() && !info.isReadable())
            return Texts::fileNotReadable(path);
        return Texts::folderNotWritable(info.absolutePath(), path);
    }
    return Texts::databaseNotOpened(path, Database::causeOf(failure), remedyFor(failure));
}

// Opens one of the user's databases and drops any trigger it holds. Anything but
// a damaged file is told with its cause in *why.
Step openOne(const QString& path, const QString& connection, QString* why)
{
    Database::WriteFailure failure = Database::WriteFailure::None;
    switch (Database::open(path, connection, &failure)) {
    case Database::OpenStatus::Ok:
        break;
    case Database::OpenStatus::Missing:
        return Step::Missing;
    case Database::OpenStatus::NotDatabase:
        return Step::Damaged;
    case Database::OpenStatus::Failed:
        *why = notOpened(path, failure);
        return Step::Fatal;
    }
    QSqlDatabase db = Database::get(connection);
    if (!Database::dropTriggers(db)) {
        *why = Texts::triggersNotDropped(path);
        return Step::Fatal;
    }
    return Step::Ok;
}

// A damaged candidate database never costs the history: it is set aside and made
// again from its template, as a missing one is. When that cannot be done the
// damaged file is put back and the cause told.
Step replaceDamagedCandidates(const AppState& s, QString* why)
{
    const QString path = UserFiles::candidateDb(s.UserName);
    const QString folder = UserFiles::folder(s.UserName);
    const QString aside = UserFiles::setAside(path);
    if (aside.isEmpty()) {
        const Database::WriteFailure failure = Database::failedWriteIn(folder);
        *why = Texts::candidateDatabaseNotReplaced(path, Database::causeOf(failure), remedyFor(failure));
        return Step::Fatal;
    }
    if (!UserFiles::copyMissingTemplates(s.UserName, UserFiles::TemplateSet::Three).isEmpty()) {
        const Database::WriteFailure failure = Database::failedWriteIn(folder);
        UserFiles::putBack(aside, path);
        *why = Texts::candidateDatabaseNotReplaced(path, Database::causeOf(failure), remedyFor(failure));
        return Step::Fatal;
    }
    const Step st = openOne(path, AppState::candidateConnection(), why);
    if (st == Step::Ok)
        Prompter::instance().message(Texts::candidateDatabaseSetAside(aside), Texts::databaseErrorTitle(),
                                     Prompter::Buttons::Ok, Prompter::Icon::Warning);
    return st == Step::Damaged ? Step::Fatal : st;
}

// Opens the three databases and loads the history. On Fatal, *why holds what to
// tell the person when it is more than the general database failure.
Step openAll(AppState& s, QString* why)
{
    s.HistoryDbPath = Paths::beside(s.UserDbRelPath);
    Step st = openOne(s.HistoryDbPath, AppState::historyConnection(), why);
    if (st != Step::Ok)
        return st;
    QSqlDatabase hist = Database::get(AppState::historyConnection());
    QString problem;
    if (!HistoryCheck::openingChecks(hist, &problem)) {
        *why = Texts::historyDataDamaged(s.HistoryDbPath, problem);
        return Step::Fatal;
    }
    OmissionTable omission{};
    bool haveRow = false;
    HistoryCheck::readLastOmission(hist, omission, haveRow);

    st = openOne(UserFiles::candidateDb(s.UserName), AppState::candidateConnection(), why);
    if (st == Step::Damaged)
        st = replaceDamagedCandidates(s, why);
    if (st != Step::Ok)
        return st;
    st = openOne(UserFiles::savedPicksDb(s.UserName), AppState::savedPicksConnection(), why);
    if (st != Step::Ok)
        return st;
    if (!Database::hasTable(Database::get(AppState::savedPicksConnection()), QStringLiteral("SAVE")))
        return Step::Fatal;

    s.history.setHistoryDatabase(hist);
    s.history.setCandidateDatabase(Database::get(AppState::candidateConnection()));
    if (!s.history.isLoaded()) {
        QString notice;
        bool loaded = false;
        {
            // A history stored under other rules is restated as it loads: a
            // second or so for the largest.
            BusyCursor busy;
            loaded = s.history.load(hist, s.rules, &notice, &problem);
        }
        if (!loaded) {
            if (!problem.isEmpty())
                *why = Texts::historyDataDamaged(s.HistoryDbPath, problem);
            return Step::Fatal;
        }
        if (!notice.isEmpty() && !limitNoticeTold(s.UserName)) {
            Prompter::instance().message(notice, Texts::appTitle());
            rememberLimitNotice(s.UserName);
        }
    }
    if (haveRow) {
        for (int p = 1; p <= 7; ++p)
            for (int d = 0; d <= 9; ++d)
                s.history.setOmission(d, p, omission[d][p]);
    }
    return Step::Ok;
}

Result fatal(AppState& s, const QString& text)
{
    close(s);
    Prompter::instance().message(text, Texts::databaseErrorTitle(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
    return Result::Fatal;
}
}

Result initialize(AppState& s)
{
    // The name becomes a folder and file name: a hand-edited list must not lead elsewhere.
    if (!UserFiles::isUsableName(s.UserName))
        return fatal(s, Texts::databaseError());
    if (s.UserDbRelPath.isEmpty())
        s.UserDbRelPath = UserFiles::mainDbRelPath(s.UserName);
    QString why;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Step st = openAll(s, &why);
        if (st == Step::Ok)
            return Result::Ok;
        if (st == Step::Fatal || st == Step::Damaged || attempt == 1)
            break;
        close(s);
        const QString folder = UserFiles::folder(s.UserName);
        if (!QFileInfo(folder).isDir() && !UserFiles::ensureFolder(s.UserName))
            return fatal(s, Texts::folderNotCreatedFatal(folder, Database::causeOf(Database::failedWriteIn(
                                                                     QFileInfo(folder).absolutePath()))));
        const QStringList failed = UserFiles::copyMissingTemplates(s.UserName, UserFiles::TemplateSet::Three);
        if (!failed.isEmpty()) {
            const Database::WriteFailure failure = Database::failedWriteIn(folder);
            return fatal(s, Texts::filesNotCreatedFatal(folder, failed, Database::causeOf(failure), remedyFor(failure)));
        }
    }
    return fatal(s, why.isEmpty() ? Texts::databaseError() : why);
}

void rememberLimitNotice(const QString& userName)
{
    // Not remembered (a settings file that cannot be written): told again at the next entry.
    SettingsStore::saveBool(UserFiles::settingsApp(userName), kLimitSection, kLimitKey, true);
}

void forgetLimitNotice(const QString& userName)
{
    if (limitNoticeTold(userName))
        SettingsStore::saveBool(UserFiles::settingsApp(userName), kLimitSection, kLimitKey, false);
}

void close(AppState& s)
{
    s.history.setHistoryDatabase(QSqlDatabase());
    s.history.setCandidateDatabase(QSqlDatabase());
    Database::close(AppState::historyConnection());
    Database::close(AppState::candidateConnection());
    Database::close(AppState::savedPicksConnection());
}

} // namespace UserSession
