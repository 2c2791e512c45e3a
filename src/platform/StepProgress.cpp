#include "platform/StepProgress.h"

#include <QProgressDialog>

#include "platform/TitleBar.h"

StepProgress::StepProgress(QWidget* parent, const QString& objectName, const QString& title, int minimumDurationMs)
    : m_parent(parent)
    , m_objectName(objectName)
    , m_title(title)
    , m_minimumDurationMs(minimumDurationMs)
{
}

StepProgress::~StepProgress()
{
    finish();
}

bool StepProgress::step(int done, int total)
{
    if (!m_dialog) {
        // Made with the first step, not before: its own timer would show it over
        // whatever the command asks or tells before its work starts.
        m_dialog = std::make_unique<QProgressDialog>(m_title, QStringLiteral("取消"), 0, total, m_parent.data());
        m_dialog->setObjectName(m_objectName);
        m_dialog->setWindowTitle(m_title);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(m_minimumDurationMs);
        TitleBar::keepTitleWhole(*m_dialog);
    }
    if (m_dialog->wasCanceled())
        return false;
    m_dialog->setMaximum(total);
    m_dialog->setValue(done);
    return !m_dialog->wasCanceled();
}

void StepProgress::finish()
{
    if (!m_dialog)
        return;
    m_dialog->hide();
    m_dialog.reset();
}
