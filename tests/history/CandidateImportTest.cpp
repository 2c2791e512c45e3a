#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <QElapsedTimer>

#include "../platform/XlsFixture.h"
#include "TestEnv.h"
#include "history/CandidateImport.h"
#include "platform/Isolated.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Workbook.h"

namespace {

// The digits of a row as text, "_" for an empty digit: "12345__".
std::string digitsOf(const CandidateTable& t, size_t row)
{
    std::string s;
    for (int p = 1; p <= 7; ++p)
        s += !t.hasDigitColumn(p) || t.digit(row, p) == RowDigits::kEmpty ? '_' : char('0' + t.digit(row, p));
    return s;
}

std::vector<std::string> rowsOf(const CandidateTable& t)
{
    std::vector<std::string> out;
    for (size_t r = 0; r < t.rowCount(); ++r)
        out.push_back(digitsOf(t, r));
    return out;
}

class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::useFreshFolders();
        Prompter::install(&prompter);
    }
    void TearDown() override { Prompter::install(nullptr); }

    QString file(const QString& name) { return Paths::dataRoot() + QLatin1Char('/') + name; }

    ScriptedPrompter prompter;
};

} // namespace

TEST(CandidateTextImport, LinesGiveTheirFirstDigitsFromTheStartCharacter)
{
    using Rows = std::vector<std::string>;
    const struct {
        const char* name;
        QStringList lines;
        int start;
        int n;
        Rows rows;
    } cases[] = {
        {"blanks are passed over", {QStringLiteral("1 2 3 4 5")}, 1, 5, {"12345__"}},
        {"four digits with dashes give no row", {QStringLiteral("1-2-3-4")}, 1, 5, {}},
        {"sequence number skipped from character 4", {QStringLiteral("0011234567"), QStringLiteral("0027654321")}, 4, 7,
         {"1234567", "7654321"}},
        {"sequence number read from character 1", {QStringLiteral("0011234567")}, 1, 7, {"0011234"}},
        {"more digits than positions", {QStringLiteral("98765432101")}, 1, 3, {"987____"}},
        {"every digit counts, whatever stands around it",
         {QStringLiteral("第1注: 3,a5，7")}, 1, 3, {"135____"}},
        {"too short from the start character", {QStringLiteral("12345")}, 3, 4, {}},
        {"enough characters but too few digits", {QStringLiteral("12 ab")}, 1, 3, {}},
        {"blank and short lines are passed over",
         {QString(), QStringLiteral("123"), QStringLiteral("x"), QStringLiteral("456")}, 1, 3, {"123____", "456____"}},
    };
    for (const auto& c : cases) {
        const std::optional<CandidateTable> t = CandidateImport::tableFromLines(c.lines, c.start, c.n);
        if (c.rows.empty()) {
            EXPECT_FALSE(t) << c.name;
            continue;
        }
        ASSERT_TRUE(t) << c.name;
        EXPECT_EQ(t->digitColumnCount(), 7) << c.name;
        EXPECT_EQ(rowsOf(*t), c.rows) << c.name;
        for (size_t r = 0; r < t->rowCount(); ++r) {
            // idx runs 1, 2, 3 without gaps; a new row is kept with nothing else set.
            EXPECT_EQ(t->idx(r), int(r) + 1) << c.name;
            EXPECT_TRUE(t->kept(r));
            EXPECT_FALSE(t->preunslt(r) || t->tmpunslt(r) || t->gpslt(r));
            EXPECT_TRUE(t->canshu(r).isEmpty() && t->errnum(r).isEmpty());
            EXPECT_TRUE(t->numstring(r).isEmpty() && t->fliter(r).isEmpty());
        }
    }
}

TEST_F(ImportFixture, TextCommandAsksAndReadsTheChosenFile)
{
    const QString path = file(QStringLiteral("组号.txt"));
    TestEnv::writeFile(path, "001 1 2 3 4 5\r\n002 1-2-3-4\r\n003 5 4 3 2 1 0\r\n");

    prompter.queueFile(path);
    prompter.queueInput(QStringLiteral("4"));
    const CandidateImport::Result r = CandidateImport::readTextCommand(5);
    ASSERT_EQ(r.status, CandidateImport::Result::NewTable);
    ASSERT_TRUE(r.table);
    EXPECT_EQ(rowsOf(*r.table), (std::vector<std::string>{"12345__", "54321__"}));
    EXPECT_EQ(r.table->idx(1), 2);
    const auto inputs = prompter.callsOf(QStringLiteral("input"));
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].title, QStringLiteral("读取设置"));
    EXPECT_EQ(inputs[0].extra, QStringLiteral("1"));
    // The longest line has 15 characters: five digits start at character 11 at the latest.
    EXPECT_TRUE(inputs[0].text.contains(QStringLiteral("开始读取（1~11）。"))) << inputs[0].text.toStdString();
    const auto opens = prompter.callsOf(QStringLiteral("open"));
    ASSERT_EQ(opens.size(), 1u);

    // A file without a usable line keeps the table of the last import and still opens its window.
    const QString none = file(QStringLiteral("空.txt"));
    TestEnv::writeFile(none, "1-2\r\nabc\r\n");
    prompter.queueFile(none);
    prompter.queueInput(QStringLiteral("1"));
    const CandidateImport::Result kept = CandidateImport::readTextCommand(5);
    EXPECT_EQ(kept.status, CandidateImport::Result::KeptPrevious);
    EXPECT_FALSE(kept.table);
    EXPECT_TRUE(kept.showWindow());
}

TEST_F(ImportFixture, TextCommandEndsOnCancelOrABadStartCharacter)
{
    const QString path = file(QStringLiteral("a.txt"));
    TestEnv::writeFile(path, "12345\r\n");
    // The file dialog cancelled.
    EXPECT_EQ(CandidateImport::readTextCommand(5).status, CandidateImport::Result::Cancelled);
    EXPECT_TRUE(prompter.callsOf(QStringLiteral("input")).empty());
    // Five digits in a line of five start at character 1 only: cancel or an empty
    // answer ends the command at once; any other answer is refused with a word
    // and asked again (then cancelled here).
    const struct {
        std::optional<QString> answer;
        const char* refusal;
    } cases[] = {
        {std::nullopt, nullptr},
        {QString(), nullptr},
        {QStringLiteral("0"), "请输入1~1之间的数字"},
        {QStringLiteral("-2"), "请输入1~1之间的数字"},
        {QStringLiteral("2"), "请输入1~1之间的数字"},
        {QStringLiteral("1.5"), "请输入1~1之间的数字"},
        {QStringLiteral("99999999"), "请输入1~1之间的数字"},
        {QStringLiteral("abc"), "请输入数字"},
    };
    for (const auto& c : cases) {
        const std::string name = c.answer.value_or(QStringLiteral("<cancel>")).toStdString();
        prompter.clear();
        prompter.queueFile(path);
        prompter.queueInput(c.answer);
        const CandidateImport::Result r = CandidateImport::readTextCommand(5);
        EXPECT_EQ(r.status, CandidateImport::Result::Cancelled) << name;
        EXPECT_FALSE(r.showWindow()) << name;
        const auto inputs = prompter.callsOf(QStringLiteral("input"));
        ASSERT_EQ(inputs.size(), c.refusal ? 2u : 1u) << name;
        EXPECT_TRUE(inputs[0].text.contains(QStringLiteral("（1~1）"))) << name;
        EXPECT_EQ(prompter.messages(), c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList()) << name;
    }
    // A file that cannot be read is named in a message.
    prompter.clear();
    prompter.queueFile(file(QStringLiteral("gone.txt")));
    EXPECT_EQ(CandidateImport::readTextCommand(5).status, CandidateImport::Result::Cancelled);
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("gone.txt")));

    // A file that is not text (a workbook or a picture chosen by mistake) is refused
    // by name, not read as the candidates its stray digits would make.
    const QString binary = file(QStringLiteral("组号表.txt"));
    TestEnv::writeFile(binary, QByteArray("PK\x03\x04\x14\x00\x08\x00 1234567 \n\x00\x00 20 31 7 \r\x9c\xff 88812\n", 39));
    prompter.queueFile(binary);
    const CandidateImport::Result r = CandidateImport::readTextCommand(5);
    EXPECT_EQ(r.status, CandidateImport::Result::Cancelled);
    EXPECT_FALSE(r.table);
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("组号表.txt")));
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("不是文本文件")));

    // Text saved as UTF-16 (its byte-order mark first) holds NUL bytes too, and is
    // still read.
    const QString wide = file(QStringLiteral("宽字符.txt"));
    TestEnv::writeFile(wide, QByteArray("\xff\xfe" "1\x00" "2\x00" "3\x00" "4\x00" "5\x00" "\r\x00\n\x00"
                                        "9\x00" "8\x00" "7\x00" "6\x00" "5\x00" "\r\x00\n\x00", 30));
    prompter.queueFile(wide);
    prompter.queueInput(QStringLiteral("1"));
    const CandidateImport::Result w = CandidateImport::readTextCommand(5);
    ASSERT_EQ(w.status, CandidateImport::Result::NewTable);
    ASSERT_TRUE(w.table);
    EXPECT_EQ(rowsOf(*w.table), (std::vector<std::string>{"12345__", "98765__"}));

    // A file far larger than any list of candidates is refused before it is read.
    const QString huge = file(QStringLiteral("巨大.txt"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("12345\r\n");
        ASSERT_TRUE(f.resize((qint64(512) << 20) + 1)); // sparse: no disk space taken
    }
    prompter.queueFile(huge);
    const CandidateImport::Result h = CandidateImport::readTextCommand(5);
    EXPECT_EQ(h.status, CandidateImport::Result::Cancelled);
    EXPECT_FALSE(h.table);
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("巨大.txt")));
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("512MB")));
    QFile::remove(huge);
}

// The start asked for lies within the longest line less the game's digits, in
// every game size; the last start reads the longest line's last digits.
TEST_F(ImportFixture, TextStartIsAskedWithinTheLongestLineOfTheGame)
{
    const QString path = file(QStringLiteral("组号.txt"));
    TestEnv::writeFile(path, "1234567\r\nx98765432101\r\n");
    const struct {
        int positions;
        int lastStart;
        std::vector<std::string> rows;
    } games[] = {
        {3, 10, {"101____"}},
        {5, 8, {"32101__"}},
        {7, 6, {"5432101"}},
    };
    for (const auto& g : games) {
        SCOPED_TRACE(g.positions);
        const QString last = QString::number(g.lastStart);
        const QString refusal = QStringLiteral("请输入1~%1之间的数字").arg(last);
        for (const QString& refused : {QStringLiteral("0"), QString::number(g.lastStart + 1)}) {
            prompter.clear();
            prompter.queueFile(path);
            prompter.queueInput(refused);
            prompter.queueInput(last);
            const CandidateImport::Result r = CandidateImport::readTextCommand(g.positions);
            ASSERT_EQ(r.status, CandidateImport::Result::NewTable) << refused.toStdString();
            ASSERT_TRUE(r.table);
            EXPECT_EQ(rowsOf(*r.table), g.rows);
            EXPECT_EQ(prompter.messages(), QStringList{refusal});
            const auto inputs = prompter.callsOf(QStringLiteral("input"));
            ASSERT_EQ(inputs.size(), 2u);
            EXPECT_TRUE(inputs[0].text.contains(QStringLiteral("（1~%1）").arg(last))) << inputs[0].text.toStdString();
            EXPECT_EQ(inputs[1].text, inputs[0].text);
        }
    }
}

TEST(CandidateWorkbookImport, ListsGiveTheNumbersInOnlyOneOfThem)
{
    const QString a = QStringLiteral("1234567"), b = QStringLiteral("2345678"), c = QStringLiteral("3456789");
    const QString x = QStringLiteral("1111111");
    const struct {
        const char* name;
        QStringList first, second;
        std::vector<std::string> rows;
        std::vector<bool> fromFirst; // Numstring holds the text
    } cases[] = {
        {"A, B against B, C", {a, b}, {b, c}, {"1234567", "3456789"}, {true, false}},
        {"twice in the first list stays twice", {a, a, b}, {c}, {"1234567", "1234567", "2345678", "3456789"},
         {true, true, true, false}},
        {"once in the first, twice in the second: removed, then added again", {x, a}, {x, x},
         {"1234567", "1111111"}, {true, false}},
        {"twice in the second only: added twice", {}, {c, c}, {"3456789", "3456789"}, {false, false}},
        {"second list empty", {a}, {}, {"1234567"}, {true}},
    };
    for (const auto& cs : cases) {
        const CandidateTable t = CandidateImport::tableFromLists(cs.first, cs.second, 7);
        EXPECT_EQ(rowsOf(t), cs.rows) << cs.name;
        ASSERT_EQ(t.rowCount(), cs.fromFirst.size()) << cs.name;
        for (size_t r = 0; r < t.rowCount(); ++r) {
            EXPECT_EQ(t.idx(r), int(r) + 1) << cs.name;
            EXPECT_EQ(t.numstring(r).isEmpty(), !cs.fromFirst[r]) << cs.name;
            if (cs.fromFirst[r]) {
                EXPECT_EQ(t.numstring(r).toStdString(), cs.rows[r]) << cs.name;
            }
        }
    }

    // Characters that are not digits, or missing ones, leave their column empty;
    // the table has exactly the digit columns asked for.
    const CandidateTable t = CandidateImport::tableFromLists({QStringLiteral("12"), QStringLiteral("1.5e3")}, {}, 4);
    EXPECT_EQ(t.digitColumnCount(), 4);
    EXPECT_EQ(rowsOf(t), (std::vector<std::string>{"12_____", "1_5____"}));
}

TEST_F(ImportFixture, WorkbookCommandReadsTwoSelfMadeWorkbooks)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    // Column 2 from row 2: a header, numbers, a text cell in the middle, a number
    // kept as text, then an empty cell that ends the list.
    std::vector<Workbook::SheetData> one(1), two(2);
    one[0].name = QStringLiteral("Sheet1");
    one[0].rows = {{QStringLiteral("序号"), QStringLiteral("号码")},
                   {1, 1234567},
                   {2, QStringLiteral("备注")},
                   {3, 2345678},
                   {4, QStringLiteral("0123456")},
                   {5, QVariant()},
                   {6, 9999999}};
    two[0].name = QStringLiteral("其他");
    two[0].rows = {{QStringLiteral("x")}};
    two[1].name = QStringLiteral("Sheet1");
    two[1].rows = {{QStringLiteral("号码"), QStringLiteral("号码")}, {1, 2345678}, {2, 3456789}};
    const QString p1 = file(QStringLiteral("第一.xlsx")), p2 = file(QStringLiteral("第二.xlsx"));
    ASSERT_TRUE(Workbook::writeXlsx(p1, one));
    ASSERT_TRUE(Workbook::writeXlsx(p2, two));

    prompter.queueFile(p1);
    prompter.queueInput(QStringLiteral("sheet1")); // sheet names match in any letter case
    prompter.queueFile(p2);
    prompter.queueInput(QStringLiteral("SHEET1"));
    prompter.queueInput(QStringLiteral("2"));
    prompter.queueInput(QStringLiteral("2"));
    prompter.queueInput(QStringLiteral("7"));
    const CandidateImport::Result r = CandidateImport::readWorkbookCommand();
    ASSERT_EQ(r.status, CandidateImport::Result::NewTable);
    ASSERT_TRUE(r.table);
    EXPECT_EQ(rowsOf(*r.table), (std::vector<std::string>{"1234567", "0123456", "3456789"}));
    EXPECT_EQ(r.table->numstring(1), QStringLiteral("0123456"));
    EXPECT_TRUE(r.table->numstring(2).isEmpty());
    EXPECT_TRUE(prompter.messages().isEmpty());

    const auto inputs = prompter.callsOf(QStringLiteral("input"));
    ASSERT_EQ(inputs.size(), 5u);
    const QStringList titles = {QStringLiteral("在此输入表名"), QStringLiteral("在此输入表名"), QStringLiteral("在此输入初始行"),
                                QStringLiteral("在此输入初始列"), QStringLiteral("在此输入初始列")};
    const QStringList defaults = {QStringLiteral("sheet1"), QStringLiteral("sheet1"), QStringLiteral("2"),
                                  QStringLiteral("2"), QStringLiteral("7")};
    for (size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(inputs[i].title, titles[int(i)]);
        EXPECT_EQ(inputs[i].extra, defaults[int(i)]);
    }
    // The first sheet reaches to row 7, both to column 2.
    EXPECT_EQ(inputs[2].text, QStringLiteral("请输入EXCEL表中要开始读取的第一行的行数（1~7）。"));
    EXPECT_EQ(inputs[3].text, QStringLiteral("请输入EXCEL表中要开始读取的号码的列数（1~2）。"));
    EXPECT_EQ(inputs[4].text, QStringLiteral("请输入EXCEL表中每一注的位数（2~7）。"));

    // The second file dialog cancelled: the command ends there, asking for no
    // sheet of a workbook not chosen.
    prompter.clear();
    prompter.queueFile(p1);
    prompter.queueInput(QStringLiteral("sheet1"));
    prompter.queueFile(QString());
    for (const char* s : {"sheet1", "2", "2", "3"})
        prompter.queueInput(QString::fromLatin1(s));
    const CandidateImport::Result second = CandidateImport::readWorkbookCommand();
    EXPECT_EQ(second.status, CandidateImport::Result::Cancelled);
    EXPECT_FALSE(second.table);
    EXPECT_FALSE(second.showWindow());
    EXPECT_EQ(prompter.callsOf(QStringLiteral("open")).size(), 2u);
    EXPECT_EQ(prompter.callsOf(QStringLiteral("input")).size(), 1u);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// The first file dialog cancelled: the command ends, asking nothing more.
TEST_F(ImportFixture, WorkbookCommandEndsWhenTheFirstFileChoiceIsCancelled)
{
    prompter.queueFile(QString());
    for (const char* s : {"sheet1", "sheet1", "2", "2", "7"})
        prompter.queueInput(QString::fromLatin1(s));
    const CandidateImport::Result r = CandidateImport::readWorkbookCommand();
    EXPECT_EQ(r.status, CandidateImport::Result::Cancelled);
    EXPECT_FALSE(r.table);
    EXPECT_FALSE(r.showWindow());
    EXPECT_EQ(prompter.callsOf(QStringLiteral("open")).size(), 1u);
    EXPECT_TRUE(prompter.callsOf(QStringLiteral("input")).empty());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ImportFixture, DamagedWorkbookOrBadAnswersCreateNoTable)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    std::vector<Workbook::SheetData> one(1);
    one[0].name = QStringLiteral("Sheet1");
    one[0].rows = {{QVariant()}, {QVariant(), 1234567}};
    const QString good = file(QStringLiteral("好.xlsx"));
    ASSERT_TRUE(Workbook::writeXlsx(good, one));
    const QString damaged = file(QStringLiteral("坏.xlsx"));
    QByteArray bytes = TestEnv::readFile(good);
    TestEnv::writeFile(damaged, bytes.left(bytes.size() / 3));

    // A damaged first workbook: a message that names it, no further question.
    prompter.queueFile(damaged);
    CandidateImport::Result r = CandidateImport::readWorkbookCommand();
    EXPECT_EQ(r.status, CandidateImport::Result::Cancelled);
    EXPECT_FALSE(r.table);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().contains(QStringLiteral("坏.xlsx")));
    EXPECT_TRUE(prompter.callsOf(QStringLiteral("input")).empty());

    // The sheet reaches to row 2, column 2. Cancel or an empty answer ends the
    // command; a missing sheet is told before the numbers are asked; a number
    // outside its range (the row and column within the sheet, 2 to 7 digits) or
    // no number is refused with a word and asked again, here then cancelled.
    const struct {
        const char* name;
        std::vector<std::optional<QString>> answers;
        const char* message;
        size_t asked;
    } cases[] = {
        {"empty first sheet", {QString()}, nullptr, 1},
        {"cancelled second sheet", {QStringLiteral("sheet1"), std::nullopt}, nullptr, 2},
        {"no such sheet", {QStringLiteral("Sheet9"), QStringLiteral("sheet1")}, "工作簿中没有名为“Sheet9”的工作表。", 2},
        {"row cancelled", {QStringLiteral("sheet1"), QStringLiteral("sheet1"), std::nullopt}, nullptr, 3},
        {"row empty", {QStringLiteral("sheet1"), QStringLiteral("sheet1"), QString()}, nullptr, 3},
        {"row zero", {QStringLiteral("sheet1"), QStringLiteral("sheet1"), QStringLiteral("0")}, "请输入1~2之间的数字", 4},
        {"row past the sheet", {QStringLiteral("sheet1"), QStringLiteral("sheet1"), QStringLiteral("3")},
         "请输入1~2之间的数字", 4},
        {"column not a number",
         {QStringLiteral("sheet1"), QStringLiteral("sheet1"), QStringLiteral("2"), QStringLiteral("B")}, "请输入数字", 5},
        {"column past the sheet",
         {QStringLiteral("sheet1"), QStringLiteral("sheet1"), QStringLiteral("2"), QStringLiteral("3")},
         "请输入1~2之间的数字", 5},
        {"column empty", {QStringLiteral("sheet1"), QStringLiteral("sheet1"), QStringLiteral("2"), QString()}, nullptr, 4},
        {"digits cancelled",
         {QStringLiteral("sheet1"), QStringLiteral("sheet1"), QStringLiteral("2"), QStringLiteral("2"), std::nullopt},
         nullptr, 5},
        {"eight digits",
         {QStringLiteral("sheet1"), QStringLiteral("sheet1"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("8")},
         "请输入2~7之间的数字", 6},
        {"one digit",
         {QStringLiteral("sheet1"), QStringLiteral("sheet1"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("1")},
         "请输入2~7之间的数字", 6},
    };
    for (const auto& c : cases) {
        prompter.clear();
        prompter.queueFile(good);
        // The second workbook is chosen once the first sheet is named.
        if (c.answers.size() > 1)
            prompter.queueFile(good);
        for (const auto& a : c.answers)
            prompter.queueInput(a);
        r = CandidateImport::readWorkbookCommand();
        EXPECT_EQ(r.status, CandidateImport::Result::Cancelled) << c.name;
        EXPECT_FALSE(r.table) << c.name;
        EXPECT_EQ(prompter.messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.name;
        EXPECT_EQ(prompter.callsOf(QStringLiteral("input")).size(), c.asked) << c.name;
    }

    // Refused answers asked again: the numbers given next are read (the second
    // workbook's sheet holds no number from row 2 on).
    std::vector<Workbook::SheetData> none(1);
    none[0].name = QStringLiteral("Sheet1");
    none[0].rows = {{QVariant()}, {QVariant(), QStringLiteral("无")}};
    const QString empty = file(QStringLiteral("空.xlsx"));
    ASSERT_TRUE(Workbook::writeXlsx(empty, none));
    prompter.clear();
    prompter.queueFile(good);
    prompter.queueFile(empty);
    for (const char* a : {"sheet1", "sheet1", "3", "2", "0", "2", "9", "7"})
        prompter.queueInput(QString::fromLatin1(a));
    r = CandidateImport::readWorkbookCommand();
    ASSERT_EQ(r.status, CandidateImport::Result::NewTable);
    ASSERT_TRUE(r.table);
    EXPECT_EQ(rowsOf(*r.table), (std::vector<std::string>{"1234567"}));
    EXPECT_EQ(prompter.messages().size(), 3);
    EXPECT_EQ(prompter.callsOf(QStringLiteral("input")).size(), 8u);
}

// An .xls reader that crashes is told as what happened to it, naming the
// workbook, not as a damaged file; a read the person stops (the waiting window's
// 取消) ends the command at once without a word or a further question.
TEST_F(ImportFixture, AWorkbookReaderThatCrashesOrIsStoppedIsToldAsSuch)
{
    const QString xls = file(QStringLiteral("旧格式.xls"));
    TestEnv::writeFile(xls, XlsFixture::build({{QStringLiteral("Sheet1"), {{1, 1, 1234567.0}}}}));

    Isolated::setFaultForTests(Isolated::Fault::Crash);
    prompter.queueFile(xls);
    CandidateImport::Result r = CandidateImport::readWorkbookCommand();
    EXPECT_EQ(r.status, CandidateImport::Result::Cancelled);
#if defined(__SANITIZE_ADDRESS__)
    const QString how = QStringLiteral("退出代码1"); // the address sanitizer catches the crash
#else
    const QString how = QStringLiteral("信号11");
#endif
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("无法读取工作簿“%1”：读取.xls工作簿的程序意外终止（%2），未能读完工作簿")
                              .arg(QDir::toNativeSeparators(xls), how)});

    prompter.clear();
    Isolated::setFaultForTests(Isolated::Fault::Hang);
    prompter.queueFile(xls);
    int turns = 0;
    QElapsedTimer clock;
    clock.start();
    r = CandidateImport::readWorkbookCommand([&](qint64 ms) { return ms < 0 || ++turns < 4; });
    Isolated::setFaultForTests(Isolated::Fault::None);
    EXPECT_EQ(r.status, CandidateImport::Result::Cancelled);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(turns, 4);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(' ').toStdString();
    EXPECT_TRUE(prompter.callsOf(QStringLiteral("input")).empty());

    // The reader as it should be: both workbooks read.
    const QString second = file(QStringLiteral("旧格式二.xls"));
    TestEnv::writeFile(second, XlsFixture::build({{QStringLiteral("Sheet1"), {{1, 1, 7654321.0}}}}));
    prompter.clear();
    prompter.queueFile(xls);
    prompter.queueFile(second);
    for (const char* a : {"Sheet1", "Sheet1", "2", "2", "7"})
        prompter.queueInput(QString::fromLatin1(a));
    r = CandidateImport::readWorkbookCommand([](qint64) { return true; });
    ASSERT_EQ(r.status, CandidateImport::Result::NewTable) << prompter.messages().join(' ').toStdString();
    EXPECT_EQ(rowsOf(*r.table), (std::vector<std::string>{"1234567", "7654321"}));
}

// The row and column are asked within the larger of the two sheets, and a sheet
// of one cell proposes row and column 1.
TEST_F(ImportFixture, WorkbookRowAndColumnAreAskedWithinTheSheets)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    std::vector<Workbook::SheetData> tall(1), wide(1), tiny(1);
    tall[0] = {QStringLiteral("Sheet1"), {{1}, {2}, {3}, {4}, {5}, {6}}};
    wide[0] = {QStringLiteral("Sheet1"), {{1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    tiny[0] = {QStringLiteral("Sheet1"), {{1234567}}};
    const QString pTall = file(QStringLiteral("高.xlsx")), pWide = file(QStringLiteral("宽.xlsx")),
                  pTiny = file(QStringLiteral("小.xlsx"));
    ASSERT_TRUE(Workbook::writeXlsx(pTall, tall));
    ASSERT_TRUE(Workbook::writeXlsx(pWide, wide));
    ASSERT_TRUE(Workbook::writeXlsx(pTiny, tiny));
    const struct {
        QString first, second;
        const char* rows;
        const char* columns;
        const char* rowDefault;
        const char* columnDefault;
    } cases[] = {
        {pTall, pWide, "（1~6）", "（1~9）", "2", "2"},
        {pWide, pTiny, "（1~1）", "（1~9）", "1", "2"},
        {pTiny, pTiny, "（1~1）", "（1~1）", "1", "1"},
    };
    for (const auto& c : cases) {
        prompter.clear();
        prompter.queueFile(c.first);
        prompter.queueFile(c.second);
        for (const char* a : {"sheet1", "sheet1", "1", "1"})
            prompter.queueInput(QString::fromLatin1(a));
        const CandidateImport::Result r = CandidateImport::readWorkbookCommand();
        EXPECT_EQ(r.status, CandidateImport::Result::Cancelled); // the digits question cancelled
        const auto inputs = prompter.callsOf(QStringLiteral("input"));
        ASSERT_EQ(inputs.size(), 5u);
        EXPECT_TRUE(inputs[2].text.contains(QString::fromUtf8(c.rows))) << inputs[2].text.toStdString();
        EXPECT_TRUE(inputs[3].text.contains(QString::fromUtf8(c.columns))) << inputs[3].text.toStdString();
        EXPECT_EQ(inputs[2].extra, QString::fromLatin1(c.rowDefault));
        EXPECT_EQ(inputs[3].extra, QString::fromLatin1(c.columnDefault));
        EXPECT_TRUE(prompter.messages().isEmpty());
    }
}
