/*
 * Writes the record of a prize check as a text file in the user's own folder, and reads, lists and
 * deletes such records. A record is made in steps: `recordFolder` gives the place, `lines` builds
 * the text and `write` stores it under a name made from the time. `list` gets that time back from
 * the name and takes the first two lines of the text as the item's caption. An unusable user name
 * becomes an empty folder, which `write` reports as a failure and the listing and deleting
 * functions treat as having no records.
 */
#include "PrizeRecord.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Paths.h"

namespace PrizeRecord {

namespace {
// Writing, listing and deleting all rely on this ending, and the pattern in `timeFromName` spells
// it out again; change them together.
const QString kSuffix = QStringLiteral("兑奖.txt");

bool isRecordFile(const QFileInfo& fi)
{
    // `isFile` follows links, so a link to a file has to be ruled out separately.
    return fi.fileName().endsWith(kSuffix) && fi.isFile() && !fi.isSymLink();
}
}

QString userFolder(const QString& userName)
{
    if (!Paths::isSafeName(userName))
        return {};
    return Paths::beside(userName);
}

QString recordFolder(const QString& userName)
{
    const QString user = userFolder(userName);
    return user.isEmpty() ? QString() : user + QStringLiteral("/duijiang");
}

QString fileName(const QDateTime& when)
{
    return DateText::stamp(when) + kSuffix;
}

QStringList lines(const PrizeCheckResult& result, const PrizeCandidates& rows,
                  const std::vector<std::uint32_t>& listRows, const std::optional<LatestDraw>& draw,
                  const QDateTime& when)
{
    QStringList out;
    // The date and time must stay the first two lines, since `list` shows them as the record's
    // caption.
    out << QStringLiteral("兑奖日期:") + DateText::date(when.date());
    out << QStringLiteral("兑奖时间:") + DateText::time(when.time());
    out << QStringLiteral("组号方式:超级组合");
    // Without a draw the period and result lines are left out altogether.
    if (draw) {
        out << QStringLiteral("开奖期数:") + QString::number(draw->period);
        // The game's own positions only: the draw keeps room for seven.
        QStringList values;
        const int positions = std::clamp(result.positionCount, 0, int(draw->digits.size()));
        for (int p = 0; p < positions; ++p)
            values << QString::number(draw->digits[size_t(p)]);
        out << QStringLiteral("开奖结果") + values.join(QLatin1Char(' '));
    }
    // Every listed level, the tenth included, so that the levels add up to the income.
    for (const WinCountRow& w : result.winRows)
        out << w.name + QStringLiteral("中出") + QString::number(result.winCount[w.level]) + QStringLiteral("注");
    const PrizeTotals& t = result.totals;
    out << QStringLiteral("购买") + QString::number(t.betCount) + QStringLiteral("注");
    out << QStringLiteral("支出") + QString::number(t.betCost) + QStringLiteral("圆");
    out << QStringLiteral("收入") + QString::number(t.prizeIncome) + QStringLiteral("圆");
    out << QStringLiteral("盈亏") + QString::number(t.profit()) + QStringLiteral("圆");
    out << QStringLiteral("个人购买情况如下:");

    const int n = result.positionCount;
    QString line;
    int onLine = 0;
    for (const std::uint32_t r : listRows) {
        QString digits;
        for (int p = 1; p <= n && p <= 7; ++p) {
            const int d = rows.digit(r, p);
            // Empty digits are dropped without a placeholder, so 1, empty, 3 is written as 13.
            if (d >= 0)
                digits += QString::number(d);
        }
        line += QStringLiteral("    ") + digits + QStringLiteral("     ");
        if (++onLine == 4) {
            out << line;
            line.clear();
            onLine = 0;
        }
    }
    // Writes the last line when it holds fewer than four candidates: ten rows give lines of 4, 4
    // and 2.
    if (onLine > 0)
        out << line;
    return out;
}

QString write(const QString& folder, const QDateTime& when, const QStringList& recordLines, QString* cause)
{
    // An empty path is the sign of failure; the reason goes to `cause` only if the caller passed
    // one.
    const auto fail = [cause](const QString& why) {
        if (cause)
            *cause = why;
        return QString();
    };
    if (folder.isEmpty())
        return fail(QStringLiteral("用户名不能用作文件夹名"));
    // `mkpath` also succeeds when the folder already exists, so only a real failure gets here. The
    // parent is then examined for the cause, with a general text if none is found.
    if (!QDir().mkpath(folder)) {
        const QString parent = QFileInfo(folder).absolutePath();
        const QString why = Database::causeText(Database::folderFailure(parent));
        return fail(why.isEmpty() ? QStringLiteral("文件夹%1无法建立").arg(QDir::toNativeSeparators(folder)) : why);
    }
    const QString path = folder + QLatin1Char('/') + fileName(when);
    QByteArray bytes;
    for (const QString& l : recordLines)
        bytes += l.toUtf8() + "\r\n";
    // Written beside and renamed over: a record that cannot be written whole
    // leaves no part of itself behind.
    if (const QString why = Database::writeWhole(path, bytes); !why.isEmpty())
        return fail(why);
    return path;
}

std::optional<QDateTime> timeFromName(const QString& name)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{1,2})日(\\d{1,2})\\.(\\d{1,2})\\.(\\d{1,2})秒兑奖\\.txt$"));
    const auto m = re.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    // The name holds a two-digit year, so 24-3-5日14.30.05秒兑奖.txt becomes 5 March 2024, 14:30:05.
    const QDate d(2000 + m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks only the shape; a month of 13 or an hour of 25 is turned away here.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

std::optional<QString> read(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    // Stateless decoding makes a character cut off at the end of the file count as an error
    // instead of being held back for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Assigning to `text` has already run the decoder, so its error state is known here. Bytes
    // that are not valid UTF-8 are decoded again as GB18030; if Qt has no such codec, the first
    // decoding stays.
    if (utf8.hasError()) {
        QStringDecoder gb("GB18030");
        if (gb.isValid())
            text = gb.decode(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::vector<Entry> list(const QString& folder)
{
    std::vector<Entry> out;
    if (folder.isEmpty())
        return out;
    const QDir dir(folder);
    const QFileInfoList infos = dir.entryInfoList(QStringList{QStringLiteral("*") + kSuffix},
                                                  QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& fi : infos) {
        // The name filter ignores case by default and lets links through, so each hit is tested
        // again.
        if (!isRecordFile(fi))
            continue;
        Entry e;
        e.path = fi.absoluteFilePath();
        // A name that gives no valid time falls back on the file's modification time.
        e.time = timeFromName(fi.fileName()).value_or(fi.lastModified());
        QString first, second;
        // A record that cannot be read is still listed, with a blank caption, so it can be chosen
        // for deletion.
        if (const auto text = read(e.path)) {
            const QStringList ls = text->split(QLatin1Char('\n'));
            first = ls.value(0);
            second = ls.value(1);
        }
        e.itemText = first + QStringLiteral("     ") + second;
        out.push_back(e);
    }
    // The entries arrive sorted by name, and the stable sort keeps that order among equal times.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    // Past the limit the oldest records are left out, so a new check always shows.
    if (out.size() > static_cast<std::size_t>(MaxEntries))
        out.erase(out.begin(), out.end() - MaxEntries);
    return out;
}

int remove(const QString& folder, const QStringList& paths)
{
    if (folder.isEmpty())
        return 0;
    const QString root = QFileInfo(folder).absoluteFilePath();
    int removed = 0;
    for (const QString& p : paths) {
        const QFileInfo fi(p);
        // Only records directly inside the folder are deleted; a path elsewhere or in a subfolder
        // is skipped and not counted.
        if (fi.absolutePath() != root || !isRecordFile(fi))
            continue;
        if (QFile::remove(fi.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

int removeAll(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    QStringList paths;
    const QDir dir(folder);
    // The folder is searched afresh rather than through `list`, so records beyond its `MaxEntries`
    // limit are deleted too.
    for (const QFileInfo& fi : dir.entryInfoList(QStringList{QStringLiteral("*") + kSuffix},
                                                 QDir::Files | QDir::Hidden | QDir::System))
        paths << fi.absoluteFilePath();
    // Going through `remove` applies the same tests to each file, so links stay here as well.
    return remove(folder, paths);
}

} // namespace PrizeRecord
