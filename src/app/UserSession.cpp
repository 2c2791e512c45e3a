#include "UserSession.h"

#include <QFileInfo>
#include <QSqlDatabase>

#include "AppState.h"
#include "Texts.h"
#include "UserFiles.h"
#include "history/HistoryCheck.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

namespace UserSession {

namespace {
enum class Step { Ok, Missing, Fatal };

Step fromStatus(Database::OpenStatus s)
{
    switch (s) {
    case Database::OpenStatus::Ok:
        return Step::Ok;
    case Database::OpenStatus::Missing:
        return Step::Missing;
    case Database::OpenStatus::NotDatabase:
        break;
    }
    return Step::Fatal;
}

// Opens one of the user's databases and drops any trigger it holds. A file that
// is there but cannot be read is told as such, not as a damaged database.
Step openOne(const QString& path, const QString& connection, QString* why)
{
    const Step st = fromStatus(Database::open(path, connection));
    if (st == Step::Fatal) {
        // Permissions are told as such: the general message would advise deleting
        // a user whose files are whole. (A database kept with a write-ahead log
        // cannot even be read where its folder is not writable.)
        const QFileInfo info(path);
        if (info.exists() && !info.isReadable())
            *why = Texts::fileNotReadable(path);
        else if (info.exists() && (!QFileInfo(info.absolutePath()).isWritable() || !info.isWritable()))
            *why = Texts::folderNotWritable(info.absolutePath(), path);
        return st;
    }
    if (st != Step::Ok)
        return st;
    QSqlDatabase db = Database::get(connection);
    if (!Database::dropTriggers(db)) {
        *why = Texts::triggersNotDropped(path);
        return Step::Fatal;
    }
    return Step::Ok;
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
    if (st == Step::Fatal && why->isEmpty() && QFileInfo(UserFiles::candidateDb(s.UserName)).isFile()) {
        // A damaged candidate database never costs the history: it is set aside
        // and made again from its template, as a missing one is.
        const QString aside = UserFiles::setAside(UserFiles::candidateDb(s.UserName));
        if (!aside.isEmpty() && UserFiles::copyMissingTemplates(s.UserName, UserFiles::TemplateSet::Three).isEmpty()) {
            st = openOne(UserFiles::candidateDb(s.UserName), AppState::candidateConnection(), why);
            if (st == Step::Ok)
                Prompter::instance().message(Texts::candidateDatabaseSetAside(aside), Texts::databaseErrorTitle(),
                                             Prompter::Buttons::Ok, Prompter::Icon::Warning);
        }
    }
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
        if (!s.history.load(hist, s.rules, &notice, &problem)) {
            if (!problem.isEmpty())
                *why = Texts::historyDataDamaged(s.HistoryDbPath, problem);
            return Step::Fatal;
        }
        if (!notice.isEmpty())
            Prompter::instance().message(notice, Texts::appTitle());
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
        if (st == Step::Fatal || attempt == 1)
            break;
        close(s);
        if (!QFileInfo(UserFiles::folder(s.UserName)).isDir() && !UserFiles::ensureFolder(s.UserName))
            return fatal(s, Texts::folderNotCreatedFatal(UserFiles::folder(s.UserName)));
        const QStringList failed = UserFiles::copyMissingTemplates(s.UserName, UserFiles::TemplateSet::Three);
        if (!failed.isEmpty())
            return fatal(s, Texts::filesNotCreatedFatal(UserFiles::folder(s.UserName), failed));
    }
    return fatal(s, why.isEmpty() ? Texts::databaseError() : why);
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
