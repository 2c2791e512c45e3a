#include "TemplatePanel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>

#include "PanelWidgets.h"
#include "platform/BusyCursor.h"

TemplatePanel::TemplatePanel(FilterSession& session, std::function<TemplateReplay::WindowInputs()> windowInputs,
                             QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_windowInputs(std::move(windowInputs))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QGroupBox(QStringLiteral("模板过滤浏览（绿色按钮和超级过滤选项都可以右键添加入模板）"), this);
    auto* frameLayout = new QHBoxLayout(frame);
    m_stepBar = new QScrollBar(Qt::Horizontal, frame);
    m_stepBar->setObjectName(QStringLiteral("HScroll1"));
    m_stepBar->setRange(1, 1);
    m_stepLabel = new QLabel(frame);
    m_stepLabel->setObjectName(QStringLiteral("Label3"));
    frameLayout->addWidget(m_stepBar, 1);
    frameLayout->addWidget(m_stepLabel, 1);
    row->addWidget(frame, 1);
    for (auto [name, text] : {std::pair{"Command9", "过滤模板调用过滤"}, std::pair{"Command6", "调用过滤设置(&C)"},
                              std::pair{"Command7", "保存过滤设置(&S)"}}) {
        auto* b = namedButton(this, name, QString::fromUtf8(text));
        b->setEnabled(false);
        row->addWidget(b);
        if (QLatin1String(name) == QLatin1String("Command9")) {
            b->setEnabled(true);
            connect(b, &QPushButton::clicked, this, &TemplatePanel::replayTemplate);
        }
    }
}

void TemplatePanel::replayTemplate()
{
    BusyCursor busy;
    QProgressDialog progress(QStringLiteral("过滤模板调用过滤"), QString(), 0, 1, window());
    progress.setWindowTitle(QStringLiteral("过滤模板调用过滤"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    TemplateReplay::replay(m_session, m_windowInputs ? m_windowInputs() : TemplateReplay::WindowInputs{},
                           [&progress](int done, int total) {
                               progress.setMaximum(total);
                               progress.setValue(done);
                           });
}

void TemplatePanel::resetToDesign()
{
    m_stepBar->setValue(1);
    m_stepLabel->clear();
}
