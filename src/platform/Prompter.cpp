/*
 * Keeps the process-wide pointer that decides who answers the program's questions, and two
 * prompters that show nothing on screen. Callers get the current one from instance(), which falls
 * back to a silent prompter while the pointer is null. A scripted prompter installs itself when
 * constructed; its calls are first recorded, then answered from the front of a queue or, for
 * launches, with a set result. Answers must be queued before the asking code runs.
 */
#include "Prompter.h"

#include <deque>

namespace {

// Used when nothing is installed: answers like a person who cancels everything.
class SilentPrompter : public Prompter {
public:
    Answer message(const QString&, const QString&, Buttons b, Icon) override
    {
        return (b == Buttons::YesNo || b == Buttons::YesNoCancel) ? Answer::No : Answer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool openUrl(const QUrl&) override { return false; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
    void beep() override {}
    std::optional<int> popupMenu(const QString&, const QStringList&) override { return {}; }
};

SilentPrompter g_silent;
Prompter* g_installed = nullptr;

// The next scripted answer, or `none` once the script has run out.
template <class T> T takeNext(std::deque<T>& script, T none)
{
    // front() and pop_front() are undefined on an empty deque, so this check must come first.
    if (script.empty())
        return none;
    const T next = script.front();
    script.pop_front();
    return next;
}

} // namespace

Prompter& Prompter::instance()
{
    return g_installed ? *g_installed : static_cast<Prompter&>(g_silent);
}

void Prompter::install(Prompter* p)
{
    g_installed = p;
}

ScriptedPrompter::ScriptedPrompter()
{
    Prompter::install(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    // Steps down only if still in place: with a first and then a second prompter alive, destroying
    // the first changes nothing, and destroying the second brings back the silent one, not the
    // first.
    if (&Prompter::instance() == this)
        Prompter::install(nullptr);
}

std::vector<ScriptedPrompter::Call> ScriptedPrompter::callsOf(const QString& kind) const
{
    std::vector<Call> out;
    for (const Call& c : m_calls)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

QStringList ScriptedPrompter::messages() const
{
    QStringList out;
    for (const Call& c : m_calls)
        if (c.kind == QLatin1String("message"))
            out << c.text;
    return out;
}

Prompter::Answer ScriptedPrompter::message(const QString& text, const QString& title, Buttons buttons, Icon)
{
    m_calls.push_back({QStringLiteral("message"), text, title, {}});
    return takeNext(m_answers,
                    (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? Answer::Yes : Answer::Ok);
}

std::optional<QString> ScriptedPrompter::input(const QString& prompt, const QString& title,
                                               const QString& defaultText, bool password)
{
    m_calls.push_back({password ? QStringLiteral("password") : QStringLiteral("input"), prompt, title, defaultText});
    // A queued empty optional also cancels, but unlike an empty queue it uses up an entry.
    return takeNext(m_inputs, std::optional<QString>());
}

QString ScriptedPrompter::openFileName(const QString& title, const QString& dir, const QString& filter)
{
    // Open and save dialogs take from the same queue, so files must be queued in the order the
    // dialogs appear.
    m_calls.push_back({QStringLiteral("open"), dir, title, filter});
    return takeNext(m_files, QString());
}

QString ScriptedPrompter::saveFileName(const QString& title, const QString& dir, const QString& filter)
{
    m_calls.push_back({QStringLiteral("save"), dir, title, filter});
    return takeNext(m_files, QString());
}

bool ScriptedPrompter::openUrl(const QUrl& url)
{
    m_calls.push_back({QStringLiteral("url"), url.toString(), {}, url.isLocalFile() ? url.toLocalFile() : url.toString()});
    return m_launchOk;
}

bool ScriptedPrompter::startProgram(const QString& program, const QStringList& arguments)
{
    // Joining with U+001F rather than a space keeps an argument that contains spaces recognisable
    // as one.
    m_calls.push_back({QStringLiteral("program"), program, {}, arguments.join(QChar(0x1f))});
    return m_launchOk;
}

void ScriptedPrompter::beep()
{
    m_calls.push_back({QStringLiteral("beep"), {}, {}, {}});
}

std::optional<int> ScriptedPrompter::popupMenu(const QString& title, const QStringList& items)
{
    // The queued index is returned as it is, without a check against the number of items.
    m_calls.push_back({QStringLiteral("menu"), items.join(QChar(0x1f)), title, items.join(QChar(0x1f))});
    return takeNext(m_menuChoices, std::optional<int>());
}
