#include "HistoryText.h"

#include <algorithm>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTime>

#include "history/HistoryStore.h"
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

// A file of the history folder keeps a copy of itself as it was and then takes
// the history name.
bool keepCopyAndRename(const QString& chosen, const QString& userName, const QString& target)
{
    const QString backup = chosen + QStringLiteral(" By ") + userName + QStringLiteral(".TXT");
    QFile::remove(backup);
    QFile::copy(chosen, backup);
    return QFile::rename(chosen, target);
}

// A copy of the person's file under the history name, written whole before it
// takes that name.
bool copyIn(const QString& chosen, const QString& target)
{
    QFile in(chosen);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return false;
    QSaveFile out(target);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

void tell(const QString& text, Prompter::Icon icon = Prompter::Icon::Warning)
{
    Prompter::instance().message(text, QStringLiteral("读入历史"), Prompter::Buttons::Ok, icon);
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
    QStringList fileLines;
    result.file = chosen;
    if (QFileInfo(chosen).size() > kMaxFileBytes) {
        tell(QStringLiteral("文件“%1”超过%2MB，不是历史号码文本文件，历史号码没有改变。")
                 .arg(QDir::toNativeSeparators(chosen))
                 .arg(kMaxFileBytes / (1024 * 1024)));
        result.status = ReadResult::CannotOpen;
        return result;
    }
    if (!readFileLines(chosen, &fileLines, kMaxFileBytes)) {
        tell(QStringLiteral("无法打开历史号码文本文件：") + QDir::toNativeSeparators(chosen));
        result.status = ReadResult::CannotOpen;
        return result;
    }
    const int n = store.rules().positionCount;
    const FileDraws whole = drawsOfFile(fileLines, n);
    result.unreadable = whole.unreadable;
    if (whole.found == 0) {
        tell(QStringLiteral("文件“%1”中没有可以识别的历史号码，历史号码没有改变。")
                 .arg(QDir::toNativeSeparators(chosen)));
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
    if (!isTarget) {
        // At most one dated copy of an older history file a day: a second one replaces it.
        const QString datedName = userName + QLatin1Char(' ') + QDate::currentDate().toString(QStringLiteral("yyyy-M-d"))
            + QStringLiteral("日前 数字号码 .TXT");
        if (QFileInfo::exists(target) && !inHistoryFolder) {
            // The program's own history file makes way for the copy and is kept
            // under the dated name; nothing needs reading twice.
            const QString dated = dir + QLatin1Char('/') + datedName;
            QFile::remove(dated);
            if (!QFile::rename(target, dated)) {
                tell(QStringLiteral("无法把文件“%1”改名为“%2”，历史号码没有改变。")
                         .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(dated)));
                result.status = ReadResult::CannotOpen;
                return result;
            }
        }
        if (QFileInfo::exists(target)) {
            const QString name = historyName(userName);
            const QString text = QStringLiteral("读取的历史号码将保存为名为: ") + userName
                + QStringLiteral(" 数字号码.TXT 的文本文件,") + name + QStringLiteral("的文本已经存在,将要") + name
                + QStringLiteral("改名为:") + datedName
                + QStringLiteral("再选择文本作为历史号码的文本,然后再次读如历史数据.确实要改名吗?") + name
                + QStringLiteral("的历史号码文本吗?");
            if (p.message(text, appTitle(), Prompter::Buttons::OkCancel, Prompter::Icon::None)
                == Prompter::Answer::Ok) {
                const QString dated = dir + QLatin1Char('/') + datedName;
                QFile::remove(dated);
                QFile::rename(target, dated);
            }
            result.status = ReadResult::RenameConflict;
            return result;
        }
        const bool placed = inHistoryFolder ? keepCopyAndRename(chosen, userName, target) : copyIn(chosen, target);
        if (!placed) {
            tell((inHistoryFolder ? QStringLiteral("无法把文件“%1”改名为“%2”，历史号码没有改变。")
                                  : QStringLiteral("无法把文件“%1”复制为“%2”，历史号码没有改变。"))
                     .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(target)));
            result.status = ReadResult::CannotOpen;
            return result;
        }
    }
    result.file = target;

    bool stored = false;
    QString afterwards;
    if (mode == Mode::Replace) {
        stored = store.replaceAll(whole.draws, &result.drawsStored);
        if (stored && whole.found > HistoryStore::kMaxDraws)
            afterwards = HistoryStore::limitNotice(whole.found);
    } else {
        // Every newer draw is stored; the store tells when older ones leave the windows.
        const FileDraws newer = newerDrawsOfFile(fileLines, store.period(store.drawCount()), n);
        result.unreadable = newer.unreadable;
        stored = store.appendDraws(newer.draws, &result.drawsStored) == HistoryStore::AppendResult::Appended;
    }
    store.setAnalysisValid(false);
    result.status = stored ? ReadResult::Read : ReadResult::Refused;
    if (!afterwards.isEmpty())
        tell(afterwards, Prompter::Icon::Information);
    if (stored && result.unreadable > 0)
        tell(QStringLiteral("历史号码文本中有%1行号码无法识别，这些行已跳过。").arg(result.unreadable),
             Prompter::Icon::Information);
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

namespace {
QString lineOf(const DrawDigits& draw, int positionCount)
{
    QString digits;
    for (int p = 1; p <= positionCount; ++p)
        digits += QString::number(draw[p]);
    const int period = draw[0];
    return period > 0 ? QStringLiteral("%1 ").arg(period, 7, 10, QLatin1Char('0')) + digits : digits;
}
} // namespace

QStringList lines(const HistoryStore& store)
{
    QStringList out;
    const int n = std::clamp(store.rules().positionCount, 1, 7);
    for (int r = 1; r <= store.drawCount(); ++r)
        out << lineOf(store.draw(r), n);
    return out;
}

bool write(const HistoryStore& store, const QString& userName)
{
    const QString path = filePath(userName);
    if (path.isEmpty())
        return false;
    // The file keeps every stored draw, also those older than the held ones.
    std::vector<DrawDigits> older;
    if (!store.olderDraws(&older))
        return false;
    const int n = std::clamp(store.rules().positionCount, 1, 7);
    QByteArray bytes;
    for (const DrawDigits& d : older)
        bytes += lineOf(d, n).toUtf8() + "\r\n";
    for (const QString& l : lines(store))
        bytes += l.toUtf8() + "\r\n";
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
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
    if (allDigits(digitPart) && digitPart.size() <= 8 && digitPart.size() >= n) {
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
    for (const QString& l : lines) {
        if (!wanted(l))
            continue;
        const Line parsed = parseLine(l, previous, positionCount);
        if (!parsed.digitsOk) {
            ++out.unreadable;
            continue;
        }
        ++out.found;
        previous = parsed.period;
        out.draws.push_back(parsed.digits);
    }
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

bool readFileLines(const QString& path, QStringList* out, qint64 maxBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || (maxBytes >= 0 && f.size() > maxBytes))
        return false;
    const QByteArray bytes = f.readAll();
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
    *out = ls;
    return true;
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
