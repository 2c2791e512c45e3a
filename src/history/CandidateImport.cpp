#include "history/CandidateImport.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>

#include "history/HistoryText.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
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

// The 16-bit number of a workbook question; empty when the answer is empty,
// cancelled, not a number, out of range or 0.
std::optional<int> askNumber(const QString& prompt, const QString& title, const QString& def)
{
    const std::optional<QString> a = Prompter::instance().input(prompt, title, def);
    if (!a || !Numbers::isNumber(*a))
        return std::nullopt;
    const std::optional<int> v = Numbers::roundToInt16(a->trimmed().toDouble());
    if (!v || *v == 0)
        return std::nullopt;
    return v;
}

// A chosen workbook: empty name (the dialog was cancelled) reads as no workbook.
// False when a chosen file cannot be read; the person has been told why.
bool openChosen(const QString& path, std::optional<Workbook>* out)
{
    if (path.isEmpty())
        return true;
    QString why;
    *out = Workbook::open(path, &why);
    if (!*out) {
        tell(QStringLiteral("无法读取工作簿“%1”：%2").arg(shown(path), why));
        return false;
    }
    return true;
}

// Asks for a workbook (none when the person cancels the file choice) and then for
// the name of the sheet to read from it; false when the workbook does not open or
// no name is given.
bool chooseSheet(const QString& question, std::optional<Workbook>* book, QString* path, QString* sheet)
{
    Prompter& p = Prompter::instance();
    *path = p.openFileName(QString(), Paths::dataRoot(), QStringLiteral("Excel(*.xlsx *.xls)"));
    if (!openChosen(*path, book))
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
    const std::optional<QString> answer = p.input(
        QStringLiteral("该功能每行读取一注，该文本文件每行从第几个字符开始读取。（如果每注前面有序号，应该避免将序号作为号码读入，"
                       "如果没有序号可以从第一个字符也就是顶格读取）"),
        QStringLiteral("读取设置"), QStringLiteral("1"));
    if (!answer || !Numbers::isNumber(*answer))
        return result;
    const double s = answer->trimmed().toDouble();
    if (s < 1 || s != std::floor(s) || s > 1e9)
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
    size_t ignored = 0;
    result.table = tableFromLines(lines, int(s), positionCount, &ignored);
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

Result readWorkbookCommand()
{
    Result result;
    std::optional<Workbook> book1, book2;
    QString sheet1, sheet2;
    QString paths[2];
    if (!chooseSheet(QStringLiteral("请输入要读取的第一个EXCEL文件表的名称。"), &book1, &paths[0], &sheet1)
        || !chooseSheet(QStringLiteral("请输入要读取的第二个EXCEL文件表的名称。"), &book2, &paths[1], &sheet2))
        return result;
    const std::optional<int> firstRow = askNumber(QStringLiteral("请输入EXCEL表中要开始读取的第一行的行数。"),
                                                  QStringLiteral("在此输入初始行"), QStringLiteral("2"));
    if (!firstRow)
        return result;
    const std::optional<int> column = askNumber(QStringLiteral("请输入EXCEL表中要开始读取的号码的列数。"),
                                                QStringLiteral("在此输入初始列"), QStringLiteral("2"));
    if (!column)
        return result;
    const std::optional<int> digits = askNumber(QStringLiteral("请输入EXCEL表中每一注的位数。"),
                                                QStringLiteral("在此输入初始列"), QStringLiteral("7"));
    if (!digits)
        return result;
    if (*digits < 2 || *digits > 7) {
        tell(QStringLiteral("每一注的位数应在2到7之间。"));
        return result;
    }

    int index1 = -1, index2 = -1;
    if (!findSheet(book1, sheet1, &index1) || !findSheet(book2, sheet2, &index2))
        return result;
    std::optional<QStringList> lists[2];
    const std::optional<Workbook>* books[2] = {&book1, &book2};
    const int sheets[2] = {index1, index2};
    for (int i = 0; i < 2; ++i) {
        if (!*books[i]) {
            lists[i].emplace();
            continue;
        }
        QString why;
        lists[i] = readColumn(**books[i], sheets[i], *firstRow, *column, &why);
        if (!lists[i]) {
            tell(QStringLiteral("无法读取工作簿“%1”：%2").arg(shown(paths[i]), why));
            return result;
        }
    }
    result.table = tableFromLists(*lists[0], *lists[1], *digits);
    result.status = Result::NewTable;
    return result;
}

} // namespace CandidateImport
