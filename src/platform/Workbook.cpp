#include "platform/Workbook.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>
#include <xlsxwriter.h>

#include "platform/Database.h"
#include "platform/Isolated.h"
#include "platform/Numbers.h"
#include "platform/XlsAnswer.h"
#include "platform/XlsScan.h"
#include "platform/XlsxWriterChild.h"
#include "platform/XlsxWriterProtocol.h"

namespace {

// The parts that only list sheets and relationships are small in every real file.
constexpr qint64 kMaxListPartBytes = 16LL * 1024 * 1024;

const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Tells why a workbook is taken as damaged; nothing is read from it.
std::nullopt_t damagedWorkbook(QString* error, const QString& what)
{
    setError(error, QStringLiteral("工作簿文件已损坏：") + what);
    return std::nullopt;
}

// Opens a package for reading (QuaZip closes it again when it goes).
bool openPackage(QuaZip& zip, QString* error)
{
    if (zip.open(QuaZip::mdUnzip))
        return true;
    setError(error, QStringLiteral("工作簿文件已损坏，无法解压"));
    return false;
}

// One part of the package, or empty when it is missing or cannot be read.
std::optional<QByteArray> readPart(QuaZip& zip, const QString& name, qint64 maxBytes)
{
    QString partName = name;
    if (partName.startsWith(QLatin1Char('/')))
        partName.remove(0, 1);
    if (!zip.setCurrentFile(partName, QuaZip::csInsensitive))
        return std::nullopt;
    QuaZipFileInfo64 info;
    if (zip.getCurrentFileInfo(&info) && qint64(info.uncompressedSize) > maxBytes)
        return std::nullopt;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data;
    char buf[65536];
    while (true) {
        const qint64 n = file.read(buf, sizeof buf);
        if (n < 0) {
            file.close();
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.append(buf, n);
        if (data.size() > maxBytes) {
            file.close();
            return std::nullopt;
        }
    }
    const bool ok = file.getZipError() == UNZ_OK;
    file.close();
    if (!ok || file.getZipError() != UNZ_OK)
        return std::nullopt;
    return data;
}

struct Relationship {
    QString type;
    QString target;
};

// Relationships of a part: id -> (type, target resolved against `baseFolder`).
bool readRelationships(const QByteArray& xml, const QString& baseFolder, QHash<QString, Relationship>* out)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Relationship")) {
            const auto a = r.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            QString target = a.value(QLatin1String("Target")).toString();
            if (target.startsWith(QLatin1Char('/')))
                target.remove(0, 1);
            else
                target = baseFolder + target;
            // Resolve "../" steps.
            QStringList parts;
            for (const QString& p : target.split(QLatin1Char('/'))) {
                if (p == QLatin1String(".."))
                    parts.isEmpty() ? void() : parts.removeLast();
                else if (!p.isEmpty() && p != QLatin1String("."))
                    parts << p;
            }
            out->insert(a.value(QLatin1String("Id")).toString(),
                        {a.value(QLatin1String("Type")).toString(), parts.join(QLatin1Char('/'))});
        }
    }
    return !r.hasError();
}

// The text of an <si> or <is> element: its <t> elements, phonetic runs left out.
QString readStringItem(QXmlStreamReader& r)
{
    QString text;
    const QString end = r.name().toString();
    int phonetic = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (r.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (r.name() == QLatin1String("t") && phonetic == 0)
                text += r.readElementText();
        } else if (t == QXmlStreamReader::EndElement) {
            if (r.name() == QLatin1String("rPh"))
                --phonetic;
            else if (r.name() == end)
                break;
        }
    }
    return text;
}

// "B12" -> (12, 2); (0, 0) when the reference cannot be read.
std::pair<int, int> parseReference(QStringView ref)
{
    int col = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const int v = ref[i].toUpper().unicode() - 'A' + 1;
        if (v < 1 || v > 26 || col > 100000)
            return {0, 0};
        col = col * 26 + v;
        ++i;
    }
    bool ok = false;
    const int row = ref.mid(i).toInt(&ok);
    if (!ok || row < 1 || col < 1)
        return {0, 0};
    return {row, col};
}

Workbook::Cell numberCell(double v)
{
    Workbook::Cell c;
    c.type = Workbook::Cell::Number;
    c.number = v;
    c.text = Numbers::format(v);
    return c;
}

Workbook::Cell textCell(const QString& s)
{
    Workbook::Cell c;
    c.type = Workbook::Cell::Text;
    c.text = s;
    return c;
}

// Walks a sheet's cells in the order the file holds them, giving each cell's row
// and column as the file numbers them (counted on where it does not), within the
// sheet's bounds and the limit of cells read.
class CellWalk {
public:
    enum class Step { Cell, End, TooManyCells, Broken };

    CellWalk(const QByteArray& xml, qint64 cellLimit)
        : m_reader(xml)
        , m_cellLimit(cellLimit)
    {
    }

    // Moves to the start of the next cell; the reader is then on its element.
    Step next()
    {
        QXmlStreamReader& r = m_reader;
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (r.name() == QLatin1String("row")) {
                bool ok = false;
                const int n = r.attributes().value(QLatin1String("r")).toInt(&ok);
                m_row = ok && n > 0 ? n : m_row + 1;
                if (m_row > Workbook::kMaxRow)
                    return Step::Broken;
                m_column = 0;
                continue;
            }
            if (r.name() != QLatin1String("c"))
                continue;
            if (++m_cells > m_cellLimit)
                return Step::TooManyCells;
            const auto ref = parseReference(r.attributes().value(QLatin1String("r")));
            if (ref.first > 0) {
                m_row = ref.first;
                m_column = ref.second;
            } else {
                m_column += 1;
            }
            if (m_row > Workbook::kMaxRow || m_column > Workbook::kMaxColumn)
                return Step::Broken;
            return Step::Cell;
        }
        return r.hasError() ? Step::Broken : Step::End;
    }

    QXmlStreamReader& reader() { return m_reader; }
    int row() const { return m_row; }
    int column() const { return m_column; }

private:
    QXmlStreamReader m_reader;
    qint64 m_cellLimit;
    qint64 m_cells = 0;
    int m_row = 0;
    int m_column = 0;
};

} // namespace

bool Workbook::Cell::isNumeric() const
{
    if (type == Number)
        return true;
    if (type != Text)
        return false;
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return re.match(text).hasMatch();
}

std::optional<Workbook> Workbook::open(const QString& path, QString* error)
{
    return open(path, error, Limits{});
}

std::optional<Workbook> Workbook::open(const QString& path, QString* error, const Limits& limits)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法打开文件"));
        return std::nullopt;
    }
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith("PK\x03\x04"))
        return openXlsx(path, limits, error);
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return openXls(path, limits, error);
    setError(error, QStringLiteral("不是工作簿文件"));
    return std::nullopt;
}

std::optional<Workbook> Workbook::openXlsx(const QString& path, const Limits& limits, QString* error)
{
    QuaZip zip(path);
    if (!openPackage(zip, error))
        return std::nullopt;
    const auto damaged = [&](const QString& what) { return damagedWorkbook(error, what); };

    // The workbook part, as the package's relationships name it.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (const auto rels = readPart(zip, QStringLiteral("_rels/.rels"), kMaxListPartBytes)) {
        QHash<QString, Relationship> map;
        if (readRelationships(*rels, QString(), &map)) {
            for (const Relationship& rel : std::as_const(map))
                if (rel.type.endsWith(QLatin1String("/officeDocument")))
                    workbookPart = rel.target;
        }
    }
    const auto wbXml = readPart(zip, workbookPart, kMaxListPartBytes);
    if (!wbXml)
        return damaged(workbookPart);
    const QString wbFolder = workbookPart.left(workbookPart.lastIndexOf(QLatin1Char('/')) + 1);
    const QString wbRelsPart = wbFolder + QStringLiteral("_rels/")
        + workbookPart.mid(workbookPart.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(".rels");
    QHash<QString, Relationship> wbRels;
    if (const auto x = readPart(zip, wbRelsPart, kMaxListPartBytes)) {
        if (!readRelationships(*x, wbFolder, &wbRels))
            return damaged(wbRelsPart);
    } else {
        return damaged(wbRelsPart);
    }

    // Sheet names and the parts that hold them.
    Workbook wb;
    wb.m_path = path;
    wb.m_limits = limits;
    {
        QXmlStreamReader r(*wbXml);
        while (!r.atEnd()) {
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("sheet")) {
                const auto a = r.attributes();
                QString id = a.value(kRelNs, QLatin1String("id")).toString();
                if (id.isEmpty())
                    for (const auto& at : a)
                        if (at.name() == QLatin1String("id"))
                            id = at.value().toString();
                const auto it = wbRels.constFind(id);
                if (it == wbRels.cend())
                    continue; // a chart sheet or a broken reference: no cells to read
                if (int(wb.m_sheets.size()) >= limits.sheets)
                    return damaged(QStringLiteral("工作表超过%1个").arg(limits.sheets));
                wb.m_sheets.push_back({a.value(QLatin1String("name")).toString(), it->target, {}});
            }
        }
        if (r.hasError())
            return damaged(workbookPart);
    }
    for (const Relationship& rel : std::as_const(wbRels))
        if (rel.type.endsWith(QLatin1String("/sharedStrings")))
            wb.m_sharedPart = rel.target;
    return wb;
}

std::optional<Workbook::Column> Workbook::readXlsxColumn(int sheet, int column, QString* error) const
{
    QuaZip zip(m_path);
    if (!openPackage(zip, error))
        return std::nullopt;
    const auto damaged = [&](const QString& what) { return damagedWorkbook(error, what); };
    const QString part = m_sheets[size_t(sheet)].part;
    const auto x = readPart(zip, part, m_limits.partBytes);
    if (!x)
        return damaged(part);

    Column out;
    std::map<int, quint32> sharedAt; // rows of the column whose text is a shared one
    CellWalk cells(*x, m_limits.cells);
    QXmlStreamReader& r = cells.reader();
    for (;;) {
        const CellWalk::Step step = cells.next();
        if (step == CellWalk::Step::End)
            break;
        if (step == CellWalk::Step::TooManyCells)
            return damaged(QStringLiteral("单元格超过%1个").arg(m_limits.cells));
        if (step == CellWalk::Step::Broken)
            return damaged(part);
        const int row = cells.row();
        const QString type = r.attributes().value(QLatin1String("t")).toString();
        if (cells.column() != column || row < 1) {
            r.skipCurrentElement();
            continue;
        }
        QString value;
        bool haveValue = false;
        QString inlineText;
        bool haveInline = false;
        while (!r.atEnd()) {
            const auto ct = r.readNext();
            if (ct == QXmlStreamReader::StartElement) {
                if (r.name() == QLatin1String("v")) {
                    value = r.readElementText();
                    haveValue = true;
                } else if (r.name() == QLatin1String("is")) {
                    inlineText = readStringItem(r);
                    haveInline = true;
                }
            } else if (ct == QXmlStreamReader::EndElement && r.name() == QLatin1String("c")) {
                break;
            }
        }
        Cell c;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const quint32 i = value.trimmed().toUInt(&ok);
            if (!haveValue || !ok)
                return damaged(part);
            sharedAt[row] = i;
            c = textCell(QString());
        } else if (type == QLatin1String("inlineStr")) {
            c = textCell(inlineText);
        } else if (type == QLatin1String("str") || type == QLatin1String("d")) {
            if (!haveValue)
                continue;
            c = textCell(value);
        } else if (type == QLatin1String("b")) {
            if (!haveValue)
                continue;
            c.type = Cell::Boolean;
            c.number = value.trimmed() == QLatin1String("1") ? 1 : 0;
            c.text = c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == QLatin1String("e")) {
            c.type = Cell::Error;
            c.text = value;
        } else {
            if ((!haveValue || value.trimmed().isEmpty()) && !haveInline)
                continue; // a formatted but empty cell
            bool ok = false;
            const double v = value.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(v))
                return damaged(part);
            c = numberCell(v);
        }
        out.cells[row] = c;
        out.lastRow = std::max(out.lastRow, row);
    }

    if (!sharedAt.empty()) {
        // Only the shared texts the column uses are kept.
        QHash<quint32, QString> texts;
        for (const auto& [at, index] : sharedAt)
            texts.insert(index, QString());
        const auto sx = m_sharedPart.isEmpty() ? std::nullopt : readPart(zip, m_sharedPart, m_limits.partBytes);
        if (!sx)
            return damaged(m_sharedPart.isEmpty() ? part : m_sharedPart);
        QXmlStreamReader sr(*sx);
        qint64 index = 0;
        while (!sr.atEnd()) {
            if (sr.readNext() != QXmlStreamReader::StartElement || sr.name() != QLatin1String("si"))
                continue;
            const auto it = texts.find(quint32(index));
            if (it != texts.end())
                *it = readStringItem(sr);
            else
                sr.skipCurrentElement();
            if (++index > m_limits.cells)
                return damaged(m_sharedPart);
        }
        if (sr.hasError())
            return damaged(m_sharedPart);
        for (const auto& [at, i] : sharedAt) {
            if (qint64(i) >= index)
                return damaged(part);
            out.cells[at].text = texts.value(i);
        }
    }
    return out;
}

std::optional<Workbook::Extent> Workbook::readXlsxExtent(int sheet, QString* error) const
{
    QuaZip zip(m_path);
    if (!openPackage(zip, error))
        return std::nullopt;
    const QString part = m_sheets[size_t(sheet)].part;
    const auto x = readPart(zip, part, m_limits.partBytes);
    if (!x)
        return damagedWorkbook(error, part);
    Extent out;
    CellWalk cells(*x, m_limits.cells);
    QXmlStreamReader& r = cells.reader();
    for (;;) {
        const CellWalk::Step step = cells.next();
        if (step == CellWalk::Step::End)
            break;
        if (step == CellWalk::Step::TooManyCells)
            return damagedWorkbook(error, QStringLiteral("单元格超过%1个").arg(m_limits.cells));
        if (step == CellWalk::Step::Broken)
            return damagedWorkbook(error, part);
        // A cell that only carries a format holds nothing to read.
        bool holds = false;
        while (!r.atEnd()) {
            const auto t = r.readNext();
            if (t == QXmlStreamReader::StartElement
                && (r.name() == QLatin1String("v") || r.name() == QLatin1String("is")))
                holds = holds || !r.readElementText(QXmlStreamReader::IncludeChildElements).isEmpty();
            else if (t == QXmlStreamReader::EndElement && r.name() == QLatin1String("c"))
                break;
        }
        if (holds && cells.row() >= 1) {
            out.lastRow = std::max(out.lastRow, cells.row());
            out.lastColumn = std::max(out.lastColumn, cells.column());
        }
    }
    return out;
}

namespace {

using XlsOutcome = XlsAnswer::Outcome;

// The reader's answer read back; a stream that is not whole or says something
// impossible is a damaged file.
std::optional<XlsOutcome> readXlsAnswer(QDataStream& s, QString* why)
{
    qint32 outcome = -1;
    s >> outcome >> *why;
    if (s.status() != QDataStream::Ok || outcome < qint32(XlsOutcome::Ok) || outcome > qint32(XlsOutcome::Damaged))
        return std::nullopt;
    return XlsOutcome(outcome);
}

QString& readerForTests()
{
    static QString path;
    return path;
}

QString xlsReader()
{
    return readerForTests().isEmpty()
        ? QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(XlsAnswer::kProgram))
        : readerForTests();
}

// The workbook writer, beside the program (beside the .xls reader named for tests).
QString xlsxWriter()
{
    const QString folder = readerForTests().isEmpty() ? QCoreApplication::applicationDirPath()
                                                      : QFileInfo(readerForTests()).absolutePath();
    return QDir(folder).filePath(QLatin1String(XlsxWriterProtocol::kProgram));
}

// The reader's answer to `arguments`; empty, with the reason, when the reader
// could not be started, was stopped or did not answer. A reader that hangs or
// crashes says nothing of the file: it is told as what happened to the reader.
std::optional<QByteArray> askXlsReader(const QStringList& arguments, const Workbook::Limits& limits, QString* error)
{
    Isolated::Limits l;
    l.memoryBytes = limits.xlsParseMemoryBytes;
    l.seconds = limits.xlsParseSeconds;
    Isolated::Report report;
    const QString reader = xlsReader();
    auto answer = Isolated::run(reader, arguments, l, &report, limits.waiting);
    switch (report.ending) {
    case Isolated::Ending::Answered: break;
    case Isolated::Ending::NotStarted:
        setError(error, QStringLiteral("找不到读取.xls工作簿的程序“%1”，请重新安装本程序").arg(QDir::toNativeSeparators(reader)));
        break;
    case Isolated::Ending::Cancelled: setError(error, Workbook::kReadCancelled); break;
    case Isolated::Ending::TimedOut:
        setError(error, QStringLiteral("读取.xls工作簿的程序超过%1秒仍未读完，已停止读取").arg(limits.xlsParseSeconds));
        break;
    case Isolated::Ending::Crashed:
        setError(error, QStringLiteral("读取.xls工作簿的程序意外终止（%1），未能读完工作簿")
                            .arg(report.signal ? QStringLiteral("信号%1").arg(report.signal)
                                               : QStringLiteral("退出代码%1").arg(report.exitCode)));
        break;
    case Isolated::Ending::NoAnswer: damagedWorkbook(error, QStringLiteral("读取时出错")); break;
    }
    return answer;
}

const QString kXlsUnreadable = QStringLiteral("工作簿文件已损坏或格式不受支持");

bool refuseXls(const std::optional<XlsOutcome>& outcome, const QString& why, QString* error)
{
    if (!outcome) {
        damagedWorkbook(error, QStringLiteral("读取时出错"));
        return true;
    }
    if (*outcome == XlsOutcome::Unsupported) {
        setError(error, kXlsUnreadable);
        return true;
    }
    if (*outcome == XlsOutcome::Damaged) {
        damagedWorkbook(error, why);
        return true;
    }
    return false;
}

// FreeXL reads the whole file and makes room for every cell of every sheet when
// it opens it. What its metadata pass tells (sheets, texts, each sheet's size) is
// checked against the limits before that. Gives the sheet names.
bool xlsWithinLimits(const QString& path, const Workbook::Limits& limits, QStringList* names, QString* error,
                     std::vector<Workbook::Extent>* extents = nullptr)
{
    const auto damaged = [&](const QString& what) {
        damagedWorkbook(error, what);
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法打开文件"));
        return false;
    }
    if (file.size() > limits.xlsBytes) {
        setError(error, QStringLiteral("工作簿文件超过%1MB").arg(limits.xlsBytes / (1024 * 1024)));
        return false;
    }
    // FreeXL's own first pass already makes room for what the file claims: the
    // claims are added up here before FreeXL sees the file.
    XlsScan::Claims claims;
    QString why;
    if (!XlsScan::scan(file.readAll(), &claims, &why))
        return damaged(why);
    file.close();
    if (claims.sheets > limits.sheets)
        return damaged(QStringLiteral("工作表超过%1个").arg(limits.sheets));
    if (claims.cells > quint64(limits.cells))
        return damaged(QStringLiteral("单元格超过%1个").arg(limits.cells));
    if (claims.strings > quint64(limits.cells))
        return damaged(QStringLiteral("文字超过%1个").arg(limits.cells));

    const auto answer = askXlsReader(
        {QStringLiteral("sheets"), QString::number(limits.sheets), QString::number(limits.cells), path}, limits, error);
    if (!answer)
        return false;
    QByteArray bytes = *answer;
    QDataStream s(&bytes, QIODevice::ReadOnly);
    const auto outcome = readXlsAnswer(s, &why);
    if (refuseXls(outcome, why, error))
        return false;
    QStringList found;
    QList<qint32> sizes; // rows and columns of each sheet
    s >> found >> sizes;
    if (s.status() != QDataStream::Ok || !s.atEnd() || found.size() > limits.sheets
        || sizes.size() != 2 * found.size())
        return damaged(QStringLiteral("读取时出错"));
    for (qsizetype i = 0; i < sizes.size(); i += 2)
        if (sizes[i] < 0 || sizes[i] > Workbook::kMaxRow || sizes[i + 1] < 0 || sizes[i + 1] > Workbook::kMaxColumn)
            return damaged(QStringLiteral("读取时出错"));
    if (names)
        *names = found;
    if (extents) {
        extents->clear();
        for (qsizetype i = 0; i < sizes.size(); i += 2)
            extents->push_back({sizes[i], sizes[i + 1]});
    }
    return true;
}

} // namespace

std::optional<Workbook> Workbook::openXls(const QString& path, const Limits& limits, QString* error)
{
    QStringList names;
    std::vector<Extent> extents;
    if (!xlsWithinLimits(path, limits, &names, error, &extents))
        return std::nullopt;
    Workbook wb;
    wb.m_path = path;
    wb.m_limits = limits;
    wb.m_xls = true;
    for (qsizetype i = 0; i < names.size(); ++i)
        wb.m_sheets.push_back({names[i], QString(), extents[size_t(i)]});
    return wb;
}

std::optional<Workbook::Column> Workbook::readXlsColumn(int sheet, int column, QString* error) const
{
    // The file is checked again: it may have changed since it was opened.
    if (!xlsWithinLimits(m_path, m_limits, nullptr, error))
        return std::nullopt;
    const auto answer = askXlsReader(
        {QStringLiteral("column"), QString::number(sheet), QString::number(column), m_path}, m_limits, error);
    if (!answer)
        return std::nullopt;
    QByteArray bytes = *answer;
    QDataStream s(&bytes, QIODevice::ReadOnly);
    QString why;
    const auto outcome = readXlsAnswer(s, &why);
    if (refuseXls(outcome, why, error))
        return std::nullopt;
    const auto garbage = [&] { return damagedWorkbook(error, QStringLiteral("读取时出错")); };
    qint32 count = -1;
    s >> count;
    if (s.status() != QDataStream::Ok || count < 0 || count > kMaxRow)
        return garbage();
    Column out;
    for (qint32 i = 0; i < count; ++i) {
        qint32 row = 0;
        qint32 type = 0;
        Cell cell;
        s >> row >> type >> cell.number >> cell.text;
        if (s.status() != QDataStream::Ok || row <= out.lastRow || row > kMaxRow || type < Cell::Empty
            || type > Cell::Error)
            return garbage();
        // The reader leaves a number's text to be written here, as every number's is.
        out.cells[row] = type == Cell::Number ? numberCell(cell.number) : cell;
        out.cells[row].type = Cell::Type(type);
        out.lastRow = row;
    }
    if (!s.atEnd())
        return garbage();
    return out;
}

std::optional<Workbook::Column> Workbook::readColumn(int sheet, int column, QString* error) const
{
    if (sheet < 0 || size_t(sheet) >= m_sheets.size() || column < 1 || column > kMaxColumn) {
        setError(error, QStringLiteral("没有这个工作表或列"));
        return std::nullopt;
    }
    return m_xls ? readXlsColumn(sheet, column, error) : readXlsxColumn(sheet, column, error);
}

std::optional<Workbook::Extent> Workbook::extent(int sheet, QString* error) const
{
    if (sheet < 0 || size_t(sheet) >= m_sheets.size()) {
        setError(error, QStringLiteral("没有这个工作表或列"));
        return std::nullopt;
    }
    return m_xls ? std::optional<Extent>(m_sheets[size_t(sheet)].extent) : readXlsxExtent(sheet, error);
}

Workbook::Cell Workbook::Column::at(int row) const
{
    const auto it = cells.find(row);
    return it == cells.end() ? Cell{} : it->second;
}

QStringList Workbook::sheetNames() const
{
    QStringList out;
    for (const SheetRef& s : m_sheets)
        out << s.name;
    return out;
}

int Workbook::sheetIndex(const QString& name) const
{
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

namespace {

// Why the library could not write, for the file at `path`.
QString writeFailure(lxw_error e, const QString& path)
{
    // A folder that refuses a new file says why: the disk is full, read-only or failing.
    const QString folder = QFileInfo(path).absolutePath();
    const QString cause = Database::causeText(Database::folderFailure(folder));
    if (!cause.isEmpty() && e != LXW_ERROR_MEMORY_MALLOC_FAILED)
        return cause + QStringLiteral("，无法写入工作簿文件");
    const QStorageInfo disk(folder);
    return Workbook::writeFailureText(int(e), disk.isValid() ? disk.bytesAvailable() : -1);
}

// Makes what was written to the file or folder at `path` reach the disk.
bool syncToDisk(const QByteArray& path, bool folder)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// What the person is told when the writer program ended before it finished.
QString writerEndedText()
{
    return QStringLiteral("工作簿写入程序意外退出，无法写入工作簿文件");
}

// Why a workbook the library wrote is not whole, when the library said nothing:
// the system's error the writer met, else what stops a write into the folder
// now. Failing both, the disk ran out of room while the library staged the
// parts beside the file: its staged files are gone by now, and with them the
// lack of room, which is the one failure that mends itself so.
QString cutWorkbookCause(int systemError, const QString& path)
{
    Database::WriteFailure failure = Database::failureOfErrno(systemError);
    if (failure == Database::WriteFailure::None || failure == Database::WriteFailure::Other)
        failure = Database::folderFailure(QFileInfo(path).absolutePath());
    if (failure == Database::WriteFailure::None || failure == Database::WriteFailure::Other)
        failure = Database::WriteFailure::DiskFull;
    return Database::causeText(failure) + QStringLiteral("，无法写入工作簿文件");
}

// The cells and rows of a sheet part as the writing library lays it out, read
// as it comes in pieces: "<c " opens a cell, "<row r=\"N\"" a row, and the
// text of a cell never holds a '<'. Much faster than an XML reader, which a
// sheet of millions of cells would take seconds over.
class SheetScan {
public:
    void feed(const char* data, size_t size)
    {
        m_pending.append(data, size);
        scan(false);
    }
    // False when the part does not end with the close of its root element.
    bool finish()
    {
        scan(true);
        std::string_view rest(m_tail);
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
            rest.remove_suffix(1);
        return rest.ends_with("</worksheet>");
    }
    qint64 cells() const { return m_cells; }
    qint64 lastRow() const { return m_lastRow; }

private:
    // Long enough for any mark looked for and the row number after it.
    static constexpr size_t kLookahead = 32;

    void scan(bool atEnd)
    {
        const char* begin = m_pending.data();
        const char* end = begin + m_pending.size();
        const char* stop = atEnd ? end : end - std::min(m_pending.size(), kLookahead);
        const char* p = begin;
        while (p < stop) {
            const char* lt = static_cast<const char*>(std::memchr(p, '<', size_t(stop - p)));
            if (!lt) {
                p = stop;
                break;
            }
            const std::string_view at(lt, size_t(end - lt));
            if (at.starts_with("<c ")) {
                ++m_cells;
            } else if (at.starts_with("<row r=\"")) {
                qint64 row = 0;
                for (size_t k = 8; k < at.size() && at[k] >= '0' && at[k] <= '9' && row < kMaxRowNumber; ++k)
                    row = row * 10 + (at[k] - '0');
                m_lastRow = row;
            }
            p = lt + 1;
        }
        // What is left unscanned waits for more; the end of the part is kept for
        // the close of its root element.
        m_tail.assign(std::string_view(begin, size_t(end - begin)).substr(
            size_t(std::max<std::ptrdiff_t>(0, (end - begin) - std::ptrdiff_t(kLookahead)))));
        m_pending.erase(0, size_t(p - begin));
    }

    static constexpr qint64 kMaxRowNumber = qint64(Workbook::kMaxRow) * 10;
    std::string m_pending;
    std::string m_tail;
    qint64 m_cells = 0;
    qint64 m_lastRow = 0;
};

// A new workbook written beside the target and renamed over it, so that a failure
// leaves an older file as it was. `body` fills the workbook and says why it gave up.
bool writeBeside(const QString& path, bool constantMemory,
                 const std::function<bool(XlsxWriterChild&, QString*)>& body, QString* error)
{
    // The unfinished file has the name of every staged copy, which the start-up
    // clean-up knows and nobody's own file has.
    const QString temp = Database::stagedCopyPath(path);
    const QByteArray tempName = QFile::encodeName(temp);
    if (!QFileInfo(xlsxWriter()).isExecutable()) {
        setError(error, QStringLiteral("无法启动工作簿写入程序"));
        return false;
    }
    // The new file is made here, with this program's rights, and handed to the
    // writer, which fills it.
    QFile::remove(temp);
    const int file = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) {
        setError(error, writeFailure(LXW_ERROR_CREATING_XLSX_FILE, path));
        return false;
    }
    XlsxWriterChild writer(xlsxWriter(), file);
    ::close(file);
    if (!writer.started()) {
        QFile::remove(temp);
        setError(error, QStringLiteral("无法启动工作簿写入程序"));
        return false;
    }
    const std::string stagingFolder = QFile::encodeName(QFileInfo(temp).absolutePath()).toStdString();
    if (!writer.open(XlsxWriterChild::kFilePath, constantMemory, stagingFolder)) {
        QFile::remove(temp);
        setError(error, writer.alive() ? writeFailure(LXW_ERROR_CREATING_XLSX_FILE, path) : writerEndedText());
        return false;
    }
    QString why;
    bool ok = body(writer, &why);
    const XlsxWriterChild::Result closed = writer.close();
    if (ok && !closed.answered) {
        why = writerEndedText();
        ok = false;
    } else if (ok && closed.cellError != LXW_NO_ERROR) {
        why = Workbook::writeFailureText(closed.cellError, -1);
        ok = false;
    } else if (ok && closed.closeError != LXW_NO_ERROR) {
        const Database::WriteFailure failure = Database::failureOfErrno(closed.systemError);
        why = failure != Database::WriteFailure::None && failure != Database::WriteFailure::Other
            ? Database::causeText(failure) + QStringLiteral("，无法写入工作簿文件")
            : writeFailure(lxw_error(closed.closeError), path);
        ok = false;
    }
    // The library reports no failed write of the parts it staged: what it packed
    // is read back whole before it may replace anything.
    if (ok && !Workbook::faultOfWritten(temp, writer.sent()).isEmpty()) {
        why = cutWorkbookCause(closed.systemError, path);
        ok = false;
    }
    // The new file is on the disk before it takes the old one's name, and the
    // name change is on the disk before the export is reported done: a power
    // loss leaves the older file or the whole new one.
    if (ok && !syncToDisk(tempName, false)) {
        why = writeFailure(LXW_ERROR_ZIP_FILE_OPERATION, path);
        ok = false;
    }
    if (!ok) {
        QFile::remove(temp);
        setError(error, why);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(tempName.toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec) {
        QFile::remove(temp);
        const QString cause = Database::causeText(Database::failureOfErrno(ec.value()));
        setError(error, cause.isEmpty() ? QStringLiteral("无法写入工作簿文件") : cause + QStringLiteral("，无法写入工作簿文件"));
        return false;
    }
    syncToDisk(QFile::encodeName(QFileInfo(path).absolutePath()), true);
    return true;
}

} // namespace

bool Workbook::writerAvailable()
{
    return QFileInfo(xlsxWriter()).isExecutable();
}

QString Workbook::writeFailureText(int libraryError, qint64 bytesAvailable)
{
    // Under a few megabytes free, a write that failed ran out of room.
    constexpr qint64 kNearlyFull = 8LL * 1024 * 1024;
    const bool full = bytesAvailable >= 0 && bytesAvailable < kNearlyFull;
    switch (lxw_error(libraryError)) {
    case LXW_NO_ERROR: return QString();
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("内存不足，无法写入工作簿文件");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return full ? QStringLiteral("磁盘已满，无法写入工作簿文件")
                    : QStringLiteral("无法写入工作簿文件（磁盘已满，或文件夹不可写）");
    default: return QStringLiteral("工作簿文件写入失败（错误代码%1）").arg(libraryError);
    }
}

const QString Workbook::kReadCancelled = QStringLiteral("已取消读取工作簿");

void Workbook::setXlsReaderForTests(const QString& program)
{
    readerForTests() = program;
}

void Workbook::removeUnfinished(const QString& folder)
{
    // Only the writer's own leftovers: staged copies of workbooks, regular files.
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral(".*.xlsx.part-*")},
                                                QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (Database::isStagedCopyName(f.fileName()))
            QFile::remove(f.absoluteFilePath());
}

QString Workbook::faultOfWritten(const QString& path, const std::vector<XlsxWriterChild::SheetSent>& sheets)
{
    // The file is this program's own: no limits but the format's.
    Limits limits;
    limits.partBytes = std::numeric_limits<qint64>::max();
    limits.cells = std::numeric_limits<qint64>::max();
    limits.sheets = std::numeric_limits<int>::max();
    QString why;
    const std::optional<Workbook> book = openXlsx(path, limits, &why);
    if (!book)
        return why;
    if (book->m_sheets.size() != sheets.size())
        return QStringLiteral("工作表数不符");
    QuaZip zip(path);
    if (!openPackage(zip, &why))
        return why;
    std::vector<bool> seen(sheets.size(), false);
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        QuaZipFile part(&zip);
        if (!part.open(QIODevice::ReadOnly))
            return name;
        size_t sheet = 0;
        while (sheet < sheets.size() && book->m_sheets[sheet].part.compare(name, Qt::CaseInsensitive) != 0)
            ++sheet;
        if (sheet < sheets.size()) {
            // A sheet holds every cell sent, ends at the last row written and
            // closes its root element.
            SheetScan scan;
            char buffer[65536];
            qint64 n = 0;
            while ((n = part.read(buffer, sizeof buffer)) > 0)
                scan.feed(buffer, size_t(n));
            if (n < 0 || !scan.finish() || scan.cells() != sheets[sheet].cells
                || scan.lastRow() != qint64(sheets[sheet].lastRow))
                return name;
            seen[sheet] = true;
        } else if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
                   || name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive)) {
            // Every other part reads to the end of its root element.
            QXmlStreamReader r(&part);
            bool rooted = false;
            while (!r.atEnd())
                rooted = r.readNext() == QXmlStreamReader::StartElement || rooted;
            if (r.hasError() || !rooted)
                return name;
        }
        // Read to its end, so that its checksum is compared.
        char buffer[65536];
        qint64 n = 0;
        while ((n = part.read(buffer, sizeof buffer)) > 0) {
        }
        const bool read = n == 0 && part.getZipError() == UNZ_OK;
        part.close();
        if (!read || part.getZipError() != UNZ_OK)
            return name;
    }
    if (zip.getZipError() != UNZ_OK)
        return QStringLiteral("工作簿文件已损坏，无法解压");
    if (std::find(seen.begin(), seen.end(), false) != seen.end())
        return QStringLiteral("缺少工作表");
    return {};
}

bool Workbook::writeXlsx(const QString& path, const std::vector<SheetData>& sheets, QString* error)
{
    return writeBeside(path, false, [&sheets](XlsxWriterChild& writer, QString* why) {
        for (const SheetData& sd : sheets) {
            if (!writer.addSheet(sd.name.toUtf8().toStdString())) {
                *why = writer.alive() ? QStringLiteral("工作表名称无效：") + sd.name : writerEndedText();
                return false;
            }
            for (size_t r = 0; r < sd.rows.size(); ++r) {
                for (size_t c = 0; c < sd.rows[r].size(); ++c) {
                    const QVariant& v = sd.rows[r][c];
                    if (v.isNull())
                        continue;
                    const auto row = lxw_row_t(r);
                    const auto col = lxw_col_t(c);
                    const int t = v.typeId();
                    if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double
                        || t == QMetaType::UInt || t == QMetaType::ULongLong || t == QMetaType::Float)
                        writer.number(row, col, v.toDouble());
                    else
                        writer.text(row, col, v.toString().toUtf8().constData(), false);
                }
            }
            // A cell the library refused ends the export (told at closing otherwise).
            if (writer.cellError() != LXW_NO_ERROR || !writer.alive()) {
                *why = writer.alive() ? Workbook::writeFailureText(writer.cellError(), -1) : writerEndedText();
                return false;
            }
        }
        return true;
    }, error);
}

bool Workbook::SheetStream::text(int row, int column, const char* utf8, bool asText)
{
    // Cells reach the writer in batches: one it refused is told a batch later.
    auto* writer = static_cast<XlsxWriterChild*>(m_writer);
    writer->text(std::uint32_t(row - 1), std::uint16_t(column - 1), utf8, asText);
    const int e = writer->cellError();
    if (e == LXW_NO_ERROR && writer->alive())
        return true;
    m_error = writer->alive() ? Workbook::writeFailureText(e, -1)
                              : writerEndedText();
    return false;
}

bool Workbook::writeXlsx(const QString& path, const QString& sheetName, const std::function<bool(SheetStream&)>& fill,
                         QString* error)
{
    return writeBeside(path, true, [&](XlsxWriterChild& writer, QString* why) {
        if (!writer.addSheet(sheetName.toUtf8().toStdString())) {
            *why = writer.alive() ? QStringLiteral("工作表名称无效：") + sheetName : writerEndedText();
            return false;
        }
        if (!writer.addTextFormat()) {
            *why = writer.alive() ? QStringLiteral("内存不足") : writerEndedText();
            return false;
        }
        SheetStream stream;
        stream.m_writer = &writer;
        if (fill(stream))
            return true;
        *why = stream.m_error.isEmpty() ? QStringLiteral("写入被中止") : stream.m_error;
        return false;
    }, error);
}
