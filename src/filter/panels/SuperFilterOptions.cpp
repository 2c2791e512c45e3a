/*
 * Creates the super filter options and connects each to its step in SuperFilterSteps. A press
 * arrives as pressedWith, and for the group, set and pool filters the mouse button decides between
 * applying and recording. The order choice and the position ticks are read at the moment of the
 * press, so the panel holds a reference to the mode switches and a callback instead of copies. For
 * the group and set filters the result both colours the caption and tells the frame whether to
 * keep the new choice.
 */
#include "SuperFilterOptions.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QMouseEvent>

#include "ModePanel.h"
#include "SuperFilterFrame.h"
#include "filter/FilterSession.h"
#include "filter/super/SuperFilterSteps.h"
#include "platform/BusyCursor.h"

namespace {
constexpr int kColumns = SuperFilterFrame::kOptionColumns;
const QString kBlue = QStringLiteral("color: rgb(0,0,255);");
const QString kRed = QStringLiteral("color: rgb(255,0,0);");

SuperFilterSteps::Press pressOf(Qt::MouseButton b)
{
    return b == Qt::RightButton ? SuperFilterSteps::Press::Record : SuperFilterSteps::Press::Apply;
}
} // namespace

SuperOptionButton::SuperOptionButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
}

// Replaces the base class's handling, so the button acts on the press and not on the release. The
// left button alone chooses the option, while the signal goes out for any button, so a right press
// can record a step without moving the choice.
void SuperOptionButton::mousePressEvent(QMouseEvent* e)
{
    if (isEnabled()) {
        // Chosen before the signal, since the connected code may call pressEnded(), which has to
        // find the new choice in place to undo it.
        if (e->button() == Qt::LeftButton)
            setChecked(true);
        emit pressedWith(e->button());
    }
    e->accept();
}

SuperFilterOptions::SuperFilterOptions(FilterSession& session, SuperFilterFrame& frame, const ModePanel& modes,
                                       std::function<PositionTicks()> positionTicks)
    : QWidget(&frame)
    , m_session(session)
    , m_frame(frame)
    , m_modes(modes)
    , m_positionTicks(std::move(positionTicks))
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setVerticalSpacing(SuperFilterFrame::kOptionRowSpacing);
    using SuperFilterSteps::Press;

    for (bool conflict : {true, false}) {
        SuperOptionButton* b = addOption(conflict ? "Option3" : "Option4",
                                         conflict ? SuperFilters::kConflictGroupsCaption : SuperFilters::kKeepGroupsCaption);
        // Slot 0 is the conflict filter and slot 1 the keep filter.
        m_groups[conflict ? 0 : 1] = b;
        connect(b, &SuperOptionButton::pressedWith, this, [this, b, conflict](Qt::MouseButton button) {
            BusyCursor busy;
            // Both order states are passed because neither may be chosen, which a single flag
            // could not tell.
            const bool answered =
                SuperFilterSteps::pressGroups(m_session, conflict, pressOf(button), m_modes.orderFree(), m_modes.orderYes());
            // Only a filter that ran turns blue: a right press records the step.
            if (answered && button != Qt::RightButton)
                markUsed(b);
            m_frame.pressEnded(answered);
        });
    }
    // The order fixes the object names: Conflict is Option25(0), Generation Option25(1) and Keep
    // Option25(2).
    const SuperFilters::SetKind kinds[] = {SuperFilters::SetKind::Conflict, SuperFilters::SetKind::Generation,
                                           SuperFilters::SetKind::Keep};
    for (int i = 0; i < 3; ++i) {
        // A named variable keeps the bytes alive while addOption() reads them through the plain
        // pointer.
        const QByteArray name = QStringLiteral("Option25(%1)").arg(i).toLatin1();
        SuperOptionButton* b = addOption(name.constData(), SuperFilters::setCaption(kinds[i]).toUtf8().constData());
        m_sets[size_t(i)] = b;
        connect(b, &SuperOptionButton::pressedWith, this, [this, b, kind = kinds[i]](Qt::MouseButton button) {
            BusyCursor busy;
            const bool answered =
                SuperFilterSteps::pressSet(m_session, kind, pressOf(button), m_modes.orderFree(), m_modes.orderYes());
            // Only a filter that ran turns blue: a right press records the step.
            if (answered && button != Qt::RightButton)
                markUsed(b);
            m_frame.pressEnded(answered);
        });
    }
    // These three keep their caption's colour.
    SuperOptionButton* repeated = addOption("Option12", SuperFilters::kRepeatedDigitsCaption);
    // The slot takes no argument, so the mouse button makes no difference to this option.
    connect(repeated, &SuperOptionButton::pressedWith, this, [this] {
        BusyCursor busy;
        m_frame.pressEnded(SuperFilterSteps::repeatedDigits(m_session));
    });
    SuperOptionButton* patterns = addOption("Option13", SuperFilters::kPatternFileCaption);
    connect(patterns, &SuperOptionButton::pressedWith, this, [this] {
        // An empty callback is allowed and gives a default set of ticks. The ticks are indexed by
        // position number, starting at 1: with three positions and ticks on 1 and 3, the step
        // receives the list 1, 3.
        const PositionTicks ticks = m_positionTicks ? m_positionTicks() : PositionTicks{};
        std::vector<int> ticked;
        for (int p = 1; p <= m_session.positions(); ++p)
            if (ticks[size_t(p)])
                ticked.push_back(p);
        BusyCursor busy;
        m_frame.pressEnded(SuperFilterSteps::patternFile(m_session, ticked));
    });
    SuperOptionButton* pool = addOption("Option43", SuperFilters::kPoolExclusionCaption);
    connect(pool, &SuperOptionButton::pressedWith, this, [this](Qt::MouseButton button) {
        BusyCursor busy;
        SuperFilterSteps::pressPoolExclusion(m_session, pressOf(button));
    });
    // The buttons join the group before addOptions(), which installs the frame's event filter only
    // on buttons already in it.
    for (QAbstractButton* b : findChildren<SuperOptionButton*>())
        frame.optionGroup()->addButton(b);
    frame.addOptions(this);
    // Needed at construction too, as it is what gives the set filters their red captions.
    resetToDesign();
}

// Fills the grid row by row in the order of the calls: with three columns, the sixth option has
// m_count 5 and stands in row 1, column 2.
SuperOptionButton* SuperFilterOptions::addOption(const char* name, const char* caption)
{
    auto* b = new SuperOptionButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    m_grid->addWidget(b, m_count / kColumns, m_count % kColumns);
    ++m_count;
    return b;
}

void SuperFilterOptions::markUsed(SuperOptionButton* b)
{
    b->setStyleSheet(kBlue);
}

// Takes back the blue of used filters: the group captions return to the default colour and the set
// captions to red. The other options never change colour and are left out.
void SuperFilterOptions::resetToDesign()
{
    for (SuperOptionButton* b : m_groups)
        b->setStyleSheet(QString());
    for (SuperOptionButton* b : m_sets)
        b->setStyleSheet(kRed);
}
