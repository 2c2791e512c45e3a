/*
 * Lays out four buttons that undo or invert what the session has filtered out, either for all
 * steps or for the last one. The two resets are plain push buttons driven by clicked, while the
 * two inversions use ReleaseButton, whose separate signal for the right mouse button leads to the
 * template menu. The bar keeps no state of its own: its public methods pass straight to the
 * session, so calling one from code does the same as pressing its button.
 */
#include "SelectionCommandBar.h"

#include <QGridLayout>

#include "PanelWidgets.h"
#include "filter/ConditionWidgets.h"
#include "filter/FilterSession.h"
#include "filter/templates/TemplateRecording.h"
#include "platform/BusyCursor.h"

SelectionCommandBar::SelectionCommandBar(FilterSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    auto* block = new QGridLayout(this);
    block->setContentsMargins(0, 0, 0, 0);
    const QString blue = QStringLiteral("background: rgb(192,192,255);");
    const QString green = QStringLiteral("background: rgb(192,255,192);");
    auto* reset = namedButton(this, "Command1", QStringLiteral("全部复位(&U)"), QStringLiteral("回收所有被滤掉的组合"));
    auto* undo = namedButton(this, "cmdRetn", QStringLiteral("过滤复位(&T)"), QStringLiteral("回收上次过滤被滤掉的组合"));
    auto* invertAllButton = new ReleaseButton(QStringLiteral("全部反选(&L)"), this);
    invertAllButton->setObjectName(QStringLiteral("Command2"));
    invertAllButton->setToolTip(QStringLiteral("反选所有被滤掉的组合"));
    auto* invertLastButton = new ReleaseButton(QStringLiteral("上次反选(&R)"), this);
    invertLastButton->setObjectName(QStringLiteral("Command3"));
    invertLastButton->setToolTip(QStringLiteral("反选上次被滤掉的组合"));
    // The colours pair the buttons by what they do, blue for the resets and green for the
    // inversions.
    reset->setStyleSheet(blue);
    undo->setStyleSheet(blue);
    invertAllButton->setStyleSheet(green);
    invertLastButton->setStyleSheet(green);
    connect(reset, &QPushButton::clicked, this, &SelectionCommandBar::resetAll);
    connect(undo, &QPushButton::clicked, this, &SelectionCommandBar::undoLast);
    connect(invertAllButton, &ReleaseButton::activatedBy, this, &SelectionCommandBar::invertAll);
    connect(invertLastButton, &ReleaseButton::activatedBy, this, &SelectionCommandBar::invertLast);
    // A right click offers the template menu; its item records the inversion as a step.
    connect(invertAllButton, &ReleaseButton::rightReleased, this,
            [this] { TemplateRecording::offer(m_session, TemplateRecording::kInvertAllStep, {}); });
    // The right button goes only to the recording offer and does not call invertLast() here; the
    // empty last argument means the step carries no parameters.
    connect(invertLastButton, &ReleaseButton::rightReleased, this,
            [this] { TemplateRecording::offer(m_session, TemplateRecording::kInvertLastStep, {}); });
    // Two rows of two equal buttons: the inversions above the resets, the last
    // step's on the left.
    block->addWidget(invertLastButton, 0, 0);
    block->addWidget(invertAllButton, 0, 1);
    block->addWidget(undo, 1, 0);
    block->addWidget(reset, 1, 1);
    // Equal stretch factors share the spare width evenly, whatever the lengths of the captions.
    block->setColumnStretch(0, 1);
    block->setColumnStretch(1, 1);
}

void SelectionCommandBar::resetAll()
{
    // A local object, so it exists for the whole session call and ends with the method, even on an
    // early exit by exception.
    BusyCursor busy;
    m_session.resetAll();
}

void SelectionCommandBar::undoLast()
{
    BusyCursor busy;
    m_session.undoLast();
}

void SelectionCommandBar::invertAll()
{
    BusyCursor busy;
    m_session.invertAll();
}

void SelectionCommandBar::invertLast()
{
    BusyCursor busy;
    m_session.invertLast();
}
