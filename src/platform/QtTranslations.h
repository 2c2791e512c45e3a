#pragma once

class QCoreApplication;

// Qt's own Chinese translations, so that the standard dialogs (file chooser,
// printing, colour and font choosers, the buttons of message boxes) speak the
// program's language whatever the system's locale. False when they are not
// installed (the dialogs then stay in English).
bool installQtTranslations(QCoreApplication& app);
