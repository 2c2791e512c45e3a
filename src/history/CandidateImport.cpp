#include "history/CandidateImport.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>

#include "history/HistoryText.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/RangeQuestion.h"
#include "platform/Workbook.h"

namespace CandidateImport {

namespace {

QString appTitle()
{
    return QStringLiteral("Vantor数字型");
}

void tell(const QString& text)
{
    Prompter::instance().message(text, appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString limitMessage(size_t ignored)
{
    return QStringLiteral("候选号码超过%1注，其余%2注未读入。")
        .arg(qulonglong(CandidateTable::kMaxRows))
        .arg(qulonglong(ignored));
}

// The answers take at most what a 16-bit number holds.
constexpr int kMostAnswer = 32767;

// The default answer, or the range's end when the range stops short of it.
QString defaultWithin(int proposed, int high)
{
    return QString::number(std::min(proposed, high));
}

// Tells why a workbook could not be read; a read the person stopped is not told.
void tellUnreadable(const QString& path, const QString& why)
{
    if (why != Workbook::kReadCancelled)
        tell(QStringLiteral("无法读取工作簿“%1”：%2").arg(shown(path), why));
}

// A chosen workbook: empty name (the dialog was cancelled) reads as no workbook.
// False when a chosen file cannot be read; the person has been told why.
bool openChosen(const QString& path, const Workbook::Limits& limits, std::optional<Workbook>* out)
{
    if (path.isEmpty())
        return true;
    QString why;
    *out = Workbook::open(path, &why, limits);
    if (!*out) {
        tellUnreadable(path, why);
        return false;
    }
    return true;
}

// Asks for a workbook (none when the person cancels the file choice) and then for
// the name of the sheet to read from it; false when the workbook does not open or
// no name is given.
bool chooseSheet(const QString& question, const Workbook::Limits& limits, std::optional<Workbook>* book, QString* path,
                 QString* sheet)
{
    Prompter& p = Prompter::instance();
    *path = p.openFileName(QString(), Paths::dataRoot(), QStringLiteral("Excel(*.xlsx *.xls)"));
    if (!openChosen(*path, limits, book))
        return false;
    const std::optional<QString> name = p.input(question, QStringLiteral("在此输入表名"), QStringLiteral("sheet1"));
    if (!name || name->isEmpty())
        return false;
    *sheet = *name;
    return true;
}

// The index of the named sheet, -1 without a workbook. A name the workbook lacks
// would silently read as an empty list, so it is told and gives false.
bool findSheet(const std::optional<Workbook>& book, const QString& sheet, int* index)
{
    *index = -1;
    if (!book)
        return true;
    *index = book->sheetIndex(sheet);
    if (*index < 0) {
        tell(QStringLiteral("工作簿中没有名为“%1”的工作表。").arg(sheet));
        return false;
    }
    return true;
}

} // namespace

std::optional<CandidateTable> tableFromLines(const QStringList& lines, int startChar, int positionCount,
                                             size_t* ignored)
{
    if (ignored)
        *ignored = 0;
    if (startChar < 1 || positionCount < 1 || positionCount > 7)
        return std::nullopt;
    std::optional<CandidateTable> table;
    for (const QString& line : lines) {
        if (line.size() - startChar + 1 < positionCount)
            continue;
        RowDigits row;
        int taken = 0;
        for (qsizetype i = startChar - 1; i < line.size() && taken < positionCount; ++i) {
            const QChar c = line[i];
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                row.d[size_t(taken++)] = uint8_t(c.unicode() - '0');
        }
        if (taken < positionCount)
            continue;
        if (!table)
            table.emplace(7);
        if (table->rowCount() >= CandidateTable::kMaxRows) {
            if (ignored)
                ++*ignored;
            continue;
        }
        table->appendRow(row);
    }
    return table;
}

Result readTextCommand(int positionCount)
{
    Result result;
    Prompter& p = Prompter::instance();
    const QString path = p.openFileName(QString(), Paths::dataRoot(), QStringLiteral("Text(*.txt)"));
    if (path.isEmpty())
        return result;
    // Ten million candidates a line each, numbered, take a few hundred megabytes;
    // a larger file is no list of candidates and is not read into memory.
    constexpr qint64 kMostBytes = qint64(512) << 20;
    if (QFileInfo(path).size() > kMostBytes) {
        tell(QStringLiteral("文件“%1”超过512MB，不是组号文件，没有读入。").arg(shown(path)));
        return result;
    }
    QStringList lines;
    if (!HistoryText::readFileLines(path, &lines, kMostBytes)) {
        tell(QStringLiteral("无法打开文件：") + shown(path));
        return result;
    }
    // A text file holds no NUL character; a workbook, picture or program does, and
    // its bytes would otherwise give candidates wherever digits happen to stand.
    // Text saved as UTF-16 (its byte-order mark first) has NUL bytes between its
    // characters and is still read.
    const bool wideText = [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray head = f.read(2);
        return head == QByteArray("\xff\xfe", 2) || head == QByteArray("\xfe\xff", 2);
    }();
    if (!wideText
        && std::any_of(lines.cbegin(), lines.cend(), [](const QString& l) { return l.contains(QChar(0)); })) {
        tell(QStringLiteral("文件“%1”不是文本文件，没有读入。").arg(shown(path)));
        return result;
    }
    // A start past the longest line less the game's digits reads no line.
    qsizetype longest = 0;
    for (const QString& l : std::as_const(lines))
        longest = std::max(longest, l.size());
    const int lastStart = int(std::clamp<qsizetype>(longest - positionCount + 1, 1, kMostAnswer));
    const std::optional<int> start = RangeQuestion::ask(
        QStringLiteral("该功能每行读取一注，该文本文件每行从第几个字符开始读取%1。（如果每注前面有序号，应该避免将序号作为号码读入，"
                       "如果没有序号可以从第一个字符也就是顶格读取）")
            .arg(RangeQuestion::rangeWords(1, lastStart)),
        QStringLiteral("读取设置"), QStringLiteral("1"), 1, lastStart, RangeQuestion::Naming::InPrompt);
    if (!start)
        return result;

    size_t ignored = 0;
    result.table = tableFromLines(lines, *start, positionCount, &ignored);
    result.status = result.table ? Result::NewTable : Result::KeptPrevious;
    if (ignored)
        tell(limitMessage(ignored));
    return result;
}

std::optional<QStringList> readColumn(const Workbook& book, int sheet, int firstRow, int column, QString* error)
{
    QStringList out;
    if (sheet < 0 || firstRow < 1 || column < 1)
        return out;
    const std::optional<Workbook::Column> cells = book.readColumn(sheet, column, error);
    if (!cells)
        return std::nullopt;
    for (int r = firstRow; r <= cells->lastRow; ++r) {
        const Workbook::Cell c = cells->at(r);
        if (c.isEmpty())
            break;
        if (c.isNumeric())
            out << c.text;
    }
    return out;
}

CandidateTable tableFromLists(const QStringList& first, const QStringList& second, int digits)
{
    struct Entry {
        QString text;
        bool fromFirst;
        bool removed = false;
    };
    std::vector<Entry> rows;
    rows.reserve(size_t(first.size() + second.size()));
    QHash<QString, std::vector<size_t>> held; // rows of the first list still held, by text
    for (const QString& t : first) {
        held[t].push_back(rows.size());
        rows.push_back({t, true});
    }
    for (const QString& t : second) {
        const auto it = held.find(t);
        if (it != held.end() && !it->empty()) {
            for (size_t i : *it)
                rows[i].removed = true;
            it->clear();
        } else {
            rows.push_back({t, false});
        }
    }

    CandidateTable table(digits);
    for (const Entry& e : rows) {
        if (e.removed)
            continue;
        if (table.rowCount() >= CandidateTable::kMaxRows)
            break;
        RowDigits d;
        for (int k = 0; k < digits && k < 7 && k < e.text.size(); ++k) {
            const QChar c = e.text[k];
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                d.d[size_t(k)] = uint8_t(c.unicode() - '0');
        }
        table.appendRow(d);
        if (e.fromFirst)
            table.setNumstring(table.rowCount() - 1, table.dict().intern(e.text));
    }
    return table;
}

Result readWorkbookCommand(const std::function<bool(qint64 elapsedMs)>& waiting)
{
    Result result;
    Workbook::Limits limits;
    limits.waiting = waiting;
    std::optional<Workbook> book1, book2;
    QString sheet1, sheet2;
    QString paths[2];
    if (!chooseSheet(QStringLiteral("请输入要读取的第一个EXCEL文件表的名称。"), limits, &book1, &paths[0], &sheet1)
        || !chooseSheet(QStringLiteral("请输入要读取的第二个EXCEL文件表的名称。"), limits, &book2, &paths[1], &sheet2))
        return result;
    int index1 = -1, index2 = -1;
    if (!findSheet(book1, sheet1, &index1) || !findSheet(book2, sheet2, &index2))
        return result;
    // The row and the column lie within the larger of the two sheets.
    Workbook::Extent reach;
    const std::optional<Workbook>* chosen[2] = {&book1, &book2};
    const int indexes[2] = {index1, index2};
    for (int i = 0; i < 2; ++i) {
        if (!*chosen[i])
            continue;
        QString why;
        const std::optional<Workbook::Extent> e = (*chosen[i])->extent(indexes[i], &why);
        if (!e) {
            tellUnreadable(paths[i], why);
            return result;
        }
        reach.lastRow = std::max(reach.lastRow, e->lastRow);
        reach.lastColumn = std::max(reach.lastColumn, e->lastColumn);
    }
    const int lastRow = std::clamp(reach.lastRow, 1, kMostAnswer);
    const int lastColumn = std::clamp(reach.lastColumn, 1, Workbook::kMaxColumn);
    const std::optional<int> firstRow = RangeQuestion::ask(
        QStringLiteral("请输入EXCEL表中要开始读取的第一行的行数%1。").arg(RangeQuestion::rangeWords(1, lastRow)),
        QStringLiteral("在此输入初始行"), defaultWithin(2, lastRow), 1, lastRow, RangeQuestion::Naming::InPrompt);
    if (!firstRow)
        return result;
    const std::optional<int> column = RangeQuestion::ask(
        QStringLiteral("请输入EXCEL表中要开始读取的号码的列数%1。").arg(RangeQuestion::rangeWords(1, lastColumn)),
        QStringLiteral("在此输入初始列"), defaultWithin(2, lastColumn), 1, lastColumn, RangeQuestion::Naming::InPrompt);
    if (!column)
        return result;
    // The digits per ticket do not follow the game: a list of any game is read.
    const std::optional<int> digits = RangeQuestion::ask(
        QStringLiteral("请输入EXCEL表中每一注的位数%1。").arg(RangeQuestion::rangeWords(2, 7)),
        QStringLiteral("在此输入初始列"), QStringLiteral("7"), 2, 7, RangeQuestion::Naming::InPrompt);
    if (!digits)
        return result;

    std::optional<QStringList> lists[2];
    for (int i = 0; i < 2; ++i) {
        if (!*chosen[i]) {
            lists[i].emplace();
            continue;
        }
        QString why;
        lists[i] = readColumn(**chosen[i], indexes[i], *firstRow, *column, &why);
        if (!lists[i]) {
            tellUnreadable(paths[i], why);
            return result;
        }
    }
    result.table = tableFromLists(*lists[0], *lists[1], *digits);
    result.status = Result::NewTable;
    return result;
}

} // namespace CandidateImport
