/*
 * Declares the prompter that asks on screen: the questions hold their caller in a dialog or menu
 * until the person answers, while the beep and the two launches return without waiting for a
 * started program to end.
 */
#pragma once

#include "Prompter.h"

// The Prompter of the running program: Qt dialogs and the desktop's launchers.
class QtPrompter : public Prompter {
public:
    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText, bool password) override;
    QString openFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& dir, const QString& filter) override;
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    void beep() override;
    std::optional<int> popupMenu(const QString& title, const QStringList& items) override;
};
