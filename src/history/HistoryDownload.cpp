#include "history/HistoryDownload.h"

#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "history/HistoryCheck.h"
#include "history/HistoryStore.h"
#include "history/HistoryText.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace HistoryDownload {

namespace {

const QString kQuestionTitle = QStringLiteral("历史更新");

WriteFailureHook& writeFailureHook()
{
    static WriteFailureHook hook;
    return hook;
}

QString appTitle()
{
    return QStringLiteral("Vantor数字型");
}

void showFailure()
{
    Prompter::instance().message(failureMessage(), failureTitle(), Prompter::Buttons::Ok);
}

// The person stopped a transfer from the progress window.
void showCancelled()
{
    Prompter::instance().message(cancelledMessage(), appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Information);
}

// A file refused for its size: told as the other refused downloads are.
void showTooLarge(const QString& what, const QString& outcome, qint64 limit)
{
    Prompter::instance().message(QStringLiteral("下载的%1未能通过检查（%2），%3")
                                     .arg(what, tooLargeReason(limit), outcome),
                                 appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
}

bool ask(const QString& text)
{
    return Prompter::instance().message(text, kQuestionTitle, Prompter::Buttons::OkCancel, Prompter::Icon::Question)
        == Prompter::Answer::Ok;
}

// Checks the base address before anything is asked; tells the person what to set.
bool addressUsable()
{
    QString problem;
    if (Download::serviceUrl(QStringLiteral("/"), &problem).isEmpty()) {
        Prompter::instance().message(problem, appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return false;
    }
    return true;
}

// Puts `from` in the place of `to` in one step: `to` stands either as it was or
// as the new file, never missing and never half written. Gives the system's error.
std::error_code renameOver(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    return ec;
}

bool replaceFile(const QString& from, const QString& to)
{
    return !renameOver(from, to);
}

// Writes the whole file; an earlier file of that name is replaced only once
// every byte is on disk. Gives the cause of a failure, empty on success.
QString saveBytes(const QString& path, const QByteArray& data)
{
    if (writeFailureHook() && writeFailureHook()(path, data.size()))
        return Database::causeText(Database::WriteFailure::DiskFull);
    return Database::writeWhole(path, data);
}

// Copies a file whole into `to` (see saveBytes); the cause of a failure, empty on success.
QString copyWhole(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return Database::causeOfRead(in);
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return Database::causeOfRead(in);
    return saveBytes(to, bytes);
}

// A download that arrived whole but could not be stored or put in place: told
// with the cause, never as a network failure.
void showNotStored(const QString& what, const QString& step, const QString& cause)
{
    Prompter::instance().message(
        QStringLiteral("下载的%1无法%2（%3），下载的文件已删除，原来的历史号码没有改变。").arg(what, step, cause),
        appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
}

// Rebuilds the short copy of `fig` in the candidate database from the main
// database's `fig`, in stored order, in one transaction.
bool rebuildShortCopy(const QString& mainDbPath, const QString& candidateDbPath)
{
    const QString mainConn = QStringLiteral("HistoryDownloadMain");
    const QString candConn = QStringLiteral("HistoryDownloadCand");
    bool ok = false;
    if (Database::open(mainDbPath, mainConn) == Database::OpenStatus::Ok
        && Database::open(candidateDbPath, candConn) == Database::OpenStatus::Ok) {
        QSqlDatabase main = Database::get(mainConn);
        QSqlDatabase cand = Database::get(candConn);
        Database::Transaction t(cand);
        QSqlQuery w(cand);
        QSqlQuery r(main);
        r.setForwardOnly(true);
        ok = t.ok() && w.exec(QStringLiteral("DROP TABLE IF EXISTS [fig]"))
            && w.exec(QStringLiteral("CREATE TABLE [fig]([idx] integer,[fig0] integer,[fig1] integer,[fig2] integer,"
                                     "[fig3] integer,[fig4] integer,[fig5] integer,[fig6] integer,[fig7] integer)"))
            && w.prepare(QStringLiteral("INSERT INTO [fig](idx, fig0, fig1, fig2, fig3, fig4, fig5, fig6, fig7) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"))
            && r.exec(QStringLiteral("SELECT idx, fig0, fig1, fig2, fig3, fig4, fig5, fig6, fig7 FROM fig ORDER BY rowid"));
        while (ok && r.next()) {
            for (int i = 0; i < 9; ++i)
                w.bindValue(i, r.value(i));
            ok = w.exec();
        }
        r.finish();
        w.finish();
        ok = ok && t.commit();
    }
    Database::close(mainConn);
    Database::close(candConn);
    return ok;
}

// Puts the kept copy back in the place of the main database, the copy itself
// staying as it is.
bool restoreBackup(const QString& backup, const QString& mainDbPath)
{
    const QString temp = mainDbPath + QStringLiteral(".restore");
    QFile::remove(temp);
    const bool ok = QFile::copy(backup, temp) && replaceFile(temp, mainDbPath);
    if (!ok)
        QFile::remove(temp);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(mainDbPath + QLatin1String(suffix));
    return ok;
}

// Turns the busy pointer on for as long as it lives.
class BusyScope {
public:
    explicit BusyScope(const std::function<void(bool)>& f) : m_f(f)
    {
        if (m_f)
            m_f(true);
    }
    ~BusyScope() { end(); }
    void end()
    {
        if (m_f && !m_ended)
            m_f(false);
        m_ended = true;
    }

private:
    const std::function<void(bool)>& m_f;
    bool m_ended = false;
};

} // namespace

void setWriteFailureHook(WriteFailureHook hook)
{
    writeFailureHook() = std::move(hook);
}

const QStringList& historyFileNames()
{
    static const QStringList names = {
        QStringLiteral("安徽风采数字5"),     QStringLiteral("安徽体育10选3"),   QStringLiteral("安徽体育快乐5"),
        QStringLiteral("北京体育数字7"),     QStringLiteral("楚天风采排列五"),  QStringLiteral("广东幸运七星"),
        QStringLiteral("贵州体育数字7"),     QStringLiteral("海南体育数字7"),   QStringLiteral("海南体育4+1"),
        QStringLiteral("河北体育数字7"),     QStringLiteral("河南体育数字7"),   QStringLiteral("河南体育快乐5"),
        QStringLiteral("湖北体育快乐5"),     QStringLiteral("吉林风采传统型"),  QStringLiteral("吉林体育数字7"),
        QStringLiteral("江苏风采传统型"),    QStringLiteral("江苏体育数字7"),   QStringLiteral("江苏体育5+1"),
        QStringLiteral("江西体育6+1"),       QStringLiteral("龙江风采传统型"),  QStringLiteral("龙江体育数字7"),
        QStringLiteral("七星彩电脑体育彩票"), QStringLiteral("山东体育6+1"),     QStringLiteral("上海天天彩选三"),
        QStringLiteral("上海天天彩选四"),    QStringLiteral("四川体育数字7"),   QStringLiteral("体育全国联网篮球彩票"),
        QStringLiteral("体育全国联网排列3"), QStringLiteral("体育全国联网排列5"), QStringLiteral("天津体育数字7"),
        QStringLiteral("天津体育6+1"),       QStringLiteral("燕赵风采传统型"),  QStringLiteral("燕赵风采排列五"),
        QStringLiteral("云南奥运数字7"),     QStringLiteral("浙江风采5+1"),     QStringLiteral("浙江体育数字7"),
        QStringLiteral("中原风采6+1"),       QStringLiteral("中国福利彩票3D"),
    };
    return names;
}

int listIndex(const QString& name)
{
    return int(historyFileNames().indexOf(name));
}

QString textPath(const QString& base)
{
    return QStringLiteral("/download/lshm/TXT/") + base + QStringLiteral("历史开奖号码.Txt");
}

QString databasePath(const QString& base)
{
    return QStringLiteral("/download/lshm/") + base + QStringLiteral(".mdb");
}

QString secondDatabasePath(int index)
{
    return QStringLiteral("/download/lshm/Sz") + QString::number(index) + QStringLiteral(".mdb");
}

QString failureMessage()
{
    return QStringLiteral("操作失败，可能您的计算机未能连上internet或者服务站点下载繁忙，或者计算机读写出错。");
}

QString failureTitle()
{
    return appTitle();
}

QString cancelledMessage()
{
    return QStringLiteral("下载已取消，历史号码没有改变。");
}

QString tooLargeReason(qint64 limit)
{
    const qint64 mb = 1024 * 1024;
    const QString size = limit >= mb && limit % mb == 0 ? QStringLiteral("%1MB").arg(limit / mb)
                                                        : QStringLiteral("%1KB").arg((limit + 1023) / 1024);
    return QStringLiteral("文件过大，超过%1").arg(size);
}

QString backupPath(const QString& mainDbPath)
{
    return mainDbPath + QStringLiteral(".bak");
}

TextResult downloadHistoryText(const TextContext& ctx)
{
    TextResult result;
    if (!addressUsable()) {
        result.status = TextResult::NoAddress;
        return result;
    }
    if (!ask(QStringLiteral("您将可以从我们网站直接下载最新的全国各地历史号码数据文件（可以用文本编辑器手工编辑），可能需要花费一段时间！")))
        return result;

    const Choice choice = ctx.choose ? ctx.choose() : Choice{};
    // Only a listed name becomes part of an address or a file name.
    if (listIndex(choice.name) < 0)
        return result;
    const QString base = choice.name;

    const QString folder = ctx.historyFolder.isEmpty() ? HistoryText::folder() : ctx.historyFolder;
    const QString target = QDir(folder).filePath(base + QStringLiteral(".Txt"));

    const QUrl url = Download::serviceUrl(textPath(base));
    const Download::Result got = Download::fetch(url, ctx.options);
    if (got.status == Download::Result::Cancelled) {
        showCancelled();
        return result;
    }
    if (got.status == Download::Result::TooLarge) {
        result.status = TextResult::Failed;
        showTooLarge(QStringLiteral("历史号码文本文件"), QStringLiteral("没有保存，历史号码没有改变。"),
                     ctx.options.maxBytes);
        return result;
    }
    if (!got.ok() || folder.isEmpty()) {
        result.status = TextResult::Failed;
        showFailure();
        return result;
    }
    // Only a history text takes the place of an earlier file: an error page sent
    // as success, an empty or a cut-off body is refused, as a database that
    // fails its checks is.
    if (const QString why = HistoryText::whyNotAHistoryText(got.data); !why.isEmpty()) {
        result.status = TextResult::Failed;
        Prompter::instance().message(
            QStringLiteral("下载的历史号码文本文件未能通过检查（%1），没有保存，原来的历史号码文本文件没有改变。").arg(why),
            appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return result;
    }
    // An earlier file of that name stays as it was unless the new one is whole.
    if (const QString cause = saveBytes(target, got.data); !cause.isEmpty()) {
        result.status = TextResult::Failed;
        showNotStored(QStringLiteral("历史号码文本文件"), QStringLiteral("保存"), cause);
        return result;
    }
    result.file = target;
    if (ctx.store)
        ctx.store->setLoaded(false);
    result.status = ask(QStringLiteral("您已经成功下载所需要的历史号码文本文件，是否将该文件读取到软件中生成相应历史号码数据库？"
                                       "读取后软件的历史号码将采用刚刚下载的历史号码文本。"))
        ? TextResult::ReadRequested
        : TextResult::Saved;
    return result;
}

bool checkHistoryDatabase(const QString& path, int* firstPeriod, int* lastPeriod, QString* why)
{
    const QString conn = QStringLiteral("HistoryDownloadCheck");
    bool ok = false;
    Database::WriteFailure failure = Database::WriteFailure::None;
    const Database::OpenStatus status = Database::open(path, conn, &failure);
    if (status != Database::OpenStatus::Ok) {
        // A whole file the disk cannot open is told by its cause, not as a wrong file.
        if (why)
            *why = status == Database::OpenStatus::Failed ? Database::causeOf(failure) : QStringLiteral("不是数据库文件");
    } else {
        ok = HistoryCheck::replacementChecks(Database::get(conn), firstPeriod, lastPeriod, why);
    }
    Database::close(conn);
    return ok;
}

DatabaseResult downloadHistoryDatabase(const DatabaseContext& ctx)
{
    DatabaseResult result;
    if (!addressUsable()) {
        result.status = DatabaseResult::NoAddress;
        return result;
    }
    if (!ask(QStringLiteral("您将可以从我们网站直接下载最新的全国各地历史号码，可能需要花费一段时间！")))
        return result;

    BusyScope busy(ctx.setBusy);
    const QString section = QStringLiteral("Initial");
    const QString stored = SettingsStore::get(ctx.settingsApp, section, QStringLiteral("SelectHst"), QString());
    const int storedIndex = SettingsStore::getInt(ctx.settingsApp, section, QStringLiteral("Selectint"), 5);

    QString base;
    int index = 0;
    bool chosenFromList = false;
    // A stored name is offered only when it is one of the list: the settings file
    // can be edited by hand, and the name becomes an address and a file name.
    if (listIndex(stored) >= 0 && ask(QStringLiteral("您将更新的历史号码文件：") + stored)) {
        base = stored;
        index = storedIndex >= 0 && storedIndex < historyFileNames().size() ? storedIndex : listIndex(stored);
    } else {
        const Choice choice = ctx.choose ? ctx.choose() : Choice{};
        if (listIndex(choice.name) < 0)
            return result;
        base = choice.name;
        index = choice.index;
        chosenFromList = true;
    }
    result.base = base;
    result.index = index;

    // The download never lands on the main database itself, even when the list
    // name is the user's name.
    QString saved = QDir(ctx.userFolder).filePath(base + QStringLiteral(".mdb"));
    if (QFileInfo(saved).absoluteFilePath() == QFileInfo(ctx.mainDbPath).absoluteFilePath())
        saved = QDir(ctx.userFolder).filePath(base + QStringLiteral("(下载).mdb"));
    result.downloadedFile = saved;

    bool cancelled = false;
    bool tooLarge = false;
    QString refusedWhy; // why the last file that arrived was not a usable history
    QString saveCause;  // why a file that arrived could not be saved
    const auto attempt = [&](const QString& path) {
        // A transfer the person stopped, a file refused for its size, or one this
        // computer could not save, is not fetched again from the second address.
        if (cancelled || tooLarge || !saveCause.isEmpty())
            return false;
        const Download::Result got = Download::fetch(Download::serviceUrl(path), ctx.options);
        cancelled = got.status == Download::Result::Cancelled;
        tooLarge = got.status == Download::Result::TooLarge;
        if (!got.ok())
            return false;
        saveCause = saveBytes(saved, got.data);
        if (!saveCause.isEmpty())
            return false;
        QString why;
        if (checkHistoryDatabase(saved, &result.firstPeriod, &result.lastPeriod, &why))
            return true;
        // A refused file is not kept in the user's folder.
        QFile::remove(saved);
        refusedWhy = why.isEmpty() ? QStringLiteral("不是可用的历史号码数据库") : why;
        return false;
    };
    if (!attempt(databasePath(base)) && !attempt(secondDatabasePath(index))) {
        busy.end();
        result.status = cancelled ? DatabaseResult::Cancelled : DatabaseResult::Failed;
        if (cancelled) {
            showCancelled();
            return result;
        }
        if (tooLarge) {
            result.downloadedFile.clear();
            showTooLarge(QStringLiteral("历史号码数据库"), QStringLiteral("原来的历史号码没有改变。"), ctx.options.maxBytes);
        } else if (!saveCause.isEmpty()) {
            result.downloadedFile.clear();
            showNotStored(QStringLiteral("历史号码数据库"), QStringLiteral("保存"), saveCause);
        } else if (refusedWhy.isEmpty()) {
            showFailure();
        } else {
            result.downloadedFile.clear();
            Prompter::instance().message(
                QStringLiteral("下载的历史号码数据库未能通过检查（%1），已将其删除，原来的历史号码没有改变。").arg(refusedWhy),
                appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        }
        return result;
    }

    if (!ask(QStringLiteral("您下载的是：") + base + QLatin1Char(' ') + QString::number(result.firstPeriod)
             + QStringLiteral(" 至 ") + QString::number(result.lastPeriod)
             + QStringLiteral("期，是否确认为当前历史号码？"))) {
        busy.end();
        result.status = DatabaseResult::Declined;
        return result;
    }

    // A database another program holds is not pulled away from under it. Found
    // before the person's own connections close, it leaves them open: closed,
    // they could not open again while the other program holds the file.
    const auto refuseSwap = [&](const QString& cause) {
        busy.end();
        result.status = DatabaseResult::ReplaceFailed;
        QFile::remove(saved);
        result.downloadedFile.clear();
        showNotStored(QStringLiteral("历史号码数据库"), QStringLiteral("换入"), cause);
        return result;
    };
    if (Database::lockedByAnother(ctx.mainDbPath))
        return refuseSwap(Database::causeText(Database::WriteFailure::Locked));

    if (ctx.closeDatabases)
        ctx.closeDatabases();
    result.databasesClosed = true;

    // Keep the replaced database, then put the download in its place in one step.
    const QString backup = backupPath(ctx.mainDbPath);
    QString swapCause;
    if (Database::lockedByAnother(ctx.mainDbPath))
        swapCause = Database::causeText(Database::WriteFailure::Locked);
    else if (QFileInfo::exists(ctx.mainDbPath))
        swapCause = copyWhole(ctx.mainDbPath, backup);
    if (swapCause.isEmpty()) {
        // Journal files left beside the old database would be played into the new one.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(ctx.mainDbPath + QLatin1String(suffix));
        if (const std::error_code ec = renameOver(saved, ctx.mainDbPath)) {
            swapCause = Database::causeText(Database::failureOfErrno(ec.value()));
            if (swapCause.isEmpty())
                swapCause = QStringLiteral("读写出错（%1）").arg(QString::fromLocal8Bit(ec.message()));
        }
    }
    if (!swapCause.isEmpty())
        return refuseSwap(swapCause); // the previous database stays in place; the download is not kept
    result.backupFile = QFileInfo::exists(backup) ? backup : QString();

    // The file in place must open as the user's database will; if it does not
    // (the disk gave back something else), the previous one goes back.
    QString why;
    if (!checkHistoryDatabase(ctx.mainDbPath, nullptr, nullptr, &why)) {
        const bool restored = !result.backupFile.isEmpty() && restoreBackup(result.backupFile, ctx.mainDbPath);
        busy.end();
        result.status = DatabaseResult::ReplaceFailed;
        result.backupFile.clear();
        Prompter::instance().message(
            restored ? QStringLiteral("下载的历史号码数据库无法使用（%1），已恢复原来的历史号码数据库。").arg(why)
                     : QStringLiteral("下载的历史号码数据库无法使用（%1），原来的历史号码数据库也无法恢复，请检查文件“%2”。")
                           .arg(why, QDir::toNativeSeparators(backup)),
            appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return result;
    }

    // The list's answer is remembered only with the history it brought in: a
    // failed download leaves the person's settings as they were. Like the short
    // copy below, a choice that cannot be remembered is passed over.
    if (chosenFromList) {
        SettingsStore::save(ctx.settingsApp, section, QStringLiteral("SelectHst"), base);
        SettingsStore::save(ctx.settingsApp, section, QStringLiteral("Selectint"), QString::number(index));
    }

    // A short copy that cannot be rebuilt is passed over, as the other steps
    // after the confirmation are.
    if (!ctx.candidateDbPath.isEmpty())
        rebuildShortCopy(ctx.mainDbPath, ctx.candidateDbPath);

    if (ctx.store) {
        ctx.store->setLoaded(false);
        ctx.store->setAnalysisValid(false);
    }
    busy.end();
    result.status = DatabaseResult::Replaced;
    return result;
}

} // namespace HistoryDownload
