/*
 * Builds one option button per entry of HistoryFilters::all() and turns a press on it into a
 * search over past draws. The constructor puts the buttons into the frame's shared group.
 * pressed() asks for the number of draws, tells the frame whether an answer came, stores the
 * answer in the session and then records or runs the step. The button list keeps the order of
 * HistoryFilters::all(), which the greying by position count relies on.
 */
#include "HistoryFilterOptions.h"

#include <QButtonGroup>
#include <QGridLayout>

#include "SuperFilterFrame.h"
#include "filter/ConditionWidgets.h"
#include "filter/FilterSession.h"
#include "filter/super/HistoryFilterSteps.h"
#include "filter/templates/TemplateRecording.h"
#include "history/HistoryStore.h"
#include "platform/BusyCursor.h"

HistoryFilterOptions::HistoryFilterOptions(FilterSession& session, SuperFilterFrame& frame)
    : QWidget(&frame)
    , m_session(session)
    , m_frame(frame)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(SuperFilterFrame::kOptionRowSpacing);
    constexpr int kColumns = SuperFilterFrame::kOptionColumns;
    for (const HistoryFilterInfo& f : HistoryFilters::all()) {
        auto* b = new ConditionButton(QString::fromUtf8(f.caption), this);
        b->setObjectName(QString::fromLatin1(f.control));
        // Taken before push_back, so it is this button's own index: with three columns, index 7
        // lands in row 2, column 1.
        const int i = int(m_buttons.size());
        grid->addWidget(b, i / kColumns, i % kColumns);
        frame.optionGroup()->addButton(b);
        connect(b, &ConditionButton::pressedWith, this,
                [this, kind = f.kind, b](Qt::MouseButton mouseButton) { pressed(kind, b, mouseButton); });
        m_buttons.push_back(b);
    }
    // Comes after the loop because addOptions() installs the frame's event filter on the buttons
    // the group holds at that moment.
    frame.addOptions(this);
}

void HistoryFilterOptions::resetToDesign()
{
    for (ConditionButton* b : m_buttons)
        b->setStyleSheet(QString());
}

void HistoryFilterOptions::applyPositionLimits(int positions)
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setEnabled(HistoryFilters::usable(HistoryFilters::all()[i].kind, positions));
}

void HistoryFilterOptions::pressed(HistoryFilterKind kind, ConditionButton* button, Qt::MouseButton mouseButton)
{
    const HistoryStore* history = m_session.environment().history;
    const std::optional<QString> count = HistoryFilterSteps::askCount(kind, history ? history->drawCount() : 0);
    // Reported before the early return, since a cancelled question is what makes the frame take
    // its choice back.
    m_frame.pressEnded(count.has_value());
    if (!count)
        return;
    m_session.superFilters().paramNum = *count;
    if (mouseButton == Qt::RightButton) {
        if (TemplateRecording::menuChosen(m_session, HistoryFilters::info(kind).stepCode))
            HistoryFilterSteps::record(m_session, kind, *count, m_frame.consecutiveOnly());
        return;
    }
    // The caption turns blue once the filter has run (a recorded step leaves it as it is).
    button->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
    BusyCursor busy;
    HistoryFilterSteps::run(m_session, kind, *count, m_frame.consecutiveOnly());
}
