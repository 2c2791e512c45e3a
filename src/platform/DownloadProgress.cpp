#include "platform/DownloadProgress.h"

#include <algorithm>

#include <QProgressDialog>

#include "platform/TitleBar.h"

DownloadProgress::DownloadProgress(QWidget* parent, const QString& what)
    : m_parent(parent)
    , m_what(what)
{
}

DownloadProgress::~DownloadProgress() = default;

std::function<bool(qint64, qint64)> DownloadProgress::callback()
{
    return [this](qint64 received, qint64 total) { return update(received, total); };
}

bool DownloadProgress::update(qint64 received, qint64 total)
{
    if (received < 0) { // the transfer is over; a next one gets a window of its own
        m_dialog.reset();
        return true;
    }
    if (!m_dialog) {
        // Made here, when a request runs, and shown by this function alone: a
        // window made earlier would show itself on its own timer, over a question.
        m_dialog = std::make_unique<QProgressDialog>(m_parent.data());
        m_dialog->setWindowTitle(QStringLiteral("下载"));
        m_dialog->setCancelButtonText(QStringLiteral("取消"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0); // a transfer runs now: shown at once
        m_dialog->setMinimumWidth(360);
        m_dialog->setLabelText(m_what);
        TitleBar::keepTitleWhole(*m_dialog);
    }
    if (m_dialog->wasCanceled())
        return false;
    if (total > 0) {
        m_dialog->setRange(0, 1000);
        m_dialog->setValue(int(std::min<qint64>(1000, received * 1000 / total)));
    } else {
        m_dialog->setRange(0, 0); // size unknown: a moving bar
    }
    m_dialog->setLabelText(QStringLiteral("%1\n已收到%2KB").arg(m_what).arg(received / 1024));
    if (!m_dialog->isVisible())
        m_dialog->show();
    return !m_dialog->wasCanceled();
}
