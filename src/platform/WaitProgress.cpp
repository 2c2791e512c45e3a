#include "platform/WaitProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include "platform/TitleBar.h"

WaitProgress::WaitProgress(QWidget* parent, const QString& objectName, const QString& text, int showAfterMs)
    : m_parent(parent)
    , m_objectName(objectName)
    , m_text(text)
    , m_showAfterMs(showAfterMs)
{
}

WaitProgress::~WaitProgress() = default;

std::function<bool(qint64)> WaitProgress::callback()
{
    return [this](qint64 elapsedMs) { return update(elapsedMs); };
}

bool WaitProgress::update(qint64 elapsedMs)
{
    if (elapsedMs < 0) { // the work is over; the next gets a window of its own
        m_dialog.reset();
        m_busy.reset();
        return true;
    }
    if (!m_busy)
        m_busy.emplace();
    if (!m_dialog && elapsedMs >= m_showAfterMs) {
        // Made here, while the work runs, and shown by this function alone: a
        // window made earlier would show itself on its own timer, over a question.
        m_dialog = std::make_unique<QProgressDialog>(m_parent.data());
        m_dialog->setObjectName(m_objectName);
        m_dialog->setWindowTitle(QStringLiteral("请稍候"));
        m_dialog->setLabelText(m_text);
        m_dialog->setCancelButtonText(QStringLiteral("取消"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->setMinimumWidth(360);
        m_dialog->setRange(0, 0); // how long is not known: a moving bar
        TitleBar::keepTitleWhole(*m_dialog);
        m_dialog->show();
    }
    // The windows repaint and the cancel button answers while the work runs.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (m_dialog && m_dialog->wasCanceled())
        m_cancelled = true;
    return !m_cancelled;
}
