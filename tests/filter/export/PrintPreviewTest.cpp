#include <gtest/gtest.h>

#include <map>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QDateTime>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>

#include "filter/PrintText.h"
#include "CancelProgress.h"
#include "filter/frmPrint.h"
#include "platform/Prompter.h"
#include "TestEnv.h"

namespace {

// The text of a PDF, as the PDF text tool reads it back.
QString pdfText(const QString& pdf)
{
    QProcess extract;
    extract.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, "-"});
    extract.waitForFinished(30000);
    return QString::fromUtf8(extract.readAllStandardOutput());
}

struct PrintedWord {
    QString text;
    QRectF box; // in points
};

// The words of a PDF with their boxes, as the PDF text tool finds them.
std::vector<PrintedWord> pdfWords(const QString& pdf)
{
    QProcess extract;
    extract.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-bbox"), pdf, "-"});
    extract.waitForFinished(30000);
    const QString html = QString::fromUtf8(extract.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PrintedWord> out;
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const QRegularExpressionMatch w = m.next();
        out.push_back({w.captured(5), QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                             QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))});
    }
    return out;
}

// The candidate numbers of each line that holds candidates, in order.
std::vector<std::vector<int>> candidateNumbersByLine(const QStringList& lines)
{
    static const QRegularExpression tag(QStringLiteral("<(\\d+)>"));
    std::vector<std::vector<int>> out;
    for (const QString& line : lines) {
        std::vector<int> numbers;
        for (auto m = tag.globalMatch(line); m.hasNext();)
            numbers.push_back(m.next().captured(1).toInt());
        if (!numbers.empty())
            out.push_back(numbers);
    }
    return out;
}

} // namespace

// The preview prints the selected text alone only when the print dialog's range
// is the selection; "all" prints everything, whatever is selected.
TEST(PrintPreview, PrintsTheSelectionOnlyWhenTheRangeIsTheSelection)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "poppler-utils is installed by the project's install script";
    QTemporaryDir dir;
    frmPrint preview(QStringLiteral("<01>1 2 3\n<02>4 5 6\n<03>7 8 9"));
    auto* edit = preview.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* name;
        bool select;
        QPrinter::PrintRange range;
        bool firstPrinted;
    } cases[] = {
        {"all, a line selected", true, QPrinter::AllPages, true},
        {"selection, a line selected", true, QPrinter::Selection, false},
        {"selection, nothing selected", false, QPrinter::Selection, true},
        {"all, nothing selected", false, QPrinter::AllPages, true},
    };
    for (const Case& c : cases) {
        QTextCursor cursor(edit->document());
        if (c.select) {
            cursor.movePosition(QTextCursor::NextBlock);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        }
        edit->setTextCursor(cursor);
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(c.range);
        preview.printTo(&printer);
        const QString printed = pdfText(pdf);
        EXPECT_TRUE(printed.contains(QStringLiteral("<02>4 5 6"))) << c.name << ": " << printed.toStdString();
        EXPECT_EQ(printed.contains(QStringLiteral("<01>1 2 3")), c.firstPrinted) << c.name;
        EXPECT_EQ(printed.contains(QStringLiteral("<03>7 8 9")), c.firstPrinted) << c.name;
    }
}

// Candidates of 3, 5 and 7 digits, 1 to 10 a line, printed on A4 portrait: each
// printed line holds whole candidates only, every "<n>" with all its digits behind
// it; a line too wide for the page is printed smaller, not wrapped.
TEST(PrintPreview, ACandidateIsNeverSplitAcrossPrintedLines)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "poppler-utils is installed by the project's install script";
    QTemporaryDir dir;
    const int count = 128;
    const QRegularExpression tag(QStringLiteral("<(\\d+)>((?:\\s*\\d)*)"));
    for (const int positions : {3, 5, 7}) {
        std::vector<std::array<signed char, 7>> candidates(count);
        for (int i = 0; i < count; ++i)
            for (int p = 0; p < 7; ++p)
                candidates[size_t(i)][size_t(p)] = static_cast<signed char>(p < positions ? (i >> p) & 1 : -1);
        for (int perLine = 1; perLine <= 10; ++perLine) {
            SCOPED_TRACE(QStringLiteral("%1 digits, %2 a line").arg(positions).arg(perLine).toStdString());
            const PrintText text = buildPrintText(candidates, positions, perLine, 2026001,
                                                  QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
            frmPrint preview(QString::fromUtf8(printFileContent(text)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            const QString pdf = dir.filePath(QStringLiteral("p%1-%2.pdf").arg(positions).arg(perLine));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Portrait);
            preview.printTo(&printer);

            std::vector<int> seen(count + 1, 0);
            const QStringList printed = pdfText(pdf).split(QLatin1Char('\n'));
            int candidateLines = 0;
            for (const QString& line : printed) {
                int onLine = 0;
                for (auto m = tag.globalMatch(line); m.hasNext();) {
                    const QRegularExpressionMatch one = m.next();
                    const int k = one.captured(1).toInt();
                    ASSERT_GE(k, 1) << line.toStdString();
                    ASSERT_LE(k, count) << line.toStdString();
                    ++seen[size_t(k)];
                    ++onLine;
                    QString digits = one.captured(2);
                    digits.remove(QRegularExpression(QStringLiteral("\\s")));
                    QString expected;
                    for (int p = 0; p < positions; ++p)
                        expected += QString::number(candidates[size_t(k - 1)][size_t(p)]);
                    EXPECT_EQ(digits, expected) << "<" << k << "> on the line: " << line.toStdString();
                }
                if (onLine > 0) {
                    ++candidateLines;
                    EXPECT_LE(onLine, perLine) << line.toStdString();
                }
            }
            for (int k = 1; k <= count; ++k)
                EXPECT_EQ(seen[size_t(k)], 1) << "<" << k << ">";
            // A line that would print below the smallest size is broken, between candidates.
            EXPECT_GE(candidateLines, (count + perLine - 1) / perLine);
            EXPECT_EQ(size_t(candidateLines), candidateNumbersByLine(preview.text().split(QLatin1Char('\n'))).size());
        }
    }
}


// Up to 40 candidates a line: the page never holds text below 7 points; a line
// that would need less is broken between candidates, and the preview shows the
// very lines the page holds, none of them wrapped on the screen.
TEST(PrintPreview, LinesShrinkToSevenPointsAtMostAndThePreviewShowsThePrintedLines)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "poppler-utils is installed by the project's install script";
    QTemporaryDir dir;
    const int count = 120;
    for (const int positions : {3, 7}) {
        std::vector<std::array<signed char, 7>> candidates(count);
        for (int i = 0; i < count; ++i)
            for (int p = 0; p < 7; ++p)
                candidates[size_t(i)][size_t(p)] = static_cast<signed char>(p < positions ? (i + p) % 10 : -1);
        for (const int perLine : {6, 12, 40}) {
            SCOPED_TRACE(QStringLiteral("%1 digits, %2 a line").arg(positions).arg(perLine).toStdString());
            const PrintText text = buildPrintText(candidates, positions, perLine, 2026001,
                                                  QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
            frmPrint preview(QString::fromUtf8(printFileContent(text)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            preview.show();
            QCoreApplication::processEvents();
            auto* edit = preview.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
            ASSERT_NE(edit, nullptr);
            // On the screen every line of the box is one line: nothing wraps inside a candidate.
            for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
                ASSERT_NE(b.layout(), nullptr);
                EXPECT_LE(b.layout()->lineCount(), 1) << b.text().toStdString();
            }
            const std::vector<std::vector<int>> shown = candidateNumbersByLine(preview.text().split(QLatin1Char('\n')));

            const QString pdf = dir.filePath(QStringLiteral("p%1-%2.pdf").arg(positions).arg(perLine));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            ASSERT_TRUE(preview.printTo(&printer));
            const std::vector<std::vector<int>> printed = candidateNumbersByLine(pdfText(pdf).split(QLatin1Char('\n')));
            EXPECT_EQ(shown, printed);
            size_t total = 0;
            for (const auto& line : printed) {
                EXPECT_LE(line.size(), size_t(perLine));
                total += line.size();
            }
            EXPECT_EQ(total, size_t(count));
            // Lines are broken only as far as needed: a line of the list makes at
            // most as many printed lines as its candidates need at 7 points.
            if (perLine == 6)
                EXPECT_EQ(printed.size(), size_t((count + perLine - 1) / perLine));
            else
                EXPECT_GE(printed.size(), size_t((count + perLine - 1) / perLine));

            const std::vector<PrintedWord> words = pdfWords(pdf);
            ASSERT_FALSE(words.empty());
            qreal lowest = 1e9;
            for (const PrintedWord& w : words)
                if (w.text.startsWith(QStringLiteral("&lt;")))
                    lowest = std::min(lowest, w.box.height());
            // A word's box is about as high as its font's size.
            EXPECT_GE(lowest, 0.9 * frmPrint::kMinimumPointSize);
        }
    }
}

// A line broken into several shares its candidates as evenly as can be: the
// sizes differ by one at most, the larger ones first.
TEST(PrintPreview, ABrokenLineSharesItsCandidatesEvenly)
{
    struct Case {
        qsizetype count, parts;
        QList<qsizetype> shares;
    } const cases[] = {
        {30, 4, {8, 8, 7, 7}},
        {30, 3, {10, 10, 10}},
        {31, 4, {8, 8, 8, 7}},
        {40, 6, {7, 7, 7, 7, 6, 6}},
        {7, 2, {4, 3}},
        {3, 5, {1, 1, 1}}, // never an empty line
        {5, 1, {5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmPrint::lineShares(c.count, c.parts), c.shares) << c.count << " in " << c.parts;
}

// 5,000 candidates, 30 a line, in games of 3, 5 and 7 positions: each list line
// the page breaks is shared evenly on the page and in the preview alike, and the
// preview shows every line whole, with nothing to scroll sideways.
TEST(PrintPreview, APreviewOfLongLinesShowsEveryLineWholeAndEvenlyBroken)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "poppler-utils is installed by the project's install script";
    QTemporaryDir dir;
    const int count = 5000;
    const int perLine = 30;
    for (const int positions : {3, 5, 7}) {
        SCOPED_TRACE(QStringLiteral("%1 digits").arg(positions).toStdString());
        std::vector<std::array<signed char, 7>> candidates(count);
        for (int i = 0; i < count; ++i)
            for (int p = 0; p < 7; ++p)
                candidates[size_t(i)][size_t(p)] = static_cast<signed char>(p < positions ? (i + 3 * p) % 10 : -1);
        const PrintText text = buildPrintText(candidates, positions, perLine, 2026001,
                                              QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        frmPrint preview(QString::fromUtf8(printFileContent(text)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        preview.show();
        QCoreApplication::processEvents();
        auto* edit = preview.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
        ASSERT_NE(edit, nullptr);

        // Every line of the box shows whole in the box's width.
        EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0);
        const qreal room = edit->viewport()->width() - 2 * edit->document()->documentMargin();
        for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
            edit->document()->documentLayout()->blockBoundingRect(b); // laid out now, not while idle
            ASSERT_NE(b.layout(), nullptr);
            ASSERT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
            EXPECT_LE(b.layout()->lineAt(0).naturalTextWidth(), room) << b.text().toStdString();
        }

        // The print command's printer prints at the screen's resolution, the tests' at
        // the highest: the page holds the preview's lines at either.
        std::vector<std::vector<int>> printed;
        for (const QPrinter::PrinterMode mode : {QPrinter::ScreenResolution, QPrinter::HighResolution}) {
            SCOPED_TRACE(mode == QPrinter::ScreenResolution ? "screen resolution" : "high resolution");
            const QString pdf = dir.filePath(QStringLiteral("p%1-%2.pdf").arg(positions).arg(int(mode)));
            QPrinter printer(mode);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            ASSERT_TRUE(preview.printTo(&printer));
            const auto shown = candidateNumbersByLine(preview.text().split(QLatin1Char('\n')));
            printed = candidateNumbersByLine(pdfText(pdf).split(QLatin1Char('\n')));
            EXPECT_EQ(shown, printed);
        }

        // The printed lines of each list line of 30 (numbered (k-1)*30+1 on).
        std::map<int, std::vector<size_t>> sizesOf;
        for (const auto& line : printed) {
            ASSERT_FALSE(line.empty());
            sizesOf[(line.front() - 1) / perLine].push_back(line.size());
        }
        ASSERT_FALSE(sizesOf.empty());
        EXPECT_GT(sizesOf.begin()->second.size(), 1u) << "a line of 30 is broken on A4";
        for (const auto& [listLine, sizes] : sizesOf) {
            for (size_t i = 1; i < sizes.size(); ++i) {
                EXPECT_LE(sizes[i], sizes[i - 1]) << "list line " << listLine;
                EXPECT_LE(sizes.front() - sizes[i], 1u) << "list line " << listLine;
            }
        }
    }
}

// The preview of a long list holds one page at a time: the first page and the
// last page each show the lines of the printed page that stand there, laid out
// as pageLines lays out the whole text, in fonts with digits of one width and
// of several (the preview's own).
TEST(PrintPreview, ALongListShowsItsFirstAndLastPageAsThePageLaysThemOut)
{
    const int count = 30000;
    std::vector<std::array<signed char, 7>> rows(count);
    for (int i = 0; i < count; ++i)
        for (int p = 0; p < 7; ++p)
            rows[size_t(i)][size_t(p)] = static_cast<signed char>(p < 5 ? (i * 7 + p * 3) % 10 : -1);
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5));
    for (const int perLine : {6, 30}) {
        const PrintText text = buildPrintText(rows, 5, perLine, 2026001, now);
        auto list = std::make_shared<PrintList>(5, perLine, text.heading, text.timeLine);
        for (const auto& r : rows)
            list->append({uint8_t(r[0]), uint8_t(r[1]), uint8_t(r[2]), uint8_t(r[3]), uint8_t(r[4]), 0xFF, 0xFF});
        for (const char* family : {"Noto Serif CJK SC", "DejaVu Sans Mono"}) {
            SCOPED_TRACE(QStringLiteral("%1 a line, %2").arg(perLine).arg(QString::fromLatin1(family)).toStdString());
            frmPrint preview(list);
            QFont font{QString::fromLatin1(family)};
            font.setPointSize(9);
            preview.applyFont(font, Qt::black);
            auto* edit = preview.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
            ASSERT_NE(edit, nullptr);

            QPrinter page(QPrinter::HighResolution);
            const QStringList all = frmPrint::pageLines(
                QString::fromUtf8(printFileContent(text)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split('\n'),
                edit->font(), &page);
            const qsizetype perPage = frmPrint::linesPerPage(edit->font(), &page);
            ASSERT_GT(perPage, 20);
            const int pages = int((all.size() + perPage - 1) / perPage);
            ASSERT_GT(pages, 10);
            EXPECT_EQ(preview.pageCount(), pages);
            EXPECT_EQ(preview.currentPage(), 1);
            EXPECT_EQ(edit->toPlainText(), all.mid(0, perPage).join('\n'));
            EXPECT_EQ(edit->document()->blockCount(), perPage) << "one page laid out";
            EXPECT_TRUE(edit->toPlainText().startsWith(QStringLiteral("购买期数:2026002\n<00001>")));
            preview.showPage(pages);
            EXPECT_EQ(edit->toPlainText(), all.mid(qsizetype(pages - 1) * perPage).join('\n'));
            EXPECT_TRUE(edit->toPlainText().contains(QStringLiteral("<30000>")));
            EXPECT_TRUE(edit->toPlainText().contains(QStringLiteral("打印时间:")));
            EXPECT_EQ(preview.text(), all.join('\n'));
        }
    }
}

// The pages of a list are counted as the page lays out every line, at the edges
// of the lines counted together too: a last line full or short, a list of one
// or two lines, a candidate lacking a digit, lines broken on the page; in a font
// with digits of one width and in the preview's own.
TEST(PrintPreview, ThePagesCountedAreThoseOfEveryLineLaidOut)
{
    struct Case {
        int count;
        int perLine;
        int lackingAt; // the candidate lacking its second digit, or -1
    };
    const Case cases[] = {{1, 6, -1},   {12, 6, -1},  {13, 6, -1},   {7000, 6, -1},
                          {7001, 6, -1}, {7000, 6, 3500}, {7000, 6, 6999}, {2000, 30, -1}};
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5));
    for (const Case& c : cases) {
        std::vector<std::array<signed char, 7>> rows(size_t(c.count));
        for (int i = 0; i < c.count; ++i)
            for (int p = 0; p < 7; ++p)
                rows[size_t(i)][size_t(p)] = static_cast<signed char>(p < 5 ? (i * 7 + p * 3) % 10 : -1);
        if (c.lackingAt >= 0)
            rows[size_t(c.lackingAt)][1] = -1;
        const PrintText text = buildPrintText(rows, 5, c.perLine, 2026001, now);
        auto list = std::make_shared<PrintList>(5, c.perLine, text.heading, text.timeLine);
        for (const auto& r : rows) {
            std::array<uint8_t, 7> digits;
            for (size_t p = 0; p < 7; ++p)
                digits[p] = r[p] < 0 ? 0xFF : uint8_t(r[p]);
            list->append(digits);
        }
        for (const char* family : {"DejaVu Sans Mono", "Noto Serif CJK SC"}) {
            SCOPED_TRACE(QStringLiteral("%1 candidates, %2 a line, lacking at %3, %4")
                             .arg(c.count)
                             .arg(c.perLine)
                             .arg(c.lackingAt)
                             .arg(QString::fromLatin1(family))
                             .toStdString());
            frmPrint preview(list);
            QFont font{QString::fromLatin1(family)};
            font.setPointSize(9);
            preview.applyFont(font, Qt::black);
            auto* edit = preview.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
            QPrinter page(QPrinter::HighResolution);
            const QStringList all = frmPrint::pageLines(
                QString::fromUtf8(printFileContent(text)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split('\n'),
                edit->font(), &page);
            const qsizetype perPage = frmPrint::linesPerPage(edit->font(), &page);
            EXPECT_EQ(preview.pageCount(), std::max<qsizetype>(1, (all.size() + perPage - 1) / perPage));
            EXPECT_EQ(preview.text(), all.join('\n'));
        }
    }
}

// The preview of ten million candidates counts its pages to the last one and
// shows that page whole. (How fast it opens is the benchmark's to measure.)
TEST(PrintPreview, TenMillionCandidatesArePagedToTheLastOne)
{
    auto list = std::make_shared<PrintList>(7, 6, QStringLiteral("购买期数:2026002"), QStringLiteral("打印时间:2026/1/2 03:04:05"));
    list->reserve(10000000);
    for (uint32_t i = 0; i < 10000000; ++i)
        list->append({uint8_t(i % 10), uint8_t(i / 10 % 10), uint8_t(i / 100 % 10), uint8_t(i / 1000 % 10),
                      uint8_t(i / 10000 % 10), uint8_t(i / 100000 % 10), uint8_t(i / 1000000 % 10)});
    frmPrint preview(list);
    ASSERT_GT(preview.pageCount(), 10000);
    auto* edit = preview.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    preview.showPage(preview.pageCount());
    EXPECT_TRUE(edit->toPlainText().contains(QStringLiteral("<10000000>9 9 9 9 9 9 9")));
    EXPECT_TRUE(edit->toPlainText().contains(QStringLiteral("打印时间:")));
}

// 复制 puts the whole text on the clipboard, every page of it, in place of what
// the clipboard held: a print of one page as the box holds it, a longer one
// with the pages not shown. Above 100,000 candidates it asks first (no leaves
// the clipboard as it was), and 取消 in its progress window leaves it too.
TEST(PrintPreview, CopyPutsEveryPageOnTheClipboard)
{
    ScriptedPrompter prompter;
    Prompter::install(&prompter);
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto listOf = [](int count, int perLine) {
        auto list = std::make_shared<PrintList>(3, perLine, QStringLiteral("购买期数:2026002"), QStringLiteral("打印时间:2026/1/2 03:04:05"));
        for (int i = 0; i < count; ++i)
            list->append({uint8_t(i % 10), uint8_t(i / 10 % 10), uint8_t(i / 100 % 10), 0xFF, 0xFF, 0xFF, 0xFF});
        return list;
    };
    enum class Press { Nothing, Yes, No, Cancel };
    const struct {
        int count;
        int perLine;
        Press press;
        bool copied;
    } cases[] = {{10, 6, Press::Nothing, true},    {3000, 6, Press::Nothing, true}, {100001, 6, Press::No, false},
                 {100001, 6, Press::Yes, true},    {3000000, 1, Press::Cancel, false}}; // a text long in the making
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 candidates, press %2").arg(c.count).arg(int(c.press)).toStdString());
        frmPrint preview(listOf(c.count, c.perLine));
        prompter.clear();
        clipboard->setText(QStringLiteral("held before"));
        if (c.press == Press::Yes || c.press == Press::Cancel)
            prompter.queueAnswer(Prompter::Answer::Yes);
        if (c.press == Press::No)
            prompter.queueAnswer(Prompter::Answer::No);
        bool cancelled = false;
        {
            CancelProgress press(QStringLiteral("copyProgress"), [&](QProgressDialog&) { return c.press == Press::Cancel; });
            preview.copyAll();
            cancelled = press.pressed();
        }
        EXPECT_EQ(prompter.messages().size(), c.count > 100000 ? 1 : 0);
        if (c.count > 100000) {
            EXPECT_TRUE(prompter.messages().value(0).contains(QString::number(c.count)));
        }
        EXPECT_EQ(cancelled, c.press == Press::Cancel) << "the progress window showed";
        if (!c.copied) {
            EXPECT_EQ(clipboard->text(), QStringLiteral("held before"));
            continue;
        }
        const QString copied = clipboard->text();
        EXPECT_EQ(copied, preview.text());
        EXPECT_TRUE(copied.startsWith(QStringLiteral("购买期数:2026002\n<")));
        EXPECT_TRUE(copied.contains(QStringLiteral("<%1>").arg(c.count))) << "the last candidate, on the last page";
        EXPECT_TRUE(copied.contains(QStringLiteral("打印时间:2026/1/2 03:04:05")));
    }
    Prompter::install(nullptr);
}

// The preview's print of a long list to a PDF file, with 取消 pressed in its
// progress window, leaves the older file there as it was and tells nothing;
// printed to the end, the file holds the first and the last candidate.
TEST(PrintPreview, ALongPrintToAFileCanBeStoppedAndLeavesTheOlderFile)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "poppler-utils is installed by the project's install script";
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("older.pdf"));
    TestEnv::writeFile(pdf, "an older print");
    auto list = std::make_shared<PrintList>(3, 6, QStringLiteral("购买期数:2026002"), QStringLiteral("打印时间:2026/1/2 03:04:05"));
    for (int i = 0; i < 200000; ++i)
        list->append({uint8_t(i % 10), uint8_t(i / 10 % 10), uint8_t(i / 100 % 10), 0xFF, 0xFF, 0xFF, 0xFF});
    frmPrint preview(list);
    ASSERT_GT(preview.pageCount(), 100);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    {
        CancelProgress press(QStringLiteral("printPagesProgress"));
        EXPECT_FALSE(preview.printTo(&printer));
        ASSERT_TRUE(press.pressed()) << "the progress window showed";
    }
    EXPECT_EQ(TestEnv::readFile(pdf), QByteArray("an older print"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("older.pdf")});
    EXPECT_TRUE(prompter.messages().isEmpty());

    // A shorter list printed whole: its first and last candidate are on the pages.
    auto shorter = std::make_shared<PrintList>(3, 6, QStringLiteral("购买期数:2026002"), QStringLiteral("打印时间:2026/1/2 03:04:05"));
    for (int i = 0; i < 3000; ++i)
        shorter->append({uint8_t(i % 10), uint8_t(i / 10 % 10), uint8_t(i / 100 % 10), 0xFF, 0xFF, 0xFF, 0xFF});
    frmPrint whole(shorter);
    ASSERT_GT(whole.pageCount(), 1);
    EXPECT_TRUE(whole.printTo(&printer));
    const QString printed = pdfText(pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("<0001>0 0 0"))) << printed.left(300).toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("<3000>9 9 9")));
}

// A font whose lines the page lays out one by one (the preview's own, at 30
// candidates a line broken into several lines) takes a while on a long list:
// its progress window shows, and 取消 there leaves the font, the pages, the page
// shown and the colour as they were; let run, the pages counted are those of
// every line laid out, and the last page shows the last candidate.
TEST(PrintPreview, AFontChangeLaidOutLineByLineCanBeStoppedAndKeepsThePreview)
{
    const auto rowsOf = [](int count) {
        std::vector<std::array<signed char, 7>> rows(size_t(count), {-1, -1, -1, -1, -1, -1, -1});
        for (int i = 0; i < count; ++i)
            for (int p = 0; p < 5; ++p)
                rows[size_t(i)][size_t(p)] = static_cast<signed char>((i * 7 + p * 3) % 10);
        return rows;
    };
    const auto listOf = [](const std::vector<std::array<signed char, 7>>& rows, const QString& heading,
                           const QString& timeLine) {
        auto list = std::make_shared<PrintList>(5, 30, heading, timeLine);
        list->reserve(rows.size());
        for (const auto& r : rows)
            list->append({uint8_t(r[0]), uint8_t(r[1]), uint8_t(r[2]), uint8_t(r[3]), uint8_t(r[4]), 0xFF, 0xFF});
        return list;
    };
    QFont font(QStringLiteral("Noto Serif CJK SC"));
    font.setPointSize(12);
    QPrinter page(QPrinter::HighResolution);

    {
        SCOPED_TRACE("cancelled");
        const int count = 2400000; // long enough in the laying out for the progress window to show
        const auto list = listOf(rowsOf(count), QStringLiteral("购买期数:2026002"), QStringLiteral("打印时间:2026/1/2 03:04:05"));
        ASSERT_EQ(PrintLayout(font, &page).pageLineCountOfShape(list->line(1)), 0) << "every line is laid out apart";
        frmPrint preview(list);
        auto* edit = preview.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
        auto* total = preview.findChild<QLabel*>(QStringLiteral("pageTotal"));
        ASSERT_NE(total, nullptr);
        preview.showPage(3);
        const QFont fontBefore = edit->font();
        const int pagesBefore = preview.pageCount();
        const QString shownBefore = edit->toPlainText();
        const QString totalBefore = total->text();
        const QColor colorBefore = edit->palette().color(QPalette::Text);
        ASSERT_NE(fontBefore.pointSize(), font.pointSize());

        {
            CancelProgress press(QStringLiteral("pageCountProgress"), {},
                                 [&](QProgressDialog& progress) { EXPECT_EQ(progress.parentWidget(), &preview); });
            EXPECT_FALSE(preview.applyFont(font, Qt::red));
            ASSERT_TRUE(press.pressed()) << "the progress window showed";
        }
        EXPECT_EQ(edit->font(), fontBefore);
        EXPECT_EQ(preview.pageCount(), pagesBefore);
        EXPECT_EQ(preview.currentPage(), 3);
        EXPECT_EQ(edit->toPlainText(), shownBefore);
        EXPECT_EQ(total->text(), totalBefore);
        EXPECT_EQ(edit->palette().color(QPalette::Text), colorBefore);
        preview.showPage(pagesBefore);
        EXPECT_TRUE(edit->toPlainText().contains(QStringLiteral("<%1>").arg(count))) << "the old pages lead to the last";
    }
    {
        SCOPED_TRACE("let run");
        const auto rows = rowsOf(100000);
        const PrintText text = buildPrintText(rows, 5, 30, 2026001, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        const auto list = listOf(rows, text.heading, text.timeLine);
        frmPrint preview(list);
        const int pagesBefore = preview.pageCount();
        ASSERT_TRUE(preview.applyFont(font, Qt::red));
        auto* edit = preview.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
        const QStringList all = frmPrint::pageLines(
            QString::fromUtf8(printFileContent(text)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split('\n'),
            edit->font(), &page);
        const qsizetype perPage = frmPrint::linesPerPage(edit->font(), &page);
        const int pages = int((all.size() + perPage - 1) / perPage);
        EXPECT_EQ(edit->font().pointSize(), 12);
        EXPECT_NE(pages, pagesBefore);
        EXPECT_EQ(preview.pageCount(), pages);
        EXPECT_EQ(preview.findChild<QLabel*>(QStringLiteral("pageTotal"))->text(), QStringLiteral("共%1页").arg(pages));
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::red));
        preview.showPage(pages);
        EXPECT_EQ(edit->toPlainText(), all.mid(qsizetype(pages - 1) * perPage).join('\n'));
        EXPECT_TRUE(edit->toPlainText().contains(QStringLiteral("<100000>")));
    }
}
