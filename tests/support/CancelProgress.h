#pragma once

#include <functional>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

// While it lives, presses 取消 in the progress window named `name` the first
// time that window is visible and `ready` (when given) holds for it; `seen`
// (when given) looks at the window just before the press. For the commands
// that run their work inside the call that shows the progress window.
class CancelProgress {
public:
    explicit CancelProgress(const QString& name, std::function<bool(QProgressDialog&)> ready = {},
                            std::function<void(QProgressDialog&)> seen = {})
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, name, ready = std::move(ready), seen = std::move(seen)] {
            if (m_pressed)
                return;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(w);
                if (!progress || progress->objectName() != name || !progress->isVisible() || (ready && !ready(*progress)))
                    continue;
                m_pressed = true;
                if (seen)
                    seen(*progress);
                progress->findChild<QPushButton*>()->click();
                return;
            }
        });
        m_timer.start();
    }

    bool pressed() const { return m_pressed; }

private:
    QTimer m_timer;
    bool m_pressed = false;
};
