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

    // Keep the chosen file as it was, then give it the history name in its folder.
    const QString backup = chosen + QStringLiteral(" By ") + userName + QStringLiteral(".TXT");
    QFile::remove(backup);
    QFile::copy(chosen, backup);

    const QFileInfo chosenInfo(chosen);
    const QString dir = chosenInfo.absolutePath();
    const QString target = dir + QLatin1Char('/') + historyName(userName);
    const bool isTarget = chosenInfo.absoluteFilePath() == QFileInfo(target).absoluteFilePath();
    if (!isTarget) {
        if (QFileInfo::exists(target)) {
            const QDateTime now = QDateTime::currentDateTime();
            const QString date = now.date().toString(QStringLiteral("yyyy-M-d"));
            const QString time = now.time().toString(QStringLiteral("H:mm:ss"));
            const QString name = historyName(userName);
            const QString text = QStringLiteral("读取的历史号码将保存为名为: ") + userName
                + QStringLiteral(" 数字号码.TXT 的文本文件,") + name + QStringLiteral("的文本已经存在,将要") + name
                + QStringLiteral("改名为:") + userName + QStringLiteral(" 数字号码 ") + date + time
                + QStringLiteral("再选择文本作为历史号码的文本,然后再次读如历史数据.确实要改名吗?") + name
                + QStringLiteral("的历史号码文本吗?");
            if (p.message(text, appTitle(), Prompter::Buttons::OkCancel, Prompter::Icon::None)
                == Prompter::Answer::Ok) {
                // At most one dated copy a day: a second one replaces it.
                const QString dated = dir + QLatin1Char('/') + userName + QLatin1Char(' ') + date
                    + QStringLiteral("日前 数字号码 .TXT");
                QFile::remove(dated);
                QFile::rename(target, dated);
            }
            result.status = ReadResult::RenameConflict;
            return result;
        }
        QFile::rename(chosen, target); // on another failure the file of the target name is read
    }

    QStringList fileLines;
    result.file = target;
    if (!readFileLines(target, &fileLines)) {
        p.message(QStringLiteral("无法打开历史号码文本文件：") + QDir::toNativeSeparators(target),
                  QStringLiteral("读入历史"), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        result.status = ReadResult::CannotOpen;
        return result;
    }
    const int n = store.rules().positionCount;
    bool stored = false;
    if (mode == Mode::Replace) {
        const std::vector<DrawDigits> draws = drawsOfFile(fileLines, n, &result.unreadable);
        stored = store.replaceAll(draws, &result.drawsStored);
    } else {
        // The store takes what fits and refuses with its message when the history is full.
        const std::vector<DrawDigits> draws
            = newerDrawsOfFile(fileLines, store.period(store.drawCount()), n, &result.unreadable);
        stored = store.appendDraws(draws, &result.drawsStored) == HistoryStore::AppendResult::Appended;
    }
    store.setAnalysisValid(false);
    result.status = stored ? ReadResult::Read : ReadResult::Refused;
    if (stored && result.unreadable > 0)
        p.message(QStringLiteral("历史号码文本中有%1行号码无法识别，这些行已跳过。").arg(result.unreadable),
                  QStringLiteral("读入历史"), Prompter::Buttons::Ok, Prompter::Icon::Information);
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
    for (int r = 1; r <= store.drawCount(); ++r) {
        QString digits;
        for (int p = 1; p <= n; ++p)
            digits += QString::number(store.digit(r, p));
        const int period = store.period(r);
        out << (period > 0 ? QStringLiteral("%1 ").arg(period, 7, 10, QLatin1Char('0')) + digits : digits);
    }
    return out;
}

bool write(const HistoryStore& store, const QString& userName)
{
    const QString path = filePath(userName);
    if (path.isEmpty())
        return false;
    QByteArray bytes;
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
// The draws of the lines `wanted` takes, in file order and as many as the store
// holds; lines whose digits do not read are counted in `unreadable`. `previous` is
// the period before the first line.
template <class Wanted>
std::vector<DrawDigits> drawsOfLines(const QStringList& lines, int previous, int positionCount, int* unreadable,
                                     Wanted wanted)
{
    std::vector<DrawDigits> out;
    int bad = 0;
    for (const QString& l : lines) {
        if (int(out.size()) >= HistoryStore::kMaxDraws)
            break;
        if (!wanted(l))
            continue;
        const Line parsed = parseLine(l, previous, positionCount);
        if (!parsed.digitsOk) {
            ++bad;
            continue;
        }
        out.push_back(parsed.digits);
        previous = parsed.period;
    }
    if (unreadable)
        *unreadable = bad;
    return out;
}
} // namespace

std::vector<DrawDigits> drawsOfFile(const QStringList& lines, int positionCount, int* unreadable)
{
    return drawsOfLines(lines, 0, positionCount, unreadable, [](const QString& l) { return !l.trimmed().isEmpty(); });
}

std::vector<DrawDigits> newerDrawsOfFile(const QStringList& lines, int newestPeriod, int positionCount,
                                         int* unreadable)
{
    return drawsOfLines(lines, newestPeriod, positionCount, unreadable, [newestPeriod](const QString& l) {
        const QString key = l.left(7).trimmed();
        return allDigits(key) && key.toLongLong() > newestPeriod;
    });
}

bool readFileLines(const QString& path, QStringList* out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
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
