/*
 * Provides the dialog that chart windows build on: placing pictures and labels, drawing on show,
 * and printing through a right-click menu. Releases of the mouse over the window or over a picture
 * meet in mouseReleasedOverWindow(), which pops up the menu, and its one action runs
 * printWindowImage(). From there printTo() hands paintPage() to PrinterOutput, and a failure comes
 * back as text, empty meaning success. The print dialog and the popup are reached through
 * replaceable functions shared by all chart windows.
 */
#include "ChartWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "PictureBox.h"
#include "platform/PrinterOutput.h"
#include "platform/Prompter.h"

namespace {

const QString kCannotPrint = QStringLiteral("抱歉！发生错误，图形不能打印！");

// The page range choice is switched off because the window prints as a single picture.
bool showPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

ChartWindow::PrintDialogFn& printDialogFn()
{
    static ChartWindow::PrintDialogFn fn = showPrintDialog;
    return fn;
}

ChartWindow::PopupFn& popupFn()
{
    static ChartWindow::PopupFn fn = [](QMenu* menu, const QPoint& at) { menu->exec(at); };
    return fn;
}

} // namespace

ChartWindow::ChartWindow(const QString& name, const QString& caption, int widthTwips, int heightTwips,
                         QWidget* parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    resize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));

    // The popup is a menu of its own: the window shows no menu bar.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mnuPt"));
    m_menu->setTitle(QStringLiteral("打印图形窗体(&P)"));
    QAction* print = m_menu->addAction(QStringLiteral("打印图形窗体(&P)"));
    print->setObjectName(QStringLiteral("mnuPrint"));
    connect(print, &QAction::triggered, this, &ChartWindow::printWindowImage);
}

// Each of the four values is rounded to pixels by itself, so the right edge is the rounded left
// plus the rounded width, not the rounded sum.
QRect ChartWindow::twips(double left, double top, double width, double height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

int ChartWindow::twipsToPixels(double twips)
{
    return qRound(twips / kTwipsPerPixel);
}

// `place` is in pixels, as twips() returns it, while the scale sizes are in the picture's own
// units. The window is the box's parent and deletes it.
PictureBox* ChartWindow::addPicture(const QString& name, const QRect& place, double scaleWidth, double scaleHeight)
{
    auto* box = new PictureBox(name, scaleWidth, scaleHeight, this);
    box->setGeometry(place);
    connect(box, &PictureBox::released, this,
            [this, box](Qt::MouseButton button, const QPoint& at) { pictureReleased(box, button, at); });
    m_pictures.insert(name, box);
    return box;
}

QLabel* ChartWindow::addLabel(const QString& name, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Labels have no handlers: a click on one reaches nothing.
    label->setAttribute(Qt::WA_NoMousePropagation);
    return label;
}

// The text runs downwards, one character to a line: "abc" becomes "a", "b", "c" below each other.
// The alignment has to be set after addLabel(), which sets its own.
QLabel* ChartWindow::addNameLabel(const QString& name, const QString& text, const QRect& place)
{
    QStringList chars;
    for (const QChar c : text)
        chars << QString(c);
    QLabel* label = addLabel(name, chars.join(QLatin1Char('\n')), place);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

void ChartWindow::redraw()
{
    drawChart();
}

void ChartWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; the chart is already drawn then, so only a show made by the program draws it.
    if (!event->spontaneous())
        redraw();
}

void ChartWindow::mouseReleaseEvent(QMouseEvent* event)
{
    mouseReleasedOverWindow(event->button(), event->globalPosition().toPoint());
    event->accept();
}

void ChartWindow::pictureReleased(PictureBox* box, Qt::MouseButton button, const QPoint& globalPos)
{
    // The box decides whether its clicks count as clicks on the window; without its consent no
    // popup appears over it.
    if (box->passesRightButton())
        mouseReleasedOverWindow(button, globalPos);
}

void ChartWindow::mouseReleasedOverWindow(Qt::MouseButton button, const QPoint& globalPos)
{
    if (button == Qt::RightButton && m_popupEnabled)
        popupFn()(m_menu, globalPos);
}

QString ChartWindow::appTitle()
{
    return QStringLiteral("Vantor数字型");
}

QImage ChartWindow::windowImage()
{
    return grab().toImage();
}

QString ChartWindow::printTo(QPrinter& printer)
{
    const QString failure =
        PrinterOutput::print(printer, [this](QPagedPaintDevice& device) { return paintPage(device); });
    // A failure on a real printer is returned as PrinterOutput worded it; only one for a file gets
    // the general sentence put in front. printWindowImage() relies on this difference.
    if (failure.isEmpty() || !PrinterOutput::printsToFile(printer))
        return failure;
    // The file and its cause under the window's own words.
    return kCannotPrint + QLatin1Char('\n') + failure;
}

bool ChartWindow::paintPage(QPagedPaintDevice& device)
{
    // An empty window is refused here because the scale below divides by its width and height.
    if (width() <= 0 || height() <= 0)
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The window is painted onto the page scaled to fit it: the boxes paint their
    // drawing steps and the labels their text at the printer's resolution.
    const int dpi = device.logicalDpiX();
    const QRectF page = device.pageLayout().paintRectPixels(dpi);
    // The aspect ratio is kept, so the tighter side decides. A window of 800 x 600 on a page of
    // 3001 x 2001 is fitted into 3000 x 2000: the height allows a factor of 3.33, the width 3.75,
    // and the picture becomes about 2667 x 2000.
    const QSizeF fitted = QSizeF(size()).scaled(page.size() - QSizeF(1, 1), Qt::KeepAspectRatio);
    painter.scale(fitted.width() / width(), fitted.height() / height());
    // A line one pixel wide on the screen prints half as wide as a screen pixel
    // is: thin, yet dark enough on paper.
    const double thinWidth = dpi / 192.0;
    const QList<PictureBox*> boxes = findChildren<PictureBox*>();
    // The boxes paint steps only for the duration of render(); the second loop must run before the
    // window is next painted on the screen, or they would stay in printing mode.
    for (PictureBox* box : boxes)
        box->setPaintingSteps(true, thinWidth);
    render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    for (PictureBox* box : boxes)
        box->setPaintingSteps(false);
    return painter.end();
}

// Prints without asking for anything: no dialog before and no message after, just false when
// printTo() returned a failure text.
bool ChartWindow::printToPdf(const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageOrientation(QPageLayout::Landscape);
    return printTo(printer).isEmpty();
}

void ChartWindow::printWindowImage()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    // The proposal has to precede the dialog, which opens with the printer's settings as they
    // stand.
    PrinterOutput::proposeFileIn(printer, m_printFolder);
    if (!printDialogFn()(printer, this))
        return;
    const QString failure = printTo(printer);
    if (failure.isEmpty())
        return;
    // For a file the text from printTo() already starts with the general sentence and is shown
    // whole; for a printer that sentence replaces the detail.
    Prompter::instance().message(PrinterOutput::printsToFile(printer) ? failure : kCannotPrint, appTitle(),
                                 Prompter::Buttons::Ok, Prompter::Icon::None);
}

// An empty function brings back the real dialog, so the stored one can always be called without a
// test; setPopupRunner() does the same for the menu.
void ChartWindow::setPrintDialog(PrintDialogFn fn)
{
    printDialogFn() = fn ? std::move(fn) : PrintDialogFn(showPrintDialog);
}

void ChartWindow::setPopupRunner(PopupFn fn)
{
    popupFn() = fn ? std::move(fn) : PopupFn([](QMenu* menu, const QPoint& at) { menu->exec(at); });
}
