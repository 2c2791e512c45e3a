#pragma once

class QCoreApplication;

// Qt's own Chinese translations, so that the standard dialogs (file chooser,
// printing, colour and font choosers, the buttons of message boxes) speak the
// program's language whatever the system's locale. False when they are not
// installed (the dialogs then stay in English).
bool installQtTranslations(QCoreApplication& app);

// Numbers in lists, grids and boxes show as plain digits whatever the desktop's
// locale: a period such as 2025194 or an index of 10000000 is no amount, and a
// Chinese or English locale would write "2,025,194".
void useProgramNumberFormat();
