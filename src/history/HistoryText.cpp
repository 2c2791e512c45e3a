#include "HistoryText.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QTime>

#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

namespace HistoryText {

namespace {

const char* const kFolder = "数字历史号码";

QString appTitle()
{
    return QStringLiteral("Vantor数字型");
}

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString historyName(const QString& userName)
{
    return userName + QStringLiteral(" 数字号码.TXT");
}

enum class Mode { Replace, Append };

std::function<bool(const QString&, qint64)>& writeFailureHook()
{
    static std::function<bool(const QString&, qint64)> hook;
    return hook;
}

// `bytes` written whole under a name of its own beside `path`, on the disk; the
// copy takes the name `path` only when committed and is removed when not. Empty,
// with the cause, when it could not be written.
std::unique_ptr<Database::StagedFile> writtenCopy(const QString& path, const QByteArray& bytes, QString* cause)
{
    if (writeFailureHook() && writeFailureHook()(path, bytes.size())) {
        *cause = Database::causeText(Database::WriteFailure::DiskFull);
        return nullptr;
    }
    return Database::StagedFile::write(path, bytes, cause);
}

// The name that keeps an older history file of the user in `dir`: dated, and
// numbered when a copy of that day is there already, so that none is replaced.
QString datedCopyPath(const QString& dir, const QString& userName)
{
    const QString stem = dir + QLatin1Char('/') + userName + QLatin1Char(' ')
        + QDate::currentDate().toString(QStringLiteral("yyyy-M-d")) + QStringLiteral("日前 数字号码 ");
    QString path = stem + QStringLiteral(".TXT");
    for (int k = 2; QFileInfo::exists(path); ++k)
        path = stem + QStringLiteral("(%1).TXT").arg(k);
    return path;
}

void tell(const QString& text, Prompter::Icon icon = Prompter::Icon::Warning)
{
    Prompter::instance().message(text, QStringLiteral("读入历史"), Prompter::Buttons::Ok, icon);
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void tellUnreadable(int lines)
{
    if (lines > 0)
        tell(QStringLiteral("历史号码文本中有%1行号码无法识别，这些行已跳过。").arg(lines), Prompter::Icon::Information);
}

// The history is stored; its text file keeps its older lines.
void tellTextNotWritten(const QString& path, const QString& cause)
{
    Prompter::instance().message(
        QStringLiteral("历史号码已保存，但历史号码文本文件“%1”没能写入（%2），文件中仍是以前的历史号码。"
                       "下次修改历史号码时将再次写入该文件。")
            .arg(nativePath(path), cause),
        QStringLiteral("历史号码文本"), Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

QString lineOf(const DrawDigits& draw, int positionCount)
{
    QString digits;
    for (int p = 1; p <= positionCount; ++p)
        digits += QString::number(draw[p]);
    const int period = draw[0];
    return period > 0 ? QStringLiteral("%1 ").arg(period, 7, 10, QLatin1Char('0')) + digits : digits;
}

// The lines of every stored draw, the held ones and the older ones, oldest first.
bool storedText(const HistoryStore& store, QByteArray* bytes, QString* cause)
{
    std::vector<DrawDigits> older;
    if (!store.olderDraws(&older)) {
        *cause = QStringLiteral("无法读出历史号码数据库中较早的历史号码");
        return false;
    }
    const int n = std::clamp(store.rules().positionCount, 1, 7);
    bytes->clear();
    for (const DrawDigits& d : older)
        *bytes += lineOf(d, n).toUtf8() + "\r\n";
    for (const QString& l : lines(store))
        *bytes += l.toUtf8() + "\r\n";
    return true;
}

// Whether the lines of `bytes` hold every line of a file that is not blank.
bool holdsEveryLineOf(const QByteArray& bytes, const QStringList& fileLines)
{
    const QStringList held = linesOfBytes(bytes);
    const QSet<QString> lines(held.begin(), held.end());
    for (const QString& l : fileLines) {
        const QString line = l.trimmed();
        if (!line.isEmpty() && !lines.contains(line))
            return false;
    }
    return true;
}

// The menu item of "选号规则" that chooses a game of `positions` digits.
QString gameItem(int positions)
{
    switch (positions) {
    case 3:
        return QStringLiteral("天天彩选3");
    case 4:
        return QStringLiteral("选4[篮彩]");
    case 5:
        return QStringLiteral("5位数[4+1]");
    case 6:
        return QStringLiteral("6位数[5+1]");
    case 7:
        return QStringLiteral("7位数[6+1]");
    default:
        return {};
    }
}

// Why a file gave no draw: its lines may hold the draws of a game with fewer
// positions than the chosen one.
QString noReadableDrawMessage(const QString& path, const FileDraws& file, int positionCount)
{
    if (file.shortDigits > 0) {
        QString text = QStringLiteral("文件“%1”中的号码每行是%2位数字，而当前选号规则的号码是%3位，没有可以识别的历史号码，历史号码没有改变。")
                           .arg(nativePath(path))
                           .arg(file.shortDigits)
                           .arg(positionCount);
        const QString item = gameItem(file.shortDigits);
        if (!item.isEmpty())
            text += QStringLiteral("如果这是%1位号码的历史，请先在“选号规则”菜单中选择“%2”，再读取该文件。")
                        .arg(file.shortDigits)
                        .arg(item);
        else
            text += QStringLiteral("号码的位数在“选号规则”菜单中选择。");
        return text;
    }
    return QStringLiteral("文件“%1”中没有可以识别的历史号码，历史号码没有改变。").arg(nativePath(path));
}

// Reading the user's own history file replaces the history by its draws. When
// the history holds newer draws than the file (a typed draw whose text file
// could not be written), the person decides whether they go.
bool newerStoredDrawsMayGo(const HistoryStore& store, const FileDraws& file, const QString& path)
{
    int newestInFile = 0;
    for (const DrawDigits& d : file.draws)
        newestInFile = std::max(newestInFile, d[0]);
    int newer = 0;
    for (int r = 1; r <= store.drawCount(); ++r)
        if (store.period(r) > newestInFile)
            ++newer;
    if (newer == 0)
        return true;
    const QString text = QStringLiteral("历史号码文本“%1”中最新的是第%2期，而已存储的历史号码中还有%3期比它新（最新为第%4期），"
                                        "可能是该文本上次没能写入。读入后这%3期将被删除，历史号码以该文本为准。"
                                        "确实要读入吗？点击'取消'放弃读入，历史号码不变。")
                             .arg(nativePath(path))
                             .arg(newestInFile)
                             .arg(newer)
                             .arg(store.period(store.drawCount()));
    return Prompter::instance().message(text, QStringLiteral("读入历史"), Prompter::Buttons::OkCancel,
                                        Prompter::Icon::Warning)
        == Prompter::Answer::Ok;
}

// The appending reader takes the file's draws newer than the stored ones, after
// comparing the file with the stored draws of the periods it covers: a stored
// period the file skips between two of its lines (a draw typed under last
// year's next period that the file holds as the new year's first, say) or holds
// with other digits would leave one draw stored twice, or two versions of one.
// The first such period is named with both draws, and the append goes on only
// when the person says so.
bool storedDrawsAgreeOrMayGo(const HistoryStore& store, const FileDraws& whole, const QString& path)
{
    std::map<int, DrawDigits> inFile;
    for (const DrawDigits& d : whole.draws)
        inFile.emplace(d[0], d);
    if (inFile.empty())
        return true;
    const int n = std::clamp(store.rules().positionCount, 1, 7);
    // Every stored draw with the positions it has a digit at.
    std::vector<std::pair<DrawDigits, uint8_t>> stored;
    std::vector<DrawDigits> older;
    if (store.olderDraws(&older))
        for (const DrawDigits& d : older)
            stored.emplace_back(d, uint8_t(0xFF));
    for (int r = 1; r <= store.drawCount(); ++r) {
        uint8_t mask = 0;
        for (int p = 1; p <= n; ++p)
            if (store.hasDigit(r, p))
                mask = uint8_t(mask | (1u << p));
        stored.emplace_back(store.draw(r), mask);
    }
    const auto digitsOf = [n](const DrawDigits& d) {
        QString text;
        for (int p = 1; p <= n; ++p)
            text += QString::number(d[size_t(p)]);
        return text;
    };
    const int first = inFile.begin()->first;
    const int last = inFile.rbegin()->first;
    for (const auto& [draw, mask] : stored) {
        const int period = draw[0];
        if (period < first || period > last)
            continue;
        const auto found = inFile.find(period);
        QString text;
        if (found == inFile.end()) {
            const auto after = inFile.upper_bound(period);
            const auto before = std::prev(after);
            text = QStringLiteral("已存储的第%1期历史号码%2在文件“%3”中没有：文件中它前面是第%4期%5，后面是第%6期%7。"
                                  "如果第%1期和第%6期是同一期（比如跨年时输入的号码用了上一年的期号），"
                                  "追加后这一期号码将存储两次。确实要追加读入吗？点击'否'放弃读入，历史号码不变。")
                       .arg(period)
                       .arg(digitsOf(draw), nativePath(path))
                       .arg(before->first)
                       .arg(digitsOf(before->second))
                       .arg(after->first)
                       .arg(digitsOf(after->second));
        } else {
            bool same = true;
            for (int p = 1; p <= n; ++p)
                if ((mask & (1u << p)) && found->second[size_t(p)] != draw[size_t(p)])
                    same = false;
            if (same)
                continue;
            text = QStringLiteral("文件“%1”中第%2期的历史号码是%3，而已存储的第%2期历史号码是%4。"
                                  "追加读入不改动已存储的历史号码，只追加比已存储的更新的号码。"
                                  "确实要追加读入吗？点击'否'放弃读入，历史号码不变。")
                       .arg(nativePath(path))
                       .arg(period)
                       .arg(digitsOf(found->second), digitsOf(draw));
        }
        return Prompter::instance().message(text, QStringLiteral("读入历史"), Prompter::Buttons::YesNo,
                                            Prompter::Icon::Warning)
            == Prompter::Answer::Yes;
    }
    return true;
}

ReadResult readCommand(HistoryStore& store, const QString& userName, Mode mode)
{
    ReadResult result;
    Prompter& p = Prompter::instance();
    if (!Paths::isSafeName(userName))
        return result;
    const QString question = mode == Mode::Replace
        ? QStringLiteral("确实要读入历史号码吗？读入后将覆盖原来所输入/读入的历史号，以新的历史号码文件灌装进入作为本用户的历史纪录！点击'确认'读入,点击'取消'放弃该操作。确要读入请保证安装目录下存在历史号码的文本文件文件。读取时可能要花费一段时间,请耐心等候！")
        : QStringLiteral("确实要读入追加历史号码吗？读入时只需要检索历史号码文本中没有灌装如电脑的部分，已灌装期号之前部分将不读取，读取部分将追加到原来所输入/读入的历史号后面！点击'确认'读入,点击'取消'放弃该操作。确要读入请保证安装目录下存在历史号码的文本文件文件。读取时可能要花费一段时间,请耐心等候！");
    if (p.message(question, QStringLiteral("读入历史"), Prompter::Buttons::OkCancel, Prompter::Icon::Question)
        != Prompter::Answer::Ok)
        return result;
    const QString chosen = p.openFileName(QString(), folder(), QStringLiteral("Text(*.txt)"));
    if (chosen.isEmpty() || chosen.right(3).toLower() != QLatin1String("txt"))
        return result;

    // The file is read before anything is copied or renamed: a file that is no
    // history file must leave the history and the folder as they were.
    result.file = chosen;
    if (QFileInfo(chosen).size() > kMaxFileBytes) {
        tell(QStringLiteral("文件“%1”超过%2MB，不是历史号码文本文件，历史号码没有改变。")
                 .arg(nativePath(chosen))
                 .arg(kMaxFileBytes / (1024 * 1024)));
        result.status = ReadResult::CannotOpen;
        return result;
    }
    QByteArray chosenBytes;
    {
        QFile in(chosen);
        if (in.open(QIODevice::ReadOnly))
            chosenBytes = in.read(kMaxFileBytes + 1);
        if (!in.isOpen() || in.error() != QFileDevice::NoError || chosenBytes.size() > kMaxFileBytes) {
            tell(QStringLiteral("无法打开历史号码文本文件：") + nativePath(chosen));
            result.status = ReadResult::CannotOpen;
            return result;
        }
    }
    const QStringList fileLines = linesOfBytes(chosenBytes);
    const int n = store.rules().positionCount;
    const FileDraws whole = drawsOfFile(fileLines, n);
    result.unreadable = whole.unreadable;
    if (whole.found == 0) {
        tell(noReadableDrawMessage(chosen, whole, n));
        result.status = ReadResult::NoReadableDraw;
        return result;
    }

    // A file in the program's history folder is kept as a copy and takes the
    // history name there. A file anywhere else is the person's own: it is copied
    // in under the history name and left exactly where and as it was.
    const QFileInfo chosenInfo(chosen);
    const QString historyDir = folder();
    const bool inHistoryFolder = chosenInfo.absoluteDir().canonicalPath() == QDir(historyDir).canonicalPath();
    const QString dir = inHistoryFolder ? chosenInfo.absolutePath() : historyDir;
    const QString target = dir + QLatin1Char('/') + historyName(userName);
    const bool isTarget = chosenInfo.absoluteFilePath() == QFileInfo(target).absoluteFilePath();
    if (isTarget && mode == Mode::Replace && !newerStoredDrawsMayGo(store, whole, chosen))
        return result;

    // The appending reader adds the file's newer draws to the stored history, and
    // the history text is then written from the stored history: the chosen file
    // never becomes the history text, so its name is never in the way.
    FileDraws newer;
    if (mode == Mode::Append) {
        const int newestHeld = store.drawCount() > 0 ? store.period(store.drawCount()) : 0;
        newer = newerDrawsOfFile(fileLines, newestHeld, n);
        result.unreadable = newer.unreadable;
        if (newer.found == 0) {
            tell(QStringLiteral("文件中没有比%1期更新的历史号码，历史号码没有改变。").arg(newestHeld),
                 Prompter::Icon::Information);
            tellUnreadable(result.unreadable);
            result.status = ReadResult::NothingNewer;
            return result;
        }
        if (!storedDrawsAgreeOrMayGo(store, whole, chosen))
            return result;
    }

    if (mode == Mode::Replace && inHistoryFolder && !isTarget && QFileInfo::exists(target)) {
        const QString dated = datedCopyPath(dir, userName);
        const QString name = historyName(userName);
        const QString text = QStringLiteral("读取的历史号码将保存为名为: ") + userName
            + QStringLiteral(" 数字号码.TXT 的文本文件,") + name + QStringLiteral("的文本已经存在,将要") + name
            + QStringLiteral("改名为:") + QFileInfo(dated).fileName()
            + QStringLiteral("再选择文本作为历史号码的文本,然后再次读如历史数据.确实要改名吗?") + name
            + QStringLiteral("的历史号码文本吗?");
        if (p.message(text, appTitle(), Prompter::Buttons::OkCancel, Prompter::Icon::None) == Prompter::Answer::Ok) {
            const QString cause = Database::renameFile(target, dated);
            if (!cause.isEmpty())
                tell(QStringLiteral("无法把文件“%1”改名为“%2”（%3）。").arg(nativePath(target), nativePath(dated), cause));
        }
        result.status = ReadResult::RenameConflict;
        return result;
    }

    // Every copy the read leaves is written before the history is stored, and
    // takes its name only after: a copy that cannot be written stops the read
    // with nothing changed, and a history that cannot be stored leaves no file
    // renamed or replaced.
    std::vector<std::unique_ptr<Database::StagedFile>> copies;
    const auto copy = [&](const QString& from, const QString& to, const QByteArray& bytes) {
        QString cause;
        std::unique_ptr<Database::StagedFile> written = writtenCopy(to, bytes, &cause);
        if (!written) {
            tell(QStringLiteral("无法把文件“%1”复制为“%2”（%3），历史号码没有改变。")
                     .arg(nativePath(from), nativePath(to), cause));
            return false;
        }
        copies.push_back(std::move(written));
        return true;
    };
    std::unique_ptr<Database::StagedFile> text;
    bool keptOwnText = false;
    QString ownTextCopy;
    if (mode == Mode::Append) {
        // The history text after the append: the stored history and the newer
        // draws, written beside the file before anything is stored.
        QByteArray bytes;
        QString cause;
        if (storedText(store, &bytes, &cause)) {
            const int positions = std::clamp(n, 1, 7);
            for (const DrawDigits& d : newer.draws)
                bytes += lineOf(d, positions).toUtf8() + "\r\n";
            text = writtenCopy(target, bytes, &cause);
        }
        if (!text) {
            tell(QStringLiteral("历史号码文本文件“%1”无法写入（%2），历史号码没有改变。").arg(nativePath(target), cause));
            result.status = ReadResult::CannotWrite;
            return result;
        }
        // A file of the history folder is kept as its copy. So is the history text
        // itself when the person edited it by hand in a way the rewrite does not
        // keep (an older draw corrected, a line that cannot be read): it is theirs.
        keptOwnText = isTarget && !holdsEveryLineOf(bytes, fileLines);
        ownTextCopy = chosen + QStringLiteral(" By ") + userName + QStringLiteral(".TXT");
        if (((inHistoryFolder && !isTarget) || keptOwnText) && !copy(chosen, ownTextCopy, chosenBytes)) {
            result.status = ReadResult::CannotWrite;
            return result;
        }
    } else if (!isTarget) {
        bool copied = true;
        if (inHistoryFolder) {
            copied = copy(chosen, chosen + QStringLiteral(" By ") + userName + QStringLiteral(".TXT"), chosenBytes);
        } else {
            // The history file the copy replaces is kept under a dated name.
            if (QFileInfo::exists(target)) {
                QFile old(target);
                if (!old.open(QIODevice::ReadOnly)) {
                    tell(QStringLiteral("无法读取文件“%1”（%2），历史号码没有改变。")
                             .arg(nativePath(target), Database::causeOfRead(old)));
                    result.status = ReadResult::CannotOpen;
                    return result;
                }
                const QByteArray older = old.readAll();
                if (older != chosenBytes)
                    copied = copy(target, datedCopyPath(dir, userName), older);
            }
            copied = copied && copy(chosen, target, chosenBytes);
        }
        if (!copied) {
            result.status = ReadResult::CannotWrite;
            return result;
        }
    }

    // A copy that keeps a text under a name not taken yet takes it before the
    // history is stored: a program ended right after the store, whose next entry
    // writes the history text from the store, must leave the older text kept.
    // Such a copy goes again when the history is not stored.
    QStringList keptBeforeStore;
    const auto dropKeptBeforeStore = [&] {
        for (const QString& kept : std::as_const(keptBeforeStore))
            Database::removeFile(kept);
    };
    for (auto it = copies.begin(); it != copies.end();) {
        const QString name = (*it)->fileName();
        if (name == QFileInfo(target).absoluteFilePath() || QFileInfo::exists(name)) {
            ++it;
            continue;
        }
        if (const QString why = (*it)->commit(); !why.isEmpty()) {
            dropKeptBeforeStore();
            tell(QStringLiteral("文件“%1”无法写入（%2），历史号码没有改变。").arg(nativePath(name), why));
            result.status = ReadResult::CannotWrite;
            return result;
        }
        keptBeforeStore << name;
        it = copies.erase(it);
    }

    bool stored = false;
    QString afterwards;
    if (mode == Mode::Replace) {
        stored = store.replaceAll(whole.draws, &result.drawsStored);
        if (stored && whole.found > HistoryStore::kMaxDraws)
            afterwards = HistoryStore::limitNotice(whole.found);
    } else {
        // Every newer draw is stored; the store tells when older ones leave the windows.
        stored = store.appendDraws(newer.draws, &result.drawsStored) == HistoryStore::AppendResult::Appended;
    }
    if (!stored) {
        // The copies are dropped: every file stays as it was.
        dropKeptBeforeStore();
        result.status = ReadResult::Refused;
        if (!afterwards.isEmpty())
            tell(afterwards, Prompter::Icon::Information);
        return result;
    }

    // The history is stored: the copies take their names, the kept one first,
    // and a file of the history folder takes the history name.
    bool copiesTaken = true;
    for (const std::unique_ptr<Database::StagedFile>& c : copies) {
        if (const QString why = c->commit(); !why.isEmpty()) {
            tell(QStringLiteral("历史号码已读入，但文件“%1”没能写入（%2）。").arg(nativePath(c->fileName()), why));
            copiesTaken = false;
            break;
        }
    }
    // The text is in place for the stored history once the appended text or the
    // chosen file took its name; else the next entry writes it from the store.
    bool textInPlace = text || copiesTaken;
    if (const QString why = text ? text->commit() : QString(); !why.isEmpty()) {
        textInPlace = false;
        tellTextNotWritten(target, why);
    } else if (keptOwnText && copiesTaken)
        tell(QStringLiteral("历史号码文本“%1”已按存储的历史号码重写，读入前的文本保存为“%2”。")
                 .arg(nativePath(target), nativePath(QFileInfo(ownTextCopy).absoluteFilePath())),
             Prompter::Icon::Information);
    if (inHistoryFolder && !isTarget && copiesTaken) {
        // The chosen file is kept as its copy; the history name is the history text's.
        const QString cause = text ? Database::removeFile(chosen) : Database::renameFile(chosen, target);
        if (!cause.isEmpty() && text)
            tell(QStringLiteral("历史号码已读入，但文件“%1”没能删除（%2）。").arg(nativePath(chosen), cause));
        else if (!cause.isEmpty())
            tell(QStringLiteral("历史号码已读入，但文件“%1”没能改名为“%2”（%3）。")
                     .arg(nativePath(chosen), nativePath(target), cause));
        textInPlace = textInPlace && (text || cause.isEmpty());
    }
    if (textInPlace)
        store.textFileWritten();
    result.file = target;
    store.setAnalysisValid(false);
    result.status = ReadResult::Read;
    if (!afterwards.isEmpty())
        tell(afterwards, Prompter::Icon::Information);
    tellUnreadable(result.unreadable);
    return result;
}

} // namespace

QString folder()
{
    const QString dir = Paths::beside(QString::fromUtf8(kFolder));
    QDir().mkpath(dir);
    return dir;
}

QString filePath(const QString& userName)
{
    if (!Paths::isSafeName(userName))
        return QString();
    return folder() + QLatin1Char('/') + historyName(userName);
}

QStringList lines(const HistoryStore& store)
{
    QStringList out;
    const int n = std::clamp(store.rules().positionCount, 1, 7);
    for (int r = 1; r <= store.drawCount(); ++r)
        out << lineOf(store.draw(r), n);
    return out;
}

bool write(const HistoryStore& store, const QString& userName, QString* cause)
{
    const QString path = filePath(userName);
    if (path.isEmpty())
        return false;
    // The file keeps every stored draw, also those older than the held ones.
    QByteArray bytes;
    QString why;
    if (!storedText(store, &bytes, &why)) {
        if (cause)
            *cause = why;
        return false;
    }
    const std::unique_ptr<Database::StagedFile> written = writtenCopy(path, bytes, &why);
    if (written)
        why = written->commit();
    if (written && why.isEmpty()) {
        store.textFileWritten();
        return true;
    }
    if (cause)
        *cause = why;
    return false;
}

bool writeOrTell(const HistoryStore& store, const QString& userName)
{
    QString cause;
    if (write(store, userName, &cause) || filePath(userName).isEmpty())
        return true;
    tellTextNotWritten(filePath(userName), cause);
    return false;
}

bool writePendingOrTell(const HistoryStore& store, const QString& userName)
{
    if (!store.textFilePending() || filePath(userName).isEmpty())
        return true;
    // Ended after the text was written and before the mark went: nothing to tell.
    QByteArray bytes;
    QString cause;
    if (storedText(store, &bytes, &cause)) {
        QFile current(filePath(userName));
        if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes) {
            store.textFileWritten();
            return true;
        }
    }
    if (!write(store, userName, &cause)) {
        tellTextNotWritten(filePath(userName), cause);
        return false;
    }
    Prompter::instance().message(
        QStringLiteral("上次修改历史号码后，程序在写入历史号码文本文件之前中断，文件中不是已存储的历史号码。"
                       "已按存储的历史号码重新写入历史号码文本文件“%1”。")
            .arg(nativePath(filePath(userName))),
        QStringLiteral("历史号码文本"), Prompter::Buttons::Ok, Prompter::Icon::Information);
    return true;
}

Line parseLine(const QString& line, int previousPeriod, int positionCount)
{
    Line out;
    QString digitPart;
    if (line.size() >= 11 && allDigits(line.left(7))) {
        if (allDigits(line.mid(7, 1))) {
            out.period = previousPeriod + 1; // a period of eight or more digits is not read as seven
            out.digits[0] = out.period;
            return out;
        }
        out.hasPeriod = true;
        out.period = line.left(7).toInt();
        digitPart = line.mid(8, 9);
    } else {
        out.period = previousPeriod + 1;
        digitPart = line;
    }
    out.digits[0] = out.period;
    digitPart = digitPart.trimmed();
    const int n = std::clamp(positionCount, 1, 7);
    if (allDigits(digitPart) && digitPart.size() <= 8)
        out.digitCount = int(digitPart.size());
    if (out.digitCount >= n) {
        out.digitsOk = true;
        for (int k = 1; k <= n; ++k)
            out.digits[k] = digitPart[k - 1].digitValue();
    }
    return out;
}

namespace {
// The draws of the lines `wanted` takes, in file order; lines whose digits do not
// read are counted as unreadable. `previous` is the period before the first line.
template <class Wanted>
FileDraws drawsOfLines(const QStringList& lines, int previous, int positionCount, Wanted wanted)
{
    FileDraws out;
    std::array<int, 9> shortLines{}; // unreadable lines by their number of digits
    for (const QString& l : lines) {
        if (!wanted(l))
            continue;
        const Line parsed = parseLine(l, previous, positionCount);
        if (!parsed.digitsOk) {
            ++out.unreadable;
            if (parsed.digitCount > 0)
                ++shortLines[size_t(parsed.digitCount)];
            continue;
        }
        ++out.found;
        previous = parsed.period;
        out.draws.push_back(parsed.digits);
    }
    const auto most = std::max_element(shortLines.begin(), shortLines.end());
    if (*most > 0)
        out.shortDigits = int(most - shortLines.begin());
    return out;
}
} // namespace

FileDraws drawsOfFile(const QStringList& lines, int positionCount)
{
    return drawsOfLines(lines, 0, positionCount, [](const QString& l) { return !l.trimmed().isEmpty(); });
}

FileDraws newerDrawsOfFile(const QStringList& lines, int newestPeriod, int positionCount)
{
    return drawsOfLines(lines, newestPeriod, positionCount, [newestPeriod](const QString& l) {
        const QString key = l.left(7).trimmed();
        return allDigits(key) && key.toLongLong() > newestPeriod;
    });
}

QString whyNotAHistoryText(const QByteArray& bytes)
{
    // The fewest positions a game has: a file of another game's draws is still a
    // history text, which the reader explains once it is read under these rules.
    constexpr int kFewestPositions = 3;
    const QStringList fileLines = linesOfBytes(bytes);
    if (drawsOfFile(fileLines, kFewestPositions).found == 0)
        return QStringLiteral("没有可以识别的历史号码");
    if (bytes.endsWith('\n') || bytes.endsWith('\r'))
        return {};
    // The last line has no line end: it is whole when it reads as the line
    // before it does, a period or none, and as many digits.
    QStringList filled;
    for (const QString& l : fileLines)
        if (!l.trimmed().isEmpty())
            filled << l;
    const Line last = parseLine(filled.last(), 0, kFewestPositions);
    bool unlikeBefore = false;
    if (filled.size() >= 2) {
        const Line before = parseLine(filled.at(filled.size() - 2), 0, kFewestPositions);
        unlikeBefore = before.digitsOk && (last.hasPeriod != before.hasPeriod || last.digitCount < before.digitCount);
    }
    if (!last.digitsOk || unlikeBefore)
        return QStringLiteral("文件不完整");
    return {};
}

bool readFileLines(const QString& path, QStringList* out, qint64 maxBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || (maxBytes >= 0 && f.size() > maxBytes))
        return false;
    *out = linesOfBytes(f.readAll());
    return true;
}

QStringList linesOfBytes(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        QStringDecoder gb("GB18030");
        if (gb.isValid())
            text = gb(bytes);
        else
            text = QString::fromLatin1(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList ls = text.split(QLatin1Char('\n'));
    if (!ls.isEmpty() && ls.last().isEmpty())
        ls.removeLast();
    return ls;
}

void setWriteFailureHook(std::function<bool(const QString& path, qint64 bytes)> hook)
{
    writeFailureHook() = std::move(hook);
}

ReadResult readReplacing(HistoryStore& store, const QString& userName)
{
    return readCommand(store, userName, Mode::Replace);
}

ReadResult readAppending(HistoryStore& store, const QString& userName)
{
    return readCommand(store, userName, Mode::Append);
}

} // namespace HistoryText
