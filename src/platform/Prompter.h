#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QUrl>

// Every question the program asks the person, and every launch of another program,
// goes through the installed Prompter. The program installs one that shows Qt
// dialogs; tests install a ScriptedPrompter that records and answers.
class Prompter {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
    enum class Answer { Ok, Cancel, Yes, No, Retry };

    virtual ~Prompter() = default;

    virtual Answer message(const QString& text, const QString& title,
                           Buttons buttons = Buttons::Ok, Icon icon = Icon::None) = 0;
    // An input box; empty optional when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& defaultText = {}, bool password = false) = 0;
    // File dialogs; an empty text when cancelled.
    virtual QString openFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    // Opens a file, web address or mail link with the desktop's default program.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a program with its arguments, no shell in between.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    virtual void beep() = 0;
    // A pop-up menu with these items at the mouse pointer: the index of the item
    // chosen, or nothing when the person dismisses the menu.
    virtual std::optional<int> popupMenu(const QString& title, const QStringList& items) = 0;

    static Prompter& instance();
    // Installs `p` (not owned); nullptr restores the default.
    static void install(Prompter* p);
};

// Records every call and gives queued answers, for tests. When no answer is
// queued a message gets its first button (Ok or Yes) and an input is cancelled.
class ScriptedPrompter : public Prompter {
public:
    struct Call {
        QString kind; // "message", "input", "open", "save", "url", "program", "beep", "menu"
        QString text;
        QString title;
        QString extra; // default text, filter, url, program arguments or menu items
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    void queueAnswer(Answer a) { m_answers.push_back(a); }
    void queueInput(const std::optional<QString>& text) { m_inputs.push_back(text); }
    void queueFile(const QString& path) { m_files.push_back(path); }
    // The next pop-up menu: the item chosen (nothing: dismissed, as when none is queued).
    void queueMenuChoice(std::optional<int> item) { m_menuChoices.push_back(item); }
    void setLaunchResult(bool ok) { m_launchOk = ok; }

    const std::vector<Call>& calls() const { return m_calls; }
    std::vector<Call> callsOf(const QString& kind) const;
    // Texts of the message boxes shown, in order.
    QStringList messages() const;
    void clear() { m_calls.clear(); }

    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText, bool password) override;
    QString openFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& dir, const QString& filter) override;
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    void beep() override;
    std::optional<int> popupMenu(const QString& title, const QStringList& items) override;

private:
    std::vector<Call> m_calls;
    std::deque<Answer> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<QString> m_files;
    std::deque<std::optional<int>> m_menuChoices;
    bool m_launchOk = true;
};
