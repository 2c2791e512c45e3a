#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestEnv.h"
#include "XlsFixture.h"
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

} // namespace

TEST(Workbook, ReadsBackWhatItWrote)
{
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
    EXPECT_EQ(wb->lastRow(0), 6);
    EXPECT_EQ(wb->lastRow(1), 3);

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
        const Workbook::Cell cell = wb->cell(0, c.row, c.col);
        EXPECT_EQ(cell.type, c.type) << c.row << "," << c.col;
        EXPECT_EQ(cell.text, QString::fromUtf8(c.text)) << c.row << "," << c.col;
        EXPECT_EQ(cell.isNumeric(), c.numeric) << c.row << "," << c.col;
    }
    EXPECT_TRUE(wb->cell(1, 2, 1).isEmpty());
    EXPECT_EQ(wb->cell(1, 3, 1).text, QStringLiteral("c"));
    EXPECT_TRUE(wb->cell(5, 1, 1).isEmpty()); // no such sheet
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
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    TestEnv::writeFile(path, "old");
    // A sheet name the format does not allow.
    std::vector<Workbook::SheetData> bad(1);
    bad[0].name = QStringLiteral("a/b");
    bad[0].rows = {{1}};
    EXPECT_FALSE(Workbook::writeXlsx(path, bad));
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));

    std::vector<Workbook::SheetData> ok(1);
    ok[0].name = QStringLiteral("S");
    ok[0].rows = {{42}};
    ASSERT_TRUE(Workbook::writeXlsx(path, ok));
    const auto wb = Workbook::open(path);
    ASSERT_TRUE(wb);
    EXPECT_EQ(wb->cell(0, 1, 1).text, QStringLiteral("42"));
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
    EXPECT_EQ(wb->lastRow(0), 4);
    EXPECT_EQ(wb->cell(0, 1, 2).text, QStringLiteral("号码"));
    EXPECT_FALSE(wb->cell(0, 1, 2).isNumeric());
    EXPECT_EQ(wb->cell(0, 2, 2).type, Workbook::Cell::Number);
    EXPECT_EQ(wb->cell(0, 2, 2).text, QStringLiteral("1234567"));
    EXPECT_EQ(wb->cell(0, 3, 2).text, QStringLiteral("0123456"));
    EXPECT_TRUE(wb->cell(0, 3, 2).isNumeric());
    EXPECT_EQ(wb->cell(0, 4, 2).text, QStringLiteral("12.5"));
    EXPECT_TRUE(wb->cell(0, 5, 2).isEmpty());
    EXPECT_EQ(wb->cell(1, 1, 1).text, QStringLiteral("a"));
}
