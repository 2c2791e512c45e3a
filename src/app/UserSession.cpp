#include "UserSession.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include "AppState.h"
#include "Texts.h"
#include "UserFiles.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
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

// The omission counts of the last `Ylqs` row; false when a value is not a number
// that fits 16 bits. `found` tells whether the table has a row.
bool readLastOmission(QSqlDatabase db, OmissionTable& out, bool& found)
{
    found = false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT * FROM Ylqs ORDER BY rowid DESC LIMIT 1")))
        return false;
    if (!q.next())
        return true;
    found = true;
    const QSqlRecord rec = q.record();
    for (int p = 1; p <= 7; ++p) {
        for (int d = 0; d <= 9; ++d) {
            const int i = rec.indexOf(QStringLiteral("ylqs%1").arg(10 * p + d));
            if (i < 0)
                return false;
            const QVariant v = q.value(i);
            if (v.isNull())
                return false;
            bool ok = false;
            const double x = v.toString().trimmed().toDouble(&ok);
            if (!ok)
                return false;
            const std::optional<int> n = Numbers::roundToInt16(x);
            if (!n)
                return false;
            out[d][p] = *n;
        }
    }
    return true;
}

Step openAll(AppState& s)
{
    s.HistoryDbPath = Paths::beside(s.UserDbRelPath);
    Step st = fromStatus(Database::open(s.HistoryDbPath, AppState::historyConnection()));
    if (st != Step::Ok)
        return st;
    QSqlDatabase hist = Database::get(AppState::historyConnection());
    if (!Database::hasTable(hist, QStringLiteral("Ylqs")))
        return Step::Fatal;
    OmissionTable omission{};
    bool haveRow = false;
    if (!readLastOmission(hist, omission, haveRow))
        return Step::Fatal;
    if (!Database::hasTable(hist, QStringLiteral("Gailv")))
        return Step::Fatal;

    st = fromStatus(Database::open(UserFiles::candidateDb(s.UserName), AppState::candidateConnection()));
    if (st != Step::Ok)
        return st;
    st = fromStatus(Database::open(UserFiles::savedPicksDb(s.UserName), AppState::savedPicksConnection()));
    if (st != Step::Ok)
        return st;
    if (!Database::hasTable(Database::get(AppState::savedPicksConnection()), QStringLiteral("SAVE")))
        return Step::Fatal;

    s.history.setHistoryDatabase(hist);
    s.history.setCandidateDatabase(Database::get(AppState::candidateConnection()));
    if (!s.history.isLoaded()) {
        QString notice;
        if (!s.history.load(hist, s.rules, &notice))
            return Step::Fatal;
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
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Step st = openAll(s);
        if (st == Step::Ok)
            return Result::Ok;
        if (st == Step::Fatal || attempt == 1)
            break;
        close(s);
        if (!QFileInfo(UserFiles::folder(s.UserName)).isDir() && !UserFiles::ensureFolder(s.UserName))
            return fatal(s, Texts::folderNotCreatedFatal(UserFiles::folder(s.UserName)));
        if (!UserFiles::copyMissingTemplates(s.UserName, UserFiles::TemplateSet::Three).isEmpty())
            break;
    }
    return fatal(s, Texts::databaseError());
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
