/*
 * Starts the program: sets up application-wide services, claims the data folder, prepares files,
 * lets the person pick a user and runs the main window. The prompter is installed before the first
 * message, and the claim comes before the file steps so that a second start ends without doing
 * them. The list and the main window share one AppState.
 */
#include <QApplication>
#include <QWidget>

#include "AppState.h"
#include "Frmmain.h"
#include "Frmpre.h"
#include "MainWiring.h"
#include "SingleInstance.h"
#include "Texts.h"
#include "UserRegistry.h"
#include "platform/Prompter.h"
#include "platform/QtPrompter.h"
#include "dialogs/Instructions.h"
#include "platform/QtTranslations.h"
#include "platform/Paths.h"
#include "platform/Templates.h"
#include "platform/WheelGuard.h"
#include "platform/WindowPlacement.h"
#include "platform/Database.h"

namespace {
// A modal dialog is tried first because it blocks input to the other windows.
void bringToFront()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    // No window is active while another program has the focus, so the first visible top-level
    // window is taken.
    if (!w) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible()) {
                w = top;
                break;
            }
        }
    }
    if (w)
        WindowPlacement::bringToFront(w);
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    installQtTranslations(app);
    useProgramNumberFormat();
    WheelGuard::install();
    WindowPlacement::install();
    QtPrompter prompter;
    Prompter::install(&prompter);

    // One program at a time on the data folder, whichever login starts it.
    SingleInstance instance(Paths::dataRoot());
    if (!instance.claim()) {
        Prompter::instance().message(Texts::alreadyRunning(), Texts::appTitle(), Prompter::Buttons::Ok,
                                     Prompter::Icon::Critical);
        instance.activateRunning();
        return 0;
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, &bringToFront);

    Templates::ensureTemplates();
    Instructions::ensureFile();
    // An export or a file write cut off by a crash or a kill leaves its unfinished
    // file behind.
    Database::removeUnfinishedWrites(Paths::dataRoot());

    // Declared before the windows that use them, so they are destroyed after them.
    AppState state;
    UserRegistry registry;
    {
        Frmpre list(registry, state);
        if (list.exec() != QDialog::Accepted)
            return 0; // Esc or closing the list ends the program
    }

    Frmmain mainWindow(state, &registry);
    MainWiring wiring(mainWindow, state);
    // Queued, so quit() runs from the event loop after the emitting code has returned; a direct
    // quit() before app.exec() would have no effect.
    QObject::connect(&mainWindow, &Frmmain::programEnd, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!mainWindow.start())
        return 1;
    mainWindow.show();
    return app.exec();
}
