#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QtGlobal>

class QProgressDialog;
class QWidget;

// The progress window of a download: how much has arrived and a cancel button.
// It is modal, so that nothing else reacts while the transfer runs; its
// callback() is the progress function of Download::Options.
//
// The window exists only while a transfer runs: it is made when the first
// progress of a transfer is told and goes away when the transfer is over. So the
// questions a command asks before and after its transfers are never covered or
// blocked by it, however long the person takes to answer them.
class DownloadProgress {
public:
    DownloadProgress(QWidget* parent, const QString& what);
    ~DownloadProgress();
    DownloadProgress(const DownloadProgress&) = delete;
    DownloadProgress& operator=(const DownloadProgress&) = delete;

    // Shows the window while a transfer runs and removes it when the transfer is
    // over; false once cancel was pressed.
    std::function<bool(qint64 received, qint64 total)> callback();
    // The window of the transfer that runs now; nullptr between transfers.
    QProgressDialog* dialog() const { return m_dialog.get(); }

private:
    bool update(qint64 received, qint64 total);

    QPointer<QWidget> m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
    QString m_what;
};
