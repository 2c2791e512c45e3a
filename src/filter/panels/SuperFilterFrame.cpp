/*
 * Holds the option blocks, their common button group and the switch for neighbouring positions. An
 * event filter on the option buttons notes which one was chosen before a press, and pressEnded()
 * uses that note to take the press back when its question was cancelled. A block must therefore
 * add its buttons to optionGroup() before it calls addOptions().
 */
#include "SuperFilterFrame.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>

SuperFilterFrame::SuperFilterFrame(QWidget* parent)
    : QGroupBox(QStringLiteral("超级过滤"), parent)
{
    m_layout = new QVBoxLayout(this);
    m_options = new QButtonGroup(this);
    auto* switchRow = new QHBoxLayout;
    m_consecutiveBox = new QCheckBox(QStringLiteral("历史同号限连续"), this);
    m_consecutiveBox->setObjectName(QStringLiteral("Check4"));
    connect(m_consecutiveBox, &QCheckBox::stateChanged, this,
            [this] { m_consecutiveOnly = m_consecutiveBox->isChecked(); });
    switchRow->addWidget(m_consecutiveBox);
    switchRow->addStretch(1);
    m_layout->addLayout(switchRow);
}

void SuperFilterFrame::addOptions(QWidget* options)
{
    // The switch row stays the last item: with one block in place the count is 2, so the next
    // block goes in at index 1, between them.
    m_layout->insertWidget(m_layout->count() - 1, options);
    // Runs over the buttons of earlier blocks again, which is harmless: Qt keeps a filter object
    // only once per watched object.
    for (QAbstractButton* b : m_options->buttons())
        b->installEventFilter(this);
}

bool SuperFilterFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Seen before the option takes the press and chooses itself.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        m_chosenBeforePress = m_options->checkedButton();
    return QGroupBox::eventFilter(watched, event);
}

void SuperFilterFrame::pressEnded(bool answered)
{
    if (answered)
        return;
    if (m_chosenBeforePress) {
        // Choosing the earlier option also clears the pressed one, because the group is exclusive.
        m_chosenBeforePress->setChecked(true);
        return;
    }
    QAbstractButton* chosen = m_options->checkedButton();
    if (!chosen)
        return;
    // Nothing was chosen before, so the pressed option must be cleared with no successor, which an
    // exclusive group does not allow.
    m_options->setExclusive(false);
    chosen->setChecked(false);
    m_options->setExclusive(true);
}

void SuperFilterFrame::setConsecutiveOnly(bool on)
{
    m_consecutiveBox->setChecked(on);
    // Set directly as well, because after unload() the box may still be ticked while the flag is
    // false; ticking it again would then emit no stateChanged.
    m_consecutiveOnly = on;
}

void SuperFilterFrame::resetToDesign()
{
    m_consecutiveBox->setChecked(false);
    m_consecutiveOnly = false;
    // No option is chosen at the opening; the group lets go of its choice only
    // while it is not exclusive.
    m_options->setExclusive(false);
    for (QAbstractButton* b : m_options->buttons())
        b->setChecked(false);
    m_options->setExclusive(true);
    m_chosenBeforePress = nullptr;
}
