#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "../FilterFixture.h"
#include "ExportedCells.h"
#include "TestEnv.h"
#include "filter/FilterWindow.h"
#include "filter/export/CandidateExport.h"
#include "platform/Paths.h"
#include "platform/Workbook.h"

namespace {

// A table of `digits` rows (each the digits of one candidate), every row kept.
std::shared_ptr<CandidateTable> tableOf(const std::vector<std::vector<int>>& digits, int digitColumns = 7)
{
    auto t = std::make_shared<CandidateTable>(digitColumns);
    for (const auto& d : digits) {
        RowDigits r;
        for (size_t p = 0; p < d.size(); ++p)
            r.d[p] = uint8_t(d[p]);
        t->appendRow(r);
    }
    return t;
}

} // namespace

TEST(CandidateExport, PlacesAndLabels)
{
    const struct {
        int64_t k;
        int perLine;
        int64_t total; // candidates exported
        int64_t row, column;
        const char* label; // of the row that starts at k: its first and last candidate
    } cases[] = {
        {1, 6, 40, 2, 2, "1~6"},  {6, 6, 40, 2, 7, "6~11"},  {7, 6, 40, 3, 2, "7~12"}, {10, 6, 40, 3, 5, "10~15"},
        {1, 1, 40, 2, 2, "1~1"},  {5, 1, 40, 6, 2, "5~5"},   {4, 3, 40, 3, 2, "4~6"},
        // A last row of fewer candidates names its last one.
        {7, 6, 10, 3, 2, "7~10"}, {7, 6, 12, 3, 2, "7~12"},  {1, 6, 1, 2, 2, "1~1"},
        {813907, 6, 813910, 135653, 2, "813907~813910"},
    };
    for (const auto& c : cases) {
        const CandidateExport::Place at = CandidateExport::placeOf(c.k, c.perLine);
        EXPECT_EQ(at.row, c.row) << c.k << "/" << c.perLine;
        EXPECT_EQ(at.column, c.column) << c.k << "/" << c.perLine;
        EXPECT_EQ(CandidateExport::rowLabel(c.k, c.perLine, c.total), QString::fromLatin1(c.label));
    }
    EXPECT_EQ(CandidateExport::fileName(CandidateTableName::Zuhe), "Zuhe.xlsx");
    EXPECT_EQ(CandidateExport::fileName(CandidateTableName::ZuheRead), "zuheRead.xlsx");
    EXPECT_EQ(CandidateExport::fileName(CandidateTableName::ZuheMobanB), "zuheMobanB.xlsx");
}

TEST(CandidateExport, WritesTheKeptCandidatesCellByCell)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zuhe.xlsx"));
    TestEnv::writeFile(path, "an older export");
    // 40 rows; kept are idx 5, 17, 40 and seven more, in idx order; the table has
    // seven digit columns but the game three positions.
    std::vector<std::vector<int>> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back({i % 10, (i / 10) % 10, 5, 9, 9, 9, 9});
    rows[4] = {0, 4, 7, 1, 1, 1, 1};  // idx 5
    rows[16] = {0, 0, 5, 1, 1, 1, 1}; // idx 17
    auto t = tableOf(rows);
    const std::set<int> kept{5, 17, 20, 21, 22, 23, 24, 30, 33, 40};
    for (size_t r = 0; r < t->rowCount(); ++r)
        t->setUnslt(r, !kept.count(t->idx(r)));

    const auto out = CandidateExport::write(*t, 3, 6, path);
    ASSERT_TRUE(out.written) << out.message.toStdString();
    EXPECT_TRUE(out.rowsRead);
    EXPECT_TRUE(out.message.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden), QStringList());

    std::map<std::pair<int, int>, QString> expected;
    expected[{1, 1}] = QStringLiteral("序号");
    for (int c = 2; c <= 7; ++c)
        expected[{1, c}] = QStringLiteral("组号结果");
    expected[{2, 1}] = QStringLiteral("1~6");
    expected[{3, 1}] = QStringLiteral("7~10"); // the last row holds four
    const char* texts[] = {"047", "005", "025", "125", "225", "325", "425", "035", "335", "045"};
    for (int k = 1; k <= 10; ++k)
        expected[{(k - 1) / 6 + 2, (k - 1) % 6 + 2}] = QString::fromLatin1(texts[k - 1]);
    EXPECT_EQ(exportedCells(path, 9), expected);

    // One a line: every candidate on its own row under one header cell.
    ASSERT_TRUE(CandidateExport::write(*t, 3, 1, path).written);
    const auto single = exportedCells(path, 4);
    EXPECT_EQ(single.size(), size_t(2 + 2 * 10));
    EXPECT_EQ(single.at({1, 2}), QStringLiteral("组号结果"));
    EXPECT_EQ(single.count({1, 3}), 0u);
    EXPECT_EQ(single.at({11, 1}), QStringLiteral("10~10"));
    EXPECT_EQ(single.at({11, 2}), QStringLiteral("045"));
}

TEST(CandidateExport, RefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zuheExl.xlsx"));
    TestEnv::writeFile(path, "older");
    auto three = tableOf({{1, 2, 3}, {4, 5, 6}}, 3);
    auto none = tableOf({{1, 2, 3}}, 3);
    none->setUnslt(0, true);
    auto two = tableOf({{1, 2}}, 2);
    const struct {
        const char* what;
        std::shared_ptr<CandidateTable> table;
        int positions, perLine;
        const char* says;
        bool rowsRead;
    } cases[] = {
        {"no kept candidate", none, 3, 6, "没有保留的组号", true},
        {"no candidate per line", three, 3, 0, "至少应为1", true},
        {"negative per line", three, 3, -3, "至少应为1", true},
        {"more columns than a sheet has", three, 3, 16384, "16384列", true},
        {"fewer digit columns than positions", two, 3, 6, "只有2位号码", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = CandidateExport::write(*c.table, c.positions, c.perLine, path);
        EXPECT_FALSE(out.written);
        EXPECT_EQ(out.rowsRead, c.rowsRead);
        EXPECT_TRUE(out.message.contains(QString::fromUtf8(c.says))) << out.message.toStdString();
        EXPECT_EQ(TestEnv::readFile(path), QByteArray("older"));
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden), QStringList());
    }
    EXPECT_FALSE(CandidateExport::refusal(*three, 3, 16383));

    // Rows: a header and ceil(kept / per line) must fit the sheet's 1048576.
    std::array<std::vector<int>, 7> picks;
    for (int p = 0; p < 6; ++p)
        picks[size_t(p)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    picks[6] = {0, 1};
    auto big = CandidateTable::build(picks, 7);
    ASSERT_TRUE(big);
    ASSERT_EQ(big->keptCount(), 2000000u);
    const auto many = CandidateExport::refusal(*big, 7, 1);
    ASSERT_TRUE(many);
    EXPECT_TRUE(many->contains(QStringLiteral("2000001行"))) << many->toStdString();
    EXPECT_FALSE(CandidateExport::refusal(*big, 7, 2));
    big->setUnslt(0, true);
    big->setUnslt(1, true);
    big->setUnslt(2, true);
    // 1999997 kept at 2 a line: 999999 rows and the header.
    EXPECT_FALSE(CandidateExport::refusal(*big, 7, 2));
}

TEST(CandidateExport, AFailedWriteKeepsTheOlderFile)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    QTemporaryDir dir;
    auto t = tableOf({{1, 2, 3}});
    // A name the folder takes whose new file's longer name it does not: the new
    // workbook cannot be made (this holds for every user, the superuser too).
    const QString path = dir.filePath(QString(230, QLatin1Char('z')) + QStringLiteral(".xlsx"));
    TestEnv::writeFile(path, "older");
    auto out = CandidateExport::write(*t, 3, 6, path);
    EXPECT_FALSE(out.written);
    EXPECT_TRUE(out.message.contains(QStringLiteral("无法写入"))) << out.message.toStdString();
    EXPECT_TRUE(out.message.contains(path)) << out.message.toStdString();
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("older"));
}

// A folder that cannot be written, read-only or without the person's write
// permission, is named as the cause, also under Qt's Chinese texts.
TEST(CandidateExport, AFolderThatCannotBeWrittenSaysSo)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    QTemporaryDir dir;
    auto t = tableOf({{1, 2, 3}});
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString inLocked = locked + QStringLiteral("/Zuhe.xlsx");
    TestEnv::writeFile(inLocked, "older");
    for (const bool chinese : {false, true}) {
        for (const bool mounted : {true, false}) {
            SCOPED_TRACE(std::string(mounted ? "read-only folder" : "no write permission")
                         + (chinese ? ", under Qt's Chinese texts" : ""));
            std::optional<TestEnv::ChineseQtTexts> texts;
            if (chinese) {
                ASSERT_TRUE(texts.emplace().installed());
            }
            std::optional<TestEnv::ReadOnlyFolder> readOnly;
            std::optional<TestEnv::DeniedFolder> denied;
            const QString problem = mounted ? readOnly.emplace(locked).problem() : denied.emplace(locked).problem();
            ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
            const auto out = CandidateExport::write(*t, 3, 6, inLocked);
            readOnly.reset();
            denied.reset();
            EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Zuhe.xlsx")});
            EXPECT_FALSE(out.written);
            // The cause itself, not a guess between a full disk and a folder.
            EXPECT_TRUE(out.message.contains(QStringLiteral("没有写入权限"))) << out.message.toStdString();
            EXPECT_FALSE(out.message.contains(QStringLiteral("磁盘已满"))) << out.message.toStdString();
            EXPECT_EQ(TestEnv::readFile(inLocked), QByteArray("older"));
        }
    }
}

class CandidateExportWindowTest : public FilterFixture {
protected:
    std::unique_ptr<FilterWindow> window(const QString& name)
    {
        return std::make_unique<FilterWindow>(FilterWindowConfig::forInstance(name), env);
    }
};

TEST_F(CandidateExportWindowTest, TheOptionExportsOpensAndHandsTheRowsToPrinting)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    rules.picksPerLine = 6;
    auto t = std::make_shared<CandidateTable>(7);
    for (int i = 0; i < 13; ++i) {
        RowDigits r;
        r.d[0] = uint8_t(i % 10);
        r.d[1] = 1;
        r.d[2] = 2;
        t->appendRow(r);
    }
    t->setUnslt(0, true);
    ASSERT_TRUE(hub.replace(CandidateTableName::Zuhe, t));
    auto w = window(QStringLiteral("GAganMb"));
    w->load();
    // Page 2 lists no row, and printing prints what is listed.
    w->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("2"));
    w->turnPage();
    w->printCandidates();
    EXPECT_FALSE(w->lastPrintText().contains(QStringLiteral("<01>")));

    auto* option = w->findChild<QRadioButton*>(QStringLiteral("Option42"));
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->text(), QStringLiteral("多选参数导出"));
    prompter.clear();
    option->click();
    const QString path = Paths::dataRoot() + QStringLiteral("/Zuhe.xlsx");
    ASSERT_EQ(prompter.callsOf("url").size(), 1u);
    EXPECT_EQ(prompter.callsOf("url")[0].extra, path);
    EXPECT_TRUE(prompter.messages().isEmpty());
    const auto cells = exportedCells(path, 8);
    EXPECT_EQ(cells.at({2, 2}), QStringLiteral("112"));
    EXPECT_EQ(cells.at({3, 1}), QStringLiteral("7~12"));
    EXPECT_EQ(cells.at({3, 7}), QStringLiteral("212"));
    // Until the next listing, printing prints every kept candidate.
    w->printCandidates();
    EXPECT_TRUE(w->lastPrintText().contains(QStringLiteral("<12>")));
    w->listKept();
    w->turnPage();
    w->printCandidates();
    EXPECT_FALSE(w->lastPrintText().contains(QStringLiteral("<01>")));

    // No program opens it: the person is told where it lies. A second click exports again.
    prompter.clear();
    prompter.setLaunchResult(false);
    option->click();
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains(path)) << prompter.messages()[0].toStdString();
    // It is no error: the title says so.
    EXPECT_EQ(prompter.calls().back().title, QStringLiteral("组号导出"));

    // The pool-B window writes a file of its own; with nothing kept it says so and writes none.
    auto empty = std::make_shared<CandidateTable>(7);
    ASSERT_TRUE(hub.replace(CandidateTableName::ZuheMobanB, empty));
    auto poolB = window(QStringLiteral("GAganZhMbB"));
    poolB->load();
    prompter.clear();
    poolB->findChild<QRadioButton*>(QStringLiteral("Option42"))->click();
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains(QStringLiteral("没有保留的组号")));
    EXPECT_FALSE(QFile::exists(Paths::dataRoot() + QStringLiteral("/zuheMobanB.xlsx")));
}
