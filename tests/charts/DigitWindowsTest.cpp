/*
 * Opens the chart and statistics windows on small histories and compares what they show with the
 * tables computed from the same store. Draws go into the store first, then a window is built,
 * shown and read back through its series, its grid or a grabbed image. Menu choices and entries
 * are queued on the prompter before the action that asks for them, and the prompter's record of
 * calls is read afterwards. Windows come from their constructors or from ChartCatalog, whose modal
 * runner can be replaced so that a test gets hold of the dialog it opens.
 */
#include <QChart>
#include <QFileInfo>
#include <QChartView>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTest>

#include "ChartFixture.h"
#include "TestEnv.h"
#include "charts/AnalysisMenus.h"
#include "charts/ChartCatalog.h"
#include "charts/DigitTables.h"
#include "charts/FrmCir.h"
#include "charts/FrmGs.h"
#include "charts/FrmJcsarr.h"
#include "charts/FrmXg.h"
#include "charts/StatGrid.h"
#include "charts/frm3D.h"
#include "charts/ParamList.h"
#include "charts/frmGl.h"
#include "platform/Workbook.h"

namespace {

// Copies the whole grid, captions in row 0 and column 0 included, so that one comparison with a
// computed TextGrid covers size, captions and values together.
Chart::TextGrid gridTexts(const StatGrid* g)
{
    Chart::TextGrid out;
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < g->columnCount(); ++c)
            row << g->text(r, c);
        out.push_back(row);
    }
    return out;
}

// The colour on screen in the middle of a grid cell's top left corner area,
// clear of its text.
QColor cellColour(StatGrid* g, int row, int column)
{
    // visualRect gives viewport coordinates, so the viewport is grabbed and not the whole grid,
    // whose frame would shift the pixels. The cell has to be scrolled into view, and the lookup
    // takes one image pixel per widget pixel.
    const QImage img = g->viewport()->grab().toImage();
    const QRect cell = g->visualRect(g->model()->index(row, column));
    return img.pixelColor(cell.topLeft() + QPoint(2, 2));
}

// Whether a colour appears within a few pixels of a point.
bool colourNear(const QImage& img, QPointF at, const QColor& colour)
{
    // Searches a 5 by 5 square for an exact match, which allows for a line landing a pixel or two
    // away after rounding. A blended edge pixel does not count as a match.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = at.toPoint() + QPoint(dx, dy);
            // The bounds are tested first because a point near the border of the image can have
            // neighbours outside it.
            if (img.rect().contains(p) && img.pixelColor(p) == colour)
                return true;
        }
    return false;
}

// Builds draws with consecutive periods from 25001. Index 0 of a draw is its period and 1 to 7 are
// its positions, so drawsWith(2, 9, 0) gives 25001 and 25002, both reading 9 0 0 0 0 0 0.
std::vector<DrawDigits> drawsWith(int count, int firstDigit, int otherDigit)
{
    std::vector<DrawDigits> out;
    for (int i = 0; i < count; ++i) {
        DrawDigits d{};
        d[0] = 25001 + i;
        d[1] = firstDigit;
        for (size_t p = 2; p <= 7; ++p)
            d[p] = otherDigit;
        out.push_back(d);
    }
    return out;
}

class DigitWindowsTest : public ChartFixture {
protected:
    void TearDown() override
    {
        // A runner set by a test refers to that test's local variables, so it must not outlive the
        // test. TearDown also runs when an ASSERT has ended the test early.
        ChartCatalog::setModalRunner(nullptr);
        ChartFixture::TearDown();
    }
};

} // namespace

TEST_F(DigitWindowsTest, LineChartDrawsALinePerPositionThroughEveryDraw)
{
    setDraws(someDraws(40));
    frm3D w(store);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("历史号码走势3D跟踪显示"));
    const auto lines = Chart::digitLines(store);
    const auto series = w.MSChart1()->chart()->series();
    ASSERT_EQ(series.size(), 7);
    for (int p = 1; p <= 7; ++p) {
        auto* line = qobject_cast<QLineSeries*>(series[p - 1]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->name(), QStringLiteral("第%1位").arg(p));
        ASSERT_EQ(line->count(), 40);
        // Points are plotted from draw 1 while the series and the table count from 0: draw 1 is
        // at(0), with x = 1 and y = lines[p - 1][0].
        for (int r = 1; r <= 40; ++r)
            EXPECT_EQ(line->at(r - 1), QPointF(r, lines[size_t(p - 1)][size_t(r - 1)])) << p << "," << r;
    }
    EXPECT_TRUE(w.MSChart1()->chart()->legend()->isVisible());
    // Seven lines that can be told apart.
    QSet<QRgb> colours;
    // Compared by colour value in a set, so two lines sharing a colour would leave fewer than
    // seven entries.
    for (QAbstractSeries* s : series)
        colours.insert(qobject_cast<QLineSeries*>(s)->color().rgb());
    EXPECT_EQ(colours.size(), 7);

    // Opened again after a draw was appended, it has one more point a line.
    ASSERT_EQ(store.appendDraws({drawsWith(1, 9, 9)[0]}), HistoryStore::AppendResult::Appended);
    frm3D again(store);
    again.show();
    // Index 40 is the 41st point. Its x is the draw's place in the history, not its period.
    EXPECT_EQ(qobject_cast<QLineSeries*>(again.MSChart1()->chart()->series()[0])->at(40), QPointF(41, 9));
}

TEST_F(DigitWindowsTest, LineChartRender)
{
    // Position 1 always 9, the others always 0: line 1 alone at the top, the last
    // line drawn over the others at the bottom, nothing in between.
    setDraws(drawsWith(20, 9, 0));
    frm3D w(store);
    w.show();
    QChart* chart = w.MSChart1()->chart();
    const QImage img = w.MSChart1()->grab().toImage();
    const auto series = chart->series();
    const QColor first = qobject_cast<QLineSeries*>(series[0])->color();
    const QColor last = qobject_cast<QLineSeries*>(series[6])->color();
    const QPointF top = chart->mapToPosition(QPointF(10, 9), series[0]);
    const QPointF bottom = chart->mapToPosition(QPointF(10, 0), series[6]);
    const QPointF middle = chart->mapToPosition(QPointF(10.5, 4.5), series[0]);
    EXPECT_TRUE(colourNear(img, top, first));
    EXPECT_TRUE(colourNear(img, bottom, last));
    EXPECT_FALSE(colourNear(img, middle, first));
    EXPECT_FALSE(colourNear(img, middle, last));
}

TEST_F(DigitWindowsTest, PiesCountTheDigitsOfEachPosition)
{
    setDraws(someDraws(50));
    FrmCir w(store);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("历史号码概率饼形图"));
    const Chart::DigitCounts counts = Chart::digitCounts(store);
    for (int p = 1; p <= 7; ++p) {
        QChart* chart = w.pie(p)->chart();
        EXPECT_EQ(chart->title(), QStringLiteral("第%1位").arg(p));
        ASSERT_EQ(chart->series().size(), 1);
        auto* pie = qobject_cast<QPieSeries*>(chart->series()[0]);
        ASSERT_NE(pie, nullptr);
        // All ten slices must be there even for a digit that was not drawn, since the loop below
        // uses the slice index as the digit.
        ASSERT_EQ(pie->count(), 10);
        for (int d = 0; d <= 9; ++d) {
            EXPECT_EQ(pie->slices()[d]->value(), counts[size_t(p - 1)][size_t(d)]);
            EXPECT_EQ(pie->slices()[d]->color(), FrmCir::sliceColour(d));
        }
    }

    // Every draw 3 at position 1: pie 1 is one slice of digit 3's colour; pie 2
    // one of digit 6's.
    setDraws(drawsWith(5, 3, 6));
    FrmCir one(store);
    one.show();
    for (int p : {1, 2}) {
        QChart* chart = one.pie(p)->chart();
        const QImage img = one.pie(p)->grab().toImage();
        const QPointF centre = chart->plotArea().center();
        // The distance is a fifth of the shorter side, so a plot area of 300 by 200 is sampled 40
        // pixels from its centre, well inside the pie. Samples go right, left and down. A Qt pie
        // by default starts and ends at the top, where slice borders meet.
        const double quarter = std::min(chart->plotArea().width(), chart->plotArea().height()) / 5;
        for (QPointF off : {QPointF(quarter, 0), QPointF(-quarter, 0), QPointF(0, quarter)})
            EXPECT_EQ(img.pixelColor((centre + off).toPoint()), FrmCir::sliceColour(p == 1 ? 3 : 6)) << p;
    }
}

TEST_F(DigitWindowsTest, CoOccurrenceWindowSwitchesBetweenAllDrawsAndADigit)
{
    setDraws(someDraws(30));
    FrmXg w(store);
    w.show();
    StatGrid* g = w.MSFlexGrid1();
    EXPECT_EQ(gridTexts(g), Chart::pairGrid(Chart::pairCounts(store)));
    // Row 5, column 2 is the pair of digits 4 and 1, because captions take up row 0 and column 0.
    // It lies in the filled lower triangle.
    EXPECT_EQ(cellColour(g, 5, 2), QColor(192, 255, 192));
    EXPECT_EQ(g->item(5, 2)->foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(g->item(0, 2)->foreground().color(), QColor(0, 0, 192));
    EXPECT_EQ(g->columnWidth(3), 60);

    // "3项相关": wrong entries ask again; 3.5 is read as 4.
    prompter.queueMenuChoice(1);
    for (const char* entry : {"12", "-1", "abc", "9.5", "3.5"})
        prompter.queueInput(QString::fromLatin1(entry));
    // The press opens the menu and runs through the queued entries before it returns, so
    // everything must be queued by now.
    QTest::mousePress(g->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    // One message for each of the first four entries, in order: 12 and -1 are out of range, abc is
    // no number, and 9.5 is refused as out of range. The fifth entry, 3.5, ends the asking without
    // a message.
    EXPECT_EQ(prompter.messages(), (QStringList{"请输入0~9之间的数字", "请输入0~9之间的数字", "请输入数字",
                                                "请输入0~9之间的数字"}));
    // The prompter records the menu's items as one string, joined by the character 0x1f.
    EXPECT_EQ(prompter.callsOf(QStringLiteral("menu"))[0].extra.split(QChar(0x1f)), (QStringList{"2项相关", "3项相关"}));
    const auto inputs = prompter.callsOf(QStringLiteral("input"));
    ASSERT_EQ(inputs.size(), 5u);
    EXPECT_EQ(inputs[0].text, QStringLiteral("请输入其中的1个相关数,然后与剩余2个组成相关列表，大小必须在0~9之间。"));
    EXPECT_EQ(inputs[0].title, QStringLiteral("相关数输入"));
    // The expected table counts only draws holding a 4, which is how the entry 3.5 shows that it
    // was rounded up and not cut to 3.
    const auto withFour = Chart::pairGrid(Chart::pairCounts(store, 4));
    EXPECT_EQ(gridTexts(g), withFour);

    // An empty entry, and a cancelled one, keep the table.
    for (std::optional<QString> entry : {std::optional<QString>(QString()), std::optional<QString>()}) {
        prompter.queueMenuChoice(1);
        prompter.queueInput(entry);
        w.showPairMenu();
        EXPECT_EQ(gridTexts(g), withFour);
    }
    // Dismissing the menu does nothing; "2项相关" counts all draws again.
    w.showPairMenu();
    // No choice was queued for this call, which the prompter answers like a menu closed without
    // choosing.
    EXPECT_EQ(gridTexts(g), withFour);
    prompter.queueMenuChoice(0);
    w.showPairMenu();
    EXPECT_EQ(gridTexts(g), Chart::pairGrid(Chart::pairCounts(store)));
}

TEST_F(DigitWindowsTest, FollowAndJumpOpenFromTheirMenuItems)
{
    setDraws(someDraws(30));
    std::map<int, Chart::TextGrid> shown;
    // Takes the place of the blocking modal call: it shows the dialog, checks it and returns. An
    // ASSERT in here leaves only the lambda, so the size check after the loop is what notices a
    // window that was not recorded.
    ChartCatalog::setModalRunner([&](QDialog* d) {
        d->show();
        auto* w = qobject_cast<FrmGs*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("历史变换统计"));
        EXPECT_EQ(cellColour(w->MSFlexGrid1(), 3, 3), QColor(192, 255, 192));
        // The key comes from the caption on screen and not from the lag asked for. If both menu
        // items opened the same statistics, they would share a key and the map would end with one
        // entry instead of two.
        shown[w->MSFlexGrid1()->text(12, 0) == QStringLiteral("上1期跟随") ? 0 : 1] = gridTexts(w->MSFlexGrid1());
    });
    for (const AnalysisMenus::Item* item : AnalysisMenus::actions()) {
        if (item->window != QStringLiteral("FrmGs"))
            continue;
        ChartContext context;
        context.history = &store;
        // The lag is taken from the menu item itself, so a wrong lag in the menu table fails the
        // test too.
        context.followLag = item->lag;
        EXPECT_TRUE(ChartCatalog::open(item->window, context, nullptr));
    }
    ASSERT_EQ(shown.size(), 2u);
    for (int lag : {0, 1})
        EXPECT_EQ(shown[lag], Chart::followGrid(store, Chart::followCounts(store, lag), lag)) << lag;
}

TEST_F(DigitWindowsTest, SampleStatisticsLoadTheHistoryAndFillTheGrid)
{
    rules.specialExists = true;
    rules.specialMax = 4;
    setPositions(7);
    setDraws(std::vector<DrawDigits>(4, draw(25001, {7, 7, 7, 7, 7, 7, 7})));
    // Marks the history as not loaded, so that the check after show() proves the window loads it
    // without help from the caller.
    store.setLoaded(false);
    ChartContext context;
    context.history = &store;
    // The context has rules of its own beside those of the fixture, and both are given the same
    // highest special digit.
    context.rules.specialMax = 4;
    std::unique_ptr<QDialog> d(ChartCatalog::make(QStringLiteral("frmGl"), context, nullptr));
    d->show();
    EXPECT_TRUE(store.isLoaded());
    auto* w = qobject_cast<frmGl*>(d.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("高级概率参数"));
    const Chart::TextGrid g = gridTexts(w->MSFlexGrid1());
    EXPECT_EQ(g[0], (QStringList{"", "第1位", "第2位", "第3位", "第4位", "第5位", "第6位", "第7位"}));
    EXPECT_EQ(g[1][0], QStringLiteral("理想均值"));
    EXPECT_EQ(g[9][0], QStringLiteral("理想三阶中心矩"));
    EXPECT_EQ(g[1][1], QStringLiteral("4.5"));
    // Position 7 is the special number, whose ideal mean is half its highest digit: 4 / 2 = 2. The
    // other positions keep 4.5.
    EXPECT_EQ(g[1][7], QStringLiteral("2"));
    EXPECT_EQ(g[7][1], QStringLiteral("8.33333333333333"));
    EXPECT_EQ(g[8][1], QStringLiteral("6.25"));
    EXPECT_EQ(g[9][1], QStringLiteral("15.625"));
    // Each draw is 7, so the third moment about the ideal mean is (7 - 2)^3 = 125 here, against
    // 2.5^3 = 15.625 at position 1.
    EXPECT_EQ(g[9][7], QStringLiteral("125"));
    EXPECT_EQ(cellColour(w->MSFlexGrid1(), 4, 4), QColor(128, 128, 255));
    EXPECT_EQ(w->MSFlexGrid1()->rowHeight(4), 33);
}

TEST_F(DigitWindowsTest, ParameterListSortsOnDoubleClickAndExportsOnTheRightButton)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    setPositions(5);
    setDraws(someDraws(120));
    ChartContext context;
    context.history = &store;
    context.rules.positionCount = 5;
    std::unique_ptr<QDialog> d(ChartCatalog::make(QStringLiteral("FrmJcsarr"), context, nullptr));
    auto* w = qobject_cast<FrmJcsarr*>(d.get());
    ASSERT_NE(w, nullptr);
    w->show();
    QTableView* v = w->MSFlexGrid1();
    ASSERT_EQ(v->model()->columnCount(), 43);
    ASSERT_EQ(v->model()->rowCount(), 120);
    EXPECT_EQ(v->model()->headerData(40, Qt::Horizontal).toString(), QStringLiteral("3位标准差"));
    // Model rows count from 0 and store periods from 1, so row 119 is draw 120, the newest.
    EXPECT_EQ(v->model()->index(119, 0).data().toString(), QString::number(store.period(120)));
    // The newest draws are in view.
    EXPECT_EQ(v->verticalScrollBar()->value(), v->verticalScrollBar()->maximum());

    // A double click on a cell of the odd-digit sum column, then on the header of
    // the period column.
    const QModelIndex cell = v->model()->index(119, 9);
    // The clicks below are aimed at the cell's rectangle in the viewport, so the cell must be
    // visible first.
    v->scrollTo(cell);
    // A Qt item view accepts a double click only on the cell that was pressed before it, hence the
    // single click first.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cell).center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cell).center());
    const auto sorted = ParamList::read(db(), 5, 9);
    // Comparing the period column shows that whole rows moved with the sort, and it also pins the
    // order of draws with equal sums.
    for (int r = 0; r < 120; ++r)
        EXPECT_EQ(v->model()->index(r, 0).data().toString(), ParamList::text(sorted->rows[size_t(r)][0])) << r;
    EXPECT_EQ(v->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("奇数和"));
    // The header's signal is emitted directly instead of clicking on it. Sorting by period brings
    // draw 1 back to the top, and the export below relies on that order.
    emit v->horizontalHeader()->sectionDoubleClicked(0);
    EXPECT_EQ(v->model()->index(0, 0).data().toString(), QString::number(store.period(1)));

    // The right button: the menu, then the workbook, opened for the person.
    prompter.queueMenuChoice(0);
    QTest::mousePress(v->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    const auto menus = prompter.callsOf(QStringLiteral("menu"));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].title, QStringLiteral("操作(&M)"));
    EXPECT_EQ(menus[0].extra, QStringLiteral("打印预览(&P)"));
    const QString path = FrmJcsarr::workbookPath();
    ASSERT_EQ(prompter.callsOf(QStringLiteral("url")).size(), 1u);
    EXPECT_EQ(prompter.callsOf(QStringLiteral("url"))[0].extra, path);
    std::optional<Workbook> book = Workbook::open(path);
    ASSERT_TRUE(book);
    const auto first = book->readColumn(0, 1);
    // One caption row and 120 draws make 121 rows. Workbook rows and columns count from 1 here, so
    // row 121 is draw 120 and column 43 is the list's last column, index 42.
    EXPECT_EQ(first->lastRow, 121);
    EXPECT_EQ(first->at(121).text, QString::number(store.period(120)));
    EXPECT_EQ(book->readColumn(0, 43)->at(1).text, QStringLiteral("5位标准差"));

    // A workbook that cannot be written is told, not opened, and the older one stays.
    TestEnv::DeniedFolder denied(QFileInfo(path).absolutePath());
    // The failure has to be real: if the folder could not be closed to writing, the export would
    // succeed and the checks below would mean nothing.
    ASSERT_EQ(denied.problem(), QString());
    // Forgets the menu and the opened workbook from the first export, so that the counts below
    // concern the failed one alone.
    prompter.clear();
    w->exportToWorkbook();
    // Access is given back before the checks, because the last one opens the older workbook in
    // this folder and expects its 121 rows.
    denied.release();
    ASSERT_EQ(prompter.callsOf(QStringLiteral("message")).size(), 1u);
    EXPECT_EQ(prompter.callsOf(QStringLiteral("message"))[0].title, QStringLiteral("列表显示错误"));
    const QString told = prompter.callsOf(QStringLiteral("message"))[0].text;
    EXPECT_TRUE(told.contains(path)) << told.toStdString();
    EXPECT_LE(told.count(QStringLiteral("无法写入")), 1) << "the cause is said once: " << told.toStdString();
    EXPECT_TRUE(prompter.callsOf(QStringLiteral("url")).empty());
    EXPECT_EQ(Workbook::open(path)->readColumn(0, 1)->lastRow, 121);
}
