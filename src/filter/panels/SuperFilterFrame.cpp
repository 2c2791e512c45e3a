#include "SuperFilterFrame.h"

#include <QCheckBox>
#include <QHBoxLayout>

SuperFilterFrame::SuperFilterFrame(QWidget* parent)
    : QGroupBox(QStringLiteral("超级过滤"), parent)
{
    auto* layout = new QHBoxLayout(this);
    m_consecutiveBox = new QCheckBox(QStringLiteral("历史同号限连续"), this);
    m_consecutiveBox->setObjectName(QStringLiteral("Check4"));
    connect(m_consecutiveBox, &QCheckBox::stateChanged, this,
            [this] { m_consecutiveOnly = m_consecutiveBox->isChecked(); });
    layout->addWidget(m_consecutiveBox);
    layout->addStretch(1);
}

void SuperFilterFrame::resetToDesign()
{
    m_consecutiveBox->setChecked(false);
    m_consecutiveOnly = false;
}
