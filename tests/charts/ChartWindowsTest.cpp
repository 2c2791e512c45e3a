/*
 * Checks the chart windows against the functions that compute their charts: a test fills the
 * store, shows a window and compares its drawing, rows or labels with a result worked out
 * separately from the same column. Windows are made directly, through the catalog, or from the
 * menus of the analysis window. Modal runs, print dialogs, pickers and questions go to callbacks
 * or scripted answers, which must be set before the action that needs them. The tests of the
 * analysis window also send mouse events to its grid and compare the picks, counts and omissions
 * that result.
 */
#include <cmath>
#include <algorithm>
#include <memory>

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTableView>
#include <QSqlQuery>
#include <QTest>
#include <QValueAxis>

#include "ChartWindowFixture.h"
#include "SmallDisk.h"
#include "charts/AnalysisGrid.h"
#include "charts/AnalysisMenus.h"
#include "charts/ChartRenderer.h"
#include "charts/ChartCatalog.h"
#include "charts/ChartSeries.h"
#include "charts/Frmpic.h"
#include "charts/PictureBox.h"
#include "charts/StatTrend.h"
#include "charts/SumChart.h"
#include "charts/frm3Dtec.h"
#include "charts/frm3Dtj.h"
#include "charts/frmBigt.h"
#include "picking/PickModel.h"

namespace {

class ChartWindowsTest : public ChartWindowFixture {
protected:
    // The name must be one columnSeries() accepts, since the optional is dereferenced unchecked.
    // Draw n is at index n of the result.
    std::vector<int> column(const char* name) { return *Chart::columnSeries(store, QString::fromLatin1(name)); }
};

} // namespace

TEST_F(ChartWindowsTest, TrendWindowPlacesItsLabelsAndDrawsTheColumn)
{
    // More draws than the 240 units at which the newest one is looked up below, so draw 250 has to
    // appear at x 240, not at x 250.
    setDraws(someDraws(250));
    frm3Dtec w(store, QStringLiteral("Sumnum"));
    w.show();
    // The sum of seven digits runs on its game's scale, 0 to 63.
    const StatTrend::Chart expected = StatTrend::build(column("Sumnum"), Chart::periodSeries(store), 63);
    EXPECT_EQ(w.Picture1()->drawing().scaleHeight(), 63);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("参数走势 - 各位和数统计"));
    EXPECT_EQ(w.Picture1()->drawing(), expected.drawing);
    EXPECT_EQ(w.valueLabel(0)->text(), QStringLiteral("0"));
    // Label 0 is the fixed zero line, so label k belongs to entry k - 1 of the computed labels;
    // the labels after the last entry must be hidden.
    const int n = int(expected.valueLabels.size());
    for (int k = 1; k <= 30; ++k) {
        EXPECT_EQ(w.valueLabel(k)->isVisible(), k <= n) << k;
        if (k <= n) {
            EXPECT_EQ(w.valueLabel(k)->text(), expected.valueLabels[size_t(k - 1)].caption);
            // Beside its line, but never above the window or below the picture.
            const QLabel* label = w.valueLabel(k);
            // QRect::bottom() is top + height - 1, so 1 is added to get the picture's real lower
            // edge. A label pushed up from below the picture ends with its top here.
            const int lowest = w.Picture1()->geometry().bottom() + 1 - label->height();
            // The plot area is moved from the picture's contents to window coordinates, because
            // the labels' geometry is relative to the window.
            const QRectF plot = w.Picture1()->plotArea().translated(w.Picture1()->mapTo(&w, w.Picture1()->contentsRect().topLeft()));
            const double value = label->text().toDouble();
            // Values grow upwards but pixels downwards: on a scale of 63 the value 63 lies at the
            // top of the plot, 0 at its bottom, and 21 at (63 - 21) / 63, two thirds of the way
            // down.
            const double lineY = plot.top() + plot.height() * (expected.scale.height - value) / expected.scale.height;
            EXPECT_TRUE((label->geometry().top() <= lineY && label->geometry().bottom() >= lineY) || label->y() == 0
                        || label->y() == lowest)
                << k << " at " << label->y() << " line " << lineY;
        }
    }
    // Thirteen period labels, numbered 0 to 12, with the newest period at the last one.
    for (int k = 0; k <= 12; ++k)
        EXPECT_EQ(w.periodLabel(k)->text(), expected.periodLabels[size_t(k)]);
    EXPECT_EQ(w.periodLabel(12)->text(), QString::number(store.period(250)));
    // No print popup in this window.
    QTest::mouseRelease(w.Picture1(), Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_EQ(popups, 0);

    // The newest draw's dot, blue on screen.
    const QImage& img = w.Picture1()->image();
    const Chart::ScaleMap map(expected.drawing, w.Picture1()->plotArea());
    const QPoint dot = map.toPixels(240, expected.scale.height - column("Sumnum")[250]).toPoint();
    // The newest dot can map to the right edge, one past the last pixel column, so x is held
    // inside the image. The value is subtracted from the scale height because the drawing's y runs
    // downwards.
    EXPECT_EQ(img.pixel(std::min(dot.x(), img.width() - 1), dot.y()), Chart::kBlue);
}

TEST_F(ChartWindowsTest, DistributionWindowShowsOneBarPerValue)
{
    setDraws(someDraws(60));
    frm3Dtj w(store, QStringLiteral("fig1"));
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("参数分布统计分析条形图 - 第一位统计"));
    const auto expected = Chart::distribution(column("fig1"));
    EXPECT_EQ(w.rows(), expected);
    const auto series = w.MSChart1()->chart()->series();
    ASSERT_EQ(series.size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(series[0]);
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 1);
    ASSERT_EQ(bars->barSets()[0]->count(), int(expected.size()));
    // Bar i stands for row i, so a value that never occurred between the lowest and the highest
    // still takes up a bar of height 0.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(bars->barSets()[0]->at(int(i)), expected[i].second);
    // Ten digits: every value labelled under its bar.
    auto* axis = qobject_cast<QCategoryAxis*>(w.MSChart1()->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->categoriesLabels(), (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // Bar i is centred on x = i, so the category "3" has to end at 3 for its label to sit under
    // the fourth bar.
    EXPECT_EQ(axis->endValue(QStringLiteral("3")), 3);

    // With no draws it opens all the same, empty.
    setDraws({});
    frm3Dtj empty(store, QStringLiteral("Sumnum"));
    empty.show();
    EXPECT_TRUE(empty.rows().empty());
}

// Each distribution and statistic trend window opened from its menu item names
// its statistic in its title.
TEST_F(ChartWindowsTest, StatisticWindowsNameTheirStatistic)
{
    setDraws(someDraws(20));
    int checked = 0;
    for (const AnalysisMenus::Item* item : AnalysisMenus::actions()) {
        if (item->window != QStringLiteral("frm3Dtj") && item->window != QStringLiteral("frm3Dtec"))
            continue;
        ChartContext context;
        // The context holds a plain pointer, so the store has to outlive the dialogs made from it.
        context.history = &store;
        context.column = item->column;
        std::unique_ptr<QDialog> d(ChartCatalog::make(item->window, context, nullptr));
        const QString base = item->window == QStringLiteral("frm3Dtj") ? QStringLiteral("参数分布统计分析条形图")
                                                                      : QStringLiteral("参数走势");
        QString name = item->caption;
        name.chop(4); // "(&X)"
        EXPECT_EQ(d->windowTitle(), base + QStringLiteral(" - ") + name) << item->name.toStdString();
        ++checked;
    }
    // Keeps the test from passing when the loop has skipped nearly every item.
    EXPECT_GE(checked, 40);
    // The same column has a different name in each window, so the lookup needs the window as well
    // as the column.
    EXPECT_EQ(AnalysisMenus::statisticName(QStringLiteral("frm3Dtec"), QStringLiteral("CnumJo")),
              QStringLiteral("奇偶同上期走势"));
    EXPECT_EQ(AnalysisMenus::statisticName(QStringLiteral("frm3Dtj"), QStringLiteral("CnumJo")),
              QStringLiteral("奇偶同上期统计"));
}

// The count axis of the distribution chart shows whole counts only: a whole,
// round step, at most ten of them, reaching the largest count.
TEST_F(ChartWindowsTest, DistributionCountAxisHasWholeTicks)
{
    struct Case {
        int largest, step, top;
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {2, 1, 2}, {7, 1, 7}, {10, 1, 10}, {11, 2, 12},
                 {25, 5, 25}, {48, 5, 50}, {101, 20, 120}, {4096, 500, 4500}};
    // For 11, step 1 would need eleven steps, so the step is 2 and the top 12. For 101, step 10
    // would also need eleven, so it is 20 and the top 120. A largest count of 0 still gives an
    // axis from 0 to 1.
    for (const Case& c : cases)
        EXPECT_EQ(frm3Dtj::countTicks(c.largest), std::make_pair(c.step, c.top)) << c.largest;

    // Two draws of different sums: the largest count is 1, ticked at 0 and 1.
    setDraws({draw(1, {1, 1, 1, 1, 1, 1, 1}), draw(2, {2, 2, 2, 2, 2, 2, 2})});
    frm3Dtj w(store, QStringLiteral("Sumnum"));
    w.show();
    auto* axis = qobject_cast<QValueAxis*>(w.MSChart1()->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    // Dynamic ticks are placed from the anchor in steps of the interval, so anchor 0 and interval
    // 1 on a range from 0 to 1 give exactly the ticks 0 and 1.
    EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(axis->tickAnchor(), 0);
    EXPECT_EQ(axis->tickInterval(), 1);
    EXPECT_EQ(axis->min(), 0);
    EXPECT_EQ(axis->max(), 1);
}

TEST_F(ChartWindowsTest, SumChartDrawsLoadsAndAnimates)
{
    setDraws(someDraws(3));
    // With the flag cleared the window has to load the store itself, which the check after show()
    // proves.
    store.setLoaded(false); // the stored history was replaced as a whole
    frmBigt w(store);
    w.show();
    EXPECT_TRUE(store.isLoaded());
    const std::vector<int> sums = column("Sumnum");
    // The largest sum of seven digits tops the scale.
    EXPECT_EQ(w.plotHeight(), 63);
    EXPECT_EQ(w.Picture1()->drawing(), SumChart::stillChart(sums, 63));
    EXPECT_EQ(w.Picture1()->toolTip(), QStringLiteral("单击鼠标绘制动态走势线"));

    // A right click opens the print popup and must not start the animation; the left click further
    // down starts it.
    QTest::mouseRelease(w.Picture1(), Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_EQ(popups, 1);
    EXPECT_FALSE(w.animating());

    QTest::mouseRelease(w.Picture1(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(w.animating());
    // While it plays the window takes no clicks.
    QTest::mouseRelease(&w, Qt::RightButton, {}, QPoint(3, 3));
    // Still the one popup from before the animation: the click on the window was ignored.
    EXPECT_EQ(popups, 1);
    // This wait runs the event loop, without which the animation could not advance. It ends as
    // soon as the animation does and gives up after ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!w.animating(), 10000);
    // The finished animation stays on the picture; only showing the window again brings back the
    // still chart.
    EXPECT_EQ(w.Picture1()->drawing(), SumChart::Animation(sums, 63).endState());

    // Shown again, it draws the still chart again.
    w.hide();
    w.show();
    EXPECT_EQ(w.Picture1()->drawing(), SumChart::stillChart(sums, 63));
}

TEST_F(ChartWindowsTest, CatalogOpensTheWindowsWithTheirColumn)
{
    setDraws(someDraws(20));
    QStringList opened;
    // Takes the place of the blocking modal run. The drawing is checked in here because the dialog
    // is sure to exist only during the call.
    ChartCatalog::setModalRunner([&](QDialog* d) {
        opened << d->objectName();
        d->show();
        if (auto* trend = qobject_cast<frm3Dtec*>(d)) {
            EXPECT_EQ(trend->Picture1()->drawing(),
                      StatTrend::build(column("ZnumJ"), Chart::periodSeries(store), 63).drawing);
        }
    });
    ChartContext context;
    context.history = &store;
    context.column = QStringLiteral("ZnumJ");
    EXPECT_TRUE(ChartCatalog::open(QStringLiteral("frm3Dtec"), context, nullptr));
    EXPECT_TRUE(ChartCatalog::open(QStringLiteral("frmBigt"), context, nullptr));
    // An unknown name is refused before the runner is reached, which is why the list below holds
    // just two windows.
    EXPECT_FALSE(ChartCatalog::open(QStringLiteral("NoSuchWindow"), context, nullptr));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("frm3Dtec"), QStringLiteral("frmBigt")}));
}

// Every chart window that prints, printed to a PDF on a full disk: told once with
// the window's words, the file's name and the cause; no file left, an older one
// at that path unchanged. With room again the same print writes a whole PDF.
TEST_F(ChartWindowsTest, EveryChartPrintedToAFullDiskIsToldAndLeavesNoFile)
{
    SmallDisk disk(TestEnv::dataDir() + QStringLiteral("/small"), 4 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "needs a small filesystem of its own (mounting one is for the superuser)";
    setDraws(someDraws(80));
    // Written while there is still room, so its text can show later whether a failed print touched
    // the file.
    const QString older = disk.path() + QStringLiteral("/older.pdf");
    TestEnv::writeFile(older, "an older print");
    // The dialog callback reads this by reference, so one callback serves every path tried below.
    QString target;
    ChartWindow::setPrintDialog([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        return true;
    });
    ChartContext context;
    context.history = &store;
    context.rules = rules;
    context.column = QStringLiteral("ZnumJ");
    int printing = 0;
    for (const QString& name : ChartCatalog::names()) {
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<QDialog> made(ChartCatalog::make(name, context, nullptr));
        auto* w = qobject_cast<ChartWindow*>(made.get());
        // The cast gives null for a dialog that is not a ChartWindow; such dialogs are passed over
        // and still deleted by the unique_ptr.
        if (!w || name == QStringLiteral("frm3Dtec")) // no print popup there
            continue;
        ++printing;
        w->show();
        disk.fillLeaving(2048);
        // Listed after the disk is filled, so that files made by the filling are part of the
        // comparison.
        const QStringList filesBefore = QDir(disk.path()).entryList(QDir::Files);
        // Two failures per window: a path where no file exists yet, and one where an older file
        // must survive.
        for (const QString& path : {disk.path() + QStringLiteral("/") + name + QStringLiteral(".pdf"), older}) {
            prompter.clear();
            target = path;
            w->printWindowImage();
            ASSERT_EQ(prompter.messages().size(), 1);
            const QString told = prompter.messages()[0];
            EXPECT_TRUE(told.startsWith(QStringLiteral("抱歉！发生错误，图形不能打印！"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("磁盘已满"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QFileInfo(path).fileName())) << told.toStdString();
            // Equal lists mean that the failed print neither left a partial file nor removed one.
            EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), filesBefore);
        }
        EXPECT_EQ(TestEnv::readFile(older), QByteArray("an older print"));
        // The older file has to survive this, since the check of the next window reads it again.
        disk.empty();
        prompter.clear();
        target = disk.path() + QStringLiteral("/") + name + QStringLiteral(".pdf");
        w->printWindowImage();
        EXPECT_TRUE(prompter.messages().isEmpty());
        // A PDF ends with this mark, so a file cut short would lack it; trimming drops a line
        // break after it.
        EXPECT_TRUE(TestEnv::readFile(target).trimmed().endsWith("%%EOF"));
        QFile::remove(target);
    }
    EXPECT_GE(printing, 10);
    // The callback refers to the local target, and the fixture's TearDown() resets only the popup
    // and modal runners.
    ChartWindow::setPrintDialog(nullptr);
}

// Each axis is handled by itself. In the first case both sides double, 1584 / 792 and 1092 / 546,
// and the window moves to the corner of the work area. In the second the widths are equal, so x
// stays 4 although the work area starts at 10, while the height grows from 546 to 700 and the top
// moves to 30. The third is the reverse: y stays 42 and the width grows to 1000.
TEST(Frmpic, FitToWorkArea)
{
    struct Case {
        QRect window, work, fitted;
        double sx, sy;
    } cases[] = {
        {{4, 42, 792, 546}, {0, 0, 1584, 1092}, {0, 0, 1584, 1092}, 2.0, 2.0},
        {{4, 42, 792, 546}, {10, 30, 792, 700}, {4, 30, 792, 700}, 1.0, 700.0 / 546},
        {{4, 42, 792, 546}, {0, 0, 1000, 546}, {0, 42, 1000, 546}, 1000.0 / 792, 1.0},
    };
    for (const Case& c : cases) {
        const Frmpic::Fit fit = Frmpic::fitToWorkArea(c.window, c.work);
        EXPECT_EQ(fit.geometry, c.fitted);
        EXPECT_DOUBLE_EQ(fit.scaleX, c.sx);
        EXPECT_DOUBLE_EQ(fit.scaleY, c.sy);
    }
}

// Runs the analysis window on a game with a chosen number of positions and turns grid cells into
// mouse events on its view.
class FrmpicTest : public ChartWindowsTest {
protected:
    void open(int positions, int draws)
    {
        // The positions come first, because setting them reloads the store, and the window is
        // built from the rules and draws as they then stand. The grid is built before the window
        // is shown.
        setPositions(positions);
        setDraws(someDraws(draws));
        window = new Frmpic(store, rules, picks);
        window->fitAndBuildGrid();
        window->show();
    }
    // A click on a grid cell, by grid row and column.
    void click(int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        QTableView* v = window->view();
        // Grid rows and columns count from 1, model indexes from 0.
        const QModelIndex index = v->model()->index(row - 1, column - 1);
        // Scrolled into view first; otherwise the cell's rectangle could lie outside the viewport
        // and the click would miss it.
        v->scrollTo(index);
        const QPoint at = v->visualRect(index).center();
        QTest::mousePress(v->viewport(), button, {}, at);
        QTest::mouseRelease(v->viewport(), button, {}, at);
    }
    void doubleClick(int row, int column)
    {
        QTableView* v = window->view();
        const QModelIndex index = v->model()->index(row - 1, column - 1);
        v->scrollTo(index);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(index).center());
    }
    void TearDown() override
    {
        // The window works on the store, the rules and the picks, so it goes before the base class
        // replaces the store. If it has already been deleted, the QPointer is null and the delete
        // does nothing.
        delete window.data();
        ChartWindowsTest::TearDown();
    }
    PickModel picks;
    QPointer<Frmpic> window;
};

TEST_F(FrmpicTest, OpensScrolledToItsEndWithTheCountsOfAllDraws)
{
    open(3, 120);
    AnalysisGrid* g = window->grid();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("历史分析"));
    EXPECT_EQ(window->view()->toolTip(), QStringLiteral("可以用鼠标选号"));
    // The 120 draws plus four further rows, the counts, omission and pick rows among them.
    EXPECT_EQ(g->gridRowCount(), 124);
    int total = 0;
    for (int d = 0; d <= 9; ++d)
        total += g->count(2, d);
    // Each draw has exactly one digit at position 2, so the ten counts must add up to the number
    // of draws.
    EXPECT_EQ(total, 120);
    // The summary rows are in view.
    const QRect pickRow = window->view()->visualRect(g->index(g->pickRow() - 1, 0));
    EXPECT_TRUE(window->view()->viewport()->rect().intersects(pickRow));
    // Omissions are asked for by digit and then position, whereas count() takes the position
    // first.
    for (int d = 0; d <= 9; ++d)
        EXPECT_EQ(g->omission(d, 1), store.omission(d, 1));
}

// A release of any button over a digit column toggles the pick; the summary rows
// and the separators pick nothing; a double click toggles twice.
TEST_F(FrmpicTest, ClicksPickThroughThePickModel)
{
    open(3, 10);
    AnalysisGrid* g = window->grid();
    click(5, AnalysisGrid::digitColumn(2, 4));
    EXPECT_TRUE(picks.pickFlag(2, 4));
    // The same digit clicked in another row and with the other button: the pick belongs to the
    // column, so this takes it back.
    click(g->pickRow(), AnalysisGrid::digitColumn(2, 4), Qt::RightButton);
    EXPECT_FALSE(picks.pickFlag(2, 4));
    click(g->pickRow(), AnalysisGrid::digitColumn(3, 9));
    EXPECT_EQ(g->gridText(g->pickRow(), AnalysisGrid::digitColumn(3, 9)), QStringLiteral("√"));
    click(g->omissionRow(), AnalysisGrid::digitColumn(1, 1));
    click(g->countsRow(), AnalysisGrid::digitColumn(1, 1));
    click(3, 11);
    // Position 2 was picked and unpicked, and the clicks on the counts, the omissions and the
    // separator added nothing, so only digit 9 of position 3 is left.
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(picks.pickCount(p), p == 3 ? 1 : 0) << p;
    doubleClick(2, AnalysisGrid::digitColumn(1, 5));
    EXPECT_FALSE(picks.pickFlag(1, 5));
    EXPECT_TRUE(prompter.calls().empty());
}

TEST_F(FrmpicTest, DoubleClicksRecountAndRefill)
{
    open(3, 10);
    AnalysisGrid* g = window->grid();
    // Answers are queued before the double click, because the question is asked and answered while
    // the click is handled. Answering 1 counts the newest draw alone, so each position has a
    // single 1, at the digit of draw 10.
    prompter.queueInput(QStringLiteral("1"));
    doubleClick(g->countsRow(), AnalysisGrid::digitColumn(1, 0));
    for (int p = 1; p <= 3; ++p)
        for (int d = 0; d <= 9; ++d)
            EXPECT_EQ(g->count(p, d), store.digit(10, p) == d ? 1 : 0);

    // The omission question offers the latest period and shows the omission
    // row as it stood after the period answered; only the latest row becomes the
    // held counts.
    QSqlQuery q(db());
    // The two marks are written straight to the table, 77 in the newest row and 55 in the row of
    // draw 4, so the grid can show them only by reading those rows. The column is the one for
    // position 2, digit 5.
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Ylqs SET ylqs25 = 77 WHERE rowid = (SELECT MAX(rowid) FROM Ylqs)")));
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Ylqs SET ylqs25 = 55 WHERE qihao = %1").arg(store.period(4))));
    const auto omissionText = [&] { return g->gridText(g->omissionRow(), AnalysisGrid::digitColumn(2, 5)); };
    prompter.queueInput(QString::number(store.period(4)));
    // Double-clicking the cell of position 1, digit 0 refills the whole row, so the change shows
    // at position 2, digit 5.
    doubleClick(g->omissionRow(), AnalysisGrid::digitColumn(1, 0));
    EXPECT_EQ(prompter.callsOf(QStringLiteral("input")).back().extra, QString::number(store.period(10)));
    EXPECT_EQ(omissionText(), QStringLiteral("55"));
    // An older row is only displayed; the store keeps its own omissions until the newest period is
    // answered.
    EXPECT_NE(store.omission(5, 2), 55);
    prompter.queueInput(QString::number(store.period(10)));
    doubleClick(g->omissionRow(), AnalysisGrid::digitColumn(1, 0));
    EXPECT_EQ(omissionText(), QStringLiteral("77"));
    EXPECT_EQ(store.omission(5, 2), 77);
    // The question names the stored periods; one outside them is refused, and
    // one among them the history does not hold is told; the row stays.
    const QString range = QStringLiteral("%1~%2").arg(store.period(1)).arg(store.period(10));
    EXPECT_TRUE(prompter.callsOf(QStringLiteral("input")).back().text.contains(range));
    prompter.queueInput(QStringLiteral("1999001"));
    // Answers the refusal message with Cancel, so the question is not asked a second time.
    prompter.queueAnswer(Prompter::Answer::Cancel);
    doubleClick(g->omissionRow(), AnalysisGrid::digitColumn(1, 0));
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("请输入%1之间的数字").arg(range)});
    // Period 5 is still between the first and last stored periods, so it passes the range check
    // and fails only when its row is looked up.
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Ylqs WHERE qihao = %1").arg(store.period(5))));
    prompter.queueInput(QString::number(store.period(5)));
    doubleClick(g->omissionRow(), AnalysisGrid::digitColumn(1, 0));
    EXPECT_EQ(prompter.messages().back(), QStringLiteral("历史号码中没有第%1期").arg(store.period(5)));
    EXPECT_EQ(omissionText(), QStringLiteral("77"));
    // The recount, periods 4 and 10, the refused number and the deleted period: one question each.
    EXPECT_EQ(prompter.callsOf(QStringLiteral("input")).size(), 5u);

    // A double click elsewhere asks nothing.
    doubleClick(g->pickRow(), AnalysisGrid::digitColumn(1, 0));
    EXPECT_EQ(prompter.callsOf(QStringLiteral("input")).size(), 5u);
}

TEST_F(FrmpicTest, MenusOpenTheirWindowsRunThePickersAndCloseTellsTheMainWindow)
{
    open(3, 30);
    QStringList headings;
    for (QAction* a : window->menuBar()->actions())
        headings << a->text();
    EXPECT_EQ(headings, (QStringList{"历史走势分析(&T)", "列表饼图分析(&L)", "各位脉冲分析(&P)", "除数余数分析(&F)",
                                     "参数分布统计分析(&T)", "选号管理(&M)", "表格走势分析(&T)"}));
    for (const AnalysisMenus::Item* item : AnalysisMenus::actions()) {
        QAction* a = window->action(item->name);
        ASSERT_NE(a, nullptr) << item->name.toStdString();
        EXPECT_EQ(a->text(), item->caption);
        // The digit charts and the pickers of positions 4 to 7 are off in this
        // three-position game.
        const bool beyondGame = QStringList{"fig4", "fig5", "fig6", "fig7"}.contains(item->column);
        // A window item needs both a window known to the catalog and a column within the game,
        // while a picker depends only on its position number.
        if (item->kind == AnalysisMenus::Item::Kind::OpenWindow)
            EXPECT_EQ(a->isEnabled(), ChartCatalog::has(item->window) && !beyondGame) << item->name.toStdString();
        else if (item->kind == AnalysisMenus::Item::Kind::Picker)
            EXPECT_EQ(a->isEnabled(), item->index <= 3) << item->name.toStdString();
        else
            EXPECT_TRUE(a->isEnabled());
    }
    EXPECT_TRUE(window->action(QStringLiteral("mnuTjwei(3)"))->isEnabled());
    EXPECT_FALSE(window->action(QStringLiteral("mnuTjwei(4)"))->isEnabled());
    // The menu items exist in every game, the seventh position's included.
    EXPECT_EQ(window->action(QStringLiteral("mnuTjwei(7)"))->text(), QStringLiteral("第七位统计(&S)"));
    EXPECT_EQ(window->action(QStringLiteral("Gao7"))->text(), QStringLiteral(" 7位高频号码选择(&S)"));

    // The rows are copied while the dialog is open, to be compared after it is gone; a window
    // other than frm3Dtj is recorded with no rows.
    std::vector<std::pair<QString, std::vector<std::pair<int, int>>>> shown;
    ChartCatalog::setModalRunner([&](QDialog* d) {
        d->show();
        if (auto* dist = qobject_cast<frm3Dtj*>(d))
            shown.emplace_back(d->objectName(), dist->rows());
        else
            shown.emplace_back(d->objectName(), std::vector<std::pair<int, int>>{});
    });
    window->action(QStringLiteral("mnuJh"))->trigger();
    window->action(QStringLiteral("mnuDhT"))->trigger();
    window->action(QStringLiteral("mnuTjchuwu(4)"))->trigger();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].first, QStringLiteral("frm3Dtec"));
    EXPECT_EQ(shown[1].second, Chart::distribution(column("ZnumD")));
    EXPECT_EQ(shown[2].second, Chart::distribution(column("Div54")));

    QStringList pickers;
    // Stands in for the real pickers and records the name of the menu item that was triggered.
    window->setPickerRunner([&](const QString& name) {
        pickers << name;
        picks.clisksel(1, 3);
    });
    window->action(QStringLiteral("Gao3"))->trigger();
    window->action(QStringLiteral("Dige"))->trigger();
    EXPECT_EQ(pickers, (QStringList{QStringLiteral("Gao3"), QStringLiteral("Dige")}));
    window->action(QStringLiteral("mnuJodx(6)"))->trigger();
    EXPECT_EQ(window->tableTrendIndex(), 6);

    // Counted in a local variable, so the check after close() does not need the window, which may
    // be gone by then.
    int closed = 0;
    QObject::connect(window, &Frmpic::closed, [&] { ++closed; });
    window->close();
    EXPECT_EQ(closed, 1);
}
