#pragma once

#include <QDialog>
#include <QColor>
#include <QFont>
#include <QStringList>

class QPagedPaintDevice;
class QPrinter;
class QTextEdit;

// The program's own print preview of the candidate list: shows Print.txt, prints
// the selection or everything, changes font and colour, copies all the text.
class frmPrint : public QDialog {
    Q_OBJECT
public:
    // Shows `text` in the lines of the printed page (pageLines on the default
    // printer's page), each on one line of the box.
    explicit frmPrint(const QString& text, QWidget* parent = nullptr);
    // The text as shown.
    QString text() const;
    // Prints the selection when the printer's range is the selection and text
    // is selected, else everything. A print that fails is told; false then.
    bool printTo(QPrinter* printer) const;

    // The smallest size a line is printed in to make it fit the page.
    static constexpr qreal kMinimumPointSize = 7;
    // `lines` as they stand on a page of `device` in `font`. A line that fits the
    // page at the font's size, or printed smaller down to kMinimumPointSize, stays
    // one line; a longer one is broken between candidates (before a "<") into the
    // fewest lines that fit at that size, its candidates shared evenly among them.
    // A candidate is never split.
    static QStringList pageLines(const QStringList& lines, const QFont& font, QPagedPaintDevice* device);
    // How many of `count` candidates each of `parts` lines takes: as even as can
    // be, the sizes differing by one at most, the larger first.
    static QList<qsizetype> lineShares(qsizetype count, qsizetype parts);
    // The font a line of the page is printed in on `device`: `font`, or smaller
    // (down to kMinimumPointSize) for a line wider than the page at its size.
    static QFont printedFont(const QString& line, const QFont& font, QPagedPaintDevice* device);
    // Prints `lines` as pageLines lays them out, in `font` and `color`, page after
    // page; a line wider than the page at the font's size is printed smaller.
    // False when nothing could be painted on `device`.
    static bool printLines(const QStringList& lines, const QFont& font, const QColor& color, QPagedPaintDevice* device);
    void copyAll() const;
    void applyFont(const QFont& font, const QColor& color);

private:
    void printCommand();
    void fontCommand();
    void showPageLines(const QString& text);
    void widenToShow(const QStringList& lines);
    QString m_sourceText; // as it was given, before it was laid out in the page's lines
    QTextEdit* m_edit;
    QFont m_lastFont;
    bool m_fontChosen = false;
};
