#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "charts/ChartRenderer.h"
#include "charts/ChartWindow.h"
#include "charts/PictureBox.h"
#include "platform/Prompter.h"

namespace {

// A window of the frame with two boxes, the second of which keeps the right
// button to itself, and a label between them.
class SampleChart : public ChartWindow {
public:
    SampleChart()
        : ChartWindow(QStringLiteral("Sample"), QStringLiteral("样例走势（鼠标右键可以选择打印）"), 9000, 6000)
    {
        passing = addPicture(QStringLiteral("Picture1"), twips(600, 0, 6000, 2400), 100, 10);
        keeping = addPicture(QStringLiteral("Picture2"), twips(600, 3000, 6000, 2400), 100, 10);
        keeping->setPassesRightButton(false);
        name = addNameLabel(QStringLiteral("Label1"), QStringLiteral("奇数个数"), twips(0, 0, 300, 2400));
    }
    int draws = 0;
    PictureBox* passing;
    PictureBox* keeping;
    QLabel* name;

protected:
    void drawChart() override
    {
        ++draws;
        Chart::Drawing& d = passing->drawing();
        d.clear();
        d.setLineWidth(1);
        d.line(0, 10, 100, 0, Chart::kBlue);
        passing->refresh();
    }
};

class ChartWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Prompter::install(&prompter);
        ChartWindow::setPopupRunner([this](QMenu* menu, const QPoint&) {
            ++popups;
            if (choosePrint)
                menu->findChild<QAction*>(QStringLiteral("mnuPrint"))->trigger();
        });
    }
    void TearDown() override
    {
        ChartWindow::setPopupRunner(nullptr);
        ChartWindow::setPrintDialog(nullptr);
        Prompter::install(nullptr);
    }
    static bool isPdf(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray all = f.readAll();
        return all.startsWith("%PDF") && all.contains("/Type /Page");
    }

    ScriptedPrompter prompter;
    int popups = 0;
    bool choosePrint = false;
};

} // namespace

TEST_F(ChartWindowTest, CaptionSizeAndAHiddenPrintMenu)
{
    SampleChart w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("样例走势（鼠标右键可以选择打印）"));
    EXPECT_EQ(w.size(), QSize(600, 400));
    EXPECT_EQ(w.passing->geometry(), QRect(40, 0, 400, 160));
    EXPECT_TRUE(w.findChildren<QMenuBar*>().isEmpty());
    ASSERT_EQ(w.printMenu()->objectName(), QStringLiteral("mnuPt"));
    ASSERT_EQ(w.printMenu()->actions().size(), 1);
    EXPECT_EQ(w.printMenu()->actions()[0]->objectName(), QStringLiteral("mnuPrint"));
    EXPECT_EQ(w.printMenu()->actions()[0]->text(), QStringLiteral("打印图形窗体(&P)"));
    EXPECT_EQ(w.name->text(), QStringLiteral("奇\n数\n个\n数"));
}

TEST_F(ChartWindowTest, DrawsWheneverShown)
{
    SampleChart w;
    EXPECT_EQ(w.draws, 0);
    w.show();
    EXPECT_EQ(w.draws, 1);
    w.hide();
    w.show();
    EXPECT_EQ(w.draws, 2);
    EXPECT_EQ(w.passing->image().pixel(w.passing->image().width() / 2, w.passing->image().height() / 2),
              Chart::kBlue);
}

// Only the right button opens the menu, and only over the background and over
// boxes that pass it on; labels take no clicks.
TEST_F(ChartWindowTest, RightButtonReleaseOpensThePrintMenu)
{
    SampleChart w;
    w.show();
    struct Case {
        QWidget* target;
        Qt::MouseButton button;
        int popups;
    } cases[] = {
        {&w, Qt::RightButton, 1},         {w.passing, Qt::RightButton, 1}, {w.keeping, Qt::RightButton, 0},
        {w.name, Qt::RightButton, 0},     {&w, Qt::LeftButton, 0},         {w.passing, Qt::LeftButton, 0},
        {w.passing, Qt::MiddleButton, 0},
    };
    for (const Case& c : cases) {
        popups = 0;
        QTest::mouseRelease(c.target, c.button, {}, QPoint(5, 5));
        EXPECT_EQ(popups, c.popups) << c.target->objectName().toStdString() << " button " << int(c.button);
    }
}

TEST_F(ChartWindowTest, PrintsTheWindowToAPdfFile)
{
    QTemporaryDir dir;
    SampleChart w;
    w.show();
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(w.printToPdf(path));
    EXPECT_TRUE(isPdf(path));

    // The image sent holds the drawing of the box.
    const QImage image = w.windowImage();
    const QImage& box = w.passing->image();
    const QPoint mid = w.passing->mapTo(&w, w.passing->contentsRect().topLeft()) + QPoint(box.width() / 2, box.height() / 2);
    EXPECT_EQ(image.pixel(mid * image.devicePixelRatio()), Chart::kBlue);
}

// A printed chart is drawn at the printer's resolution from its drawing: on the
// page rasterised at 300 dpi a line one screen pixel wide stays one or two dots
// thin, and a line three pixels wide is three pixels at the page's scale.
TEST_F(ChartWindowTest, PrintedChartIsDrawnAtThePrintersResolution)
{
    QTemporaryDir dir;
    SampleChart w;
    w.show();
    Chart::Drawing d(100, 10);
    d.setLineWidth(1);
    d.line(10, 3, 90, 3, Chart::kRed);
    d.setLineWidth(3);
    d.line(10, 7, 90, 7, Chart::kGreen);
    w.keeping->setDrawing(d);
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(w.printToPdf(pdf));
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(30000));
    ASSERT_EQ(raster.exitCode(), 0) << raster.readAllStandardError().toStdString();
    const QImage page = QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());

    // The rows and columns where a line's colour (give or take antialiasing) shows.
    const auto extent = [&](QRgb colour) {
        QRect found;
        for (int y = 0; y < page.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = QColor::fromRgb(row[x]);
                const QColor want = QColor::fromRgb(colour);
                if (std::abs(c.red() - want.red()) < 60 && std::abs(c.green() - want.green()) < 60
                    && std::abs(c.blue() - want.blue()) < 60)
                    found |= QRect(x, y, 1, 1);
            }
        }
        return found;
    };
    const QRect thin = extent(Chart::kRed);
    const QRect thick = extent(Chart::kGreen);
    ASSERT_FALSE(thin.isEmpty());
    ASSERT_FALSE(thick.isEmpty());
    // The lines run 80 of the box's 100 units: the page's dots per screen pixel.
    const double scale = thin.width() / (0.8 * w.keeping->contentsRect().width());
    EXPECT_GT(scale, 3.0);
    EXPECT_LE(thin.height(), 2);
    EXPECT_NEAR(thick.height(), 3 * scale, 2.0);
}

// The menu item goes through the print dialog; a printer that fails gives the
// message once, with the application's title, and leaves the window as it was.
TEST_F(ChartWindowTest, PrintMenuItemPrintsThroughTheDialogAndReportsAFailureOnce)
{
    QTemporaryDir dir;
    SampleChart w;
    w.show();
    choosePrint = true;
    QString target = dir.filePath(QStringLiteral("chosen.pdf"));
    int dialogs = 0;
    ChartWindow::setPrintDialog([&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        return true;
    });
    QTest::mouseRelease(w.passing, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(isPdf(target));
    EXPECT_TRUE(prompter.messages().isEmpty());

    target = dir.filePath(QStringLiteral("no/such/folder/chart.pdf"));
    const QImage before = w.passing->image();
    QTest::mouseRelease(&w, Qt::RightButton, {}, QPoint(5, 5));
    // A file that cannot be made is named, under the window's own words.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith(QStringLiteral("抱歉！发生错误，图形不能打印！\n无法打印到文件")))
        << prompter.messages()[0].toStdString();
    EXPECT_TRUE(prompter.messages()[0].contains(QStringLiteral("chart.pdf")));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(prompter.calls().back().title, ChartWindow::appTitle());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.passing->image(), before);

    // A cancelled dialog prints nothing and says nothing.
    prompter.clear();
    ChartWindow::setPrintDialog([&](QPrinter&, QWidget*) { return false; });
    w.printWindowImage();
    EXPECT_TRUE(prompter.calls().empty());
}

// A box paints only what was added to its drawing since the last refresh; the
// image must still be the one a full painting gives, also after the drawing was
// cleared or replaced through the reference.
TEST_F(ChartWindowTest, RefreshAfterGrowingClearingOrReplacingShowsTheWholeDrawing)
{
    SampleChart w;
    w.show();
    PictureBox* box = w.passing;
    const auto full = [&] {
        QImage img(box->image().size(), QImage::Format_RGB32);
        img.fill(box->palette().color(QPalette::Window));
        QPainter painter(&img);
        painter.setFont(box->font());
        Chart::render(box->drawing(), painter, QRectF(QPointF(0, 0), QSizeF(img.size())), 0, 0,
                      box->palette().color(QPalette::Window));
        return img;
    };
    Chart::Drawing& d = box->drawing();
    d.clear();
    d.setLineWidth(4);
    d.line(0, 0, 50, 10, Chart::kBlue);
    box->refresh();
    d.line(50, 10, 100, 0, Chart::kGreen);
    d.label(10, 1, QStringLiteral("12"), Chart::kDarkBlue);
    box->refresh();
    EXPECT_EQ(box->image(), full());
    d.line(0, 5, 100, 5, Chart::kRed); // after a label: painted again from the start
    box->refresh();
    EXPECT_EQ(box->image(), full());

    Chart::Drawing other(100, 10);
    other.dot(20, 5, Chart::kRed);
    box->drawing() = other;
    box->refresh();
    EXPECT_EQ(box->image(), full());
    d.clear();
    d.line(0, 10, 100, 10, Chart::kBlue);
    box->refresh();
    EXPECT_EQ(box->image(), full());
}
