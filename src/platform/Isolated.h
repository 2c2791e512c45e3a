#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs work that parses untrusted files with a library we cannot vouch for in a
// small program of its own, under memory and time limits. The program starts
// afresh from its file: it shares no memory with this process (not the
// databases' shared indexes, not the display's shared segments) and holds none
// of its descriptors but the pipe it answers through. A crash, a limit reached
// or output that is not whole reads as "no answer", and this process goes on
// untouched.
namespace Isolated {

struct Limits {
    qint64 memoryBytes = 1024LL * 1024 * 1024; // address space of the child
    int seconds = 30;                          // wall-clock time, and the child's processor time
    qint64 outputBytes = 256LL * 1024 * 1024;  // the most the child may hand back
};

// How a run ended.
enum class Ending {
    Answered,   // ended normally within the limits, its answer whole
    NotStarted, // the program could not be started at all
    TimedOut,   // still at work when its time was up: ended
    Crashed,    // ended by a signal, or with an exit code other than 0
    NoAnswer,   // ended normally, but what it handed back is no whole answer or too much
    Cancelled,  // the caller stopped waiting: ended at once
};

struct Report {
    Ending ending = Ending::NotStarted;
    int signal = 0;   // the signal that ended a crashed program, 0 if none
    int exitCode = 0; // the exit code of a program that ended by itself
    qint64 pid = 0;   // the child's process id, once started (for tests)
};

// Called about every 50 ms while the child works, with the milliseconds since it
// started, and once with -1 when the child is over (whatever the ending); false
// ends the child at once (Ending::Cancelled). It may run the event loop.
using Waiting = std::function<bool(qint64 elapsedMs)>;

// What `program` hands back through its standard output when it ended normally
// within the limits; it gets `arguments` (through childArguments). `report`,
// when given, tells how it ended.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments, const Limits& limits = {},
                              Report* report = nullptr, const Waiting& waiting = {});

// The child program's side, first thing in its main(): ends it with the parent
// that started it (and at once when that parent is gone already), applies the
// limits the parent passed, and gives the program's own arguments. A program
// started otherwise ends here.
QStringList childArguments(int argc, char** argv);
// Hands the answer back to the parent; true when it was written whole.
bool answer(const QByteArray& bytes);

// Makes the next children misbehave, for tests of the parent's side.
enum class Fault { None, Crash, Hang, Garbage, Exhaust };
void setFaultForTests(Fault fault);

} // namespace Isolated
