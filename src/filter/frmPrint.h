#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QHash>
#include <QStringList>

class PrintList;
class QFontMetricsF;
class QLabel;
class QPagedPaintDevice;
class QPrinter;
class QSpinBox;
class QTextEdit;

// The lines of the printed page as frmPrint::pageLines and printedFont lay them
// out, in one font on one device, line by line, without measuring every line
// where the font allows: when it kerns none of the characters of a candidate
// line, a line is as wide as its characters' widths added up; when every digit
// is as wide as the others too, every line of one shape (its text with each
// digit a 0) is as wide as the others, and the layout of a shape is worked out
// once and taken for each of its lines.
class PrintLayout {
public:
    PrintLayout(const QFont& font, QPagedPaintDevice* device);
    ~PrintLayout();
    // The printed lines of `line`.
    QStringList pageLines(const QString& line);
    // How many printed lines `line` makes.
    qsizetype pageLineCount(const QString& line);
    // The font a line of the page prints in.
    QFont printedFont(const QString& pageLine);
    // How many printed lines every line of the shape of `line` makes (the same
    // text with any digits in place of its own), when the font makes that the
    // same for all of them; kOneOrTwo when each makes one when it fits whole
    // (fitsWhole) and two when not; 0 else.
    static constexpr qsizetype kOneOrTwo = -1;
    qsizetype pageLineCountOfShape(const QString& line);
    // Whether a line of Latin-1 characters stays one printed line (only where
    // the font's widths add up).
    bool fitsWhole(const QByteArray& line) const;

private:
    QString shapeOf(const QString& line) const;
    qreal smallestAdvance(const QString& text) const;
    QStringList breakAdditive(const QString& line) const;

    QFont m_font;
    QPagedPaintDevice* m_device;
    bool m_additive = false; // a text is as wide as its characters apart
    bool m_byShape = false;  // and every digit as wide as the others
    qreal m_width = 0;
    QHash<QChar, qreal> m_smallestAdvance;
    std::unique_ptr<QFontMetricsF> m_smallestMetrics;
    QChar m_widestDigit = QLatin1Char('0'); // at the smallest size
    QChar m_narrowestDigit = QLatin1Char('0');
    std::array<qreal, 128> m_asciiAdvance{}; // at the smallest size, of the characters measured
    std::array<bool, 128> m_asciiKnown{};
    QHash<QString, qsizetype> m_parts;
    QHash<QString, QFont> m_fonts;
};

// The program's own print preview of the candidate list: shows the print a page
// at a time (only the page shown is laid out), prints the selection or
// everything, changes font and colour, copies all the text.
class frmPrint : public QDialog {
    Q_OBJECT
public:
    // Shows `text` in the lines of the printed page (pageLines on the default
    // printer's page), each on one line of the box.
    explicit frmPrint(const QString& text, QWidget* parent = nullptr);
    // Shows the lines of `list`.
    explicit frmPrint(std::shared_ptr<const PrintList> list, QWidget* parent = nullptr);
    ~frmPrint() override;
    // The folder the print dialog proposes a file in (the user's folder).
    void setUserFolder(const QString& folder) { m_userFolder = folder; }
    // The text as shown, every page of it.
    QString text() const;
    // The pages of the default printer's page in the box's font, and the one shown (from 1).
    int pageCount() const;
    int currentPage() const { return m_page; }
    void showPage(int page);
    // Prints the selection when the printer's range is the selection and text
    // is selected, else everything. A print that fails is told; false then.
    bool printTo(QPrinter* printer);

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
    // The candidates of a line, each with the blanks behind it.
    static QStringList candidatesOf(const QString& line);
    // The font a line of the page is printed in on `device`: `font`, or smaller
    // (down to kMinimumPointSize) for a line wider than the page at its size.
    static QFont printedFont(const QString& line, const QFont& font, QPagedPaintDevice* device);
    // How many lines of `font` a page of `device` holds.
    static qsizetype linesPerPage(const QFont& font, QPagedPaintDevice* device);
    // Prints `lines` as pageLines lays them out, in `font` and `color`, page after
    // page; a line wider than the page at the font's size is printed smaller.
    // False when nothing could be painted on `device`.
    static bool printLines(const QStringList& lines, const QFont& font, const QColor& color, QPagedPaintDevice* device);
    // The same for `count` lines read one by one from `lineAt`; `goOn`, told how
    // many are done every few lines, stops the print with false.
    static bool printLines(size_t count, const std::function<QString(size_t)>& lineAt, const QFont& font,
                           const QColor& color, QPagedPaintDevice* device,
                           const std::function<bool(size_t done)>& goOn = {});
    // 复制: the whole text on the clipboard, every page of it, replacing what it held.
    void copyAll();
    // Shows the lines in `font` and `color`; false, with the preview as it was,
    // when 取消 in the progress window of a long layout stopped it.
    bool applyFont(const QFont& font, const QColor& color);

private:
    frmPrint(QWidget* parent);
    void printCommand();
    void fontCommand();
    // Lays out the source in `font`, the box's font from then on: the printed
    // lines each source line makes. False, with the layout as it was, when
    // `goOn`, told every few lines laid out one by one how many of the source's
    // are done, says to stop.
    bool layOut(const QFont& font, const std::function<bool(size_t done, size_t total)>& goOn = {});
    size_t sourceCount() const;
    QString sourceLine(size_t index) const;
    size_t printedCount() const;
    // Source lines that each make as many printed lines as the others, or
    // (partsEach 0) lines each counted apart.
    struct PrintedRun {
        size_t firstSource;
        size_t sources;
        size_t partsEach;
        size_t printedBefore;          // printed lines before the run's first
        std::vector<uint32_t> before; // partsEach 0: printed lines of the run before each line, and in all
    };
    void addRun(size_t firstSource, size_t sources, size_t partsEach);
    QString printedLine(size_t index) const;
    // The text, every page of it; none when `goOn`, told every few lines how
    // many of the source's are done, says to stop.
    std::optional<QString> wholeText(const std::function<bool(size_t done, size_t total)>& goOn) const;
    void widenToShow(const QStringList& lines);

    std::shared_ptr<const PrintList> m_list; // the print's candidates, or
    QStringList m_sourceLines;               // the text as it was given
    std::unique_ptr<QPrinter> m_defaultPage; // the default printer's page the lines are laid out on
    std::unique_ptr<PrintLayout> m_layout;
    // The printed lines of the source, in runs: a long list's candidate lines of
    // one shape are one run, counted without laying each of them out.
    std::vector<PrintedRun> m_runs;
    qsizetype m_linesPerPage = 1;
    int m_page = 1;
    QTextEdit* m_edit;
    QSpinBox* m_pageBox;
    QLabel* m_pageTotal;
    QFont m_lastFont;
    bool m_fontChosen = false;
    QString m_userFolder;
};
