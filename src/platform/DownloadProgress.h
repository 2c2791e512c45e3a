#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QtGlobal>

class QProgressDialog;
class QWidget;

// The progress window of a download: how much has arrived and a cancel button.
// It is modal, so that nothing else reacts while the transfer runs; its
// callback() is the progress function of Download::Options.
class DownloadProgress {
public:
    DownloadProgress(QWidget* parent, const QString& what);
    ~DownloadProgress();
    DownloadProgress(const DownloadProgress&) = delete;
    DownloadProgress& operator=(const DownloadProgress&) = delete;

    // Shows the window while a transfer runs and hides it when the transfer is
    // over; false once cancel was pressed.
    std::function<bool(qint64 received, qint64 total)> callback();
    QProgressDialog* dialog() const { return m_dialog.get(); }

private:
    bool update(qint64 received, qint64 total);

    std::unique_ptr<QProgressDialog> m_dialog;
    QString m_what;
};
