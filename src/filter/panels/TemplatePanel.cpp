#include "TemplatePanel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>

#include "PanelWidgets.h"

TemplatePanel::TemplatePanel(QWidget* parent)
    : QWidget(parent)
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
    }
}

void TemplatePanel::resetToDesign()
{
    m_stepBar->setValue(1);
    m_stepLabel->clear();
}
