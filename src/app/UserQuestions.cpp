/*
 * Runs the dialogs that ask for a user name or a new password, repeating each until the answer can
 * be used.
 */
#include "UserQuestions.h"

#include "Texts.h"
#include "UserFiles.h"
#include "platform/Prompter.h"

namespace UserQuestions {

std::optional<QString> askName(const QString& defaultName, const std::function<bool(const QString&)>& taken)
{
    Prompter& p = Prompter::instance();
    for (;;) {
        const std::optional<QString> answer = p.input(Texts::namePrompt(), Texts::nameTitle(), defaultName, false);
        // Cancel and an empty answer both end the loop, the only way out without a valid name.
        if (!answer || answer->isEmpty())
            return std::nullopt;
        if (!UserFiles::isUsableName(*answer)) {
            p.message(Texts::nameUnusable(), Texts::appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
            continue;
        }
        // Asked only after the usability check, so the callback never sees an unusable name.
        if (taken(*answer)) {
            p.message(Texts::nameTaken(), Texts::appTitle());
            continue;
        }
        return answer;
    }
}

QString askNewPassword()
{
    Prompter& p = Prompter::instance();
    for (;;) {
        // Cancel counts as an empty answer, so cancelling both prompts agrees on no password.
        const QString first = p.input(Texts::passwordPrompt1(), Texts::passwordTitle(), {}, true).value_or(QString());
        const QString second = p.input(Texts::passwordPrompt2(), Texts::passwordTitle(), {}, true).value_or(QString());
        if (first == second)
            return first;
        p.message(Texts::passwordsDiffer(), Texts::appTitle());
    }
}

} // namespace UserQuestions
