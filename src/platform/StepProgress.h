#pragma once

#include <memory>

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// The progress window of work done in counted steps, with a cancel button.
//
// It exists only while the work runs: it is made when the first step is told,
// shows itself once the work has taken `minimumDurationMs`, and goes away at
// finish() or when the guard leaves scope, on every path. A window-modal progress
// window left standing would block the message told after the work, which is
// a child of the same window.
class StepProgress {
public:
    StepProgress(QWidget* parent, const QString& objectName, const QString& title, int minimumDurationMs);
    ~StepProgress();
    StepProgress(const StepProgress&) = delete;
    StepProgress& operator=(const StepProgress&) = delete;

    // `done` of `total` steps are done; false once cancel was pressed.
    bool step(int done, int total);
    // The work is over: the window goes now.
    void finish();
    // The window while the work runs; nullptr before the first step and after finish().
    QProgressDialog* dialog() const { return m_dialog.get(); }

private:
    QPointer<QWidget> m_parent;
    QString m_objectName;
    QString m_title;
    int m_minimumDurationMs;
    std::unique_ptr<QProgressDialog> m_dialog;
};
