#include "TemplatePanel.h"

#include <algorithm>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "PanelWidgets.h"
#include "FilterParameterControls.h"
#include "filter/FilterSession.h"
#include "filter/frmFind.h"
#include "filter/templates/CanshuTable.h"
#include "filter/templates/NamedSettings.h"
#include "filter/templates/StepCaption.h"
#include "platform/BusyCursor.h"
#include "platform/Database.h"
#include "platform/StepProgress.h"

namespace {

std::optional<QSqlDatabase> templateDatabase(const FilterSession& session)
{
    CandidateHub* hub = session.environment().hub;
    if (!hub || !hub->isOpen())
        return std::nullopt;
    return Database::get(hub->store().connectionName());
}

} // namespace

TemplatePanel::TemplatePanel(FilterSession& session, std::function<TemplateReplay::WindowInputs()> windowInputs,
                             QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_windowInputs(std::move(windowInputs))
{
    // The step viewer takes a row of its own so that the window fits a small screen.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The step bar in its frame "过滤模板浏览", the step's description in its own.
    auto* frames = new QHBoxLayout;
    column->addLayout(frames);
    auto* barFrame = new QGroupBox(QStringLiteral("过滤模板浏览"), this);
    auto* barLayout = new QHBoxLayout(barFrame);
    m_stepBar = new QScrollBar(Qt::Horizontal, barFrame);
    m_stepBar->setObjectName(QStringLiteral("HScroll1"));
    m_stepBar->setRange(1, 1);
    m_stepBar->setPageStep(1); // a click in the track moves one step, as the arrows do
    barLayout->addWidget(m_stepBar);
    auto* labelFrame = new QGroupBox(QStringLiteral("模板过滤浏览（绿色按钮和超级过滤选项都可以右键添加入模板）"), this);
    auto* labelLayout = new QHBoxLayout(labelFrame);
    m_stepLabel = new QLabel(labelFrame);
    m_stepLabel->setObjectName(QStringLiteral("Label3"));
    m_stepLabel->setWordWrap(true);
    m_stepLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for two lines whatever the step shown (a step's description takes one
    // or two), so that the strip and the commands above it keep their places
    // from one step to the next.
    // Measured on Chinese text, whose characters may come from a taller font than
    // the label's own.
    m_stepLabel->setMinimumHeight(m_stepLabel->fontMetrics()
                                      .boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap, QStringLiteral("模板\n过滤"))
                                      .height());
    labelLayout->addWidget(m_stepLabel);
    // Narrow margins inside both frames: the window still fits a screen 768 pixels high.
    for (QHBoxLayout* l : {barLayout, labelLayout}) {
        QMargins m = l->contentsMargins();
        m.setTop(std::min(m.top(), 2));
        m.setBottom(std::min(m.bottom(), 2));
        l->setContentsMargins(m);
    }
    frames->addWidget(barFrame, 1);
    frames->addWidget(labelFrame, 1);
    connect(m_stepBar, &QScrollBar::valueChanged, this, &TemplatePanel::showStep);

    // The template and settings commands: a row the window lays out where it has room for it.
    m_commandRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_commandRow);
    row->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_commandRow);

    auto* replay = namedButton(this, "Command9", QStringLiteral("过滤模板调用过滤"));
    connect(replay, &QPushButton::clicked, this, &TemplatePanel::replayTemplate);
    row->addWidget(replay);
    // Both delete only the last step.
    for (auto [name, text] : {std::pair{"Command4", "过滤模板清空(&R)"}, std::pair{"Command5", "过滤模板末次删除"}}) {
        auto* b = namedButton(this, name, QString::fromUtf8(text));
        connect(b, &QPushButton::clicked, this, &TemplatePanel::deleteLastStep);
        row->addWidget(b);
    }
    auto* load = namedButton(this, "Command6", QStringLiteral("调用过滤设置(&C)"));
    connect(load, &QPushButton::clicked, this, &TemplatePanel::loadSettings);
    row->addWidget(load);
    auto* save = namedButton(this, "Command7", QStringLiteral("保存过滤设置(&S)"));
    connect(save, &QPushButton::clicked, this, &TemplatePanel::saveSettings);
    row->addWidget(save);
    connect(&m_session, &FilterSession::templateStepAdded, this, &TemplatePanel::followStepCount);
}

void TemplatePanel::resetToDesign()
{
    const QSignalBlocker quiet(m_stepBar); // opening shows no step
    int count = 0;
    if (const auto db = templateDatabase(m_session))
        count = MobanTable::stepCount(*db).value_or(0);
    m_stepBar->setRange(1, std::max(count, 1));
    m_stepBar->setValue(1);
    m_stepLabel->clear();
}

void TemplatePanel::showStep(int idx)
{
    const auto db = templateDatabase(m_session);
    const std::optional<MobanTable::Step> step = db ? MobanTable::stepByIdx(*db, idx) : std::nullopt;
    if (!step)
        return; // no such step (deleted elsewhere): the label stays as it is
    m_stepLabel->setText(StepCaption::shown(*step));
    if (step->code == 0)
        emit integratedStepShown(step->values);
    else if (const std::optional<bool> orderFree = TemplateReplay::showSuperStep(m_session, *step))
        emit orderChoiceShown(*orderFree);
    else if (const std::optional<bool> consecutive = TemplateReplay::shownConsecutive(*step))
        emit consecutiveChoiceShown(*consecutive);
}

void TemplatePanel::followStepCount()
{
    const auto db = templateDatabase(m_session);
    const int count = db ? MobanTable::stepCount(*db).value_or(0) : 0;
    if (count != 0)
        m_stepBar->setMaximum(count); // a shown step past the end moves to the last one
}

void TemplatePanel::deleteLastStep()
{
    auto db = templateDatabase(m_session);
    if (!db)
        return;
    QString error;
    if (!MobanTable::deleteLast(*db, &error))
        return; // the window stays usable; the template is as it was
    followStepCount();
}

void TemplatePanel::replayTemplate()
{
    BusyCursor busy;
    TemplateReplay::Outcome out;
    {
        // What the replay tells at its end is told after its progress window has
        // gone, however the replay ended: the window-modal progress window would
        // block the message.
        FilterSession::NoticeGathering notices(m_session);
        // Cancel stops between two steps; every step done stays done.
        StepProgress progress(window(), QStringLiteral("replayProgress"), QStringLiteral("过滤模板调用过滤"), 500);
        out = TemplateReplay::replay(m_session, m_windowInputs ? m_windowInputs() : TemplateReplay::WindowInputs{},
                                     [&progress](int done, int total) { return progress.step(done, total); });
    }
    emit replayed(out);
}

void TemplatePanel::loadSettings()
{
    const auto db = templateDatabase(m_session);
    if (!db)
        return;
    const QString name = frmFind::choose(*db, window());
    if (name.isEmpty())
        return;
    if (const auto record = CanshuTable::load(*db, name))
        FilterParameterControls::write(*window(), *record);
}

void TemplatePanel::saveSettings()
{
    const auto db = templateDatabase(m_session);
    NamedSettings::save(db.value_or(QSqlDatabase()), FilterParameterControls::readSaved(*window()),
                        QDateTime::currentDateTime());
}
