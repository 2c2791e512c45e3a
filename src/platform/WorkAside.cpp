/*
 * Holds the application's thread in a local event loop until the worker queues its quit.
 */
#include "WorkAside.h"

#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

void runAside(const std::function<void()>& work)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::thread worker([&] {
        work();
        // Queued, so a quit posted before exec() starts still ends the loop.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Destroying a thread still joinable would terminate the program.
    worker.join();
}
