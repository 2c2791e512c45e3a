#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <functional>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "TestEnv.h"
#include <quazip.h>
#include <quazipfile.h>

#include "SmallDisk.h"
#include "XlsFixture.h"
#include "platform/Isolated.h"
#include "platform/WaitProgress.h"
#include "platform/Workbook.h"

namespace {

QString writeSample(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("样本.xlsx"));
    std::vector<Workbook::SheetData> sheets(2);
    sheets[0].name = QStringLiteral("Sheet1");
    sheets[0].rows = {
        {QStringLiteral("序号"), QStringLiteral("号码")},
        {1, 1234567},
        {2, QStringLiteral("0123456")},
        {3, QStringLiteral("号码")},
        {QVariant(), 7654321.0},
        {QVariant(), 12.5},
    };
    sheets[1].name = QStringLiteral("第二表");
    sheets[1].rows = {{QStringLiteral("a")}, {}, {QStringLiteral("c")}};
    QString error;
    EXPECT_TRUE(Workbook::writeXlsx(path, sheets, &error)) << error.toStdString();
    return path;
}

// The unfinished new files a write left in `dir`.
QStringList unfinishedIn(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

TEST(Workbook, ReadsBackWhatItWrote)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    QTemporaryDir dir;
    const QString path = writeSample(dir);
    QString error;
    const std::optional<Workbook> wb = Workbook::open(path, &error);
    ASSERT_TRUE(wb) << error.toStdString();
    EXPECT_EQ(wb->sheetNames(), QStringList({QStringLiteral("Sheet1"), QStringLiteral("第二表")}));
    // Sheets are found by name in any letter case.
    EXPECT_EQ(wb->sheetIndex(QStringLiteral("sheet1")), 0);
    EXPECT_EQ(wb->sheetIndex(QStringLiteral("第二表")), 1);
    EXPECT_EQ(wb->sheetIndex(QStringLiteral("Sheet3")), -1);
    EXPECT_EQ(wb->readColumn(0, 2)->lastRow, 6);
    EXPECT_EQ(wb->readColumn(1, 1)->lastRow, 3);

    struct Case {
        int row, col;
        Workbook::Cell::Type type;
        const char* text;
        bool numeric;
    };
    const Case cases[] = {
        {1, 2, Workbook::Cell::Text, "号码", false},
        {2, 2, Workbook::Cell::Number, "1234567", true},
        {3, 2, Workbook::Cell::Text, "0123456", true}, // a number kept as text counts as a number
        {4, 2, Workbook::Cell::Text, "号码", false},
        {5, 1, Workbook::Cell::Empty, "", false},
        {5, 2, Workbook::Cell::Number, "7654321", true},
        {6, 2, Workbook::Cell::Number, "12.5", true},
        {7, 2, Workbook::Cell::Empty, "", false},
        {2, 9, Workbook::Cell::Empty, "", false},
    };
    for (const Case& c : cases) {
        const Workbook::Cell cell = wb->readColumn(0, c.col)->at(c.row);
        EXPECT_EQ(cell.type, c.type) << c.row << "," << c.col;
        EXPECT_EQ(cell.text, QString::fromUtf8(c.text)) << c.row << "," << c.col;
        EXPECT_EQ(cell.isNumeric(), c.numeric) << c.row << "," << c.col;
    }
    EXPECT_TRUE(wb->readColumn(1, 1)->at(2).isEmpty());
    EXPECT_EQ(wb->readColumn(1, 1)->at(3).text, QStringLiteral("c"));
    error.clear();
    EXPECT_FALSE(wb->readColumn(5, 1, &error)); // no such sheet
    EXPECT_FALSE(error.isEmpty());
}

TEST(Workbook, NumericTextTest)
{
    const struct {
        const char* text;
        bool numeric;
    } cases[] = {{"12", true}, {" 12 ", true}, {"-3.5", true}, {"1e3", true}, {".5", true},
                 {"1,234", false}, {"12a", false}, {"", false}, {"+", false}, {"1 2", false}};
    for (const auto& c : cases) {
        Workbook::Cell cell;
        cell.type = Workbook::Cell::Text;
        cell.text = QString::fromLatin1(c.text);
        EXPECT_EQ(cell.isNumeric(), c.numeric) << c.text;
    }
}

TEST(Workbook, DamagedFilesAreRefusedWithAReason)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    QTemporaryDir dir;
    const QString good = writeSample(dir);
    QByteArray whole = TestEnv::readFile(good);
    ASSERT_GT(whole.size(), 200);

    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"empty.xlsx", QByteArray()},
        {"text.xlsx", QByteArray("序号,号码\n1,1234567\n")},
        {"cut.xlsx", whole.left(whole.size() / 2)},
        {"zipjunk.xlsx", QByteArray("PK\x03\x04") + QByteArray(300, '\x11')},
        {"oldjunk.xls", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0')},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        TestEnv::writeFile(path, c.content);
        QString error;
        EXPECT_FALSE(Workbook::open(path, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    EXPECT_FALSE(Workbook::open(dir.filePath(QStringLiteral("none.xlsx"))));
}

TEST(Workbook, WritingReplacesAnOlderFileOnlyOnSuccess)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    TestEnv::writeFile(path, "old");
    // A sheet name the format does not allow.
    std::vector<Workbook::SheetData> bad(1);
    bad[0].name = QStringLiteral("a/b");
    bad[0].rows = {{1}};
    EXPECT_FALSE(Workbook::writeXlsx(path, bad));
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("old"));
    EXPECT_EQ(unfinishedIn(dir.path()), QStringList());

    std::vector<Workbook::SheetData> ok(1);
    ok[0].name = QStringLiteral("S");
    ok[0].rows = {{42}};
    ASSERT_TRUE(Workbook::writeXlsx(path, ok));
    const auto wb = Workbook::open(path);
    ASSERT_TRUE(wb);
    EXPECT_EQ(wb->readColumn(0, 1)->at(1).text, QStringLiteral("42"));
}

// Reads one part of a package whole.
static QByteArray packagePart(const QString& path, const QString& part)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(part))
        return {};
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

TEST(Workbook, StreamedSheetKeepsTextCellsAsText)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("流.xlsx"));
    TestEnv::writeFile(path, "old");
    // A fill that gives up half way leaves the older file and no partial file.
    QString error;
    EXPECT_FALSE(Workbook::writeXlsx(path, QStringLiteral("Sheet1"), [](Workbook::SheetStream& s) {
        return s.text(1, 1, "a") && false;
    }, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("old"));
    EXPECT_EQ(unfinishedIn(dir.path()), QStringList());
    // Rows going back are refused by the stream, and the writing stops there.
    EXPECT_FALSE(Workbook::writeXlsx(path, QStringLiteral("Sheet1"), [](Workbook::SheetStream& s) {
        return s.text(2, 1, "a") && s.text(1, 1, "b");
    }, &error));
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("old"));

    ASSERT_TRUE(Workbook::writeXlsx(path, QStringLiteral("Sheet1"), [](Workbook::SheetStream& s) {
        return s.text(1, 1, "序号") && s.text(2, 2, "047", true) && s.text(2, 3, "12") && s.text(40000, 2, "9", true);
    }, &error)) << error.toStdString();
    const auto wb = Workbook::open(path);
    ASSERT_TRUE(wb);
    EXPECT_EQ(wb->sheetNames(), QStringList{QStringLiteral("Sheet1")});
    EXPECT_EQ(wb->readColumn(0, 1)->at(1).text, QStringLiteral("序号"));
    const auto b = wb->readColumn(0, 2);
    EXPECT_EQ(b->at(2).type, Workbook::Cell::Text);
    EXPECT_EQ(b->at(2).text, QStringLiteral("047"));
    EXPECT_EQ(b->lastRow, 40000);
    EXPECT_EQ(wb->readColumn(0, 3)->at(2).text, QStringLiteral("12"));
    // The text cells carry the text number format; the others the default style.
    const QByteArray sheet = packagePart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray styles = packagePart(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(sheet.contains("<c r=\"B2\" s=\"1\"")) << sheet.left(600).toStdString();
    EXPECT_FALSE(sheet.contains("<c r=\"C2\" s=")) << sheet.left(600).toStdString();
    EXPECT_TRUE(styles.contains("formatCode=\"@\"")) << styles.toStdString();
}

TEST(Workbook, ReadsAnOlderFormatWorkbook)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("旧格式.xls"));
    TestEnv::writeFile(path, XlsFixture::build({
                                 {QStringLiteral("Sheet1"),
                                  {{0, 1, QStringLiteral("号码")},
                                   {1, 1, 1234567.0},
                                   {2, 1, QStringLiteral("0123456")},
                                   {3, 1, 12.5}}},
                                 {QStringLiteral("第二表"), {{0, 0, QStringLiteral("a")}}},
                             }));
    QString error;
    const std::optional<Workbook> wb = Workbook::open(path, &error);
    ASSERT_TRUE(wb) << error.toStdString();
    EXPECT_EQ(wb->sheetNames(), QStringList({QStringLiteral("Sheet1"), QStringLiteral("第二表")}));
    EXPECT_EQ(wb->sheetIndex(QStringLiteral("SHEET1")), 0);
    const std::optional<Workbook::Column> col = wb->readColumn(0, 2, &error);
    ASSERT_TRUE(col) << error.toStdString();
    EXPECT_EQ(col->lastRow, 4);
    EXPECT_EQ(col->at(1).text, QStringLiteral("号码"));
    EXPECT_FALSE(col->at(1).isNumeric());
    EXPECT_EQ(col->at(2).type, Workbook::Cell::Number);
    EXPECT_EQ(col->at(2).text, QStringLiteral("1234567"));
    EXPECT_EQ(col->at(3).text, QStringLiteral("0123456"));
    EXPECT_TRUE(col->at(3).isNumeric());
    EXPECT_EQ(col->at(4).text, QStringLiteral("12.5"));
    EXPECT_TRUE(col->at(5).isEmpty());
    EXPECT_EQ(wb->readColumn(1, 1)->at(1).text, QStringLiteral("a"));
    // How far each sheet's cells reach, as the reader tells it with the names.
    const std::optional<Workbook::Extent> first = wb->extent(0, &error);
    ASSERT_TRUE(first) << error.toStdString();
    EXPECT_EQ(first->lastRow, 4);
    EXPECT_EQ(first->lastColumn, 2);
    EXPECT_EQ(wb->extent(1)->lastRow, 1);
    EXPECT_EQ(wb->extent(1)->lastColumn, 1);
    EXPECT_FALSE(wb->extent(2, &error));
}

// Packages written by other programs: inline texts, rich shared texts with
// phonetic runs, cells and rows without references, formulas with cached values.
TEST(Workbook, ReadsOtherProducersPackages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.xlsx"));
    {
        QuaZip zip(path);
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        const auto add = [&](const char* name, const QByteArray& data) {
            QuaZipFile f(&zip);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name))));
            f.write(data);
            f.close();
        };
        add("_rels/.rels",
            R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/></Relationships>)");
        add("book/main.xml",
            R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
            R"(<sheets><sheet name="数据" sheetId="1" rel:id="s1"/></sheets></workbook>)");
        add("book/_rels/main.xml.rels",
            R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/sheets/one.xml"/>)"
            R"(<Relationship Id="t1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="../book/strings.xml"/></Relationships>)");
        add("book/strings.xml",
            R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
            R"(<si><r><t>号</t></r><r><t xml:space="preserve">码 </t></r><rPh sb="0" eb="1"><t>hao</t></rPh></si></sst>)");
        add("book/sheets/one.xml",
            R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
            R"(<row><c t="s"><v>0</v></c><c t="inlineStr"><is><t>7654321</t></is></c></row>)"
            R"(<row r="3"><c r="B3"><f>A1</f><v>42</v></c><c t="str"><f>"x"</f><v>x</v></c><c t="b"><v>1</v></c><c s="3"/></row>)"
            R"(</sheetData></worksheet>)");
        zip.close();
    }
    QString error;
    const std::optional<Workbook> wb = Workbook::open(path, &error);
    ASSERT_TRUE(wb) << error.toStdString();
    EXPECT_EQ(wb->sheetNames(), QStringList{QStringLiteral("数据")});
    const auto cell = [&](int row, int col) { return wb->readColumn(0, col)->at(row); };
    EXPECT_EQ(cell(1, 1).text, QStringLiteral("号码 "));
    EXPECT_EQ(cell(1, 2).text, QStringLiteral("7654321"));
    EXPECT_TRUE(cell(1, 2).isNumeric());
    EXPECT_TRUE(cell(2, 2).isEmpty());
    EXPECT_EQ(cell(3, 2).type, Workbook::Cell::Number);
    EXPECT_EQ(cell(3, 2).text, QStringLiteral("42"));
    EXPECT_EQ(cell(3, 3).text, QStringLiteral("x"));
    EXPECT_EQ(cell(3, 4).type, Workbook::Cell::Boolean);
    EXPECT_FALSE(cell(3, 4).isNumeric());
    EXPECT_TRUE(cell(3, 5).isEmpty());
    EXPECT_EQ(wb->readColumn(0, 2)->lastRow, 3);
}

namespace {

// A package of the given parts, written as they stand (no compression, so that
// the tests can say exactly what a part holds).
void writePackage(const QString& path, const std::vector<std::pair<QString, QByteArray>>& parts)
{
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [name, data] : parts) {
        QuaZipFile f(&zip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, 1));
        f.write(data);
        f.close();
    }
    zip.close();
}

const QByteArray kPackageRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";

// A workbook whose sheets are the given sheet parts ("xl/s<k>.xml"), with an
// optional shared text part; `entries` sheet entries (default one a part) may
// all point at the first part.
std::vector<std::pair<QString, QByteArray>> package(const std::vector<QByteArray>& sheetData,
                                                    const QByteArray& shared = {}, int entries = -1)
{
    const QByteArray ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    QByteArray book = "<workbook " + ns + "><sheets>";
    QByteArray rels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    const int n = entries < 0 ? int(sheetData.size()) : entries;
    for (int k = 0; k < n; ++k)
        book += "<sheet name=\"S" + QByteArray::number(k) + "\" sheetId=\"" + QByteArray::number(k + 1) + "\" r:id=\"s"
            + QByteArray::number(entries < 0 ? k : 0) + "\"/>";
    book += "</sheets></workbook>";
    for (size_t k = 0; k < sheetData.size(); ++k)
        rels += R"(<Relationship Id="s)" + QByteArray::number(qulonglong(k))
            + R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="s)"
            + QByteArray::number(qulonglong(k)) + R"(.xml"/>)";
    if (!shared.isEmpty())
        rels += R"(<Relationship Id="t" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>)";
    rels += "</Relationships>";
    std::vector<std::pair<QString, QByteArray>> parts = {{QStringLiteral("_rels/.rels"), kPackageRels},
                                                         {QStringLiteral("xl/workbook.xml"), book},
                                                         {QStringLiteral("xl/_rels/workbook.xml.rels"), rels}};
    for (size_t k = 0; k < sheetData.size(); ++k)
        parts.push_back({QStringLiteral("xl/s%1.xml").arg(k), "<worksheet " + ns + "><sheetData>" + sheetData[k]
                                                                   + "</sheetData></worksheet>"});
    if (!shared.isEmpty())
        parts.push_back({QStringLiteral("xl/strings.xml"), "<sst " + ns + ">" + shared + "</sst>"});
    return parts;
}

} // namespace

// Only the chosen sheet and column are read: a broken other sheet does not stop
// the reading, and the cells of other columns are not kept.
TEST(Workbook, OnlyTheChosenSheetAndColumnAreRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.xlsx"));
    writePackage(path, package({R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                                R"(<row r="2"><c r="A2"><v>2</v></c><c r="B2"><v>7654321</v></c></row>)",
                                "<row><c><v>not a number</v></c>"},
                               "<si><t>unused</t></si><si><t>号码</t></si>"));
    QString error;
    const auto wb = Workbook::open(path, &error);
    ASSERT_TRUE(wb) << error.toStdString();
    const auto b = wb->readColumn(0, 2, &error);
    ASSERT_TRUE(b) << error.toStdString();
    EXPECT_EQ(b->cells.size(), 2u);
    EXPECT_EQ(b->at(1).text, QStringLiteral("号码"));
    EXPECT_EQ(b->at(2).text, QStringLiteral("7654321"));
    EXPECT_FALSE(wb->readColumn(1, 1, &error));
    EXPECT_FALSE(error.isEmpty());
}

// A sheet reaches to its last row and column that hold something: cells with
// only a format, or without references, are counted as a spreadsheet program
// places them.
TEST(Workbook, ASheetReachesToItsLastCellThatHoldsSomething)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reach.xlsx"));
    writePackage(path, package({R"(<row r="2"><c r="B2"><v>1</v></c><c r="D2" s="1"/></row>)"
                                R"(<row r="5"><c><v>7</v></c><c><is><t>号码</t></is></c></row>)"
                                R"(<row r="9"><c r="F9" s="1"><v></v></c></row>)",
                                ""}));
    QString error;
    const auto wb = Workbook::open(path, &error);
    ASSERT_TRUE(wb) << error.toStdString();
    const auto reach = wb->extent(0, &error);
    ASSERT_TRUE(reach) << error.toStdString();
    EXPECT_EQ(reach->lastRow, 5);
    EXPECT_EQ(reach->lastColumn, 2);
    const auto empty = wb->extent(1, &error);
    ASSERT_TRUE(empty) << error.toStdString();
    EXPECT_EQ(empty->lastRow, 0);
    EXPECT_EQ(empty->lastColumn, 0);
}

// Each smallest package that took minutes and gigabytes, or ran a row number
// past its end, is refused quickly.
TEST(Workbook, HostilePackagesStopAtTheirLimits)
{
    QTemporaryDir dir;
    QByteArray manyCells = "<row r=\"1\">";
    for (int i = 0; i < 200; ++i)
        manyCells += "<c/>";
    manyCells += "</row>";
    Workbook::Limits small;
    small.cells = 100;
    small.partBytes = 4096;
    const struct {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> parts;
        Workbook::Limits limits;
        bool opens;
    } cases[] = {
        {"5000 sheet entries for one part", package({"<row><c><v>1</v></c></row>"}, {}, 5000), {}, false},
        {"a part inflating past its limit", package({"<row><c><v>1</v></c></row>" + QByteArray(8192, ' ')}), small, true},
        {"more cells than allowed", package({manyCells}), small, true},
        {"row past the format's last row", package({R"(<row r="1048577"><c><v>1</v></c></row>)"}), {}, true},
        {"row after the largest number", package({R"(<row r="2147483647"/><row><c><v>1</v></c></row>)"}), {}, true},
        {"cell past the last column", package({R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"}), {}, true},
        {"cells counted past the last column", package({"<row r=\"1\">" + QByteArray(16385 * 4, ' ').replace("    ", "<c/>") + "</row>"}), {}, true},
        {"shared text beyond the list", package({R"(<row r="1"><c r="A1" t="s"><v>5</v></c></row>)"}, "<si><t>a</t></si>"), {}, true},
        {"shared text without a list", package({R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"}), {}, true},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xlsx"));
        writePackage(path, c.parts);
        QString error;
        const auto wb = Workbook::open(path, &error, c.limits);
        EXPECT_EQ(bool(wb), c.opens) << c.name << " " << error.toStdString();
        if (wb) {
            EXPECT_FALSE(wb->readColumn(0, 1, &error)) << c.name;
            EXPECT_TRUE(error.contains(QStringLiteral("损坏"))) << c.name << " " << error.toStdString();
        }
    }
}

// FreeXL makes room for every cell of every sheet when it opens a file: the
// sizes its metadata pass tells are checked first.
TEST(Workbook, OlderFormatSizesAreCheckedBeforeTheCellsAreRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.xls"));
    // Four sheets with one cell in the last row and column the format has: a file
    // of 8 KB claiming 4 x 65536 x 256 cells (a gigabyte inside FreeXL).
    std::vector<XlsFixture::SheetCells> sheets;
    for (int i = 0; i < 4; ++i)
        sheets.push_back({QStringLiteral("S%1").arg(i), {{0, 0, 1.0}, {65535, 255, 2.0}}});
    TestEnv::writeFile(path, XlsFixture::build(sheets));
    QString error;
    EXPECT_FALSE(Workbook::open(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("单元格"))) << error.toStdString();

    Workbook::Limits many;
    many.sheets = 1;
    TestEnv::writeFile(path, XlsFixture::build({{QStringLiteral("A"), {{0, 0, 1.0}}}, {QStringLiteral("B"), {{0, 0, 1.0}}}}));
    EXPECT_FALSE(Workbook::open(path, &error, many));
    EXPECT_TRUE(Workbook::open(path, &error));
}

// The reasons a write fails are told in the person's language; a nearly full
// disk is named as such.
TEST(Workbook, WriteFailuresAreToldInChinese)
{
    struct Case {
        int error;
        qint64 free;
        const char* expected;
    };
    const Case cases[] = {
        {5 /* zip ZIP_ERRNO */, 0, "磁盘已满，无法写入工作簿文件"},
        {5, 1024, "磁盘已满，无法写入工作簿文件"},
        {5, 10LL << 30, "无法写入工作簿文件（磁盘已满，或文件夹不可写）"},
        {2 /* creating the file */, -1, "无法写入工作簿文件（磁盘已满，或文件夹不可写）"},
        {9 /* adding a part */, 0, "磁盘已满，无法写入工作簿文件"},
        {1 /* memory */, 10LL << 30, "内存不足，无法写入工作簿文件"},
        {0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Workbook::writeFailureText(c.error, c.free), QString::fromUtf8(c.expected)) << c.error;
    // Every other code still says in Chinese that the write failed.
    for (int e = 1; e < 40; ++e) {
        const QString text = Workbook::writeFailureText(e, -1);
        EXPECT_TRUE(text.contains(QStringLiteral("工作簿文件"))) << e;
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << text.toStdString();
    }
}

// A write killed before its new file takes the old one's name leaves the older
// workbook whole; the unfinished file it left is removed by the next clean-up,
// which leaves every finished workbook and the person's own files alone, also
// those named like an unfinished workbook of old.
TEST(Workbook, AWriteKilledBeforeItsRenameLeavesTheOlderFile)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zuhe.xlsx"));
    TestEnv::writeFile(path, "older workbook");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Workbook::writeXlsx(path, QStringLiteral("Sheet1"), [](Workbook::SheetStream& s) {
            for (int r = 1; r <= 1000; ++r)
                s.text(r, 1, "1234567");
            raise(SIGKILL);
            return true;
        });
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("older workbook"));
    const QStringList unfinished = QDir(dir.path()).entryList({QStringLiteral(".Zuhe.xlsx.part-*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(unfinished.size(), 1) << "the killed write's own file";

    // The person's files, named as the writer's unfinished files once were.
    const QStringList own = {QStringLiteral("Zuhe.xlsx.part"), QStringLiteral("x.xlsx.part"),
                             QStringLiteral(".x.xlsx.part"), QStringLiteral(".x.xlsx.part-1"), QStringLiteral("notes.part")};
    for (const QString& f : own)
        TestEnv::writeFile(dir.filePath(f), "mine");
    Workbook::removeUnfinished(dir.path());
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expected = own + QStringList{QStringLiteral("Zuhe.xlsx")};
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("older workbook"));
}

// The older format is parsed in a child process: a child that crashes or hangs
// is told as what happened to the reader (its signal, its time), not as a damaged
// file; one that answers garbage makes the workbook read as damaged; running out
// of memory ends it as a crash. Each time this process goes on to read the next
// workbook as usual.
TEST(Workbook, AnOlderFormatParserThatMisbehavesIsToldAsWhatHappened)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("旧格式.xls"));
    TestEnv::writeFile(path, XlsFixture::build({{QStringLiteral("Sheet1"), {{0, 0, QStringLiteral("号码")}}}}));
    Workbook::Limits limits;
    limits.xlsParseSeconds = 2;
    limits.xlsParseMemoryBytes = 256LL * 1024 * 1024;
    const auto good = Workbook::open(path, nullptr, limits);
    ASSERT_TRUE(good);

    const struct {
        Isolated::Fault fault;
        const char* message;
    } cases[] = {
#if defined(__SANITIZE_ADDRESS__)
        // The address sanitizer catches the crash and ends the reader with exit code 1.
        {Isolated::Fault::Crash, "读取.xls工作簿的程序意外终止（退出代码1），未能读完工作簿"},
#else
        {Isolated::Fault::Crash, "读取.xls工作簿的程序意外终止（信号11），未能读完工作簿"},
#endif
        {Isolated::Fault::Hang, "读取.xls工作簿的程序超过2秒仍未读完，已停止读取"},
        {Isolated::Fault::Garbage, "工作簿文件已损坏：读取时出错"},
#if !defined(__SANITIZE_ADDRESS__)
        // No memory limit under the address sanitizer.
        {Isolated::Fault::Exhaust, "读取.xls工作簿的程序意外终止（信号6），未能读完工作簿"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fault));
        Isolated::setFaultForTests(c.fault);
        QString error;
        EXPECT_FALSE(Workbook::open(path, &error, limits));
        EXPECT_EQ(error, QString::fromUtf8(c.message));
        error.clear();
        EXPECT_FALSE(good->readColumn(0, 1, &error));
        EXPECT_EQ(error, QString::fromUtf8(c.message));
        Isolated::setFaultForTests(Isolated::Fault::None);
        const auto again = Workbook::open(path, nullptr, limits);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->readColumn(0, 1)->at(1).text, QStringLiteral("号码"));
    }
}

// A read the caller stops (its window's 取消) ends the reader at once, with its
// own reason; the caller gets its turns while the reader works.
TEST(Workbook, AnOlderFormatReadCanBeStoppedAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("旧格式.xls"));
    TestEnv::writeFile(path, XlsFixture::build({{QStringLiteral("Sheet1"), {{0, 0, QStringLiteral("号码")}}}}));
    Workbook::Limits limits;
    limits.xlsParseSeconds = 60;
    int turns = 0;
    limits.waiting = [&](qint64 ms) { return ms < 0 || ++turns < 5; };
    Isolated::setFaultForTests(Isolated::Fault::Hang);
    QElapsedTimer clock;
    clock.start();
    QString error;
    EXPECT_FALSE(Workbook::open(path, &error, limits));
    Isolated::setFaultForTests(Isolated::Fault::None);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(turns, 5);
    EXPECT_EQ(error, Workbook::kReadCancelled);
}

// The window that waits for the .xls reader: the busy pointer from the start,
// the window with its 取消 once the read has taken a moment; a press of 取消
// ends the hung reader at once, and pointer and window go with the read.
TEST(Workbook, TheWaitForTheOlderFormatReaderShowsItsWindowAndCancels)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("旧格式.xls"));
    TestEnv::writeFile(path, XlsFixture::build({{QStringLiteral("Sheet1"), {{0, 0, QStringLiteral("号码")}}}}));
    WaitProgress progress(nullptr, QStringLiteral("workbookReadProgress"), QStringLiteral("正在读取工作簿……"), 200);
    Workbook::Limits limits;
    limits.xlsParseSeconds = 60;
    limits.waiting = progress.callback();

    // A quick read: the pointer only while it runs, no window.
    ASSERT_TRUE(Workbook::open(path, nullptr, limits));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(progress.cancelled());

    Isolated::setFaultForTests(Isolated::Fault::Hang);
    bool busyMeanwhile = false;
    qint64 pressedAt = -1;
    QElapsedTimer clock;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        busyMeanwhile = busyMeanwhile
                        || (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        QProgressDialog* d = progress.dialog();
        if (!d || !d->isVisible() || pressedAt >= 0)
            return;
        EXPECT_EQ(d->objectName(), QStringLiteral("workbookReadProgress"));
        EXPECT_TRUE(d->isModal());
        auto* cancel = d->findChild<QPushButton*>();
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
        pressedAt = clock.elapsed();
        cancel->click();
    });
    press.start(30);
    clock.start();
    QString error;
    EXPECT_FALSE(Workbook::open(path, &error, limits));
    const qint64 endedAt = clock.elapsed();
    Isolated::setFaultForTests(Isolated::Fault::None);
    EXPECT_EQ(error, Workbook::kReadCancelled);
    EXPECT_TRUE(busyMeanwhile);
    ASSERT_GE(pressedAt, 150); // the window came after a moment
    EXPECT_LT(endedAt - pressedAt, 500);
    EXPECT_TRUE(progress.cancelled());
    EXPECT_EQ(progress.dialog(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Without its reader program beside the program (a partial install), an .xls
// workbook is not read and the person is told so in Chinese; the next read with
// the reader in place goes as usual.
TEST(Workbook, AnOlderFormatWithoutItsReaderSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("旧格式.xls"));
    TestEnv::writeFile(path, XlsFixture::build({{QStringLiteral("Sheet1"), {{0, 0, QStringLiteral("号码")}}}}));
    const auto good = Workbook::open(path);
    ASSERT_TRUE(good);

    Workbook::setXlsReaderForTests(dir.filePath(QStringLiteral("no-reader")));
    QString error;
    EXPECT_FALSE(Workbook::open(path, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("找不到读取.xls工作簿的程序"))) << error.toStdString();
    error.clear();
    EXPECT_FALSE(good->readColumn(0, 1, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("找不到读取.xls工作簿的程序"))) << error.toStdString();
    Workbook::setXlsReaderForTests(TestEnv::xlsReader());
    EXPECT_EQ(good->readColumn(0, 1)->at(1).text, QStringLiteral("号码"));
}

// Workbooks are written by a program of its own: libxlsxwriter never enters this
// process (its zip functions would clash with QuaZip's), so both writes run the
// same way in every build, the sanitizer build too.
TEST(Workbook, TheWriterLibraryStaysOutOfTheProgram)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    QTemporaryDir dir;
    const QString path = writeSample(dir);
    const QString streamed = dir.filePath(QStringLiteral("streamed.xlsx"));
    ASSERT_TRUE(Workbook::writeXlsx(streamed, QStringLiteral("Sheet1"), [](Workbook::SheetStream& s) {
        return s.text(1, 1, "0123", true) && s.text(2, 1, "456");
    }));
    const auto wb = Workbook::open(path);
    ASSERT_TRUE(wb);
    EXPECT_EQ(wb->readColumn(0, 2)->at(2).text, QStringLiteral("1234567"));
    const auto back = Workbook::open(streamed);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->readColumn(0, 1)->at(1).text, QStringLiteral("0123"));
    // After both writes QuaZip reads in this process, and the writer is not in it.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("quazip"));
    EXPECT_FALSE(mapped.contains("xlsxwriter"));
}

// A writer program that fails or ends in the middle of a write, and a cell the
// library refuses: the write reports why, the older file stays as it was and no
// unfinished file is left behind; the next write with the writer in place goes
// as usual.
TEST(Workbook, AWriterThatFailsLeavesTheOlderFile)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zuhe.xlsx"));
    const std::string longText(40000, '7'); // beyond what one cell takes
    struct Case {
        const char* what;
        const char* writer; // a stand-in writer program, or nullptr for the real one
        bool longCell;
        const char* told;
    };
    const Case cases[] = {
        {"missing writer", nullptr, false, "无法启动工作簿写入程序"},
        {"writer ends at once", "#!/bin/sh\nexit 3\n", false, "工作簿写入程序意外退出"},
        // Answers the workbook, its sheet and its format, then ends after the first cells.
        {"writer ends mid-write",
         "#!/bin/sh\nprintf 'o\\001\\000\\000\\000s\\001\\000\\000\\000f\\001\\000\\000\\000'\n"
         "head -c 100000 >/dev/null\n",
         false, "工作簿写入程序意外退出"},
        {"cell refused", nullptr, true, "工作簿文件写入失败（错误代码"},
    };
    for (const Case& c : cases) {
        for (const bool streamed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (streamed ? " (streamed)" : ""));
            const bool fake = c.writer || !c.longCell;
            if (fake) {
                const QString folder = dir.filePath(QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('-')));
                ASSERT_TRUE(QDir().mkpath(folder));
                if (c.writer) {
                    const QString program = QDir(folder).filePath(QStringLiteral("orvane-xlsx-writer"));
                    TestEnv::writeFile(program, c.writer);
                    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                }
                Workbook::setXlsReaderForTests(QDir(folder).filePath(QStringLiteral("orvane-xls-reader")));
            }
            TestEnv::writeFile(path, "older workbook");
            QString error;
            bool refusedMidway = false;
            bool written = false;
            if (streamed) {
                written = Workbook::writeXlsx(path, QStringLiteral("Sheet1"), [&](Workbook::SheetStream& s) {
                    if (c.longCell && !s.text(1, 1, longText.c_str()))
                        return false;
                    for (int r = 2; r <= 100000; ++r) {
                        if (!s.text(r, 1, "1234567")) {
                            refusedMidway = true;
                            return false;
                        }
                    }
                    return true;
                }, &error);
            } else {
                std::vector<Workbook::SheetData> sheets(1);
                sheets[0].name = QStringLiteral("Sheet1");
                sheets[0].rows = {{1}, {QString::fromStdString(c.longCell ? longText : std::string("x"))}};
                sheets[0].rows.resize(100000, {QStringLiteral("1234567")});
                written = Workbook::writeXlsx(path, sheets, &error);
            }
            Workbook::setXlsReaderForTests(TestEnv::xlsReader());
            EXPECT_FALSE(written);
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.told))) << error.toStdString();
            // A stream that goes on after its writer ended is stopped, not fed to the end.
            if (streamed && (c.longCell || std::string(c.what) == "writer ends mid-write")) {
                EXPECT_TRUE(refusedMidway) << error.toStdString();
            }
            EXPECT_EQ(TestEnv::readFile(path), QByteArray("older workbook"));
            EXPECT_EQ(unfinishedIn(dir.path()), QStringList());
        }
    }
    ASSERT_TRUE(Workbook::writeXlsx(path, {{QStringLiteral("S"), {{42}}}}));
    EXPECT_EQ(Workbook::open(path)->readColumn(0, 1)->at(1).text, QStringLiteral("42"));
}

// The library stages every part of a workbook before it packs them, and says
// nothing of a staged write that failed. A disk with no room, or with less room
// than the parts, gives no workbook and says so, leaving the older one byte for
// byte; with room the workbook replaces it. A full temporary folder of the
// system plays no part in it: nothing is staged there.
TEST(Workbook, AWorkbookIsStagedBesideItsFileAndReplacesTheOlderOneOnlyWhenWhole)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    QTemporaryDir dir;
    SmallDisk systemTemp(dir.filePath(QStringLiteral("tmp")), 1 << 20);
    SmallDisk data(dir.filePath(QStringLiteral("data")), 48 << 20);
    if (!systemTemp.mounted() || !data.mounted())
        GTEST_SKIP() << "needs disks of its own";
    systemTemp.fillLeaving(0);
    const std::optional<QByteArray> previousTemp =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    qputenv("TMPDIR", QFile::encodeName(systemTemp.path()));

    // About 8 MB of sheet staged, packed into well under 2 MB.
    constexpr int kRows = 20000;
    constexpr int kColumns = 7;
    const QString path = data.path() + QStringLiteral("/Zuhe.xlsx");
    const auto write = [&](bool streamed, QString* error) {
        if (streamed)
            return Workbook::writeXlsx(path, QStringLiteral("Sheet1"), [&](Workbook::SheetStream& s) {
                char text[16];
                for (int r = 1; r <= kRows; ++r)
                    for (int c = 1; c <= kColumns; ++c) {
                        std::snprintf(text, sizeof text, "%07d", r * 10 + c);
                        if (!s.text(r, c, text, true))
                            return false;
                    }
                return true;
            }, error);
        std::vector<Workbook::SheetData> sheets(1);
        sheets[0].name = QStringLiteral("Sheet1");
        for (int r = 1; r <= kRows; ++r) {
            std::vector<QVariant> row;
            for (int c = 1; c <= kColumns; ++c)
                row.emplace_back(r * 10 + c);
            sheets[0].rows.push_back(std::move(row));
        }
        return Workbook::writeXlsx(path, sheets, error);
    };
    const struct {
        const char* what;
        qint64 room; // -1: the disk emptied
        bool written;
    } cases[] = {
        {"no room", 0, false},
        {"less room than the parts", 3 << 20, false},
        {"room", -1, true},
    };
    for (const bool streamed : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(streamed ? "streamed, " : "whole sheet, ") + c.what);
            data.empty();
            QFile::remove(path);
            ASSERT_TRUE(Workbook::writeXlsx(path, {{QStringLiteral("S"), {{QStringLiteral("older")}}}}));
            const QByteArray older = TestEnv::readFile(path);
            if (c.room >= 0)
                data.fillLeaving(c.room);
            QString error;
            const bool written = write(streamed, &error);
            EXPECT_EQ(written, c.written) << error.toStdString();
            EXPECT_EQ(unfinishedIn(data.path()), QStringList());
            if (!c.written) {
                EXPECT_EQ(error, QStringLiteral("磁盘已满，无法写入工作簿文件"));
                EXPECT_EQ(TestEnv::readFile(path), older);
                continue;
            }
            const auto book = Workbook::open(path, &error);
            ASSERT_TRUE(book) << error.toStdString();
            const auto last = book->readColumn(0, kColumns, &error);
            ASSERT_TRUE(last) << error.toStdString();
            EXPECT_EQ(last->lastRow, kRows);
            EXPECT_EQ(last->at(kRows).text, streamed ? QStringLiteral("0200007") : QStringLiteral("200007"));
        }
    }
    if (previousTemp)
        qputenv("TMPDIR", *previousTemp);
    else
        qunsetenv("TMPDIR");
}

namespace {
// The package at `from` written again to `to`, with `change` applied to each part
// (a part it empties of its name is left out).
void repack(const QString& from, const QString& to, const std::function<void(QString&, QByteArray&)>& change)
{
    QuaZip in(from);
    ASSERT_TRUE(in.open(QuaZip::mdUnzip));
    QuaZip out(to);
    ASSERT_TRUE(out.open(QuaZip::mdCreate));
    for (bool more = in.goToFirstFile(); more; more = in.goToNextFile()) {
        QString name = in.getCurrentFileName();
        QuaZipFile part(&in);
        ASSERT_TRUE(part.open(QIODevice::ReadOnly));
        QByteArray bytes = part.readAll();
        part.close();
        change(name, bytes);
        if (name.isEmpty())
            continue;
        QuaZipFile copy(&out);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        copy.write(bytes);
        copy.close();
    }
    out.close();
}
} // namespace

// The check of a written workbook reads it whole: a part cut short or emptied,
// a sheet without its last row or with a cell missing, a sheet left out, each
// makes the workbook not whole; the workbook as written is.
TEST(Workbook, AWrittenWorkbookIsWholeOnlyWithEveryPartAndEveryCell)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.xlsx"));
    ASSERT_TRUE(Workbook::writeXlsx(path, QStringLiteral("Sheet1"), [](Workbook::SheetStream& s) {
        for (int r = 1; r <= 100; ++r)
            for (int c = 1; c <= 3; ++c)
                if (!s.text(r, c, "0123", true))
                    return false;
        return true;
    }));
    const std::vector<XlsxWriterChild::SheetSent> sent{{300, 100}};
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    const auto lastRowAt = [](const QByteArray& xml) { return xml.lastIndexOf("<row "); };
    const struct {
        const char* what;
        std::function<void(QString&, QByteArray&)> change;
        bool whole;
    } cases[] = {
        {"as written", [](QString&, QByteArray&) {}, true},
        {"an emptied part", [](QString& n, QByteArray& b) { if (n == QLatin1String("[Content_Types].xml")) b.clear(); }, false},
        {"a sheet cut inside a cell",
         [&](QString& n, QByteArray& b) { if (n == sheet) b.truncate(b.indexOf("<is>", lastRowAt(b)) + 2); }, false},
        {"a sheet without its last row",
         [&](QString& n, QByteArray& b) {
             if (n == sheet)
                 b.remove(lastRowAt(b), b.indexOf("</row>", lastRowAt(b)) + 6 - lastRowAt(b));
         },
         false},
        {"a cell missing", [&](QString& n, QByteArray& b) {
             if (n == sheet) {
                 const qsizetype at = b.indexOf("<c ", b.size() / 2);
                 b.remove(at, b.indexOf("</c>", at) + 4 - at);
             }
         }, false},
        {"the sheet left out", [&](QString& n, QByteArray&) { if (n == sheet) n.clear(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString changed = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".xlsx"));
        repack(path, changed, c.change);
        EXPECT_EQ(Workbook::faultOfWritten(changed, sent).isEmpty(), c.whole) << Workbook::faultOfWritten(changed, sent).toStdString();
    }
    // Cells sent that the file does not hold, or another last row.
    EXPECT_FALSE(Workbook::faultOfWritten(path, {{301, 100}}).isEmpty());
    EXPECT_FALSE(Workbook::faultOfWritten(path, {{300, 101}}).isEmpty());
    EXPECT_FALSE(Workbook::faultOfWritten(path, {{300, 100}, {0, 0}}).isEmpty());
}
