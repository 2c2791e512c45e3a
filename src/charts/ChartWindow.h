#pragma once

#include <functional>

#include <QDialog>
#include <QHash>
#include <QImage>

class QLabel;
class QMenu;
class QPagedPaintDevice;
class QPrinter;
class PictureBox;

// The frame every picture-box chart window shares: a window of fixed layout,
// placed in twips as designed (15 twips to a pixel), with picture boxes that keep
// their drawing, labels beside them, a drawing made afresh whenever the window is
// shown, and a popup on the right mouse button whose only item prints the window.
//
// A chart window derives from it, adds its boxes and labels in its constructor
// and draws in drawChart(). The print menu opens on the release of the right
// button over the window's own background or over a box that passes it on;
// labels take no clicks.
class ChartWindow : public QDialog {
    Q_OBJECT
public:
    // `caption` is the window's whole caption; the size is the designed one in twips.
    ChartWindow(const QString& name, const QString& caption, int widthTwips, int heightTwips,
                QWidget* parent = nullptr);

    static constexpr double kTwipsPerPixel = 15.0;
    // A designed place in twips as pixels.
    static QRect twips(double left, double top, double width, double height);
    static int twipsToPixels(double twips);

    // A picture box at a designed place with its user scale.
    PictureBox* addPicture(const QString& name, const QRect& place, double scaleWidth, double scaleHeight);
    // A label at a designed place, text at its top left.
    QLabel* addLabel(const QString& name, const QString& text, const QRect& place);
    // A narrow label whose text stands as a column of characters.
    QLabel* addNameLabel(const QString& name, const QString& text, const QRect& place);
    PictureBox* picture(const QString& name) const { return m_pictures.value(name); }

    // Draws the window again (it also does so whenever it is shown).
    void redraw();

    // ---- the print popup ----
    QMenu* printMenu() const { return m_menu; }
    // A window of the frame without the print popup (the right button does nothing).
    void setPrintPopupEnabled(bool on) { m_popupEnabled = on; }
    // The release of a mouse button over the window or a box that passes it on:
    // the right button pops up the print menu at the pointer.
    virtual void mouseReleasedOverWindow(Qt::MouseButton button, const QPoint& globalPos);
    // Asks for the printer in the system's print dialog and prints the window; a
    // failure says "抱歉！发生错误，图形不能打印！" once, and for a file that
    // could not be written also the file and the cause.
    void printWindowImage();
    // The folder the print dialog proposes a file in (the user's folder).
    void setPrintFolder(const QString& folder) { m_printFolder = folder; }
    QString printFolder() const { return m_printFolder; }
    // Prints the window's client area scaled to fit the page, drawn at the
    // printer's resolution: the boxes from their drawing steps, the labels as
    // text. A file (a PDF) is written whole or not at all, an older one left as
    // it was when it cannot be. Empty when printed, else what failed, with its
    // cause when a file could not be written.
    QString printTo(QPrinter& printer);
    // Prints the window into a PDF file; false when it could not be written.
    bool printToPdf(const QString& path);
    // The client area with its boxes and labels as the screen shows it.
    QImage windowImage();

    // Test hooks. The print dialog: true to print. The popup: shows the menu at
    // the point and returns once the chosen item (if any) has run.
    using PrintDialogFn = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static void setPrintDialog(PrintDialogFn fn);
    using PopupFn = std::function<void(QMenu* menu, const QPoint& globalPos)>;
    static void setPopupRunner(PopupFn fn);

    // The title of message boxes that have none of their own.
    static QString appTitle();

protected:
    // Draws the chart from the history as it is now.
    virtual void drawChart() {}
    // A box reported a release; by default the right button opens the print menu
    // when the box passes it on.
    virtual void pictureReleased(PictureBox* box, Qt::MouseButton button, const QPoint& globalPos);

    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool paintPage(QPagedPaintDevice& device);

    QMenu* m_menu = nullptr;
    bool m_popupEnabled = true;
    QString m_printFolder;
    QHash<QString, PictureBox*> m_pictures;
};
