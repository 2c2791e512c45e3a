#include "frmPrint.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "PrintOutput.h"
#include "PrintText.h"
#include "platform/BusyCursor.h"
#include "platform/PrinterOutput.h"
#include "platform/Prompter.h"
#include "platform/StepProgress.h"

frmPrint::frmPrint(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrint"));
    const QString title = QStringLiteral("打印预览（可以用鼠标反键复制并粘贴到Word等文字处理软件中排版）");
    setWindowTitle(title);
    auto* l = new QVBoxLayout(this);
    m_edit = new QTextEdit(this);
    m_edit->setObjectName(QStringLiteral("RichTextBox1"));
    m_edit->setAcceptRichText(false);
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    m_edit->setToolTip(QStringLiteral("可以用鼠标反键复制并粘贴到Word等文字处理软件中排版"));
    QFont f(QStringLiteral("Noto Serif CJK SC"));
    f.setPointSize(9);
    m_edit->setFont(f);
    m_edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_edit, &QTextEdit::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(QStringLiteral("操作"), this);
        menu.setObjectName(QStringLiteral("mnuContl"));
        QAction* copy = menu.addAction(QStringLiteral("复制(&C)"));
        copy->setObjectName(QStringLiteral("mnuCopy"));
        if (menu.exec(m_edit->mapToGlobal(pos)) == copy)
            copyAll();
    });
    l->addWidget(m_edit, 1);
    auto* row = new QHBoxLayout;
    // A long print shows a page at a time.
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setPrefix(QStringLiteral("第"));
    m_pageBox->setSuffix(QStringLiteral("页"));
    m_pageBox->setMinimum(1);
    m_pageBox->setKeyboardTracking(false);
    m_pageTotal = new QLabel(this);
    m_pageTotal->setObjectName(QStringLiteral("pageTotal"));
    row->addWidget(m_pageBox);
    row->addWidget(m_pageTotal);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != m_page)
            showPage(page);
    });
    row->addStretch(1);
    auto* font = new QPushButton(QStringLiteral("字体(&F)"), this);
    font->setObjectName(QStringLiteral("Command3"));
    auto* print = new QPushButton(QStringLiteral("打印(&P)"), this);
    print->setObjectName(QStringLiteral("Command1"));
    auto* back = new QPushButton(QStringLiteral("返回(&R)"), this);
    back->setObjectName(QStringLiteral("Command2"));
    row->addWidget(font);
    row->addWidget(print);
    row->addWidget(back);
    l->addLayout(row);
    connect(font, &QPushButton::clicked, this, &frmPrint::fontCommand);
    connect(print, &QPushButton::clicked, this, &frmPrint::printCommand);
    connect(back, &QPushButton::clicked, this, &QDialog::close);
    resize(792, 573);
}

frmPrint::frmPrint(const QString& text, QWidget* parent)
    : frmPrint(parent)
{
    m_sourceLines = text.split(QLatin1Char('\n'));
    layOut(m_edit->font());
}

frmPrint::frmPrint(std::shared_ptr<const PrintList> list, QWidget* parent)
    : frmPrint(parent)
{
    m_list = std::move(list);
    layOut(m_edit->font());
}

frmPrint::~frmPrint() = default;

size_t frmPrint::sourceCount() const
{
    if (m_list)
        return m_list->lineCount() + 1; // the file's last line end: an empty line after it
    return size_t(m_sourceLines.size());
}

QString frmPrint::sourceLine(size_t index) const
{
    if (m_list)
        return index < m_list->lineCount() ? m_list->line(index) : QString();
    return m_sourceLines[qsizetype(index)];
}

bool frmPrint::layOut(const QFont& font, const std::function<bool(size_t done, size_t total)>& goOn)
{
    if (!m_defaultPage)
        m_defaultPage = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The layout shown stays until the new one is whole: a stopped one puts it back.
    std::unique_ptr<PrintLayout> shownLayout = std::exchange(m_layout, std::make_unique<PrintLayout>(font, m_defaultPage.get()));
    std::vector<PrintedRun> shownRuns = std::exchange(m_runs, {});
    const size_t count = sourceCount();
    // Every full line of candidates has one shape when no candidate lacks a
    // digit; when the font gives every line of that shape as many printed
    // lines, they are counted at once; when it gives each one or two, as it
    // fits whole or not, each is measured from its characters alone.
    size_t sameEnd = 0;
    qsizetype sameParts = 0;
    if (m_list && m_list->everyDigitGiven() && m_list->candidateLineCount() > 2) {
        sameParts = m_layout->pageLineCountOfShape(sourceLine(1));
        sameEnd = m_list->candidateLineCount(); // the last, perhaps shorter, line is counted on its own
    }
    for (size_t i = 0; i < count; ++i) {
        if (i == 1 && sameParts > 0) {
            addRun(1, sameEnd - 1, size_t(sameParts));
            i = sameEnd - 1;
        } else if (i == 1 && sameParts == PrintLayout::kOneOrTwo) {
            PrintedRun run{1, sameEnd - 1, 0, printedCount(), {}};
            run.before.reserve(run.sources + 1);
            uint32_t printed = 0;
            QByteArray line;
            for (; i < sameEnd; ++i) {
                run.before.push_back(printed);
                line.clear();
                m_list->appendCandidateLine(i - 1, line);
                printed += m_layout->fitsWhole(line) ? 1 : 2;
            }
            run.before.push_back(printed);
            m_runs.push_back(std::move(run));
            --i;
        } else {
            // Each line laid out apart: the slow way, told to goOn.
            if (goOn && i % 256 == 255 && !goOn(i, count)) {
                m_layout = std::move(shownLayout);
                m_runs = std::move(shownRuns);
                return false;
            }
            addRun(i, 1, size_t(m_layout->pageLineCount(sourceLine(i))));
        }
    }
    m_edit->setFont(font);
    m_linesPerPage = std::max<qsizetype>(1, linesPerPage(font, m_defaultPage.get()));
    const int pages = pageCount();
    m_pageBox->setMaximum(pages);
    m_pageTotal->setText(QStringLiteral("共%1页").arg(pages));
    m_pageBox->setVisible(pages > 1);
    m_pageTotal->setVisible(pages > 1);
    // A page laid out anew on turning cannot keep what the person typed into it.
    m_edit->setReadOnly(pages > 1);
    showPage(std::min(m_page, pages));
    return true;
}

int frmPrint::pageCount() const
{
    const size_t lines = printedCount();
    return int(std::max<size_t>(1, (lines + size_t(m_linesPerPage) - 1) / size_t(m_linesPerPage)));
}

void frmPrint::addRun(size_t firstSource, size_t sources, size_t partsEach)
{
    if (partsEach == 0)
        return;
    if (!m_runs.empty()) {
        PrintedRun& last = m_runs.back();
        if (last.partsEach == partsEach && last.firstSource + last.sources == firstSource) {
            last.sources += sources;
            return;
        }
    }
    m_runs.push_back({firstSource, sources, partsEach, printedCount(), {}});
}

size_t frmPrint::printedCount() const
{
    if (m_runs.empty())
        return 0;
    const PrintedRun& last = m_runs.back();
    return last.printedBefore + (last.partsEach == 0 ? last.before.back() : last.sources * last.partsEach);
}

QString frmPrint::printedLine(size_t index) const
{
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                                        [](size_t k, const PrintedRun& run) { return k < run.printedBefore; });
    const PrintedRun& run = *(after - 1);
    const size_t offset = index - run.printedBefore;
    if (run.partsEach == 0) {
        const auto line = std::upper_bound(run.before.begin(), run.before.end(), uint32_t(offset)) - 1;
        const size_t k = size_t(line - run.before.begin());
        return m_layout->pageLines(sourceLine(run.firstSource + k)).value(qsizetype(offset - *line));
    }
    const QStringList parts = m_layout->pageLines(sourceLine(run.firstSource + offset / run.partsEach));
    return parts.value(qsizetype(offset % run.partsEach));
}

void frmPrint::showPage(int page)
{
    m_page = std::clamp(page, 1, pageCount());
    const size_t first = size_t(m_page - 1) * size_t(m_linesPerPage);
    const size_t end = std::min(printedCount(), first + size_t(m_linesPerPage));
    QStringList lines;
    for (size_t k = first; k < end; ++k)
        lines << printedLine(k);
    m_edit->setPlainText(lines.join(QLatin1Char('\n')));
    widenToShow(lines);
    const QSignalBlocker quiet(m_pageBox);
    m_pageBox->setValue(m_page);
}

QString frmPrint::text() const
{
    return wholeText({}).value_or(QString());
}

std::optional<QString> frmPrint::wholeText(const std::function<bool(size_t done, size_t total)>& goOn) const
{
    if (pageCount() == 1)
        return m_edit->toPlainText();
    // Source line by source line, each laid out once, into the one string.
    QString out;
    const size_t count = sourceCount();
    bool first = true;
    for (size_t i = 0; i < count; ++i) {
        if (goOn && i % 2048 == 0 && !goOn(i, count))
            return std::nullopt;
        for (const QString& part : m_layout->pageLines(sourceLine(i))) {
            if (!first)
                out += QLatin1Char('\n');
            out += part;
            first = false;
        }
    }
    return out;
}

void frmPrint::widenToShow(const QStringList& lines)
{
    // Every line of the page shows whole, with no sideways scrolling: the box is
    // made as wide as the widest line (the window placement keeps it on the screen).
    const QFontMetricsF metrics(m_edit->font(), m_edit->viewport());
    qreal widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QMargins margins = layout()->contentsMargins();
    const int chrome = margins.left() + margins.right() + 2 * m_edit->frameWidth()
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_edit->verticalScrollBar())
        + int(std::ceil(2 * m_edit->document()->documentMargin())) + m_edit->cursorWidth() + 2;
    const int wanted = int(std::ceil(widest)) + chrome;
    if (wanted > width())
        resize(wanted, height());
}

bool frmPrint::printTo(QPrinter* printer)
{
    // The selected text alone only when the print dialog's range is the selection.
    const QString selected = printer->printRange() == QPrinter::Selection
        ? m_edit->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        : QString();
    const QFont font = m_edit->font();
    const QColor color = m_edit->palette().color(QPalette::Text);
    QString failure;
    if (!selected.isEmpty() || pageCount() == 1) {
        const QStringList lines = (selected.isEmpty() ? m_edit->toPlainText() : selected).split(QLatin1Char('\n'));
        failure = PrinterOutput::print(
            *printer, [&](QPagedPaintDevice& device) { return printLines(lines, font, color, &device); });
    } else {
        // Every page, each line made as it is printed; 取消 in the progress window
        // stops the print.
        const BusyCursor busy;
        StepProgress progress(this, QStringLiteral("printPagesProgress"),
                              QStringLiteral("正在打印…"), 500);
        const size_t count = sourceCount();
        bool stopped = false;
        const auto goOn = [&](size_t done) { return !(stopped = !progress.step(int(done * 1000 / count), 1000)); };
        failure = PrinterOutput::print(
            *printer,
            [&](QPagedPaintDevice& device) {
                return printLines(count, [this](size_t i) { return sourceLine(i); }, font, color, &device, goOn);
            },
            [&stopped] { return stopped; });
        if (stopped)
            return false;
    }
    if (failure.isEmpty())
        return true;
    Prompter::instance().message(failure, QStringLiteral("打印"), Prompter::Buttons::Ok, Prompter::Icon::Warning);
    return false;
}

namespace {

// Where the text stands: 2 cm from the paper's edges, or within the device's own
// margins where they are wider. Painter coordinates start at the printable area.
struct TextArea {
    QRectF rect;
    qreal margin = 0;
};

TextArea textArea(const QPagedPaintDevice& device)
{
    const int dpi = device.logicalDpiY();
    const QPageLayout layout = device.pageLayout();
    const QRectF paper = layout.fullRectPixels(dpi);
    const QRectF printable = layout.paintRectPixels(dpi);
    const qreal margin = dpi * 2.0 / 2.54;
    return {paper.adjusted(margin, margin, -margin, -margin).intersected(printable).translated(-printable.topLeft()),
            margin};
}

// `normal` at the smallest size a line may shrink to (its own size when that is smaller).
QFont smallest(const QFont& normal, const QPaintDevice& device)
{
    QFont f = normal;
    if (normal.pointSizeF() > 0)
        f.setPointSizeF(std::min(normal.pointSizeF(), frmPrint::kMinimumPointSize));
    else
        f.setPixelSize(std::min(normal.pixelSize(), std::max(1, int(frmPrint::kMinimumPointSize * device.logicalDpiY() / 72))));
    return f;
}

QString withoutTrailingSpace(QString line)
{
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

} // namespace

// A candidate starts at a "<" after a blank.
QStringList frmPrint::candidatesOf(const QString& line)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('<') && line[i - 1].isSpace()) {
            out << line.mid(start, i - start);
            start = i;
        }
    }
    out << line.mid(start);
    return out;
}


QList<qsizetype> frmPrint::lineShares(qsizetype count, qsizetype parts)
{
    parts = std::clamp<qsizetype>(parts, 1, std::max<qsizetype>(1, count));
    QList<qsizetype> shares;
    for (qsizetype i = 0; i < parts; ++i)
        shares << count / parts + (i < count % parts ? 1 : 0);
    return shares;
}

namespace {

// The lines of the page `line` makes, in a page `width` wide, where `advance`
// is the width of a text at the smallest size a line may be printed in.
template <class Advance> void breakLine(const QString& line, qreal width, const Advance& advance, QStringList& out)
{
    const auto fits = [&](const QString& part) { return advance(withoutTrailingSpace(part)) <= width; };
    if (width <= 0 || fits(line)) {
        out << line;
        return;
    }
    const QStringList candidates = frmPrint::candidatesOf(line);
    const qsizetype count = candidates.size();
    if (count < 2) {
        out << line;
        return;
    }
    // The fewest lines whose shares of the candidates all fit.
    const qsizetype atLeast = qsizetype(std::ceil(advance(line) / width));
    for (qsizetype parts = std::max<qsizetype>(2, atLeast);; ++parts) {
        QStringList broken;
        bool allFit = true;
        qsizetype first = 0;
        for (const qsizetype share : frmPrint::lineShares(count, parts)) {
            broken << candidates.mid(first, share).join(QString());
            first += share;
            allFit = share == 1 || fits(broken.back());
            if (!allFit)
                break;
        }
        if (allFit) {
            out << broken;
            return;
        }
    }
}

} // namespace

QStringList frmPrint::pageLines(const QStringList& lines, const QFont& font, QPagedPaintDevice* device)
{
    const qreal width = textArea(*device).rect.width();
    const QFontMetricsF metrics(smallest(QFont(font, device), *device), device);
    const auto advance = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    QStringList out;
    for (const QString& line : lines)
        breakLine(line, width, advance, out);
    return out;
}

QFont frmPrint::printedFont(const QString& line, const QFont& font, QPagedPaintDevice* device)
{
    // A line wider than the page at the normal size is printed smaller, down to
    // the smallest size where it fits there (pageLines broke the longer ones).
    const qreal room = textArea(*device).rect.width();
    const QFont normal(font, device);
    QFont f = normal;
    qreal width = QFontMetricsF(normal, device).horizontalAdvance(line);
    if (width <= room)
        return f;
    const QFont least = smallest(normal, *device);
    const qreal leastSize = least.pointSizeF() > 0 ? least.pointSizeF() : qreal(least.pixelSize());
    const bool points = normal.pointSizeF() > 0;
    const bool fitsSmallest = QFontMetricsF(least, device).horizontalAdvance(line) <= room;
    qreal size = points ? normal.pointSizeF() : qreal(normal.pixelSize());
    size *= room / width;
    for (int tries = 0; tries < 40; ++tries) {
        if (fitsSmallest)
            size = std::max(size, leastSize);
        if (points)
            f.setPointSizeF(size);
        else
            f.setPixelSize(std::max(1, int(size)));
        width = QFontMetricsF(f, device).horizontalAdvance(line);
        if (width <= room || (fitsSmallest && size <= leastSize))
            break;
        size *= 0.97;
    }
    return fitsSmallest && width > room ? least : f;
}

qsizetype frmPrint::linesPerPage(const QFont& font, QPagedPaintDevice* device)
{
    // As printLines fills a page: a line goes on while it ends above the text's bottom.
    const QRectF area = textArea(*device).rect;
    const qreal step = QFontMetricsF(QFont(font, device), device).lineSpacing();
    if (area.height() <= 0 || step <= 0)
        return 1;
    qsizetype lines = 1;
    while (area.top() + qreal(lines) * step + step <= area.bottom() + 0.5)
        ++lines;
    return lines;
}

bool frmPrint::printLines(const QStringList& lines, const QFont& font, const QColor& color, QPagedPaintDevice* device)
{
    return printLines(size_t(lines.size()), [&lines](size_t i) { return lines[qsizetype(i)]; }, font, color, device);
}

bool frmPrint::printLines(size_t count, const std::function<QString(size_t)>& lineAt, const QFont& font,
                          const QColor& color, QPagedPaintDevice* device, const std::function<bool(size_t)>& goOn)
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    const TextArea page = textArea(*device);
    const QRectF area = page.rect;
    if (area.width() <= 0 || area.height() <= 0)
        return painter.end();

    const QFont normal(font, device);
    const QFontMetricsF normalMetrics(normal, device);
    const qreal step = normalMetrics.lineSpacing();
    PrintLayout layout(font, device);
    painter.setPen(color);
    int pageNumber = 1;
    const auto drawPageNumber = [&] {
        painter.setFont(normal);
        const QRectF below(area.left(), area.bottom(), area.width(), std::max(step, page.margin / 2));
        painter.drawText(below, Qt::AlignRight | Qt::AlignVCenter, QString::number(pageNumber));
    };
    qreal y = area.top();
    for (size_t i = 0; i < count; ++i) {
        if (goOn && i % 256 == 255 && !goOn(i + 1)) {
            // A print the person stopped is not sent to the printer.
            if (auto* printer = dynamic_cast<QPrinter*>(device))
                printer->abort();
            painter.end();
            return false;
        }
        for (const QString& raw : layout.pageLines(lineAt(i))) {
            const QString line = withoutTrailingSpace(raw);
            if (y + step > area.bottom() + 0.5 && y > area.top()) {
                drawPageNumber();
                device->newPage();
                ++pageNumber;
                y = area.top();
            }
            if (!line.isEmpty()) {
                painter.setFont(layout.printedFont(line));
                // Every line stands on the baseline of the normal size.
                painter.drawText(QPointF(area.left(), y + normalMetrics.ascent()), line);
            }
            y += step;
        }
    }
    drawPageNumber();
    return painter.end();
}

PrintLayout::PrintLayout(const QFont& font, QPagedPaintDevice* device)
    : m_font(font)
    , m_device(device)
{
    // A text of these characters is as wide as its characters apart when no two
    // of them make a pair narrower or wider than the two alone (the font kerns
    // none of them); lines of one shape are then as wide as each other when every
    // digit is as wide as the others, at the size printed and the smallest.
    const QString characters = QStringLiteral("0123456789<> ") + QChar(QChar::Nbsp);
    m_additive = true;
    bool sameDigits = true;
    const QFont sizes[] = {QFont(font, device), smallest(QFont(font, device), *device)};
    for (const QFont& f : sizes) {
        const QFontMetricsF metrics(f, device);
        QList<qreal> advance;
        for (const QChar c : characters)
            advance << metrics.horizontalAdvance(QString(c));
        for (int d = 1; d < 10; ++d)
            sameDigits = sameDigits && advance[d] == advance[0];
        for (qsizetype a = 0; a < characters.size() && m_additive; ++a)
            for (qsizetype b = 0; b < characters.size() && m_additive; ++b)
                m_additive = metrics.horizontalAdvance(QString(characters[a]) + characters[b]) == advance[a] + advance[b];
        if (&f != &sizes[0]) {
            for (qsizetype c = 0; c < characters.size(); ++c)
                m_smallestAdvance.insert(characters[c], advance[c]);
            for (int d = 1; d < 10; ++d) {
                if (advance[d] > advance[m_widestDigit.digitValue()])
                    m_widestDigit = QChar(u'0' + d);
                if (advance[d] < advance[m_narrowestDigit.digitValue()])
                    m_narrowestDigit = QChar(u'0' + d);
            }
        }
    }
    m_byShape = m_additive && sameDigits;
    for (auto it = m_smallestAdvance.constBegin(); it != m_smallestAdvance.constEnd(); ++it)
        if (it.key().unicode() < m_asciiAdvance.size()) {
            m_asciiAdvance[it.key().unicode()] = it.value();
            m_asciiKnown[it.key().unicode()] = true;
        }
    m_width = textArea(*device).rect.width();
    m_smallestMetrics = std::make_unique<QFontMetricsF>(sizes[1], device);
}

PrintLayout::~PrintLayout() = default;

qreal PrintLayout::smallestAdvance(const QString& text) const
{
    // Summed from the characters' own widths where that is exact; the font
    // measures any other character.
    qreal sum = 0;
    for (const QChar c : text) {
        const auto known = m_smallestAdvance.constFind(c);
        if (known == m_smallestAdvance.constEnd())
            return m_smallestMetrics->horizontalAdvance(text);
        sum += *known;
    }
    return sum;
}

QStringList PrintLayout::breakAdditive(const QString& line) const
{
    QStringList out;
    breakLine(line, m_width, [this](const QString& text) { return smallestAdvance(text); }, out);
    return out;
}

QString PrintLayout::shapeOf(const QString& line) const
{
    QString shape = line;
    for (QChar& c : shape)
        if (c.isDigit())
            c = QLatin1Char('0');
    return shape;
}

qsizetype PrintLayout::pageLineCount(const QString& line)
{
    if (m_byShape) {
        const QString shape = shapeOf(line);
        auto known = m_parts.constFind(shape);
        if (known == m_parts.constEnd())
            known = m_parts.insert(shape, frmPrint::pageLines({line}, m_font, m_device).size());
        return *known;
    }
    return pageLines(line).size();
}

bool PrintLayout::fitsWhole(const QByteArray& line) const
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == ' ')
        --end;
    // Added up in the order smallestAdvance adds them, to the same sum.
    qreal sum = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= m_asciiAdvance.size() || !m_asciiKnown[c])
            return m_smallestMetrics->horizontalAdvance(QString::fromLatin1(line.left(end))) <= m_width;
        sum += m_asciiAdvance[c];
    }
    return m_width <= 0 || sum <= m_width;
}

qsizetype PrintLayout::pageLineCountOfShape(const QString& line)
{
    if (m_byShape)
        return pageLineCount(line);
    if (!m_additive)
        return 0;
    // With the narrowest digit everywhere the line is the narrowest of its shape,
    // with the widest the widest. A line between them, each of its characters
    // no wider than in the widest, fits in a share wherever the widest does, and
    // needs no fewer lines than the narrowest: when those two make as many
    // printed lines, so does every line of the shape.
    const auto withDigit = [&line](QChar digit) {
        QString out = line;
        for (QChar& c : out)
            if (c.isDigit())
                c = digit;
        return out;
    };
    const qsizetype parts = breakAdditive(withDigit(m_widestDigit)).size();
    const qsizetype fewest = breakAdditive(withDigit(m_narrowestDigit)).size();
    if (fewest == parts)
        return parts;
    // A line that does not fit whole needs two lines at least: with the widest
    // needing two, each line of the shape needs one or two, as it fits or not.
    return fewest == 1 && parts == 2 ? kOneOrTwo : 0;
}

QStringList PrintLayout::pageLines(const QString& line)
{
    if (!m_byShape)
        return m_additive ? breakAdditive(line) : frmPrint::pageLines({line}, m_font, m_device);
    const qsizetype parts = pageLineCount(line);
    if (parts == 1)
        return {line};
    // Shared out as pageLines shares them.
    const QStringList candidates = frmPrint::candidatesOf(line);
    QStringList out;
    qsizetype first = 0;
    for (const qsizetype share : frmPrint::lineShares(candidates.size(), parts)) {
        out << candidates.mid(first, share).join(QString());
        first += share;
    }
    return out;
}

QFont PrintLayout::printedFont(const QString& pageLine)
{
    if (!m_byShape)
        return frmPrint::printedFont(pageLine, m_font, m_device);
    const QString shape = shapeOf(pageLine);
    auto known = m_fonts.constFind(shape);
    if (known == m_fonts.constEnd())
        known = m_fonts.insert(shape, frmPrint::printedFont(pageLine, m_font, m_device));
    return *known;
}

void frmPrint::printCommand()
{
    QPrinter printer;
    PrinterOutput::proposeFileIn(printer, m_userFolder);
    QPrintDialog dlg(&printer, this);
    QAbstractPrintDialog::PrintDialogOptions opts = QAbstractPrintDialog::PrintToFile;
    if (m_edit->textCursor().hasSelection()) {
        opts |= QAbstractPrintDialog::PrintSelection;
        printer.setPrintRange(QPrinter::Selection);
    }
    dlg.setOptions(opts);
    if (dlg.exec() != QDialog::Accepted)
        return;
    printTo(&printer);
}

bool frmPrint::applyFont(const QFont& font, const QColor& color)
{
    // The lines of the page in the new size; text the person changed (a print of
    // one page) is kept as changed.
    const std::shared_ptr<const PrintList> shownList = m_list;
    const QStringList shownLines = m_sourceLines;
    if (m_edit->document()->isModified() && pageCount() == 1) {
        m_list.reset();
        m_sourceLines = m_edit->toPlainText().split(QLatin1Char('\n'));
    }
    {
        // A font whose lines are laid out one by one takes a while on a long
        // list: 取消 keeps the font, pages and page shown as they were.
        const BusyCursor busy;
        StepProgress progress(this, QStringLiteral("pageCountProgress"), QStringLiteral("正在计算页数…"), 500);
        if (!layOut(font, [&progress](size_t done, size_t total) { return progress.step(int(done * 1000 / total), 1000); })) {
            m_list = shownList;
            m_sourceLines = shownLines;
            return false;
        }
    }
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Text, color);
    m_edit->setPalette(p);
    return true;
}

void frmPrint::fontCommand()
{
    QFont start = m_lastFont;
    if (!m_fontChosen)
        start.setPointSize(12);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, start, this, QStringLiteral("字体"));
    if (!ok)
        return;
    const QColor c = QColorDialog::getColor(m_edit->palette().color(QPalette::Text), this, QStringLiteral("颜色"));
    if (!applyFont(f, c.isValid() ? c : m_edit->palette().color(QPalette::Text)))
        return;
    m_lastFont = f;
    m_fontChosen = true;
}

void frmPrint::copyAll()
{
    // Every page, not only the one shown. A long list makes a text of hundreds
    // of megabytes: asked first, as its print is, and made under a progress
    // window whose 取消 leaves the clipboard as it was.
    if (m_list && m_list->candidateCount() > kPrintAskAbove && pageCount() > 1
        && Prompter::instance().message(
               QStringLiteral("将复制%1注号码，共%2行到剪贴板。号码较多，复制要一些时间，也要占用较多内存。是否继续复制？")
                   .arg(m_list->candidateCount())
                   .arg(m_list->lineCount()),
               QStringLiteral("复制"), Prompter::Buttons::YesNo, Prompter::Icon::Question)
            != Prompter::Answer::Yes)
        return;
    std::optional<QString> all;
    {
        const BusyCursor busy;
        StepProgress progress(this, QStringLiteral("copyProgress"), QStringLiteral("正在复制…"), 500);
        all = wholeText([&progress](size_t done, size_t total) { return progress.step(int(done * 1000 / total), 1000); });
    }
    if (!all)
        return;
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(*all);
}
