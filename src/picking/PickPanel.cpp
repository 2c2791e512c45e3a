/*
 * Shows the pick model as a grid with one column per position and turns clicks into calls on the
 * model. Labels, bars, toggles and bulk buttons go through Clisksel, CliskselCmd or Selagan; the
 * model then emits positionChanged, and updatePosition copies its flags and text back into the
 * widgets. Percentages travel separately, from the source function through refreshProbabilities
 * into labels and bars. The widget arrays are indexed by position 1..7 and their entries at 0 stay
 * null, so a position from outside is checked before it is used as an index.
 */
#include "PickPanel.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "PickModel.h"
#include "platform/Numbers.h"

namespace {
const QColor kPickedColour(255, 0, 0);
const QColor kBarColour(0, 0, 255);
const QColor kLabelColour(0, 0, 192);

QString indexed(const QString& base, int index)
{
    return QStringLiteral("%1(%2)").arg(base).arg(index);
}
} // namespace

// ---------------------------------------------------------------- ProbabilityBar

ProbabilityBar::ProbabilityBar(QWidget* parent)
    : QWidget(parent)
{
    setToolTip(QStringLiteral("可以通过点击此条形图来选择/取消相应的预选号码"));
    setMinimumSize(6, 24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The 4-point span from 8 to 12 is stretched over the whole box so that small differences show: 9
// % gives 0.25, 10 % gives 0.5, and values outside the span are clamped to 0 or 1.
double ProbabilityBar::barFraction(double percent)
{
    return qBound(0.0, (percent - 8.0) / 4.0, 1.0);
}

void ProbabilityBar::setProbability(double percent)
{
    if (percent == m_percent)
        return;
    m_percent = percent;
    update();
}

void ProbabilityBar::setPicked(bool picked)
{
    if (picked == m_picked)
        return;
    m_picked = picked;
    update();
}

void ProbabilityBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double h = barFraction(m_percent) * height();
    if (h <= 0)
        return;
    const QColor c = m_picked ? kPickedColour : kBarColour;
    // The y axis points down, so the top edge is height() - h: at 10 % in a box 24 high, h is 12
    // and the bar fills the lower half.
    painter.fillRect(QRectF(0, height() - h, width(), h), c);
}

void ProbabilityBar::mouseReleaseEvent(QMouseEvent* e)
{
    // Qt sends the release to the widget that took the press, even with the pointer elsewhere, so
    // dragging off before letting go cancels the click.
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}

// ---------------------------------------------------------------- ClickLabel

void ClickLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}

// ---------------------------------------------------------------- DigitToggle

DigitToggle::DigitToggle(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setCheckable(true);
    setFixedSize(22, 22);
    // A click from code or from assistive tools acts like a release over the box.
    connect(this, &QAbstractButton::clicked, this, &DigitToggle::digitReleased);
}

// The press is kept from QPushButton, so the button never goes down and its own click handling
// does not start on the release. Otherwise clicked would also fire, reach digitReleased through
// the connection in the constructor, and toggle the pick a second time.
void DigitToggle::mousePressEvent(QMouseEvent* e)
{
    e->accept();
}

void DigitToggle::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (rect().contains(e->position().toPoint()))
        emit digitReleased();
}

void DigitToggle::keyPressEvent(QKeyEvent* e)
{
    // Handled here rather than by the base class for the same reason as the mouse. Auto-repeat is
    // excluded so that holding Space toggles the pick once instead of flickering.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        emit digitReleased();
        return;
    }
    QPushButton::keyPressEvent(e);
}

// ---------------------------------------------------------------- PickPanel

PickPanel::PickPanel(PickModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("PickPanel"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);

    QFont small = font();
    small.setFamily(QStringLiteral("宋体"));
    for (int d = 0; d <= 9; ++d) {
        auto* caption = new QLabel(QStringLiteral("%1概率:").arg(d), this);
        caption->setObjectName(indexed(QStringLiteral("RowCaption"), d));
        grid->addWidget(caption, d, 0);
    }

    for (int p = 1; p <= 7; ++p) {
        for (int d = 0; d <= 9; ++d) {
            auto* label = new ClickLabel(this);
            label->setObjectName(indexed(QStringLiteral("Label%1").arg(p), d));
            label->setFrameShape(QFrame::Box);
            label->setMinimumWidth(60);
            // p and d are captured by value, because the loop variables are gone by the time a
            // click arrives.
            connect(label, &ClickLabel::clicked, this, [this, p, d] { Clisksel(p, d); });
            m_labels[p][d] = label;
            grid->addWidget(label, d, p);
        }

        // Digit toggles: 0..5 on the first row, 6..9 and the invert button on the second.
        auto* boxes = new QWidget(this);
        auto* boxGrid = new QGridLayout(boxes);
        boxGrid->setContentsMargins(0, 0, 0, 0);
        boxGrid->setSpacing(1);
        for (int d = 0; d <= 9; ++d) {
            auto* t = new DigitToggle(QString::number(d), boxes);
            t->setObjectName(indexed(QStringLiteral("Command%1").arg(p), d));
            connect(t, &DigitToggle::digitReleased, this, [this, p, d] { CliskselCmd(p, d); });
            m_toggles[p][d] = t;
            // Digit 5 lands at row 0, column 5, and digit 6 at row 1, column 0, which leaves
            // columns 4 and 5 of row 1 free for the invert button.
            boxGrid->addWidget(t, d < 6 ? 0 : 1, d < 6 ? d : d - 6);
        }
        const QString arrayName = QStringLiteral("command1%1").arg(p);
        const char* captions[3] = {"反选", "重选", "全选"};
        for (int i = 0; i < 3; ++i) {
            auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
            b->setObjectName(indexed(arrayName, 10 + i));
            // The codes 10, 11 and 12 are PickModel's Invert, Clear and SelectAll, so the order of
            // the captions must match that enum.
            const int command = 10 + i;
            connect(b, &QPushButton::clicked, this, [this, p, command] { Selagan(p, command); });
            m_bulk[p][i] = b;
        }
        // Adding the button to this layout moves it from the panel into the boxes widget.
        boxGrid->addWidget(m_bulk[p][0], 1, 4, 1, 2);
        grid->addWidget(boxes, 10, p);

        auto* bulkRow = new QWidget(this);
        auto* bulkLayout = new QHBoxLayout(bulkRow);
        bulkLayout->setContentsMargins(0, 0, 0, 0);
        bulkLayout->setSpacing(2);
        bulkLayout->addWidget(m_bulk[p][1]);
        bulkLayout->addWidget(m_bulk[p][2]);
        grid->addWidget(bulkRow, 11, p);

        auto* text = new QLabel(this);
        text->setObjectName(indexed(QStringLiteral("Label200"), p));
        text->setFrameShape(QFrame::Box);
        text->setWordWrap(true);
        QPalette pal = text->palette();
        pal.setColor(QPalette::WindowText, kPickedColour);
        text->setPalette(pal);
        m_pickText[p] = text;
        grid->addWidget(text, 12, p);

        auto* bars = new QWidget(this);
        auto* barLayout = new QHBoxLayout(bars);
        barLayout->setContentsMargins(0, 0, 0, 0);
        barLayout->setSpacing(1);
        for (int d = 0; d <= 9; ++d) {
            auto* bar = new ProbabilityBar(bars);
            bar->setObjectName(indexed(QStringLiteral("Picture%1").arg(p), d));
            connect(bar, &ProbabilityBar::clicked, this, [this, p, d] { Clisksel(p, d); });
            m_bars[p][d] = bar;
            barLayout->addWidget(bar);
        }
        grid->addWidget(bars, 13, p);

        auto* legend = new QLabel(QStringLiteral("0 1 2 3 4 5 6 7 8 9"), this);
        // The legend's index is p - 1 and so starts at 0, while the pick text above uses p itself;
        // code that looks widgets up by name has to allow for this.
        legend->setObjectName(indexed(QStringLiteral("Label100"), p - 1));
        QFont lf = small;
        lf.setPointSizeF(6.75);
        legend->setFont(lf);
        grid->addWidget(legend, 14, p);
    }
    // Spare height goes to the row of bars; the other rows keep their natural size.
    grid->setRowStretch(13, 1);

    connect(&m_model, &PickModel::positionChanged, this, &PickPanel::updatePosition);
    connect(&m_model, &PickModel::launchReadyChanged, this, &PickPanel::launchReadyChanged);
    // Must come after the loop, since it writes to the widgets of all seven positions. No outside
    // listener can be connected yet, so an owner has to ask launchReady() or call FormPL again to
    // learn the starting state.
    FormPL();
}

void PickPanel::setProbabilitySource(std::function<double(int, int)> source)
{
    m_source = std::move(source);
    refreshProbabilities();
}

void PickPanel::refreshProbabilities()
{
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d) {
            // The source is called only for used positions, so it need not answer for the rest;
            // with no source set, all labels go blank and all bars empty.
            const bool shown = m_source && p <= m_usedPositions;
            const double v = shown ? m_source(p, d) : 0.0;
            m_labels[p][d]->setText(shown ? Numbers::format(v) : QString());
            m_bars[p][d]->setProbability(v);
        }
}

// Only stores the count. The labels and bars follow at the next refreshProbabilities, so set the
// count before refreshing.
void PickPanel::setUsedPositions(int count)
{
    m_usedPositions = std::clamp(count, 0, 7);
}

// The source stays in place, so a later refreshProbabilities brings the percentages back.
void PickPanel::showNoProbabilities()
{
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d) {
            m_labels[p][d]->setText(QString());
            m_bars[p][d]->setProbability(0);
        }
}

void PickPanel::updatePosition(int p)
{
    if (p < 1 || p > 7)
        return;
    for (int d = 0; d <= 9; ++d) {
        const bool on = m_model.pickFlag(p, d);
        // setChecked does not emit clicked, so copying the state back does not loop into another
        // toggle of the model.
        m_toggles[p][d]->setChecked(on);
        m_bars[p][d]->setPicked(on);
        QPalette pal = m_labels[p][d]->palette();
        pal.setColor(QPalette::WindowText, on ? kPickedColour : kLabelColour);
        m_labels[p][d]->setPalette(pal);
    }
    m_pickText[p]->setText(m_model.pickText(p));
}

void PickPanel::FormPL()
{
    unsetCursor();
    for (int p = 1; p <= 7; ++p)
        updatePosition(p);
    // Emitted whether or not the result changed, unlike the model's own signal, so a listener can
    // be brought up to date by calling FormPL.
    emit launchReadyChanged(m_model.launchReady());
}

// Affects input and appearance only: disabling a digit does not unpick it in the model.
void PickPanel::setDigitEnabled(int position, int digit, bool toggle, bool label, bool bar)
{
    if (position < 1 || position > 7 || digit < 0 || digit > 9)
        return;
    m_toggles[position][digit]->setEnabled(toggle);
    m_labels[position][digit]->setEnabled(label);
    m_bars[position][digit]->setEnabled(bar);
}

bool PickPanel::isDigitEnabled(int position, int digit) const
{
    if (position < 1 || position > 7 || digit < 0 || digit > 9)
        return false;
    // Qt reports a widget as disabled when an ancestor is, so disabling the whole panel makes this
    // false for all digits.
    return m_toggles[position][digit]->isEnabled();
}

void PickPanel::setPositionEnabled(int position, bool enabled)
{
    if (position < 1 || position > 7)
        return;
    for (int d = 0; d <= 9; ++d)
        setDigitEnabled(position, d, enabled);
    for (QPushButton* b : m_bulk[position])
        b->setEnabled(enabled);
}

bool PickPanel::launchReady() const
{
    return m_model.launchReady();
}

void PickPanel::Clisksel(int position, int digit)
{
    m_model.clisksel(position, digit);
}

void PickPanel::CliskselCmd(int position, int digit)
{
    m_model.cliskselCmd(position, digit);
    // The box shows the pick whatever the platform did to it during the click.
    if (position >= 1 && position <= 7 && digit >= 0 && digit <= 9)
        m_toggles[position][digit]->setChecked(m_model.pickFlag(position, digit));
}

void PickPanel::Selagan(int position, int command)
{
    m_model.selagan(position, command);
}
