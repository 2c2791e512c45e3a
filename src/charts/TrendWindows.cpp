#include "TrendWindows.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "ChartCatalog.h"
#include "ChartHistory.h"
#include "DigitTables.h"
#include "PictureBox.h"
#include "history/HistoryStore.h"

namespace {

// Pixels between a line chart's scale and its box's top and bottom edges.
constexpr int kPlotMargin = 3;

const TrendCharts::WindowLayout& layoutOf(const char* name)
{
    return *TrendCharts::layout(QString::fromLatin1(name));
}

// A magnifying glass: the sum chart opens enlarged on a click.
QCursor magnifierCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5));
    p.drawEllipse(QPointF(12, 12), 8, 8);
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.setPen(QPen(Qt::black, 2.5));
    p.drawEllipse(QPointF(12, 12), 8, 8);
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.end();
    return QCursor(pixmap, 12, 12);
}

// Shows a narrow label's text as a column of characters that fits its height:
// a blank only separates, the characters close up to share the height out, and
// the font gets smaller only when they would touch. Each character is placed by
// its ink, so that none is cut at the label's top or bottom edge however tall
// the font's lines are. The text stays the label's accessible name.
void fitColumn(QLabel* label, const QString& text)
{
    QStringList chars;
    for (const QChar c : text)
        if (!c.isSpace())
            chars << QString(c);
    label->setAccessibleName(text);
    label->setToolTip(text);
    const int n = std::max(1, int(chars.size()));
    // A pixel free at each edge and between neighbouring characters.
    const double room = label->height() - 2.0;
    const auto inkOf = [&chars](const QFont& f) {
        const QFontMetricsF metrics(f);
        QSizeF most;
        for (const QString& c : chars)
            most = most.expandedTo(metrics.tightBoundingRect(c).size());
        return most;
    };
    QFont font = label->font();
    for (QSizeF ink = inkOf(font); (ink.height() * n + (n - 1) > room || ink.width() > label->width() - 2)
                                   && font.pointSizeF() > 6;
         ink = inkOf(font))
        font.setPointSizeF(font.pointSizeF() - 0.5);
    const QFontMetricsF metrics(font);
    const double step = std::min(metrics.lineSpacing(), room / n);
    const qreal ratio = label->devicePixelRatioF();
    QPixmap pixmap(label->size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(font);
    painter.setPen(label->palette().color(QPalette::WindowText));
    for (int i = 0; i < int(chars.size()); ++i) {
        // The character's ink centred in its cell, the cells from one pixel below the top.
        const QRectF ink = metrics.tightBoundingRect(chars[i]);
        const double cellTop = 1 + i * step;
        const QPointF baseline((label->width() - ink.width()) / 2 - ink.left(),
                               cellTop + (step - ink.height()) / 2 - ink.top());
        painter.drawText(baseline, chars[i]);
    }
    painter.end();
    label->setPixmap(pixmap);
}

} // namespace

TrendChartWindow::TrendChartWindow(const TrendCharts::WindowLayout& layout, HistoryStore& history, QWidget* parent)
    : ChartWindow(layout.name, layout.caption, layout.widthTwips, layout.heightTwips, parent)
    , m_history(history)
    , m_layout(layout)
{
    int right = width();
    const int positions = Chart::gamePositions(history);
    const std::vector<const TrendCharts::BoxLayout*> shownBoxes = TrendCharts::shownBoxes(layout, positions);
    // A game with fewer positions has fewer rows: the window ends below the last.
    const bool rowsLeftOut = shownBoxes.size() < layout.boxes.size();
    int bottom = rowsLeftOut ? 0 : height();
    for (const TrendCharts::BoxLayout* shown : shownBoxes) {
        const TrendCharts::BoxLayout& b = *shown;
        const QRect& p = b.place;
        const TrendCharts::BoxScale scale = TrendCharts::boxScale(b, positions);
        m_boxes.push_back(addPicture(b.name, twips(p.left(), p.top(), p.width(), p.height()),
                                     TrendCharts::kScaleWidth, scale.height));
        // A value at 0 or at the top of the scale shows its whole dot.
        if (!b.pulse)
            m_boxes.back()->setPlotMargin(kPlotMargin);
        if (rowsLeftOut)
            bottom = std::max(bottom, m_boxes.back()->geometry().bottom() + twipsToPixels(120));
        const QRect& n = b.nameLabelPlace;
        QLabel* name = addNameLabel(b.name + QStringLiteral("Name"), b.nameLabel,
                                    twips(n.left(), n.top(), n.width(), n.height()));
        if (layout.nameLabelPoints > 0) {
            QFont f(QStringLiteral("宋体"));
            f.setPointSizeF(layout.nameLabelPoints);
            name->setFont(f);
        }
        fitColumn(name, b.nameLabel);
        m_nameLabels.push_back(name);
        std::vector<QLabel*> scaleLabels;
        for (int i = 0; i < scale.labels.size(); ++i) {
            const QRect& s = scale.labelPlaces[size_t(i)];
            QLabel* l = addLabel(b.name + QStringLiteral("Scale%1").arg(i), scale.labels[i],
                                 twips(s.left(), s.top(), s.width(), s.height()));
            l->setContentsMargins(2, 0, 0, 0);
            // As wide as its number needs in the desktop's font.
            l->resize(std::max(l->width(), l->sizeHint().width()), l->height());
            right = std::max(right, l->geometry().right() + 4);
            bottom = std::max(bottom, l->geometry().bottom() + 2);
            scaleLabels.push_back(l);
        }
        m_scaleLabels.push_back(scaleLabels);
    }
    // The scale labels stand right of the boxes: keep them inside the window.
    resize(right, bottom);
    if (layout.centredOnScreen) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect r = rect();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
    }
}

void TrendChartWindow::drawChart()
{
    Chart::loadHistoryIfNeeded(m_history);
    const std::vector<Chart::Drawing> drawings = TrendCharts::drawWindow(m_layout, m_history);
    for (size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setDrawing(drawings[i]);
}

Frmtec1::Frmtec1(HistoryStore& history, QWidget* parent)
    : TrendChartWindow(layoutOf("Frmtec1"), history, parent)
{
}

Frmtec2::Frmtec2(HistoryStore& history, QWidget* parent)
    : TrendChartWindow(layoutOf("Frmtec2"), history, parent)
{
    Picture1()->setToolTip(QStringLiteral("单击鼠标左键显示放大坐标图"));
    Picture1()->setCursor(magnifierCursor());
}

void Frmtec2::pictureReleased(PictureBox* box, Qt::MouseButton button, const QPoint& globalPos)
{
    if (box == Picture1() && button == Qt::LeftButton) {
        ChartContext context;
        context.history = &m_history;
        context.rules = m_history.rules();
        context.userFolder = printFolder();
        ChartCatalog::open(QStringLiteral("frmBigt"), context, this);
        // Back in front once the enlarged chart is closed: drawn again.
        redraw();
        return;
    }
    TrendChartWindow::pictureReleased(box, button, globalPos);
}

Frmtec3::Frmtec3(HistoryStore& history, QWidget* parent)
    : TrendChartWindow(layoutOf("Frmtec3"), history, parent)
{
}

Frmtec4::Frmtec4(HistoryStore& history, QWidget* parent)
    : TrendChartWindow(layoutOf("Frmtec4"), history, parent)
{
}

FrmDiv3::FrmDiv3(HistoryStore& history, QWidget* parent)
    : TrendChartWindow(layoutOf("FrmDiv3"), history, parent)
{
}

FrmDiv5::FrmDiv5(HistoryStore& history, QWidget* parent)
    : TrendChartWindow(layoutOf("FrmDiv5"), history, parent)
{
}

Frmjo::Frmjo(HistoryStore& history, QWidget* parent)
    : TrendChartWindow(layoutOf("Frmjo"), history, parent)
{
}

Frmbm::Frmbm(HistoryStore& history, QWidget* parent)
    : TrendChartWindow(layoutOf("Frmbm"), history, parent)
{
}
