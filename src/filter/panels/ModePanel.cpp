/*
 * Builds the switches that steer the filters and answers queries about them straight from the
 * widgets, so a caller sees the state of the moment. Little is stored beside the widgets: the
 * number of ticked conditions, which the tolerance boxes need to convert between count and
 * percentage, and a copy of the order choice to return to after a cancelled question. User actions
 * that concern the rest of the window leave as signals. resetToDesign() gives the switches their
 * opening state, because the constructor chooses none of the radio buttons.
 */
#include "ModePanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "filter/ConditionWidgets.h"
#include "filter/Tolerance.h"

namespace {
QRadioButton* namedOption(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(name);
    return b;
}
}

ModePanel::ModePanel(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* modes = new QHBoxLayout;
    // Radio buttons exclude one another among siblings of one parent, so each set of alternatives
    // gets a group box of its own.
    auto* keepFrame = new QGroupBox(QStringLiteral("参数过滤设置方式"), this);
    keepFrame->setObjectName(QStringLiteral("Frame4(0)"));
    auto* keepLayout = new QHBoxLayout(keepFrame);
    m_keepExclude[0] = namedOption(keepFrame, QStringLiteral("Option1(0)"), QStringLiteral("保留"));
    m_keepExclude[1] = namedOption(keepFrame, QStringLiteral("Option1(1)"), QStringLiteral("排除"));
    keepLayout->addWidget(m_keepExclude[0]);
    keepLayout->addWidget(m_keepExclude[1]);
    auto* orderFrame = new QGroupBox(QStringLiteral("生克过滤是否顺序对应"), this);
    orderFrame->setObjectName(QStringLiteral("Frame4(1)"));
    orderFrame->setStyleSheet(QStringLiteral("QGroupBox { color: red; }"));
    orderFrame->setToolTip(QStringLiteral("生克号过滤是否按照输入顺序先后对应"));
    auto* orderLayout = new QHBoxLayout(orderFrame);
    m_orderedMatching[0] = namedOption(orderFrame, QStringLiteral("Option1(2)"), QStringLiteral("是"));
    m_orderedMatching[1] = namedOption(orderFrame, QStringLiteral("Option1(3)"), QStringLiteral("否"));
    orderLayout->addWidget(m_orderedMatching[0]);
    orderLayout->addWidget(m_orderedMatching[1]);
    for (QRadioButton* b : m_orderedMatching)
        b->setStyleSheet(QStringLiteral("color: red;"));
    // clicked follows a user's click and not setChecked(), so setOrderFree() and
    // restoreOrderChoice() can change the pair without raising orderFreeChosen. A click on "是" is
    // kept at once, while one on "否" is only announced: the kept choice stays the old one until
    // keepOrderChoice() is called, which is what makes a restore possible.
    connect(m_orderedMatching[0], &QRadioButton::clicked, this, &ModePanel::keepOrderChoice);
    connect(m_orderedMatching[1], &QRadioButton::clicked, this, &ModePanel::orderFreeChosen);
    modes->addWidget(keepFrame);
    modes->addWidget(orderFrame);
    layout->addLayout(modes);

    auto* searchFrame = new QGroupBox(QStringLiteral("参数检索设置方式"), this);
    searchFrame->setObjectName(QStringLiteral("Frame1"));
    auto* searchLayout = new QHBoxLayout(searchFrame);
    m_rangeMode = namedOption(searchFrame, QStringLiteral("Option22"), QStringLiteral("范围查询"));
    m_hotValuesMode = namedOption(searchFrame, QStringLiteral("Option36"), QStringLiteral("最值查询"));
    m_hotValuesMode->setToolTip(QStringLiteral("出现概率最大的若干个参数"));
    for (QRadioButton* b : {m_rangeMode, m_hotValuesMode})
        b->setStyleSheet(QStringLiteral("color: red;"));
    m_meanSpreadMode = namedOption(searchFrame, QStringLiteral("Option21"), QStringLiteral("均差幅"));
    // The filter sees the press itself, whichever mouse button made it; clicked would report only
    // the left one.
    m_meanSpreadMode->installEventFilter(this);
    m_spreadPercent = new QComboBox(searchFrame);
    m_spreadPercent->setObjectName(QStringLiteral("Combo2"));
    // Editable, so the percentage may be a text that is not in the list; spreadPercent() hands it
    // on unchecked.
    m_spreadPercent->setEditable(true);
    m_spreadPercent->addItems({"100", "90", "80", "75", "70", "66", "60", "50", "40", "33", "30", "25", "20", "16",
                               "12", "10", "05"});
    // The element type is spelled out because the list mixes radio buttons with a combo box, from
    // which no common type can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{m_rangeMode, m_hotValuesMode, m_meanSpreadMode, m_spreadPercent})
        searchLayout->addWidget(w);
    layout->addWidget(searchFrame);
    // toggled, unlike clicked, also reports changes made by code, so a reset or a written setting
    // that switches the mode is announced too.
    connect(m_hotValuesMode, &QRadioButton::toggled, this, &ModePanel::hotValuesModeChanged);

    auto* integratedFrame = new QGroupBox(QStringLiteral("多参数整合过滤"), this);
    auto* integratedLayout = new QHBoxLayout(integratedFrame);
    m_integratedLogic[0] = namedOption(integratedFrame, QStringLiteral("Option37(0)"), QStringLiteral("逻辑和"));
    m_integratedLogic[1] = namedOption(integratedFrame, QStringLiteral("Option37(1)"), QStringLiteral("逻辑或"));
    integratedLayout->addWidget(m_integratedLogic[0]);
    integratedLayout->addWidget(m_integratedLogic[1]);
    m_applyTolerance = new QCheckBox(QStringLiteral("整合过滤容错比"), integratedFrame);
    m_applyTolerance->setObjectName(QStringLiteral("Check3"));
    integratedLayout->addWidget(m_applyTolerance);
    // Made in the order they stand, so that Tab goes from the percentage to the count.
    for (int i : {1, 0}) {
        // Index 0 is the count and index 1 the percentage, in the object names, in m_tolerance and
        // in the argument of toleranceBoxLeft().
        auto* box = new ConditionBox(ConditionBox::Rule::Number, integratedFrame);
        box->setObjectName(QStringLiteral("TxtRc(%1)").arg(i));
        box->setMaximumWidth(40);
        connect(box, &ConditionBox::focusLost, this, [this, i] { toleranceBoxLeft(i); });
        m_tolerance[size_t(i)] = box;
    }
    // The row reads as a sentence: the percentage "% 共计", then the count "个".
    integratedLayout->addWidget(m_tolerance[1]);
    integratedLayout->addWidget(new QLabel(QStringLiteral("% 共计"), integratedFrame));
    integratedLayout->addWidget(m_tolerance[0]);
    integratedLayout->addWidget(new QLabel(QStringLiteral("个"), integratedFrame));
    layout->addWidget(integratedFrame);

    auto* choiceRow = new QHBoxLayout;
    m_integratedFilter = new ConditionButton(QStringLiteral("多选(勾选)参数整合过滤"), this);
    m_integratedFilter->setObjectName(QStringLiteral("Option29"));
    connect(m_integratedFilter, &ConditionButton::pressedWith, this, &ModePanel::integratedPressed);
    m_fullListing = namedOption(this, QStringLiteral("optZzuhe(1)"), QStringLiteral("所有组合(含被过滤)显示"));
    m_fullListing->setStyleSheet(QStringLiteral("background: rgb(192,192,0);"));
    // These two are of different classes and the panel's direct children, so an explicit group
    // makes them exclusive instead of a shared group box.
    m_choiceGroup = new QButtonGroup(this);
    m_choiceGroup->addButton(m_integratedFilter);
    m_choiceGroup->addButton(m_fullListing);
    connect(m_fullListing, &QRadioButton::clicked, this, &ModePanel::fullListingChosen);
    choiceRow->addWidget(m_integratedFilter);
    choiceRow->addWidget(m_fullListing);
    choiceRow->addStretch(1);
    layout->addLayout(choiceRow);
}

bool ModePanel::eventFilter(QObject* watched, QEvent* event)
{
    // A press on "均差幅" with any button makes its percentage available.
    if (watched == m_meanSpreadMode && event->type() == QEvent::MouseButtonPress)
        m_spreadPercent->setEnabled(true);
    // The event is passed on, so the radio button still receives the press and chooses itself.
    return QWidget::eventFilter(watched, event);
}

// Puts the switches into their opening state. It can run on a window already used: if the value
// lists were on, choosing the range mode emits hotValuesModeChanged(false), while from any other
// mode that signal stays silent.
void ModePanel::resetToDesign()
{
    m_keepExclude[0]->setChecked(true);
    m_orderedMatching[1]->setChecked(true);
    m_integratedLogic[0]->setChecked(true);
    m_rangeMode->setChecked(true);
    m_spreadPercent->setEditText(QStringLiteral("100"));
    m_spreadPercent->setEnabled(true);
    // Both boxes are written directly, with no conversion between them, as there is no ticked
    // condition yet to take ten per cent of.
    m_tolerance[0]->setText(QStringLiteral("1"));
    m_tolerance[1]->setText(QStringLiteral("10"));
    m_applyTolerance->setChecked(false);
    // Neither of the exclusive pair is chosen at the opening: the group lets go
    // of its choice only while it is not exclusive.
    m_choiceGroup->setExclusive(false);
    m_fullListing->setChecked(false);
    m_integratedFilter->setChecked(false);
    m_choiceGroup->setExclusive(true);
    m_integratedFilter->setStyleSheet(QString());
    m_checkedCount = 0;
    // Comes after the pair was set, so the kept choice is "否" and not one left from earlier use.
    keepOrderChoice();
}

// Clears the full listing choice without choosing the integrated filter in its place. Nothing
// happens if it is not chosen.
void ModePanel::fullListingLeft()
{
    if (!m_fullListing->isChecked())
        return;
    // An exclusive group refuses to uncheck its chosen button, so exclusivity is lifted for the
    // one call and put back.
    m_choiceGroup->setExclusive(false);
    m_fullListing->setChecked(false);
    m_choiceGroup->setExclusive(true);
}

bool ModePanel::keepMode() const
{
    return m_keepExclude[0]->isChecked();
}

bool ModePanel::orderFree() const
{
    return m_orderedMatching[1]->isChecked();
}

void ModePanel::setOrderFree(bool orderFree)
{
    m_orderedMatching[orderFree ? 1 : 0]->setChecked(true);
    // The change by code emits no clicked, so the new choice has to be kept here; otherwise a
    // later cancelled question would go back to the older one.
    keepOrderChoice();
}

// Two flags are needed because the pair has three states: "否", "是", or neither chosen.
void ModePanel::keepOrderChoice()
{
    m_keptOrderFree = orderFree();
    m_keptOrderYes = orderYes();
}

// Goes back to the state saved by keepOrderChoice(). With "是" kept, the flags are false and true,
// so index 0 is chosen and its sibling clears itself.
void ModePanel::restoreOrderChoice()
{
    if (m_keptOrderFree || m_keptOrderYes) {
        m_orderedMatching[m_keptOrderFree ? 1 : 0]->setChecked(true);
        return;
    }
    // Neither was chosen: the pair is cleared without choosing the other.
    for (QRadioButton* b : m_orderedMatching) {
        // An auto-exclusive radio button that is checked ignores setChecked(false), so the
        // property is switched off around the call.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

bool ModePanel::orderYes() const
{
    return m_orderedMatching[0]->isChecked();
}

bool ModePanel::hotValuesMode() const
{
    return m_hotValuesMode->isChecked();
}

bool ModePanel::meanSpreadMode() const
{
    return m_meanSpreadMode->isChecked();
}

// The text as it stands in the box, so the list entry "05" comes back with its leading zero.
QString ModePanel::spreadPercent() const
{
    return m_spreadPercent->currentText();
}

bool ModePanel::logicalAnd() const
{
    return m_integratedLogic[0]->isChecked();
}

bool ModePanel::toleranceApplied() const
{
    return m_applyTolerance->isChecked();
}

QString ModePanel::toleranceCountText() const
{
    return m_tolerance[0]->text();
}

QString ModePanel::tolerancePercentText() const
{
    return m_tolerance[1]->text();
}

void ModePanel::markIntegratedUsed()
{
    m_integratedFilter->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
}

// The percentage is the fixed side here: the count box is recomputed from it whenever the number
// of ticks changes.
void ModePanel::setCheckedCount(int count)
{
    m_checkedCount = count;
    // When recount() gives no value the count box keeps its text, although the new number of ticks
    // is already stored.
    if (const auto t = Tolerance::recount(count, m_tolerance[1]->text()))
        m_tolerance[0]->setText(QString::number(*t));
}

// Leaves the stored number of ticks alone, so the next setCheckedCount() or a box losing focus
// converts again from what is shown.
void ModePanel::showTolerance(const QString& countText, const QString& percentText)
{
    m_tolerance[0]->setText(countText);
    m_tolerance[1]->setText(percentText);
}

// The box just left is the source and the other one the target: leaving the count rewrites the
// percentage, leaving the percentage rewrites the count. If the conversion gives no value, the
// other box stays as it was.
void ModePanel::toleranceBoxLeft(int which)
{
    if (which == 0) {
        if (const auto p = Tolerance::percentFromCount(m_checkedCount, m_tolerance[0]->text()))
            m_tolerance[1]->setText(*p);
    } else {
        if (const auto c = Tolerance::countFromPercent(m_checkedCount, m_tolerance[1]->text()))
            m_tolerance[0]->setText(*c);
    }
}
