#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QString>
#include <QtGlobal>

#include "platform/BusyCursor.h"

class QProgressDialog;
class QWidget;

// The busy pointer and a window with a cancel button for work of unknown length
// done elsewhere (another program), whose caller waits for it in turns: its
// callback() is the waiting function of Workbook::Limits.
//
// The busy pointer shows from the first turn; the window (a moving bar, modal)
// once the work has taken `showAfterMs`, so that a quick read does not flash
// it. Both go when the work is over (the callback told -1), so the questions a
// command asks before and after its reads are never covered by them.
class WaitProgress {
public:
    WaitProgress(QWidget* parent, const QString& objectName, const QString& text, int showAfterMs = 300);
    ~WaitProgress();
    WaitProgress(const WaitProgress&) = delete;
    WaitProgress& operator=(const WaitProgress&) = delete;

    // Runs the event loop for a moment each turn; false once cancel was pressed.
    std::function<bool(qint64 elapsedMs)> callback();
    // Whether cancel was pressed during any of the work waited for.
    bool cancelled() const { return m_cancelled; }
    // The window while the work runs; nullptr before it shows and after the work.
    QProgressDialog* dialog() const { return m_dialog.get(); }

private:
    bool update(qint64 elapsedMs);

    QPointer<QWidget> m_parent;
    QString m_objectName;
    QString m_text;
    int m_showAfterMs;
    bool m_cancelled = false;
    std::optional<BusyCursor> m_busy;
    std::unique_ptr<QProgressDialog> m_dialog;
};
