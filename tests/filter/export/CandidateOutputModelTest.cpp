// What a person takes away from a candidate table (the grid, the printed text, the
// exported workbook, and that workbook read back by the import) checked against a
// plain model of each, worked out from the rows' digits alone, on random tables of
// every shape: built or made row by row, 3 to 7 positions, narrow, with empty
// digits, and with row counts on either side of a block of rows.
#include <gtest/gtest.h>

#include <random>

#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "../FilterFixture.h"
#include "ExportedCells.h"
#include "TestEnv.h"
#include "candidates/CandidateListModel.h"
#include "filter/FilterWindow.h"
#include "filter/export/CandidateExport.h"
#include "history/CandidateImport.h"
#include "platform/Paths.h"
#include "platform/Workbook.h"

namespace {

constexpr int kEmpty = -1;
using Digits = std::array<int, 7>; // positions 1..7, kEmpty for none

// A table and, beside it, what each of its rows holds.
struct Shape {
    std::string what;
    std::shared_ptr<CandidateTable> table;
    std::vector<Digits> rows;
    int positions = 0; // the game's
};

// Every combination of the picks, enumerated as an odometer: the last position
// turns fastest, each position through its picks in the order given.
Shape built(std::mt19937& rng, const std::vector<std::vector<int>>& picks, int gamePositions)
{
    Shape s;
    s.what = "built " + std::to_string(picks.size()) + " positions, game " + std::to_string(gamePositions);
    std::array<std::vector<int>, 7> all;
    for (size_t p = 0; p < picks.size(); ++p)
        all[p] = picks[p];
    // Picks beyond the built positions are not part of the table.
    for (size_t p = picks.size(); p < 7; ++p)
        all[p] = {int(rng() % 10)};
    auto t = CandidateTable::build(all, int(picks.size()));
    EXPECT_TRUE(t);
    s.table = std::make_shared<CandidateTable>(std::move(*t));
    std::vector<size_t> at(picks.size(), 0);
    while (true) {
        Digits d;
        d.fill(kEmpty);
        for (size_t p = 0; p < picks.size(); ++p)
            d[p] = picks[p][at[p]];
        s.rows.push_back(d);
        size_t p = picks.size();
        while (p > 0 && ++at[p - 1] == picks[p - 1].size())
            at[--p] = 0;
        if (p == 0)
            break;
    }
    s.positions = gamePositions;
    return s;
}

std::vector<int> randomPicks(std::mt19937& rng, int count)
{
    std::vector<int> digits{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(digits.begin(), digits.end(), rng);
    digits.resize(size_t(count));
    return digits;
}

// `rows` rows made one at a time, some digits empty (when `emptyChance` > 0).
Shape appended(std::mt19937& rng, size_t rows, int digitColumns, int gamePositions, double emptyChance)
{
    Shape s;
    s.what = "appended " + std::to_string(rows) + " rows, " + std::to_string(digitColumns) + " digit columns, game "
        + std::to_string(gamePositions);
    s.table = std::make_shared<CandidateTable>(digitColumns);
    std::uniform_real_distribution<double> u(0, 1);
    for (size_t i = 0; i < rows; ++i) {
        RowDigits r;
        Digits d;
        d.fill(kEmpty);
        for (int p = 0; p < 7; ++p) {
            const bool empty = u(rng) < emptyChance;
            const int v = int(rng() % 10);
            if (!empty)
                r.d[size_t(p)] = uint8_t(v);
            // Digits beyond the table's columns are not kept.
            if (!empty && p < digitColumns)
                d[size_t(p)] = v;
        }
        s.table->appendRow(r);
        s.rows.push_back(d);
    }
    s.positions = gamePositions;
    return s;
}

// Removes rows at random, with runs across word edges; returns the kept rows.
std::vector<size_t> removeSome(std::mt19937& rng, CandidateTable& t, double chance)
{
    std::vector<size_t> kept;
    std::uniform_real_distribution<double> u(0, 1);
    for (size_t r = 0; r < t.rowCount(); ++r) {
        // Every 500th stretch of 130 rows goes one way whole.
        const bool inRun = (r / 130) % 7 == 3;
        const bool removed = inRun ? ((r / 910) % 2 == 0) : u(rng) < chance;
        t.setUnslt(r, removed);
        if (!removed)
            kept.push_back(r);
    }
    return kept;
}

std::vector<Shape> shapes(std::mt19937& rng)
{
    std::vector<Shape> out;
    out.push_back(built(rng, {randomPicks(rng, 10), randomPicks(rng, 7), randomPicks(rng, 9)}, 3));
    out.push_back(built(rng, {randomPicks(rng, 10), randomPicks(rng, 9), randomPicks(rng, 9), randomPicks(rng, 10)}, 4));
    // 8 * 8 * 8 * 4 * 4 = 8192 rows, a whole block.
    out.push_back(built(rng, {randomPicks(rng, 8), randomPicks(rng, 8), randomPicks(rng, 8), randomPicks(rng, 4),
                              randomPicks(rng, 4)},
                        5));
    out.push_back(built(rng, {randomPicks(rng, 3), randomPicks(rng, 4), randomPicks(rng, 2), randomPicks(rng, 5),
                              randomPicks(rng, 3), randomPicks(rng, 2), randomPicks(rng, 6)},
                        7));
    // Built for five positions, listed in a seven-position game.
    out.push_back(built(rng, {randomPicks(rng, 5), randomPicks(rng, 5), randomPicks(rng, 5), randomPicks(rng, 5),
                              randomPicks(rng, 3)},
                        7));
    out.push_back(appended(rng, 8191, 7, 7, 0));
    out.push_back(appended(rng, 8192, 7, 4, 0.05));
    out.push_back(appended(rng, 8193, 5, 5, 0));
    out.push_back(appended(rng, 8193, 3, 3, 0.1));
    // Narrow: fewer digit columns than the game has positions.
    out.push_back(appended(rng, 300, 3, 5, 0));
    return out;
}

int cellDigit(const CandidateListModel& m, int row, int col)
{
    const QVariant v = m.data(m.index(row, col));
    return v.isValid() ? v.toInt() : kEmpty;
}

// The entries of a printed list, `perLine` to a line: "<i>" numbered from 1 and
// padded with zeros to the width of the count, the digits with a blank between,
// three blanks after each.
QStringList printedLines(const std::vector<Digits>& rows, int positions, int perLine)
{
    QStringList lines;
    const int width = int(std::to_string(rows.size()).size());
    QString line;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string number = std::to_string(i + 1);
        number.insert(0, size_t(width) - number.size(), '0');
        std::string entry = "<" + number + ">";
        for (int p = 0; p < positions; ++p) {
            if (p)
                entry += ' ';
            if (rows[i][size_t(p)] != kEmpty)
                entry += char('0' + rows[i][size_t(p)]);
        }
        line += QString::fromStdString(entry + "   ");
        if ((i + 1) % size_t(perLine) == 0 || i + 1 == rows.size()) {
            lines << line;
            line.clear();
        }
    }
    return lines;
}

// A candidate's text in the workbook: its digits with nothing between; an empty digit adds nothing.
QString exportedText(const Digits& d, int positions)
{
    QString s;
    for (int p = 0; p < positions; ++p)
        if (d[size_t(p)] != kEmpty)
            s += QChar('0' + d[size_t(p)]);
    return s;
}

std::map<std::pair<int, int>, QString> expectedSheet(const std::vector<Digits>& rows, int positions, int perLine)
{
    std::map<std::pair<int, int>, QString> cells;
    cells[{1, 1}] = QStringLiteral("序号");
    for (int c = 2; c <= perLine + 1; ++c)
        cells[{1, c}] = QStringLiteral("组号结果");
    for (size_t i = 0; i < rows.size(); ++i) {
        const int k = int(i) + 1;
        const int row = (k - 1) / perLine + 2;
        if ((k - 1) % perLine == 0)
            cells[{row, 1}] = QStringLiteral("%1~%2").arg(k).arg(std::min(k + perLine - 1, int(rows.size())));
        const QString text = exportedText(rows[i], positions);
        if (!text.isEmpty())
            cells[{row, (k - 1) % perLine + 2}] = text;
    }
    return cells;
}

bool hasEmptyDigit(const Digits& d, int positions)
{
    for (int p = 0; p < positions; ++p)
        if (d[size_t(p)] == kEmpty)
            return true;
    return false;
}

} // namespace

TEST(CandidateOutputModel, TheGridListsEveryKeptRowOnceInTableOrder)
{
    std::mt19937 rng(20261218);
    for (Shape& s : shapes(rng)) {
        for (double chance : {0.0, 0.03, 0.5, 1.0}) {
            SCOPED_TRACE(s.what + ", removal chance " + std::to_string(chance));
            const std::vector<size_t> kept = removeSome(rng, *s.table, chance);
            const auto check = [&](const CandidateListModel& m, const std::vector<size_t>& listed) {
                ASSERT_EQ(m.rowCount(), int(listed.size()));
                ASSERT_EQ(m.columnCount(), 1 + s.positions);
                const auto rowIsRight = [&](int r) {
                    const size_t row = listed[size_t(r)];
                    if (m.data(m.index(r, 0)).toLongLong() != int64_t(row) + 1)
                        return false;
                    for (int p = 1; p <= s.positions; ++p)
                        if (cellDigit(m, r, p) != s.rows[row][size_t(p - 1)])
                            return false;
                    return true;
                };
                // In order, as the grid scrolls, then anywhere.
                for (int r = 0; r < m.rowCount(); ++r)
                    ASSERT_TRUE(rowIsRight(r)) << "model row " << r;
                for (int i = 0; i < 300 && m.rowCount(); ++i) {
                    const int r = int(rng() % uint32_t(m.rowCount()));
                    ASSERT_TRUE(rowIsRight(r)) << "model row " << r << " out of order";
                }
                std::vector<size_t> walked;
                m.forEachListed([&](size_t row) { walked.push_back(row); });
                EXPECT_EQ(walked, listed);
            };
            CandidateListModel m;
            CandidateListModel::Listing l;
            l.table = s.table;
            l.positions = s.positions;
            m.list(l);
            check(m, kept);

            // Windows of idx, one across the block edge, one past the end.
            const int64_t n = int64_t(s.rows.size());
            for (const auto& [lo, hi] : std::vector<std::pair<int64_t, int64_t>>{
                     {1, 10000}, {8100, 8300}, {n - 1, n + 10000}, {n + 1, n + 20000}, {0, 0}}) {
                SCOPED_TRACE("idx " + std::to_string(lo) + ".." + std::to_string(hi));
                std::vector<size_t> inside;
                for (size_t r : kept)
                    if (int64_t(r) + 1 >= lo && int64_t(r) + 1 <= hi)
                        inside.push_back(r);
                l.idxWindow = std::make_pair(lo, hi);
                m.list(l);
                check(m, inside);
            }
            l.idxWindow.reset();
            l.allRows = true;
            m.list(l);
            std::vector<size_t> every(s.rows.size());
            std::iota(every.begin(), every.end(), size_t(0));
            check(m, every);
        }
    }
}

class CandidateOutputWindowTest : public FilterFixture {};

TEST_F(CandidateOutputWindowTest, PrintExportAndImportGiveTheKeptRows)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    std::mt19937 rng(1812);
    QTemporaryDir dir;
    int perLineChoice = 0;
    for (Shape& s : shapes(rng)) {
        const int perLine = std::array<int, 4>{6, 1, 7, 5}[size_t(perLineChoice++ % 4)];
        SCOPED_TRACE(s.what + ", " + std::to_string(perLine) + " a line");
        const std::vector<size_t> keptRows = removeSome(rng, *s.table, 0.3);
        std::vector<Digits> kept;
        for (size_t r : keptRows)
            kept.push_back(s.rows[r]);
        const bool narrow = s.table->digitColumnCount() < s.positions;

        rules.positionCount = s.positions;
        rules.picksPerLine = perLine;
        ASSERT_TRUE(hub.replace(CandidateTableName::ZuheRead, s.table));
        FilterWindow w(FilterWindowConfig::forInstance(QStringLiteral("GAganRead")), env);
        w.load();
        w.listKept();
        w.printCandidates();
        QStringList printed = w.lastPrintText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GE(printed.size(), 2);
        EXPECT_EQ(printed.first(), QStringLiteral("购买期数:1"));
        EXPECT_TRUE(printed.last().startsWith(QStringLiteral("打印时间:")));
        printed = printed.mid(1, printed.size() - 2);
        const QStringList lines = printedLines(kept, s.positions, perLine);
        ASSERT_EQ(printed.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            ASSERT_EQ(printed[i], lines[i]) << "line " << i;

        // The window's export: every kept row, whatever the grid shows.
        w.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("2"));
        w.turnPage();
        prompter.clear();
        w.findChild<QRadioButton*>(QStringLiteral("Option42"))->click();
        const QString path = Paths::dataRoot() + QStringLiteral("/zuheRead.xlsx");
        if (narrow) {
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_TRUE(prompter.messages()[0].contains(QStringLiteral("无法导出")));
            continue;
        }
        ASSERT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(' ').toStdString();
        EXPECT_EQ(exportedCells(path, perLine + 2), expectedSheet(kept, s.positions, perLine));

        // One a line, read back by the import from its default row 2 and column 2:
        // the same digits, in the same order, for every row with all its digits.
        const QString single = dir.filePath(QStringLiteral("single.xlsx"));
        ASSERT_TRUE(CandidateExport::write(*s.table, s.positions, 1, single).written);
        QString error;
        const auto book = Workbook::open(single, &error);
        ASSERT_TRUE(book) << error.toStdString();
        const auto column = CandidateImport::readColumn(*book, 0, 2, 2, &error);
        ASSERT_TRUE(column) << error.toStdString();
        const bool whole = std::none_of(kept.begin(), kept.end(),
                                        [&](const Digits& d) { return hasEmptyDigit(d, s.positions); });
        if (!whole)
            continue;
        const CandidateTable back = CandidateImport::tableFromLists(*column, {}, s.positions);
        ASSERT_EQ(back.rowCount(), kept.size());
        for (size_t i = 0; i < kept.size(); ++i)
            for (int p = 1; p <= s.positions; ++p)
                ASSERT_EQ(int(back.digit(i, p)), kept[i][size_t(p - 1)]) << "row " << i << " position " << p;
    }
}
