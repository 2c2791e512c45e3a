// Games of fewer than seven positions hold 0 in the positions they lack. No
// statistics or chart window may count, list or draw those positions.

#include <numeric>
#include <set>

#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include "ChartWindowFixture.h"
#include "charts/AnalysisMenus.h"
#include "charts/DigitTables.h"
#include "charts/EnlargedTrendWindow.h"
#include "charts/FrmBigb.h"
#include "charts/FrmCir.h"
#include "charts/FrmGs.h"
#include "charts/FrmXg.h"
#include "ChartFixture.h"
#include "charts/PictureBox.h"
#include "charts/StatGrid.h"
#include "charts/TrendWindows.h"
#include "charts/frm3D.h"
#include "charts/frmGl.h"

using namespace Chart;

namespace {


int gridSum(const StatGrid* g, int firstRow, int lastRow)
{
    int s = 0;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = 1; c < g->columnCount(); ++c)
            s += g->text(r, c).toInt();
    return s;
}

struct GameCase {
    const char* name;
    int positions;
    std::vector<const char*> draws; // newest last
    int pairTotal;                  // positions * (positions - 1) / 2 per draw
    int followTotal;                // positions^2 per pair of neighbouring draws
    int jumpTotal;                  // positions^2 per pair of draws two apart
};

const GameCase kGames[] = {
    {"three positions", 3, {"123", "456", "789", "112"}, 3 * 4, 9 * 3, 9 * 2},
    {"five positions", 5, {"12345", "67890", "13579", "24681"}, 10 * 4, 25 * 3, 25 * 2},
};

class GameSizeTest : public ChartWindowFixture {
protected:
    void useGame(const GameCase& game)
    {
        setPositions(game.positions);
        std::vector<DrawDigits> draws;
        int period = 26001;
        for (const char* text : game.draws) {
            DrawDigits d{}; // positions beyond the game hold 0, as the program keeps them
            d[0] = period++;
            for (int p = 1; text[p - 1]; ++p)
                d[size_t(p)] = text[p - 1] - '0';
            draws.push_back(d);
        }
        setDraws(draws);
    }

    // Every window of the analysis menus and the enlarged sum chart, opened on
    // the store; `check` runs while each one is shown.
    void openEveryWindow(const std::function<void(const QString&, QDialog*)>& check)
    {
        std::set<QString> names{QStringLiteral("frmBigt")};
        for (const AnalysisMenus::Item* item : AnalysisMenus::actions())
            if (item->kind == AnalysisMenus::Item::Kind::OpenWindow && ChartCatalog::has(item->window))
                names.insert(item->window);
        ASSERT_GE(names.size(), 19u);
        for (const QString& name : names) {
            ChartContext context;
            context.history = &store;
            context.rules = store.rules();
            context.column = QStringLiteral("Sumnum");
            std::unique_ptr<QDialog> d(ChartCatalog::make(name, context, nullptr));
            ASSERT_NE(d, nullptr) << name.toStdString();
            d->show();
            check(name, d.get());
        }
    }
};

// Texts that name a position beyond the game: "第4位", "4 位", "第四位", "四位标".
bool namesPositionBeyond(const QString& text, int positions)
{
    static const QString ordinals[] = {"一", "二", "三", "四", "五", "六", "七"};
    for (int p = positions + 1; p <= 7; ++p) {
        const QString n = QString::number(p);
        const QString o = ordinals[p - 1];
        if (text.contains(QStringLiteral("第") + n + QStringLiteral("位")) || text.contains(n + QStringLiteral(" 位"))
            || text.contains(QStringLiteral("第") + o + QStringLiteral("位"))
            || text.contains(o + QStringLiteral("位标")))
            return true;
    }
    return false;
}

// Every text the window shows: visible labels and buttons, grid cells and
// headers, chart titles and line names.
QStringList shownTexts(QDialog* d)
{
    QStringList out{d->windowTitle()};
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->isVisibleTo(d))
            out << l->text() << l->accessibleName();
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(d))
            out << b->text();
    for (StatGrid* g : d->findChildren<StatGrid*>())
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c)
                out << g->text(r, c);
    for (QTableView* v : d->findChildren<QTableView*>())
        if (QAbstractItemModel* m = v->model())
            for (int c = 0; c < m->columnCount(); ++c)
                out << m->headerData(c, Qt::Horizontal).toString();
    for (QChartView* v : d->findChildren<QChartView*>()) {
        out << v->chart()->title();
        for (QAbstractSeries* s : v->chart()->series())
            out << s->name();
    }
    return out;
}

} // namespace

TEST_F(GameSizeTest, TablesCountOnlyThePositionsOfTheGame)
{
    for (const GameCase& game : kGames) {
        SCOPED_TRACE(game.name);
        useGame(game);
        const int n = game.positions;
        const DigitTable pairs = pairCounts(store);
        EXPECT_EQ(tableSum(pairs), game.pairTotal);
        EXPECT_EQ(tableSum(followCounts(store, 0)), game.followTotal);
        EXPECT_EQ(tableSum(followCounts(store, 1)), game.jumpTotal);
        const DigitCounts counts = digitCounts(store);
        const auto lines = digitLines(store);
        const SampleStatistics stats = sampleStatistics(store, 9);
        for (int p = 1; p <= 7; ++p) {
            const int drawn = std::accumulate(counts[size_t(p - 1)].begin(), counts[size_t(p - 1)].end(), 0);
            EXPECT_EQ(drawn, p <= n ? 4 : 0) << p;
            EXPECT_EQ(lines[size_t(p - 1)].size(), p <= n ? 4u : 0u) << p;
            for (const auto& row : stats)
                EXPECT_TRUE(p <= n || row[size_t(p - 1)] == 0.0) << p;
        }
    }
    // A five-position game whose last position is the special number: that
    // position's ideal mean is half the highest special digit.
    rules.specialExists = true;
    useGame(kGames[1]);
    const SampleStatistics special = sampleStatistics(store, 4);
    EXPECT_EQ(special[0][3], 4.5);
    EXPECT_EQ(special[0][4], 2.0);
    EXPECT_EQ(special[0][6], 0.0);
    rules.specialExists = false;

    // The three-position game by hand: 0 was never drawn, so it pairs with nothing.
    useGame(kGames[0]);
    const DigitTable pairs = pairCounts(store);
    for (int d = 0; d <= 9; ++d)
        EXPECT_EQ(pairs[size_t(d)][0], 0) << d;
    EXPECT_EQ(pairs[2][1], 3); // 1-2 in 123, twice in 112
    EXPECT_EQ(pairs[1][1], 1); // the two 1s of 112
    EXPECT_EQ(pairCounts(store, 0), DigitTable{});
    EXPECT_EQ(tableSum(pairCounts(store, 1)), 6); // 123 and 112 hold a 1
    // 456 follows 123, so 1 and 2 are each followed by 4, 5 and 6 once.
    const DigitTable follow = followCounts(store, 0);
    EXPECT_EQ(follow[1][4] + follow[1][5] + follow[1][6], 3);
    EXPECT_EQ(std::accumulate(follow[0].begin(), follow[0].end(), 0), 0);
    // The latest draw 112: one row per position, the total three of each of 4, 5, 6.
    const TextGrid g = followGrid(store, follow, 0);
    EXPECT_EQ(g[13][0], QStringLiteral("1"));
    EXPECT_EQ(g[15][0], QStringLiteral("2"));
    for (int r = 16; r <= 19; ++r)
        EXPECT_EQ(g[size_t(r)], QStringList(11, QString())) << r;
    EXPECT_EQ(g[20], (QStringList{"上1期总跟随", "0", "0", "0", "0", "3", "3", "3", "0", "0", "0"}));
}

// Every window of the chart catalog, opened on a three- and a five-position
// game, shows the game's positions and no other.
TEST_F(GameSizeTest, EveryChartWindowShowsOnlyThePositionsOfTheGame)
{
    for (const GameCase& game : kGames) {
        SCOPED_TRACE(game.name);
        useGame(game);
        const int n = game.positions;
        std::set<QString> checked;
        openEveryWindow([&](const QString& name, QDialog* d) {
            SCOPED_TRACE(name.toStdString());
            for (const QString& text : shownTexts(d))
                EXPECT_FALSE(namesPositionBeyond(text, n)) << text.toStdString();
            if (auto* w = qobject_cast<FrmXg*>(d)) {
                EXPECT_EQ(gridSum(w->MSFlexGrid1(), 1, 10), game.pairTotal);
                EXPECT_EQ(w->MSFlexGrid1()->text(1, 1), QStringLiteral("0")); // no (0, 0) pair
            } else if (auto* w = qobject_cast<FrmGs*>(d)) {
                EXPECT_EQ(gridSum(w->MSFlexGrid1(), 1, 10), game.followTotal);
                for (int r = 13; r <= 19; ++r)
                    EXPECT_EQ(w->MSFlexGrid1()->text(r, 0).isEmpty(), r > 12 + n) << r;
            } else if (auto* w = qobject_cast<FrmCir*>(d)) {
                ASSERT_NE(w->pie(n), nullptr);
                EXPECT_EQ(w->pie(n + 1), nullptr);
                // The digits' colours stand in the place after the last pie, in its row.
                auto* key = w->findChild<QLabel*>(QStringLiteral("legend"));
                ASSERT_NE(key, nullptr);
                EXPECT_LT(key->geometry().top(), w->pie(n)->geometry().bottom());
                EXPECT_GT(key->geometry().left(), w->pie(n)->geometry().left());
            } else if (auto* w = qobject_cast<frmGl*>(d)) {
                EXPECT_EQ(w->MSFlexGrid1()->columnCount(), n + 1);
            } else if (auto* w = qobject_cast<frm3D*>(d)) {
                EXPECT_EQ(w->MSChart1()->chart()->series().size(), n);
            } else if (name == QStringLiteral("Frmjo") || name == QStringLiteral("Frmbm")) {
                auto* w = qobject_cast<TrendChartWindow*>(d);
                ASSERT_NE(w, nullptr);
                // Frmjo has the digit sum's row above the positions' rows.
                EXPECT_EQ(int(w->boxes().size()), n + (name == QStringLiteral("Frmjo") ? 1 : 0));
                for (PictureBox* b : w->boxes())
                    EXPECT_FALSE(b->drawing().isEmpty());
                // The window ends a little below its last row, with no room left for more.
                EXPECT_LT(w->height() - w->boxes().back()->geometry().bottom(), w->boxes().back()->height());
            } else if (auto* w = qobject_cast<FrmBigb*>(d)) {
                // Four draws: three segments, a line and a dot per position each,
                // and a label per position and draw.
                const Drawing& drawing = w->Picture1()->drawing();
                EXPECT_EQ(drawing.stepsOf(Step::Kind::Line).size(), size_t(3 * n));
                EXPECT_EQ(drawing.stepsOf(Step::Kind::Dot).size(), size_t(3 * n));
                EXPECT_EQ(drawing.stepsOf(Step::Kind::Label).size(), size_t(4 * n));
            }
            if (auto* w = qobject_cast<EnlargedTrendWindow*>(d))
                for (int p = 1; p <= 7; ++p) {
                    EXPECT_EQ(w->chartButton(p)->isVisibleTo(w), p <= n) << p;
                    EXPECT_EQ(w->animationButton(p)->isVisibleTo(w), p <= n) << p;
                }
            checked.insert(name);
        });
        for (const char* name : {"FrmXg", "FrmGs", "FrmCir", "frmGl", "frm3D", "Frmjo", "Frmbm", "FrmBigb", "FrmBigg"})
            EXPECT_EQ(checked.count(QString::fromLatin1(name)), 1u) << name;
    }
}
