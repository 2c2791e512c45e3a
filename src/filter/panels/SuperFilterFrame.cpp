#include "SuperFilterFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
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
    m_layout->insertWidget(m_layout->count() - 1, options);
}

void SuperFilterFrame::resetToDesign()
{
    m_consecutiveBox->setChecked(false);
    m_consecutiveOnly = false;
}
