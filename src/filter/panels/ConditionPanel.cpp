/*
 * Builds the scrolling list of filter conditions and keeps its boxes filled, reset and readable
 * for a run. One loop over the condition registry creates the controls of each condition and
 * stores them in m_conditions by index; later methods find them again by casting a ConditionId to
 * that index. Presses leave as conditionPressed, tick changes as checkedCountChanged, and runOf
 * hands out the box texts. Suggested values come in through fillFromHistory, whether a chooser or
 * fillSuggestions asks for them. The range boxes and the list boxes share one grid cell, and
 * showListBoxes decides which of the two is seen.
 */
#include "ConditionPanel.h"

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ModePanel.h"
#include "filter/ConditionWidgets.h"
#include "filter/Suggestions.h"
#include "filter/conditions/PositionCondition.h"

namespace {
// Every condition row is as high as its boxes, one pitch below the one before:
// the wheel then moves the list by whole rows.
constexpr int kRowHeight = 24;
constexpr int kRowSpacing = 2;
// 24 + 2 = 26 pixels from the top of one row to the top of the next. The scroll bar's single step
// and the padding in endListAtWholeRow both count in this unit and must agree.
constexpr int kRowPitch = kRowHeight + kRowSpacing;
}

// The mode panel is kept by reference and read again at every fill from history, so it has to
// outlive this panel; the environment is held as the panel's own copy.
ConditionPanel::ConditionPanel(const FilterEnvironment& env, const ModePanel& modes, QWidget* parent)
    : QWidget(parent)
    , m_env(env)
    , m_modes(modes)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildPositionTicks());
    // The integrated filter's ticks stand at the head of the condition rows, in
    // the frame that names them.
    auto* integratedFrame = new QGroupBox(QStringLiteral("整合过滤选择"), this);
    auto* frameLayout = new QVBoxLayout(integratedFrame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    m_rowList = new QScrollArea(integratedFrame);
    m_rowList->setObjectName(QStringLiteral("conditionRows"));
    // The rows widget follows the viewport's size but does not shrink below its minimum size hint;
    // that difference is what makes the list scroll.
    m_rowList->setWidgetResizable(true);
    m_rowList->setWidget(buildConditionRows());
    // A wheel notch (and an arrow of the scroll bar) moves whole rows.
    m_rowList->verticalScrollBar()->setSingleStep(kRowPitch);
    // Every row is whole across: the list is as wide as its rows and the scroll bar.
    m_rowList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the horizontal bar off, nothing cut off at the side could be reached. The frame width
    // counts twice, for the left and the right edge.
    m_rowList->setMinimumWidth(m_rowList->widget()->minimumSizeHint().width()
                               + m_rowList->verticalScrollBar()->sizeHint().width() + 2 * m_rowList->frameWidth());
    // The padding at the end of the list depends on the viewport's height, so the viewport's
    // resizes are the ones to watch. Install this after buildConditionRows, which sets the
    // m_rowGrid that endListAtWholeRow uses unchecked.
    m_rowList->viewport()->installEventFilter(this);
    frameLayout->addWidget(m_rowList);
    layout->addWidget(integratedFrame, 1);
    // Only later changes of mode arrive here; the starting state comes from showListBoxes(false)
    // in resetToDesign.
    connect(&m_modes, &ModePanel::hotValuesModeChanged, this, &ConditionPanel::showListBoxes);
}

QWidget* ConditionPanel::buildPositionTicks()
{
    auto* frame = new QGroupBox(QStringLiteral("参数过滤选择"), this);
    auto* row = new QHBoxLayout(frame);
    // Positions index the array directly, so slot 0 of its eight stays null and loops over it
    // start at 1.
    for (int p = 1; p <= 7; ++p) {
        auto* c = new QCheckBox(QStringLiteral("%1位").arg(p), frame);
        c->setObjectName(QStringLiteral("ChkBt(%1)").arg(p));
        c->setStyleSheet(QStringLiteral("color: green;"));
        c->setToolTip(QStringLiteral("彩色参数是否按照所选位计算过滤"));
        m_positionTicks[size_t(p)] = c;
        row->addWidget(c);
    }
    return frame;
}

// Lays out one outer grid: the tick in column 0, the option in 1, the range or list frame in 2 and
// the chooser in 3. Each frame has an inner grid that uses the same row index, row height and
// spacing, so that a condition's boxes line up with its tick and option.
QWidget* ConditionPanel::buildConditionRows()
{
    auto* rows = new QWidget(this);
    auto* grid = new QGridLayout(rows);
    m_rowGrid = grid;
    grid->setVerticalSpacing(kRowSpacing);
    m_rangeFrame = new QWidget(rows);
    m_rangeFrame->setObjectName(QStringLiteral("Frame9"));
    m_listFrame = new QWidget(rows);
    m_listFrame->setObjectName(QStringLiteral("Frame10"));
    auto* rangeGrid = new QGridLayout(m_rangeFrame);
    auto* listGrid = new QGridLayout(m_listFrame);
    // Margins of their own or another spacing would let the inner rows drift away from the outer
    // ones.
    for (QGridLayout* g : {rangeGrid, listGrid}) {
        g->setContentsMargins(0, 0, 0, 0);
        g->setVerticalSpacing(kRowSpacing);
    }
    for (const ConditionDescriptor& d : ConditionRegistry::all()) {
        const int i = d.index();
        Controls& c = m_conditions[size_t(i)];
        c.integratedTick = new QCheckBox(rows);
        c.integratedTick->setFixedHeight(kRowHeight);
        c.integratedTick->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        c.integratedTick->setToolTip(d.caption);
        // recountTicks reads the tick of every entry without a null check, so no tick may change
        // state before this loop has filled them all.
        connect(c.integratedTick, &QCheckBox::stateChanged, this, &ConditionPanel::recountTicks);
        c.option = new ConditionButton(d.caption, rows);
        c.option->setObjectName(d.optionName);
        // The options share one parent, and auto-exclusive buttons under one parent uncheck each
        // other.
        c.option->setAutoExclusive(false);
        c.option->setFixedHeight(kRowHeight);
        c.option->setEnabled(ConditionRegistry::available(d.id));
        connect(c.option, &ConditionButton::pressedWith, this, [this, id = d.id](Qt::MouseButton) {
            emit conditionPressed(id);
        });
        const ConditionBox::Rule rule = d.numberKeys ? ConditionBox::Rule::Number : ConditionBox::Rule::None;
        c.low = new ConditionBox(rule, m_rangeFrame);
        c.high = new ConditionBox(rule, m_rangeFrame);
        c.count = new ConditionBox(rule, m_listFrame);
        c.list = new ConditionBox(rule, m_listFrame);
        c.low->setObjectName(d.lowBoxName());
        c.high->setObjectName(d.highBoxName());
        c.count->setObjectName(d.countBoxName());
        c.list->setObjectName(d.listBoxName());
        for (ConditionBox* b : {c.low, c.high, c.count, c.list})
            b->setFixedHeight(kRowHeight);
        // Room for the longest suggestion ("149", "12.5").
        c.low->setFixedWidth(52);
        c.high->setFixedWidth(52);
        c.count->setMaximumWidth(40);
        rangeGrid->addWidget(c.low, i, 0);
        rangeGrid->addWidget(c.high, i, 1);
        listGrid->addWidget(c.count, i, 0);
        auto* unit = new QLabel(QStringLiteral("个"), m_listFrame);
        unit->setFixedHeight(kRowHeight);
        listGrid->addWidget(unit, i, 1);
        listGrid->addWidget(c.list, i, 2);
        if (d.id >= ConditionId::Position1 && d.id <= ConditionId::Position7) {
            // The odd and even ticks of the per-position condition.
            const int position = i - int(ConditionId::Position1) + 1;
            // The odd tick goes to slot 2 * position + 2 and the even tick to the one after it:
            // position 1 takes 4 and 5, position 7 takes 16 and 17, the last of the array. runOf
            // uses the same formula.
            for (int k = 0; k < 2; ++k) {
                auto* t = new QCheckBox(k == 0 ? QStringLiteral("奇") : QStringLiteral("偶"), m_rangeFrame);
                t->setObjectName(QStringLiteral("Check2(%1)").arg(2 * position + 2 + k));
                t->setFixedHeight(kRowHeight);
                m_parityTicks[size_t(2 * position + 2 + k)] = t;
                rangeGrid->addWidget(t, i, 2 + k);
            }
        }
        grid->addWidget(c.integratedTick, i, 0);
        grid->addWidget(c.option, i, 1);
    }
    // Both frames take the same cells across all condition rows, so switching the mode moves
    // nothing else in the grid.
    grid->addWidget(m_rangeFrame, 0, 2, ConditionRegistry::kCount, 1);
    grid->addWidget(m_listFrame, 0, 2, ConditionRegistry::kCount, 1);
    for (int k = 0; k < ConditionRegistry::kChooserCount; ++k) {
        auto* chooser = new QComboBox(rows);
        chooser->setObjectName(QStringLiteral("Combo1(%1)").arg(k));
        // A choice among the listed spans only: typed text would add an item
        // that stands for no span of draws.
        chooser->setEditable(false);
        chooser->setFixedHeight(kRowHeight);
        chooser->setToolTip(QStringLiteral("选择检索期数范围来检索历史号码参数最值或均值差幅自动设置过滤条件"));
        // Until a span is chosen the chooser reads "所有期" (no item of its list),
        // in the colour of a chosen item: the boxes were filled over all draws.
        chooser->setPlaceholderText(QStringLiteral("所有期"));
        QPalette palette = chooser->palette();
        // Each colour group takes its own button text colour, so a disabled chooser still looks
        // disabled.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::PlaceholderText, palette.color(group, QPalette::ButtonText));
        chooser->setPalette(palette);
        m_choosers[size_t(k)] = chooser;
        // The activated signal comes only from a person's choice, also when the same item is
        // chosen again. Clearing and refilling the items in code therefore does not overwrite the
        // boxes.
        connect(chooser, qOverload<int>(&QComboBox::activated), this, [this, k](int) { chooserActivated(k); });
        // A chooser that serves a single condition stands in that condition's row; the one for all
        // conditions gets its place after the loop.
        if (const auto served = ConditionRegistry::forChooser(k))
            grid->addWidget(chooser, int(*served), 3);
    }
    auto* searchAll = new QLabel(QStringLiteral("参数检索"), rows);
    searchAll->setFixedHeight(kRowHeight);
    grid->addWidget(searchAll, ConditionRegistry::kCount, 1);
    grid->addWidget(m_choosers[ConditionRegistry::kAllConditionsChooser], ConditionRegistry::kCount, 3);
    // Room to spare stays below the rows, which keep their height.
    grid->setRowStretch(ConditionRegistry::kCount + 1, 1);
    // endListAtWholeRow overwrites the bottom margin, so the plain value is kept as its base.
    m_rowsBottomMargin = grid->contentsMargins().bottom();
    return rows;
}

bool ConditionPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_rowList->viewport() && event->type() == QEvent::Resize)
        endListAtWholeRow();
    return QWidget::eventFilter(watched, event);
}

void ConditionPanel::endListAtWholeRow()
{
    // The end of the list lies a whole number of rows below its top, so that the
    // last notch of the wheel, too, moves whole rows: the room below the last
    // row makes up the difference.
    QMargins margins = m_rowGrid->contentsMargins();
    // Padding left by an earlier call would count into the minimum height measured next, so the
    // plain margin goes back first. It also stays when the whole list fits and nothing scrolls.
    margins.setBottom(m_rowsBottomMargin);
    m_rowGrid->setContentsMargins(margins);
    const int beyond = m_rowList->widget()->minimumSizeHint().height() - m_rowList->viewport()->height();
    if (beyond > 0) {
        // With 100 pixels beyond the viewport, 100 % 26 = 22, and 4 more make 104, exactly four
        // rows. The outer remainder covers a distance that already fits: 104 gives 26 - 0 = 26,
        // and 26 % 26 adds nothing instead of an empty row.
        margins.setBottom(m_rowsBottomMargin + (kRowPitch - beyond % kRowPitch) % kRowPitch);
        m_rowGrid->setContentsMargins(margins);
    }
}

// Leaves all seven positions ticked and enabled and the choosers without items, so
// applyPositionLimits, fillChoosers and fillSuggestions belong after it, not before.
void ConditionPanel::resetToDesign()
{
    showListBoxes(false);
    for (const ConditionDescriptor& d : ConditionRegistry::all()) {
        Controls& c = m_conditions[size_t(d.index())];
        c.option->setChecked(false);
        // This takes back the blue that markUsed set; DigitSum alone has a colour of its own to
        // return to.
        c.option->setStyleSheet(d.id == ConditionId::DigitSum ? QStringLiteral("color: rgb(255,128,0);") : QString());
        c.option->setEnabled(ConditionRegistry::available(d.id));
        c.low->setText(d.lowDefault);
        c.high->setText(d.highDefault);
        c.count->setText(d.countDefault);
        c.list->clear();
        // With signals blocked, recountTicks does not run for every box. No checkedCountChanged
        // goes out either, so a display of the count has to be reset separately.
        c.integratedTick->blockSignals(true);
        c.integratedTick->setChecked(false);
        c.integratedTick->setEnabled(true);
        c.integratedTick->blockSignals(false);
    }
    for (int p = 1; p <= 7; ++p) {
        m_positionTicks[size_t(p)]->setChecked(true);
        m_positionTicks[size_t(p)]->setEnabled(true);
    }
    // Slots 0 to 3 are null, as the parity ticks begin at 4.
    for (QCheckBox* t : m_parityTicks)
        if (t)
            t->setChecked(true);
    for (QComboBox* c : m_choosers)
        c->clear();
}

void ConditionPanel::applyPositionLimits(int positions)
{
    for (int p = 1; p <= 7; ++p) {
        const bool inGame = p <= positions;
        QCheckBox* tick = m_positionTicks[size_t(p)];
        // A position the game takes up again comes back as the design shows it;
        // one in use keeps the person's tick.
        if (inGame == tick->isEnabled())
            continue;
        // Going from 7 positions to 5 unticks and disables 6 and 7; going back ticks and enables
        // them, while 1 to 5 are left alone both times.
        tick->setChecked(inGame);
        tick->setEnabled(inGame);
        Controls& c = m_conditions[size_t(int(ConditionId::Position1) + p - 1)];
        c.option->setEnabled(inGame);
        c.integratedTick->setEnabled(inGame);
    }
}

// Hiding a frame leaves its texts alone, so each mode finds its boxes as they were.
void ConditionPanel::showListBoxes(bool hotValues)
{
    m_listFrame->setVisible(hotValues);
    m_rangeFrame->setVisible(!hotValues);
}

void ConditionPanel::fillChoosers()
{
    for (QComboBox* c : m_choosers) {
        c->clear();
        c->addItem(QStringLiteral("前所有期"), 0);
        // The item data is the number of latest draws that chooserActivated passes on: 10, 20 and
        // so on to 250, with 0 for all draws.
        for (int j = 1; j <= 25; ++j)
            c->addItem(QStringLiteral("前%1期").arg(10 * j), 10 * j);
        // Adding to an empty combo box can select the first item; index -1 makes the placeholder
        // show.
        c->setCurrentIndex(-1);
    }
}

// A value that a fill leaves unset keeps its box unchanged. The count box is not written, because
// it is an input to the suggestions.
void ConditionPanel::applyFills(const std::vector<Suggestions::BoxFill>& fills)
{
    for (const Suggestions::BoxFill& f : fills) {
        Controls& c = m_conditions[size_t(f.id)];
        if (f.low)
            c.low->setText(*f.low);
        if (f.high)
            c.high->setText(*f.high);
        if (f.list)
            c.list->setText(*f.list);
    }
}

void ConditionPanel::fillFromHistory(int chooserIndex, int latestDraws, bool hotValues)
{
    const Suggestions::WindowChoice choice{.chooser = chooserIndex,
                                           .latestDraws = latestDraws,
                                           .hotValuesMode = hotValues,
                                           .meanSpread = m_modes.meanSpreadMode(),
                                           .percentText = m_modes.spreadPercent()};
    // The count text is looked up when forChoice asks for it, so the number now in the box is
    // used.
    applyFills(Suggestions::forChoice(m_env.history, choice,
                                      [this](ConditionId id) { return m_conditions[size_t(id)].count->text(); }));
}

// Fills for both modes whichever is showing, because switching the mode only swaps the frames. The
// count boxes feed the search and need their values first.
void ConditionPanel::fillSuggestions()
{
    fillFromHistory(ConditionRegistry::kAllConditionsChooser, 0, false);
    fillFromHistory(ConditionRegistry::kAllConditionsChooser, 0, true);
}

void ConditionPanel::chooserActivated(int chooserIndex)
{
    fillFromHistory(chooserIndex, m_choosers[size_t(chooserIndex)]->currentData().toInt(), m_modes.hotValuesMode());
}

// Counts afresh instead of adding or subtracting one, so the total is right even after ticks were
// changed with signals blocked.
void ConditionPanel::recountTicks()
{
    int ticked = 0;
    for (const Controls& c : m_conditions)
        if (c.integratedTick->checkState() == Qt::Checked)
            ++ticked;
    emit checkedCountChanged(ticked);
}

PositionTicks ConditionPanel::positionTicks() const
{
    PositionTicks ticked{};
    for (int p = 1; p <= 7; ++p)
        ticked[size_t(p)] = m_positionTicks[size_t(p)]->isChecked();
    return ticked;
}

// Takes the range and the list texts alike, whichever frame is visible.
ConditionRun ConditionPanel::runOf(ConditionId id) const
{
    const Controls& c = m_conditions[size_t(id)];
    ConditionRun run;
    run.caption = c.option->text();
    run.lowText = c.low->text();
    run.highText = c.high->text();
    run.listText = c.list->text();
    // For a condition without a position the parity fields keep the defaults of ConditionRun.
    if (const std::optional<int> p = PositionCondition::positionOf(id)) {
        run.oddTicked = m_parityTicks[size_t(2 * *p + 2)]->isChecked();
        run.evenTicked = m_parityTicks[size_t(2 * *p + 3)]->isChecked();
    }
    return run;
}

bool ConditionPanel::integratedTicked(ConditionId id) const
{
    return m_conditions[size_t(id)].integratedTick->isChecked();
}

// Replaces the whole style sheet, so DigitSum's orange is gone too until resetToDesign.
void ConditionPanel::markUsed(ConditionId id)
{
    m_conditions[size_t(id)].option->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
}
